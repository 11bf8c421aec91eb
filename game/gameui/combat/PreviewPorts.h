// What the order preview (gameui/combat/OrderPreview.h) asks of the map, each a small role answered
// by the object that holds it: the map's questions by `BattleQueries`, the drawing by
// `SelectionDisplay`.
#pragma once

#include "gameui/input/HexOrderSorting.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <vector>

namespace gameui {

// Where a previewed order's units stand and strike from.
class PreviewMapQueries {
public:
    virtual bool hasMap() const = 0;
    // The unit's hex; -1 when it stands off the hexes.
    virtual int32_t hexOf(uint32_t entity) const = 0;
    // The path a charge of `unit` into `destination` takes (empty: none, or no map).
    virtual std::vector<const staticmodel::Hex*> chargePath(uint32_t unit, int32_t destination) const = 0;

protected:
    ~PreviewMapQueries() = default;
};


} // namespace gameui
