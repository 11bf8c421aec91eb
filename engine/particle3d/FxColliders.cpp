/*
 * Makes particles bounce off or flow along boxes, spheres and planes, and lists the colliders with
 * their script keywords. preUpdateAffector first works out how far one step carries a particle,
 * and for boxes the scaled shape. updatePUAffector then tests a particle's current position and
 * its predicted one. A particle already past the surface is moved back one step, and a hit changes
 * its direction or position, the spin of visual particles and the event flags. The tables at the
 * end tie words to fields and names to factories.
 */
#include "particle3d/FxColliders.h"

#include <cmath>

#include "particle3d/FxAffectorManager.h"
#include "particle3d/FxParticleSystem3D.h"
#include "particle3d/FxRandom.h"

namespace ax {

// --- Base -----------------------------------------------------------------------------------------

void FxBaseCollider::preUpdateAffector(float dt) { velocityScale = dt * (technique() ? technique()->getScaleVelocity() : 1); }

// The cast is unchecked, so target must be the same kind of collider. The overrides below follow
// the same rule and call their base first.
void FxBaseCollider::copyAttributesTo(FxAffector* target) {
    FxAffector::copyAttributesTo(target);
    auto* collider = static_cast<FxBaseCollider*>(target);
    collider->friction = friction;
    collider->bouncyness = bouncyness;
    collider->intersectionType = intersectionType;
    collider->collisionType = collisionType;
}

void FxBaseCollider::populateAlignedBox(AABB& box, const Vec3& centre, float width, float height, float depth) {
    const Vec3 half(width / 2, height / 2, depth / 2);
    box.set(centre - half, centre + half);
}

void FxBaseCollider::calculateRotationSpeedAfterCollision(FxParticle3D* particle) const {
    if (particle->particleKind != FxParticle3D::Visual) return;
    // Spin is reduced, and reversed about half of the time: with friction 0.2 the factor is 0.8 or
    // -0.8.
    const float factor = fxRandomUnit() > 0.5f ? 1 - friction : friction - 1;
    particle->rotationSpeed *= factor;
    particle->zRotationSpeed *= factor;
}

void FxBaseCollider::finishCollision(FxParticle3D* particle) const {
    calculateRotationSpeedAfterCollision(particle);
    particle->eventFlags |= FxParticle3D::Collided;
}

// --- Box ------------------------------------------------------------------------------------------

void FxBoxCollider::preUpdateAffector(float dt) {
    FxBaseCollider::preUpdateAffector(dt);
    // The faces are worked out once per update, so the particle tests only compare numbers. A
    // width of 100 at scale 2 around x = 10 gives xmin -90 and xmax 110. The box finds the hit and
    // the six limits pick the face, so they must describe the same shape.
    const Vec3 c = getDerivedPosition();
    const float sw = affectorScale.x * width;
    const float sh = affectorScale.y * height;
    const float sd = affectorScale.z * depth;
    populateAlignedBox(box, c, sw, sh, sd);
    xmin = c.x - sw / 2;
    xmax = c.x + sw / 2;
    ymin = c.y - sh / 2;
    ymax = c.y + sh / 2;
    zmin = c.z - sd / 2;
    zmax = c.z + sd / 2;
}

bool FxBoxCollider::collides(const Vec3& at, const FxParticle3D* particle) const {
    bool inside = false;
    if (intersectionType == Point) {
        inside = box.containsPoint(at);
    } else {
        AABB own;
        populateAlignedBox(own, at, particle->width, particle->height, particle->depth);
        inside = own.intersects(box);
    }
    // With innerCollision being outside is the hit, otherwise being inside is. When boxes are
    // compared, an inner collision therefore starts only once the particle's box no longer
    // overlaps the collider.
    return inside != innerCollision;
}

void FxBoxCollider::updatePUAffector(FxParticle3D* particle, float) {
    if (intersectionType != Point && intersectionType != Box) return;
    predictedPosition = particle->position + particle->direction * velocityScale;
    // A particle already in collision is moved back by one step, undoing the move that got it
    // there. One that would collide on the next step keeps its position and is turned before it
    // gets in.
    if (collides(particle->position, particle)) {
        particle->position -= particle->direction * velocityScale;
    } else if (!collides(predictedPosition, particle)) {
        return;
    }
    calculateDirectionAfterCollision(particle);
    finishCollision(particle);
}

void FxBoxCollider::calculateDirectionAfterCollision(FxParticle3D* particle) const {
    const Vec3& p = particle->position;
    // The order matters: faces come in pairs per axis, so index / 2 picks the direction component.
    // Index 3 is ymax and gives 1, the y part. A position beyond a face has a negative distance
    // there, which wins over the faces it has not passed.
    const float distances[] = {p.x - xmin, xmax - p.x, p.y - ymin, ymax - p.y, p.z - zmin, zmax - p.z};
    int nearest = -1;
    for (int i = 0; i < 6; ++i) {
        // Comparisons with NaN are false, so a NaN taken first would stay nearest. With six of
        // them nearest stays -1 and the direction is left alone.
        if (std::isnan(distances[i])) continue;
        if (nearest < 0 || distances[i] < distances[nearest]) nearest = i;
    }
    if (nearest < 0) return;
    float* components[] = {&particle->direction.x, &particle->direction.y, &particle->direction.z};
    float& along = *components[nearest / 2];
    // Only the part across the face is turned, then the whole vector is scaled: (3, -4, 0) at ymin
    // with bouncyness 0.5 becomes (1.5, 2, 0).
    if (collisionType == Bounce) {
        along = -along;
        particle->direction *= bouncyness;
    } else if (collisionType == Flow) {
        along = 0;
        particle->direction *= -friction;
    }
}

void FxBoxCollider::copyAttributesTo(FxAffector* target) {
    FxBaseCollider::copyAttributesTo(target);
    auto* collider = static_cast<FxBoxCollider*>(target);
    collider->width = width;
    collider->height = height;
    collider->depth = depth;
    collider->innerCollision = innerCollision;
}

// --- Sphere ---------------------------------------------------------------------------------------

void FxSphereCollider::preUpdateAffector(float dt) {
    FxBaseCollider::preUpdateAffector(dt);
    // Called for its effect on derivedPosition, which the particle tests read directly.
    getDerivedPosition();
}

// A sphere has one radius, so uneven scales are averaged: radius 10 with scales 1, 2 and 3 gives
// about 20.
float FxSphereCollider::scaledRadius() const { return radius * (affectorScale.x + affectorScale.y + affectorScale.z) * 0.3333f; }

void FxSphereCollider::updatePUAffector(FxParticle3D* particle, float) {
    predictedPosition = particle->position + particle->direction * velocityScale;
    if (intersectionType != Point) return;
    const float r = scaledRadius();
    Vec3 v = particle->position - derivedPosition;
    float distance = v.length();
    // Without innerCollision a distance up to r is a hit, with it a distance beyond r. v and
    // distance are left describing the position that hit, which the response needs for its normal.
    if ((distance > r) == innerCollision) {
        particle->position -= particle->direction * velocityScale;
    } else {
        v = predictedPosition - derivedPosition;
        distance = v.length();
        if ((distance > r) != innerCollision) return;
    }
    calculateDirectionAfterCollision(particle, v, distance);
    finishCollision(particle);
}

void FxSphereCollider::calculateDirectionAfterCollision(FxParticle3D* particle, const Vec3& v, float distance) const {
    if (collisionType == Flow) {
        // At the centre no direction leads to the surface: the particle stays where it is.
        if (distance > 0) particle->position = derivedPosition + v * (scaledRadius() / distance);
    } else if (collisionType == Bounce) {
        // Mirrors the unit direction at the surface normal and puts the speed back, scaled by
        // bouncyness. Falling at (0, -4, 0) onto the top with bouncyness 0.5 gives (0, 2, 0).
        const Vec3 n = v.getNormalized();
        const float length = particle->direction.length();
        const Vec3 u = particle->direction.getNormalized();
        particle->direction = (u - n * (2 * u.dot(n))) * (length * bouncyness);
    }
}

void FxSphereCollider::copyAttributesTo(FxAffector* target) {
    FxBaseCollider::copyAttributesTo(target);
    auto* collider = static_cast<FxSphereCollider*>(target);
    collider->radius = radius;
    collider->innerCollision = innerCollision;
}

// --- Plane ----------------------------------------------------------------------------------------

void FxPlaneCollider::notifyRescaled(const Vec3&) { plane.redefine(normal, getDerivedPosition()); }

// plane has to be redefined whenever normal changes. The bounce uses normal as given, so it needs
// unit length for an exact mirror image.
void FxPlaneCollider::setNormal(const Vec3& planeNormal) {
    normal = planeNormal;
    plane.redefine(normal, getDerivedPosition());
}

void FxPlaneCollider::updatePUAffector(FxParticle3D* particle, float dt) {
    predictedPosition = particle->position + particle->direction * velocityScale;
    if (intersectionType != Point) return;
    // The side the normal points to is free, and a distance of zero or less counts as a hit.
    if (plane.getDistance(particle->position) <= 0) {
        particle->position -= particle->direction * velocityScale;
    } else if (plane.getDistance(predictedPosition) > 0) {
        return;
    }
    calculateDirectionAfterCollision(particle, dt);
    finishCollision(particle);
}

void FxPlaneCollider::calculateDirectionAfterCollision(FxParticle3D* particle, float dt) const {
    const float length = particle->direction.length();
    if (collisionType == Flow) {
        // Lifts the particle along the normal by the distance it travels in dt: speed 10 and dt
        // 0.02 give 0.2 for a unit normal.
        particle->position += normal * (length * dt);
    } else if (collisionType == Bounce) {
        const Vec3 u = particle->direction.getNormalized();
        particle->direction = (u - normal * (2 * u.dot(normal))) * (length * bouncyness);
    }
}

void FxPlaneCollider::copyAttributesTo(FxAffector* target) {
    FxBaseCollider::copyAttributesTo(target);
    auto* collider = static_cast<FxPlaneCollider*>(target);
    collider->normal = normal;
    // The plane is rebuilt and not copied, because the target may stand at a different position.
    collider->plane.redefine(collider->normal, collider->getDerivedPosition());
}

// --- Inter-particle -------------------------------------------------------------------------------

void FxParticle3DInterParticleCollider::copyAttributesTo(FxAffector* target) {
    FxBaseCollider::copyAttributesTo(target);
    auto* collider = static_cast<FxParticle3DInterParticleCollider*>(target);
    collider->adjustment = adjustment;
    collider->interParticleCollisionResponse = interParticleCollisionResponse;
}

// --- Keywords -------------------------------------------------------------------------------------

namespace fx_colliders_cpp {

using Base = FxRules<FxBaseCollider>;
using BoxR = FxRules<FxBoxCollider>;
using SphereR = FxRules<FxSphereCollider>;
using PlaneR = FxRules<FxPlaneCollider>;
using InterR = FxRules<FxParticle3DInterParticleCollider>;

constexpr FxWordChoice kIntersections[] = {{"point", FxBaseCollider::Point}, {"box", FxBaseCollider::Box}};
constexpr FxWordChoice kCollisions[] = {{"bounce", FxBaseCollider::Bounce}, {"flow", FxBaseCollider::Flow}};
constexpr FxWordChoice kResponses[] = {{"average_velocity", FxParticle3DInterParticleCollider::AverageVelocity},
                                       {"angle_based_velocity", FxParticle3DInterParticleCollider::AngleBasedVelocity}};

// Both spellings of a keyword write the same field, so the one read last stays.
const FxKeywordRule kBaseRules[] = {
    {"friction", Base::set<&FxBaseCollider::friction>},
    {"collision_friction", Base::set<&FxBaseCollider::friction>},
    {"bouncyness", Base::set<&FxBaseCollider::bouncyness>},
    {"collision_bouncyness", Base::set<&FxBaseCollider::bouncyness>},
    {"intersection", Base::choose<&FxBaseCollider::intersectionType, kIntersections>},
    {"collision_intersection", Base::choose<&FxBaseCollider::intersectionType, kIntersections>},
    {"collision_type", Base::choose<&FxBaseCollider::collisionType, kCollisions>},
};

const FxKeywordRule kBoxRules[] = {
    {"box_width", BoxR::set<&FxBoxCollider::width>},
    {"box_collider_width", BoxR::set<&FxBoxCollider::width>},
    {"box_height", BoxR::set<&FxBoxCollider::height>},
    {"box_collider_height", BoxR::set<&FxBoxCollider::height>},
    {"box_depth", BoxR::set<&FxBoxCollider::depth>},
    {"box_collider_depth", BoxR::set<&FxBoxCollider::depth>},
    {"inner_collision", BoxR::set<&FxBoxCollider::innerCollision>},
};

const FxKeywordRule kSphereRules[] = {
    {"radius", SphereR::set<&FxSphereCollider::radius>},
    {"sphere_collider_radius", SphereR::set<&FxSphereCollider::radius>},
    {"inner_collision", SphereR::set<&FxSphereCollider::innerCollision>},
};

// Goes through setNormal and not the field, so that the plane is redefined with it.
const FxKeywordRule kPlaneRules[] = {
    {"normal", PlaneR::set<&FxPlaneCollider::setNormal>},
    {"plane_collider_normal", PlaneR::set<&FxPlaneCollider::setNormal>},
};

const FxKeywordRule kInterParticleRules[] = {
    {"adjustment", InterR::set<&FxParticle3DInterParticleCollider::adjustment>},
    {"ip_adjustment", InterR::set<&FxParticle3DInterParticleCollider::adjustment>},
    {"collision_response", InterR::choose<&FxParticle3DInterParticleCollider::interParticleCollisionResponse, kResponses>},
    {"ip_collision_response", InterR::choose<&FxParticle3DInterParticleCollider::interParticleCollisionResponse, kResponses>},
};

// Box, sphere and plane share kBaseRules as a second list, so a change there reaches the three of
// them.
const FxAffectorType kTypes[] = {
    {"Dummy02", kBaseRules, {}, {}, nullptr},
    {"BoxCollider", kBoxRules, kBaseRules, {}, &fxMake<FxBoxCollider, FxAffector>},
    {"SphereCollider", kSphereRules, kBaseRules, {}, &fxMake<FxSphereCollider, FxAffector>},
    {"PlaneCollider", kPlaneRules, kBaseRules, {}, &fxMake<FxPlaneCollider, FxAffector>},
    // The base collider's keywords are not read in this block.
    {"InterParticleCollider", kInterParticleRules, {}, {}, &fxMake<FxParticle3DInterParticleCollider, FxAffector>},
};

}  // namespace fx_colliders_cpp

// The span points at a static table, so it stays valid after the call and the caller owns nothing.
std::span<const FxAffectorType> fxColliderTypes() { return fx_colliders_cpp::kTypes; }

}  // namespace ax
