// The component bases the script-driven system drives: ax::FxEmitter, ax::FxAffector,
// ax::FxObserver and ax::FxRender. They hold what the system reads from every component and
// offer every hook it calls, each doing nothing here; the concrete components derive from them.
#pragma once

#include <cstdint>
#include <string>

#include "base/Object.h"
#include "base/Vec3.h"
#include "particle3d/FxParticle3D.h"
#include "particle3d/ParticleSystem3D.h"

namespace ax {

class FxParticleSystem3D;

// The lifecycle hooks the system calls alike on its emitters and affectors.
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

class FxAffector : public Particle3DAffector, public FxLifecycleHooks {
public:
    virtual FxAffector* clone() = 0;
    virtual void preUpdateAffector(float) {}
    virtual void process(FxParticle3D*, float, bool /*firstParticle*/) {}
    virtual void postUpdateAffector(float) {}
    virtual void initParticleForEmission(FxParticle3D*) {}

    std::string name;
};

class FxObserver : public Object {
public:
    virtual FxObserver* clone() = 0;
    virtual void notifyStart() {}
    virtual void notifyStop() {}
    virtual void notifyRescaled(const Vec3&) {}
    virtual void preUpdateObserver(float) {}
    virtual void updateObserver(FxParticle3D*, float, bool /*firstParticle*/) {}
    virtual void postUpdateObserver(float) {}
    bool isEnabled() const { return enabled; }

    FxParticleSystem3D* particleSystem = nullptr;  // the owner, not retained
    std::string name;
    bool enabled = true;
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
