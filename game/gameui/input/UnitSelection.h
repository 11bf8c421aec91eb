// The battle screen's selection: the selected unit (the possible orders' selected entity), its
// orders sorted by hex (gameui/input/HexOrderSorting.h) and offered on the map, its range outlined, the
// HUD following it, the plan view following a unit with a plan, and the previewed order drawn. Owns
// the orders on offer (gameui/input/SelectionOffers.h). It asks the battle scope for the local
// player's orders and the HUD for its buttons and panels through the turns' roles, and the map's
// display through its own (gameui/input/SelectionRoles.h), so it is built and tested without them.
// It reads the units' sides, plans and ranges from the battle's queries, and answers the commands'
// questions on its previewed and offered orders (`SelectionControl`). Lives as long as the
// in-game UI. Main thread only.
#pragma once

#include "gameui/BattleScope.h"
#include "gameui/Forward.h"
#include "gameui/input/HexOrderSorting.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/input/SelectionOffers.h"
#include "gameui/input/SelectionRoles.h"

#include <cstdint>
#include <memory>

namespace gameui {

class UnitSelection final : public SelectionControl {
public:
    // `queries` answers the sorting of the orders by hex, the sides, plans and ranges; each
    // selection fires the game's EntitySelected on `events`.
    UnitSelection(const SelectionRoles& roles, const BattleQueries& queries, OrderPreview& preview,
        scripting::EventManager& events);

    // ---- SelectionControl ----
    int32_t selectedEntity() const override;
    // Selects the unit and shows its orders.
    void selectEntity(int32_t entity, SelectMode mode) override;
    void clearSelection(int32_t leftOut) override;
    void clearPreviews() override;
    void highlightReadyUnits(int32_t leftOut) override;
    void refreshObserverLabel() override;
    void withdrawOffers() override;
    void dropOffers() override { m_offers.dropOrders(); }
    // A turn began (`BattleScope::turnBegan`): the offers go, the ready units are marked anew, the
    // label follows, and the selection goes unless `keepSelection`.
    void turnBegan(bool keepSelection);

    SelectionOffers& offers() { return m_offers; }
    const SelectionOffers& offers() const { return m_offers; }

    // ---- What the commands ask ----
    // The selected unit when it belongs to the phasing side (or no turn counter exists), else -1.
    int32_t selectedPhasingUnit() const override;
    // Null: none.
    std::shared_ptr<orders::Order> previewedOrder() const override;
    // The combat analysis, or the text panel of layouts without odds views, shows `order` and the
    // map draws it; false when it refuses or neither exists.
    bool previewOrder(const std::shared_ptr<orders::Order>& order) override;
    const HexOrderMap& offeredHexOrders() const override { return m_offers.hexOrders(); }
    // Offers `orders` on their hexes in place of the selected unit's (the rally button's).
    void offerHexOrders(HexOrderMap orders) override;

private:
    // The plan view follows the unit (-1: none) when it has a plan.
    void followPlan(int32_t unit, bool hasPlan);

    SelectionRoles m_roles;
    const BattleQueries& m_queries;
    OrderPreview& m_preview;
    scripting::EventManager& m_events;
    SelectionOffers m_offers;
};

} // namespace gameui
