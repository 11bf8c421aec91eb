// The component bases the script-driven system drives: ax::FxEmitter, ax::FxAffector,
// ax::FxObserver and ax::FxRender. They hold what the system reads from every component and
// offer every hook it calls, each doing nothing here; the concrete components derive from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Object.h"
#include "base/Quaternion.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "particle3d/FxParticle3D.h"
#include "particle3d/ParticleSystem3D.h"

namespace ax {

class FxParticleSystem3D;

// The lifecycle hooks the system calls alike on its emitters, affectors and observers.
class FxLifecycleHooks {
public:
    virtual ~FxLifecycleHooks() = default;
    virtual void prepare() {}
    virtual void unPrepare() {}
    virtual void notifyStart() {}
    virtual void notifyStop() {}
    virtual void notifyPause() {}
    virtual void notifyResume() {}
    virtual void notifyRescaled(const Vec3&) {}
};

class FxDynamicAttribute;

// The settings every emitter shares, the emission-rate bookkeeping with its duration and
// repeat-delay cycle, and the default placement: a point at the emitter's world position. Shape
// emitters replace the position rule and, with autoDirection, the direction rule.
class FxEmitter : public Particle3DEmitter, public FxLifecycleHooks {
public:
    FxEmitter();
    ~FxEmitter() override;

    // A new autoreleased copy, carried by emitter particles and by system copies.
    virtual FxEmitter* clone() = 0;
    virtual void copyAttributesTo(FxEmitter* other);
    void notifyStart() override;
    void notifyRescaled(const Vec3& scale) override { emitterScale = scale; }
    void prepare() override;
    void unPrepare() override;
    virtual uint32_t calculateRequestedParticles(float dt);
    virtual void preUpdateEmitter(float) {}
    virtual void postUpdateEmitter(float dt);
    // Position, direction, speed, lifetime and the rest of a particle just taken from its pool.
    virtual void initParticleForEmission(FxParticle3D* particle);
    virtual void initParticlePosition(FxParticle3D* particle);
    virtual void initParticleDirection(FxParticle3D* particle);
    virtual void initParticleOrientation(FxParticle3D* particle);
    virtual void initParticleVelocity(FxParticle3D* particle);
    virtual void initParticleMass(FxParticle3D* particle);
    virtual void initParticleColor(FxParticle3D* particle);
    virtual void initParticleTextureCoords(FxParticle3D* particle);
    virtual float initParticleTimeToLive();
    virtual void initParticleDimensions(FxParticle3D* particle);
    // True when the emitter moved the particle with itself (keepLocal).
    virtual bool makeParticleLocal(FxParticle3D* particle);
    virtual bool isEmitterDone() const { return !enabled && !repeatDelaySet; }
    // Still registered with another technique although disabled: un-preparing must reach it.
    virtual bool isListening() const { return false; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool flag);

    Vec3 getDerivedPosition();
    // The spread angle in radians; a fixed angle is scaled by a uniform draw.
    float generateAngle();
    // The value of an attribute at the technique's time since start.
    float evaluate(FxDynamicAttribute* attribute, float defaultValue) const;

    void setParticleDirection(const Vec3& direction);
    void setForceEmission(bool flag);
    void setEmitsName(const std::string& emitted);
    // The attribute setters take over the caller's reference and release the one replaced.
    void setEmissionRate(FxDynamicAttribute* attribute);
    void setTimeToLive(FxDynamicAttribute* attribute);
    void setMass(FxDynamicAttribute* attribute);
    void setVelocity(FxDynamicAttribute* attribute);
    void setAngle(FxDynamicAttribute* attribute);
    void setDuration(FxDynamicAttribute* attribute);
    void setRepeatDelay(FxDynamicAttribute* attribute);
    void setAllParticleDimensions(FxDynamicAttribute* attribute);
    void setParticleWidth(FxDynamicAttribute* attribute);
    void setParticleHeight(FxDynamicAttribute* attribute);
    void setParticleDepth(FxDynamicAttribute* attribute);
    void setParticleOrientation(const Quaternion& q) { particleOrientation = q; }
    void setParticleOrientationRangeStart(const Quaternion& q);
    void setParticleOrientationRangeEnd(const Quaternion& q);
    void setParticleColor(const Vec4& c) { particleColor = c; }
    void setParticleColorRangeStart(const Vec4& c);
    void setParticleColorRangeEnd(const Vec4& c);
    void setParticleTextureCoords(uint16_t frame) { particleTextureCoords = frame; }
    void setParticleTextureCoordsRangeStart(uint16_t frame);
    void setParticleTextureCoordsRangeEnd(uint16_t frame);
    void setAutoDirection(bool flag) { autoDirection = flag; }
    void setKeepLocal(bool flag) { keepLocal = flag; }

    Vec3 localPosition;  // relative to the technique; set by the carrying particle when emitted
    Vec3 latestPosition;
    Vec3 latestPositionDiff;
    Vec3 derivedPosition;
    Vec3 emitterScale{1, 1, 1};
    std::string emitterType;
    std::string name;
    Vec3 particleDirection{0, 1, 0};
    Vec3 givenParticleDirection{0, 1, 0};
    Quaternion particleOrientation;
    Quaternion particleOrientationRangeStart;
    Quaternion particleOrientationRangeEnd;
    bool particleOrientationRangeSet = false;
    FxDynamicAttribute* angle = nullptr;
    FxDynamicAttribute* emissionRate = nullptr;
    std::string emitsName;
    FxDynamicAttribute* timeToLive = nullptr;
    FxDynamicAttribute* mass = nullptr;
    FxDynamicAttribute* velocity = nullptr;
    FxDynamicAttribute* duration = nullptr;
    FxDynamicAttribute* repeatDelay = nullptr;
    FxDynamicAttribute* allParticleDimensions = nullptr;
    bool allParticleDimensionsSet = false;
    FxDynamicAttribute* particleWidth = nullptr;
    bool particleWidthSet = false;
    FxDynamicAttribute* particleHeight = nullptr;
    bool particleHeightSet = false;
    FxDynamicAttribute* particleDepth = nullptr;
    bool particleDepthSet = false;
    Vec3 upVector;
    float emissionRemainder = 0;
    float durationRemaining = 0;
    bool durationSet = false;
    float repeatDelayRemaining = 0;
    bool repeatDelaySet = false;
    bool autoDirection = false;
    bool forceEmission = false;
    bool initialForceEmission = false;
    bool forceEmissionDone = false;
    bool initialForceEmissionDone = false;
    Vec4 particleColor{1, 1, 1, 1};
    Vec4 particleColorRangeStart{0, 0, 0, 1};
    Vec4 particleColorRangeEnd{1, 1, 1, 1};
    bool particleColorRangeSet = false;
    bool keepLocal = false;
    uint16_t particleTextureCoords = 0;
    uint16_t particleTextureCoordsRangeStart = 0;
    uint16_t particleTextureCoordsRangeEnd = 0;
    bool particleTextureCoordsRangeSet = false;
    bool initialEnabled = true;
    bool initialEnabledSet = false;
    int32_t emitsKind = FxParticle3D::Visual;       // the pool new particles come from
    FxEmitter* emittedEmitter = nullptr;            // not retained; found by emitsName
    FxParticleSystem3D* emittedSystem = nullptr;    // not retained; found by emitsName
    bool markedForEmission = false;                 // emitted by another emitter, not on its own

protected:
    FxParticleSystem3D* technique() const;
    // d + R(offset): the derived position plus the technique's orientation applied to offset.
    Vec3 placeTurned(const Vec3& offset);

private:
    void initTimeBased();
    static void replace(FxDynamicAttribute*& slot, FxDynamicAttribute* attribute);
};

// An affector changes the live particles of its technique every step. Made by type name through
// the affector manager; a copy is a new affector of the same type given this one's settings.
class FxAffector : public Particle3DAffector, public FxLifecycleHooks {
public:
    using ContextType = FxAffector;
    enum AffectSpecialisation : int32_t { Default = 0, TtlIncrease = 1, TtlDecrease = 2 };

    // A new autoreleased affector of the same type with this one's settings; null for a type the
    // manager does not make.
    virtual FxAffector* clone();
    void notifyRescaled(const Vec3& scale) override { affectorScale = scale; }
    virtual void preUpdateAffector(float) {}
    virtual void updatePUAffector(FxParticle3D*, float) {}
    virtual void postUpdateAffector(float) {}
    // Before updatePUAffector for the first particle of a pass, excluded or not.
    virtual void firstParticleUpdate(FxParticle3D*, float) {}
    virtual void initParticleForEmission(FxParticle3D*) {}
    // The base settings; every type first runs its base class's copy, then copies its own.
    virtual void copyAttributesTo(FxAffector* target);
    // The technique's per-particle entry: the first-particle hook, then the particle unless its
    // emitter is excluded.
    virtual void process(FxParticle3D* particle, float dt, bool firstParticle);

    // The position turned and scaled with the technique and placed at its derived position.
    const Vec3& getDerivedPosition();
    // 1, or the particle's time fraction rising or falling over its life; 1 without a particle.
    float calculateAffectSpecialisationFactor(const FxParticle3D* particle) const;
    void addEmitterToExclude(const std::string& emitterName);
    FxParticleSystem3D* technique() const;

    Vec3 position;
    Vec3 affectorScale{1, 1, 1};
    Vec3 derivedPosition;
    int32_t affectSpecialisation = Default;
    std::string affectorType;
    std::vector<std::string> excludedEmitters;
    std::string name;
    float massAffector = 1;
};

class FxEventHandler;

// An observer tests the particles of its technique and runs its event handlers on those that meet
// its condition. Made by type name through the observer manager.
class FxObserver : public Object, public FxLifecycleHooks {
public:
    using ContextType = FxObserver;

    ~FxObserver() override;

    // A new autoreleased observer of the same type with this one's settings and copies of its
    // handlers; null for a type the manager does not make.
    virtual FxObserver* clone();
    virtual bool isEnabled() const { return enabled; }
    // The first value set also becomes the one a start restores.
    virtual void setEnabled(bool flag);
    // Re-arms the observer: handlers not yet run, this frame observed, the first enabled value back.
    void notifyStart() override;
    // Also hands the scale to every handler.
    void notifyRescaled(const Vec3& scale) override;
    // The observe-interval countdown.
    virtual void preUpdateObserver(float dt);
    virtual void updateObserver(FxParticle3D* particle, float dt, bool firstParticle);
    virtual void postUpdateObserver(float) {}
    virtual void firstParticleUpdate(FxParticle3D*, float) {}
    // The condition; the particle is null for observers that test once a frame.
    virtual bool observe(FxParticle3D*, float) { return false; }
    virtual void copyAttributesTo(FxObserver* target);
    // The gate of the interval and of observe-until-event before the condition.
    virtual void handleObserve(FxParticle3D* particle, float dt);
    virtual void handleEvent(FxParticle3D* particle, float dt);

    // Retained; the handler learns its observer and the current scale.
    void addEventHandler(FxEventHandler* handler);
    const std::vector<FxEventHandler*>& getEventHandlers() const { return eventHandlers; }
    void setObserveInterval(float seconds) {
        observeInterval = seconds;
        observeIntervalSet = true;
    }
    void setObserveUntilEvent(bool flag) { observeUntilEvent = flag; }
    void setObserveParticleType(int32_t kind) {
        observeParticleType = kind;
        observeParticleTypeSet = true;
    }
    FxParticleSystem3D* technique() const { return particleSystem; }

    FxParticleSystem3D* particleSystem = nullptr;  // the owner, not retained
    std::string observerType;
    std::string name;
    bool enabled = true;
    bool initialEnabled = true;
    bool initialEnabledSet = false;
    bool observeThisFrame = true;
    bool observeUntilEvent = false;
    bool eventHandlersExecuted = false;
    Vec3 observerScale{1, 1, 1};
    int32_t observeParticleType = FxParticle3D::Visual;
    bool observeParticleTypeSet = false;
    std::vector<FxEventHandler*> eventHandlers;  // retained
    float observeInterval = 0.05f;
    float observeIntervalRemainder = 0;
    bool observeIntervalSet = false;
};

class FxRender : public Particle3DRender {
public:
    virtual FxRender* clone() = 0;
    virtual void prepare() {}
    virtual void unPrepare() {}
    virtual void updateRender(FxParticle3D*, float, bool /*firstParticle*/) {}

    bool handlesRotation = false;  // the render turns particles with the system itself
    std::string renderType;        // the script's renderer type; set only when the material was found
};

}  // namespace ax
