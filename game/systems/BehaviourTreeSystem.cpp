// One step: the completion countdown first (ActionCompleted fires at the start of the step after
// the busy set emptied, and only if it is still empty), then every tree in ascending entity id
// order, each looked up again because an earlier tick may have removed it, then the duration
// limit, then the deferred replacements, destructions and events, the arrival sets and the
// finishing set. Deferred entries are kept in ordered maps, so they are applied in id order.
#include "state/TurnCounter.h"
#include "systems/BehaviourTreeSystem.h"

#include "behaviours/BehaviourNode.h"
#include "behaviours/BehaviourTree.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "behaviours/MorphAction.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/MoveComponent.h"
#include "components/TurnCounterComponent.h"
#include "logic/EntityInfo.h"
#include "logic/QueryServices.h"
#include "scripting/CommandManager.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "utils/Log.h"
#include "utils/Saturating.h"

#include <algorithm>
#include <string>

namespace systems {

using behaviours::NodeResult;
using components::ComponentType;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

// The spawn kinds of the script commands "spawn" and "spawnAtIDLocation".
bool isScriptSpawn(uint32_t kind) { return kind == 2 || kind == 4 || kind == 7; }

std::string joinIds(const std::set<uint32_t>& ids)
{
    std::string text;
    for (uint32_t id : ids) {
        if (!text.empty())
            text += ", ";
        text += std::to_string(id);
    }
    return text;
}

} // namespace

BehaviourTreeSystem::BehaviourTreeSystem(state::EntityManager& entities, scripting::EventManager& events,
    logic::QueryServices& rules, const staticmodel::Mod& mod, behaviours::BehaviourTreeLibrary& library,
    scripting::CommandManager& commands, components::BlueprintManager& blueprints, state::TurnRecords& records,
    behaviours::AnimationTimes& animations, behaviours::RouteSearch& routes)
    : m_entities(entities)
    , m_events(events)
    , m_mod(mod)
    , m_library(library)
    , m_commands(commands)
    , m_blueprints(blueprints)
    , m_context{entities, rules.positions, rules.entityInfo, rules.combat, rules.moves, nullptr, events, *this, records,
          animations, nullptr, m_requests, {}, routes}
{
    m_commands.registerCommand(
        "removeByAir", [this](uint32_t entity) { m_context.namedSets["removeByAir"].insert(entity); }, "", this);
    m_events.addGlobalListener([this](const EventData& event) { onEvent(event); });
}

BehaviourTreeSystem::~BehaviourTreeSystem() { m_commands.unregisterOwner(this); }

components::TurnCounterComponent* BehaviourTreeSystem::turnCounter() const
{
    return state::turnCounter(m_entities);
}

void BehaviourTreeSystem::onEvent(const EventData& event)
{
    const auto type = static_cast<uint32_t>(event.id());
    if (m_library.listensTo(type)) {
        // Ascending id order, so that rolls made by event handlers come in the same order on
        // every machine.
        for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::BehaviourTree)) {
            auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(id);
            if (tree != nullptr && tree->tree != nullptr)
                behaviours::treeOf(*tree)->onEvent(event, *tree, m_context, id);
        }
    }
    if (event.id() == EventTypeId::EntitySpawned && isScriptSpawn(event.unsignedAt(1)))
        m_arrivals[1 - m_readArrivals].insert(event.unsignedAt(0));
}

void BehaviourTreeSystem::update(bool, float dt)
{
    components::TurnCounterComponent* counter = turnCounter();
    if (counter == nullptr)
        return;
    std::set<uint32_t>& busy = counter->pendingEntities;

    if (m_completionCountdown > 0) {
        const int32_t was = m_completionCountdown--;
        if (was == 1 && busy.empty())
            m_events.fire(EventData(EventTypeId::ActionCompleted));
    }

    std::set<uint32_t>& arrivals = m_arrivals[m_readArrivals];
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::BehaviourTree)) {
        auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(id);
        if (tree == nullptr || tree->tree == nullptr)
            continue;
        if (!arrivals.empty() && arrivals.count(id) != 0) {
            tree->wake();
            if (behaviours::treeOf(*tree)->getArrival() != nullptr) {
                behaviours::treeOf(*tree)->getArrival()->tick(*tree, m_context, id, dt);
                tree = m_entities.getComponent<components::BehaviourTreeComponent>(id);
                if (tree == nullptr)
                    continue;
            }
        }
        // A unit cut off for running too long stays still: a tree that ran on once runs on
        // again, and would hold its side's turn after every order. An order given to it is
        // dropped, and whoever gave it hears at once that the action is over.
        if (tree->stopped) {
            if (tree->currentOrder) {
                tree->currentOrder.reset();
                tree->orderInProgress = true;
                if (counter->pendingEntities.empty())
                    m_completionCountdown = 1;
            }
            continue;
        }
        const behaviours::BehaviourNode* root = behaviours::treeOf(*tree)->getRoot();
        const bool wasAsleep = tree->asleep;
        if (wasAsleep && !m_sleepCheck)
            continue;
        m_sleepersChecked += wasAsleep ? 1 : 0;
        if (wasAsleep && (root == nullptr || !root->restsIdle(*tree) || counter->pendingEntities.count(id) != 0)) {
            ++m_missedWakes;
            logger_log(LOGGER_WARNING, "BehaviourTreeSystem: the sleeping tree of %u was changed without a wake", id);
        }
        const orders::Order* orderBefore = tree->currentOrder.get();
        // An order's first tick: the dispatcher put it there since the last one.
        const bool freshOrder = orderBefore != nullptr && tree->tickedOrder.lock() != tree->currentOrder;
        tree->tickedOrder = tree->currentOrder;
        const uint64_t removals = m_entities.removals();
        NodeResult result = NodeResult::Invalid;
        m_ticking = id;
        ++m_ticks;
        if (root != nullptr)
            result = root->tick(*tree, m_context, id, dt);
        m_ticking = state::kNoEntity;
        if (result == NodeResult::Failed || result == NodeResult::Invalid) {
            tree = m_entities.getComponent<components::BehaviourTreeComponent>(id);
            if (tree != nullptr && root != nullptr && root->restsIdle(*tree))
                tree->asleep = true;
            else if (wasAsleep) {
                ++m_missedWakes;
                logger_log(LOGGER_WARNING, "BehaviourTreeSystem: the sleeping tree of %u acted when ticked", id);
            }
        } else if (wasAsleep) {
            ++m_missedWakes;
            logger_log(LOGGER_WARNING, "BehaviourTreeSystem: the sleeping tree of %u acted when ticked", id);
        }
        if (wasAsleep && m_entities.removals() != removals)
            ++m_missedWakes;

        // The counter may have been replaced by a reload inside the tick; read it again.
        counter = turnCounter();
        if (counter == nullptr)
            return;
        std::set<uint32_t>& busyNow = counter->pendingEntities;
        const size_t before = busyNow.size();
        if (!m_entities.exists(id) || result == NodeResult::Failed || result == NodeResult::Invalid)
            busyNow.erase(id);
        else
            busyNow.insert(id);
        if (busyNow.size() > before) {
            logger_log(LOGGER_INFO, "Entity %u became active", id);
            if (before == 0) {
                counter->stepIndex = vdl::utils::saturatingAdd(counter->stepIndex, 1);
                m_events.fire(EventData(EventTypeId::ActionStarted));
            }
        } else if (busyNow.size() < before) {
            logger_log(LOGGER_INFO, "Entity %u became inactive", id);
            if (busyNow.empty())
                m_completionCountdown = 1;
        } else if (orderBefore != nullptr && busyNow.empty() && (result == NodeResult::Failed || result == NodeResult::Invalid)) {
            // An order the tree ended, or failed on as it came, without ever acting on it:
            // whoever gave it waits for the action's end all the same.
            const auto* after = m_entities.getComponent<components::BehaviourTreeComponent>(id);
            if (freshOrder || after == nullptr || after->currentOrder.get() != orderBefore)
                m_completionCountdown = 1;
        }
    }

    counter = turnCounter();
    if (counter == nullptr)
        return;
    if (counter->pendingEntities.empty())
        m_elapsed = 0.0f;
    else
        m_elapsed += dt;
    timeBusyEntities(*counter, dt);

    for (auto it = m_pendingReplacements.begin(); it != m_pendingReplacements.end();) {
        if (counter->pendingEntities.count(it->first) != 0) {
            ++it;
            continue;
        }
        const uint32_t id = it->first;
        m_entities.removeComponent(id, ComponentType::BehaviourTree);
        m_entities.addComponent(std::move(it->second), id);
        logger_log(LOGGER_INFO, "Replaced the BehaviourTreeComponent for %u", id);
        it = m_pendingReplacements.erase(it);
    }

    const auto destructions = std::move(m_pendingDestructions);
    m_pendingDestructions.clear();
    for (const auto& [id, attacker] : destructions)
        components::ChildLinksComponent::destroyWithChildren(
            id, attacker, m_entities, m_events, components::ChildLinksComponent::LeadersSurvive::No);

    auto events = std::move(m_queuedEvents);
    m_queuedEvents.clear();
    for (const auto& event : events)
        m_events.fire(*event);

    m_arrivals[m_readArrivals].clear();
    m_readArrivals = 1 - m_readArrivals;

    counter = turnCounter();
    if (counter == nullptr)
        return;
    const bool wasBusy = !counter->pendingEntities.empty();
    for (uint32_t id : counter->pendingEntities2)
        counter->pendingEntities.erase(id);
    if (wasBusy && counter->pendingEntities.empty())
        m_completionCountdown = 1;
    counter->pendingEntities2.clear();
}

void BehaviourTreeSystem::timeBusyEntities(components::TurnCounterComponent& counter, float dt)
{
    const std::set<uint32_t>& busy = counter.pendingEntities;
    // Each busy entity is timed on its own: one that never ends is cut off without taking the
    // actions of units that began later with it.
    for (auto it = m_busyTimes.begin(); it != m_busyTimes.end();)
        it = busy.count(it->first) == 0 ? m_busyTimes.erase(it) : std::next(it);
    std::set<uint32_t> overdue;
    for (uint32_t id : busy) {
        float& time = m_busyTimes[id];
        time += dt;
        if (time > staticmodel::Mod::getActionDurationLimit())
            overdue.insert(id);
    }
    if (!overdue.empty())
        cutOff(counter, overdue);
}

void BehaviourTreeSystem::cutOff(components::TurnCounterComponent& counter, const std::set<uint32_t>& overdue)
{
    logger_log(LOGGER_WARNING, "Action duration limit %f exceeded, active: %s",
        static_cast<double>(staticmodel::Mod::getActionDurationLimit()), joinIds(overdue).c_str());
    for (uint32_t id : overdue) {
        if (auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(id)) {
            tree->currentOrder.reset();
            tree->resetRunningState();
            // The turn counter's waits end with the units it waits for; it must end later turns.
            tree->stopped = m_entities.getComponent<components::TurnCounterComponent>(id) == nullptr;
            // Done for this turn: no order is offered to it again before its side's next turn.
            tree->orderInProgress = true;
        }
        if (auto* move = m_entities.getComponent<components::MoveComponent>(id)) {
            move->velocity = ax::Vec3{};
            move->acceleration = ax::Vec3{};
        }
        counter.pendingEntities.erase(id);
        m_busyTimes.erase(id);
    }
    // What the stopped entities asked for in this step is not carried out.
    m_requests.dropRequestsOf(overdue);
    if (counter.pendingEntities.empty()) {
        m_completionCountdown = 1;
        m_elapsed = 0.0f;
    }
}

void BehaviourTreeSystem::entityRemoved(uint32_t entity)
{
    // A replacement for a removed entity would bring it back as a bare tree.
    m_pendingReplacements.erase(entity);
    components::TurnCounterComponent* counter = turnCounter();
    if (counter == nullptr || counter->pendingEntities2.count(entity) != 0)
        return;
    if (counter->pendingEntities.erase(entity) != 0 && counter->pendingEntities.empty())
        m_completionCountdown = 1;
    // A unit removed by a trigger on an event of its own tick before it ever became busy (on
    // setting out, or on facing its target): whoever gave it the order waits for the action's end.
    else if (entity == m_ticking && counter->pendingEntities.empty())
        m_completionCountdown = 1;
}

void BehaviourTreeSystem::scenarioClosed()
{
    m_context.world = nullptr;
    m_requests.clearMovementAndFire();
}

void BehaviourTreeSystem::replaceComponent(uint32_t entity, std::unique_ptr<components::BehaviourTreeComponent> component)
{
    m_pendingReplacements[entity] = std::move(component);
}

void BehaviourTreeSystem::scheduleDestroy(uint32_t entity, uint32_t attacker) { m_pendingDestructions[entity] = attacker; }

void BehaviourTreeSystem::queueEvent(std::unique_ptr<EventData> event) { m_queuedEvents.push_back(std::move(event)); }

void BehaviourTreeSystem::morphEntity(uint32_t entity, const std::string& blueprintName)
{
    auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(entity);
    if (tree == nullptr)
        return;
    const components::Blueprint* target = m_blueprints.findBlueprint(blueprintName, components::BlueprintManager::Warn::No);
    if (target == nullptr)
        return;
    if (const components::Blueprint* variant = m_context.entityInfo.findMorphVariant(*target))
        target = variant;
    tree->wake();
    // A transient action: node id 0, scripted mode; the script runs between steps, so one frame.
    const behaviours::MorphAction action(0, m_library.services(), behaviours::MorphAction::kScripted);
    action.morph(*tree, m_context, entity, target, 1.0f / 60.0f);
}

} // namespace systems
