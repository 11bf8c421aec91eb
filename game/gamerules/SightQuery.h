// What an eye on one hex sees: the line of sight from that hex, at the eye's hill level, to other
// hexes within the eye's range. The long-press outline of the battle map, the orders' visible
// hexes, the vision of aircraft and the scripts' "can see an enemy" ask here; the fog of war takes
// its range cap from here and puts a unit's eye where `eyeOnHex` does, so what the map outlines is
// what a unit standing there reveals.
//
// Sight lines ignore low sight blocks and smoke. A query reads the sight blocks as they stand when
// it is made (one pooled rule per query); make a new one after entities move.
#pragma once

#include "gamerules/LineOfSight.h"

#include <cstdint>
#include <vector>

namespace gamerules {

// Whether an eye needs a clear line to see: an aircraft in a mod without 3D line of sight sees
// every hex in range.
enum class SightLines { Traced, Ignored };

struct SightEye {
    int32_t hex = -1;    // the hex the eye stands on
    int32_t level = 0;   // its hill level
    int32_t range = 0;   // in hexes
    SightLines lines = SightLines::Traced;
};

// The range every eye is capped at: the turn counter's sight range, at most
// TurnCounterComponent::kMaxSightRange; without a turn counter, unlimited.
int32_t turnSightRange(const state::EntityManager& entities);

// An eye standing on a hex at that hex's own hill level, looking as far as the turn's sight range:
// what a person asks when they hold a finger on an empty hex. A hex off the map gives an eye with
// hex -1, which sees nothing.
SightEye eyeOnHex(const staticmodel::World& world, const state::EntityManager& entities, int32_t hex);

class SightQuery {
public:
    SightQuery(const staticmodel::Mod& mod, const staticmodel::World& world, const state::EntityManager& entities,
        PositionQueries& positions);

    // Whether `eye` sees `toHex` at `toLevel`: within its range, and the line is clear (or ignored).
    bool sees(const SightEye& eye, int32_t toHex, int32_t toLevel) const;
    // The same for a hex at its own hill level.
    bool seesHex(const SightEye& eye, int32_t toHex) const;
    // Every hex of the map that `eye` sees at its own hill level, in index order.
    std::vector<int32_t> hexesSeen(const SightEye& eye) const;

private:
    const staticmodel::World& m_world;
    ScopedLineOfSightRule m_rule;
};

} // namespace gamerules
