/*
 * Decides how many particles an emitter asks for in an update and fills in the starting state of
 * each new one. Settings such as rate, speed and size are attributes the emitter owns and
 * evaluates at the technique's elapsed time. notifyStart resets counters and timers, prepare finds
 * the emitted target and records a position, calculateRequestedParticles turns rate and time into
 * a count, and initParticleForEmission sets up one particle. postUpdateEmitter measures the
 * emitter's movement, which makeParticleLocal adds to particles. Duration and repeat delay switch
 * emission off and on through setEnabled.
 */
#include <cmath>

#include "base/RandomEngine.h"
#include "particle3d/FxComponents.h"
#include "particle3d/FxDynamicAttribute.h"
#include "particle3d/FxHermiteSpline.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxRandom.h"

namespace ax {

namespace {

// The reference created by new passes to the emitter, which gives it up in replace or in its
// destructor.
FxDynamicAttribute* fixedAttribute(float value) {
    auto* attribute = new FxDynamicAttributeFixed;
    attribute->setValue(value);
    return attribute;
}

// One output of the engine's generator scaled into [0, 1].
float engineUnit() { return static_cast<float>(static_cast<double>(randomEngine()()) * (1.0 / 4294967296.0)); }

// Takes the ends in either order: with u = 0.25, both (2, 6) and (6, 2) give 3.
float drawBetween(float s, float e) {
    const float u = engineUnit();
    return s < e ? s + (e - s) * u : e + (s - e) * u;
}

}  // namespace

// Each slot gets an attribute of its own, so it can be evaluated before a script sets it. The zero
// dimensions are not sizes in use: initParticleDimensions reads those slots only once their flags
// are set.
FxEmitter::FxEmitter()
    : angle(fixedAttribute(20)),
      emissionRate(fixedAttribute(10)),
      timeToLive(fixedAttribute(3)),
      mass(fixedAttribute(1)),
      velocity(fixedAttribute(100)),
      duration(fixedAttribute(0)),
      repeatDelay(fixedAttribute(0)),
      allParticleDimensions(fixedAttribute(0)),
      particleWidth(fixedAttribute(0)),
      particleHeight(fixedAttribute(0)),
      particleDepth(fixedAttribute(0)) {}

FxEmitter::~FxEmitter() {
    for (FxDynamicAttribute* attribute : {angle, emissionRate, timeToLive, mass, velocity, duration, repeatDelay, allParticleDimensions,
                                          particleWidth, particleHeight, particleDepth}) {
        if (attribute) attribute->release();
    }
}

FxParticleSystem3D* FxEmitter::technique() const { return static_cast<FxParticleSystem3D*>(particleSystem); }

// An emitter without a technique is evaluated at time 0. The default serves only a null attribute.
float FxEmitter::evaluate(FxDynamicAttribute* attribute, float defaultValue) const {
    const FxParticleSystem3D* owner = technique();
    return calculateDynamicValue(attribute, owner ? owner->getTimeElapsedSinceStart() : 0.0f, defaultValue);
}

// Takes over the caller's reference without retaining it, so one attribute must not go into two
// slots. Without the equality test, passing the attribute already held could release it and leave
// the slot dangling.
void FxEmitter::replace(FxDynamicAttribute*& slot, FxDynamicAttribute* attribute) {
    if (slot == attribute) return;
    if (slot) slot->release();
    slot = attribute;
}

void FxEmitter::setEmissionRate(FxDynamicAttribute* attribute) { replace(emissionRate, attribute); }
void FxEmitter::setTimeToLive(FxDynamicAttribute* attribute) { replace(timeToLive, attribute); }
void FxEmitter::setMass(FxDynamicAttribute* attribute) { replace(mass, attribute); }
void FxEmitter::setVelocity(FxDynamicAttribute* attribute) { replace(velocity, attribute); }
void FxEmitter::setAngle(FxDynamicAttribute* attribute) { replace(angle, attribute); }

// Reloads the timer at once, so on an enabled emitter the new duration counts from its full value.
void FxEmitter::setDuration(FxDynamicAttribute* attribute) {
    replace(duration, attribute);
    durationSet = true;
    initTimeBased();
}

void FxEmitter::setRepeatDelay(FxDynamicAttribute* attribute) {
    replace(repeatDelay, attribute);
    repeatDelaySet = true;
    initTimeBased();
}

void FxEmitter::setAllParticleDimensions(FxDynamicAttribute* attribute) {
    replace(allParticleDimensions, attribute);
    allParticleDimensionsSet = true;
}

void FxEmitter::setParticleWidth(FxDynamicAttribute* attribute) {
    replace(particleWidth, attribute);
    particleWidthSet = true;
}

void FxEmitter::setParticleHeight(FxDynamicAttribute* attribute) {
    replace(particleHeight, attribute);
    particleHeightSet = true;
}

void FxEmitter::setParticleDepth(FxDynamicAttribute* attribute) {
    replace(particleDepth, attribute);
    particleDepthSet = true;
}

// Setting either end turns the range on; an end left unset takes part with the value it already
// has. The colour and texture ranges work the same way.
void FxEmitter::setParticleOrientationRangeStart(const Quaternion& q) {
    particleOrientationRangeStart = q;
    particleOrientationRangeSet = true;
}

void FxEmitter::setParticleOrientationRangeEnd(const Quaternion& q) {
    particleOrientationRangeEnd = q;
    particleOrientationRangeSet = true;
}

void FxEmitter::setParticleColorRangeStart(const Vec4& c) {
    particleColorRangeStart = c;
    particleColorRangeSet = true;
}

void FxEmitter::setParticleColorRangeEnd(const Vec4& c) {
    particleColorRangeEnd = c;
    particleColorRangeSet = true;
}

void FxEmitter::setParticleTextureCoordsRangeStart(uint16_t frame) {
    particleTextureCoordsRangeStart = frame;
    particleTextureCoordsRangeSet = true;
}

void FxEmitter::setParticleTextureCoordsRangeEnd(uint16_t frame) {
    particleTextureCoordsRangeEnd = frame;
    particleTextureCoordsRangeSet = true;
}

// The first call also fixes the state that notifyStart returns to. Later calls, including those
// made when a duration or delay runs out, change only the current state.
void FxEmitter::setEnabled(bool flag) {
    enabled = flag;
    if (!initialEnabledSet) {
        initialEnabled = flag;
        initialEnabledSet = true;
    }
    initTimeBased();
}

// Loads the timer that belongs to the current state. The attribute is evaluated here, so a random
// duration is drawn anew for each cycle.
void FxEmitter::initTimeBased() {
    if (enabled) {
        if (durationSet) durationRemaining = evaluate(duration, 0);
        if (durationRemaining > 0) repeatDelayRemaining = 0;
    } else if (repeatDelaySet) {
        repeatDelayRemaining = evaluate(repeatDelay, 0);
    }
}

// upVector has to follow the direction, because initParticleDirection passes both to
// randomDeviant.
void FxEmitter::setParticleDirection(const Vec3& direction) {
    particleDirection = direction.getNormalized();
    givenParticleDirection = direction;
    upVector = perpendicular(particleDirection).getNormalized();
}

// Sets the initial flags too, so the choice survives notifyStart, and clears the done flags so
// that a burst can happen again.
void FxEmitter::setForceEmission(bool flag) {
    forceEmission = initialForceEmission = flag;
    forceEmissionDone = initialForceEmissionDone = false;
}

// Forgets the targets found for the old name, since prepare searches only while they are null.
void FxEmitter::setEmitsName(const std::string& emitted) {
    emitsName = emitted;
    emittedEmitter = nullptr;
    emittedSystem = nullptr;
}

// The timers are zeroed before setEnabled, which loads them through initTimeBased. In the other
// order a duration just loaded would be wiped and the emitter would switch off in its first
// update.
void FxEmitter::notifyStart() {
    forceEmission = initialForceEmission;
    forceEmissionDone = initialForceEmissionDone;
    emissionRemainder = 0;
    durationRemaining = 0;
    repeatDelayRemaining = 0;
    setEnabled(initialEnabled);
}

void FxEmitter::unPrepare() {
    initialForceEmission = forceEmission;
    forceEmissionDone = false;
    initialForceEmissionDone = false;
}

// Resolves emitsName to a pointer once. A technique is sought among the children of the parent
// system, where the first match wins, and an emitter within this technique. The target is marked
// for emission, which for an emitter also changes getDerivedPosition. Without a match the pointer
// stays null and the next prepare tries again.
void FxEmitter::prepare() {
    FxParticleSystem3D* owner = technique();
    if (owner && emitsKind == FxParticle3D::Technique && !emittedSystem) {
        if (FxParticleSystem3D* parent = owner->getParentSystem()) {
            for (Node* child : parent->getChildren()) {
                auto* sibling = dynamic_cast<FxParticleSystem3D*>(child);
                if (sibling && sibling->getName() == emitsName) {
                    sibling->setMarkedForEmission(true);
                    emittedSystem = sibling;
                    break;
                }
            }
        }
    } else if (owner && emitsKind == FxParticle3D::Emitter && !emittedEmitter) {
        if (FxEmitter* found = owner->findEmitter(emitsName)) {
            found->markedForEmission = true;
            emittedEmitter = found;
        }
    }
    // Gives the first postUpdateEmitter a current position to measure from; an old one would make
    // local particles jump.
    latestPosition = getDerivedPosition();
}

void FxEmitter::postUpdateEmitter(float) {
    const Vec3 position = getDerivedPosition();
    latestPositionDiff = position - latestPosition;
    latestPosition = position;
}

// A disabled emitter returns 0 even in the update that enables it again, so emission resumes with
// the next call.
uint32_t FxEmitter::calculateRequestedParticles(float dt) {
    if (!enabled) {
        if (repeatDelaySet) {
            repeatDelayRemaining -= dt;
            if (repeatDelayRemaining <= 0) setEnabled(true);
        }
        return 0;
    }
    int64_t requested = 0;
    if (emissionRate) {
        const float rate = evaluate(emissionRate, 0);
        if (rate < 0) {
            // A negative rate asks for nothing and forgets what had accumulated.
            emissionRemainder = 0;
        } else if (forceEmission) {
            // A forced emission ignores dt and asks for the whole rate once: a rate of 50 gives 50
            // particles, then none until the done flag is cleared.
            if (!forceEmissionDone) {
                requested = static_cast<int64_t>(rate);
                forceEmissionDone = true;
            }
        } else {
            // The fraction is carried over so that short frames still add up. At rate 10 and dt
            // 0.25 the sum is 2.5: 2 are requested and 0.5 stays, and the next call reaches 3.0
            // and requests 3.
            emissionRemainder += rate * dt;
            requested = static_cast<int64_t>(emissionRemainder);
        }
        emissionRemainder -= static_cast<float>(requested);
    }
    // Counted down after the request is worked out, so the update in which the duration ends still
    // emits.
    if (durationSet) {
        durationRemaining -= dt;
        if (durationRemaining <= 0) setEnabled(false);
    }
    return requested > 0 ? static_cast<uint32_t>(std::min<int64_t>(requested, UINT32_MAX)) : 0;
}

// Applies the scale first, then the technique's rotation and position. An emitter marked for
// emission uses its local position as it is.
Vec3 FxEmitter::getDerivedPosition() {
    if (markedForEmission) {
        derivedPosition = localPosition;
    } else {
        FxParticleSystem3D* owner = technique();
        const Vec3 scaled(localPosition.x * emitterScale.x, localPosition.y * emitterScale.y, localPosition.z * emitterScale.z);
        derivedPosition = owner ? owner->getDerivedPosition() + fxRotate(owner->getDerivedOrientation(), scaled) : scaled;
    }
    return derivedPosition;
}

// The offset turns with the technique, but emitterScale is not applied to it here.
Vec3 FxEmitter::placeTurned(const Vec3& offset) {
    const Vec3 d = getDerivedPosition();
    FxParticleSystem3D* owner = technique();
    return d + (owner ? fxRotate(owner->getDerivedOrientation(), offset) : offset);
}

// Converts degrees to radians. A fixed angle is multiplied by a random draw, so particles spread:
// 20 degrees with a draw of 0.5 gives about 0.175. Other attribute types are used as they come.
float FxEmitter::generateAngle() {
    float a = evaluate(angle, 0) * 0.017453292f;
    if (angle && angle->getType() == FxDynamicAttribute::Type::Fixed) a *= fxRandomUnit();
    return a;
}

// Returns false only when keepLocal is off, in which case the particle is not moved; null counts
// as handled.
bool FxEmitter::makeParticleLocal(FxParticle3D* particle) {
    if (!particle) return true;
    if (!keepLocal) return false;
    particle->position += latestPositionDiff;
    return true;
}

// Direction must come before velocity, which multiplies it in place.
void FxEmitter::initParticleForEmission(FxParticle3D* particle) {
    particle->parentEmitter = this;
    initParticlePosition(particle);
    initParticleDirection(particle);
    initParticleVelocity(particle);
    initParticleOrientation(particle);
    initParticleMass(particle);
    initParticleColor(particle);
    initParticleTextureCoords(particle);
    particle->totalTimeToLive = particle->timeToLive = initParticleTimeToLive();
    initParticleDimensions(particle);
}

void FxEmitter::initParticlePosition(FxParticle3D* particle) {
    particle->position = particle->initialPosition = particle->latestPosition = getDerivedPosition();
}

void FxEmitter::initParticleDirection(FxParticle3D* particle) {
    const float a = generateAngle();
    particle->direction = a == 0 ? particleDirection : randomDeviant(particleDirection, a, upVector);
    particle->initialDirection = particle->direction;
    particle->initialDirectionLength = particle->direction.length();
}

// Speed is carried in the length of direction: a unit direction with velocity 100 becomes 100
// long. The fallback of 1 leaves the direction unchanged.
void FxEmitter::initParticleVelocity(FxParticle3D* particle) {
    const float v = evaluate(velocity, 1);
    particle->direction *= v;
    particle->initialVelocity = v;
    particle->initialScaledDirectionLength = particle->direction.length();
}

void FxEmitter::initParticleOrientation(FxParticle3D* particle) {
    if (particleOrientationRangeSet) {
        Quaternion::lerp(particleOrientationRangeStart, particleOrientationRangeEnd, fxRandomUnit(), &particle->orientation);
    } else {
        particle->orientation = particleOrientation;
    }
    particle->initialOrientation = particle->orientation;
}

void FxEmitter::initParticleMass(FxParticle3D* particle) { particle->mass = evaluate(mass, FxParticle3D::DefaultMass); }

void FxEmitter::initParticleColor(FxParticle3D* particle) {
    if (particleColorRangeSet) {
        // Each channel has its own draw, so the result need not lie on the straight blend between
        // the two colours.
        particle->color.x = drawBetween(particleColorRangeStart.x, particleColorRangeEnd.x);
        particle->color.y = drawBetween(particleColorRangeStart.y, particleColorRangeEnd.y);
        particle->color.z = drawBetween(particleColorRangeStart.z, particleColorRangeEnd.z);
        particle->color.w = drawBetween(particleColorRangeStart.w, particleColorRangeEnd.w);
    } else {
        particle->color = particleColor;
    }
    particle->initialColor = particle->color;
}

void FxEmitter::initParticleTextureCoords(FxParticle3D* particle) {
    if (particleTextureCoordsRangeSet) {
        const float start = particleTextureCoordsRangeStart;
        const float end = particleTextureCoordsRangeEnd;
        // Adding 0.999 before truncation gives the end frame a share like the others. For frames 2
        // to 5, a draw of 0.99 gives 5.96 and a draw of 1 gives 5.999, both frame 5.
        particle->textureCoordsCurrent = static_cast<uint16_t>(start + (end + 0.999f - start) * engineUnit());
    } else {
        particle->textureCoordsCurrent = particleTextureCoords;
    }
}

float FxEmitter::initParticleTimeToLive() { return evaluate(timeToLive, FxParticle3D::DefaultTimeToLive); }

// The first case that applies wins: one size for all axes, then single axes, then the technique's
// defaults. In the second case an unset axis becomes 0, so width 2 alone with a scale of 3 gives 6
// by 0 by 0.
void FxEmitter::initParticleDimensions(FxParticle3D* particle) {
    const Vec3& s = emitterScale;
    if (allParticleDimensionsSet && allParticleDimensions) {
        const float v = evaluate(allParticleDimensions, 0);
        particle->setOwnDimensions(v * s.x, v * s.y, v * s.z);
    } else if (particleWidthSet || particleHeightSet || particleDepthSet) {
        const float w = particleWidthSet ? evaluate(particleWidth, 0) : 0;
        const float h = particleHeightSet ? evaluate(particleHeight, 0) : 0;
        const float d = particleDepthSet ? evaluate(particleDepth, 0) : 0;
        particle->setOwnDimensions(w * s.x, h * s.y, d * s.z);
    } else if (FxParticleSystem3D* owner = technique()) {
        particle->width = s.x * owner->getDefaultParticleWidth();
        particle->height = s.y * owner->getDefaultParticleHeight();
        particle->depth = s.z * owner->getDefaultParticleDepth();
        particle->calculateRadius();
    }
}

void FxEmitter::copyAttributesTo(FxEmitter* other) {
    other->name = name;
    other->emitterType = emitterType;
    // The setter clears the cached targets, so the copy looks up its own in prepare.
    other->setEmitsName(emitsName);
    other->emitsKind = emitsKind;
    other->localPosition = localPosition;
    other->enabled = enabled;
    other->initialEnabled = initialEnabled;
    other->initialEnabledSet = initialEnabledSet;
    other->particleDirection = particleDirection;
    other->givenParticleDirection = givenParticleDirection;
    other->particleOrientation = particleOrientation;
    other->particleOrientationRangeStart = particleOrientationRangeStart;
    other->particleOrientationRangeEnd = particleOrientationRangeEnd;
    other->particleOrientationRangeSet = particleOrientationRangeSet;
    other->markedForEmission = markedForEmission;
    // Must be in place, like enabled, before setDuration and setRepeatDelay below, which evaluate
    // their attribute at the technique's time.
    other->particleSystem = particleSystem;
    other->autoDirection = autoDirection;
    other->setForceEmission(forceEmission);
    other->durationSet = durationSet;
    other->repeatDelaySet = repeatDelaySet;
    other->allParticleDimensionsSet = allParticleDimensionsSet;
    other->particleWidthSet = particleWidthSet;
    other->particleHeightSet = particleHeightSet;
    other->particleDepthSet = particleDepthSet;
    other->emitterScale = emitterScale;
    other->particleColor = particleColor;
    other->particleColorRangeStart = particleColorRangeStart;
    other->particleColorRangeEnd = particleColorRangeEnd;
    other->particleColorRangeSet = particleColorRangeSet;
    other->keepLocal = keepLocal;
    other->particleTextureCoords = particleTextureCoords;
    other->particleTextureCoordsRangeStart = particleTextureCoordsRangeStart;
    other->particleTextureCoordsRangeEnd = particleTextureCoordsRangeEnd;
    other->particleTextureCoordsRangeSet = particleTextureCoordsRangeSet;
    // Each emitter releases its own attributes, so a shared pointer would be released twice.
    auto copyOf = [](FxDynamicAttribute* attribute) { return attribute ? attribute->clone() : nullptr; };
    other->setEmissionRate(copyOf(emissionRate));
    other->setTimeToLive(copyOf(timeToLive));
    other->setVelocity(copyOf(velocity));
    // The setter raises durationSet, so calling it for an unset duration would give the copy a
    // time limit that the source does not have. The same reasoning covers the other guarded
    // setters.
    if (durationSet) other->setDuration(copyOf(duration));
    if (repeatDelaySet) other->setRepeatDelay(copyOf(repeatDelay));
    other->setMass(copyOf(mass));
    other->setAngle(copyOf(angle));
    if (allParticleDimensionsSet) other->setAllParticleDimensions(copyOf(allParticleDimensions));
    if (particleWidthSet) other->setParticleWidth(copyOf(particleWidth));
    if (particleHeightSet) other->setParticleHeight(copyOf(particleHeight));
    if (particleDepthSet) other->setParticleDepth(copyOf(particleDepth));
}

}  // namespace ax
