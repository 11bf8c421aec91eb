/*
 * Works out, for each affector, how a particle's direction changes in a step, and lists the script
 * words that configure it. Work common to all particles is done once in preUpdateAffector and kept
 * in members; updatePUAffector then applies it to one particle at a time, so the first must run
 * before the second in each step. Jet has no such shared part and samples its attribute per
 * particle. Jet and vortex each own one reference to a dynamic attribute, and setters, copies and
 * destructors all hand it over through fxReplaceAttribute. The tables at the end tie keywords to
 * members and setters, and fxForceAffectorTypes gives them out.
 */
#include "particle3d/FxForceAffectors.h"

#include <cmath>

#include "base/Mat4.h"
#include "base/RandomEngine.h"
#include "particle3d/FxAffectorManager.h"
#include "particle3d/FxDynamicAttribute.h"
#include "particle3d/FxParticleSystem3D.h"

namespace ax {

namespace fx_force_affectors_cpp {
constexpr double kTwoPi = 6.283185307179586;
}  // namespace fx_force_affectors_cpp

FxDynamicAttribute* fxFixedAttribute(float value) {
    auto* fixed = new FxDynamicAttributeFixed;
    fixed->setValue(value);
    return fixed;
}

// Takes over the caller's reference without retaining it, so the caller must not release the
// attribute afterwards. Passing null just empties the slot, which is how the destructors let go.
// The early return matters: releasing an attribute that is being put back in its own slot could
// destroy it while it is still held.
void fxReplaceAttribute(FxDynamicAttribute*& slot, FxDynamicAttribute* attribute) {
    if (slot == attribute) return;
    if (slot) slot->release();
    slot = attribute;
}

// The clone's reference goes to the slot, so source and copy never share an attribute. A null
// source leaves the slot null.
void fxCloneAttribute(FxDynamicAttribute* source, FxDynamicAttribute*& slot) { fxReplaceAttribute(slot, source ? source->clone() : nullptr); }

// --- Base and linear force ------------------------------------------------------------------------

void FxBaseForceAffector::copyAttributesTo(FxAffector* target) {
    // The cast is unchecked: target must be of the same affector class. scaledVector is left out
    // because preUpdateAffector computes it anew each step.
    FxAffector::copyAttributesTo(target);
    auto* force = static_cast<FxBaseForceAffector*>(target);
    force->forceVector = forceVector;
    force->forceApplication = forceApplication;
}

void FxLinearForceAffector::preUpdateAffector(float dt) { scaledVector = forceVector * dt; }

void FxLinearForceAffector::updatePUAffector(FxParticle3D* particle, float) {
    if (forceApplication == Add) {
        particle->direction += scaledVector * calculateAffectSpecialisationFactor(particle);
    } else {
        // Averaging ignores dt: each step closes half the gap to forceVector, however long the
        // step. From rest with a force of 8 along one axis, the direction goes 4, 6, 7 and so on
        // towards 8.
        particle->direction = (particle->direction + forceVector) / 2;
    }
}

// --- Sine force -----------------------------------------------------------------------------------

void FxSineForceAffector::setFrequencyMin(float f) {
    frequencyMin = f;
    // A minimum above the current maximum takes effect at once; otherwise the running frequency
    // stays until the next wave begins.
    if (f > frequencyMax) frequency = f;
}

void FxSineForceAffector::setFrequencyMax(float f) {
    frequencyMax = f;
    // The maximum is also the frequency of the wave now running. With min 2 and max 5, set in
    // either order, the running wave uses 5 and later waves draw a value between 2 and 5.
    frequency = f;
}

void FxSineForceAffector::preUpdateAffector(float dt) {
    // The angle is in radians, so frequency is radians per second: at 1 a full wave takes about
    // 6.28 seconds.
    angle += frequency * dt;
    scaledVector = forceVector * (dt * std::sin(angle));
    // The sine has already been taken for this step, so the restart at zero shows only from the
    // next one. A new frequency is drawn only here, between waves, which keeps the speed constant
    // within a wave.
    if (static_cast<double>(angle) > fx_force_affectors_cpp::kTwoPi) {
        angle = 0;
        if (frequencyMin != frequencyMax) {
            // Scales a 32-bit draw to the range 0 to 1. Rounding to float can yield exactly 1, so
            // frequencyMax itself can come up.
            const float u = static_cast<float>(randomEngine()()) * (1.0f / 4294967296.0f);
            frequency = frequencyMin + (frequencyMax - frequencyMin) * u;
        }
    }
}

void FxSineForceAffector::updatePUAffector(FxParticle3D* particle, float) {
    if (forceApplication == Add) {
        particle->direction += scaledVector;
    } else {
        particle->direction = (particle->direction + forceVector) / 2;
    }
}

void FxSineForceAffector::copyAttributesTo(FxAffector* target) {
    FxBaseForceAffector::copyAttributesTo(target);
    auto* sine = static_cast<FxSineForceAffector*>(target);
    sine->angle = angle;
    sine->frequencyMin = frequencyMin;
    sine->frequencyMax = frequencyMax;
    // The phase and the running frequency are copied too, so the copy continues the wave where the
    // source stands.
    sine->frequency = frequency;
}

// --- Gravity --------------------------------------------------------------------------------------

void FxGravityAffector::preUpdateAffector(float) { getDerivedPosition(); }

// Since v is not normalised and k divides by the squared distance, the pull falls with the
// distance, not with its square. With all factors at 1 and a distance of 2, q is 4, k is 0.25 and
// the direction gains 0.25 * 2 = 0.5 per second.
void FxGravityAffector::updatePUAffector(FxParticle3D* particle, float dt) {
    const Vec3 v = derivedPosition - particle->position;
    const float q = v.dot(v);
    // A particle exactly at the centre has no direction to be pulled in, and the division below
    // would be by zero.
    if (q <= 0) return;
    const float scaleVelocity = technique() ? technique()->getScaleVelocity() : 1;
    const float k = scaleVelocity * gravity * particle->mass * massAffector / q;
    particle->direction += v * (k * dt * calculateAffectSpecialisationFactor(particle));
}

void FxGravityAffector::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    static_cast<FxGravityAffector*>(target)->gravity = gravity;
}

// --- Jet ------------------------------------------------------------------------------------------

FxJetAffector::FxJetAffector() : dynAcceleration(fxFixedAttribute(1)) {}

// Drops the reference taken in the constructor or by the last setter or copy.
FxJetAffector::~FxJetAffector() { fxReplaceAttribute(dynAcceleration, nullptr); }

void FxJetAffector::setDynAcceleration(FxDynamicAttribute* attribute) { fxReplaceAttribute(dynAcceleration, attribute); }

void FxJetAffector::updatePUAffector(FxParticle3D* particle, float dt) {
    // The attribute is sampled at the particle's own timeFraction, so acceleration can vary over
    // its life.
    scaled = dynAcceleration->getValue(particle->timeFraction) * dt;
    // Growth is proportional to the current direction: acceleration 1 with dt 0.1 adds 10 percent.
    // A particle at rest would stay at rest that way, so its initialDirection supplies the heading
    // instead.
    if (particle->direction != Vec3::ZERO) {
        particle->direction += particle->direction * scaled;
    } else {
        particle->direction += particle->initialDirection * scaled;
    }
}

void FxJetAffector::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    fxCloneAttribute(dynAcceleration, static_cast<FxJetAffector*>(target)->dynAcceleration);
}

// --- Vortex ---------------------------------------------------------------------------------------

FxVortexAffector::FxVortexAffector() : dynRotationSpeed(fxFixedAttribute(1)) {}

FxVortexAffector::~FxVortexAffector() { fxReplaceAttribute(dynRotationSpeed, nullptr); }

void FxVortexAffector::setDynRotationSpeed(FxDynamicAttribute* attribute) { fxReplaceAttribute(dynRotationSpeed, attribute); }

// Builds one rotation for the whole step, which every particle then shares. The axis is given in
// the system's space and turned by the system's orientation; without a system it is used as it
// stands, at time zero.
void FxVortexAffector::preUpdateAffector(float dt) {
    FxParticleSystem3D* system = technique();
    Vec3 axis = rotationVector;
    float elapsed = 0;
    if (system) {
        Mat4 turn;
        Mat4::createRotation(system->getDerivedOrientation(), &turn);
        turn.transformVector(rotationVector, &axis);
        elapsed = system->getTimeElapsedSinceStart();
    }
    const float speed = calculateDynamicValue(dynRotationSpeed, elapsed, 0);
    axis.normalize();
    // A quaternion holds half the angle: speed 2 and dt 0.1 turn by 0.2 radians, so half is 0.1.
    // The axis must have unit length here, hence the normalize above.
    const float half = speed * dt / 2;
    rotation = Quaternion(axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half));
    // Called to refresh derivedPosition, the centre that updatePUAffector turns about.
    getDerivedPosition();
}

void FxVortexAffector::updatePUAffector(FxParticle3D* particle, float) {
    // The turn writes the position directly, so a frozen particle would still move if it were not
    // left out here.
    if (particle->frozen) return;
    Mat4 turn;
    Mat4::createRotation(rotation, &turn);
    Vec3 moved;
    // Positions are turned relative to the centre and shifted back; directions are free vectors
    // and need no shift.
    turn.transformVector(particle->position - derivedPosition, &moved);
    particle->position = moved + derivedPosition;
    turn.transformVector(particle->direction, &particle->direction);
    // multiply changes its own object, so it works on a copy; rotation must stay intact for the
    // next particle.
    Quaternion orientation = rotation;
    orientation.multiply(particle->orientation);
    particle->orientation = orientation;
}

void FxVortexAffector::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* vortex = static_cast<FxVortexAffector*>(target);
    vortex->rotation = rotation;
    vortex->rotationVector = rotationVector;
    // Releases the fixed attribute that the target's constructor made before storing the clone.
    fxCloneAttribute(dynRotationSpeed, vortex->dynRotationSpeed);
}

// --- Keywords -------------------------------------------------------------------------------------

namespace fx_force_affectors_cpp {

using BaseR = FxRules<FxBaseForceAffector>;
using SineR = FxRules<FxSineForceAffector>;
using GravityR = FxRules<FxGravityAffector>;
using JetR = FxRules<FxJetAffector>;
using VortexR = FxRules<FxVortexAffector>;

constexpr FxWordChoice kApplications[] = {{"add", FxBaseForceAffector::Add}, {"average", FxBaseForceAffector::Average}};

// Each setting answers to a short and a prefixed keyword, and both write the same member.
const FxKeywordRule kBaseRules[] = {
    {"force_vector", BaseR::set<&FxBaseForceAffector::forceVector>},
    {"force_aff_vector", BaseR::set<&FxBaseForceAffector::forceVector>},
    {"force_application", BaseR::choose<&FxBaseForceAffector::forceApplication, kApplications>},
    {"force_aff_application", BaseR::choose<&FxBaseForceAffector::forceApplication, kApplications>},
};

// These go through the setters rather than the members, because the setters also keep the running
// frequency in step.
const FxKeywordRule kSineRules[] = {
    {"min_frequency", SineR::set<&FxSineForceAffector::setFrequencyMin>},
    {"sinef_aff_frequency_min", SineR::set<&FxSineForceAffector::setFrequencyMin>},
    {"max_frequency", SineR::set<&FxSineForceAffector::setFrequencyMax>},
    {"sinef_aff_frequency_max", SineR::set<&FxSineForceAffector::setFrequencyMax>},
};

const FxKeywordRule kGravityRules[] = {{"gravity", GravityR::set<&FxGravityAffector::gravity>}};

const FxKeywordRule kVortexRules[] = {
    {"rotation_axis", VortexR::set<&FxVortexAffector::rotationVector>},
    {"vortex_aff_vector", VortexR::set<&FxVortexAffector::rotationVector>},
};

const FxAttributeRule kJetAttributes[] = {
    {"acceleration", JetR::attribute<&FxJetAffector::setDynAcceleration>},
    {"jet_aff_accel", JetR::attribute<&FxJetAffector::setDynAcceleration>},
};

const FxAttributeRule kVortexAttributes[] = {
    {"rotation_speed", VortexR::attribute<&FxVortexAffector::setDynRotationSpeed>},
    {"vortex_aff_speed", VortexR::attribute<&FxVortexAffector::setDynRotationSpeed>},
};

// LinearForce and SineForce take the shared base rules in the second list, next to any rules of
// their own. The Dummy01 row has no maker function.
const FxAffectorType kTypes[] = {
    {"Dummy01", kBaseRules, {}, {}, nullptr},
    {"Gravity", kGravityRules, {}, {}, &fxMake<FxGravityAffector, FxAffector>},
    {"Jet", {}, {}, kJetAttributes, &fxMake<FxJetAffector, FxAffector>},
    {"LinearForce", {}, kBaseRules, {}, &fxMake<FxLinearForceAffector, FxAffector>},
    {"SineForce", kSineRules, kBaseRules, {}, &fxMake<FxSineForceAffector, FxAffector>},
    {"Vortex", kVortexRules, {}, kVortexAttributes, &fxMake<FxVortexAffector, FxAffector>},
};

}  // namespace fx_force_affectors_cpp

// The span refers to a static table, so it stays valid after the call.
std::span<const FxAffectorType> fxForceAffectorTypes() { return fx_force_affectors_cpp::kTypes; }

}  // namespace ax
