// Colliders: affectors that keep particles out of (or inside) an axis-aligned box, a sphere or
// the positive side of a plane placed at the affector's derived position. Each step a collider
// predicts where a particle will be; a particle inside the forbidden region now or after the step
// bounces or flows along the surface, has the sign of its spin drawn anew, and is marked collided.
// The inter-particle collider keeps its settings and leaves particles alone.
#pragma once

#include <cstdint>

#include "base/AABB.h"
#include "particle3d/FxComponents.h"

namespace ax {

class FxBaseCollider : public FxAffector {
public:
    enum IntersectionType : int32_t { Point = 0, Box = 1 };
    enum CollisionType : int32_t { None = 0, Bounce = 1, Flow = 2 };

    // The collider step: how far a particle moves in this step, per unit of direction.
    void preUpdateAffector(float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    // The spin of a visual particle keeps its size less the friction, with a random sign.
    void calculateRotationSpeedAfterCollision(FxParticle3D* particle) const;
    static void populateAlignedBox(AABB& box, const Vec3& centre, float width, float height, float depth);

    float friction = 0;
    float bouncyness = 1;
    int32_t intersectionType = Point;
    int32_t collisionType = Bounce;
    float velocityScale = 1;

protected:
    // Rotation response and the collided mark, after any response.
    void finishCollision(FxParticle3D* particle) const;
};

class FxBoxCollider : public FxBaseCollider {
public:
    void preUpdateAffector(float dt) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    // Turns or stops the direction along the axis of the face nearest to the particle.
    void calculateDirectionAfterCollision(FxParticle3D* particle) const;

    float width = 100;
    float height = 100;
    float depth = 100;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    AABB box;
    Vec3 predictedPosition;
    bool innerCollision = false;

private:
    bool collides(const Vec3& at, const FxParticle3D* particle) const;
};

class FxSphereCollider : public FxBaseCollider {
public:
    void preUpdateAffector(float dt) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    // v runs from the centre to the particle, distance is its length.
    void calculateDirectionAfterCollision(FxParticle3D* particle, const Vec3& v, float distance) const;

    float radius = 100;
    Vec3 predictedPosition;
    bool innerCollision = false;

private:
    float scaledRadius() const;
};

// normal · point + d; the normal is used as given, not normalised.
struct FxPlane {
    void redefine(const Vec3& planeNormal, const Vec3& point) {
        normal = planeNormal;
        d = -planeNormal.dot(point);
    }
    float getDistance(const Vec3& point) const { return normal.dot(point) + d; }

    Vec3 normal;
    float d = 0;
};

class FxPlaneCollider : public FxBaseCollider {
public:
    void notifyRescaled(const Vec3& scale) override;
    void updatePUAffector(FxParticle3D* particle, float dt) override;
    void copyAttributesTo(FxAffector* target) override;
    void calculateDirectionAfterCollision(FxParticle3D* particle, float dt) const;
    // Also places the plane through the derived position.
    void setNormal(const Vec3& planeNormal);

    Vec3 normal;
    Vec3 predictedPosition;
    FxPlane plane;
};

class FxParticle3DInterParticleCollider : public FxBaseCollider {
public:
    enum Response : int32_t { AverageVelocity = 0, AngleBasedVelocity = 1 };

    void copyAttributesTo(FxAffector* target) override;

    float adjustment = 1;
    int32_t interParticleCollisionResponse = AverageVelocity;
};

}  // namespace ax
