// The component bases the script-driven system drives: ax::FxEmitter, ax::FxAffector,
// ax::FxObserver and ax::FxRender. They hold what the system reads from every component and
// offer every hook it calls, each doing nothing here; the concrete components derive from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Object.h"
#include "base/Vec3.h"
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

class FxEmitter : public Particle3DEmitter, public FxLifecycleHooks {
public:
    // A new autoreleased copy, carried by emitter particles and by system copies.
    virtual FxEmitter* clone() = 0;
    virtual uint32_t calculateRequestedParticles(float) { return 0; }
    virtual void preUpdateEmitter(float) {}
    virtual void postUpdateEmitter(float) {}
    // Position, direction, speed, lifetime and the rest of a particle just taken from its pool.
    virtual void initParticleForEmission(FxParticle3D*) {}
    // True when the emitter keeps the particle's position itself.
    virtual bool makeParticleLocal(FxParticle3D*) { return false; }
    virtual bool isEmitterDone() const { return false; }
    bool isEnabled() const { return enabled; }

    std::string name;
    int32_t emitsKind = FxParticle3D::Visual;
    std::string emitsName;
    FxEmitter* emittedEmitter = nullptr;            // not retained; found by emitsName
    FxParticleSystem3D* emittedSystem = nullptr;    // not retained; found by emitsName
    bool markedForEmission = false;                 // emitted by another emitter, not on its own
    Vec3 localPosition;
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
};

}  // namespace ax
