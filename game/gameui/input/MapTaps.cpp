/*
 * Carries a touch on the map through to its result. mapTouched filters out what is no tap, lets
 * the views and the combat analysis take it first, then resolves it against a hex or passes it to
 * tapOffMap. The outcome leads to one action, and resetTap brings the offers, selection and
 * display back in step. BattleTapAnswers supplies the answers from the battle, the HUD and the
 * display. The offers carry state from one tap to the next, so they must be read, dropped and
 * refilled in the order shown.
 */
#include "gameui/input/MapTaps.h"

#include "art/MapLayout.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "gameui/BattleScope.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/combat/CombatAnalysis.h"
#include "gameui/combat/CombatServices.h"
#include "gameui/overlays/FacingView.h"
#include "gameui/hud/HudParts.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/overlays/SelectionDisplay.h"
#include "gameui/input/SelectionOffers.h"
#include "gameui/input/TapResolution.h"
#include "gameui/panels/TerrainView.h"
#include "gamerules/SightQuery.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "orders/PossibleOrders.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "systems/PresentationSystems.h"

namespace gameui {

using orders::OrderType;

namespace {

// Held this long (seconds), a touch is a long press.
constexpr float kLongPress = 0.5f;

} // namespace

MapTaps::MapTaps(MapTapPorts& ports, const TapRoles& taps, const OffMapQueries& offMap, OrderPreview& preview,
    SelectionControl& selection, SelectionOffers& offers)
    : m_ports(ports), m_taps(taps), m_offMap(offMap), m_preview(preview),
      m_selection(selection), m_offers(offers)
{
}

void MapTaps::mapTouched(ax::Vec2 layerPoint, TouchMotion motion, TouchSource source, float held)
{
    // Later steps dereference the world without asking again, so the map has to be ready before
    // anything else happens.
    if (!m_ports.mapReady() || !m_preview.available() || motion == TouchMotion::Moved)
        return;
    const ax::Vec2 point = m_ports.mapPoint(layerPoint);
    // The views work in map points and the analysis in layer points. Whichever takes the tap ends
    // it here, before beginTap, so the offers on the map are not touched.
    if (m_ports.viewsTakeTap(point) || m_ports.analysisTakesTap(layerPoint))
        return;
    m_offers.beginTap();
    const int32_t tapped = m_ports.hexAtPoint(point);
    if (tapped < 0) {
        tapOffMap(point);
        return;
    }
    // The limit itself counts as long: 0.5 seconds is a long press and 0.4 a short one. A mouse
    // click is long however briefly it was held.
    const Press press = held >= kLongPress || source == TouchSource::MouseClick ? Press::Long : Press::Short;
    const TapState state{tapped, press == Press::Long, m_offers.hexOrders(), m_offers.chargeChoices(),
        m_preview.order(), m_ports.analysisEnabled(), m_selection.selectedEntity(), m_offers.walkingUnit(),
        m_offers.walkDestination()};
    const TapOutcome outcome = resolveTap(state, m_taps);
    // The rest of the outcome is not carried out. The remembered walk goes too, so the next tap is
    // resolved without it.
    if (outcome.walkRepeated) {
        m_offers.forgetWalk();
        return;
    }
    // Old charges must go before a new offer is shown, since showOffer stores its charges in the
    // same place and a later drop would remove them.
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
        m_ports.beginFacing(outcome.unit);
        return;
    case TapAction::Preview:
        m_preview.draw(m_offers.hexOrders(), m_offers.offMapTargets());
        return;
    case TapAction::Issue: break;
    }
    const std::shared_ptr<orders::Order>& chosen = outcome.order;
    // The answer is read from the battle's state, which issuing the order may change, so it is
    // asked for first.
    const bool dropping = m_ports.deselectsAfterIssue(*chosen);
    // Only a move is remembered, as its unit and the tapped hex, for the next tap to be compared
    // with. Another type of order clears it, so no outdated walk is left behind.
    if (chosen->getType() == OrderType::Move)
        m_offers.walk(static_cast<int32_t>(chosen->getEntity()), outcome.hex);
    else
        m_offers.forgetWalk();
    m_ports.issue(chosen);
    m_selection.clearPreviews();
    // If unit 7 has nothing left to show, this passes IssuedDropping and 7, and the ready units'
    // highlight leaves 7 out. If it stays selected, it passes IssuedKeeping and -1.
    resetTap(dropping ? TapEnd::IssuedDropping : TapEnd::IssuedKeeping,
        dropping ? static_cast<int32_t>(chosen->getEntity()) : -1, outcome.hex, press);
}

void MapTaps::showOffer(const ChargeOffer& offer)
{
    // The charges are stored first because the loop below reads them back. The records go into a
    // local map, so the offers' own hex orders stay as they are while the display shows the
    // attacked hexes.
    m_offers.offerCharges(offer.charges);
    m_ports.showPath(offer.path, offer.attackedHexes);
    HexOrderMap offered;
    for (const auto& [attacked, charge] : m_offers.chargeChoices())
        offered.emplace(attacked, recordFor(charge, m_offers.hexOrders(), m_offers.offMapTargets()));
    m_ports.showHexOrders(offered);
}

void MapTaps::resetTap(TapEnd end, int32_t leftOut, int32_t hex, Press press)
{
    if (m_offers.choiceOffered())
        return; // the choice of charges stays on offer until the next tap
    // Orders and range are each dropped before they are handed to the display, so the map shows
    // what is left rather than the old offer.
    m_offers.dropOrders();
    m_ports.showHexOrders(m_offers.hexOrders());
    m_offers.dropRange();
    m_ports.hideOutcomeMarkers();
    // During the pregame a unit stays selected even when its order leaves nothing to show.
    // IssuedKeeping does not clear the selection in either case.
    if (end == TapEnd::GaveNothing || (end == TapEnd::IssuedDropping && !m_ports.pregame()))
        m_selection.clearSelection(leftOut);
    if (end != TapEnd::GaveNothing) {
        m_ports.showOutlines(m_offers.rangeHexes());
        return;
    }
    m_selection.highlightReadyUnits(-1);
    m_selection.refreshObserverLabel();
    if (hex >= 0)
        m_ports.showTerrain(hex);
    // A long press outlines the sight from the hex in place of the range. With hex -1 neither
    // terrain nor sight is shown.
    if (hex >= 0 && press == Press::Long) {
        m_ports.showOutlines(m_ports.sightHexes(hex));
        m_ports.showSightRing(hex);
    } else {
        m_ports.showOutlines(m_offers.rangeHexes());
    }
}

void MapTaps::tapOffMap(ax::Vec2 point)
{
    const OffMapTap tap = resolveOffMapTap(point, m_offers.offMapTargets(), m_offMap);
    // Without an attack the tap can still select a unit; with neither, nothing more happens.
    if (!tap.attack) {
        if (tap.unit != kNoSelection)
            m_selection.selectEntity(tap.unit, SelectMode::Fresh);
        return;
    }
    const std::shared_ptr<orders::Order> order = tap.attack;
    // As for a tap on a hex, the question comes before the issue. The selection is cleared here
    // directly, so the pregame exception of resetTap does not apply.
    const bool dropping = m_ports.deselectsAfterIssue(*order);
    m_offers.forgetWalk();
    m_ports.issue(order);
    m_selection.clearPreviews();
    m_offers.dropOrders();
    if (dropping)
        m_selection.clearSelection(static_cast<int32_t>(order->getEntity()));
}

// ================================================================================================
// BattleTapAnswers
// ================================================================================================

bool BattleTapAnswers::mapReady() const { return m_battle.world() != nullptr && m_display.isBuilt(); }

ax::Vec2 BattleTapAnswers::mapPoint(ax::Vec2 layerPoint) const { return art::mapPosition(m_services.combat.mod, layerPoint); }

int32_t BattleTapAnswers::hexAtPoint(ax::Vec2 point) const
{
    const staticmodel::Hex* hex = m_battle.world() != nullptr ? m_battle.world()->hexAtPoint(point) : nullptr;
    // mapTouched takes -1 as a tap off the hexes.
    return hex != nullptr ? hex->index() : -1;
}

bool BattleTapAnswers::analysisEnabled() const { return m_services.config.getBool("combat-analysis-enabled"); }

bool BattleTapAnswers::pregame() const
{
    const components::TurnCounterComponent* turn = m_battle.turnCounter();
    // Without a turn counter the battle does not count as in pregame, so resetTap clears the
    // selection after a dropping order.
    return turn != nullptr && turn->stage == components::TurnCounterStage::Pregame;
}

bool BattleTapAnswers::deselectsAfterIssue(const orders::Order& order) const
{
    return order.deselectsAfterIssue(m_services.combat.entities, m_services.combat.combat, *m_battle.world(), m_services.combat.entityInfo,
        m_services.moves, m_services.combat.mod);
}

void BattleTapAnswers::issue(const std::shared_ptr<orders::Order>& order)
{
    if (orders::PossibleOrders* possible = m_battle.possibleOrders())
        possible->issueOrder(order, {});
}

std::set<int32_t> BattleTapAnswers::sightHexes(int32_t hex) const
{
    const staticmodel::World* world = m_battle.world();
    if (m_battle.turnCounter() == nullptr || world == nullptr || world->hexAt(hex) == nullptr)
        return {};
    // The eye the fog of war gives a unit standing there, so the outline shows what a unit would reveal.
    const gamerules::SightQuery sight(m_services.combat.mod, *world, m_services.combat.entities, m_services.combat.positions);
    const std::vector<int32_t> seen = sight.hexesSeen(gamerules::eyeOnHex(*world, m_services.combat.entities, hex));
    return {seen.begin(), seen.end()};
}

// The plan view is asked only when the facing view has declined the tap.
bool BattleTapAnswers::viewsTakeTap(ax::Vec2 point) { return m_services.facing.mapTouched(point) || m_services.plan.mapTouched(point); }

bool BattleTapAnswers::analysisTakesTap(ax::Vec2 layerPoint)
{
    const BoundHud* b = m_hud.bound();
    if (b == nullptr || !b->combatAnalysis || !b->combatAnalysis->handleTap(layerPoint))
        return false;
    // The extents are read after handleTap, as the tap may have changed how far the views reach.
    m_services.camera.setExtentX(b->combatAnalysis->leftExtent(), b->combatAnalysis->rightExtent());
    return true;
}

void BattleTapAnswers::beginFacing(int32_t unit) { m_services.facing.beginFacingDrag(unit); }

// The index must not be negative, or the cast would turn -1 into 4294967295; resetTap checks this
// before calling.
void BattleTapAnswers::showTerrain(int32_t hex) { m_hud.terrainView().update(static_cast<uint32_t>(hex)); }

void BattleTapAnswers::showPath(const std::vector<const staticmodel::Hex*>& path, const std::set<int32_t>& attackedHexes)
{
    std::map<int32_t, const staticmodel::Hex*> targets;
    for (int32_t attacked : attackedHexes)
        targets[attacked] = m_battle.world()->hexAt(attacked);
    m_display.showPath(path, targets);
}

void BattleTapAnswers::showHexOrders(const HexOrderMap& orders) { m_display.showHexOrders(orders, {}); }

void BattleTapAnswers::hideOutcomeMarkers() { m_display.hideOutcomeMarkers(); }

void BattleTapAnswers::showOutlines(const std::set<int32_t>& hexes) { m_display.showOutlines(hexes); }

void BattleTapAnswers::showSightRing(int32_t hex) { m_display.showSightRing(hex); }

} // namespace gameui
