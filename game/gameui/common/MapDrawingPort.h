// What the battle screen's parts draw on the map, the third seam their tests stand in for: the
// order preview's paths and marks, what a tap offers, and the selected unit's orders, range and
// ring with the units that may still act. Answered by `SelectionDisplay`, whose overlays need the
// art and a running view.
#pragma once

#include "gameui/common/HexOrderSorting.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <set>
#include <vector>

namespace gameui {

class MapDrawingPort {
public:
    // ---- Paths, orders and outlines (a previewed order, what a tap offers) ----
    // The path of a move or charge with the hexes it strikes marked.
    virtual void showPath(const std::vector<const staticmodel::Hex*>& path, const std::set<int32_t>& markedHexes) = 0;
    virtual void hideArrows() = 0;
    // The orders on their hexes, with `extra` hexes a spanning target covers (none: only theirs).
    virtual void showHexOrders(const HexOrderMap& orders, const std::set<int32_t>& extra) = 0;
    // The hexes outlined (none: the outline goes).
    virtual void showOutlines(const std::set<int32_t>& hexes) = 0;
    virtual void hideOutcomeMarkers() = 0;
    // The ring round a hex looked at with a long press.
    virtual void showSightRing(int32_t hex) = 0;

    // ---- The selected unit ----
    // The display's overlays are built; without them nothing is selected.
    virtual bool isBuilt() const = 0;
    virtual void showOffMapTargets(const std::set<uint32_t>& targets) = 0;
    virtual void showOutcomes(const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets) = 0;
    // The ring round the selected unit (-1: hidden); the plan view's ring goes.
    virtual void showRing(int32_t entity) = 0;
    virtual void hideRings() = 0;
    // The units that may still act; nothing while the display cannot mark them.
    virtual void highlightUnits(const std::set<uint32_t>& ready) = 0;

protected:
    ~MapDrawingPort() = default;
};

} // namespace gameui
