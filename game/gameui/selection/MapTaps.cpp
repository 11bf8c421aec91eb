/*
 * Turns a tap on the map into a selection, a preview, an offer or an issued order. mapTouched
 * first lets the views over the map take the tap, then gathers the current offers and settings
 * into a TapState, has resolveTap decide, and carries out the outcome. Taps outside the hexes go
 * through tapOffMap instead. The offers come from the UnitSelection; the pending stack offer, a
 * hex and the unit it was made for, is kept here between taps. After an issued order the preview
 * is cleared and the pending orders are dropped.
 */
#include "gameui/selection/MapTaps.h"

#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "gameui/common/HudPorts.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/common/NotificationView.h"
#include "gameui/selection/SelectionOffers.h"
#include "gameui/selection/UnitSelection.h"
#include "gameui/overlays/FacingView.h"
#include "orders/Order.h"
#include "systems/PresentationSystems.h"

#include <utility>

namespace gameui {

using orders::OrderType;

namespace {

// Held this long (seconds), a touch is a long press.
constexpr float kLongPress = 0.5f;

constexpr const char* kStackPrompt = "Tap again to move onto that unit and stack with it.";

// The battle is in its pregame (the deployment).
bool inPregame(const components::TurnCounterComponent* turn)
{
    // Without a turn counter the battle counts as past its pregame.
    return turn != nullptr && turn->stage == components::TurnCounterStage::Pregame;
}

} // namespace

MapTaps::MapTaps(const MapTapRoles& roles, const BattleQueries& offMap, OrderPreview& preview, UnitSelection& selection)
    : m_roles(roles), m_taps{roles.map, roles.battle, preview}, m_offMap(offMap), m_preview(preview),
      m_selection(selection), m_offers(selection.offers())
{
}

void MapTaps::mapTouched(ax::Vec2 layerPoint, TouchMotion motion, TouchSource source, float held)
{
    if (!m_roles.battle.mapReady() || !m_preview.available() || motion == TouchMotion::Moved)
        return;
    const ax::Vec2 point = m_roles.map.mapPoint(layerPoint);
    // The views are asked in this order and the first to take the tap ends it: the later ones are
    // not asked, and a pending stack offer stays as it was.
    if (m_roles.facing.mapTouched(point) || m_roles.plan.mapTouched(point) || m_roles.hud.analysisTakesTap(layerPoint))
        return;
    m_offers.beginTap();
    // An offer holds for the unit it was made for, on the very next tap.
    const int32_t offered = std::exchange(m_stackOffered, -1);
    if (offered >= 0)
        m_roles.notifications.withdraw(kStackPrompt); // taken up or not, the offer ends with this tap
    // An offer of hex 40 made for unit 7 reaches resolveTap as 40 while unit 7 is selected, and as
    // -1 once another unit is.
    const int32_t stackOffered = offered >= 0 && m_stackMover == m_selection.selectedEntity() ? offered : -1;
    const int32_t tapped = m_roles.map.hexAtPoint(point);
    if (tapped < 0) {
        tapOffMap(point);
        return;
    }
    // A mouse click counts as long however briefly it is held; a touch does so from exactly half a
    // second.
    const Press press = held >= kLongPress || source == TouchSource::MouseClick ? Press::Long : Press::Short;
    const TapState state{tapped, press == Press::Long, m_offers.hexOrders(), m_offers.chargeChoices(),
        m_preview.order(), m_roles.settings.getBool(kAnalysisSetting), m_selection.selectedEntity(), m_offers.walkingUnit(),
        m_offers.walkDestination(), stackOffered};
    const TapOutcome outcome = resolveTap(state, m_taps);
    if (outcome.walkRepeated) {
        m_offers.forgetWalk();
        return;
    }
    // Old charge choices go before a new offer is stored, because showOffer fills the same
    // choices.
    if (outcome.chargeChoicesDropped)
        m_offers.dropCharges();
    if (outcome.offer)
        showOffer(*outcome.offer);
    switch (outcome.action) {
    case TapAction::None:
    case TapAction::OfferCharges:
        return;
    case TapAction::Deselect:
        resetTap(TapEnd::GaveNothing, -1, outcome.hex, press);
        return;
    case TapAction::Select:
        m_selection.selectEntity(outcome.unit, SelectMode::Fresh);
        return;
    case TapAction::Face:
        m_selection.selectEntity(outcome.unit, SelectMode::Fresh);
        m_roles.facing.beginFacingDrag(outcome.unit);
        return;
    case TapAction::Preview:
        m_preview.draw(m_offers.hexOrders(), m_offers.offMapTargets());
        return;
    case TapAction::OfferStack:
        offerStack(outcome.order, outcome.hex);
        return;
    case TapAction::Issue: break;
    }
    const std::shared_ptr<orders::Order>& chosen = outcome.order;
    // Asked before the order is issued, so the answer rests on the battle as it was when the
    // player tapped.
    const bool dropping = m_roles.map.deselectsAfterIssue(*chosen);
    if (chosen->getType() == OrderType::Move)
        m_offers.walk(static_cast<int32_t>(chosen->getEntity()), outcome.hex);
    else
        m_offers.forgetWalk();
    issue(chosen);
    m_preview.clear();
    resetTap(dropping ? TapEnd::IssuedDropping : TapEnd::IssuedKeeping,
        dropping ? static_cast<int32_t>(chosen->getEntity()) : -1, outcome.hex, press);
}

// Withdraws the stack offer and its prompt when the selection has moved to another unit. Nothing
// happens without an offer or while the unit it was made for is still selected.
void MapTaps::followSelection()
{
    if (m_stackOffered < 0 || m_selection.selectedEntity() == m_stackMover)
        return;
    m_stackOffered = -1;
    m_roles.notifications.withdraw(kStackPrompt);
}

void MapTaps::offerStack(const std::shared_ptr<orders::Order>& move, int32_t hex)
{
    m_stackOffered = hex;
    m_stackMover = static_cast<int32_t>(move->getEntity());
    // Only the hex of the stack stays lit, so that what the next tap there does shows.
    HexOrderMap offered;
    // One hex can hold several orders; only the record whose order is this very move is kept. If
    // the hex has a move and an attack, just the move stays lit.
    for (auto [at, end] = m_offers.hexOrders().equal_range(hex); at != end; ++at)
        if (at->second->order == move)
            offered.emplace(hex, at->second);
    m_roles.drawing.showHexOrders(offered, {});
    m_roles.notifications.addMessage(kStackPrompt);
}

void MapTaps::showOffer(const ChargeOffer& offer)
{
    // The choices are stored first, as the loop below reads them back from m_offers to light each
    // attacked hex.
    m_offers.offerCharges(offer.charges);
    m_roles.drawing.showPath(offer.path, offer.attackedHexes);
    HexOrderMap offered;
    for (const auto& [attacked, charge] : m_offers.chargeChoices())
        offered.emplace(attacked, recordFor(charge, m_offers.hexOrders(), m_offers.offMapTargets()));
    m_roles.drawing.showHexOrders(offered, {});
}

// Clears what the tap leaves behind and redraws the map. leftOut is handed to clearSelection: the
// ordered unit when its selection is dropped, otherwise -1.
void MapTaps::resetTap(TapEnd end, int32_t leftOut, int32_t hex, Press press)
{
    if (m_offers.choiceOffered())
        return; // the choice of charges stays on offer until the next tap
    m_offers.dropOrders();
    m_roles.drawing.showHexOrders(m_offers.hexOrders(), {});
    m_offers.dropRange();
    m_roles.drawing.hideOutcomeMarkers();
    // GaveNothing clears the selection and IssuedKeeping leaves it. IssuedDropping clears it too,
    // except in the pregame, where the unit stays selected after its order.
    if (end == TapEnd::GaveNothing || (end == TapEnd::IssuedDropping && !inPregame(m_roles.battle.turnCounter())))
        m_selection.clearSelection(leftOut);
    if (end != TapEnd::GaveNothing) {
        m_roles.drawing.showOutlines(m_offers.rangeHexes());
        return;
    }
    m_selection.highlightReadyUnits(-1);
    m_roles.requests.refreshObserverLabel();
    if (hex >= 0)
        m_roles.requests.showTerrain(hex);
    // A long press on a hex outlines what is seen from it in place of the range hexes.
    if (hex >= 0 && press == Press::Long) {
        m_roles.drawing.showOutlines(m_roles.map.sightHexes(hex));
        m_roles.drawing.showSightRing(hex);
    } else {
        m_roles.drawing.showOutlines(m_offers.rangeHexes());
    }
}

void MapTaps::tapOffMap(ax::Vec2 point)
{
    const OffMapTap tap = resolveOffMapTap(point, m_offers.offMapTargets(), m_offMap);
    // An attack wins over a unit at the same point; without either, the tap changes nothing here.
    if (!tap.attack) {
        if (tap.unit != kNoSelection)
            m_selection.selectEntity(tap.unit, SelectMode::Fresh);
        return;
    }
    const std::shared_ptr<orders::Order> order = tap.attack;
    const bool dropping = m_roles.map.deselectsAfterIssue(*order);
    m_offers.forgetWalk();
    issue(order);
    m_preview.clear();
    m_offers.dropOrders();
    if (dropping)
        m_selection.clearSelection(static_cast<int32_t>(order->getEntity()));
}

void MapTaps::issue(const std::shared_ptr<orders::Order>& order)
{
    // Without local orders nothing is issued, though the callers still clear the preview and the
    // offers.
    if (HudOrders* local = m_roles.battle.localOrders())
        local->issue(order);
}

} // namespace gameui
