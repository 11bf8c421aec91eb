/*
 * Checks which particles the colliders count as hit and what a hit does to position, direction and
 * spin. A test builds a collider from a line of script, runs step on it with one particle and
 * reads the result off that particle. The expected numbers follow from a default step of 0.1. A
 * particle is tested both where it stands and where its direction would carry it next; only one
 * already touching or inside is moved back a step.
 */
#include "particle3d/FxColliders.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ComponentFixture.h"

namespace fxcolliderstest {

using particle3dtest::componentAt;
using System = ax::FxParticleSystem3D;

class FxCollidersTest : public particle3dtest::ComponentFixture {};

// Masks out the one bit, so other event flags on the particle cannot pass for a collision.
bool collided(const ax::FxParticle3D* p) { return (p->eventFlags & ax::FxParticle3D::Collided) != 0; }

// A particle flying at (10, 0, 0) reaches the default 100-wide box through its face x = -50.
TEST_F(FxCollidersTest, BoxBouncesOrStopsAtTheNearestFace) {
    struct Case {
        const char* lines;
        ax::Vec3 direction, expected;
    };
    // One step adds 1 to x, so -50.5 would become -49.5, inside the face at -50. A bounce flips
    // the component facing that side and scales the whole direction by the bouncyness: (10, 2, 0)
    // at 0.5 gives (-5, 1, 0). Flow drops the x component, and the default friction leaves nothing
    // of the rest; with 0.5 a y of 4 becomes -2.
    const Case cases[] = {
        {"affector BoxCollider {}", {10, 0, 0}, {-10, 0, 0}},
        {"affector BoxCollider { bouncyness 0.5 }", {10, 2, 0}, {-5, 1, 0}},
        {"affector BoxCollider { collision_type flow }", {10, 2, 0}, {0, 0, 0}},
        {"affector BoxCollider { collision_type flow  collision_friction 0.5 }", {10, 4, 0}, {0, -2, 0}},
        {"affector BoxCollider { collision_type splash }", {10, 0, 0}, {-10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        auto* box = affector<ax::FxBoxCollider>(c.lines);
        ax::FxParticle3D* p = particle({-50.5f, 0, 0}, c.direction);
        step(box, p);
        EXPECT_EQ(p->position, ax::Vec3(-50.5f, 0, 0)) << "a predicted collision does not move the particle";
        EXPECT_EQ(p->direction, c.expected);
        EXPECT_TRUE(collided(p));
    }
}

TEST_F(FxCollidersTest, BoxSurfaceCountsAsInside) {
    auto* box = affector<ax::FxBoxCollider>("affector BoxCollider { box_width 20  box_collider_height 20  box_depth 20 }");
    // Half of the width of 20 is 10, so this particle lies exactly on the face. The other stands
    // 0.01 beyond it and moves away, so neither its present nor its next position touches the box.
    ax::FxParticle3D* onFace = particle({10, 0, 0}, {0, 3, 0});
    ax::FxParticle3D* outside = particle({10.01f, 0, 0}, {1, 0, 0});
    step(box, onFace);
    step(box, outside);
    EXPECT_TRUE(collided(onFace));
    EXPECT_EQ(onFace->position, ax::Vec3(10, -0.3f, 0)) << "moved back one step";
    EXPECT_EQ(onFace->direction, ax::Vec3(0, 3, 0)) << "the x face is nearest: only x flips, and it is 0";
    EXPECT_FALSE(collided(outside));
    EXPECT_EQ(outside->direction, ax::Vec3(1, 0, 0));
}

// With inner_collision the test turns round: a particle in the middle is left alone. The second
// goes from 49.5 to 50.5 in one step, past the face at 50, and is sent back.
TEST_F(FxCollidersTest, InnerBoxKeepsParticlesIn) {
    auto* box = affector<ax::FxBoxCollider>("affector BoxCollider { inner_collision true }");
    ax::FxParticle3D* staying = particle({0, 0, 0}, {10, 0, 0});
    ax::FxParticle3D* leaving = particle({49.5f, 10, 0}, {10, 0, 0});
    step(box, staying);
    step(box, leaving);
    EXPECT_EQ(staying->direction, ax::Vec3(10, 0, 0));
    EXPECT_FALSE(collided(staying));
    EXPECT_EQ(leaving->direction, ax::Vec3(-10, 0, 0));
}

TEST_F(FxCollidersTest, SphereRadiusScalesByTheMeanOfTheScale) {
    auto* sphere = affector<ax::FxSphereCollider>("affector SphereCollider { sphere_collider_radius 100 }");
    sphere->notifyRescaled(ax::Vec3(2, 2, 2));  // R = 100 × 6 × 0.3333 = 199.98
    // The two positions sit 0.01 on either side of 199.98. With an exact third as the factor the
    // radius would be 200, and the outer particle would be hit as well.
    ax::FxParticle3D* inside = particle({199.97f, 0, 0});
    ax::FxParticle3D* outside = particle({199.99f, 0, 0});
    step(sphere, inside);
    step(sphere, outside);
    EXPECT_TRUE(collided(inside));
    EXPECT_FALSE(collided(outside));
}

TEST_F(FxCollidersTest, SphereBounceAndFlow) {
    auto* bounce = affector<ax::FxSphereCollider>("affector SphereCollider { radius 10 }");
    ax::FxParticle3D* p = particle({-10.5f, 0, 0}, {10, 0, 0});
    // The next position, -9.5, lies within the sphere. The approach is head-on along x, so the
    // reflection simply reverses it.
    step(bounce, p);
    EXPECT_NEAR(p->direction.x, -10, 1e-5);
    auto* flow = affector<ax::FxSphereCollider>("affector SphereCollider { radius 10  collision_type flow }");
    ax::FxParticle3D* q = particle({0, 5, 0}, {0, 0, 0});
    // The particle has no speed, so stepping back changes nothing and the whole shift from 5 to
    // 9.999 comes from the flow, outward along the line from the centre.
    step(flow, q);
    EXPECT_NEAR(q->position.y, 9.999f, 1e-4) << "put on the sphere of radius 10 × 3 × 0.3333";
}

// At the very centre no direction leads to the surface: the flow leaves the particle where the
// step back put it, with a number for a position.
TEST_F(FxCollidersTest, SphereFlowAtTheCentreKeepsTheParticle) {
    auto* flow = affector<ax::FxSphereCollider>("affector SphereCollider { collision_type flow }");
    ax::FxParticle3D* p = particle({0, 0, 0}, {1, 0, 0});
    // The step is given as 0.5 here, so going back from the centre at speed 1 ends at x = -0.5.
    step(flow, p, 0.5f);
    EXPECT_TRUE(std::isfinite(p->position.x) && std::isfinite(p->position.y) && std::isfinite(p->position.z));
    EXPECT_EQ(p->position, ax::Vec3(-0.5f, 0, 0));
    EXPECT_TRUE(collided(p));
}

TEST_F(FxCollidersTest, PlaneHitsAtAndBelowItsSurface) {
    auto* plane = affector<ax::FxPlaneCollider>("affector PlaneCollider { normal 0 1 0 }");
    struct Case {
        float y;
        bool hit;
        ax::Vec3 position, direction;
    };
    // The plane runs through the origin, and a step covers 0.5 downwards. At -1 the particle is
    // already below and moves back to -0.5; at 0 it touches and moves back to 0.5. From 0.4 it
    // would reach -0.1, so it turns without being moved. From 1 it reaches only 0.5 and flies on.
    const Case cases[] = {
        {-1, true, {0, -0.5f, 0}, {0, 5, 0}},
        {0, true, {0, 0.5f, 0}, {0, 5, 0}},
        {0.4f, true, {0, 0.4f, 0}, {0, 5, 0}},  // predicted below
        {1, false, {0, 1, 0}, {0, -5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        ax::FxParticle3D* p = particle({0, c.y, 0}, {0, -5, 0});
        step(plane, p);
        EXPECT_EQ(collided(p), c.hit);
        EXPECT_NEAR(p->position.y, c.position.y, 1e-6);
        EXPECT_NEAR(p->direction.y, c.direction.y, 1e-5);
    }
}

TEST_F(FxCollidersTest, SpinOfVisualParticlesOnly) {
    auto* plane = affector<ax::FxPlaneCollider>("affector PlaneCollider { normal 0 1 0  friction 0.25 }");
    ax::FxParticle3D* visual = particle({0, -1, 0}, {0, -5, 0});
    visual->rotationSpeed = 4;
    ax::FxParticle3D* carrier = particle({0, -1, 0}, {0, -5, 0});
    carrier->particleKind = ax::FxParticle3D::Emitter;
    carrier->rotationSpeed = 4;
    step(plane, visual);
    step(plane, carrier);
    // Friction takes a quarter of the spin, 4 × (1 - 0.25) = 3. The sign is left open, so only the
    // size is compared.
    EXPECT_EQ(std::fabs(visual->rotationSpeed), 3);
    EXPECT_EQ(carrier->rotationSpeed, 4);
    EXPECT_EQ(carrier->direction.y, 5) << "it still bounces";
}

TEST_F(FxCollidersTest, InterParticleColliderKeepsItsOwnKeywordsOnly) {
    auto* inert = affector<ax::FxParticle3DInterParticleCollider>(
        "affector InterParticleCollider { adjustment 3  collision_response angle_based_velocity  friction 0.5 }");
    EXPECT_EQ(inert->adjustment, 3);
    EXPECT_EQ(inert->interParticleCollisionResponse, ax::FxParticle3DInterParticleCollider::AngleBasedVelocity);
    // The friction in the script does not land on this type; it stays 0, although the box collider
    // accepts the same word.
    EXPECT_EQ(inert->friction, 0);
    ax::FxParticle3D* p = particle({0, 0, 0}, {1, 0, 0});
    step(inert, p);
    EXPECT_EQ(p->direction, ax::Vec3(1, 0, 0));
    auto* box = affector<ax::FxBoxCollider>("affector BoxCollider { intersection sphere  collision_intersection box }");
    // The collision_intersection word decides the type, even though the line before it in the
    // block says sphere.
    EXPECT_EQ(box->intersectionType, ax::FxBaseCollider::Box);
}

}  // namespace fxcolliderstest
