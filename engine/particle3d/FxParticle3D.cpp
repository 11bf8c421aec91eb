/*
 * Takes one pooled particle record through its life: emission resets it, each step refreshes its
 * age fraction, expiry marks it, and each stage is passed on to the record's own behaviour clones.
 */
#include "particle3d/FxParticle3D.h"

#include <algorithm>

#include "particle3d/FxParticleSystem3D.h"

namespace ax {

FxParticle3D::~FxParticle3D() {
    for (FxBehaviour* behaviour : behaviours) behaviour->release();
}

float FxParticle3D::calculateVelocity() const {
    // A length of 0 counts as 1 to avoid dividing by zero. With initialVelocity 10, direction
    // length 6 and initial length 3 the result is 20.
    const float scaledLength = initialScaledDirectionLength == 0 ? 1 : initialScaledDirectionLength;
    return initialVelocity * direction.length() / scaledLength;
}

void FxParticle3D::setOwnDimensions(float newWidth, float newHeight, float newDepth) {
    ownDimensions = true;
    if (newWidth != 0) width = newWidth;
    if (newHeight != 0) height = newHeight;
    if (newDepth != 0) depth = newDepth;
    calculateRadius();
}

void FxParticle3D::calculateRadius() { radius = 0.5f * std::max({width, height, depth}); }

void FxParticle3D::copyBehaviours(const std::vector<FxBehaviour*>& templates) {
    for (FxBehaviour* behaviour : templates) {
        FxBehaviour* copy = behaviour->clone();
        // Matches the release in the destructor, since clone hands back an autoreleased object.
        copy->retain();
        behaviours.push_back(copy);
    }
}

void FxParticle3D::initForEmission() {
    timeFraction = 0;
    // Assigned rather than or-ed, so an Expired bit left from the record's last life is cleared.
    eventFlags = Emitted;
    frozen = false;
    for (FxBehaviour* behaviour : behaviours) behaviour->initParticleForEmission(this);
}

void FxParticle3D::process(float dt) {
    timeFraction = (totalTimeToLive - timeToLive) / totalTimeToLive;
    for (FxBehaviour* behaviour : behaviours) behaviour->updateBehaviour(this, dt);
}

void FxParticle3D::initForExpiration() {
    eventFlags |= Expired;
    if (particleKind == Technique) static_cast<FxParticleSystem3D*>(particleEntity)->unPrepare();
    if (particleKind == Emitter) static_cast<FxEmitter*>(particleEntity)->unPrepare();
    for (FxBehaviour* behaviour : behaviours) behaviour->initParticleForExpiration(this);
}

}  // namespace ax
