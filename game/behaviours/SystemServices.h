// What actions ask of the rule systems above this library. The systems implement these small
// interfaces and hand them to the behaviour context, which holds them for as long as it lives.
#pragma once

#include "components/Component.h"
#include "components/ComponentType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace components {
class BehaviourTreeComponent;
class Blueprint;
} // namespace components
namespace scripting {
class EventData;
}

namespace behaviours {

// The behaviour-tree system's deferred work, applied at the end of its step.
class TreeSystemHooks {
public:
    virtual ~TreeSystemHooks() = default;
    // Replace the entity's behaviour-tree component once the entity is no longer busy.
    virtual void replaceComponent(uint32_t entity, std::unique_ptr<components::BehaviourTreeComponent> component) = 0;
    // Destroy the entity with its children, `attacker` as the cause.
    virtual void scheduleDestroy(uint32_t entity, uint32_t attacker) = 0;
    // Fire the event after the whole step.
    virtual void queueEvent(std::unique_ptr<scripting::EventData> event) = 0;
};

// The turn records the replay system keeps for the actions.
class ActionRecords {
public:
    virtual ~ActionRecords() = default;
    // The last charge: who charged and along which hexes (start first).
    virtual void setLastCharge(uint32_t entity, const std::vector<int32_t>& path) = 0;
    virtual uint32_t getLastChargedEntity() const = 0;
    virtual const std::vector<int32_t>& getLastChargePath() const = 0;
    // The entity last turned to an angle by a Face order.
    virtual void setLastRotatedEntity(uint32_t entity) = 0;
    // The weapon group of the last ranged attack.
    virtual int32_t getLastRangedWeaponGroup() const = 0;
    // The pre-morph snapshot: whose state is held and for which blueprint.
    virtual uint32_t getPreMorphEntity() const = 0;
    virtual const components::Blueprint* getPreMorphBlueprint() const = 0;
    // Holds a copy of every component of the entity, and its blueprint, as its pre-morph state.
    virtual void snapshotEntity(uint32_t entity) {}
    // Hands the held components over and forgets the snapshot; empty slots when none is held.
    virtual std::array<std::unique_ptr<components::Component>, components::kComponentTypeCount> takeSnapshotComponents()
    {
        return {};
    }
};

// Animation lengths of an entity's models, read from the model specifications of the mod; no
// action waits on anything drawn.
class AnimationTimes {
public:
    enum class Action : int32_t { Shoot = 3, Melee = 4, Unformed = 5, Door = 6 };
    virtual ~AnimationTimes() = default;
    // Duration in seconds of the action's animation of the entity's model and the release time
    // (duration x the model's attack time / (frames + 1)); without a model of its own, the
    // longest over its children; 0 when nothing is found.
    virtual float firingAnimation(uint32_t entity, Action action, float& releaseTime) const = 0;
    // The melee wait of the entity alone: the melee animation's duration, scaled by the model's
    // "melee-attack-time" / frame count when that is positive; 0 without a model.
    virtual float meleeAttackTime(uint32_t entity) const = 0;
    // The longest animation of the action among the entity and its figures, in seconds.
    virtual float longestAnimation(uint32_t entity, Action action) const = 0;
    // The door animation of the entity's own model (seconds); negative when it has no model.
    virtual float doorAnimation(uint32_t entity) const = 0;
    // The number of standing frames of the entity's own model; 0 without a model or frames.
    virtual int32_t standingFrames(uint32_t entity) const { return 0; }
};

// The move and anti-aircraft systems' answers.
class MotionServices {
public:
    virtual ~MotionServices() = default;
    // How hard the unit may brake (map units per time unit squared).
    virtual float decelerationLimit(uint32_t entity) const = 0;
    // Let the anti-aircraft fire engage the aircraft in the hex.
    virtual void engageAircraft(uint32_t entity, int32_t hexIndex) = 0;
};

} // namespace behaviours
