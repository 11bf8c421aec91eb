// What the rules below the query services ask about where entities stand. The position index
// (logic::PositionInfo) answers; the line-of-sight rules, the movement abilities and the path
// searches take it through this interface because they sit below the query services.
#pragma once

#include "staticmodel/Forward.h"

#include <cstdint>
#include <vector>

namespace gamerules {

class LineOfSightPool;

class PositionQueries {
public:
    // The index of the hex under the entity's Position; -1 without one or off the map.
    virtual int32_t getHexIndex(uint32_t id) const = 0;
    // The hex under the entity and its height level (`level` is 0 without a Position).
    virtual const staticmodel::Hex* getHexAndHeight(uint32_t id, int32_t& level) const = 0;
    // Whether the entity flies: its z is at least 0.2 above the ground under it.
    virtual bool isAboveGround(uint32_t id) const = 0;
    // Appends the entities registered in the hex that have every component of `mask`, ascending.
    virtual void findEntitiesInHex(int32_t hexIndex, uint64_t mask, std::vector<uint32_t>& out) = 0;
    // Whether no entity at all is registered in the hex (also for an index off the map): the step
    // checks skip their look-ups of bridges, vessels and obstructions there.
    virtual bool isHexEmpty(int32_t hexIndex) = 0;
    // The same for the hex and then its neighbours on sides 0 to 5.
    virtual void findEntitiesInAndAroundHex(const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out) = 0;
    // The line-of-sight rules of this game (LineOfSightRule::acquire takes them from here).
    virtual LineOfSightPool& sightRules() = 0;

protected:
    ~PositionQueries() = default;
};

} // namespace gamerules
