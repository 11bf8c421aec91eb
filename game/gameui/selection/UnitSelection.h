// The battle screen's selection: the selected unit (the possible orders' selected entity), its
// orders sorted by hex (gameui/common/HexOrderSorting.h) and offered on the map, its range outlined, the
// HUD following it, the plan view following a unit with a plan, and the previewed order drawn. Owns
// the orders on offer (gameui/selection/SelectionOffers.h). It asks the battle scope for the local
// player's orders and the HUD for its buttons and panels through the turns' roles, and the map's
// display through its own (gameui/selection/SelectionRoles.h), so it is built and tested without them.
// It reads the units' sides, plans and ranges from the battle's queries. The turns, the taps and the
// commands change and ask it as it is; its offers they reach through `offers()`, the previewed order
// through the order preview itself. Lives as long as the in-game UI. Main thread only.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/common/HexOrderSorting.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/selection/SelectionOffers.h"
#include "gameui/selection/SelectionRoles.h"

#include <cstdint>
#include <memory>

namespace gameui {

// How a selection is made again or anew.
enum class SelectMode {
    Fresh,       // the unit's weapon is chosen anew
    KeepWeapon,  // the weapon the player chose stays
    AfterAction, // the unit acts on: the outcome markers of the last action go
};

class UnitSelection final {
public:
    // `queries` answers the sorting of the orders by hex, the sides, plans and ranges; each
    // selection fires the game's EntitySelected on `events`.
    UnitSelection(const SelectionRoles& roles, const BattleQueries& queries, OrderPreview& preview,
        scripting::EventManager& events);

    int32_t selectedEntity() const;
    // Selects the unit and shows its orders; a unit other than the selected one drops the
    // previewed order.
    void selectEntity(int32_t entity, SelectMode mode);
    // Drops the selection and, with a local player, the previewed order; the ready units'
    // highlight leaves out `leftOut` (-1: none).
    void clearSelection(int32_t leftOut);
    void highlightReadyUnits(int32_t leftOut);
    // The orders on offer and the range go, from the map too (their outcome markers, the outline).
    void withdrawOffers();
    // A turn began (`BattleScope::turnBegan`): the offers go, the ready units are marked anew, the
    // label follows, and the selection goes unless `keepSelection`.
    void turnBegan(bool keepSelection);

    SelectionOffers& offers() { return m_offers; }
    const SelectionOffers& offers() const { return m_offers; }

    // ---- What the commands ask ----
    // The selected unit when it belongs to the phasing side (or no turn counter exists), else -1.
    int32_t selectedPhasingUnit() const;
    // The combat analysis, or the text panel of layouts without odds views, shows `order` and the
    // map draws it; false when it refuses or neither exists.
    bool previewOrder(const std::shared_ptr<orders::Order>& order);
    // Offers `orders` on their hexes in place of the selected unit's (the rally button's).
    void offerHexOrders(HexOrderMap orders);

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
