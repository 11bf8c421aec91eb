/*
 * Carries out the state-changing commands of scripts: each is a lambda handed to the command
 * manager under a name, and those that need more than a few lines call a member function that can
 * also be called directly. A command checks its target first, then changes components in the
 * entity manager, then fires an event where triggers may want to react. A refused or pointless
 * call returns before anything has changed, with or without a warning. The three ways to end the
 * battle meet in endGame, which relies on its callers having found the turn counter. Registration
 * happens once in the constructor, while the world, the systems and the deployer are attached
 * later and looked at when a command runs.
 */
#include "scripting/statecommands/StateCommands.h"

#include "armies/Deployer.h"

#include "components/AIComponent.h"
#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/ControlPointComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/ScriptComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "replay/GameLog.h"
#include "state/TurnCounter.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/ControlPointSystem.h"
#include "scripting/CommandManager.h"
#include "scripting/EventData.h"
#include "scripting/EvaluationContext.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/Objectives.h"
#include "state/SpawnableManager.h"
#include "logic/Spawner.h"
#include "utils/Log.h"
#include "utils/Saturating.h"
#include "utils/StringPool.h"

#include <algorithm>
#include <cmath>

namespace scripting {

namespace {
// Stands for "no entity": the winner of a draw, the identifier of a spawn that asked for none, and
// the unused entity argument of calls and events.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// The margin is absolute, so it matters only for small scores. At a score of 100 no other float
// lies within it, and only equal scores tie.
constexpr float kEpsilon = 1.1920929e-7f;
using components::ComponentType;

// Sets one bit per component type, for hasComponents. Types with the values 3 and 5 give 8 | 32 =
// 40. A type's value must stay below 64, or the shift is undefined.
uint64_t maskOf(std::initializer_list<ComponentType> types)
{
    uint64_t mask = 0;
    for (const ComponentType type : types)
        mask |= uint64_t{1} << static_cast<uint32_t>(type);
    return mask;
}

} // namespace

// Only references are kept, so all six objects must outlive this one.
StateCommands::StateCommands(state::EntityManager& entities, state::SpawnableManager& spawnables,
    state::Spawner& spawner, CommandManager& commands, EventManager& events, replay::GameLog& log)
    : m_entities(entities)
    , m_spawnables(spawnables)
    , m_spawner(spawner)
    , m_commands(commands)
    , m_events(events)
    , m_log(log)
{
    registerCommands();
}

// The registered lambdas hold `this`, so they have to leave the command manager before the object
// goes. Each was registered with this object as its owner, which is how they are found here.
StateCommands::~StateCommands()
{
    m_commands.unregisterOwner(this);
}

// Keeps a pointer to the world, not a copy: the world has to live until scenarioClosed or the next
// load.
void StateCommands::scenarioLoaded(const staticmodel::World& world)
{
    // Lets the warning about too many trigger variables be given once more in the new scenario.
    m_variablesFullSaid = false;
    m_world = &world;
    m_spawner.setWorld(&world);
}

// Lets go of everything that belongs to the scenario, so that neither this class nor the spawner
// keeps a pointer to a world that may be destroyed next.
void StateCommands::scenarioClosed()
{
    m_world = nullptr;
    m_spawner.setWorld(nullptr);
    m_spawnables.clear();
}

// Expects a turn counter to exist and the battle not to be over; victory, draw and gameOver check
// both. `winner` is a side, or kNone for a draw.
void StateCommands::endGame(uint32_t winner)
{
    auto* counter = state::turnCounter(m_entities);
    // The stage changes before the event goes out. A handler of GameOver that calls victory, draw
    // or gameOver then finds the battle over and cannot end it a second time.
    counter->stage = components::TurnCounterStage::Over;
    counter->winner = winner;
    // Whichever way the battle ended, no objective stays blank on the final screens and report.
    for (const uint32_t objective : state::settleObjectives(m_entities))
        m_log.logObjectiveStateChange(objective);
    m_events.fire(EventData(EventTypeId::GameOver));
}

// The first outcome stands: once the stage is Over, a later call for a real side is silently
// ignored.
void StateCommands::victory(uint32_t side)
{
    const auto* counter = state::turnCounter(m_entities);
    if (!m_entities.getComponent<components::SideComponent>(side)) {
        // Only a side of the battle can win; the battle goes on.
        logger_log(LOGGER_WARNING, "StateCommands: %s calls 'victory' on entity %u, which is not a side; refused",
            m_commands.caller().c_str(), side);
        return;
    }
    if (counter && counter->stage != components::TurnCounterStage::Over)
        endGame(side);
}

// Stricter than victory: a draw counts only in the Playing stage, while victory is accepted in
// every stage but Over.
void StateCommands::draw()
{
    const auto* counter = state::turnCounter(m_entities);
    if (counter && counter->stage == components::TurnCounterStage::Playing)
        endGame(kNone);
}

// Decides by score in two passes: the first finds the best score, the second counts the sides that
// reach it. Scores 3, 7 and 5 give one leader, who wins; 3, 7 and 7 give two, hence a draw.
void StateCommands::gameOver()
{
    const auto* counter = state::turnCounter(m_entities);
    const std::vector<uint32_t> sides = m_entities.holdersInIdOrder(ComponentType::Side);
    if (!counter || counter->stage == components::TurnCounterStage::Over || sides.empty())
        return;
    // Only a side of the battle can win. A NaN score counts below every other, so it neither wins
    // nor shares the lead with a number; two top scores within the epsilon make a draw.
    const auto scoreOf = [this](uint32_t side) {
        // Needs no null check, because the ids come from the list of Side holders.
        return m_entities.getComponent<components::SideComponent>(side)->score;
    };
    bool anyNumber = false;
    float best = 0.0f;
    for (const uint32_t side : sides) {
        const float score = scoreOf(side);
        // The first number is taken whatever its value, since `best` starts at 0. Without
        // anyNumber, the scores -5 and -3 would leave it at 0 and no side would lead.
        if (!std::isnan(score) && (!anyNumber || score > best)) {
            best = score;
            anyNumber = true;
        }
    }
    uint32_t winner = kNone;
    int leaders = 0;
    for (const uint32_t side : sides) {
        const float score = scoreOf(side);
        // If every score is NaN, all sides lead equally: several sides make a draw, and a lone
        // side still wins.
        const bool leads = anyNumber ? !std::isnan(score) && score >= best - kEpsilon : true;
        if (leads) {
            // Holds the last leader found, so it means something only when exactly one was
            // counted.
            winner = side;
            ++leaders;
        }
    }
    endGame(leaders == 1 ? winner : kNone);
}

// Goes by the components the entity holds; the first match supplies the words for the warning. It
// does not check that the entity exists, which is left to the callers.
bool StateCommands::mayRemoveOrMorph(uint32_t entity, const char* command) const
{
    const char* what = nullptr;
    if (m_entities.getComponent<components::TurnCounterComponent>(entity))
        what = "the turn counter";
    else if (m_entities.getComponent<components::SideComponent>(entity))
        what = "a side";
    else if (m_entities.getComponent<components::ActionPointsComponent>(entity))
        what = "a side's action points";
    if (what == nullptr)
        return true;
    logger_log(LOGGER_WARNING, "StateCommands: %s calls '%s' on entity %u, %s, which the battle cannot go on without; refused",
        m_commands.caller().c_str(), command, entity, what);
    return false;
}

// Books the change as a loss for the old side and as a spawned unit for the new one, so that both
// sides' totals follow the entity.
void StateCommands::setSide(uint32_t entity, uint32_t side)
{
    auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity);
    // An id without an entity is passed over in silence; only an existing entity without
    // allegiance earns a warning.
    if (!allegiance) {
        if (m_entities.exists(entity))
            logger_log(LOGGER_WARNING, "setSide: Entity %u does not have allegiance to a Side", entity);
        return;
    }
    // Without this return, setting the same side again would count a loss and a gain for it and
    // fire the event.
    if (allegiance->side == side)
        return;
    using vdl::utils::saturatingAdd;
    // Without victory points the entity counts as one unit worth 0 points.
    int64_t count = 1;
    int32_t points = 0;
    if (const auto* vp = m_entities.getComponent<components::VictoryPointsComponent>(entity)) {
        // A merged unit stands for itself and those merged into it. With mergedCount 2, value 3.5
        // and mergedValue 4 it counts as 3 units worth 7 points, since the fraction is dropped
        // from the sum, 7.5.
        count = int64_t{vp->mergedCount} + 1;
        points = vdl::utils::truncatedToInt32(vp->value + vp->mergedValue);
    }
    // Either id may name something that is not a side, and then that half of the booking is left
    // out. The additions stop at the type's limit instead of wrapping round.
    if (auto* old = m_entities.getComponent<components::SideComponent>(allegiance->side)) {
        old->lossesCount = saturatingAdd(old->lossesCount, count);
        old->lossesVictoryPoints = saturatingAdd(old->lossesVictoryPoints, points);
    }
    if (auto* gained = m_entities.getComponent<components::SideComponent>(side)) {
        gained->spawnedUnitCount = saturatingAdd(gained->spawnedUnitCount, count);
        gained->spawnedUnitVictoryPoints = saturatingAdd(gained->spawnedUnitVictoryPoints, points);
    }
    // Set before the event, so that triggers on ChangeSides already see the new side.
    allegiance->side = side;
    m_events.fire(EventData::make(EventTypeId::ChangeSides, entity));
}

void StateCommands::removeEntity(uint32_t entity)
{
    if (!mayRemoveOrMorph(entity, "removeEntity"))
        return;
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity);
    const auto* vp = m_entities.getComponent<components::VictoryPointsComponent>(entity);
    // Points for leaving the map are credited only to an entity that has a side and a value and is
    // not a control point.
    if (allegiance && vp && !m_entities.getComponent<components::ControlPointComponent>(entity)) {
        if (auto* side = m_entities.getComponent<components::SideComponent>(allegiance->side))
            side->exitedUnitVictoryPoints =
                vdl::utils::truncatedToInt32(static_cast<float>(side->exitedUnitVictoryPoints) + vp->value);
    }
    // The credit above has to come first, as it reads components of the entity that is destroyed
    // here. The event then carries just the id.
    m_entities.destroyEntity(entity, 1);
    m_events.fire(EventData::make(EventTypeId::EntityRemoved, entity));
}

// Serves all three spawn commands. `entity` is read only when `atEntity` is set, and `type` is
// cast to SpawnType unchecked, so a direct caller must pass a valid value.
void StateCommands::spawn(int32_t id, const std::string& spawnable, uint32_t type, const std::string& area,
    bool atEntity, uint32_t entity)
{
    const components::Blueprint* blueprint = m_spawnables.find(spawnable);
    if (!blueprint) {
        logger_log(LOGGER_WARNING, "spawn failed: no such spawnable '%s'", spawnable.c_str());
        return;
    }
    ax::Vec3 position;
    if (atEntity) {
        const auto* at = m_entities.getComponent<components::PositionComponent>(entity);
        if (at == nullptr) {
            // The script asked for a place that does not exist: anywhere else would be a guess.
            logger_log(LOGGER_WARNING, "spawnAtIDLocation: No positioned entity %u; '%s' is not spawned", entity,
                spawnable.c_str());
            return;
        }
        position = at->position;
    }
    // Any negative id asks for no particular identifier: -1 and -5 both become kNone, while 12
    // stays 12.
    const uint32_t identifier = id < 0 ? kNone : static_cast<uint32_t>(id);
    m_spawner.spawnNamed(blueprint, identifier, static_cast<state::SpawnType>(type), position, kNone, area);
}

// Runs inside the constructor, before any system or deployer is attached, so the commands must
// test those pointers when they are called.
void StateCommands::registerCommands()
{
    registerBattleCommands();
    registerEntityCommands();
    registerSideCommands();
    registerAiCommands();
}

// The battle's course: its outcome, objectives and script variables, and what an interface would
// show.
void StateCommands::registerBattleCommands()
{
    auto* const self = this;
    m_commands.registerCommand("victory", [this](uint32_t side) { victory(side); }, "", self);
    m_commands.registerCommand("draw", [this] { draw(); }, "", self);
    m_commands.registerCommand("setObjectiveState", [this](uint32_t objective, uint32_t state) {
        auto* component = m_entities.getComponent<components::ObjectiveComponent>(objective);
        // The range is checked before the cast, so only 0 to 3 become an ObjectiveState. An
        // unchanged state returns here too and leaves no entry in the log.
        if (!component || state > 3 || static_cast<uint32_t>(component->state) == state)
            return;
        component->state = static_cast<components::ObjectiveState>(state);
        m_log.logObjectiveStateChange(objective);
    }, "", self);
    m_commands.registerCommand("gameOver", [this] { gameOver(); }, "", self);
    m_commands.registerCommand("setTriggerVar", [this](const std::string& trigger, const std::string& name, const std::string& value) {
        // The variables live in the component of the first ScriptUI holder; without one the
        // assignment is dropped.
        auto* script = m_entities.getComponent<components::ScriptComponent>(m_entities.firstHolder(ComponentType::ScriptUI));
        if (!script)
            return;
        auto& variables = script->triggerVariables;
        const auto of = variables.find(trigger);
        // The bound applies only to new names. A variable that exists can still be changed when
        // the game is full.
        if (of == variables.end() || of->second.find(name) == of->second.end()) {
            // New names on every event would grow the game (and its saves) without end.
            size_t count = 0;
            // Counts the names of all triggers together: one trigger with 3 and another with 4
            // make 7.
            for (const auto& entry : variables)
                count += entry.second.size();
            if (count >= kMaxTriggerVariables) {
                if (!m_variablesFullSaid)
                    logger_log(LOGGER_WARNING, "StateCommands: %s sets trigger variable '%s', but the game holds %zu "
                        "already; no new ones are made (said once)", m_commands.caller().c_str(),
                        name.substr(0, 64).c_str(), kMaxTriggerVariables);
                m_variablesFullSaid = true;
                return;
            }
        }
        // Creates the trigger's entry and the name if they are new. A longer text is cut to the
        // limit rather than refused.
        variables[trigger][name] = value.size() <= kMaxScriptTextLength ? value : value.substr(0, kMaxScriptTextLength);
    }, "", self);
    // No camera handler exists here to pan.
    m_commands.registerCommand("moveCamera", [](uint32_t, float, float) {}, "", self);
    m_commands.registerCommand("moveCameraToUnit", [](uint32_t, uint32_t) {}, "", self);
    // No in-game interface exists here to show the prompt.
    m_commands.registerCommand("promptEndTurn", [] {}, "", self);
}

// Entities: spawning, removing, losses, side, form and quality, and the units named one by one.
void StateCommands::registerEntityCommands()
{
    auto* const self = this;
    // Placement 1 selects spawn type 4, and any other value selects 2.
    m_commands.registerCommand("spawn", [this](int32_t id, const std::string& name, uint32_t placement) {
        spawn(id, name, placement == 1 ? 4 : 2, "", false, kNone);
    }, "", self);
    m_commands.registerCommand("spawnInArea", [this](int32_t id, const std::string& name, uint32_t placement, const std::string& area) {
        spawn(id, name, placement == 1 ? 4 : 2, area, false, kNone);
    }, "", self);
    m_commands.registerCommand("spawnAtIDLocation", [this](int32_t id, const std::string& name, uint32_t entity) {
        spawn(id, name, 7, "", true, entity);
    }, "", self);
    m_commands.registerCommand("removeEntity", [this](uint32_t entity) { removeEntity(entity); }, "", self);
    // A negative amount adds strength. From 10 points, a loss of 3 leaves 7, a loss of -5 gives
    // 15, and a loss of 12 leaves 0 and destroys the entity.
    m_commands.registerCommand("inflictStrengthLoss", [this](uint32_t entity, int32_t amount) {
        auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(entity);
        if (!hitPoints)
            return;
        // Widened to 64 bits so that the subtraction can neither wrap below zero nor overflow
        // before it is clamped.
        const auto old = static_cast<int64_t>(hitPoints->c);
        // Asked before the points change, so a refused loss leaves them as they were. A loss that
        // the entity survives needs no permission.
        if (amount >= old && !mayRemoveOrMorph(entity, "inflictStrengthLoss"))
            return;
        hitPoints->c = static_cast<uint32_t>(std::clamp<int64_t>(old - amount, 0, UINT32_MAX));
        // Compares with the strength from before the loss, because the component already holds the
        // reduced value.
        if (amount >= old)
            components::ChildLinksComponent::destroyWithChildren(entity, kNone, m_entities, m_events,
                components::ChildLinksComponent::LeadersSurvive::No);
    }, "", self);
    m_commands.registerCommand("setSide", [this](uint32_t entity, uint32_t side) { setSide(entity, side); }, "", self);
    m_commands.registerCommand("morph", [this](uint32_t entity, const std::string& blueprint) {
        // The system is tested first, so without it not even the refusal warning appears.
        if (m_trees && mayRemoveOrMorph(entity, "morph"))
            m_trees->morphEntity(entity, blueprint);
    }, "", self);
    m_commands.registerCommand("setQuality", [this](uint32_t entity, uint32_t quality) {
        // An entity that lacks one of these components is skipped silently; the warnings below are
        // for units that could otherwise have a quality.
        if (!m_entities.hasComponents(entity, maskOf({ComponentType::Position, ComponentType::Allegiance, ComponentType::BehaviourTree})))
            return;
        if (quality >= 5) {
            logger_log(LOGGER_WARNING, "Invalid quality: %d", static_cast<int>(quality));
            return;
        }
        auto* component = m_entities.getComponent<components::QualityComponent>(entity);
        if (!component) {
            logger_log(LOGGER_WARNING, "Entity %u does not have variable quality", entity);
            return;
        }
        // Keeps ChangeQuality for real changes, so a trigger that sets the same quality again does
        // not set itself off.
        if (static_cast<uint32_t>(component->q) == quality)
            return;
        component->q = static_cast<components::TroopQuality>(quality);
        m_events.fire(EventData::make(EventTypeId::ChangeQuality, entity));
    }, "", self);
    m_commands.registerCommand("iterateUnits", [this] {
        // The list is a copy made before the first event. Triggers may spawn or remove units while
        // it is walked, and units spawned meanwhile are not visited.
        const std::vector<uint32_t> units = m_entities.holdersInIdOrder(ComponentType::HitPoints);
        for (const uint32_t unit : units) {
            // Checked just before each event, so a unit that lost its position or allegiance
            // through an earlier one is left out.
            if (m_entities.hasComponents(unit, maskOf({ComponentType::Position, ComponentType::Allegiance})))
                m_events.fire(EventData::make(EventTypeId::IterateEntity, unit));
        }
    }, "", self);
    m_commands.registerCommand("setControl", [this](uint32_t point, uint32_t side) {
        if (!m_entities.hasComponents(point, maskOf({ComponentType::Allegiance, ComponentType::ControlPoint})) ||
            !m_entities.getComponent<components::SideComponent>(side))
            return;
        auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(point);
        if (allegiance->side == side)
            return;
        // The new owner is in place before the event. Afterwards only the id is used, not the
        // pointer, since triggers may have changed entities by then.
        allegiance->side = side;
        m_events.fire(EventData::make(EventTypeId::ControlPointCapture, point, kNone));
        if (m_controlPoints)
            m_controlPoints->updateControlPointAppearance(point);
    }, "", self);
}

// A side's limits, points, reserves and score, and the turn's sight range and ceasefire.
void StateCommands::registerSideCommands()
{
    auto* const self = this;
    // Looks the turn counter up at every call, because the commands outlive a scenario and a
    // stored pointer would not. The command lambdas take copies of this helper, which itself ends
    // with the function.
    auto counter = [this]() {
        return state::turnCounter(m_entities);
    };
    auto sideOf = [this](uint32_t side) { return m_entities.getComponent<components::SideComponent>(side); };

    m_commands.registerCommand("setLossesLimitLine", [sideOf](uint32_t side, float value) {
        if (auto* component = sideOf(side))
            component->lossesLimitLine = value;
        else
            logger_log(LOGGER_WARNING, "setLossesLimitLine: No such side %u", side);
    }, "", self);
    m_commands.registerCommand("setFogOfWarSightRange", [counter](uint32_t range) {
        // The minimum is taken while the value is still unsigned: 80 becomes 50, and so does
        // 4000000000, which would not fit the signed type.
        if (auto* turn = counter())
            turn->sightRange = static_cast<int32_t>(std::min<uint32_t>(range, 50));
    }, "", self);
    m_commands.registerCommand("setActionPoints", [this](uint32_t side, uint32_t points) {
        // Changes the income only; the points at hand stay as they are.
        if (auto* ap = m_entities.getSideActionPoints(side))
            ap->income = points;
    }, "", self);
    m_commands.registerCommand("setRandomActionPoints", [this](uint32_t side, uint32_t points) {
        // Carries over unspent points, but no more than one income. With an income of 5 and 3 new
        // points, 8 left over give 3 + 5 = 8, and 2 left over give 3 + 2 = 5.
        if (auto* ap = m_entities.getSideActionPoints(side))
            ap->points = points + std::min(ap->points, ap->income);
    }, "", self);
    m_commands.registerCommand("setScenarioPoints", [this](uint32_t side, uint32_t points) {
        if (auto* ap = m_entities.getSideActionPoints(side))
            ap->scenarioPoints = points;
    }, "", self);
    m_commands.registerCommand("setCeasefire", [counter](uint32_t flag) {
        // Only 1 turns the ceasefire on; every other value turns it off.
        if (auto* turn = counter())
            turn->ceasefire = flag == 1;
    }, "", self);
    // Reserves arrive through the armies' deployer; without one, say so rather than let a script
    // believe its reserves came in.
    m_commands.registerCommand("addReserves", [this](uint32_t side, uint32_t count) {
        if (m_deployer != nullptr)
            m_deployer->addReserves(side, count);
        else if (count > 0)
            logger_log(LOGGER_WARNING, "addReserves: no deployer; %u reserve units of side %u stay off the map", count, side);
    }, "", self);
    m_commands.registerCommand("setReservesPercentage", [counter](float percentage) {
        if (auto* turn = counter())
            turn->reservesPercentage = percentage;
    }, "", self);
    m_commands.registerCommand("scoreAdHocVPs", [sideOf](uint32_t side, int32_t amount) {
        // Adds to the total, so repeated calls build up and a negative amount takes points away.
        if (auto* component = sideOf(side))
            component->adHocVPs = vdl::utils::saturatingAdd(component->adHocVPs, amount);
        else
            logger_log(LOGGER_WARNING, "No such Side in scoreAdHocVPs: %u", side);
    }, "", self);
    m_commands.registerCommand("setScore", [sideOf](uint32_t side, float score) {
        // Replaces the score instead of adding to it. This is the value that gameOver compares.
        if (auto* component = sideOf(side))
            component->score = score;
        else
            logger_log(LOGGER_WARNING, "No such Side in setScore: %u", side);
    }, "", self);
}

// What the computer player aims at: stance, destination and avoided areas, priority.
void StateCommands::registerAiCommands()
{
    auto* const self = this;
    const uint64_t treeMask = maskOf({ComponentType::BehaviourTree});
    // Returns null when the entity has no AI component and `create` is false. The commands below
    // create one only for a setting that differs from the default, so clearing a setting never
    // adds a component.
    auto aiOf = [this](uint32_t entity, bool create) -> components::AIComponent* {
        auto* ai = m_entities.getComponent<components::AIComponent>(entity);
        if (!ai && create) {
            m_entities.addComponent(std::make_unique<components::AIComponent>(), entity);
            // Fetched again because ownership of the new component went to the entity manager.
            ai = m_entities.getComponent<components::AIComponent>(entity);
        }
        return ai;
    };

    m_commands.registerCommand("setAiStance", [this, treeMask, aiOf](uint32_t entity, uint32_t stance) {
        if (!m_entities.hasComponents(entity, treeMask))
            return;
        // Checked before aiOf, so an invalid stance does not leave a new component behind.
        if (stance >= 4) {
            logger_log(LOGGER_WARNING, "Invalid AI stance '%d'", static_cast<int>(stance));
            return;
        }
        if (auto* ai = aiOf(entity, stance != 0))
            ai->stance = static_cast<components::AIStance>(stance);
    }, "", self);
    m_commands.registerCommand("setAiDestinationArea", [this, treeMask, aiOf](uint32_t entity, const std::string& area) {
        if (!m_entities.hasComponents(entity, treeMask))
            return;
        // An empty area clears the destination. Otherwise the component keeps a pointer to the
        // interned text, since `area` itself is gone after the call.
        if (auto* ai = aiOf(entity, !area.empty()))
            ai->destinationArea = area.empty() ? nullptr : vdl::utils::StringPool::intern(area);
    }, "", self);
    m_commands.registerCommand("setAiAvoidArea", [this, treeMask, aiOf](uint32_t entity, const std::string& area) {
        if (!m_entities.hasComponents(entity, treeMask))
            return;
        // Works as for the destination: an empty name clears the area and creates nothing.
        if (auto* ai = aiOf(entity, !area.empty()))
            ai->avoidArea = area.empty() ? nullptr : vdl::utils::StringPool::intern(area);
    }, "", self);
    m_commands.registerCommand("setAiDestinationPriority", [this, treeMask, aiOf](uint32_t entity, uint32_t flag) {
        if (!m_entities.hasComponents(entity, treeMask))
            return;
        // Any flag but 1 switches the priority off, and only where a component already exists.
        if (auto* ai = aiOf(entity, flag == 1))
            ai->destinationPriority = flag == 1;
    }, "", self);
}

} // namespace scripting
