// The selection's previews and offers as the battle screen's script commands (gameui/BattleCommands.h)
// ask them, answered by `UnitSelection`.
#pragma once

#include "gameui/input/HexOrderSorting.h"

#include <cstdint>
#include <memory>

namespace gameui {

// The selected unit's previewed and offered orders. Answered by `UnitSelection`.
class SelectionPreviewPort {
public:
    // The selected unit when it belongs to the phasing side, else -1.
    virtual int32_t selectedPhasingUnit() const = 0;
    // Null: none.
    virtual std::shared_ptr<orders::Order> previewedOrder() const = 0;
    // The combat analysis shows `order` and the map draws it; false when it refuses.
    virtual bool previewOrder(const std::shared_ptr<orders::Order>& order) = 0;
    // The selected unit's orders on offer, by hex.
    virtual const HexOrderMap& offeredHexOrders() const = 0;
    // Offers `orders` on their hexes in place of the selected unit's.
    virtual void offerHexOrders(HexOrderMap orders) = 0;

protected:
    ~SelectionPreviewPort() = default;
};

} // namespace gameui
