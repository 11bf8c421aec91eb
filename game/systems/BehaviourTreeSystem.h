// Ticks the behaviour tree of every entity that has one, once per step in ascending id order, and
// keeps the busy set (the entities whose action is in progress, held in the turn counter):
// ActionStarted when the first action of a burst starts, ActionCompleted at the start of the step
// after the busy set became empty. An entity busy for longer than the rules allow (each is timed on
// its own) is cut off: its order and running state go, and a unit stays stopped for good (an order
// given to it is dropped and reported over), so a tree that never rests cannot hold its side's
// turn. An order the tree ends or fails on as it comes ends the action all the same.
//
// It owns the request tables through which actions hand work to the move and weapon systems, and
// applies at the end of its step what actions deferred: replaced behaviour-tree components,
// destructions and queued events. It forwards fired events to the trees that listen to them and
// ticks a script-spawned entity's arrival tree once, in the step after the spawn.
//
// A tree whose tick failed and whose nodes say a further tick would fail and change nothing while
// its order and node data stay as they are sleeps: it is not ticked until something gives it an
// order or writes its node data (an event it hears, another unit's action, an arrival), which
// wakes it. With the sleep check on, sleeping trees are ticked too and any that was not resting
// or did something is counted and reported: a wake that was missed.
#pragma once

#include "behaviours/BehaviourContext.h"
#include "behaviours/RequestTables.h"
#include "behaviours/SystemServices.h"
#include "components/Forward.h"
#include "logic/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/System.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace behaviours {
class BehaviourTreeLibrary;
class RouteSearch;
}

namespace systems {

class BehaviourTreeSystem final : public System, public behaviours::TreeSystemHooks {
public:
    // Builds the context over the query services, the turn records, the animation times and the
    // route search; listens to every fired event and registers "removeByAir".
    BehaviourTreeSystem(state::EntityManager& entities, scripting::EventManager& events, logic::QueryServices& rules,
        const staticmodel::Mod& mod, behaviours::BehaviourTreeLibrary& library, scripting::CommandManager& commands,
        components::BlueprintManager& blueprints, state::TurnRecords& records,
        behaviours::AnimationTimes& animations, behaviours::RouteSearch& routes);
    ~BehaviourTreeSystem() override;
    BehaviourTreeSystem(const BehaviourTreeSystem&) = delete;
    BehaviourTreeSystem& operator=(const BehaviourTreeSystem&) = delete;

    // ---- Wiring (once, by the composition root) ----
    behaviours::BehaviourContext& context() { return m_context; }
    // The move system, built after this one.
    void setMoveAndAntiAircraft(behaviours::MotionServices* motion) { m_context.motion = motion; }

    // ---- System ----
    void update(bool moreStepsThisFrame, float dt) override;
    void entityRemoved(uint32_t entity) override;
    void scenarioLoaded(const staticmodel::World& world) override { m_context.world = &world; }
    void stateOnlyLoaded() override { m_context.requests.clearMovementAndFire(); }
    void scenarioClosed() override;

    // ---- Request tables (emptied by their consuming systems) ----
    behaviours::RequestTables& requests() { return m_requests; }

    // ---- Deferred work (behaviours::TreeSystemHooks) ----
    void replaceComponent(uint32_t entity, std::unique_ptr<components::BehaviourTreeComponent> component) override;
    void scheduleDestroy(uint32_t entity, uint32_t attacker) override;
    void queueEvent(std::unique_ptr<scripting::EventData> event) override;

    // The script command "morph": morphs the entity into the named blueprint (or its morph variant)
    // as a scripted morph action would. Nothing happens for an entity without a tree or an unknown
    // blueprint.
    void morphEntity(uint32_t entity, const std::string& blueprintName);

    // Seconds of game time the current burst has run (each entity's own time is what the limit
    // is measured against).
    float elapsedBusyTime() const { return m_elapsed; }

    // Ticks sleeping trees as well and counts those that would have done something.
    void setSleepCheck(bool on) { m_sleepCheck = on; }
    // The sleeping trees found not resting, or acting when ticked, since the check was turned on.
    uint64_t missedWakes() const { return m_missedWakes; }
    // Trees ticked since the system was built, and of those the sleeping ones the check ticked.
    uint64_t ticks() const { return m_ticks; }
    uint64_t sleepersChecked() const { return m_sleepersChecked; }

private:
    components::TurnCounterComponent* turnCounter() const;
    void onEvent(const scripting::EventData& event);
    // Times every busy entity and cuts off those busy for longer than the rules allow.
    void timeBusyEntities(components::TurnCounterComponent& counter, float dt);
    // Ends the entities' orders and running state and stops them until they are given an order.
    void cutOff(components::TurnCounterComponent& counter, const std::set<uint32_t>& overdue);

    state::EntityManager& m_entities;
    scripting::EventManager& m_events;
    const staticmodel::Mod& m_mod;
    behaviours::BehaviourTreeLibrary& m_library;
    scripting::CommandManager& m_commands;
    components::BlueprintManager& m_blueprints;
    behaviours::RequestTables m_requests;
    behaviours::BehaviourContext m_context;

    float m_elapsed = 0.0f;
    std::map<uint32_t, float> m_busyTimes; // seconds of game time each busy entity has been busy
    std::map<uint32_t, std::unique_ptr<components::BehaviourTreeComponent>> m_pendingReplacements;
    std::set<uint32_t> m_arrivals[2];
    int m_readArrivals = 0;
    std::map<uint32_t, uint32_t> m_pendingDestructions;
    std::vector<std::unique_ptr<scripting::EventData>> m_queuedEvents;
    int32_t m_completionCountdown = 0;
    uint32_t m_ticking = 0xFFFFFFFFu; // the entity whose root is being ticked
    bool m_sleepCheck = false;
    uint64_t m_missedWakes = 0;
    uint64_t m_ticks = 0;
    uint64_t m_sleepersChecked = 0;
};

} // namespace systems
