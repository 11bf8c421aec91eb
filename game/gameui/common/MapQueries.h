// What a tap on the map asks of the map's units and the rules, read-only: what lies under it, where
// a charge goes and what an order leaves. Answered by `BattleQueries`; the tests of the taps stand
// in for it to set the answers their cases turn on (a unit whose obstruction spans its neighbours,
// a unit still walking, a charge path's length, the rules' verdict on an issued order).
#pragma once

#include "gameui/common/Forward.h"
#include "staticmodel/Forward.h"

#include "base/Vec2.h"

#include <cstdint>
#include <set>
#include <vector>

namespace gameui {

class MapQueries {
public:
    // The map point under `layerPoint` (the map layers' points).
    virtual ax::Vec2 mapPoint(ax::Vec2 layerPoint) const = 0;
    // The hex at the map point; -1 off the hexes or without a map.
    virtual int32_t hexAtPoint(ax::Vec2 point) const = 0;
    // Whether its unit has nothing left to show once `order` is issued, so the selection goes.
    virtual bool deselectsAfterIssue(const orders::Order& order) const = 0;
    // The hexes within the turn's sight range that a unit standing on `hex` would see; none
    // without a turn or a map.
    virtual std::set<int32_t> sightHexes(int32_t hex) const = 0;
    // Whether the unit's obstruction reaches into the hexes around its own.
    virtual bool spansNeighbours(uint32_t unit) const = 0;
    // The hex of the first unit in `hex` whose obstruction spans the hexes around it; -1: none.
    virtual int32_t spanningUnitHex(int32_t hex) const = 0;
    // Whether the unit is still walking a path.
    virtual bool isWalking(uint32_t unit) const = 0;
    // The path a charge of `unit` into `destination` takes (empty: none, or no map).
    virtual std::vector<const staticmodel::Hex*> chargePath(uint32_t unit, int32_t destination) const = 0;
    virtual bool isUnitInHex(int32_t hex, uint32_t unit) const = 0;
    // Whether the unit is joined to another (a leader or attached artillery).
    virtual bool isJoined(uint32_t unit) const = 0;
    // Whether another unit of `unit`'s side, not joined to one, stands in `hex`.
    virtual bool holdsAnotherOfItsSide(int32_t hex, uint32_t unit) const = 0;

protected:
    ~MapQueries() = default;
};

} // namespace gameui
