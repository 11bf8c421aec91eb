// The battle screen's selection: the selected unit (the possible orders' selected entity), its
// orders sorted by hex (gameui/HexOrderSorting.h) and offered on the map, its range outlined, the
// HUD following it, and the previewed order drawn. Owns the orders on offer
// (gameui/SelectionOffers.h). Lives as long as the in-game UI. Main thread only.
#pragma once

#include "gameui/BattleScope.h"
#include "gameui/Forward.h"
#include "gameui/MapTapAnswers.h"
#include "gameui/SelectionOffers.h"

#include <cstdint>
#include <memory>

namespace gameui {

// What the selection works with besides the battle screen's parts.
struct UnitSelectionServices {
    // The mod, the entity store and the queries over it.
    const CombatServices& combat;
    StackManager& stacks;
    systems::OffMapEntitySystem& offMap;
    core::PlayerManager& players;
    scripting::EventManager& events;
    systems::PlanViewSystem& plan;
};

class UnitSelection final : public SelectionControl {
public:
    UnitSelection(const UnitSelectionServices& services, BattleScope& battle, HudParts& hud, SelectionDisplay& display,
        OrderPreview& preview);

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

    // The selected unit when it belongs to the phasing side (or no turn counter exists), else -1.
    int32_t selectedPhasingUnit() const;
    // Offers `orders` on their hexes in place of the selected unit's (the rally button's).
    void offerHexOrders(HexOrderMap orders);

    // ---- The previewed order ----
    // The combat analysis, or the text panel of layouts without odds views, shows `order`; false
    // when it refuses or neither exists.
    bool previewOrder(const std::shared_ptr<orders::Order>& order);
    // Draws the order the combat analysis (or its text panel) has just started to show.
    void showOrderPreview();
    // Null: none.
    std::shared_ptr<orders::Order> previewedOrder() const;

    SelectionOffers& offers() { return m_offers; }
    const SelectionOffers& offers() const { return m_offers; }

private:
    UnitSelectionServices m_s;
    BattleScope& m_battle;
    HudParts& m_hud;
    SelectionDisplay& m_display;
    OrderPreview& m_preview;
    SelectionOffers m_offers;
};

} // namespace gameui
