// Steering and path affectors move particles relative to each other or along a shape: align
// (each particle turned towards the one visited before it), flock centering, line (sideways jumps
// off the emission line at a fixed time step), particle follower (each particle kept a minimum
// distance behind the previous one) and path follower (a spline over each particle's life).
// Collision avoidance and velocity matching keep a radius and leave particles alone.
#pragma once

#include "particle3d/FxComponents.h"
#include "particle3d/FxHermiteSpline.h"

namespace ax {

class FxAlignAffector : public FxAffector {
public:
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void firstParticleUpdate(FxParticle3D* particle, float) override { previousParticle = particle; }
    void copyAttributesTo(FxAffector* target) override;

    bool resize = false;
    FxParticle3D* previousParticle = nullptr;  // not owned
};

class FxFlockCenteringAffector : public FxAffector {
public:
    void preUpdateAffector(float dt) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;

    Vec3 sum;
    Vec3 average;
    float count = 0;
};

class FxCollisionAvoidanceAffector : public FxAffector {
public:
    void copyAttributesTo(FxAffector* target) override;

    float avoidanceRadius = 100;
};

class FxVelocityMatchingAffector : public FxAffector {
public:
    void copyAttributesTo(FxAffector* target) override;

    float radius = 100;
};

class FxLineAffector : public FxAffector {
public:
    void notifyRescaled(const Vec3& scale) override { scaledMaxDeviation = maxDeviation * scale.length(); }
    void preUpdateAffector(float dt) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void postUpdateAffector(float) override { updateDue = false; }
    void firstParticleUpdate(FxParticle3D*, float) override { first = true; }
    void copyAttributesTo(FxAffector* target) override;
    void setMaxDeviation(float deviation);
    void setDrift(float value);
    // Only a positive step is taken: the time since the last jump is counted down by it.
    void setTimeStep(float seconds);

    float maxDeviation = 1;
    float scaledMaxDeviation = 1;
    Vec3 end;
    float timeSinceLastUpdate = 0;
    float timeStep = 0.1f;
    float drift = 0;
    float oneMinusDrift = 1;
    bool updateDue = true;
    bool first = true;
};

class FxParticleFollower : public FxAffector {
public:
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void firstParticleUpdate(FxParticle3D*, float) override { first = true; }
    void copyAttributesTo(FxAffector* target) override;

    float minDistance = 10;
    float maxDistance = 3.40282e+38f;
    Vec3 positionPreviousParticle;
    bool first = false;
};

class FxPathFollower : public FxAffector {
public:
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    void addPoint(const Vec3& point) { spline.appendPoint(point); }

    FxHermiteSpline spline;
};

}  // namespace ax
