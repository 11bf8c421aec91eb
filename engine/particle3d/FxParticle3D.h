// ax::FxParticle3D: the record every pool of the script-driven system holds, either a visual
// particle or a carrier of an emitted emitter or technique; ax::FxBehaviour: per-particle logic
// cloned into every record; ax::FxListener: hears emission and expiry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Object.h"
#include "base/Quaternion.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "particle3d/Particle3D.h"

namespace ax {

class FxParticle3D;
class FxParticleSystem3D;

class FxBehaviour : public Object {
public:
    // A new autoreleased copy.
    virtual FxBehaviour* clone() = 0;
    virtual void prepare() {}
    virtual void unPrepare() {}
    virtual void initParticleForEmission(FxParticle3D*) {}
    virtual void updateBehaviour(FxParticle3D*, float) {}
    virtual void initParticleForExpiration(FxParticle3D*) {}
    virtual void notifyRescaled(const Vec3& scale) { behaviourScale = scale; }
    virtual void copyAttributesTo(FxBehaviour* other) const {
        other->particleSystem = particleSystem;
        other->behaviourType = behaviourType;
        other->behaviourScale = behaviourScale;
    }

    FxParticleSystem3D* particleSystem = nullptr;  // the technique holding the template, not retained
    std::string behaviourType;
    Vec3 behaviourScale{1, 1, 1};
};

class FxListener {
public:
    virtual ~FxListener() = default;
    virtual void particleEmitted(FxParticleSystem3D* system, FxParticle3D* particle) = 0;
    virtual void particleExpired(FxParticleSystem3D* system, FxParticle3D* particle) = 0;
    // The system releases its particles or goes; a listener that holds on to it lets go here.
    virtual void systemUnprepared(FxParticleSystem3D*) {}
};

class FxParticle3D : public Particle3D {
public:
    enum Kind : int32_t { Visual = 0, Technique = 1, Emitter = 2, Affector = 3, System = 4 };
    enum EventFlag : uint32_t { Expired = 1, Emitted = 2, Collided = 4 };

    static constexpr float DefaultTimeToLive = 10;
    static constexpr float DefaultMass = 1;

    // Releases the behaviour clones; the carried entity is the system's to release.
    ~FxParticle3D() override;

    // initialVelocity scaled by how far direction has grown or shrunk since emission.
    float calculateVelocity() const;
    // A 0 keeps that dimension.
    void setOwnDimensions(float newWidth, float newHeight, float newDepth);
    void calculateRadius();
    void copyBehaviours(const std::vector<FxBehaviour*>& templates);
    void initForEmission();
    void process(float dt);
    void initForExpiration();

    Object* particleEntity = nullptr;       // retained by the system that fills the pool
    Object* parentEmitter = nullptr;        // not retained
    void* visualData = nullptr;             // owned by the render
    int32_t particleKind = Visual;
    Vec3 initialPosition;
    Vec3 latestPosition;
    Vec3 direction;                         // units per second
    Vec3 initialDirection;
    float initialDirectionLength = 0;
    float initialVelocity = 0;
    float initialScaledDirectionLength = 0;
    Vec3 rotationAxis{0, 0, 1};
    Vec4 initialColor{1, 1, 1, 1};
    float zRotationSpeed = 0;
    Quaternion initialOrientation;
    float rotationSpeed = 0;
    float radius = 0.87f;
    std::vector<FxBehaviour*> behaviours;
    bool ownDimensions = false;
    uint32_t eventFlags = 0;
    bool frozen = false;
    float timeToLive = DefaultTimeToLive;
    float totalTimeToLive = DefaultTimeToLive;
    float timeFraction = 0;
    float mass = DefaultMass;
    float textureAnimationTimeStep = 0.1f;
    float textureAnimationTimeStepCount = 0;
    uint16_t textureCoordsCurrent = 0;
    bool textureAnimationDirectionUp = true;
    float zRotation = 0;
};

}  // namespace ax
