/*
 * Moves and turns particles by simple steering rules: facing the particle before, drifting to the
 * flock's centre, straying sideways from a line, trailing a neighbour or following a spline.
 * Several of these rules carry state from one particle to the next, so their result depends on the
 * order in which particles are updated. Work shared by a whole update, such as the flock average
 * or the line's timer, is done in preUpdateAffector, ahead of the particles that use it. The
 * tables at the end connect script keywords and type names to these classes.
 */
#include "particle3d/FxSteeringAffectors.h"

#include <algorithm>
#include <cmath>

#include "particle3d/FxAffectorManager.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxRandom.h"

namespace ax {

// --- Align ----------------------------------------------------------------------------------------

void FxAlignAffector::updatePUAffector(FxParticle3D* particle, float) {
    // Run on its own (by an event handler), the particle has no predecessor but itself.
    const FxParticle3D* previous = previousParticle ? previousParticle : particle;
    // The vector points from this particle to its predecessor. Its length is taken before
    // normalizing, since afterwards it would be 1: with the predecessor at (0, 3, 4) and the
    // particle at the origin, the length is 5 and the orientation gets (0, 0.6, 0.8). The
    // orientation's w is not changed.
    Vec3 v = previous->position - particle->position;
    if (resize) particle->setOwnDimensions(particle->width, v.length(), particle->depth);
    v.normalize();
    particle->orientation.x = v.x;
    particle->orientation.y = v.y;
    particle->orientation.z = v.z;
    previousParticle = particle;
}

void FxAlignAffector::copyAttributesTo(FxAffector* target) {
    // The cast below is unchecked, so the target must be of this same class; this holds for the
    // other copyAttributesTo methods here too.
    FxAffector::copyAttributesTo(target);
    static_cast<FxAlignAffector*>(target)->resize = resize;
}

// --- Flock centering ------------------------------------------------------------------------------

void FxFlockCenteringAffector::preUpdateAffector(float) {
    // The average comes from the positions summed during the previous update, so the flock steers
    // towards where its centre was one update ago. With no particles counted, the affector's own
    // position stands in and the division by zero is avoided.
    average = count == 0 ? getDerivedPosition() : sum / count;
    sum = Vec3::ZERO;
    count = 0;
}

void FxFlockCenteringAffector::updatePUAffector(FxParticle3D* particle, float dt) {
    sum += particle->position;
    count += 1;
    // The pull grows with distance: for an average of (2, 0, 0), a particle at the origin and dt
    // 0.5, the direction gains (1, 0, 0).
    particle->direction += (average - particle->position) * dt;
}

void FxFlockCenteringAffector::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* flock = static_cast<FxFlockCenteringAffector*>(target);
    flock->sum = sum;
    flock->average = average;
    flock->count = count;
}

// --- Inert steering -------------------------------------------------------------------------------

void FxCollisionAvoidanceAffector::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    static_cast<FxCollisionAvoidanceAffector*>(target)->avoidanceRadius = avoidanceRadius;
}

void FxVelocityMatchingAffector::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    static_cast<FxVelocityMatchingAffector*>(target)->radius = radius;
}

// --- Line -----------------------------------------------------------------------------------------

void FxLineAffector::setMaxDeviation(float deviation) {
    maxDeviation = deviation;
    // The scale's length is folded in at the time of the call. For a scale of (1, 1, 1) that is
    // about 1.73, so a deviation of 10 becomes about 17.3.
    scaledMaxDeviation = deviation * affectorScale.length();
}

void FxLineAffector::setDrift(float value) {
    drift = value;
    // Both weights are kept so that they add up to 1 in the blend; setting drift without this
    // setter would break that.
    oneMinusDrift = 1 - value;
}

void FxLineAffector::setTimeStep(float seconds) {
    // Not a number or not positive, the countdown below would never end.
    if (seconds > 0) timeStep = seconds;
}

void FxLineAffector::preUpdateAffector(float dt) {
    FxParticleSystem3D* system = technique();
    if (!system) return;
    if (system->getAliveParticleCount() > 0) {
        timeSinceLastUpdate += dt;
        if (timeSinceLastUpdate > timeStep) {
            updateDue = true;
            // What repeated subtraction would leave, without as many rounds as steps fit.
            timeSinceLastUpdate = std::fmod(timeSinceLastUpdate, timeStep);
            // An exact multiple leaves one whole step, not zero, just as subtracting while the
            // time exceeds the step would. With a step of 0.5, a time of 1.75 leaves 0.25, and 1.5
            // leaves 0.5.
            if (timeSinceLastUpdate == 0) timeSinceLastUpdate = timeStep;
        }
    }
    system->applyRotationOffset(end);
}

void FxLineAffector::updatePUAffector(FxParticle3D* particle, float) {
    FxParticleSystem3D* system = technique();
    if (system) system->applyRotationOffset(particle->initialPosition);
    if (updateDue && fxRandomUnit() > 0.5f && !first) {
        // The draws are named one by one because C++ does not fix the order in which function
        // arguments are evaluated; this way x, y and z take the random numbers in a fixed
        // sequence.
        const float r1 = fxRandomUnit(), r2 = fxRandomUnit(), r3 = fxRandomUnit();
        const Vec3 q(2 * r1 - 1, 2 * r2 - 1, 2 * r3 - 1);
        Vec3 sideways;
        // The cross product is perpendicular to end, so the offset leads sideways, away from the
        // line and not along it.
        Vec3::cross(end, q, &sideways);
        sideways.normalize();
        const float w = scaledMaxDeviation * fxRandomUnit();
        // Blends the deviated start point with the current position. With a drift of 0.2, a target
        // coordinate of 10 and a current one of 5 give 6.
        particle->position = (particle->initialPosition + sideways * w) * drift + particle->position * oneMinusDrift;
        if (system) system->applyRotationOffset(particle->position);
    }
    first = false;
}

void FxLineAffector::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* line = static_cast<FxLineAffector*>(target);
    line->maxDeviation = maxDeviation;
    line->end = end;
    line->timeStep = timeStep;
    line->drift = drift;
    line->oneMinusDrift = oneMinusDrift;
    // Computed anew from the target's own scale, as it stands after the base class has copied its
    // part.
    line->scaledMaxDeviation = maxDeviation * line->affectorScale.length();
}

// --- Particle follower ----------------------------------------------------------------------------

void FxParticleFollower::updatePUAffector(FxParticle3D* particle, float) {
    if (!first) {
        const float d = particle->position.distance(positionPreviousParticle);
        const float s = (affectorScale.x + affectorScale.y + affectorScale.z) * 0.3333f;
        const float m = minDistance * s;
        // Only a particle between the two limits is pulled in, along the line to its predecessor,
        // until it is m away. With m at 10 and d at 40 it keeps a quarter of its offset; one
        // closer than m or beyond the far limit stays put.
        if (m < d && d < s * maxDistance) {
            particle->position = positionPreviousParticle + (particle->position - positionPreviousParticle) * (m / d);
        }
    }
    // Stored after the move, so the next particle follows the corrected position.
    positionPreviousParticle = particle->position;
    first = false;
}

void FxParticleFollower::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* follower = static_cast<FxParticleFollower*>(target);
    follower->minDistance = minDistance;
    follower->maxDistance = maxDistance;
}

// --- Path follower --------------------------------------------------------------------------------

void FxPathFollower::updatePUAffector(FxParticle3D* particle, float dt) {
    const float total = particle->totalTimeToLive;
    // Without a lifetime there is no way along the path: the particle stays at its first point.
    if (spline.getPointCount() == 0 || !(total > 0)) return;
    // The particle moves by the difference between two spline points and is not placed on the
    // path, so offsets from its start or from other affectors remain. With a lifetime of 4, 3 left
    // and dt 0.5, it advances from 0.25 to 0.375; the cap at 1 ends the last step at the path's
    // end.
    const float age = total - particle->timeToLive;
    const float t0 = age / total;
    const float t1 = std::min((age + dt) / total, 1.0f);
    const Vec3 step = spline.interpolate(t1) - spline.interpolate(t0);
    particle->position += Vec3(affectorScale.x * step.x, affectorScale.y * step.y, affectorScale.z * step.z);
}

void FxPathFollower::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* follower = static_cast<FxPathFollower*>(target);
    // Copying onto itself would clear the points before the loop could read them.
    if (follower == this) return;
    follower->spline.clear();
    for (uint16_t i = 0; i < spline.getPointCount(); ++i) follower->spline.appendPoint(spline.getPoint(i));
}

// --- Keywords -------------------------------------------------------------------------------------

namespace fx_steering_affectors_cpp {

using AlignR = FxRules<FxAlignAffector>;
using AvoidR = FxRules<FxCollisionAvoidanceAffector>;
using MatchR = FxRules<FxVelocityMatchingAffector>;
using LineR = FxRules<FxLineAffector>;
using FollowR = FxRules<FxParticleFollower>;
using PathR = FxRules<FxPathFollower>;

const FxKeywordRule kAlignRules[] = {{"resize", AlignR::set<&FxAlignAffector::resize>}, {"align_aff_resize", AlignR::set<&FxAlignAffector::resize>}};
const FxKeywordRule kAvoidRules[] = {{"avoidance_radius", AvoidR::set<&FxCollisionAvoidanceAffector::avoidanceRadius>}};
const FxKeywordRule kMatchRules[] = {
    {"radius", MatchR::set<&FxVelocityMatchingAffector::radius>},
    {"velocity_matching_radius", MatchR::set<&FxVelocityMatchingAffector::radius>},
};
// Deviation, time step and drift go through their setters, which keep the derived values current
// and reject a bad step; end has nothing derived from it and is set directly.
const FxKeywordRule kLineRules[] = {
    {"max_deviation", LineR::set<&FxLineAffector::setMaxDeviation>},
    {"line_aff_max_deviation", LineR::set<&FxLineAffector::setMaxDeviation>},
    {"end", LineR::set<&FxLineAffector::end>},
    {"line_aff_end", LineR::set<&FxLineAffector::end>},
    {"time_step", LineR::set<&FxLineAffector::setTimeStep>},
    {"line_aff_time_step", LineR::set<&FxLineAffector::setTimeStep>},
    {"drift", LineR::set<&FxLineAffector::setDrift>},
    {"line_aff_drift", LineR::set<&FxLineAffector::setDrift>},
};
const FxKeywordRule kFollowerRules[] = {
    {"min_distance", FollowR::set<&FxParticleFollower::minDistance>},
    {"follower_min_distance", FollowR::set<&FxParticleFollower::minDistance>},
    {"max_distance", FollowR::set<&FxParticleFollower::maxDistance>},
    {"follower_max_distance", FollowR::set<&FxParticleFollower::maxDistance>},
};
const FxKeywordRule kPathRules[] = {{"path_follower_point", PathR::set<&FxPathFollower::addPoint>}};

const FxAffectorType kTypes[] = {
    {"Align", kAlignRules, {}, {}, &fxMake<FxAlignAffector, FxAffector>},
    {"CollisionAvoidance", kAvoidRules, {}, {}, &fxMake<FxCollisionAvoidanceAffector, FxAffector>},
    {"FlockCentering", {}, {}, {}, &fxMake<FxFlockCenteringAffector, FxAffector>},
    {"Line", kLineRules, {}, {}, &fxMake<FxLineAffector, FxAffector>},
    {"ParticleFollower", kFollowerRules, {}, {}, &fxMake<FxParticleFollower, FxAffector>},
    {"PathFollower", kPathRules, {}, {}, &fxMake<FxPathFollower, FxAffector>},
    {"VelocityMatching", kMatchRules, {}, {}, &fxMake<FxVelocityMatchingAffector, FxAffector>},
};

}  // namespace fx_steering_affectors_cpp

// The table has static storage, so the returned span stays valid after the call.
std::span<const FxAffectorType> fxSteeringAffectorTypes() { return fx_steering_affectors_cpp::kTypes; }

}  // namespace ax
