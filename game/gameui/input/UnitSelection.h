// The battle screen's selection: the selected unit (the possible orders' selected entity), its
// orders sorted by hex (gameui/input/HexOrderSorting.h) and offered on the map, its range outlined, the
// HUD following it, and the previewed order drawn. Owns the orders on offer
// (gameui/input/SelectionOffers.h). It asks the battle, the HUD and the map through `SelectionPorts`
// (the in-game UI's are `BattleSelectionAnswers`), so it is built and tested without them. It
// answers the commands' questions on its previewed and offered orders (`SelectionPreviewPort`).
// Lives as long as the in-game UI. Main thread only.
#pragma once

#include "gameui/BattleScope.h"
#include "gameui/CommandRoles.h"
#include "gameui/Forward.h"
#include "gameui/input/HexOrderSorting.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/input/SelectionOffers.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

namespace gameui {

// What the selection asks of the battle, the HUD and the map's display.
class SelectionPorts {
public:
    // ---- The local player's possible orders ----
    // False while the battle has none (no local player); the selection then shows nothing.
    virtual bool hasOrders() const = 0;
    // -1: none, or no orders.
    virtual int32_t selectedEntity() const = 0;
    // The orders select the unit (-1: none) and work out what it may do.
    virtual void selectInOrders(int32_t entity) = 0;
    virtual void clearOrderSelection() = 0;
    // The selected unit's orders.
    virtual const orders::PossibleOrderList& unitOrders() const = 0;
    // The local units that can still act, those with a plan left out.
    virtual std::set<uint32_t> readyUnits() const = 0;

    // ---- The battle ----
    // The mod chooses the ranged weapon itself: the range outlined is of all the unit's weapons.
    virtual bool autoSelectsRangedWeapon() const = 0;
    // The plan view follows the unit (-1: none) when it has a plan.
    virtual void selectPlan(int32_t unit, bool hasPlan) = 0;
    // The game's EntitySelected event.
    virtual void announceSelection(int32_t entity) = 0;

    // ---- The HUD ----
    // The weapon and leader buttons are bound; without them nothing is selected.
    virtual bool hasUnitButtons() const = 0;
    // The weapon and leader buttons follow the unit (-1: none).
    virtual void refreshUnitChoices(int32_t entity) = 0;
    virtual bool loadModeArmed() const = 0;
    // The buttons that follow the selected unit (-1: none).
    virtual void refreshUnitButtons(int32_t entity) = 0;
    // The unit's weapon, chosen from what its attacks are (gameui/input/SelectionOrders.h).
    virtual void chooseStartingWeapon(int32_t unit, bool meleeLike, bool rangedLike) = 0;
    // A chosen ranged weapon the orders do not offer gives way to one they do (the Space panels).
    virtual void preferOfferedWeapon(const orders::PossibleOrderList& orders) = 0;
    // The choices the sorting of the orders reads; `loadModeArmed` as before the selection changed.
    virtual HexOrderChoices hexOrderChoices(bool loadModeArmed) const = 0;
    // Null: none chosen.
    virtual const staticmodel::RangedWeaponSpec* selectedRangedWeapon() const = 0;
    // The HUD's buttons and panels of the selected unit (see `HudParts::showSelection`).
    virtual void showSelection(int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon, bool phasing,
        bool meleeLike) = 0;
    // The HUD without a selected unit; the off-map button leaves out `leftOut`.
    virtual void showNoSelection(int32_t leftOut) = 0;
    virtual void refreshObserverLabel() = 0;

    // ---- The map's display of the selection ----
    virtual bool displayBuilt() const = 0;
    virtual void hideArrows() = 0;
    // The orders on their hexes, with `extra` hexes a spanning target covers.
    virtual void showHexOrders(const HexOrderMap& orders, const std::set<int32_t>& extra) = 0;
    virtual void showOffMapTargets(const std::set<uint32_t>& targets) = 0;
    virtual void showOutlines(const std::set<int32_t>& hexes) = 0;
    virtual void showOutcomes(const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets) = 0;
    virtual void hideOutcomeMarkers() = 0;
    // The ring round the selected unit (-1: hidden); the second ring goes.
    virtual void showRing(int32_t entity) = 0;
    virtual void hideRings() = 0;
    virtual bool canHighlightUnits() const = 0;
    virtual void highlightUnits(const std::set<uint32_t>& ready) = 0;

protected:
    ~SelectionPorts() = default;
};

class UnitSelection final : public SelectionControl, public SelectionPreviewPort {
public:
    // `map` answers the sorting of the orders by hex; `queries` the sides, plans and ranges.
    UnitSelection(SelectionPorts& ports, const UnitHexQueries& map, const BattleQueries& queries, OrderPreview& preview);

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

    SelectionOffers& offers() { return m_offers; }
    const SelectionOffers& offers() const { return m_offers; }

    // ---- What the commands ask (SelectionPreviewPort) ----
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
    SelectionPorts& m_ports;
    const UnitHexQueries& m_map;
    const BattleQueries& m_queries;
    OrderPreview& m_preview;
    SelectionOffers m_offers;
};

// What the in-game UI's selection ports work with.
struct SelectionAnswerServices {
    // The mod, the entity store and the queries over it.
    const CombatServices& combat;
    core::PlayerManager& players;
    scripting::EventManager& events;
    systems::PlanViewSystem& plan;
};

// The battle, the bound HUD and the selection's display answering the selection. Lives as long as
// the in-game UI.
class BattleSelectionAnswers final : public SelectionPorts {
public:
    BattleSelectionAnswers(const SelectionAnswerServices& services, const BattleScope& battle, HudParts& hud,
        SelectionDisplay& display)
        : m_services(services), m_battle(battle), m_hud(hud), m_display(display)
    {
    }

    bool hasOrders() const override;
    int32_t selectedEntity() const override;
    void selectInOrders(int32_t entity) override;
    void clearOrderSelection() override;
    const orders::PossibleOrderList& unitOrders() const override;
    std::set<uint32_t> readyUnits() const override;
    bool autoSelectsRangedWeapon() const override;
    void selectPlan(int32_t unit, bool hasPlan) override;
    void announceSelection(int32_t entity) override;
    bool hasUnitButtons() const override;
    void refreshUnitChoices(int32_t entity) override;
    bool loadModeArmed() const override;
    void refreshUnitButtons(int32_t entity) override;
    void chooseStartingWeapon(int32_t unit, bool meleeLike, bool rangedLike) override;
    void preferOfferedWeapon(const orders::PossibleOrderList& orders) override;
    HexOrderChoices hexOrderChoices(bool loadModeArmed) const override;
    const staticmodel::RangedWeaponSpec* selectedRangedWeapon() const override;
    void showSelection(int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon, bool phasing,
        bool meleeLike) override;
    void showNoSelection(int32_t leftOut) override;
    void refreshObserverLabel() override;
    bool displayBuilt() const override;
    void hideArrows() override;
    void showHexOrders(const HexOrderMap& orders, const std::set<int32_t>& extra) override;
    void showOffMapTargets(const std::set<uint32_t>& targets) override;
    void showOutlines(const std::set<int32_t>& hexes) override;
    void showOutcomes(const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets) override;
    void hideOutcomeMarkers() override;
    void showRing(int32_t entity) override;
    void hideRings() override;
    bool canHighlightUnits() const override;
    void highlightUnits(const std::set<uint32_t>& ready) override;

private:
    SelectionAnswerServices m_services;
    const BattleScope& m_battle;
    HudParts& m_hud;
    SelectionDisplay& m_display;
};

} // namespace gameui
