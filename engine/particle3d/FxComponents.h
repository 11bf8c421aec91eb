// The component bases the script-driven system drives: ax::FxEmitter, ax::FxAffector,
// ax::FxObserver and ax::FxRender. They hold what the system reads from every component and
// offer every hook it calls, each doing nothing here; the concrete components derive from them.
#pragma once

#include <cstdint>
#include <string>

#include "base/Object.h"
#include "base/Quaternion.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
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
    std::string renderType;        // the script's renderer type; set only when the material was found
};

}  // namespace ax
