/*
 * Takes one touch through a chain of takers, each of which can end it: the facing and plan views,
 * the combat analysis, then the tap resolution for a hex or for a point off the hexes. For a hex,
 * mapTouched packs the offers, the previewed order and the selection into a TapState and acts on
 * the outcome that resolveTap returns. The offers object carries state from one tap to the next,
 * so a tap is read against what the previous one left there. Once an order is issued, resetTap
 * drops the offers and settles the selection and the outlines.
 */
#include "gameui/MapTaps.h"

#include "art/MapLayout.h"
#include "components/TurnCounterComponent.h"
#include "core/Config.h"
#include "gameui/BattleScope.h"
#include "gameui/CameraHandler.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/FacingView.h"
#include "gameui/HudParts.h"
#include "gameui/CombatServices.h"
#include "gameui/MapTapAnswers.h"
#include "gameui/OrderPreview.h"
#include "gameui/SelectionDisplay.h"
#include "gameui/SelectionOffers.h"
#include "gameui/TerrainView.h"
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

MapTaps::MapTaps(const MapTapsServices& services, BattleScope& battle, HudParts& hud, SelectionDisplay& display,
    OrderPreview& preview, SelectionControl& selection, SelectionOffers& offers)
    : m_s(services), m_battle(battle), m_hud(hud), m_display(display), m_preview(preview), m_selection(selection),
      m_offers(offers)
{
}

void MapTaps::mapTouched(ax::Vec2 layerPoint, TouchMotion motion, TouchSource source, float held)
{
    const staticmodel::World* world = m_battle.world();
    // The helpers called further down, showOffer and tapOffMap among them, use the world without a
    // check of their own and rely on this one.
    if (world == nullptr || !m_preview.available() || !m_display.isBuilt() || motion == TouchMotion::Moved)
        return;
    // Two coordinate systems are in play: the facing view, the plan view and the hex look-up take
    // the map position, while the combat analysis takes the untransformed layer point.
    const ax::Vec2 point = art::mapPosition(m_s.combat.mod, layerPoint);
    if (m_s.facing.mapTouched(point) || m_s.plan.mapTouched(point))
        return;
    const staticmodel::Hex* tapped = world->hexAtPoint(point);
    if (BoundHud* b = m_hud.bound(); b != nullptr && b->combatAnalysis && b->combatAnalysis->handleTap(layerPoint)) {
        // The extents are read after handleTap, so the camera gets the values as the tap left
        // them.
        m_s.camera.setExtentX(b->combatAnalysis->leftExtent(), b->combatAnalysis->rightExtent());
        return;
    }
    // Reached only when the views above have declined the touch, so a tap they take leaves the
    // offers as they were.
    m_offers.beginTap();
    if (tapped == nullptr) {
        tapOffMap(point);
        return;
    }
    // A mouse click counts as long whatever its length: a touch of 0.4 s is short, one of 0.5 s is
    // long, and a click of 0.1 s is long too.
    const bool longPress = held >= kLongPress || source == TouchSource::MouseClick;
    MapTapAnswers tapAnswers = answers();
    const TapState state{tapped->index(), longPress, m_offers.hexOrders(), m_offers.chargeChoices(),
        m_preview.order(), m_s.config.getBool("combat-analysis-enabled"), m_selection.selectedEntity(),
        m_offers.walkingUnit(), m_offers.walkDestination()};
    const TapOutcome outcome = resolveTap(state, tapAnswers);
    // The tap ends here with nothing issued or deselected. Forgetting the walk means the next tap
    // is no longer compared with it.
    if (outcome.walkRepeated) {
        m_offers.forgetWalk();
        return;
    }
    // Old charges go before a new offer is stored; in the reverse order the drop would also wipe
    // the charges just offered.
    if (outcome.chargeChoicesDropped)
        m_offers.dropCharges();
    if (outcome.offer)
        showOffer(*outcome.offer);
    // From here on the hex named by the resolution counts, not the one under the finger.
    const staticmodel::Hex* hex = world->hexAt(outcome.hex);
    switch (outcome.action) {
    // Both leave the selection alone; charges on offer were already drawn by showOffer above.
    case TapAction::None:
    case TapAction::OfferCharges:
        return;
    case TapAction::Deselect:
        resetTap(false, false, -1, hex, longPress);
        return;
    case TapAction::Select:
        m_selection.selectEntity(outcome.unit, SelectMode::Fresh);
        return;
    case TapAction::Face:
        m_selection.selectEntity(outcome.unit, SelectMode::Fresh);
        m_s.facing.beginFacingDrag(outcome.unit);
        return;
    case TapAction::Preview:
        m_preview.draw(m_offers.hexOrders(), m_offers.offMapTargets());
        return;
    // The only action that goes on past the switch. The code below dereferences the outcome's
    // order unchecked, so this action must come with one.
    case TapAction::Issue: break;
    }
    const std::shared_ptr<orders::Order>& chosen = outcome.order;
    // Asked before the order is issued, while the entities are still in the state the order was
    // chosen in. Here valid means that the unit is to be deselected afterwards.
    const bool valid = chosen->deselectsAfterIssue(m_s.combat.entities, m_s.combat.combat, *world, m_s.combat.entityInfo,
        m_s.moves, m_s.combat.mod);
    // The unit that the ready highlight will leave out. If unit 42 is to be deselected, 42 reaches
    // clearSelection and is erased from the highlighted set; otherwise -1 leaves nobody out.
    const int32_t entity = valid ? static_cast<int32_t>(chosen->getEntity()) : -1;
    // A move is remembered with its unit and destination so that the next tap can be recognised as
    // repeating it; an order of another type ends that memory.
    if (chosen->getType() == OrderType::Move)
        m_offers.walk(static_cast<int32_t>(chosen->getEntity()), outcome.hex);
    else
        m_offers.forgetWalk();
    if (orders::PossibleOrders* possible = m_battle.possibleOrders())
        possible->issueOrder(chosen, {});
    m_selection.clearPreviews();
    resetTap(true, valid, entity, hex, longPress);
}

MapTapAnswers MapTaps::answers()
{
    return MapTapAnswers({m_s.combat, m_s.stacks, m_s.offMap}, m_battle, m_preview);
}

void MapTaps::showOffer(const ChargeOffer& offer)
{
    // Must come first, because the loop below reads the charges back from the offers.
    m_offers.offerCharges(offer.charges);
    std::map<int32_t, const staticmodel::Hex*> targets;
    for (int32_t attacked : offer.attackedHexes)
        targets[attacked] = m_battle.world()->hexAt(attacked);
    m_display.showPath(offer.path, targets);
    // Only the attacked hexes are shown while the choice is open. The map is built for display,
    // and the unit's own hex orders in the offers are not replaced by it.
    HexOrderMap offered;
    for (const auto& [attacked, charge] : m_offers.chargeChoices())
        offered.emplace(attacked, recordFor(charge, m_offers.hexOrders(), m_offers.offMapTargets()));
    m_display.showHexOrders(offered, {});
}

void MapTaps::resetTap(bool issued, bool valid, int32_t entity, const staticmodel::Hex* hex, bool longPress)
{
    if (m_offers.choiceOffered())
        return; // the choice of charges stays on offer until the next tap
    // Dropped before drawing, so the display is given the offers as they are after the drop.
    m_offers.dropOrders();
    m_display.showHexOrders(m_offers.hexOrders(), {});
    m_offers.dropRange();
    m_display.hideOutcomeMarkers();
    const components::TurnCounterComponent* turn = m_battle.turnCounter();
    const bool pregame = turn != nullptr && turn->stage == components::TurnCounterStage::Pregame;
    // A tap without an order deselects. An issued order deselects only when valid and outside the
    // pregame stage, so during pregame a unit stays selected after its order.
    if (!issued || (valid && !pregame))
        m_selection.clearSelection(entity);
    if (issued) {
        m_display.showOutlines(m_offers.rangeHexes());
        return;
    }
    m_selection.highlightReadyUnits(-1);
    m_selection.refreshObserverLabel();
    if (hex != nullptr)
        m_hud.terrainView().update(static_cast<uint32_t>(hex->index()));
    // The sight outline takes the place of the range outline, since showOutlines is called with
    // one set or the other.
    if (hex != nullptr && longPress) {
        m_display.showOutlines(sightHexes(hex->index()));
        m_display.showSightRing(hex->index());
    } else {
        m_display.showOutlines(m_offers.rangeHexes());
    }
}

// Resolves a point that lies on no hex. Without an attack it selects the unit found, a negative
// unit meaning none; with an attack it issues the order at once, with no preview step here.
void MapTaps::tapOffMap(ax::Vec2 point)
{
    const OffMapTap tap = resolveOffMapTap(point, m_offers.offMapTargets(), answers());
    if (!tap.attack) {
        if (tap.unit >= 0)
            m_selection.selectEntity(tap.unit, SelectMode::Fresh);
        return;
    }
    const std::shared_ptr<orders::Order> order = tap.attack;
    // As for a tap on a hex, this is asked before issuing.
    const bool valid = order->deselectsAfterIssue(m_s.combat.entities, m_s.combat.combat, *m_battle.world(),
        m_s.combat.entityInfo, m_s.moves, m_s.combat.mod);
    m_offers.forgetWalk();
    m_battle.possibleOrders()->issueOrder(order, {});
    m_selection.clearPreviews();
    m_offers.dropOrders();
    if (valid)
        m_selection.clearSelection(static_cast<int32_t>(order->getEntity()));
}

// Gives an empty set when there is no turn counter, no world or no such hex, so the caller simply
// outlines nothing.
std::set<int32_t> MapTaps::sightHexes(int32_t from) const
{
    const staticmodel::World* world = m_battle.world();
    if (m_battle.turnCounter() == nullptr || world == nullptr || world->hexAt(from) == nullptr)
        return {};
    // The eye the fog of war gives a unit standing there, so the outline shows what a unit would reveal.
    const gamerules::SightQuery sight(m_s.combat.mod, *world, m_s.combat.entities, m_s.combat.positions);
    const std::vector<int32_t> seen = sight.hexesSeen(gamerules::eyeOnHex(*world, m_s.combat.entities, from));
    return {seen.begin(), seen.end()};
}

} // namespace gameui
