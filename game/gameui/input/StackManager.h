// Which unit of each hex's stack is on top. Several selectable units can share a hex; tapping the
// stack cycles through them (the in-game UI) and the symbol drawing puts the chosen unit's symbol
// on top and redraws the stacks listed as changed. One instance for the life of the composition.
//
// The stack of a hex is the hex's entities with a Selectable component in the position index's
// order, without inner units (a ParentLink to a parent); the top is stack[count - 1 - cursor].
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>
#include <set>
#include <unordered_map>
#include <vector>

namespace gameui {

class StackManager {
public:
    StackManager(const state::EntityManager& entities, logic::PositionInfo& positions);
    StackManager(const StackManager&) = delete;
    StackManager& operator=(const StackManager&) = delete;

    // Forgets every cursor and refreshes each hex that holds a selectable entity, in hex order.
    void rebuild(const staticmodel::World& world);
    // Resets a cursor the stack has outgrown and marks the hex changed; nothing for an empty stack.
    void refresh(const staticmodel::Hex* hex);
    // The unit on top; -1 for a null hex or an empty stack.
    int32_t topOfStack(const staticmodel::Hex* hex);
    // Puts the next unit of the stack on top.
    void cycle(const staticmodel::Hex* hex);
    int32_t cursorAt(const staticmodel::Hex* hex) const;

    // Hexes whose stack display must be redrawn, in ascending order.
    const std::set<int32_t>& changedHexes() const { return m_changedHexes; }
    void clearChangedHexes() { m_changedHexes.clear(); }

    // The stack of `hex` (see above), bottom first.
    const std::vector<uint32_t>& stackOf(const staticmodel::Hex* hex);

private:
    int32_t& cursorFor(int32_t hex);

    const state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    std::unordered_map<int32_t, int32_t> m_cursors; // hex -> cursor; a missing entry means 0
    std::set<int32_t> m_changedHexes;
    std::vector<uint32_t> m_stack; // scratch for stackOf
    std::vector<uint32_t> m_found;
};

} // namespace gameui
