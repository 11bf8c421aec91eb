// Force affectors change particles' directions (velocities) every step: a constant push (linear
// force), a push that swings with a sine of time (sine force), attraction towards the affector
// (gravity), acceleration along the particle's own motion (jet), and a turn of positions and
// directions about an axis through the affector (vortex).
#pragma once

#include <cstdint>

#include "base/Quaternion.h"
#include "particle3d/FxComponents.h"

namespace ax {

class FxDynamicAttribute;

class FxBaseForceAffector : public FxAffector {
public:
    enum ForceApplication : int32_t { Average = 0, Add = 1 };

    void copyAttributesTo(FxAffector* target) override;

    Vec3 forceVector;
    Vec3 scaledVector;
    int32_t forceApplication = Add;
};

class FxLinearForceAffector : public FxBaseForceAffector {
public:
    void preUpdateAffector(float dt) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
};

class FxSineForceAffector : public FxBaseForceAffector {
public:
    void preUpdateAffector(float dt) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    void setFrequencyMin(float f);
    void setFrequencyMax(float f);

    float angle = 361;  // beyond a full turn: the first step starts the phase anew
    float frequencyMin = 1;
    float frequencyMax = 1;
    float frequency = 1;
};

class FxGravityAffector : public FxAffector {
public:
    void preUpdateAffector(float dt) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;

    float gravity = 1;
};

// Owns its attributes: a setter releases the one it replaces.
class FxJetAffector : public FxAffector {
public:
    FxJetAffector();
    ~FxJetAffector() override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    void setDynAcceleration(FxDynamicAttribute* attribute);

    float scaled = 0;
    FxDynamicAttribute* dynAcceleration = nullptr;
};

class FxVortexAffector : public FxAffector {
public:
    FxVortexAffector();
    ~FxVortexAffector() override;
    void preUpdateAffector(float dt) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    void setDynRotationSpeed(FxDynamicAttribute* attribute);

    Vec3 rotationVector;
    Quaternion rotation;
    FxDynamicAttribute* dynRotationSpeed = nullptr;
};

// A fixed attribute of the value, with one reference for its new owner.
FxDynamicAttribute* fxFixedAttribute(float value);
// Releases the attribute held in slot and keeps the new one.
void fxReplaceAttribute(FxDynamicAttribute*& slot, FxDynamicAttribute* attribute);
// A clone of source for target's slot, releasing what the slot held.
void fxCloneAttribute(FxDynamicAttribute* source, FxDynamicAttribute*& slot);

}  // namespace ax
