// Affectors that change how particles look rather than where they fly: colour over life, size
// and speed growth, geometry and texture rotation, random jitter and texture frame animation.
// Their varying settings are dynamic attributes they own.
#pragma once

#include <cstdint>
#include <map>

#include "base/Quaternion.h"
#include "base/Vec4.h"
#include "particle3d/FxComponents.h"

namespace ax {

// The declaration alone is enough because the classes here hold only pointers to it. Deleting or
// calling through such a pointer needs the full type, so destructors that free attributes belong
// in a source file that includes it.
class FxDynamicAttribute;

class FxColorAffector : public FxAffector {
public:
    // The enumerators share int32_t with the field and setter, so they convert without a cast. A
    // raw integer is stored just as readily, and the setter does no range check.
    enum ColorOperation : int32_t { Multiply = 0, Set = 1 };

    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    // The map orders entries by time whatever the order of the calls. A second colour at the same
    // time replaces the first: adding red and then blue at 0.5 leaves only blue.
    void addColor(float time, const Vec4& colour) { colorMap[time] = colour; }
    void setColorOperation(int32_t operation) { colorOperation = operation; }

    // Keys are compared as exact floats, so two times that differ by a rounding error become two
    // separate entries.
    std::map<float, Vec4> colorMap;
    int32_t colorOperation = Set;
};

// Holds one attribute per axis and one for all three, each paired with its own set flag. The
// pointers are raw, so a plain memberwise copy would leave two affectors pointing at the same
// attributes.
class FxScaleAffector : public FxAffector {
public:
    FxScaleAffector();
    ~FxScaleAffector() override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    void setDynScaleX(FxDynamicAttribute* attribute);
    void setDynScaleY(FxDynamicAttribute* attribute);
    void setDynScaleZ(FxDynamicAttribute* attribute);
    void setDynScaleXYZ(FxDynamicAttribute* attribute);

    FxDynamicAttribute* dynScaleX = nullptr;
    FxDynamicAttribute* dynScaleY = nullptr;
    FxDynamicAttribute* dynScaleZ = nullptr;
    FxDynamicAttribute* dynScaleXYZ = nullptr;
    bool dynScaleXSet = false;
    bool dynScaleYSet = false;
    bool dynScaleZSet = false;
    bool dynScaleXYZSet = false;
    bool sinceStartSystem = false;
};

class FxScaleVelocityAffector : public FxAffector {
public:
    FxScaleVelocityAffector();
    ~FxScaleVelocityAffector() override;
    // A particle at rest has no direction to grow along and keeps its direction.
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    void setDynScaleVelocity(FxDynamicAttribute* attribute);

    FxDynamicAttribute* dynScaleVelocity = nullptr;
    bool sinceStartSystem = false;
    bool stopAtFlip = false;
};

class FxGeometryRotator : public FxAffector {
public:
    FxGeometryRotator();
    ~FxGeometryRotator() override;
    void initParticleForEmission(FxParticle3D* particle) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    // The axis is stored as given, without being normalised. The flag records that a caller chose
    // one, which the vector's value alone cannot tell apart from the starting value.
    void setRotationAxis(const Vec3& axis) {
        rotationAxis = axis;
        rotationAxisSet = true;
    }
    void setRotationSpeed(FxDynamicAttribute* attribute);
    void setUseOwnRotationSpeed(bool flag) { useOwnRotationSpeed = flag; }

    float scaledRotationSpeed = 0;
    bool useOwnRotationSpeed = false;
    FxDynamicAttribute* dynRotationSpeed = nullptr;
    Quaternion workRotation;
    Vec3 rotationAxis;
    bool rotationAxisSet = false;
};

class FxRandomiser : public FxAffector {
public:
    void preUpdateAffector(float dt) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    // Lowers the flag at the end of an update, so it has to be raised again before a later frame
    // can see it true. Its initial true covers the time before the first call.
    void postUpdateAffector(float) override { updateThisFrame = false; }
    void copyAttributesTo(FxAffector* target) override;
    void setMaxDeviationX(float value) { maxDeviationX = value; }
    void setMaxDeviationY(float value) { maxDeviationY = value; }
    void setMaxDeviationZ(float value) { maxDeviationZ = value; }
    void setRandomDirection(bool flag) { randomDirection = flag; }
    // Fills the elapsed time along with the step. After setTimeStep(0.5f) both are 0.5, so a full
    // step already counts as passed instead of having to build up from 0. Calling it again resets
    // the elapsed time in the same way.
    void setTimeStep(float seconds) { timeStep = timeSinceLastUpdate = seconds; }

    float maxDeviationX = 0;
    float maxDeviationY = 0;
    float maxDeviationZ = 0;
    float timeSinceLastUpdate = 0;
    float timeStep = 0;
    bool randomDirection = true;
    bool updateThisFrame = true;
};

class FxTextureAnimator : public FxAffector {
public:
    enum TextureAnimationType : int32_t { Loop = 0, UpDown = 1, Random = 2 };

    void initParticleForEmission(FxParticle3D* particle) override;
    void preUpdateAffector(float dt) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    // The flag separates an explicit step of 0 from the default, which is also 0.
    void setAnimationTimeStep(float seconds) {
        animationTimeStep = seconds;
        animationTimeStepSet = true;
    }
    void setTextureAnimationType(int32_t type) { textureAnimationType = type; }
    void setTextureCoordsStart(uint16_t index) { textureCoordsStart = index; }
    void setTextureCoordsEnd(uint16_t index) { textureCoordsEnd = index; }
    void setStartRandom(bool flag) { startRandom = flag; }
    // Being const, this cannot change the animator's own counters or frame range, so working out
    // one particle's frame does not disturb those settings for the next particle.
    void determineNextTextureCoords(FxParticle3D* particle) const;

    float animationTimeStep = 0;
    float animationTimeStepCount = 0;
    bool startRandom = true;
    bool animationTimeStepSet = false;
    bool nextIndex = false;
    int32_t textureAnimationType = Loop;
    // Start and end both begin at 0, so the range stays on the first index until the setters widen
    // it. Neither setter checks that start is not above end.
    uint16_t textureCoordsStart = 0;
    uint16_t textureCoordsEnd = 0;

private:
    uint16_t randomFrame() const;
};

class FxTextureRotator : public FxAffector {
public:
    FxTextureRotator();
    ~FxTextureRotator() override;
    void initParticleForEmission(FxParticle3D* particle) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    void setRotation(FxDynamicAttribute* attribute);
    void setRotationSpeed(FxDynamicAttribute* attribute);
    void setUseOwnRotationSpeed(bool flag) { useOwnRotationSpeed = flag; }

    bool useOwnRotationSpeed = false;
    float scaledRotationSpeed = 0;
    // One full turn in radians, rounded to float.
    float twoPiRad = 6.2831855f;
    FxDynamicAttribute* dynRotation = nullptr;
    FxDynamicAttribute* dynRotationSpeed = nullptr;
};

}  // namespace ax
