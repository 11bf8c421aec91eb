// The selection.
//
// The selected unit is the possible orders' selected entity. Selecting a unit sorts its possible
// orders into the hex-to-order map of the offers; a tap on a hex is resolved against that map
// (gameui/input/MapTaps.h). The maps are ordered containers, so which entry a tap takes never depends on
// hash order.
#include "gameui/input/UnitSelection.h"

#include "components/PlanComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/BattleQueries.h"
#include "gameui/hud/CargoButtons.h"
#include "gameui/combat/CombatServices.h"
#include "gameui/hud/FormationButtons.h"
#include "gameui/hud/HudParts.h"
#include "gameui/hud/HudSupport.h"
#include "gameui/overlays/SelectionDisplay.h"
#include "gameui/input/SelectionOrders.h"
#include "gameui/hud/WeaponButtons.h"
#include "orders/PossibleOrders.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "systems/PresentationSystems.h"

namespace gameui {

using orders::OrderType;

UnitSelection::UnitSelection(
    SelectionPorts& ports, const UnitHexQueries& map, const BattleQueries& queries, OrderPreview& preview)
    : m_ports(ports), m_map(map), m_queries(queries), m_preview(preview)
{
}

int32_t UnitSelection::selectedEntity() const { return m_ports.hasOrders() ? m_ports.selectedEntity() : -1; }

// With no phasing side the selected unit passes whatever its side; with one, a unit of another
// side gives -1, as no selection does.
int32_t UnitSelection::selectedPhasingUnit() const
{
    const int32_t selected = selectedEntity();
    if (selected == kNoSelection)
        return -1;
    const std::optional<uint32_t> phasing = m_queries.phasingSide();
    if (phasing && m_queries.sideOf(selected) != phasing)
        return -1;
    return selected;
}

void UnitSelection::selectEntity(int32_t entity, SelectMode mode)
{
    // The steps below use the possible orders, the weapon and leader buttons and the display
    // without testing them again, so a missing one must stop the selection here, before anything
    // has changed.
    if (!m_ports.hasOrders() || !m_preview.available() || !m_ports.hasUnitButtons() || !m_ports.displayBuilt())
        return;
    // What a tap or the next-unit key never offers (no Selectable component, as a mod or a saved
    // game may give) is no selection: the header would name nothing while it stood selected.
    if (entity != kNoSelection && !m_queries.isSelectable(entity))
        entity = kNoSelection;
    m_ports.hideArrows();
    m_ports.refreshUnitChoices(entity);
    // Read before the load button follows the new selection, which may disarm it.
    const bool loadModeArmed = m_ports.loadModeArmed();
    // selectedEntity() reads the possible orders, so this comparison has to come before
    // selectInOrders makes both sides equal. Selecting the same unit again keeps its preview.
    if (entity != selectedEntity())
        clearPreviews();
    m_ports.selectInOrders(entity);
    m_ports.refreshUnitButtons(entity);
    m_offers.dropUnitOrders();

    // A unit with a plan gets no orders sorted onto the map: both flags below stay false and
    // `sorted` keeps its default state.
    const bool hasPlan = entity != kNoSelection && m_queries.hasPlan(entity);
    m_ports.selectPlan(entity, hasPlan);
    bool meleeLike = false;
    bool rangedLike = false;
    if (!hasPlan) {
        // One matching order is enough to set a flag, and both can be set. For example, a list
        // with a Melee and an AttackHex order sets meleeLike and rangedLike.
        for (const auto& entry : m_ports.unitOrders()) {
            const OrderType type = typeOf(entry);
            meleeLike = meleeLike || type == OrderType::Charge || type == OrderType::Melee;
            rangedLike = rangedLike || type == OrderType::RangedAttack || type == OrderType::AttackHex;
        }
    }
    // KeepWeapon skips only the starting choice; the preference for an offered weapon that follows
    // runs in every mode.
    if (mode != SelectMode::KeepWeapon)
        m_ports.chooseStartingWeapon(entity, meleeLike, rangedLike);
    m_ports.preferOfferedWeapon(m_ports.unitOrders());
    SortedHexOrders sorted;
    // The load mode passed here is the value read before the buttons were refreshed, so orders are
    // sorted by the mode that was armed when the unit was picked.
    if (!hasPlan)
        sorted = sortOrdersByHex(m_ports.unitOrders(), m_ports.hexOrderChoices(loadModeArmed), m_map);
    // Asked before the next line moves byHex and offMapTargets out of `sorted`. spannedHexes is
    // not moved and can still be read afterwards.
    const bool worthShowing = sorted.worthShowing();
    m_offers.offer(std::move(sorted.byHex), std::move(sorted.offMapTargets));
    // Read after both weapon choices above, because each may change which weapon the buttons hold.
    // The range and the HUD panel below use this same pointer.
    const staticmodel::RangedWeaponSpec* rangedWeapon = m_ports.selectedRangedWeapon();

    m_offers.dropRange();
    if (worthShowing) {
        m_ports.showHexOrders(m_offers.hexOrders(), sorted.spannedHexes);
        std::set<uint32_t> offMap;
        // Only the targets' ids go to the display; the orders themselves stay in the offers.
        for (const auto& [target, entry] : m_offers.offMapTargets())
            offMap.insert(target);
        m_ports.showOffMapTargets(offMap);
    } else {
        // With nothing to show for this unit, the map marks the units that are ready instead; -1
        // leaves none of them out.
        highlightReadyUnits(-1);
    }
    const bool autoWeapon = m_ports.autoSelectsRangedWeapon();
    // A null weapon is passed when the mod selects ranged weapons itself; otherwise the range is
    // that of the chosen weapon. With neither, the range dropped above stays dropped, and the
    // outlines are still updated from it.
    if (entity != kNoSelection && (autoWeapon || rangedWeapon != nullptr))
        m_offers.setRange(m_queries.rangeOf(static_cast<uint32_t>(entity), autoWeapon ? nullptr : rangedWeapon));
    m_ports.showOutlines(m_offers.rangeHexes());
    if (mode == SelectMode::AfterAction)
        m_ports.hideOutcomeMarkers();
    else
        m_ports.showOutcomes(m_offers.hexOrders(), m_offers.offMapTargets());
    m_ports.showRing(entity);
    const std::optional<uint32_t> phasingSide = m_queries.phasingSide();
    // Stricter than selectedPhasingUnit: without a phasing side this is false, whereas that method
    // still returns the unit.
    const bool phasing = entity != kNoSelection && phasingSide && m_queries.sideOf(entity) == phasingSide;
    m_ports.showSelection(entity, rangedWeapon, phasing, meleeLike);
    // Comes last, after the offers, the display and the HUD have been given the new selection. It
    // also runs when the selection became none.
    m_ports.announceSelection(entity);
}

// Replaces the orders by hex without touching the selected unit. The empty set means that no extra
// spanned hexes are shown with them.
void UnitSelection::offerHexOrders(HexOrderMap orders)
{
    m_offers.offerHexOrders(std::move(orders));
    m_ports.showHexOrders(m_offers.hexOrders(), {});
}

// `entity` is not the unit being deselected but the one to leave out of the ready highlight; it is
// also handed to the HUD. Unlike selectEntity, this does not call announceSelection.
void UnitSelection::clearSelection(int32_t entity)
{
    // Clearing the order selection needs possible orders to exist. The display, HUD and plan steps
    // after this block run either way, so the screen is reset even without them.
    if (m_ports.hasOrders()) {
        m_ports.clearOrderSelection();
        clearPreviews();
        m_offers.dropHexOrders();
    }
    m_ports.hideRings();
    m_ports.hideOutcomeMarkers();
    m_ports.hideArrows();
    highlightReadyUnits(entity);
    m_offers.dropRange();
    // Must follow dropRange, since the outlines are drawn from the range the offers hold at this
    // moment.
    m_ports.showOutlines(m_offers.rangeHexes());
    m_ports.showNoSelection(entity);
    m_ports.selectPlan(-1, false);
    refreshObserverLabel();
}

void UnitSelection::clearPreviews() { m_preview.clear(); }

// A refused order returns before drawing. An accepted one is drawn together with the current
// offers, so these must be up to date when this is called.
bool UnitSelection::previewOrder(const std::shared_ptr<orders::Order>& order)
{
    if (!m_preview.preview(order))
        return false;
    m_preview.draw(m_offers.hexOrders(), m_offers.offMapTargets());
    return true;
}

std::shared_ptr<orders::Order> UnitSelection::previewedOrder() const { return m_preview.order(); }

void UnitSelection::refreshObserverLabel() { m_ports.refreshObserverLabel(); }

// Takes the offers and the range off the map while the unit stays selected in the possible orders.
void UnitSelection::withdrawOffers()
{
    m_offers.dropHexOrders();
    m_offers.dropRange();
    m_ports.hideOutcomeMarkers();
    m_ports.showOutlines(m_offers.rangeHexes());
}

void UnitSelection::highlightReadyUnits(int32_t leftOut)
{
    if (!m_ports.canHighlightUnits())
        return;
    // Without possible orders the set stays empty and is still passed on, so the display is told
    // that no unit is ready.
    std::set<uint32_t> ready;
    if (m_ports.hasOrders())
        ready = m_ports.readyUnits();
    // For example, ready units 3, 7 and 9 with leftOut 7 leave 3 and 9. A negative leftOut is no
    // unit and must not be cast to an id.
    if (leftOut >= 0)
        ready.erase(static_cast<uint32_t>(leftOut));
    m_ports.highlightUnits(ready);
}

// ================================================================================================
// BattleSelectionAnswers
// ================================================================================================

bool BattleSelectionAnswers::hasOrders() const { return m_battle.possibleOrders() != nullptr; }

// Tests for missing possible orders itself. The three methods that follow do not, so their callers
// must check hasOrders() first, as selectEntity and clearSelection do.
int32_t BattleSelectionAnswers::selectedEntity() const
{
    return m_battle.possibleOrders() != nullptr ? m_battle.possibleOrders()->selectedEntity() : -1;
}

void BattleSelectionAnswers::selectInOrders(int32_t entity) { m_battle.possibleOrders()->selectEntity(entity); }

void BattleSelectionAnswers::clearOrderSelection() { m_battle.possibleOrders()->clearSelection(); }

const orders::PossibleOrderList& BattleSelectionAnswers::unitOrders() const
{
    return m_battle.possibleOrders()->getOrders();
}

std::set<uint32_t> BattleSelectionAnswers::readyUnits() const { return m_battle.readyUnits(orders::PlannedUnits::Leave); }

bool BattleSelectionAnswers::autoSelectsRangedWeapon() const { return m_services.combat.mod.autoSelectRangedWeapon(); }

void BattleSelectionAnswers::selectPlan(int32_t unit, bool hasPlan)
{
    // The plan view takes an unsigned id, so no selection is translated to kNoEntity rather than
    // cast.
    m_services.plan.select(hasPlan, unit != kNoSelection ? static_cast<uint32_t>(unit) : state::kNoEntity);
}

void BattleSelectionAnswers::announceSelection(int32_t entity)
{
    // The event carries an unsigned id: an entity of -1 arrives as 4294967295, and listeners have
    // to expect that value when nothing is selected.
    m_services.events.fire(scripting::EventData::make(scripting::EventTypeId::EntitySelected, static_cast<uint32_t>(entity)));
}

// The precondition for refreshUnitChoices and selectedRangedWeapon, which dereference the bound
// HUD and these buttons unchecked. The load button is not required here, so loadModeArmed tests
// for it separately.
bool BattleSelectionAnswers::hasUnitButtons() const
{
    const BoundHud* b = m_hud.bound();
    return b != nullptr && b->weaponButtons && b->leaderButtons;
}

void BattleSelectionAnswers::refreshUnitChoices(int32_t entity)
{
    BoundHud& b = *m_hud.bound();
    b.weaponButtons->refresh(entity);
    b.leaderButtons->refresh(entity);
}

bool BattleSelectionAnswers::loadModeArmed() const
{
    const BoundHud* b = m_hud.bound();
    return b != nullptr && b->loadButton && b->loadButton->isLoadModeArmed();
}

void BattleSelectionAnswers::refreshUnitButtons(int32_t entity) { m_hud.refreshUnitButtons(entity); }

void BattleSelectionAnswers::chooseStartingWeapon(int32_t unit, bool meleeLike, bool rangedLike)
{
    // The gameui:: prefix is needed: inside the class the plain name finds this member and hides
    // the free function. The same holds for the two calls below.
    gameui::chooseStartingWeapon(*m_hud.bound(), m_services.combat, m_services.players, unit, meleeLike, rangedLike);
}

void BattleSelectionAnswers::preferOfferedWeapon(const orders::PossibleOrderList& orders)
{
    gameui::preferOfferedWeapon(*m_hud.bound(), orders);
}

HexOrderChoices BattleSelectionAnswers::hexOrderChoices(bool loadModeArmed) const
{
    return gameui::hexOrderChoices(*m_hud.bound(), m_services.combat.mod, loadModeArmed);
}

const staticmodel::RangedWeaponSpec* BattleSelectionAnswers::selectedRangedWeapon() const
{
    return m_hud.bound()->weaponButtons->selectedRangedWeapon();
}

void BattleSelectionAnswers::showSelection(int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon,
    bool phasing, bool meleeLike)
{
    m_hud.showSelection(entity, rangedWeapon, phasing, meleeLike, m_hud.overlay());
}

void BattleSelectionAnswers::showNoSelection(int32_t leftOut) { m_hud.showNoSelection(leftOut, m_hud.overlay()); }

void BattleSelectionAnswers::refreshObserverLabel() { m_hud.refreshObserverLabel(); }

bool BattleSelectionAnswers::displayBuilt() const { return m_display.isBuilt(); }

void BattleSelectionAnswers::hideArrows() { m_display.hideArrows(); }

void BattleSelectionAnswers::showHexOrders(const HexOrderMap& orders, const std::set<int32_t>& extra)
{
    m_display.showHexOrders(orders, extra);
}

void BattleSelectionAnswers::showOffMapTargets(const std::set<uint32_t>& targets) { m_display.showOffMapTargets(targets); }

void BattleSelectionAnswers::showOutlines(const std::set<int32_t>& hexes) { m_display.showOutlines(hexes); }

void BattleSelectionAnswers::showOutcomes(const HexOrderMap& hexOrders, const OffMapTargetMap& offMapTargets)
{
    m_display.showOutcomes(hexOrders, offMapTargets);
}

void BattleSelectionAnswers::hideOutcomeMarkers() { m_display.hideOutcomeMarkers(); }

// Showing the ring of a selection also removes the second ring, so one left from before does not
// stay beside the new one.
void BattleSelectionAnswers::showRing(int32_t entity)
{
    m_display.showRing(entity);
    m_display.hideSecondRing();
}

void BattleSelectionAnswers::hideRings() { m_display.hideRings(); }

bool BattleSelectionAnswers::canHighlightUnits() const { return m_display.canHighlightUnits(); }

void BattleSelectionAnswers::highlightUnits(const std::set<uint32_t>& ready) { m_display.highlightUnits(ready); }

} // namespace gameui
