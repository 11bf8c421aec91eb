/*
 * Runs the turn sequence: placing units before the game, starting play, ending turns and phases,
 * rolling action points, resigning and taking units away. The actions share the
 * TurnCounterComponent, whose stage goes from Pregame to Playing to Over. In the pregame
 * deploymentPending steers them: PreGameDeploymentAction needs 0 and sets 1, EndPhaseAction sets 2
 * once the last side has placed, and StartGameAction refuses 1. EndTurnAction does the main work:
 * it sends air support off, waits for it, cleans up after the ended side and brings in the next
 * side's reserves and aircraft.
 */
#include "behaviours/TurnActions.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/MorphAction.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/SystemServices.h"
#include "behaviours/UnitFacts.h"
#include "components/ActionPointsComponent.h"
#include "components/AirSupportComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BuffComponent.h"
#include "components/CameraComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/RemnantComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/SymbolDrawComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "core/PlayerRoster.h"
#include "gamerules/BattleLogSink.h"
#include "gamerules/Die.h"
#include "gamerules/HexGeometry.h"
#include "components/MovementAbility.h"
#include "gamerules/RandomValuesRecord.h"
#include "logic/PositionInfo.h"
#include "orders/DeploymentOrder.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/Objectives.h"
#include "state/TurnCounter.h"
#include "staticmodel/Hex.h"
#include "staticmodel/MapGrid.h"
#include "staticmodel/Mod.h"
#include "staticmodel/TerrainTypes.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Log.h"
#include "utils/Saturating.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace behaviours {

using components::ComponentType;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

using gamerules::kHexWidth;

// Builds a mask with one bit per component type, at the position of the type's enum value, for
// hasComponents. It holds for values below 64; a larger shift of a 64-bit number is undefined.
uint64_t maskOf(std::initializer_list<ComponentType> types)
{
    uint64_t mask = 0;
    for (ComponentType type : types)
        mask |= uint64_t{1} << static_cast<uint32_t>(type);
    return mask;
}


// The ranged weapon lists of the unit and its inner (permanent) children; the unit's own list is
// left out when `skipOwnDestroyed` and it has the buff WeaponDestroyed.
std::vector<components::RangedWeaponComponent*> rangedWeaponLists(
    const state::EntityManager& entities, uint32_t unit, bool skipOwnDestroyed)
{
    std::vector<components::RangedWeaponComponent*> lists;
    const auto* buffs = entities.getComponent<components::BuffComponent>(unit);
    const bool destroyed = buffs != nullptr && buffs->hasBuff(staticmodel::BuffType::WeaponDestroyed);
    if (auto* own = entities.getComponent<components::RangedWeaponComponent>(unit); own && !(skipOwnDestroyed && destroyed))
        lists.push_back(own);
    if (const auto* links = entities.getComponent<components::ChildLinksComponent>(unit)) {
        for (const auto& link : links->links) {
            // Passengers hang on links that are not permanent, so their weapons are left to their
            // own entities. An emptied slot holds kNoEntity and is passed over.
            if (!link.permanent || link.entity == kNoEntity)
                continue;
            if (auto* inner = entities.getComponent<components::RangedWeaponComponent>(link.entity))
                lists.push_back(inner);
        }
    }
    return lists;
}

// Names the grade for the battle log. The order of the names must match kNeeded in
// recoverFromSuppression, which is indexed by the same grade.
const char* qualityName(int32_t quality)
{
    static constexpr const char* kNames[] = {"Levy", "Raw", "Average", "Veteran", "Elite"};
    return quality >= 0 && quality < 5 ? kNames[quality] : "[Unknown TroopQuality]";
}

} // namespace

// Gives the sides in id order, turned so that firstSide leads: sides 3, 5 and 8 with firstSide 5
// give 5, 8, 3. If firstSide is not among them, plain id order stands. The last entry matters to
// the callers: after it endTurn begins a new game turn, and with it EndPhaseAction closes the
// placing.
std::vector<uint32_t> sideTurnOrder(const state::EntityManager& entities, const components::TurnCounterComponent& counter)
{
    std::vector<uint32_t> order = entities.holdersInIdOrder(ComponentType::Side);
    const auto first = std::find(order.begin(), order.end(), counter.firstSide);
    if (first != order.end())
        std::rotate(order.begin(), first, order.end());
    return order;
}

// ---- StartGame ----

NodeResult StartGameAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto& entities = context.entities;
    auto* counter = entities.getComponent<components::TurnCounterComponent>(entity);
    // Failing here is the node's way of resting. While placing is under way (1) the game cannot
    // start, and once the stage is set to Playing below, later ticks stop at this test.
    if (counter == nullptr || counter->stage != components::TurnCounterStage::Pregame || counter->deploymentPending == 1)
        return NodeResult::Failed;

    // Minefields are no units: they cannot be selected, act or deploy.
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::CloseWeapon)) {
        const auto* weapon = entities.getComponent<components::CloseWeaponComponent>(id);
        if (weapon->weapon == nullptr || !weapon->weapon->minefield)
            continue;
        for (ComponentType type : {ComponentType::Selectable, ComponentType::BehaviourTree, ComponentType::Deployment}) {
            if (entities.getComponent(id, type) != nullptr)
                entities.removeComponent(id, type);
        }
    }

    counter->stage = components::TurnCounterStage::Playing;
    // Must be set before StartGame is fired: PointsDeterminationAction::onEvent rolls the points
    // of firstSide when it hears that event. sideTurnOrder also starts each round from this side.
    counter->firstSide = counter->phasingSide;

    const std::vector<uint32_t> sides = entities.holdersInIdOrder(ComponentType::Side);
    const std::vector<uint32_t> units = entities.holdersInIdOrder(ComponentType::Allegiance);
    for (uint32_t side : sides) {
        auto* sideComponent = entities.getComponent<components::SideComponent>(side);
        int32_t count = 0;
        int32_t points = 0;
        for (uint32_t unit : units) {
            auto* allegiance = entities.getComponent<components::AllegianceComponent>(unit);
            // Things without hit points or marked as excluded stay out of the starting strength.
            // Those that count get inInitialCount, so the mark and the totals stored on the side
            // agree.
            if (allegiance->side != side || allegiance->excludedFromStats ||
                entities.getComponent<components::HitPointsComponent>(unit) == nullptr)
                continue;
            ++count;
            allegiance->inInitialCount = true;
            // The running total is a whole number, so the fraction is dropped at each unit, not at
            // the end: two units worth 2.5 give 2, then 4.5 cut to 4, not 5.
            if (const auto* victory = entities.getComponent<components::VictoryPointsComponent>(unit))
                points = vdl::utils::truncatedToInt32(static_cast<float>(points) + victory->value);
        }
        sideComponent->initialUnitCount = count;
        sideComponent->initialUnitVictoryPoints = points;
        sideComponent->spawnedUnitCount = 0;
    }

    // Every side gets a camera of its own, looking at the middle of the map.
    const std::vector<uint32_t> cameras = entities.holdersInIdOrder(ComponentType::Camera);
    for (uint32_t side : sides) {
        // The camera list was taken before the loop and does not show the cameras made here. That
        // does no harm, as each side is visited once and looks for its own camera.
        const bool hasCamera = std::any_of(cameras.begin(), cameras.end(),
            [&](uint32_t camera) { return sideOf(entities, camera) == side; });
        if (hasCamera)
            continue;
        const state::EntityID camera = entities.createEntity(false);
        auto cameraComponent = std::make_unique<components::CameraComponent>();
        cameraComponent->value = 1.0f;
        entities.addComponent(std::move(cameraComponent), camera);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        entities.addComponent(std::move(allegiance), camera);
        auto position = std::make_unique<components::PositionComponent>();
        if (context.world != nullptr) {
            const ax::Vec2 centre = (context.world->grid().minCorner() + context.world->grid().maxCorner()) / 2.0f;
            position->position = ax::Vec3{centre.x, centre.y, 0.0f};
        }
        entities.addComponent(std::move(position), camera);
    }

    // Fired once the stage, the starting totals and the cameras are in place, so a listener finds
    // them ready. Placing for the first turn is opened afterwards.
    context.events.fire(EventData(EventTypeId::StartGame));

    for (uint32_t id : entities.holdersInIdOrder(ComponentType::Deployment)) {
        const auto* deployment = entities.getComponent<components::DeploymentComponent>(id);
        // One unit due on turn 1 is enough to open placing for the phasing side, hence the break.
        // The other sides get the same check from rollReserves when their turn begins.
        if (sideOf(entities, id) == counter->phasingSide && deployment->turn == 1) {
            counter->deploymentPending = 1;
            context.events.fire(EventData::make(EventTypeId::EnterDeployment, counter->phasingSide));
            break;
        }
    }
    return NodeResult::Succeeded;
}

// ---- EndTurn ----

NodeResult EndTurnAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    // The order is dropped at once, whatever comes of it, so the wait for departing aircraft has
    // to be remembered in EndTurnActionData.
    tree.currentOrder.reset();
    auto* counter = context.entities.getComponent<components::TurnCounterComponent>(entity);
    if (counter == nullptr)
        return NodeResult::Failed;
    auto& data = dataByType<EndTurnActionData>(tree, NodeType::EndTurn);
    if (data.waitingForDepartures) {
        // The wait is over when fewer than two entities are pending; a single remaining entry does
        // not hold the turn up. The flag is cleared before endTurn, so the next end of turn rolls
        // for departures afresh.
        if (counter->pendingEntities.size() < 2) {
            data.waitingForDepartures = false;
            endTurn(context, *counter);
            return NodeResult::Succeeded;
        }
        return NodeResult::Running;
    }
    // Departures are rolled once, on the first tick. If an aircraft leaves, the turn stays with
    // its side until the wait above is over; otherwise the turn ends in this same tick.
    if (airSupportDepartures(context, counter->phasingSide)) {
        data.waitingForDepartures = true;
        return NodeResult::Running;
    }
    endTurn(context, *counter);
    return NodeResult::Succeeded;
}

// Rolls a D6 for each aircraft of the side that is on the map and has attacked, and signals the
// departure of those that roll above their limit. One that has not attacked stays without a roll.
// The result tells tick whether there is something to wait for.
bool EndTurnAction::airSupportDepartures(BehaviourContext& context, uint32_t side) const
{
    auto& entities = context.entities;
    const uint64_t needed = maskOf({ComponentType::Position, ComponentType::Move, ComponentType::Allegiance,
        ComponentType::BehaviourTree, ComponentType::Mobility});
    bool departed = false;
    for (uint32_t unit : entities.holdersInIdOrder(ComponentType::AirSupport)) {
        auto* air = entities.getComponent<components::AirSupportComponent>(unit);
        if (!entities.hasComponents(unit, needed) || sideOf(entities, unit) != side ||
            context.positions.getHexIndex(unit) < 0 || !air->hasAttacked)
            continue;
        const int32_t roll = m_services.die.rollD6();
        // The highest roll on which the aircraft stays: Dedicated support leaves on 5 or 6, Normal
        // on 4 to 6, the remaining kind on 3 to 6.
        const int32_t stays = air->frequency == components::AirSupportFrequency::Dedicated ? 4
            : air->frequency == components::AirSupportFrequency::Normal                   ? 3
                                                                                           : 2;
        if (roll <= stays)
            continue;
        logger_log(LOGGER_INFO, "Air support departure: %u", unit);
        context.events.fire(EventData::make(EventTypeId::AirSupportDeparture, unit));
        // A second roll sets how many starts of its side's turn the aircraft sits out. With 3,
        // airSupportArrivals counts 3, 2, 1 down to 0 on three of them and lets it roll to return
        // on the fourth. Clearing hasAttacked keeps it from being rolled for again before a new
        // attack.
        air->returnCountdown = m_services.die.rollD6();
        air->hasAttacked = false;
        departed = true;
    }
    return departed;
}

// Hands the turn to the next side, in an order that matters. Aircraft engage and the end events
// are fired while the ended side is still phasing. Then the counter moves on, the ended side is
// tidied up, and last come the new side's reserves, start events and aircraft.
void EndTurnAction::endTurn(BehaviourContext& context, components::TurnCounterComponent& counter) const
{
    auto& entities = context.entities;
    using Stage = components::TurnCounterStage;

    // Aircraft of the phasing side that did not move this turn engage from the hex they are over.
    // This has to come before resetTurnState, which sets moved back to No for every unit. Aircraft
    // off the map have a negative hex and are left out.
    if (counter.stage == Stage::Playing && context.motion != nullptr) {
        for (uint32_t unit : entities.holdersInIdOrder(ComponentType::Mobility)) {
            const auto* mobility = entities.getComponent<components::MobilityComponent>(unit);
            if (sideOf(entities, unit) != counter.phasingSide ||
                mobility->abilityKind() != gamerules::MovementAbilityType::Air || mobility->fwom ||
                mobility->moved != components::MovedThisTurn::No)
                continue;
            const int32_t hex = context.positions.getHexIndex(unit);
            if (hex >= 0)
                context.motion->engageAircraft(unit, hex);
        }
    }

    const std::vector<uint32_t> order = sideTurnOrder(entities, counter);
    const auto current = std::find(order.begin(), order.end(), counter.phasingSide);
    // With the order 5, 8, 3, side 5 hands over to 8 in the same game turn, while 3 wraps to 5 and
    // raises the turn number. A phasing side that is not in the list counts as the last one. The
    // end test comes first, so an empty list is not stepped past.
    const bool wraps = current == order.end() || current + 1 == order.end();
    const uint32_t nextSide = wraps ? counter.firstSide : *(current + 1);
    const int32_t nextTurn = wraps ? vdl::utils::saturatingAdd(counter.gameTurn, 1) : counter.gameTurn;
    // The last side closes the pregame through EndPhaseAction. Returning here, before an event is
    // fired or the counter touched, leaves the placing as it was.
    if (counter.stage == Stage::Pregame && wraps) {
        logger_log(LOGGER_WARNING, "EndTurnAction: Ending pregame turn, but all sides have had their player turn. "
                                   "EndPhase should have been used in this situation.");
        return;
    }

    context.events.fire(EventData(EventTypeId::EndTurn));
    if (wraps)
        context.events.fire(EventData(EventTypeId::EndGameTurn));
    // The stage is read again after the events: if the game is over by now, the turn number and
    // phasing side stay as they were at its end.
    if (counter.stage == Stage::Over)
        return;
    // In the pregame just the phasing side changes. No game turn is counted, nothing is reset and
    // no reserves or aircraft are rolled for.
    if (counter.stage == Stage::Pregame) {
        counter.phasingSide = nextSide;
        logger_log(LOGGER_INFO, "It is still Pregame. Side %u is now phasing", nextSide);
        context.events.fire(EventData(EventTypeId::StartTurn));
        return;
    }

    // Kept because phasingSide is overwritten below, while the buffs, recovery rolls and resets
    // still concern the side that has just finished.
    const uint32_t endedSide = counter.phasingSide;
    removeSmoke(context);
    // The new turn number must be in place before rollReserves, which compares each unit's
    // deployment turn with it.
    counter.gameTurn = nextTurn;
    counter.phasingSide = nextSide;
    logger_log(LOGGER_INFO, "It is now Turn %d, Side %u phasing", nextTurn, nextSide);
    // Closes the old side's placing; rollReserves sets it to 1 again if the new side has units
    // due.
    counter.deploymentPending = 0;

    // Has to run before resetTurnState: it looks for units that neither moved nor fired, and the
    // reset wipes both marks.
    if (m_services.mod.usesCautious())
        applyCautious(context, endedSide);
    if (m_services.mod.usesSuppressed())
        recoverFromSuppression(context, endedSide);
    resetTurnState(context, endedSide);
    rollReserves(context, counter, nextSide);
    if (wraps)
        context.events.fire(EventData(EventTypeId::StartGameTurn));
    // The aircraft arrive after StartTurn, so a listener to that event does not yet find them on
    // the map.
    context.events.fire(EventData(EventTypeId::StartTurn));
    airSupportArrivals(context, nextSide);
}

// Counts smoke down by one at each end of a player turn, whichever side ends it, and then clears
// it on a D6 roll of 4 or more. Smoke with a countdown of 2 lasts through two ends of turn without
// a roll and is rolled for from the third on.
void EndTurnAction::removeSmoke(BehaviourContext& context) const
{
    auto& entities = context.entities;
    // The entities are gathered first and destroyed after the loop, so none is removed while the
    // remnants are still being gone through.
    std::vector<uint32_t> cleared;
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::Remnant)) {
        auto* remnant = entities.getComponent<components::RemnantComponent>(id);
        if (!remnant->smoke)
            continue;
        if (remnant->countdown > kEpsilon) {
            remnant->countdown -= 1.0f;
            continue;
        }
        const int32_t roll = m_services.die.rollD6();
        logger_log(LOGGER_INFO, "Removing smoke on a D6 roll of 4 or greater. Roll: %i", roll);
        if (roll >= 4)
            cleared.push_back(id);
    }
    for (uint32_t id : cleared)
        entities.destroyEntity(id, 2);
}

// Gives the buff Cautious to the ended side's land units that have a ranged weapon, carry no close
// weapon, and neither moved nor fired this turn. The weapons of permanent children count too, both
// for having one and for having fired.
void EndTurnAction::applyCautious(BehaviourContext& context, uint32_t side) const
{
    auto& entities = context.entities;
    const uint64_t needed = maskOf({ComponentType::Position, ComponentType::Mobility});
    for (uint32_t unit : entities.holdersInIdOrder(ComponentType::Allegiance)) {
        if (sideOf(entities, unit) != side || !entities.hasComponents(unit, needed))
            continue;
        const auto lists = rangedWeaponLists(entities, unit, false);
        if (lists.empty())
            continue;
        const auto* mobility = entities.getComponent<components::MobilityComponent>(unit);
        if (mobility->abilityKind() != gamerules::MovementAbilityType::Land ||
            mobility->moved != components::MovedThisTurn::No)
            continue;
        const auto* close = entities.getComponent<components::CloseWeaponComponent>(unit);
        if (close != nullptr && close->weapon != nullptr)
            continue;
        bool fired = false;
        for (const auto* list : lists) {
            for (const auto& link : list->links)
                fired = fired || link.fired;
        }
        if (fired)
            continue;
        auto* buffs = entities.getComponent<components::BuffComponent>(unit);
        if (buffs == nullptr) {
            // Ownership of the new component passes to the entity manager, so it is looked up
            // again for a pointer to work with.
            entities.addComponent(std::make_unique<components::BuffComponent>(), unit);
            buffs = entities.getComponent<components::BuffComponent>(unit);
        }
        // The event is fired just when addBuff returns true; a refused buff goes unannounced.
        if (buffs->addBuff(staticmodel::BuffType::Cautious, 0))
            context.events.fire(EventData::make(EventTypeId::BuffAdded, unit, kNoEntity, int32_t{3}));
    }
}

// Each suppressed unit of the ended side rolls a D6 to shake the buff off, needing less the better
// its troops are. Every roll goes to the battle log, failed ones included, before the buff is
// removed.
void EndTurnAction::recoverFromSuppression(BehaviourContext& context, uint32_t side) const
{
    auto& entities = context.entities;
    const uint64_t needed = maskOf({ComponentType::Position, ComponentType::Mobility});
    for (uint32_t unit : entities.holdersInIdOrder(ComponentType::Buff)) {
        auto* buffs = entities.getComponent<components::BuffComponent>(unit);
        if (sideOf(entities, unit) != side || !entities.hasComponents(unit, needed) ||
            !buffs->hasBuff(staticmodel::BuffType::Suppressed))
            continue;
        const auto* quality = entities.getComponent<components::QualityComponent>(unit);
        // A unit without a quality counts as Average, grade 2. Levy and Raw need 5, Average 4,
        // Veteran 3 and Elite 2; a grade outside the table needs 4, like Average.
        const int32_t grade = quality == nullptr ? 2 : static_cast<int32_t>(quality->q);
        static constexpr int32_t kNeeded[] = {5, 5, 4, 3, 2};
        const int32_t needed = grade >= 0 && grade < 5 ? kNeeded[grade] : 4;
        const int32_t roll = m_services.die.rollD6();
        logger_log(LOGGER_INFO, "Entity %u roll to recover from Suppressed=%d, needed %d", unit, roll, needed);
        replay::RandomValuesRecord record;
        record.purpose = replay::RandomValuePurpose::RecoverFromSuppressed;
        record.rangeMin = 1.0f;
        record.rangeMax = 6.0f;
        record.rollingSide = static_cast<int32_t>(side);
        record.rollingSideEntity = static_cast<int32_t>(unit);
        record.threshold = static_cast<float>(needed);
        // The log shows what the quality adds to a threshold of 2, which is the need of Elite
        // troops: Raw with 5 is logged as adding 3, Average with 4 as adding 2.
        record.addModifier(static_cast<float>(needed - 2), replay::ModifierOperation::Adds, replay::ModifierTarget::Threshold,
            qualityName(grade));
        record.addRandomValue(roll < needed ? "did not recover" : "recover", static_cast<float>(roll));
        m_services.battleLog.logRandomValues(record);
        if (roll >= needed)
            buffs->removeBuff(staticmodel::BuffType::Suppressed, unit, context.events);
    }
}

// Readies units for the coming turn. Move marks, fired flags, orders in progress and morph lists
// are reset for all sides. Ammunition, the CrewStunned buff and morale recover just for the side
// that has ended its turn.
void EndTurnAction::resetTurnState(BehaviourContext& context, uint32_t side) const
{
    auto& entities = context.entities;
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::Mobility)) {
        auto* mobility = entities.getComponent<components::MobilityComponent>(id);
        mobility->moved = components::MovedThisTurn::No;
        mobility->routedOrEvaded = components::RoutedOrEvaded::No;
        mobility->forceMarched = false;
        mobility->forceMarchRolled = false;
    }

    // Ammunition comes back one round at a time, more easily to weapons that did not fire.
    for (uint32_t unit : entities.holdersInIdOrder(ComponentType::Inventory)) {
        if (sideOf(entities, unit) != side)
            continue;
        auto* inventory = entities.getComponent<components::InventoryComponent>(unit);
        // A weapon type rolls once per unit, however many links carry it. The first link met with
        // it is the one whose fired flag sets the threshold.
        std::set<const staticmodel::RangedWeaponSpec*> done;
        // With true, a unit whose own weapon is destroyed regains no ammunition for its own list,
        // while the weapons of its permanent children still roll.
        for (const auto* list : rangedWeaponLists(entities, unit, true)) {
            for (const auto& link : list->links) {
                const staticmodel::RangedWeaponSpec* spec = link.weapon;
                if (spec == nullptr || !done.insert(spec).second)
                    continue;
                if (spec->maxAmmoLevel == -1 || !spec->sharedAmmo.empty() || spec->noAmmoRecovery)
                    continue;
                const auto held = inventory->a.find(spec->name);
                const int32_t count = held == inventory->a.end() ? 0 : held->second;
                // A weapon with no entry in the inventory counts as empty and may win back its
                // first round. A full stock and a negative count are left alone.
                if (count < 0 || count >= spec->maxAmmoLevel)
                    continue;
                const int32_t roll = m_services.die.rollD12();
                // A weapon that stayed silent recovers on 7 to 12, half the time; one that fired
                // on 10 to 12, a quarter of the time.
                const int32_t threshold = link.fired ? 10 : 7;
                logger_log(LOGGER_INFO, "%u ammo recovery (%s): D12 roll=%d, threshold=%d", unit, spec->name.c_str(),
                    roll, threshold);
                replay::RandomValuesRecord record;
                record.purpose = replay::RandomValuePurpose::AmmoRecovery;
                record.rangeMin = 1.0f;
                record.rangeMax = 12.0f;
                record.rollingSide = static_cast<int32_t>(side);
                record.rollingSideEntity = static_cast<int32_t>(unit);
                record.threshold = static_cast<float>(threshold);
                record.weapon = spec->name;
                record.addRandomValue(roll < threshold ? "+0" : "+1", static_cast<float>(roll));
                m_services.battleLog.logRandomValues(record);
                if (roll < threshold)
                    continue;
                inventory->a[spec->name] = count + 1;
                // The first round after running dry is told as a change of status. Later ones
                // carry the count before the gain: going from 2 to 3 rounds sends 2.
                if (count == 0)
                    context.events.fire(EventData::make(EventTypeId::AmmoStatusChange, unit, uint32_t{0}, spec->name));
                else
                    context.events.fire(EventData::make(
                        EventTypeId::AmmoLevelChange, unit, static_cast<uint32_t>(count), spec->name));
            }
        }
    }

    // Comes after the ammunition rolls, which still need to know what fired. Before the flags are
    // cleared, firedLastTurn keeps whether any weapon of the entity fired.
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::RangedWeapon)) {
        auto* weapons = entities.getComponent<components::RangedWeaponComponent>(id);
        bool anyFired = false;
        for (auto& link : weapons->links) {
            anyFired = anyFired || link.fired;
            link.fired = false;
        }
        weapons->firedLastTurn = anyFired;
    }
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::CloseWeapon))
        entities.getComponent<components::CloseWeaponComponent>(id)->a = false;
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::BehaviourTree))
        entities.getComponent<components::BehaviourTreeComponent>(id)->orderInProgress = false;
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::TankDefence))
        entities.getComponent<components::TankDefenceComponent>(id)->tr = false;
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::SpaceDefence))
        entities.getComponent<components::SpaceDefenceComponent>(id)->tr = false;
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::NapoleonicDefence)) {
        auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(id);
        defence->tr = false;
        defence->tc = false;
    }
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::Morphable)) {
        auto* morphable = entities.getComponent<components::MorphableComponent>(id);
        morphable->morphTypes.clear();
        // A lock asked for at the end of the turn takes hold here, at the first end of a player
        // turn, whichever side's it is.
        if (morphable->morphLock == components::MorphLock::OnTurnEnd)
            morphable->morphLock = components::MorphLock::Locked;
    }

    for (uint32_t unit : entities.holdersInIdOrder(ComponentType::Buff)) {
        if (sideOf(entities, unit) == side)
            entities.getComponent<components::BuffComponent>(unit)->removeBuff(
                staticmodel::BuffType::CrewStunned, unit, context.events);
    }

    for (uint32_t unit : entities.holdersInIdOrder(ComponentType::MoralePoints)) {
        auto* morale = entities.getComponent<components::MoralePointsComponent>(unit);
        if (morale == nullptr)
            continue;
        // Cleared before the side is tested, so units of all sides lose the mark at each end of a
        // player turn. A unit marked below keeps it through the next player turn.
        morale->rallied = false;
        if (morale->c != 0 || morale->f != 1 || sideOf(entities, unit) != side)
            continue;
        const auto* defence = entities.getComponent<components::NapoleonicDefenceComponent>(unit);
        auto* tree = entities.getComponent<components::BehaviourTreeComponent>(unit);
        // An unformed unit that can morph goes through the line morph instead. The continue then
        // skips the steps below, so neither the rallied mark nor the ChangeMorale event comes from
        // here.
        if (defence != nullptr && defence->f == components::NapoleonicFormation::Unformed &&
            entities.getComponent<components::MorphableComponent>(unit) != nullptr && tree != nullptr) {
            // The morph is run directly through a temporary node, not by a tick of the unit's
            // tree. As endTurn has no dt to pass on, a fixed step of a sixtieth is given.
            MorphAction(0, m_services, MorphAction::kLine).morph(*tree, context, unit, nullptr, 1.0f / 60.0f);
            continue;
        }
        morale->c = 1;
        morale->rallied = true;
        context.events.fire(EventData::make(EventTypeId::ChangeMorale, unit));
    }

    for (uint32_t id : entities.holdersInIdOrder(ComponentType::RangedWeapon))
        entities.getComponent<components::RangedWeaponComponent>(id)->at.clear();
}

// Works in two passes over the new side's units: the first rolls for reserves that may not deploy
// yet, the second opens placing if a unit is due.
void EndTurnAction::rollReserves(
    BehaviourContext& context, components::TurnCounterComponent& counter, uint32_t side) const
{
    auto& entities = context.entities;
    const std::vector<uint32_t> holders = entities.holdersInIdOrder(ComponentType::Deployment);
    for (uint32_t unit : holders) {
        auto* deployment = entities.getComponent<components::DeploymentComponent>(unit);
        // Once mayDeploy is true the unit is not rolled for again, unless LeaveGameAction sets it
        // back to false and so returns the unit to the reserves.
        if (sideOf(entities, unit) != side || deployment->arrivalChance <= 0 || deployment->mayDeploy)
            continue;
        // The remainder is at most 99, so a chance of 30 succeeds on 0 to 29 and a chance of 100
        // succeeds every time.
        if (static_cast<int32_t>(m_services.die.next() % 100) < deployment->arrivalChance)
            deployment->mayDeploy = true;
    }
    for (uint32_t unit : holders) {
        const auto* deployment = entities.getComponent<components::DeploymentComponent>(unit);
        // A unit stays due until it is placed: one meant for turn 3 and still not deployed opens
        // placing on turn 5 too. DeploymentAction sets deployed, which ends this. One such unit is
        // enough, hence the break.
        if (sideOf(entities, unit) == side && static_cast<int32_t>(deployment->turn) <= counter.gameTurn &&
            !deployment->deployed) {
            counter.deploymentPending = 1;
            context.events.fire(EventData::make(EventTypeId::EnterDeployment, side));
            break;
        }
    }
}

// Brings back aircraft of the new side that are off the map. Each one past its countdown rolls a
// D6; if it comes, it is put on a hex at or near the map's edge closest to where it was and gets
// full ammunition.
void EndTurnAction::airSupportArrivals(BehaviourContext& context, uint32_t side) const
{
    auto& entities = context.entities;
    const staticmodel::World* world = context.world;
    const uint64_t needed = maskOf({ComponentType::Position, ComponentType::Move, ComponentType::Allegiance,
        ComponentType::BehaviourTree, ComponentType::Mobility});
    bool anyArrived = false;
    for (uint32_t unit : entities.holdersInIdOrder(ComponentType::AirSupport)) {
        auto* air = entities.getComponent<components::AirSupportComponent>(unit);
        if (!entities.hasComponents(unit, needed) || sideOf(entities, unit) != side ||
            context.positions.getHexIndex(unit) >= 0 || world == nullptr)
            continue;
        // The die is thrown before the countdown is looked at, so an aircraft still sitting out
        // its wait uses up a roll too. Moving this line would change the rolls that follow.
        const int32_t roll = m_services.die.rollD6();
        if (air->returnCountdown > 0) {
            --air->returnCountdown;
            continue;
        }
        // The aircraft returns on a roll above this: Dedicated support on 3 to 6, Normal on 4 to
        // 6, the remaining kind on 5 or 6. The better the support, the lower the limit, the
        // reverse of the limits for staying.
        const int32_t above = air->frequency == components::AirSupportFrequency::Dedicated ? 2
            : air->frequency == components::AirSupportFrequency::Normal                    ? 3
                                                                                            : 4;
        if (roll <= above)
            continue;

        auto* position = entities.getComponent<components::PositionComponent>(unit);
        const ax::Vec2 from{position->position.x, position->position.y};
        // The nearest edge hex, scanning the first and last rows together, then the first and
        // last hex of every row from the top.
        const int32_t cols = world->cols();
        const int32_t rows = world->rows();
        const staticmodel::Hex* entry = nullptr;
        float best = std::numeric_limits<float>::max();
        auto consider = [&](int32_t col, int32_t row) {
            const staticmodel::Hex* hex = world->hexAt(row * cols + col);
            if (hex == nullptr)
                return;
            const float distance = hex->centre().distance(from);
            // The strict comparison keeps the first hex found when two are equally near, so the
            // order of the scan decides ties.
            if (distance < best) {
                best = distance;
                entry = hex;
            }
        };
        // On a map 10 columns wide this takes columns 1 to 9 of the top row and 8 to 0 of the
        // bottom row. The two corners left out, top first and bottom last, come with the row loop
        // below.
        for (int32_t col = 1; col < cols; ++col) {
            consider(col, 0);
            consider(cols - 1 - col, rows - 1);
        }
        for (int32_t row = 0; row < rows; ++row) {
            consider(0, row);
            consider(cols - 1, row);
        }
        if (entry == nullptr)
            continue;
        // If the edge hex is blocked, the search goes on in a straight line from the aircraft
        // through that hex, one hex width at a time, to the first hex that is not blocked. It
        // takes at most as many steps as the map's shorter side has hexes. If none is found, the
        // blocked hex stays the entry.
        if (entry->terrainType() == staticmodel::HexTerrainType::Blocked) {
            const ax::Vec2 step = (entry->centre() - from).getNormalized() * kHexWidth;
            ax::Vec2 point = entry->centre();
            for (int32_t i = 0; i < std::min(rows, cols); ++i) {
                point += step;
                const staticmodel::Hex* reached = world->hexAtPoint(point);
                if (reached != nullptr && reached->terrainType() != staticmodel::HexTerrainType::Blocked) {
                    entry = reached;
                    break;
                }
            }
        }

        // The height is left as it was; just the place on the map changes. This comes before the
        // ChangeHexes event, which gives -1 as the old hex because the aircraft was off the map.
        position->position.x = entry->centre().x;
        position->position.y = entry->centre().y;
        air->hasAttacked = false;
        logger_log(LOGGER_INFO, "Air support arrival: %u", unit);
        context.events.fire(EventData::make(EventTypeId::ChangeHexes, unit, int32_t{-1}, entry->index()));

        // An arriving aircraft is filled up at once, unlike units on the map, which win back
        // single rounds in resetTurnState. Weapons with a top level of 0 or less get no entry.
        for (const auto* list : rangedWeaponLists(entities, unit, false)) {
            for (const auto& link : list->links) {
                if (link.weapon == nullptr || link.weapon->maxAmmoLevel <= 0)
                    continue;
                auto* inventory = entities.getComponent<components::InventoryComponent>(unit);
                if (inventory == nullptr) {
                    entities.addComponent(std::make_unique<components::InventoryComponent>(), unit);
                    inventory = entities.getComponent<components::InventoryComponent>(unit);
                }
                inventory->a[link.weapon->name] = link.weapon->maxAmmoLevel;
            }
        }
        anyArrived = true;
    }
    // Once after the loop is enough, however many aircraft arrived.
    if (anyArrived)
        context.positions.markDirty();
}

// ---- EndPhase ----

NodeResult EndPhaseAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    // The order is gone even when the phase cannot be ended below, so a refused one is not tried
    // again on the next tick.
    tree.currentOrder.reset();
    auto* counter = context.entities.getComponent<components::TurnCounterComponent>(entity);
    if (counter == nullptr)
        return NodeResult::Failed;
    if (counter->stage != components::TurnCounterStage::Pregame) {
        logger_log(LOGGER_WARNING, "EndPhaseAction: Non-pregame phase end is not yet implemented.");
        return NodeResult::Failed;
    }
    // Just the last side in this order can end the phase: with 5, 8, 3 that is side 3. The sides
    // before it hand the placing on through EndTurnAction.
    const std::vector<uint32_t> order = sideTurnOrder(context.entities, *counter);
    // Without any side there is no last side to end the phase with.
    if (!order.empty() && order.back() == counter->phasingSide) {
        logger_log(LOGGER_INFO, "EndPhaseAction: Pre-game deployment: Deployment complete. The phasing side is still %u",
            counter->phasingSide);
        // The value 2 lets StartGameAction go ahead, as it refuses 1, and keeps
        // PreGameDeploymentAction from opening the placing again, as it needs 0.
        counter->deploymentPending = 2;
        // These two loops repeat what resetTurnState does at the end of a normal turn, since the
        // pregame does not pass through it.
        for (uint32_t id : context.entities.holdersInIdOrder(ComponentType::Morphable))
            context.entities.getComponent<components::MorphableComponent>(id)->morphTypes.clear();
        for (uint32_t id : context.entities.holdersInIdOrder(ComponentType::BehaviourTree))
            context.entities.getComponent<components::BehaviourTreeComponent>(id)->orderInProgress = false;
        return NodeResult::Succeeded;
    }
    logger_log(LOGGER_WARNING, "EndPhaseAction: Pre-game deployment: Deployment should continue, with control given "
                               "to the next phasing side. EndTurn should have happened, not EndPhase.");
    return NodeResult::Failed;
}

// ---- PointsDetermination ----

void PointsDeterminationAction::addEventTypes(EventTypeSet& types) const
{
    // The two events are served in different places: onEvent rolls for StartGame, while the rolls
    // of later turns are made in tick for the phasing side.
    types.set(static_cast<size_t>(EventTypeId::StartGame));
    types.set(static_cast<size_t>(EventTypeId::StartTurn));
}

// Rolls the points of the given side and returns whether it has an ActionPoints component at all;
// tick answers Invalid if not. The phasing side is passed for the log line alone.
bool PointsDeterminationAction::determine(BehaviourContext& context, uint32_t side, uint32_t phasingSide) const
{
    bool found = false;
    for (uint32_t id : context.entities.holdersInIdOrder(ComponentType::ActionPoints)) {
        auto* points = context.entities.getComponent<components::ActionPointsComponent>(id);
        if (points->side != side)
            continue;
        found = true;
        const int32_t roll = m_services.die.rollD3();
        // Both values are made signed before the subtraction, so losses above the income give 0
        // rather than a huge number: income 5 with 7 lost gives 0, and a roll of 2 makes 2 points.
        const int32_t base = std::max(0, static_cast<int32_t>(points->income) - static_cast<int32_t>(points->incomeLost));
        // An income a script raised to the top of its range stays there rather than wrapping.
        const int32_t total = vdl::utils::saturatingAdd(base, roll);
        // The new total replaces the old one, so points left from an earlier turn are not carried
        // over.
        points->points = static_cast<uint32_t>(total);
        logger_log(LOGGER_INFO, "Side %u, Rolled: %d, Available Action Points: %d", phasingSide, roll, total);
        if (m_services.eventLog != nullptr)
            m_services.eventLog->actionPointsDetermined(side, base, roll);
    }
    return found;
}

NodeResult PointsDeterminationAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    const auto* counter = state::turnCounter(context.entities);
    if (counter == nullptr || context.entities.componentsOfType(ComponentType::ActionPoints).empty())
        return NodeResult::Invalid;
    // A side that ends its placing before the game hands the placing on, not a turn: the first
    // side's points are rolled once, as the game starts.
    if (counter->stage == components::TurnCounterStage::Pregame)
        return NodeResult::Invalid;
    return determine(context, counter->phasingSide, counter->phasingSide) ? NodeResult::Succeeded : NodeResult::Invalid;
}

void PointsDeterminationAction::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext& context, uint32_t entity) const
{
    if (event.id() != EventTypeId::StartGame)
        return;
    // StartGameAction has already moved the stage to Playing and set firstSide when this event
    // comes.
    if (const auto* counter = state::turnCounter(context.entities))
        determine(context, counter->firstSide, counter->phasingSide);
}

// ---- PreGameDeployment ----

NodeResult PreGameDeploymentAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto* counter = state::turnCounter(context.entities);
    // Needs 0, and sets 1 below, so the placing is opened once and not on every tick of the
    // pregame.
    if (counter == nullptr || counter->stage != components::TurnCounterStage::Pregame || counter->deploymentPending != 0)
        return NodeResult::Invalid;
    const uint32_t local = m_services.players.getLocalPlayer();
    bool any = false;
    bool localQualifies = false;
    for (uint32_t unit : context.entities.holdersInIdOrder(ComponentType::Deployment)) {
        const auto* deployment = context.entities.getComponent<components::DeploymentComponent>(unit);
        const uint32_t side = sideOf(context.entities, unit);
        // Turn 0 marks units placed before the game; those for turn 1 and later are handled by
        // StartGameAction and rollReserves.
        if (side == kNoEntity || deployment->turn != 0)
            continue;
        any = true;
        if (side == local && counter->phasingSide == local)
            localQualifies = true;
    }
    if (!any)
        return NodeResult::Invalid;
    // In a network game the counter is changed here just on the machine whose player is phasing
    // and has units to place. Elsewhere the node steps aside without touching it. In a local game
    // a unit of any side is enough.
    if (m_services.players.isNetworkGame() && !localQualifies)
        return NodeResult::Invalid;
    counter->deploymentPhase = true;
    counter->deploymentPending = 1;
    // The phase can open in a local game without this event, when the units to place are not those
    // of a phasing local player.
    if (localQualifies)
        context.events.fire(EventData::make(EventTypeId::EnterDeployment, local));
    return NodeResult::Succeeded;
}

// ---- Deployment ----

NodeResult DeploymentAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    // The shared pointer keeps the order alive after the tree lets go of it, as its hex is still
    // read below. The tree drops the order even if the placing fails.
    const std::shared_ptr<orders::Order> order = tree.currentOrder;
    tree.currentOrder.reset();
    if (!order || order->getType() != orders::OrderType::Deployment || context.world == nullptr)
        return NodeResult::Failed;
    auto& entities = context.entities;
    const int32_t hexIndex = static_cast<const orders::DeploymentOrder&>(*order).getHex();
    const staticmodel::Hex* hex = context.world->hexAt(hexIndex);
    auto* position = entities.getComponent<components::PositionComponent>(entity);
    if (hex == nullptr || position == nullptr)
        return NodeResult::Invalid;

    const ax::Vec2 centre = hex->centre();
    const ax::Vec3 point{centre.x, centre.y, context.world->groundHeightAt(centre, staticmodel::HeightScale::MapUnits)};
    // A carried unit placed elsewhere leaves its carrier.
    if (context.positions.getHexIndex(entity) != hexIndex) {
        // Placed in the hex it is already in, a carried unit stays aboard. Otherwise both ends of
        // the tie are cut, or the carrier would still list a unit that stands elsewhere. The
        // carrier's slot is emptied, not removed, so it can be filled again.
        if (auto* parentLink = entities.getComponent<components::ParentLinkComponent>(entity);
            parentLink != nullptr && parentLink->parent != kNoEntity) {
            if (auto* links = entities.getComponent<components::ChildLinksComponent>(parentLink->parent)) {
                for (auto& link : links->links) {
                    if (link.entity == entity && !link.permanent)
                        link.entity = kNoEntity;
                }
            }
            parentLink->parent = kNoEntity;
        }
    }
    // Kept for the children, which are moved by the same shift: if the unit goes from x 10 to x
    // 40, a child at 12 ends at 42.
    const ax::Vec3 old = position->position;
    position->position = point;
    if (auto* draw = entities.getComponent<components::StaticDrawComponent>(entity))
        draw->changed = true;
    if (auto* symbol = entities.getComponent<components::SymbolDrawComponent>(entity))
        symbol->changed = true;
    // Children keep their offsets from the unit.
    if (const auto* links = entities.getComponent<components::ChildLinksComponent>(entity)) {
        for (const auto& link : links->links) {
            if (auto* child = entities.getComponent<components::PositionComponent>(link.entity))
                child->position = child->position + (point - old);
        }
    }
    // Takes the unit off the list of those due, so rollReserves no longer opens placing on its
    // account.
    if (auto* deployment = entities.getComponent<components::DeploymentComponent>(entity))
        deployment->deployed = true;
    // Done before the event is fired, so that a listener asking for the unit's hex is answered
    // from the new position.
    context.positions.markDirty();
    context.events.fire(EventData::make(EventTypeId::Deployment, entity, static_cast<uint32_t>(hexIndex)));
    return NodeResult::Succeeded;
}

// ---- Resign ----

NodeResult ResignAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto* counter = context.entities.getComponent<components::TurnCounterComponent>(entity);
    if (counter == nullptr || counter->stage != components::TurnCounterStage::Playing)
        return NodeResult::Failed;
    // It is the phasing side that resigns, not a side named by the order.
    if (auto* side = context.entities.getComponent<components::SideComponent>(counter->phasingSide))
        side->resigned = true;
    uint32_t remaining = kNoEntity;
    int32_t count = 0;
    for (uint32_t id : context.entities.holdersInIdOrder(ComponentType::Side)) {
        if (!context.entities.getComponent<components::SideComponent>(id)->resigned) {
            ++count;
            remaining = id;
        }
    }
    // With three sides the first resignation leaves two, so the node fails and play goes on,
    // though the side stays marked as resigned. The second leaves one, and remaining then holds
    // the winner.
    if (count != 1)
        return NodeResult::Failed;
    // The stage and the winner are set before the objectives are settled and GameOver is fired, so
    // both find the final result.
    counter->stage = components::TurnCounterStage::Over;
    counter->winner = remaining;
    state::settleObjectives(context.entities);
    context.events.fire(EventData(EventTypeId::GameOver));
    return NodeResult::Succeeded;
}

// ---- LeaveGame ----

NodeResult LeaveGameAction::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    // A unit with an arrival chance is not destroyed but goes back to the reserves: with mayDeploy
    // false, rollReserves rolls for it again at its side's next turn. It is also halted, so that
    // it does not drift on while it waits.
    if (auto* deployment = context.entities.getComponent<components::DeploymentComponent>(entity);
        deployment != nullptr && deployment->arrivalChance > 0) {
        deployment->mayDeploy = false;
        if (auto* move = context.entities.getComponent<components::MoveComponent>(entity)) {
            move->velocity = ax::Vec3{};
            move->acceleration = ax::Vec3{};
        }
        return NodeResult::Succeeded;
    }
    // The event follows the destruction and carries just the id, so a listener cannot count on
    // finding the unit's components.
    context.entities.destroyEntity(entity, 2);
    context.events.fire(EventData::make(EventTypeId::EntityRemoved, entity));
    return NodeResult::Succeeded;
}

} // namespace behaviours
