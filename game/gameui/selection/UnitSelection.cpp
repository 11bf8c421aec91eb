// The selection.
//
// The selected unit is the possible orders' selected entity. Selecting a unit sorts its possible
// orders into the hex-to-order map of the offers; a tap on a hex is resolved against that map
// (gameui/selection/MapTaps.h). The maps are ordered containers, so which entry a tap takes never depends on
// hash order.
#include "gameui/selection/UnitSelection.h"

#include "gameui/common/BattleQueries.h"
#include "gameui/common/HudPorts.h"
#include "orders/PossibleOrders.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "systems/PresentationSystems.h"

#include <optional>

namespace gameui {

using orders::OrderType;

UnitSelection::UnitSelection(const SelectionRoles& roles, const BattleQueries& queries, OrderPreview& preview,
    scripting::EventManager& events)
    : m_roles(roles), m_queries(queries), m_preview(preview), m_events(events)
{
}

// Without a local player there are no orders to ask, so the answer is -1, the same as when nothing
// is selected.
int32_t UnitSelection::selectedEntity() const
{
    const HudOrders* local = m_roles.battle.localOrders();
    return local != nullptr ? local->selectedEntity() : -1;
}

// An empty phasing side skips the side check, so the selection is then returned as it stands.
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

// Replaces the selection and rebuilds what hangs on it: orders are sorted by hex under the settled
// weapon, offered, then drawn together with the range and the outcomes. Each step reads what an
// earlier one stored, so the order matters.
void UnitSelection::selectEntity(int32_t entity, SelectMode mode)
{
    HudOrders* local = m_roles.battle.localOrders();
    // These checks come before the first change, so a call that finds one of them missing leaves
    // the old selection, offers and drawing as they were.
    if (local == nullptr || !m_preview.available() || !m_roles.hud.hasUnitButtons() ||
        !m_roles.drawing.isBuilt())
        return;
    // What a tap or the next-unit key never offers (no Selectable component, as a mod or a saved
    // game may give) is no selection: the header would name nothing while it stood selected.
    if (entity != kNoSelection && !m_queries.isSelectable(entity))
        entity = kNoSelection;
    m_roles.drawing.hideArrows();
    m_roles.requests.refreshUnitChoices(entity);
    // Read before the load button follows the new selection, which may disarm it.
    const bool loadModeArmed = m_roles.hud.loadModeArmed();
    // Must run before the new entity is stored, while selectedEntity() still gives the old one.
    // Selecting the same unit again keeps the previewed order.
    if (entity != selectedEntity())
        m_preview.clear();
    local->selectEntity(entity);
    m_roles.requests.refreshUnitButtons(entity);
    m_offers.dropUnitOrders();

    // The selected unit's orders now.
    const bool hasPlan = entity != kNoSelection && m_queries.hasPlan(entity);
    followPlan(entity, hasPlan);
    // Both flags stay false for a unit with a plan, whose orders are neither scanned here nor
    // sorted below.
    bool meleeLike = false;
    bool rangedLike = false;
    if (!hasPlan) {
        for (const auto& entry : local->getOrders()) {
            const OrderType type = typeOf(entry);
            meleeLike = meleeLike || type == OrderType::Charge || type == OrderType::Melee;
            rangedLike = rangedLike || type == OrderType::RangedAttack || type == OrderType::AttackHex;
        }
    }
    // The choices sort the orders and name the chosen ranged weapon.
    const HexOrderChoices choices = m_roles.hud.settleWeapon({.unit = entity,
        .chooseAnew = mode != SelectMode::KeepWeapon, .meleeLike = meleeLike, .rangedLike = rangedLike,
        .loadModeArmed = loadModeArmed}, local->getOrders());
    SortedHexOrders sorted;
    if (!hasPlan)
        sorted = sortOrdersByHex(local->getOrders(), choices, m_queries);
    // Asked before the next line moves byHex and offMapTargets out of `sorted`; after that only
    // spannedHexes may still be read from it.
    const bool worthShowing = sorted.worthShowing();
    m_offers.offer(std::move(sorted.byHex), std::move(sorted.offMapTargets));
    const staticmodel::RangedWeaponSpec* rangedWeapon = choices.rangedWeapon;

    m_offers.dropRange();
    if (worthShowing) {
        m_roles.drawing.showHexOrders(m_offers.hexOrders(), sorted.spannedHexes);
        std::set<uint32_t> offMap;
        for (const auto& [target, entry] : m_offers.offMapTargets())
            offMap.insert(target);
        m_roles.drawing.showOffMapTargets(offMap);
    } else {
        // With no orders worth showing, the ready units are highlighted instead, none left out.
        highlightReadyUnits(-1);
    }
    const bool autoWeapon = m_queries.autoSelectsRangedWeapon();
    // With automatic weapon choice rangeOf gets a null weapon, even when the HUD has settled on
    // one.
    if (entity != kNoSelection && (autoWeapon || rangedWeapon != nullptr))
        m_offers.setRange(m_queries.rangeOf(static_cast<uint32_t>(entity), autoWeapon ? nullptr : rangedWeapon));
    // Runs also when no range was set, so the outline of the former selection does not stay on the
    // map.
    m_roles.drawing.showOutlines(m_offers.rangeHexes());
    if (mode == SelectMode::AfterAction)
        m_roles.drawing.hideOutcomeMarkers();
    else
        m_roles.drawing.showOutcomes(m_offers.hexOrders(), m_offers.offMapTargets());
    m_roles.drawing.showRing(entity);
    const std::optional<uint32_t> phasingSide = m_queries.phasingSide();
    // Stricter than selectedPhasingUnit(): without a phasing side the unit does not count as
    // phasing here.
    const bool phasing = entity != kNoSelection && phasingSide && m_queries.sideOf(entity) == phasingSide;
    m_roles.requests.showSelection(entity, rangedWeapon, phasing, meleeLike);
    // Fired last, once the offers, the range and the HUD calls are done. It also fires when
    // nothing is selected, with kNoSelection cast to unsigned as the id.
    m_events.fire(scripting::EventData::make(scripting::EventTypeId::EntitySelected, static_cast<uint32_t>(entity)));
}

void UnitSelection::offerHexOrders(HexOrderMap orders)
{
    // The map is moved into the offers, so the drawing below reads it back from there.
    m_offers.offerHexOrders(std::move(orders));
    m_roles.drawing.showHexOrders(m_offers.hexOrders(), {});
}

// The display steps run even without a local player. Unlike selectEntity() with no selection, this
// fires no EntitySelected.
void UnitSelection::clearSelection(int32_t entity)
{
    if (HudOrders* local = m_roles.battle.localOrders()) {
        local->selectEntity(kNoSelection);
        m_preview.clear();
        m_offers.dropHexOrders();
    }
    m_roles.drawing.hideRings();
    m_roles.drawing.hideOutcomeMarkers();
    m_roles.drawing.hideArrows();
    highlightReadyUnits(entity);
    m_offers.dropRange();
    m_roles.drawing.showOutlines(m_offers.rangeHexes());
    m_roles.requests.showNoSelection(entity);
    followPlan(-1, false);
    m_roles.requests.refreshObserverLabel();
}

void UnitSelection::followPlan(int32_t unit, bool hasPlan)
{
    // The plan view takes unsigned ids, so no selection is translated to kNoEntity rather than
    // cast.
    m_roles.plan.select(hasPlan, unit != kNoSelection ? static_cast<uint32_t>(unit) : state::kNoEntity);
}

bool UnitSelection::previewOrder(const std::shared_ptr<orders::Order>& order)
{
    // A refused order returns before anything is drawn.
    if (!m_preview.preview(order))
        return false;
    m_preview.draw(m_offers.hexOrders(), m_offers.offMapTargets());
    return true;
}

void UnitSelection::turnBegan(bool keepSelection)
{
    withdrawOffers();
    highlightReadyUnits(-1);
    m_roles.requests.refreshObserverLabel();
    // With `keepSelection` the unit stays selected but has no offers until selectEntity() runs for
    // it again.
    if (!keepSelection)
        clearSelection(-1);
}

void UnitSelection::withdrawOffers()
{
    m_offers.dropHexOrders();
    m_offers.dropRange();
    m_roles.drawing.hideOutcomeMarkers();
    // Drawn after dropRange(), so that the outline goes from the map as well.
    m_roles.drawing.showOutlines(m_offers.rangeHexes());
}

void UnitSelection::highlightReadyUnits(int32_t leftOut)
{
    // Stays empty without a local player, which leaves no unit highlighted.
    std::set<uint32_t> ready;
    if (m_roles.battle.localOrders() != nullptr)
        ready = m_roles.battle.readyUnits(orders::PlannedUnits::Leave);
    // Ready units 4, 7 and 9 with 7 left out highlight 4 and 9; leaving out a unit that is not
    // ready changes nothing.
    if (leftOut != kNoSelection)
        ready.erase(static_cast<uint32_t>(leftOut));
    m_roles.drawing.highlightUnits(ready);
}

} // namespace gameui
