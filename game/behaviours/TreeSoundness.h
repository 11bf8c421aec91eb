// Faults a tree file shows when it is read, before any unit runs it: a unit with such a tree would
// hold its side's turn for ever (or act every step whatever happens), so the file is refused.
//
// - An order branch (a Sequence whose first child is a "HaveOrder") with no action that carries
//   that order out after its condition: the condition goes on succeeding while the order stays.
// - An action that acts on every tick (it succeeds, runs or takes whatever order it finds when the
//   unit has nothing to do) standing where nothing before it can fail: the unit would never rest.
#pragma once

#include "behaviours/BehaviourNode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace behaviours {

struct TreeFault {
    uint32_t nodeId = 0; // the node the fault is found at
    std::string reason;
};

// The first fault of the root's tree, in pre-order; none for a sound tree.
std::optional<TreeFault> findTreeFault(const BehaviourNode& root);

} // namespace behaviours
