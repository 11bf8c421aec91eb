// The selection.
//
// The selected unit is the possible orders' selected entity. Selecting a unit sorts its possible
// orders into the hex-to-order map of the offers; a tap on a hex is resolved against that map
// (gameui/MapTaps.h). The maps are ordered containers, so which entry a tap takes never depends on
// hash order.
#include "gameui/UnitSelection.h"

#include "components/PlanComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/CargoButtons.h"
#include "gameui/FormationButtons.h"
#include "gameui/HudParts.h"
#include "gameui/HudSupport.h"
#include "gameui/CombatServices.h"
#include "gameui/OrderPreview.h"
#include "gameui/SelectionDisplay.h"
#include "gameui/SelectionOrders.h"
#include "gameui/WeaponButtons.h"
#include "orders/PossibleOrders.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "systems/PresentationSystems.h"

namespace gameui {

using orders::OrderType;

UnitSelection::UnitSelection(const UnitSelectionServices& services, BattleScope& battle, HudParts& hud,
    SelectionDisplay& display, OrderPreview& preview)
    : m_s(services), m_battle(battle), m_hud(hud), m_display(display), m_preview(preview)
{
}

// Gives -1 when there are no possible orders to ask, so callers need no check of their own.
int32_t UnitSelection::selectedEntity() const
{
    return m_battle.possibleOrders() != nullptr ? m_battle.possibleOrders()->selectedEntity() : -1;
}

// Gives the selected unit only if its side has the turn: with side 1 selected and side 0 phasing
// the result is -1. Without a turn counter the side is not tested and the selected unit is
// returned.
int32_t UnitSelection::selectedPhasingUnit() const
{
    const int32_t selected = selectedEntity();
    if (selected < 0)
        return -1;
    uint32_t side = 0;
    const components::TurnCounterComponent* turn = m_battle.turnCounter();
    if (turn != nullptr && (!sideOf(m_s.combat.entities, static_cast<uint32_t>(selected), side) || side != turn->phasingSide))
        return -1;
    return selected;
}

// Works in a fixed order: the buttons, the possible orders, the offers, then the display and the
// HUD, each step reading what the earlier ones left. If a needed part is absent it returns before
// changing anything. Selecting the same unit again is allowed and rebuilds its offers.
void UnitSelection::selectEntity(int32_t entity, SelectMode mode)
{
    BoundHud* b = m_hud.bound();
    orders::PossibleOrders* possible = m_battle.possibleOrders();
    if (possible == nullptr || !m_preview.available() || b == nullptr || !b->weaponButtons || !b->leaderButtons ||
        !m_display.isBuilt())
        return;
    m_display.hideArrows();
    b->weaponButtons->refresh(entity);
    b->leaderButtons->refresh(entity);
    // Read before the load button follows the new selection, which may disarm it.
    const bool loadModeArmed = b->loadButton && b->loadButton->isLoadModeArmed();
    // Compared before the possible orders change their selection, or the two would always match.
    // Selecting the same unit again keeps its preview.
    if (entity != selectedEntity())
        clearPreviews();
    possible->selectEntity(entity);
    m_hud.refreshUnitButtons(entity);
    m_offers.dropUnitOrders();

    // The sign is tested first, so a negative entity is never cast to an id for the look-up.
    const bool hasPlan = entity >= 0 && m_s.combat.entities.getComponent<components::PlanComponent>(static_cast<uint32_t>(entity));
    m_s.plan.select(hasPlan, entity >= 0 ? static_cast<uint32_t>(entity) : state::kNoEntity);
    bool meleeLike = false;
    bool rangedLike = false;
    // A unit with a plan has its orders neither scanned nor sorted, so both flags stay false and
    // the offers receive a default, unsorted result.
    if (!hasPlan) {
        for (const auto& entry : possible->getOrders()) {
            const OrderType type = typeOf(entry);
            meleeLike = meleeLike || type == OrderType::Charge || type == OrderType::Melee;
            rangedLike = rangedLike || type == OrderType::RangedAttack || type == OrderType::AttackHex;
        }
    }
    // KeepWeapon leaves the current choice of weapon instead of picking a starting one.
    if (mode != SelectMode::KeepWeapon)
        chooseStartingWeapon(*b, m_s.combat, m_s.players, entity, meleeLike, rangedLike);
    // Comes before the sorting, because the choices handed to the sorting are taken from the same
    // buttons.
    preferOfferedWeapon(*b, possible->getOrders());
    SortedHexOrders sorted;
    if (!hasPlan)
        sorted = sortOrdersByHex(possible->getOrders(), hexOrderChoices(*b, m_s.combat.mod, loadModeArmed),
            MapTapAnswers({m_s.combat, m_s.stacks, m_s.offMap}, m_battle, m_preview));
    // Read before the next line moves the two maps out of the sorted result. The spanned hexes are
    // not moved, so they can still be used below.
    const bool worthShowing = sorted.worthShowing();
    m_offers.offer(std::move(sorted.byHex), std::move(sorted.offMapTargets));
    // Read only now, after the starting and preferred weapons have been settled.
    const staticmodel::RangedWeaponSpec* rangedWeapon = b->weaponButtons->selectedRangedWeapon();

    m_offers.dropRange();
    if (worthShowing) {
        m_display.showHexOrders(m_offers.hexOrders(), sorted.spannedHexes);
        std::set<uint32_t> offMap;
        for (const auto& [target, entry] : m_offers.offMapTargets())
            offMap.insert(target);
        m_display.showOffMapTargets(offMap);
    } else {
        // With no orders to show, the units that can still act are highlighted instead, nobody
        // left out.
        highlightReadyUnits(-1);
    }
    // The old range was dropped above, so a unit that fails this test shows none. Where the mod
    // selects the weapon itself, a null weapon is passed in place of a particular one; otherwise a
    // ranged weapon must be selected.
    if (entity >= 0 && m_battle.world() != nullptr && (m_s.combat.mod.autoSelectRangedWeapon() || rangedWeapon != nullptr))
        m_offers.setRange(rangeHexesOf(m_s.combat, *m_battle.world(), static_cast<uint32_t>(entity),
            m_s.combat.mod.autoSelectRangedWeapon() ? nullptr : rangedWeapon));
    m_display.showOutlines(m_offers.rangeHexes());
    if (mode == SelectMode::AfterAction)
        m_display.hideOutcomeMarkers();
    else
        m_display.showOutcomes(m_offers.hexOrders(), m_offers.offMapTargets());
    m_display.showRing(entity);
    m_display.hideSecondRing();
    uint32_t side = 0;
    const components::TurnCounterComponent* turn = m_battle.turnCounter();
    // True only for a real unit whose side is known and has the turn; a missing turn counter gives
    // false.
    const bool phasing = entity >= 0 && turn != nullptr && sideOf(m_s.combat.entities, entity, side) && side == turn->phasingSide;
    m_hud.showSelection(entity, rangedWeapon, phasing, meleeLike, m_hud.overlay());
    // Fired last, so listeners find the offers, the display and the HUD already updated.
    m_s.events.fire(scripting::EventData::make(scripting::EventTypeId::EntitySelected, static_cast<uint32_t>(entity)));
}

// The map is moved into the offers and then drawn from there, since the parameter may no longer be
// read.
void UnitSelection::offerHexOrders(HexOrderMap orders)
{
    m_offers.offerHexOrders(std::move(orders));
    m_display.showHexOrders(m_offers.hexOrders(), {});
}

// The entity is not the unit to deselect but the one to leave out of the ready highlight, -1 for
// none. Rings, markers and arrows are hidden even when there are no possible orders.
void UnitSelection::clearSelection(int32_t entity)
{
    if (m_battle.possibleOrders() != nullptr) {
        m_battle.possibleOrders()->clearSelection();
        clearPreviews();
        m_offers.dropHexOrders();
    }
    m_display.hideRings();
    m_display.hideOutcomeMarkers();
    m_display.hideArrows();
    highlightReadyUnits(entity);
    m_offers.dropRange();
    // Drawn after the range is dropped, so the outlines follow the offers' present state.
    m_display.showOutlines(m_offers.rangeHexes());
    m_hud.showNoSelection(entity, m_hud.overlay());
    m_s.plan.select(false, state::kNoEntity);
    refreshObserverLabel();
}

void UnitSelection::clearPreviews() { m_preview.clear(); }

bool UnitSelection::previewOrder(const std::shared_ptr<orders::Order>& order) { return m_preview.preview(order); }

std::shared_ptr<orders::Order> UnitSelection::previewedOrder() const { return m_preview.order(); }

void UnitSelection::refreshObserverLabel() { m_hud.refreshObserverLabel(); }

// Takes back the hex orders and the range but, unlike clearSelection, leaves the unit selected.
void UnitSelection::withdrawOffers()
{
    m_offers.dropHexOrders();
    m_offers.dropRange();
    m_display.hideOutcomeMarkers();
    m_display.showOutlines(m_offers.rangeHexes());
}

void UnitSelection::showOrderPreview() { m_preview.draw(m_offers.hexOrders(), m_offers.offMapTargets()); }

// Collects the ready units afresh on each call. With 3, 7 and 9 ready, leaving out 7 highlights 3
// and 9, while -1 highlights all three. Without possible orders the display is given an empty set.
void UnitSelection::highlightReadyUnits(int32_t leftOut)
{
    if (!m_display.canHighlightUnits())
        return;
    std::set<uint32_t> ready;
    if (m_battle.possibleOrders() != nullptr)
        m_battle.possibleOrders()->collectActiveUnits(ready, orders::ActiveScope::Strict, orders::PlannedUnits::Leave);
    if (leftOut >= 0)
        ready.erase(static_cast<uint32_t>(leftOut));
    m_display.highlightUnits(ready);
}

} // namespace gameui
