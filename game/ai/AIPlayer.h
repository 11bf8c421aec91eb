// A computer player: plays one side, one order at a time, through the same possible-orders object
// a person uses. It wakes on game timers (one step after a scenario load, two after each completed
// action), walks its units in a fixed visiting order, lets its decision procedures choose, and
// issues at most one order per wake-up; when no unit has anything to do it ends its phase or turn.
//
// Randomness and time come through seams: its draws from `AIRandom` (never the rules' die) and
// its time from `AIClock`, which in the game is the game's own clock (simulation steps). A seeded
// battle therefore replays the same orders, and a saved one goes on with the orders it would have
// given, in a window as headless.
#pragma once

#include "ai/AICache.h"
#include "ai/OrderFilterNode.h"
#include "ai/UnitVisitOrder.h"
#include "components/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace combat {
class CombatFactory;
} // namespace combat
namespace orders {
class Order;
class PossibleOrders;
struct PossibleRangedAttack;
} // namespace orders

namespace ai {

class AIClock;
class AIRandom;
class EnemyDistanceCache;
class PathFinder;
class SharedAICache;
class ThinkingTimeMonitor;

// Whether a unit holds its ground (a control point or a defensive position): a form that shoots
// best is taken there without asking whether anything is in reach.
enum class Standing { Free, Holding };
// Why a new form is sought: the filters gave the unit no order, or they chose a shot and a form
// that shoots better is wanted first.
enum class MorphReason { NoOrder, ChosenToShoot };

// One candidate form of a morph decision.
struct MorphOption {
    const components::Blueprint* blueprint = nullptr;
    float movement = 0.0f;
    int32_t range = 0;
    float firepower = 0.0f;
    int32_t indirectFireMode = 0;
};

// What a computer player remembers between its wake-ups. A saved game keeps it, so that a loaded
// game goes on with the same orders at the same steps as the uninterrupted one.
struct AIPlayerMemory {
    std::vector<uint32_t> visitOrder; // as built at the start of the turn
    int32_t visitTurn = -1;
    uint64_t nextUnitIndex = 0;
    bool wasPhasing = false;
    int64_t msSinceTurnStart = 0;
    int32_t wakeUpInSteps = -1; // -1: no wake-up pending
    std::vector<uint32_t> refusedUnits;
    int32_t lastMorphUnit = -1;
    int32_t morphRepeatCount = 0;
    std::vector<std::pair<uint32_t, float>> rangedAttackDraws; // ascending unit id
};

// Of the morph options `indices` (tied on shooting), those the enemy could hurt least: `exposures`
// holds one value per index, lower meaning safer; values within 1.1920929e-7 count as equal.
std::vector<int32_t> leastExposed(const std::vector<float>& exposures, const std::vector<int32_t>& indices);

class AIPlayer {
public:
    AIPlayer(state::EntityManager& entities, scripting::EventManager& events, const staticmodel::Mod& mod,
             const staticmodel::World& world, combat::CombatFactory& combatFactory, logic::CombatInfo& combat,
             logic::EntityInfo& entityInfo, logic::PositionInfo& positions, logic::MoveInfo& moves,
             orders::PossibleOrders& possibleOrders, scripting::Timer& timer, SharedAICache& sharedCache,
             components::BlueprintManager& blueprints, PathFinder& pathFinder, ThinkingTimeMonitor& monitor, AIRandom& random, const AIClock& clock);
    ~AIPlayer();
    AIPlayer(const AIPlayer&) = delete;
    AIPlayer& operator=(const AIPlayer&) = delete;

    // ---- Wake-ups ----
    // After the scenario is loaded: wakes one game step later when this side is phasing.
    void scenarioLoaded();
    // After every completed action: wakes two game steps later when this side is phasing.
    void actionCompleted();
    // When a turn starts and this side is phasing with no wake-up pending: wakes later should no
    // completed action wake it first (a turn counter with nothing to do completes none).
    void turnStarted();
    // Chooses and issues at most one order (runs from the timer).
    void giveOrder();

    uint32_t side() const { return m_side; }

    // ---- Saved games ----
    AIPlayerMemory memory() const;
    // In place of the wake-up of a scenario load: the remembered turn, and the pending wake-up at
    // the step it was due.
    void restoreMemory(const AIPlayerMemory& memory);

    // The order the player would give `unit` standing on `hex` now (selecting it in the possible
    // orders), or null; the difficulty rule for ranged attacks included, nothing issued.
    std::shared_ptr<orders::Order> chooseOrderFor(uint32_t unit, int32_t hex, EnemyDistanceCache& enemyDistances);

    // ---- Late decisions for one unit ----
    // A Morph order from the candidates when another form would shoot, move or defend better.
    Candidate chooseMorph(uint32_t unit, const Candidates& candidates, Standing standing, MorphReason reason);
    // A facing order towards the most targets in the unit's weapon arc, or null.
    std::shared_ptr<orders::Order> chooseFacing(uint32_t unit);

    float shootingEffectiveness(uint32_t unit, const components::Blueprint& blueprint);
    void collectRangedAttacksAs(uint32_t unit, const components::Blueprint& blueprint,
                                std::vector<std::shared_ptr<orders::PossibleRangedAttack>>& out);
    const components::Blueprint* morphRangedOnly(uint32_t unit, const std::vector<MorphOption>& options,
                                                 int32_t best, Standing standing, MorphReason reason);
    int32_t strongestReachingEnemy(uint32_t unit);
    int32_t nearestEnemyArmourDistance(uint32_t unit);

private:
    void wake(int32_t delaySteps, bool resetTurnStartAlways);
    void schedule(int32_t delaySteps);
    Candidate chooseCautiousOrder(uint32_t unit, const Candidates& candidates, EnemyDistanceCache& enemyDistances);
    Candidate chooseControlPointOrder(uint32_t unit, const Candidates& candidates);
    Candidate chooseLeaderOrder(uint32_t unit, const Candidates& candidates);
    Candidate chooseMainOrder(uint32_t unit, int32_t hex, const Candidates& candidates,
                              EnemyDistanceCache& enemyDistances);
    Standing standingOf(uint32_t unit);
    bool isStay(const Candidate& candidate, int32_t hex) const;
    float rangedAttackDraw(uint32_t unit);
    std::vector<int32_t> defenceFilter(uint32_t unit, const std::vector<MorphOption>& options,
                                       const std::vector<int32_t>& indices);

    state::EntityManager& m_entities;
    scripting::EventManager& m_events;
    const staticmodel::Mod& m_mod;
    const staticmodel::World& m_world;
    combat::CombatFactory& m_combatFactory;
    logic::CombatInfo& m_combat;
    logic::EntityInfo& m_entityInfo;
    logic::PositionInfo& m_positions;
    logic::MoveInfo& m_moves;
    uint32_t m_side;
    orders::PossibleOrders& m_possibleOrders;
    scripting::Timer& m_timer;
    UnitVisitOrder m_visitOrder;
    AICache m_cache;
    SharedAICache& m_sharedCache;
    std::unordered_map<uint32_t, float> m_rangedAttackDraws;
    components::BlueprintManager& m_blueprints;
    int32_t m_lastMorphUnit = -1;
    int32_t m_morphRepeatCount = 0;
    bool m_wasPhasing = false;
    int64_t m_turnStart = 0;
    int32_t m_pendingTimer = -1;
    PathFinder& m_pathFinder;
    ThinkingTimeMonitor& m_monitor;
    uint64_t m_nextUnitIndex = 0;
    AIRandom& m_random;
    const AIClock& m_clock;
    // Units whose order was refused this turn: skipped until the turn ends, so that the player
    // never waits for an action that will not come.
    std::set<uint32_t> m_refusedUnits;
    // Expires with the player, for completion callbacks that may come after it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace ai
