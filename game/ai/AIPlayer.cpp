// The computer player's turn: wake-ups, the walk over its units and the decision procedures that
// choose one order (cautious stances, control points on an empty battlefield, leaders, the main
// filter chain, then morph and facing), and finally end-phase or end-turn.
#include "ai/AIPlayer.h"

#include "ai/AIClock.h"
#include "ai/AIRandom.h"
#include "ai/AttackFilters.h"
#include "ai/Candidates.h"
#include "ai/FilterSupport.h"
#include "ai/GoalFilters.h"
#include "ai/PathFinder.h"
#include "ai/SafetyFilters.h"
#include "ai/SharedAICache.h"
#include "ai/ThinkingTimeMonitor.h"
#include "components/AIComponent.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/QualityComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "logic/PositionInfo.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrders.h"
#include "scripting/EventManager.h"
#include "scripting/Timer.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>

namespace ai {

using components::ComponentType;
using components::componentBit;
using orders::OrderType;

namespace {

// Longer than a turn counter's own action takes to complete, so that a completion wakes the
// player as it always does and this wake-up only stands in for one that never comes.
constexpr int32_t kStartTurnWakeUpSteps = 32;

// An empty candidate matches no type, so the result of a filter chain can be passed in without
// testing it first.
bool isOfType(const Candidate& candidate, std::initializer_list<OrderType> types)
{
    if (!candidate) {
        return false;
    }
    const OrderType type = orderType(*candidate);
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

// m_visitOrder and m_cache are built from m_side, so the class must declare m_side ahead of both:
// members are initialised in declaration order, not in the order of this list.
AIPlayer::AIPlayer(state::EntityManager& entities, scripting::EventManager& events, const staticmodel::Mod& mod,
                   const staticmodel::World& world, combat::CombatFactory& combatFactory,
                   logic::CombatInfo& combat, logic::EntityInfo& entityInfo, logic::PositionInfo& positions,
                   logic::MoveInfo& moves, orders::PossibleOrders& possibleOrders, scripting::Timer& timer,
                   SharedAICache& sharedCache, components::BlueprintManager& blueprints, PathFinder& pathFinder,
                   ThinkingTimeMonitor& monitor, AIRandom& random,
                   const AIClock& clock)
    : m_entities(entities)
    , m_events(events)
    , m_mod(mod)
    , m_world(world)
    , m_combatFactory(combatFactory)
    , m_combat(combat)
    , m_entityInfo(entityInfo)
    , m_positions(positions)
    , m_moves(moves)
    , m_side(possibleOrders.side())
    , m_possibleOrders(possibleOrders)
    , m_timer(timer)
    , m_visitOrder(entities, world, m_side)
    , m_cache(world, entities, events, m_side, combatFactory, positions, combat, entityInfo, mod)
    , m_sharedCache(sharedCache)
    , m_blueprints(blueprints)
    , m_pathFinder(pathFinder)
    , m_monitor(monitor)
    , m_random(random)
    , m_clock(clock)
{
    m_rangedAttackDraws.max_load_factor(1.0f);
    m_events.subscribe(scripting::EventTypeId::ActionCompleted, this, [this]() { actionCompleted(); });
    m_events.subscribe(scripting::EventTypeId::StartTurn, this, [this]() { turnStarted(); });
    // There is no test of whose turn ended, so any EndTurn event wipes the draws, the morph
    // counter and the refused units. What a unit was refused or drew therefore lasts for one turn
    // at most.
    m_events.subscribe(scripting::EventTypeId::EndTurn, this, [this]() {
        m_rangedAttackDraws.clear();
        m_lastMorphUnit = -1;
        m_morphRepeatCount = 0;
        m_refusedUnits.clear();
    });
    m_events.subscribe(scripting::EventTypeId::EntitySpawned, this,
                       [this](uint32_t entity, uint32_t) { m_visitOrder.addSpawnedUnit(entity); });
}

// The four event callbacks and the timer callback all hold a raw this pointer, so each must be
// withdrawn here. The completion of a held order cannot be withdrawn and checks m_alive instead.
AIPlayer::~AIPlayer()
{
    m_events.unsubscribe(scripting::EventTypeId::ActionCompleted, this);
    m_events.unsubscribe(scripting::EventTypeId::StartTurn, this);
    m_events.unsubscribe(scripting::EventTypeId::EndTurn, this);
    m_events.unsubscribe(scripting::EventTypeId::EntitySpawned, this);
    if (m_pendingTimer >= 0) {
        m_timer.cancel(m_pendingTimer);
    }
}

// ---- Wake-ups ----

void AIPlayer::schedule(int32_t delaySteps)
{
    // At most one wake-up is pending at a time: a new request replaces the old one, whichever of
    // the two would have come first. Without the cancel, giveOrder() would run twice for one
    // reason.
    if (m_pendingTimer >= 0) {
        m_timer.cancel(m_pendingTimer);
    }
    m_pendingTimer = m_timer.addGameTimer(delaySteps, [this]() { giveOrder(); });
}

// Books the next giveOrder() if this side is phasing and notes when its turn began. The turn start
// is set on the first wake-up that finds the side phasing, or on each one when
// resetTurnStartAlways is true.
void AIPlayer::wake(int32_t delaySteps, bool resetTurnStartAlways)
{
    const components::TurnCounterComponent* counter = state::turnCounter(m_entities);
    if (counter == nullptr) {
        return;
    }
    const bool phasing = counter->phasingSide == m_side;
    if (phasing) {
        if (resetTurnStartAlways || !m_wasPhasing) {
            m_turnStart = m_clock.nowMilliseconds();
        }
        schedule(delaySteps);
    }
    // Recorded for the other side's turn as well. That false is what makes the first wake-up of
    // this side's next turn restart the turn clock.
    m_wasPhasing = phasing;
}

// Forces a new turn start, since nothing measured before the load applies to this scenario.
void AIPlayer::scenarioLoaded()
{
    wake(1, true);
}

// Deciding is put off by two steps rather than done inside the event, so the cache, which clears
// itself on the same event, has been emptied by then whichever subscriber is called first.
void AIPlayer::actionCompleted()
{
    wake(2, false);
}

void AIPlayer::turnStarted()
{
    const components::TurnCounterComponent* counter = state::turnCounter(m_entities);
    if (counter == nullptr || counter->phasingSide != m_side || m_pendingTimer >= 0) {
        return;
    }
    // Kept in m_pendingTimer like any other wake-up, so that an action completing earlier replaces
    // it through schedule().
    m_pendingTimer = m_timer.addGameTimer(kStartTurnWakeUpSteps, [this]() {
        // This timer has just fired. Its id must be forgotten before wake() reaches schedule(),
        // which would otherwise cancel a timer that is already spent.
        m_pendingTimer = -1;
        wake(1, false);
    });
}

// ---- Saved games ----

AIPlayerMemory AIPlayer::memory() const
{
    AIPlayerMemory memory;
    memory.visitOrder = m_visitOrder.units();
    memory.visitTurn = m_visitOrder.turn();
    memory.nextUnitIndex = m_nextUnitIndex;
    memory.wasPhasing = m_wasPhasing;
    // Saved as elapsed time, not as a clock reading, so it survives a clock with another start.
    // With the clock at 5000 and the turn begun at 2000 this is 3000; loaded at 8000, the turn
    // start becomes 5000.
    memory.msSinceTurnStart = m_clock.nowMilliseconds() - m_turnStart;
    memory.wakeUpInSteps = m_pendingTimer >= 0 ? m_timer.gameTicksUntilDue(m_pendingTimer) : -1;
    memory.refusedUnits.assign(m_refusedUnits.begin(), m_refusedUnits.end());
    memory.lastMorphUnit = m_lastMorphUnit;
    memory.morphRepeatCount = m_morphRepeatCount;
    memory.rangedAttackDraws.assign(m_rangedAttackDraws.begin(), m_rangedAttackDraws.end());
    // The draws come out of a hash table in no fixed order; sorting them makes equal states give
    // equal saved lists.
    std::sort(memory.rangedAttackDraws.begin(), memory.rangedAttackDraws.end());
    return memory;
}

void AIPlayer::restoreMemory(const AIPlayerMemory& memory)
{
    // A game loaded over the running one replaces the state this player's picture was made from.
    m_cache.clear();
    m_visitOrder.restore(memory.visitOrder, memory.visitTurn);
    m_nextUnitIndex = memory.nextUnitIndex;
    m_wasPhasing = memory.wasPhasing;
    m_turnStart = m_clock.nowMilliseconds() - memory.msSinceTurnStart;
    m_refusedUnits = std::set<uint32_t>(memory.refusedUnits.begin(), memory.refusedUnits.end());
    m_lastMorphUnit = memory.lastMorphUnit;
    m_morphRepeatCount = memory.morphRepeatCount;
    m_rangedAttackDraws.clear();
    for (const auto& [unit, draw] : memory.rangedAttackDraws) {
        m_rangedAttackDraws.emplace(unit, draw);
    }
    // A wake-up booked before the load belongs to the replaced state, so it is dropped even if the
    // saved game had none to put in its place.
    if (m_pendingTimer >= 0) {
        m_timer.cancel(m_pendingTimer);
        m_pendingTimer = -1;
    }
    // The value is -1 when nothing was pending at the time of saving, and then nothing is booked.
    if (memory.wakeUpInSteps > 0) {
        schedule(memory.wakeUpInSteps);
    }
}

// ---- The turn ----

bool AIPlayer::isStay(const Candidate& candidate, int32_t hex) const
{
    // Any move that ends on the given hex counts as staying, including the one chooseOrderFor()
    // appends. An empty candidate does not count.
    return candidate && isMove(*candidate) && moveDestination(*candidate) == hex;
}

// Either condition is enough for Holding. The result is passed to chooseMorph() when a unit has no
// order; a unit about to shoot is passed as Free wherever it stands.
Standing AIPlayer::standingOf(uint32_t unit)
{
    return isOnControlPoint(unit, m_positions) || isInDefensivePosition(unit, m_positions, m_entities, m_world)
        ? Standing::Holding
        : Standing::Free;
}

// Gives a unit one random number and repeats it until the table is cleared at the end of a turn. A
// fresh number per question would wear the difficulty away: at a skip chance of 0.25, a unit asked
// four times would skip all four only about once in 250 turns.
float AIPlayer::rangedAttackDraw(uint32_t unit)
{
    const auto found = m_rangedAttackDraws.find(unit);
    if (found != m_rangedAttackDraws.end()) {
        return found->second;
    }
    const float draw = m_random.nextUnit();
    m_rangedAttackDraws.emplace(unit, draw);
    return draw;
}

// One wake-up gives at most one order. It walks the units from where the last walk stopped, takes
// the first order a unit wants, and tries end-phase and then end-turn only if no unit wants one.
// The next wake-up normally comes from the completed action; the code books one itself only after
// a refused unit order or a postponed end of turn.
void AIPlayer::giveOrder()
{
    m_monitor.thinkingStarted();
    const int64_t t0 = m_clock.nowMilliseconds();
    // The timer that led here is spent. Clearing its id first keeps schedule() from cancelling it
    // and turnStarted() from taking it for a pending wake-up.
    m_pendingTimer = -1;
    const components::TurnCounterComponent* counter = state::turnCounter(m_entities);
    if (counter == nullptr || counter->phasingSide != m_side) {
        return;
    }
    // Made anew for each wake-up and shared by all units of this walk, so its distances never
    // outlive the decision they serve.
    EnemyDistanceCache enemyDistances(m_entities, m_world, m_side, true);
    // An index into the old list means nothing once the list has changed, so the walk starts again
    // at the front.
    if (m_visitOrder.refresh()) {
        m_nextUnitIndex = 0;
    }
    m_possibleOrders.selectEntity(-1);
    std::set<uint32_t> active;
    m_possibleOrders.collectActiveUnits(active, orders::ActiveScope::Broad, orders::PlannedUnits::Leave);

    std::shared_ptr<orders::Order> order;
    const std::size_t n = m_visitOrder.size();
    // The stored index may lie past the end of the current list, for instance after a load, and
    // then falls back to 0.
    std::size_t k = m_nextUnitIndex < n ? static_cast<std::size_t>(m_nextUnitIndex) : 0;
    std::size_t lastVisited = k;
    // Goes round the list once at most. With five units and a start at 2 the order is 2, 3, 4, 0,
    // 1. With no units the body never runs, so the remainder by n is never taken with n at zero.
    for (std::size_t visited = 0; visited < n && !order; ++visited, k = (k + 1) % n) {
        lastVisited = k;
        const uint32_t unit = m_visitOrder.unitAt(k);
        const int32_t hex = m_positions.getHexIndex(unit);
        // A refused unit must stay out of the walk, or it would choose the same order again and be
        // refused without end.
        if (active.count(unit) == 0 || m_refusedUnits.count(unit) != 0) {
            continue;
        }
        std::shared_ptr<orders::Order> unitOrder = chooseOrderFor(unit, hex, enemyDistances);
        if (unitOrder) {
            // The index stays on this unit, so the next wake-up asks it first and it can go on
            // acting until it wants nothing more.
            m_nextUnitIndex = k;
            order = unitOrder;
        }
    }

    if (!order) {
        m_nextUnitIndex = lastVisited;
        m_possibleOrders.selectEntity(-1);
        for (const Candidate& candidate : m_possibleOrders.getOrders()) {
            if (orderType(*candidate) == OrderType::EndPhase) {
                order = candidate->order;
            }
        }
        // End-turn is looked for only when no end-phase order was offered, so a phase that can be
        // ended is ended first.
        if (!order) {
            m_possibleOrders.selectEntity(-1);
            bool anyEndTurn = false;
            for (const Candidate& candidate : m_possibleOrders.getOrders()) {
                if (orderType(*candidate) == OrderType::EndTurn) {
                    order = candidate->order;
                    anyEndTurn = true;
                }
            }
            // Circling aircraft fly their holding pattern before the turn ends.
            if (anyEndTurn && orders::issueHoldingPatternMove(m_possibleOrders)) {
                order = nullptr;
            }
        }
    }

    const int64_t now = m_clock.nowMilliseconds();
    const int64_t thinking = now - t0;
    // With the step clock, five steps read 833 ms and still hold the order back, while six read
    // 1000 and let it through. The order is dropped, not kept: the later wake-up decides afresh
    // and may find something else to do.
    if (order && order->getType() == OrderType::EndTurn && now - m_turnStart <= 999) {
        // Let a person see the last action before the turn passes.
        schedule(32);
        order = nullptr;
    }
    if (order) {
        logger_log(1, "AI %u issuing order %s (thinking time %lldms)", m_side, order->describe().c_str(),
                   static_cast<long long>(thinking));
        // A refused order would leave the player waiting for an action that never comes: it is
        // logged, the unit is left alone for the rest of the turn and the player goes on.
        auto refused = [this](const std::shared_ptr<orders::Order>& given) {
            const bool unitOrder =
                given->getType() != OrderType::EndTurn && given->getType() != OrderType::EndPhase;
            logger_log(3, "AI %u: order %s was not carried out%s", m_side, given->describe().c_str(),
                       unitOrder ? "; going on with the next unit" : "");
            // Only an order that belongs to a unit has one to set aside. The wake-up one step
            // later then walks on without it.
            if (unitOrder) {
                m_refusedUnits.insert(given->getEntity());
                schedule(1);
            }
        };
        // The call tells what became of the order; an order held for the camera is told of
        // through the completion when it ends.
        auto held = std::make_shared<bool>(false);
        auto completion = [alive = std::weak_ptr<bool>(m_alive), order, held, refused](orders::DispatchOutcome outcome) {
            // While issueOrder() is still running the flag is false, so a completion called from
            // inside it does nothing and the returned outcome is handled below. Without that test
            // a refusal could be handled twice.
            if (alive.expired() || !*held) {
                return; // answered by the call, or a held order dropped after this player went
            }
            if (outcome != orders::DispatchOutcome::Issued) {
                refused(order);
            }
        };
        const orders::DispatchOutcome outcome = m_possibleOrders.issueOrder(order, completion);
        if (outcome == orders::DispatchOutcome::Held) {
            *held = true;
        } else if (outcome != orders::DispatchOutcome::Issued) {
            refused(order);
        }
    } else if (thinking > 99) {
        logger_log(1, "AI %u not issuing an order (thinking time %lldms)", m_side, static_cast<long long>(thinking));
    }
    m_monitor.setAIThinkingTime(thinking);
}

// ---- Decision procedures ----

std::shared_ptr<orders::Order> AIPlayer::chooseOrderFor(uint32_t unit, int32_t hex, EnemyDistanceCache& enemyDistances)
{
    // The possible orders are those of the selected unit, so the selection has to come before
    // getOrders(). The steps that follow run from the most specific procedure to the most general,
    // each one only if those before it chose nothing.
    m_possibleOrders.selectEntity(static_cast<int32_t>(unit));
    Candidates candidates;
    for (const Candidate& candidate : m_possibleOrders.getOrders()) {
        // Ending the turn is not a unit's choice; giveOrder() looks for it once no unit wants an
        // order.
        if (orderType(*candidate) != OrderType::EndTurn) {
            candidates.push_back(candidate);
        }
    }
    // Staying put is always a candidate, last.
    candidates.push_back(
        std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(unit, hex),
            orders::Allowance::Within, orders::FireAfterMove::Lost, 0));

    const auto* ai = m_entities.getComponent<components::AIComponent>(unit);
    auto stance = ai != nullptr ? ai->stance : components::AIStance::Default;
    const auto* ancient = m_entities.getComponent<components::AncientDefenceComponent>(unit);
    // Overrides whatever stance the AI component holds, so such a unit never takes the cautious
    // branch below.
    if (ancient != nullptr && ancient->fan >= 1) {
        stance = components::AIStance::Fanatical;
    }

    Candidate chosen;
    if (stance == components::AIStance::Passive || stance == components::AIStance::Defensive) {
        chosen = chooseCautiousOrder(unit, candidates, enemyDistances);
    }
    // A cautious unit that settled on staying has a choice already, the move to its own hex. That
    // keeps it out of the control point and main procedures, and the test for a move to its own
    // hex further down then turns it into no order.
    if (!chosen) {
        chosen = chooseControlPointOrder(unit, candidates);
    }
    std::shared_ptr<orders::Order> unitOrder = chosen ? chosen->order : nullptr;
    const auto* quality = m_entities.getComponent<components::QualityComponent>(unit);
    if (quality != nullptr && quality->l) {
        // Leaders join units or stay; they neither morph nor turn.
        if (!unitOrder) {
            const Candidate leader = chooseLeaderOrder(unit, candidates);
            unitOrder = leader ? leader->order : nullptr;
        }
    } else {
        if (!unitOrder) {
            const Candidate main = chooseMainOrder(unit, hex, candidates, enemyDistances);
            unitOrder = main ? main->order : nullptr;
        }
        if (!unitOrder) {
            const Candidate morph = chooseMorph(unit, candidates, standingOf(unit), MorphReason::NoOrder);
            unitOrder = morph ? morph->order : chooseFacing(unit);
        }
    }
    // Staying is a decision, not an action: issuing it would spend a wake-up on nothing and keep
    // the walk from reaching the next unit.
    if (unitOrder && unitOrder->getType() == OrderType::Move &&
        static_cast<const orders::MoveOrder&>(*unitOrder).getHex() == hex) {
        unitOrder = nullptr;
    }
    if (unitOrder) {
        // Difficulty: the lower levels skip some ranged attacks for the whole turn.
        const float draw = rangedAttackDraw(unit);
        const auto* sideComponent = m_entities.getComponent<components::SideComponent>(m_side);
        const bool skips = sideComponent != nullptr &&
                           ((sideComponent->aiDifficulty == components::AIDifficulty::Casual && draw < 0.25f) ||
                            (sideComponent->aiDifficulty == components::AIDifficulty::Standard && draw < 0.1f));
        if (skips && unitOrder->getType() == OrderType::RangedAttack) {
            unitOrder = nullptr;
        }
    }
    return unitOrder;
}

// Runs the full filter chain, then checks its answer twice: a decision to stay is asked again with
// the attack and unload filters alone, and a decision to shoot may give way to a morph. An empty
// result sends the caller on to morphing or facing.
Candidate AIPlayer::chooseMainOrder(uint32_t unit, int32_t hex, const Candidates& candidates,
                                    EnemyDistanceCache& enemyDistances)
{
    AvoidEnteringMinefields minefields(m_entities, m_positions);
    AvoidArea avoidArea(m_entities, m_positions, m_sharedCache, m_pathFinder);
    StayInTransport stayInTransport(m_entities, m_positions, m_combat, enemyDistances);
    MoveToArea moveToArea(m_entities, m_positions, m_sharedCache, m_pathFinder, m_entityInfo, m_moves, m_mod);
    ApproachDropZone dropZone(m_entities, m_entityInfo, enemyDistances);
    OccupyControlPoint occupy(m_entities, m_positions);
    HoldDefensivePosition hold(m_positions, m_entities);
    GetWithinRange withinRange(m_mod, m_entities, m_cache, m_sharedCache, m_combatFactory, m_combat, m_positions,
                               m_moves, m_entityInfo, m_pathFinder);
    CloseAttack closeAttack(m_entities, m_mod, m_random);
    PositionForBetterAttack betterAttack(m_entities, m_positions, m_cache, m_mod, m_random);
    ConserveAmmo conserveAmmo(m_entities);
    RangedAttack rangedAttack(m_entities, m_positions, m_random);
    AttackHex attackHex(m_entities, m_positions);
    EnterDefensivePosition enterDefence(m_entities, m_positions);
    ObserveEnemies observe(m_entities, m_positions, enemyDistances);
    StayInSamePlace stayPut(m_entities);
    Unload unload(m_entities, enemyDistances, m_positions);
    // The filters are locals linked to one another by address, so all of them must live until the
    // last visit below has returned.
    linkChain({&minefields, &avoidArea, &stayInTransport, &moveToArea, &dropZone, &occupy, &hold, &withinRange,
               &closeAttack, &betterAttack, &conserveAmmo, &rangedAttack, &attackHex, &enterDefence, &observe,
               &stayPut, &unload});
    Candidate chosen = visitFilterTree(minefields, candidates, unit, m_side, m_world);
    if (isStay(chosen, hex)) {
        // Staying put: is there still something to shoot or unload from here?
        linkChain({&closeAttack, &conserveAmmo, &rangedAttack, &attackHex, &unload});
        chosen = visitFilterTree(closeAttack, candidates, unit, m_side, m_world);
        // The shorter chain can still settle on a move or some other order. Only the listed types
        // justify leaving the decision to stay, so the rest become no choice.
        if (!isOfType(chosen, {OrderType::RangedAttack, OrderType::Unload, OrderType::Melee, OrderType::Charge,
                               OrderType::AttackHex})) {
            chosen = nullptr;
        }
    }
    if (isOfType(chosen, {OrderType::RangedAttack, OrderType::AttackHex})) {
        if (Candidate morph = chooseMorph(unit, candidates, Standing::Free, MorphReason::ChosenToShoot)) {
            chosen = morph;
        }
    }
    return chosen;
}

// Chooses for passive and defensive units from a shorter chain without close attacks or approach
// moves. It returns, in this order of preference, the chain's own order, a shot from the present
// hex, a morph, and last the decision to stay. It is empty only when the chain found nothing and
// no morph was offered.
Candidate AIPlayer::chooseCautiousOrder(uint32_t unit, const Candidates& candidates,
                                        EnemyDistanceCache& enemyDistances)
{
    const int32_t hex = m_positions.getHexIndex(unit);
    AvoidEnteringMinefields minefields(m_entities, m_positions);
    HoldDefensivePosition hold(m_positions, m_entities);
    ConserveAmmo conserveAmmo(m_entities);
    RangedAttack rangedAttack(m_entities, m_positions, m_random);
    EnterDefensivePosition enterDefence(m_entities, m_positions);
    ObserveEnemies observe(m_entities, m_positions, enemyDistances);
    StayInSamePlace stayPut(m_entities);
    linkChain({&minefields, &hold, &conserveAmmo, &rangedAttack, &enterDefence, &observe, &stayPut});
    Candidate chosen = visitFilterTree(minefields, candidates, unit, m_side, m_world);
    Candidate fallback;
    if (isStay(chosen, hex)) {
        fallback = chosen;
        // Cuts off the filters linked behind the ranged attack, so this second visit runs through
        // conserveAmmo and rangedAttack alone.
        rangedAttack.setChildren(nullptr, nullptr);
        chosen = visitFilterTree(conserveAmmo, candidates, unit, m_side, m_world);
        if (!isOfType(chosen, {OrderType::RangedAttack})) {
            chosen = nullptr;
        }
    }
    if (chosen) {
        if (isOfType(chosen, {OrderType::RangedAttack})) {
            if (Candidate morph = chooseMorph(unit, candidates, Standing::Free, MorphReason::ChosenToShoot)) {
                chosen = morph;
            }
        }
        return chosen;
    }
    if (Candidate morph = chooseMorph(unit, candidates, standingOf(unit), MorphReason::NoOrder)) {
        return morph;
    }
    return fallback;
}

// Sends a unit towards a control point when no enemy army is left and no remaining enemy can be
// reached. Every other case returns empty, which leaves the unit to the procedures that follow.
Candidate AIPlayer::chooseControlPointOrder(uint32_t unit, const Candidates& candidates)
{
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(unit);
    const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(unit);
    // Both values are needed to look up the connectivity regions, so a unit lacking either cannot
    // be judged here.
    if (mobility == nullptr || mobility->ability == nullptr || obstruction == nullptr ||
        obstruction->interpenetration == nullptr) {
        return nullptr;
    }
    const uint64_t fighting = componentBit(ComponentType::Position) | componentBit(ComponentType::BehaviourTree) |
                              componentBit(ComponentType::HitPoints);
    const uint64_t defences = componentBit(ComponentType::TankDefence) |
                              componentBit(ComponentType::NapoleonicDefence) |
                              componentBit(ComponentType::SpaceDefence) | componentBit(ComponentType::AncientDefence);
    for (const auto& [id, component] : m_entities.componentsOfType(ComponentType::Allegiance)) {
        if (static_cast<const components::AllegianceComponent&>(*component).side != m_side &&
            m_entities.hasComponents(id, fighting) && m_entities.hasAnyComponent(id, defences)) {
            return nullptr; // an enemy army is left: the main chain deals with it
        }
    }
    const ConnectivityRegions& regions =
        m_sharedCache.getRegions(*mobility->ability, obstruction->interpenetration, nullptr);
    const int32_t hex = m_positions.getHexIndex(unit);
    // The scan above counts only enemies with a behaviour tree, while the cache also lists those
    // without one. If such an enemy is connected to this unit's hex, the main chain takes over.
    // The set is ordered by address, which does no harm since any single match decides.
    for (const staticmodel::Hex* enemy : m_cache.enemyHexes()) {
        if (regions.connected(hex, enemy->index())) {
            return nullptr;
        }
    }
    ApproachControlPoint approach(m_entities, m_positions, regions, m_pathFinder);
    Candidate chosen = visitFilterTree(approach, candidates, unit, m_side, m_world);
    // Staying or morphing is no approach, so neither may block the later procedures from choosing.
    if (isStay(chosen, hex) || isOfType(chosen, {OrderType::Morph})) {
        return nullptr;
    }
    return chosen;
}

Candidate AIPlayer::chooseLeaderOrder(uint32_t unit, const Candidates& candidates)
{
    AvoidEnteringMinefields minefields(m_entities, m_positions);
    JoinFriendlyUnit join(m_entities, m_entityInfo, m_pathFinder);
    StayInSamePlace stayPut(m_entities);
    linkChain({&minefields, &join, &stayPut});
    Candidate chosen = visitFilterTree(minefields, candidates, unit, m_side, m_world);
    // Staying is returned as no choice, so the caller ends up with no order for this leader.
    return isStay(chosen, m_positions.getHexIndex(unit)) ? nullptr : chosen;
}

} // namespace ai
