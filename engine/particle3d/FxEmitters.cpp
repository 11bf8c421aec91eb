/*
 * Places new particles on or in simple shapes and gives them a first direction, or emits one
 * particle for each particle of another technique. Position comes before direction: the circle,
 * line and sphere store the point or side they drew, and their auto direction reads it back.
 * notifyStart rewinds the shapes that walk along a path, and calculateRequestedParticles returns 0
 * once a walk has used up its line or list. The slave emitter is driven by events instead: it
 * listens to a master technique and copies the place and direction of what the master emits.
 */
#include "particle3d/FxEmitters.h"

#include <cmath>
#include <numbers>

#include "base/RandomEngine.h"
#include "particle3d/FxHermiteSpline.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxRandom.h"

namespace ax {

namespace {

// The object starts with one reference, which the autorelease pool gives back later, so a caller
// that wants to keep the emitter must retain it.
template <typename T>
T* made() {
    auto* emitter = new T;
    emitter->autorelease();
    return emitter;
}

// A new emitter of the same class with the source's settings.
template <typename T>
FxEmitter* copyOf(T* source) {
    // copyAttributesTo is virtual, and its overrides cast their target with static_cast. That
    // holds here because the copy is made as the same T.
    T* copy = made<T>();
    source->copyAttributesTo(copy);
    return copy;
}

Vec3 perAxisProduct(const Vec3& a, const Vec3& b) { return Vec3(a.x * b.x, a.y * b.y, a.z * b.z); }

// Maps each draw from 0..1 to -1..1, so 0.25 becomes -0.5. Separate statements fix the order of
// the draws, which C++ would leave open for function arguments.
Vec3 randomCubeVector() {
    const float x = 2 * fxRandomUnit() - 1;
    const float y = 2 * fxRandomUnit() - 1;
    const float z = 2 * fxRandomUnit() - 1;
    return Vec3(x, y, z);
}

// The direction rule of shapes with autoDirection: the shape's own direction, spread by angle.
void autoDirect(FxEmitter& emitter, FxParticle3D* particle, const Vec3& base) {
    const float a = emitter.generateAngle();
    // A zero angle keeps the shape's direction exactly and skips the random deviation.
    particle->direction = a == 0 ? base : randomDeviant(base, a, emitter.upVector);
    particle->initialDirection = particle->direction;
}

}  // namespace

// --- Point ----------------------------------------------------------------------------------------

FxPointEmitter* FxPointEmitter::create() { return made<FxPointEmitter>(); }
FxEmitter* FxPointEmitter::clone() { return copyOf(this); }

// --- Box ------------------------------------------------------------------------------------------

FxBoxEmitter* FxBoxEmitter::create() { return made<FxBoxEmitter>(); }
FxEmitter* FxBoxEmitter::clone() { return copyOf(this); }

// The half extents are copied along with the sizes, because the setters that derive them do not
// run on the copy.
void FxBoxEmitter::copyAttributesTo(FxEmitter* other) {
    FxEmitter::copyAttributesTo(other);
    auto* box = static_cast<FxBoxEmitter*>(other);
    box->boxWidth = boxWidth;
    box->boxHeight = boxHeight;
    box->boxDepth = boxDepth;
    box->xRange = xRange;
    box->yRange = yRange;
    box->zRange = zRange;
}

// xRange is the half width that initParticlePosition multiplies by a factor from -1 to 1: a width
// of 100 stores 50 and covers -50 to 50. Writing boxWidth directly would leave xRange behind.
void FxBoxEmitter::setBoxWidth(float width) {
    boxWidth = width;
    xRange = width * 0.5f;
}

void FxBoxEmitter::setBoxHeight(float height) {
    boxHeight = height;
    yRange = height * 0.5f;
}

void FxBoxEmitter::setBoxDepth(float depth) {
    boxDepth = depth;
    zRange = depth * 0.5f;
}

void FxBoxEmitter::initParticlePosition(FxParticle3D* particle) {
    // With a width of 100 and a scale of 1, a factor of -0.5 gives an x offset of -25. The offset
    // is scaled per axis before placeTurned makes a position of it.
    const Vec3 u = randomCubeVector();
    const Vec3 offset(u.x * xRange * emitterScale.x, u.y * yRange * emitterScale.y, u.z * zRange * emitterScale.z);
    particle->position = particle->initialPosition = placeTurned(offset);
}

// --- Circle ---------------------------------------------------------------------------------------

Quaternion fxRotationTo(const Vec3& from, const Vec3& to, const Vec3& fallbackAxis) {
    // Unit vectors make the dot product the cosine of the angle between them, whatever lengths
    // came in.
    const Vec3 a = from.getNormalized();
    const Vec3 b = to.getNormalized();
    const float c = a.dot(b);
    // Parallel vectors need no turn, and rounding can push their cosine slightly above 1.
    if (c >= 1.0f) return Quaternion();
    // Nearly opposite vectors have a cross product close to zero, which gives no usable axis, and
    // s below would be a divisor close to zero.
    if (c < -0.999999f) return Quaternion(fallbackAxis, 3.1415927f);
    // s is twice the cosine of half the angle. The cross product is as long as the sine of the
    // full angle, so dividing by s leaves the sine of the half angle. For perpendicular vectors c
    // is 0, s is about 1.414, and w and the length of the xyz part are both about 0.707.
    const float s = std::sqrt((1 + c) * 2);
    Vec3 axis;
    Vec3::cross(a, b, &axis);
    Quaternion q(axis.x / s, axis.y / s, axis.z / s, s * 0.5f);
    q.normalize();
    return q;
}

FxCircleEmitter* FxCircleEmitter::create() { return made<FxCircleEmitter>(); }
FxEmitter* FxCircleEmitter::clone() { return copyOf(this); }

// normal and circleOrientation must travel together: points are turned by circleOrientation, and
// normal is not read when placing them.
void FxCircleEmitter::copyAttributesTo(FxEmitter* other) {
    FxEmitter::copyAttributesTo(other);
    auto* circle = static_cast<FxCircleEmitter*>(other);
    circle->radius = radius;
    circle->circleAngle = circleAngle;
    circle->initialCircleAngle = initialCircleAngle;
    circle->step = step;
    circle->emitRandom = emitRandom;
    circle->normal = normal;
    circle->circleOrientation = circleOrientation;
}

// Circle points are built in the xz plane, so the stored rotation takes +y onto n. A normal of -y
// becomes half a turn about x.
void FxCircleEmitter::setNormal(const Vec3& n) {
    normal = n;
    circleOrientation = fxRotationTo(Vec3(0, 1, 0), n, Vec3(1, 0, 0));
}

void FxCircleEmitter::notifyStart() {
    FxEmitter::notifyStart();
    circleAngle = initialCircleAngle;
}

void FxCircleEmitter::initParticlePosition(FxParticle3D* particle) {
    constexpr double kTurn = 2 * std::numbers::pi;
    float a = 0;
    if (emitRandom) {
        // The second draw is weighted by 2 to the 32nd and the sum divided by 2 to the 64th, so
        // two 32-bit draws make one 64-bit fraction of a full turn.
        const double g1 = randomEngine()();
        const double g2 = randomEngine()();
        a = static_cast<float>((g1 + g2 * 4294967296.0) * (1.0 / 18446744073709551616.0) * kTurn);
    } else {
        // The step is added before use, so the first particle of a run sits one step past the
        // initial angle. Beyond a full turn one turn is taken off: 6.25 plus 0.1 is 6.35, which
        // becomes about 0.067.
        a = circleAngle + step;
        if (static_cast<double>(a) > kTurn) a = static_cast<float>(a - kTurn);
        circleAngle = a;
    }
    // The unscaled point on the unit circle is kept in fields because initParticleDirection needs
    // it for the same particle.
    circleX = std::cos(a);
    circleZ = std::sin(a);
    const Vec3 d = getDerivedPosition();
    // The circle's own orientation acts first and the technique's after it. Without a technique
    // the circle's orientation acts alone.
    Quaternion q = technique() ? technique()->getDerivedOrientation() : Quaternion();
    q.multiply(circleOrientation);
    particle->position = particle->initialPosition =
        d + fxRotate(q, Vec3(circleX * radius * emitterScale.x, 0, circleZ * radius * emitterScale.z));
}

void FxCircleEmitter::initParticleDirection(FxParticle3D* particle) {
    if (!autoDirection) return FxEmitter::initParticleDirection(particle);
    // circleX and circleZ must already belong to this particle, so initParticlePosition has to run
    // first. The base direction points from the centre out through that point.
    autoDirect(*this, particle, fxRotate(circleOrientation, Vec3(circleX, 0, circleZ)));
}

// --- Line -----------------------------------------------------------------------------------------

FxLineEmitter* FxLineEmitter::create() { return made<FxLineEmitter>(); }
FxEmitter* FxLineEmitter::clone() { return copyOf(this); }

// The scaled values are left out, since notifyRescaled derives them from the ones copied here.
void FxLineEmitter::copyAttributesTo(FxEmitter* other) {
    FxEmitter::copyAttributesTo(other);
    auto* line = static_cast<FxLineEmitter*>(other);
    line->end = end;
    line->length = length;
    line->maxDeviation = maxDeviation;
    line->minIncrement = minIncrement;
    line->maxIncrement = maxIncrement;
}

void FxLineEmitter::setEnd(const Vec3& e) {
    end = e;
    scaledEnd = perAxisProduct(e, emitterScale);
    length = e.length();
}

// Puts the walk back at the start of the line. If stepping stayed false, a line with increments
// would go on requesting no particles.
void FxLineEmitter::notifyStart() {
    FxEmitter::notifyStart();
    increment = 0;
    stepping = true;
    firstParticle = true;
}

void FxLineEmitter::notifyRescaled(const Vec3& scale) {
    FxEmitter::notifyRescaled(scale);
    const float l = scale.length();
    scaledEnd = perAxisProduct(end, scale);
    scaledMaxDeviation = l * maxDeviation;
    scaledMinIncrement = l * minIncrement;
    // Holds the span above the minimum, not the maximum itself. Before scaling, a minimum of 2 and
    // a maximum of 5 give 3, so a draw of 0.5 steps 2 + 1.5 = 3.5. A span of 0 selects random
    // placement instead of a walk.
    scaledMaxIncrement = l * (maxIncrement - minIncrement);
    scaledLength = scaledEnd.length();
}

uint32_t FxLineEmitter::calculateRequestedParticles(float dt) {
    const uint32_t requested = FxEmitter::calculateRequestedParticles(dt);
    // A walk that has reached the end requests nothing until notifyStart. Random placement has no
    // end and is not held back.
    return scaledMaxIncrement > 0 && !stepping ? 0 : requested;
}

void FxLineEmitter::initParticlePosition(FxParticle3D* particle) {
    // The cross product with the line gives a random direction at right angles to it. Auto
    // direction needs it even when no deviation is set.
    if (autoDirection || (scaledMaxDeviation > 0 && !firstParticle)) {
        Vec3 side;
        Vec3::cross(end, randomCubeVector(), &side);
        sideVector = side.getNormalized();
    }
    float f = 0;
    // A positive span walks the line in random steps, and the first particle keeps f at 0, the
    // start of the line. Otherwise each particle takes a random fraction of the line.
    if (scaledMaxIncrement > 0) {
        if (!firstParticle) {
            increment += scaledMinIncrement + fxRandomUnit() * scaledMaxIncrement;
            // Clearing stepping also sends this particle to the branch without a side offset.
            if (increment >= scaledLength) stepping = false;
            f = increment / scaledLength;
        }
    } else {
        f = fxRandomUnit();
    }
    const Vec3 d = getDerivedPosition();
    if (scaledMaxDeviation > 0 && stepping) {
        if (firstParticle) {
            particle->position = particle->initialPosition = d;
        } else {
            const Vec3 p = d + scaledEnd * f;
            // The offset runs from 0 up to scaledMaxDeviation along sideVector, while
            // initialPosition keeps the point on the line itself.
            particle->position = p + sideVector * (fxRandomUnit() * scaledMaxDeviation);
            particle->initialPosition = p;
        }
    } else {
        particle->position = particle->initialPosition = d + scaledEnd * f;
    }
    firstParticle = false;
}

void FxLineEmitter::initParticleDirection(FxParticle3D* particle) {
    if (!autoDirection) return FxEmitter::initParticleDirection(particle);
    autoDirect(*this, particle, sideVector);
}

// --- Position -------------------------------------------------------------------------------------

FxPositionEmitter* FxPositionEmitter::create() { return made<FxPositionEmitter>(); }
FxEmitter* FxPositionEmitter::clone() { return copyOf(this); }

void FxPositionEmitter::copyAttributesTo(FxEmitter* other) {
    FxEmitter::copyAttributesTo(other);
    auto* list = static_cast<FxPositionEmitter*>(other);
    list->randomize = randomize;
    list->positionList = positionList;
}

void FxPositionEmitter::notifyStart() {
    FxEmitter::notifyStart();
    positionIndex = 0;
}

// In ordered mode the request is cut to the entries left: with 10 entries, index 8 and 5
// requested, the result is 2. The index is checked before the subtraction because both sizes are
// unsigned and would wrap below zero.
uint32_t FxPositionEmitter::calculateRequestedParticles(float dt) {
    if (positionList.empty()) return 0;
    const uint32_t requested = FxEmitter::calculateRequestedParticles(dt);
    if (randomize) return requested;
    if (positionIndex >= positionList.size()) return 0;
    return static_cast<uint32_t>(std::min<size_t>(requested, positionList.size() - positionIndex));
}

void FxPositionEmitter::initParticlePosition(FxParticle3D* particle) {
    if (positionList.empty()) return;
    const Vec3* entry = nullptr;
    if (randomize) {
        // Every entry, the last included, is equally likely.
        const size_t n = positionList.size();
        // With 4 entries a draw of 0.6 gives 2.4, so entry 2. std::min catches a draw of 1, which
        // would index one past the end.
        entry = &positionList[std::min(n - 1, static_cast<size_t>(fxRandomUnit() * static_cast<float>(n)))];
    } else if (positionIndex < positionList.size()) {
        entry = &positionList[positionIndex++];
    }
    // When the ordered list is used up there is no entry, and the particle keeps the position it
    // already has.
    if (entry) particle->position = getDerivedPosition() + perAxisProduct(*entry, emitterScale);
    particle->initialPosition = particle->position;
}

// --- Sphere surface -------------------------------------------------------------------------------

FxSphereSurfaceEmitter* FxSphereSurfaceEmitter::create() { return made<FxSphereSurfaceEmitter>(); }
FxEmitter* FxSphereSurfaceEmitter::clone() { return copyOf(this); }

void FxSphereSurfaceEmitter::copyAttributesTo(FxEmitter* other) {
    FxEmitter::copyAttributesTo(other);
    static_cast<FxSphereSurfaceEmitter*>(other)->radius = radius;
}

void FxSphereSurfaceEmitter::initParticlePosition(FxParticle3D* particle) {
    const Vec3 v = randomCubeVector();
    // A vector this close to zero has no dependable direction, so the previous particle's
    // direction is used again.
    if (v.length() >= 2e-37f) randomVector = v.getNormalized();
    // Scaling after normalizing stretches the sphere: radius 10 with a scale of (2, 1, 1) reaches
    // 20 along x and 10 along y.
    particle->position = particle->initialPosition = placeTurned(perAxisProduct(randomVector, emitterScale) * radius);
}

void FxSphereSurfaceEmitter::initParticleDirection(FxParticle3D* particle) {
    if (!autoDirection) return FxEmitter::initParticleDirection(particle);
    autoDirect(*this, particle, randomVector);
}

// --- Mesh surface ---------------------------------------------------------------------------------

FxMeshSurfaceEmitter* FxMeshSurfaceEmitter::create() { return made<FxMeshSurfaceEmitter>(); }
FxEmitter* FxMeshSurfaceEmitter::clone() { return copyOf(this); }

void FxMeshSurfaceEmitter::copyAttributesTo(FxEmitter* other) {
    FxEmitter::copyAttributesTo(other);
    auto* mesh = static_cast<FxMeshSurfaceEmitter*>(other);
    // Passing false copies the name without building triangles; the copy builds its own in
    // prepare.
    mesh->setMeshName(meshName, false);
    mesh->distribution = distribution;
    mesh->meshOrientation = meshOrientation;
    mesh->meshScale = meshScale;
}

// The distribution is handed to the triangles at build time, so a later setDistribution reaches
// them only through another build.
void FxMeshSurfaceEmitter::setMeshName(const std::string& mesh, bool build) {
    meshName = mesh;
    if (!build) return;
    meshTriangles = std::make_unique<Triangles>();
    meshTriangles->distribution = distribution;
}

void FxMeshSurfaceEmitter::prepare() {
    FxEmitter::prepare();
    if (!meshName.empty()) setMeshName(meshName, true);
}

uint32_t FxMeshSurfaceEmitter::calculateRequestedParticles(float dt) {
    // meshTriangles is null until a build, so an emitter without a mesh name requests nothing.
    return meshTriangles ? FxEmitter::calculateRequestedParticles(dt) : 0;
}

void FxMeshSurfaceEmitter::initParticlePosition(FxParticle3D* particle) {
    directionSet = false;
    // Without triangles a particle would keep whatever position its previous life left it;
    // it starts at the emitter instead.
    FxEmitter::initParticlePosition(particle);
}

void FxMeshSurfaceEmitter::initParticleDirection(FxParticle3D* particle) {
    if (!directionSet) FxEmitter::initParticleDirection(particle);
}

// --- Slave ----------------------------------------------------------------------------------------

FxSlaveBehaviour* FxSlaveBehaviour::create() {
    auto* behaviour = new FxSlaveBehaviour;
    behaviour->autorelease();
    return behaviour;
}

// masterParticle is not carried over; FxSlaveEmitter hands one over when it emits a particle.
FxBehaviour* FxSlaveBehaviour::clone() {
    FxSlaveBehaviour* copy = create();
    copyAttributesTo(copy);
    return copy;
}

void FxSlaveBehaviour::updateBehaviour(FxParticle3D* particle, float) {
    // After the master expires, the particle keeps the last position and direction copied from it.
    if (!masterParticle || (masterParticle->eventFlags & FxParticle3D::Expired)) return;
    particle->position = masterParticle->position;
    particle->direction = masterParticle->direction;
}

FxSlaveEmitter* FxSlaveEmitter::create() { return made<FxSlaveEmitter>(); }

FxSlaveEmitter::~FxSlaveEmitter() {
    // Leaving the listener registered would leave the master with a pointer to a destroyed
    // emitter.
    if (_registered) unPrepare();
}

FxEmitter* FxSlaveEmitter::clone() { return copyOf(this); }

// The registration is not copied, so a copy hears its master only after its own prepare.
void FxSlaveEmitter::copyAttributesTo(FxEmitter* other) {
    FxEmitter::copyAttributesTo(other);
    auto* slave = static_cast<FxSlaveEmitter*>(other);
    slave->masterTechniqueName = masterTechniqueName;
    slave->masterEmitterName = masterEmitterName;
    slave->masterEmitterNameSet = masterEmitterNameSet;
}

// Until this is called, particleEmitted accepts particles from every emitter of the master.
void FxSlaveEmitter::setMasterEmitterName(const std::string& emitterName) {
    masterEmitterName = emitterName;
    masterEmitterNameSet = true;
}

void FxSlaveEmitter::notifyStart() {
    FxEmitter::notifyStart();
    // Particles come from particleEmitted, so the emitter is switched off again after the base
    // start.
    setEnabled(false);
}

// Searches the particle systems under the same parent, and the first name match wins. Without a
// technique or a parent the result is null.
FxParticleSystem3D* FxSlaveEmitter::findMaster() const {
    FxParticleSystem3D* owner = technique();
    FxParticleSystem3D* parent = owner ? owner->getParentSystem() : nullptr;
    if (!parent) return nullptr;
    for (Node* child : parent->getChildren()) {
        auto* sibling = dynamic_cast<FxParticleSystem3D*>(child);
        if (sibling && sibling->getName() == masterTechniqueName) return sibling;
    }
    return nullptr;
}

void FxSlaveEmitter::prepare() {
    FxEmitter::prepare();
    if (FxParticleSystem3D* master = findMaster()) {
        master->addListener(this);
        _registered = true;
        enabled = false;
    }
}

void FxSlaveEmitter::unPrepare() {
    FxEmitter::unPrepare();
    // The flag makes a repeated call do nothing more here. The master is looked up by name again,
    // so one that has left the parent is skipped.
    if (!_registered) return;
    if (FxParticleSystem3D* master = findMaster()) master->removeListener(this);
    _registered = false;
}

void FxSlaveEmitter::initParticlePosition(FxParticle3D* particle) { particle->position = particle->initialPosition = masterPosition; }

void FxSlaveEmitter::initParticleDirection(FxParticle3D* particle) {
    particle->direction = particle->initialDirection = masterDirection;
    particle->initialDirectionLength = masterDirection.length();
    for (FxBehaviour* behaviour : particle->behaviours) {
        // The type string alone decides the cast, so no other behaviour class may use "Slave".
        if (behaviour->behaviourType == "Slave") static_cast<FxSlaveBehaviour*>(behaviour)->masterParticle = masterParticle;
    }
}

void FxSlaveEmitter::particleEmitted(FxParticleSystem3D*, FxParticle3D* particle) {
    if (masterEmitterNameSet) {
        const auto* source = static_cast<const FxEmitter*>(particle->parentEmitter);
        if (!source || source->name != masterEmitterName) return;
    }
    // These must be stored before emitImmediately, because the position and direction steps of the
    // new particle read them.
    masterPosition = particle->position;
    masterDirection = particle->direction;
    masterParticle = particle;
    if (FxParticleSystem3D* owner = technique()) {
        // The emitter is enabled just for this one particle and is off again between master
        // events.
        enabled = true;
        owner->emitImmediately(this, 1);
        enabled = false;
    }
}

}  // namespace ax
