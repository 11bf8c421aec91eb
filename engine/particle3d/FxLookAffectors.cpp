/*
 * Changes how particles look and turn while they live: colour, size, speed, orientation, random
 * jitter, texture frame and texture angle. Values fixed at birth are written to the particle in
 * initParticleForEmission, clocks shared by all particles advance in preUpdateAffector, and
 * updatePUAffector then changes one particle at a time, so the shared clocks must advance before
 * the particles are visited. Quantities that vary over time come from dynamic attributes, held as
 * raw pointers that each affector owns, replaces and clones through the same helpers. The keyword
 * tables at the end connect script words to the setters and fields, and the type table offers the
 * affectors to the rest of the engine.
 */
#include "particle3d/FxLookAffectors.h"

#include <algorithm>
#include <iterator>

#include "base/RandomEngine.h"
#include "particle3d/FxAffectorManager.h"
#include "particle3d/FxDynamicAttribute.h"
#include "particle3d/FxForceAffectors.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxRandom.h"

namespace ax {

namespace fx_look_affectors_cpp {

float valueAt(FxDynamicAttribute* attribute, float x) { return calculateDynamicValue(attribute, x, 0); }

// Stretches a unit draw u to 2u - 1, so 0.25 becomes -0.5 and 0.5 becomes 0.
float signedUnit() { return 2 * fxRandomUnit() - 1; }

}  // namespace fx_look_affectors_cpp

// --- Colour ---------------------------------------------------------------------------------------

void FxColorAffector::updatePUAffector(FxParticle3D* particle, float) {
    // Without keys the particle keeps the colour it has.
    if (colorMap.empty()) return;
    // The share of its life the particle has used up: with 4 seconds in total and 3 left, t is
    // 0.25.
    const float t = (particle->totalTimeToLive - particle->timeToLive) / particle->totalTimeToLive;
    // upper_bound gives the first key after t, so the entry before it is the last key at or before
    // t. Past the last key there is no such entry and the last one is taken; before the first key
    // there is nothing to step back to and a stays on the first.
    auto a = colorMap.upper_bound(t);
    if (a == colorMap.end()) {
        a = std::prev(colorMap.end());
    } else if (a != colorMap.begin()) {
        a = std::prev(a);
    }
    const auto b = std::next(a);
    // This stands as the result when a is the last entry: the final colour holds until the
    // particle dies, and a map with one entry gives that colour throughout.
    Vec4 c = a->second;
    // Below the first key the line through the first two entries goes on: nothing is clamped.
    if (b != colorMap.end()) c = a->second + (b->second - a->second) * ((t - a->first) / (b->first - a->first));
    // The factor is applied to the colour the particle started with, not to its current one;
    // otherwise the product would compound with each step and the particle would fade or brighten
    // ever faster.
    if (colorOperation == Multiply) {
        const Vec4& initial = particle->initialColor;
        c = Vec4(c.x * initial.x, c.y * initial.y, c.z * initial.z, c.w * initial.w);
    }
    particle->color = c;
}

void FxColorAffector::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    // The cast is unchecked, here and in the other copies below: the target has to be an affector
    // of the same class as this one.
    auto* colour = static_cast<FxColorAffector*>(target);
    if (colour != this) colour->colorMap = colorMap;
    colour->colorOperation = colorOperation;
}

// --- Scale ----------------------------------------------------------------------------------------

FxScaleAffector::FxScaleAffector()
    : dynScaleX(fxFixedAttribute(1)), dynScaleY(fxFixedAttribute(1)), dynScaleZ(fxFixedAttribute(1)), dynScaleXYZ(fxFixedAttribute(1)) {}

FxScaleAffector::~FxScaleAffector() {
    // The slots are raw pointers that nothing else empties, so each is given up here by replacing
    // it with null.
    for (FxDynamicAttribute** slot : {&dynScaleX, &dynScaleY, &dynScaleZ, &dynScaleXYZ}) fxReplaceAttribute(*slot, nullptr);
}

void FxScaleAffector::setDynScaleX(FxDynamicAttribute* attribute) {
    fxReplaceAttribute(dynScaleX, attribute);
    // The slots hold an attribute of value 1 from construction, so a null test could not tell
    // whether a script set this axis. The flag does, and an axis without it does not grow.
    dynScaleXSet = true;
}

void FxScaleAffector::setDynScaleY(FxDynamicAttribute* attribute) {
    fxReplaceAttribute(dynScaleY, attribute);
    dynScaleYSet = true;
}

void FxScaleAffector::setDynScaleZ(FxDynamicAttribute* attribute) {
    fxReplaceAttribute(dynScaleZ, attribute);
    dynScaleZSet = true;
}

void FxScaleAffector::setDynScaleXYZ(FxDynamicAttribute* attribute) {
    fxReplaceAttribute(dynScaleXYZ, attribute);
    // Once this flag is set, updatePUAffector no longer looks at the three single-axis attributes.
    dynScaleXYZSet = true;
}

void FxScaleAffector::updatePUAffector(FxParticle3D* particle, float dt) {
    // The curve is read either at the system's running time, the same for all particles, or at the
    // particle's own timeFraction. Without a technique the particle's value is used even if the
    // system time was asked for.
    const float x = sinceStartSystem && technique() ? technique()->getTimeElapsedSinceStart() : particle->timeFraction;
    float width = 0, height = 0, depth = 0;
    if (dynScaleXYZSet) {
        // The attribute is a rate of growth, not a factor: with a value of 3, dt of 0.5 and both
        // the specialisation factor and affectorScale at 1, a width of 2 becomes 3.5. The same d
        // serves the three axes, and only affectorScale tells them apart.
        const float d = fx_look_affectors_cpp::valueAt(dynScaleXYZ, x) * dt * calculateAffectSpecialisationFactor(particle);
        width = std::max(particle->width + d * affectorScale.x, 0.0f);
        height = std::max(particle->height + d * affectorScale.y, 0.0f);
        depth = std::max(particle->depth + d * affectorScale.z, 0.0f);
    } else {
        // An axis not set, or one that would shrink to nothing, keeps its size (0 keeps it).
        const auto grown = [&](bool set, FxDynamicAttribute* attribute, float size, float scale) {
            if (!set) return 0.0f;
            // A size of 1 with a value of -4, dt of 0.5 and scale 1 would come to -1, so 0 is
            // returned. The test is written as next > 0 so that a result that is not a number ends
            // up as 0 too.
            const float next = size + fx_look_affectors_cpp::valueAt(attribute, x) * dt * scale;
            return next > 0 ? next : 0.0f;
        };
        width = grown(dynScaleXSet, dynScaleX, particle->width, affectorScale.x);
        height = grown(dynScaleYSet, dynScaleY, particle->height, affectorScale.y);
        depth = grown(dynScaleZSet, dynScaleZ, particle->depth, affectorScale.z);
    }
    particle->setOwnDimensions(width, height, depth);
}

void FxScaleAffector::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* scale = static_cast<FxScaleAffector*>(target);
    // Cloned rather than shared: each affector gives up its own attributes when destroyed, and a
    // later change to one must not reach the other.
    fxCloneAttribute(dynScaleX, scale->dynScaleX);
    fxCloneAttribute(dynScaleY, scale->dynScaleY);
    fxCloneAttribute(dynScaleZ, scale->dynScaleZ);
    fxCloneAttribute(dynScaleXYZ, scale->dynScaleXYZ);
    // The flags are copied by hand because going through the setters would mark all four as set,
    // and the xyz attribute would then take over in the target.
    scale->dynScaleXSet = dynScaleXSet;
    scale->dynScaleYSet = dynScaleYSet;
    scale->dynScaleZSet = dynScaleZSet;
    scale->dynScaleXYZSet = dynScaleXYZSet;
    scale->sinceStartSystem = sinceStartSystem;
}

// --- Scale velocity -------------------------------------------------------------------------------

FxScaleVelocityAffector::FxScaleVelocityAffector() : dynScaleVelocity(fxFixedAttribute(1)) {}

FxScaleVelocityAffector::~FxScaleVelocityAffector() { fxReplaceAttribute(dynScaleVelocity, nullptr); }

void FxScaleVelocityAffector::setDynScaleVelocity(FxDynamicAttribute* attribute) { fxReplaceAttribute(dynScaleVelocity, attribute); }

void FxScaleVelocityAffector::updatePUAffector(FxParticle3D* particle, float dt) {
    const Vec3 d = particle->direction;
    const float length = d.length();
    // A particle at rest has no direction to speed up along, and the division below needs a length
    // above 0. Written in the negative, the test also turns away a length that is not a number.
    if (!(length > 0)) return;
    const float x = sinceStartSystem && technique() ? technique()->getTimeElapsedSinceStart() : particle->timeFraction;
    // Dividing by the length makes the attribute an acceleration along the direction of travel,
    // not a factor. A direction of (3, 4, 0) has length 5; a value of 10 over dt 0.1 adds 1 to
    // that length, giving (3.6, 4.8, 0).
    const Vec3 n = d + d * (fx_look_affectors_cpp::valueAt(dynScaleVelocity, x) * dt / length);
    // A strong negative value can push the speed through zero and send the particle backwards: (3,
    // 4, 0) with a value of -60 and dt 0.1 would become (-0.6, -0.8, 0). If one component changes
    // sign, the whole step is dropped and the old direction stays. Landing on exactly 0 does not
    // count as a flip.
    if (stopAtFlip) {
        const auto flips = [](float before, float after) { return (after > 0 && before < 0) || (after < 0 && before > 0); };
        if (flips(d.x, n.x) || flips(d.y, n.y) || flips(d.z, n.z)) return;
    }
    particle->direction = n;
}

void FxScaleVelocityAffector::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* scale = static_cast<FxScaleVelocityAffector*>(target);
    fxCloneAttribute(dynScaleVelocity, scale->dynScaleVelocity);
    scale->sinceStartSystem = sinceStartSystem;
    scale->stopAtFlip = stopAtFlip;
}

// --- Geometry rotator -----------------------------------------------------------------------------

FxGeometryRotator::FxGeometryRotator() : dynRotationSpeed(fxFixedAttribute(10)) {}

FxGeometryRotator::~FxGeometryRotator() { fxReplaceAttribute(dynRotationSpeed, nullptr); }

void FxGeometryRotator::setRotationSpeed(FxDynamicAttribute* attribute) { fxReplaceAttribute(dynRotationSpeed, attribute); }

void FxGeometryRotator::initParticleForEmission(FxParticle3D* particle) {
    // With a fixed axis the particle keeps the orientation it came with, and updatePUAffector
    // turns it about the affector's axis instead of one of its own.
    if (!rotationAxisSet) {
        // The draws go into named variables because the order in which function arguments are
        // evaluated is not fixed; drawn inside the constructor call, the same random sequence
        // could give different orientations on different compilers.
        const float x = fx_look_affectors_cpp::signedUnit(), y = fx_look_affectors_cpp::signedUnit(), z = fx_look_affectors_cpp::signedUnit(), w = fx_look_affectors_cpp::signedUnit();
        particle->orientation = Quaternion(x, y, z, w);
        particle->orientation.normalize();
        const float ax = fxRandomUnit(), ay = fxRandomUnit(), az = fxRandomUnit();
        particle->rotationAxis = Vec3(ax, ay, az).getNormalized();
    }
    // With its own speed, a particle keeps for life the value the curve has at its birth;
    // otherwise updatePUAffector reads the curve anew at each step.
    if (useOwnRotationSpeed) particle->rotationSpeed = fx_look_affectors_cpp::valueAt(dynRotationSpeed, particle->timeFraction);
}

void FxGeometryRotator::updatePUAffector(FxParticle3D* particle, float dt) {
    const float speed = useOwnRotationSpeed ? particle->rotationSpeed : fx_look_affectors_cpp::valueAt(dynRotationSpeed, particle->timeFraction);
    // scaledRotationSpeed and workRotation are members used as scratch space. They are overwritten
    // for each particle, so after a pass they describe only the last one.
    scaledRotationSpeed = speed * dt;
    workRotation = Quaternion(rotationAxisSet ? rotationAxis : particle->rotationAxis, scaledRotationSpeed);
    Quaternion turned = workRotation;
    // The step's turn comes first and the stored orientation is multiplied into it. Quaternion
    // products do not commute, so swapping the two would turn the particle about a different axis.
    turned.multiply(particle->orientation);
    particle->orientation = turned;
}

void FxGeometryRotator::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* rotator = static_cast<FxGeometryRotator*>(target);
    fxCloneAttribute(dynRotationSpeed, rotator->dynRotationSpeed);
    rotator->useOwnRotationSpeed = useOwnRotationSpeed;
    rotator->rotationAxis = rotationAxis;
    // The flag must go along with the axis: without it the target would ignore the axis and turn
    // each particle about the particle's own.
    rotator->rotationAxisSet = rotationAxisSet;
}

// --- Randomiser -----------------------------------------------------------------------------------

void FxRandomiser::preUpdateAffector(float dt) {
    // The clock stands still while no particle is alive.
    if (!technique() || technique()->getAliveParticleCount() < 1) return;
    timeSinceLastUpdate += dt;
    if (timeSinceLastUpdate > timeStep) {
        // The surplus is carried over instead of starting again from 0, which keeps the average
        // interval right. With a timeStep of 0.1 and dt of 0.06, the second call reaches 0.12 and
        // leaves 0.02. One call takes off at most one timeStep.
        timeSinceLastUpdate -= timeStep;
        updateThisFrame = true;
    }
}

void FxRandomiser::updatePUAffector(FxParticle3D* particle, float) {
    if (!updateThisFrame) return;
    if (randomDirection) {
        const float x = fx_look_affectors_cpp::signedUnit(), y = fx_look_affectors_cpp::signedUnit(), z = fx_look_affectors_cpp::signedUnit();
        // The deviation is added to the current direction, so the changes build up as a random
        // walk. It does not depend on dt: with maxDeviationX at 10, a signed draw of 0.5 adds 5
        // whatever the length of the step.
        particle->direction += Vec3(maxDeviationX * x, maxDeviationY * y, maxDeviationZ * z);
    } else if (!particle->frozen) {
        // This branch moves the particle itself and leaves its direction alone, which is why a
        // frozen particle is left out. Unlike the direction branch, it also applies affectorScale.
        const float x = fx_look_affectors_cpp::signedUnit(), y = fx_look_affectors_cpp::signedUnit(), z = fx_look_affectors_cpp::signedUnit();
        particle->position +=
            Vec3(affectorScale.x * maxDeviationX * x, affectorScale.y * maxDeviationY * y, affectorScale.z * maxDeviationZ * z);
    }
}

void FxRandomiser::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* randomiser = static_cast<FxRandomiser*>(target);
    randomiser->maxDeviationX = maxDeviationX;
    randomiser->maxDeviationY = maxDeviationY;
    randomiser->maxDeviationZ = maxDeviationZ;
    randomiser->randomDirection = randomDirection;
    randomiser->setTimeStep(timeStep);
}

// --- Texture animator -----------------------------------------------------------------------------

uint16_t FxTextureAnimator::randomFrame() const {
    // Scales a 32-bit draw by 2 to the power of 32. The largest draws round up when converted to
    // float, so u can come out as exactly 1.
    const float u = static_cast<float>(randomEngine()()) * (1.0f / 4294967296.0f);
    // The 0.999 gives the last frame nearly the same share as the others while a u of 1 still
    // truncates to it. For frames 2 to 5 the width is 3.999: a u of 0.5 gives 3.9995 and so frame
    // 3, and a u of 1 gives 5.999 and so frame 5.
    return static_cast<uint16_t>(static_cast<int32_t>(textureCoordsStart + (textureCoordsEnd + 0.999f - textureCoordsStart) * u));
}

void FxTextureAnimator::initParticleForEmission(FxParticle3D* particle) {
    particle->textureCoordsCurrent = startRandom ? randomFrame() : textureCoordsStart;
    // With a time step set, all particles follow the affector's shared clock and need none of
    // their own.
    if (animationTimeStepSet) return;
    const int32_t span = static_cast<int32_t>(textureCoordsEnd) - textureCoordsStart;
    switch (textureAnimationType) {
    // Spreads one pass over the particle's life: frames 0 to 3 and a life of 2 seconds give 0.5
    // seconds a frame.
    case Loop: particle->textureAnimationTimeStep = particle->timeToLive / static_cast<float>(span + 1); break;
    // One trip up and back shows the top frame once: frames 0 to 3 run 0, 1, 2, 3, 2, 1, 0, which
    // is 7 frames, or 2 * 3 + 1.
    case UpDown: particle->textureAnimationTimeStep = particle->timeToLive / static_cast<float>(2 * span + 1); break;
    // The random type gets the whole life as its step, so the frame chosen at birth is meant to
    // last.
    default: particle->textureAnimationTimeStep = particle->timeToLive; break;
    }
}

void FxTextureAnimator::preUpdateAffector(float dt) {
    if (!animationTimeStepSet) return;
    // Cleared on each call, so that one elapsed step moves the particles on in a single pass and
    // not in the ones after it.
    nextIndex = false;
    animationTimeStepCount += dt;
    if (animationTimeStepCount > animationTimeStep) {
        // The remainder is kept for the next step. A dt longer than several steps still moves the
        // animation by one frame in this call.
        animationTimeStepCount -= animationTimeStep;
        nextIndex = true;
    }
}

void FxTextureAnimator::updatePUAffector(FxParticle3D* particle, float dt) {
    if (animationTimeStepSet) {
        if (nextIndex) determineNextTextureCoords(particle);
        return;
    }
    // Without a shared step each particle counts its own time against the step worked out from its
    // lifetime at emission, so particles born at different moments change frames at different
    // moments.
    particle->textureAnimationTimeStepCount += dt;
    if (particle->textureAnimationTimeStepCount > particle->textureAnimationTimeStep) {
        particle->textureAnimationTimeStepCount -= particle->textureAnimationTimeStep;
        determineNextTextureCoords(particle);
    }
}

void FxTextureAnimator::determineNextTextureCoords(FxParticle3D* particle) const {
    uint16_t& current = particle->textureCoordsCurrent;
    switch (textureAnimationType) {
    // A frame at or beyond the end goes back to the start, so a value outside the range returns to
    // it as well.
    case Loop: current = current < textureCoordsEnd ? current + 1 : textureCoordsStart; break;
    case UpDown:
        // A range of one frame has nowhere to go; stepping back from frame 0 would wrap to 65535.
        if (textureCoordsEnd <= textureCoordsStart) {
            current = textureCoordsStart;
        } else if (particle->textureAnimationDirectionUp) {
            if (current < textureCoordsEnd) {
                ++current;
            } else {
                // The turn and the first step back happen together, so the end frame is not shown
                // twice in a row: frames 0 to 2 run 0, 1, 2, 1, 0, 1. The branch at the bottom of
                // the range does the same.
                --current;
                particle->textureAnimationDirectionUp = false;
            }
        } else if (current > textureCoordsStart) {
            --current;
        } else {
            ++current;
            particle->textureAnimationDirectionUp = true;
        }
        break;
    // The draw does not look at the current frame, so the same one may come up again.
    default: current = randomFrame(); break;
    }
}

void FxTextureAnimator::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* animator = static_cast<FxTextureAnimator*>(target);
    animator->animationTimeStep = animationTimeStep;
    animator->textureAnimationType = textureAnimationType;
    animator->textureCoordsStart = textureCoordsStart;
    animator->textureCoordsEnd = textureCoordsEnd;
    animator->startRandom = startRandom;
    // Goes along with the time step: without the flag the target would derive a step from each
    // particle's lifetime. The running count and nextIndex belong to the running affector and are
    // left out.
    animator->animationTimeStepSet = animationTimeStepSet;
}

// --- Texture rotator ------------------------------------------------------------------------------

FxTextureRotator::FxTextureRotator() : dynRotation(fxFixedAttribute(0)), dynRotationSpeed(fxFixedAttribute(10)) {}

FxTextureRotator::~FxTextureRotator() {
    fxReplaceAttribute(dynRotation, nullptr);
    fxReplaceAttribute(dynRotationSpeed, nullptr);
}

void FxTextureRotator::setRotation(FxDynamicAttribute* attribute) { fxReplaceAttribute(dynRotation, attribute); }
void FxTextureRotator::setRotationSpeed(FxDynamicAttribute* attribute) { fxReplaceAttribute(dynRotationSpeed, attribute); }

void FxTextureRotator::initParticleForEmission(FxParticle3D* particle) {
    // The starting angle is read at the system's running time, so particles born later can start
    // at another angle, while the speed below is read at the particle's own timeFraction. Without
    // a technique the time is 0.
    particle->zRotation = fx_look_affectors_cpp::valueAt(dynRotation, technique() ? technique()->getTimeElapsedSinceStart() : 0);
    particle->zRotationSpeed = fx_look_affectors_cpp::valueAt(dynRotationSpeed, particle->timeFraction);
}

void FxTextureRotator::updatePUAffector(FxParticle3D* particle, float dt) {
    const float speed = useOwnRotationSpeed ? particle->zRotationSpeed : fx_look_affectors_cpp::valueAt(dynRotationSpeed, particle->timeFraction);
    scaledRotationSpeed = speed * dt;
    float angle = particle->zRotation + scaledRotationSpeed;
    // One subtraction is enough as long as the angle was no larger than twoPiRad before and a
    // single step turns by less than that.
    if (angle > twoPiRad) angle -= twoPiRad;
    particle->zRotation = angle;
}

void FxTextureRotator::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* rotator = static_cast<FxTextureRotator*>(target);
    fxCloneAttribute(dynRotation, rotator->dynRotation);
    fxCloneAttribute(dynRotationSpeed, rotator->dynRotationSpeed);
    rotator->useOwnRotationSpeed = useOwnRotationSpeed;
}

// --- Keywords -------------------------------------------------------------------------------------

namespace fx_look_affectors_cpp {

using ColourR = FxRules<FxColorAffector>;
using ScaleR = FxRules<FxScaleAffector>;
using VelocityR = FxRules<FxScaleVelocityAffector>;
using GeometryR = FxRules<FxGeometryRotator>;
using RandomR = FxRules<FxRandomiser>;
using AnimatorR = FxRules<FxTextureAnimator>;
using TextureR = FxRules<FxTextureRotator>;

// These lists are passed to choose as template arguments by reference, which needs objects of
// static storage; a local array would not compile there.
constexpr FxWordChoice kOperations[] = {{"set", FxColorAffector::Set}, {"multiply", FxColorAffector::Multiply}};
constexpr FxWordChoice kAnimations[] = {
    {"loop", FxTextureAnimator::Loop}, {"up_down", FxTextureAnimator::UpDown}, {"random", FxTextureAnimator::Random}};

// Time, red, green, blue and maybe alpha; a value that does not read leaves its part at 0.
bool readTimeColour(const FxProperty* property, void* component) {
    // The count check also keeps the loop within the five slots of parts. With four values the
    // last slot stays 0, so the colour is added with an alpha of 0.
    if (property->values.size() != 4 && property->values.size() != 5) return false;
    float parts[5] = {};
    for (size_t i = 0; i < property->values.size(); ++i) FxScriptTranslator::readReal(property->values[i], parts[i]);
    ColourR::target(component).addColor(parts[0], Vec4(parts[1], parts[2], parts[3], parts[4]));
    return true;
}

// Each time_colour line adds one key, so a gradient is written as several lines of the same
// keyword.
const FxKeywordRule kColourRules[] = {
    {"time_colour", readTimeColour},
    {"colour_aff_time_colour", readTimeColour},
    {"colour_operation", ColourR::choose<&FxColorAffector::colorOperation, kOperations>},
};

const FxKeywordRule kScaleRules[] = {{"since_start_system", ScaleR::set<&FxScaleAffector::sinceStartSystem>}};
// These words work in two forms: a nested block supplies a curve, and a single number becomes a
// fixed attribute. A line giving x_scale the value 2 reaches setDynScaleX with a constant 2, which
// also sets that axis's flag.
const FxAttributeRule kScaleAttributes[] = {
    {"xyz_scale", ScaleR::attribute<&FxScaleAffector::setDynScaleXYZ>},
    {"x_scale", ScaleR::attribute<&FxScaleAffector::setDynScaleX>},
    {"y_scale", ScaleR::attribute<&FxScaleAffector::setDynScaleY>},
    {"z_scale", ScaleR::attribute<&FxScaleAffector::setDynScaleZ>},
};

const FxKeywordRule kVelocityRules[] = {
    {"since_start_system", VelocityR::set<&FxScaleVelocityAffector::sinceStartSystem>},
    {"stop_at_flip", VelocityR::set<&FxScaleVelocityAffector::stopAtFlip>},
};
const FxAttributeRule kVelocityAttributes[] = {{"velocity_scale", VelocityR::attribute<&FxScaleVelocityAffector::setDynScaleVelocity>}};

// The short and the long spelling of a keyword share one setter, so if a script uses both, the
// later line wins. The same holds for the pairs in the tables below.
const FxKeywordRule kGeometryRules[] = {
    {"use_own_rotation", GeometryR::set<&FxGeometryRotator::setUseOwnRotationSpeed>},
    {"geom_rot_use_own_rotation", GeometryR::set<&FxGeometryRotator::setUseOwnRotationSpeed>},
    {"rotation_axis", GeometryR::set<&FxGeometryRotator::setRotationAxis>},
    {"geom_rot_axis", GeometryR::set<&FxGeometryRotator::setRotationAxis>},
};
const FxAttributeRule kGeometryAttributes[] = {
    {"rotation_speed", GeometryR::attribute<&FxGeometryRotator::setRotationSpeed>},
    {"geom_rot_rotation_speed", GeometryR::attribute<&FxGeometryRotator::setRotationSpeed>},
};

// The reader is chosen from the setter's parameter type, so a setter named here must return void
// and take exactly one value of a type FxRules can read.
const FxKeywordRule kRandomiserRules[] = {
    {"max_deviation_x", RandomR::set<&FxRandomiser::setMaxDeviationX>},
    {"rand_aff_max_deviation_x", RandomR::set<&FxRandomiser::setMaxDeviationX>},
    {"max_deviation_y", RandomR::set<&FxRandomiser::setMaxDeviationY>},
    {"rand_aff_max_deviation_y", RandomR::set<&FxRandomiser::setMaxDeviationY>},
    {"max_deviation_z", RandomR::set<&FxRandomiser::setMaxDeviationZ>},
    {"rand_aff_max_deviation_z", RandomR::set<&FxRandomiser::setMaxDeviationZ>},
    {"time_step", RandomR::set<&FxRandomiser::setTimeStep>},
    {"rand_aff_time_step", RandomR::set<&FxRandomiser::setTimeStep>},
    {"use_direction", RandomR::set<&FxRandomiser::setRandomDirection>},
    {"rand_aff_direction", RandomR::set<&FxRandomiser::setRandomDirection>},
};

// An animation word that is not in kAnimations is refused and leaves the type as it was.
const FxKeywordRule kAnimatorRules[] = {
    {"time_step", AnimatorR::set<&FxTextureAnimator::setAnimationTimeStep>},
    {"time_step_animation", AnimatorR::set<&FxTextureAnimator::setAnimationTimeStep>},
    {"texture_coords_start", AnimatorR::set<&FxTextureAnimator::setTextureCoordsStart>},
    {"start_texture_coords_range", AnimatorR::set<&FxTextureAnimator::setTextureCoordsStart>},
    {"texture_coords_end", AnimatorR::set<&FxTextureAnimator::setTextureCoordsEnd>},
    {"end_texture_coords_range", AnimatorR::set<&FxTextureAnimator::setTextureCoordsEnd>},
    {"texture_animation_type", AnimatorR::choose<&FxTextureAnimator::textureAnimationType, kAnimations>},
    {"texture_start_random", AnimatorR::set<&FxTextureAnimator::setStartRandom>},
};

const FxKeywordRule kTextureRules[] = {
    {"use_own_rotation", TextureR::set<&FxTextureRotator::setUseOwnRotationSpeed>},
    {"tex_rot_use_own_rotation", TextureR::set<&FxTextureRotator::setUseOwnRotationSpeed>},
};
// Keywords are compared whole, so rotation does not catch rotation_speed and the order of the rows
// does not matter. The geometry rotator can use some of the same words because each type is given
// its own tables.
const FxAttributeRule kTextureAttributes[] = {
    {"rotation_speed", TextureR::attribute<&FxTextureRotator::setRotationSpeed>},
    {"tex_rot_speed", TextureR::attribute<&FxTextureRotator::setRotationSpeed>},
    {"rotation", TextureR::attribute<&FxTextureRotator::setRotation>},
    {"tex_rot_rotation", TextureR::attribute<&FxTextureRotator::setRotation>},
};

// Each row ties a type word to its tables and to the function that makes the affector. A new
// affector of this group needs a row here, as fxLookAffectorTypes hands out nothing else.
const FxAffectorType kTypes[] = {
    {"Colour", kColourRules, {}, {}, &fxMake<FxColorAffector, FxAffector>},
    {"GeometryRotator", kGeometryRules, {}, kGeometryAttributes, &fxMake<FxGeometryRotator, FxAffector>},
    {"Randomiser", kRandomiserRules, {}, {}, &fxMake<FxRandomiser, FxAffector>},
    {"Scale", kScaleRules, {}, kScaleAttributes, &fxMake<FxScaleAffector, FxAffector>},
    {"ScaleVelocity", kVelocityRules, {}, kVelocityAttributes, &fxMake<FxScaleVelocityAffector, FxAffector>},
    {"TextureAnimator", kAnimatorRules, {}, {}, &fxMake<FxTextureAnimator, FxAffector>},
    {"TextureRotator", kTextureRules, {}, kTextureAttributes, &fxMake<FxTextureRotator, FxAffector>},
};

}  // namespace fx_look_affectors_cpp

// The span views a static table, so callers may keep it without copying.
std::span<const FxAffectorType> fxLookAffectorTypes() { return fx_look_affectors_cpp::kTypes; }

}  // namespace ax
