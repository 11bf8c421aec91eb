// What actions ask of the rule systems above this library. The systems implement these small
// interfaces and hand them to the behaviour context, which holds them for as long as it lives.
#pragma once

#include "components/Component.h"
#include "components/Forward.h"
#include "scripting/Forward.h"

#include <cstdint>
#include <memory>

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
