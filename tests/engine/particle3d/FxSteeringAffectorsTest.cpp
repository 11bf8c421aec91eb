/*
 * Drives the steering affectors by hand on a few particles and compares positions, directions and
 * sizes with worked-out numbers. The fixture builds affectors from script text and supplies the
 * particles; pass then imitates one update step. Several affectors compare a particle with the one
 * processed before it or keep data between passes, so the order of the particles and the number of
 * passes are part of each expected result.
 */
#include "particle3d/FxSteeringAffectors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ComponentFixture.h"

namespace fxsteeringaffectorstest {

using particle3dtest::componentAt;

class FxSteeringAffectorsTest : public particle3dtest::ComponentFixture {
protected:
    // One pass over the particles in order.
    static void pass(ax::FxAffector* affector, const std::vector<ax::FxParticle3D*>& particles, float dt = 0.1f) {
        affector->preUpdateAffector(dt);
        // The last argument marks the first particle of the pass, which has no predecessor to
        // align to or follow.
        for (size_t i = 0; i < particles.size(); ++i) affector->process(particles[i], dt, i == 0);
        affector->postUpdateAffector(dt);
    }
};

TEST_F(FxSteeringAffectorsTest, AlignTurnsEachParticleTowardsThePreviousOne) {
    auto* align = affector<ax::FxAlignAffector>("affector Align { align_aff_resize true }");
    ax::FxParticle3D* a = particle({0, 0, 0});
    ax::FxParticle3D* b = particle({3, 0, 0});
    ax::FxParticle3D* c = particle({3, 4, 0});
    pass(align, {a, b, c});
    EXPECT_EQ(a->orientation, ax::Quaternion(0, 0, 0, 1));
    EXPECT_EQ(a->height, 1) << "a zero length keeps the height";
    // The first three parts hold the unit vector towards the previous particle and the last is 1:
    // from (3, 0, 0) to the origin that is (-1, 0, 0). The height becomes the distance, here 3.
    // For c the vector points down to b, 4 away.
    EXPECT_EQ(b->orientation, ax::Quaternion(-1, 0, 0, 1));
    EXPECT_EQ(b->height, 3);
    EXPECT_EQ(c->orientation, ax::Quaternion(0, -1, 0, 1));
    EXPECT_EQ(c->height, 4);
}

TEST_F(FxSteeringAffectorsTest, FlockCentresOnTheLastStepsParticles) {
    auto* flock = affector<ax::FxFlockCenteringAffector>("affector FlockCentering { position 0 10 0 }");
    ax::FxParticle3D* a = particle({2, 0, 0});
    ax::FxParticle3D* b = particle({4, 0, 0});
    pass(flock, {a, b}, 1);
    EXPECT_EQ(a->direction, ax::Vec3(-2, 10, 0)) << "no particles before: towards the affector";
    pass(flock, {a, b}, 1);
    // The pull is added to the direction left by the first pass. The centre of the two positions
    // is (3, 0, 0), so a gains 3 - 2 = 1 and goes from -2 to -1, while b gains 3 - 4 = -1 and goes
    // from -4 to -5.
    EXPECT_EQ(a->direction, ax::Vec3(-1, 10, 0));
    EXPECT_EQ(b->direction, ax::Vec3(-5, 10, 0));
}

TEST_F(FxSteeringAffectorsTest, FollowerKeepsTheMinimumDistanceScaled) {
    auto* follower = affector<ax::FxParticleFollower>("affector ParticleFollower { min_distance 10 }");
    ax::FxParticle3D* lead = particle({0, 0, 0});
    ax::FxParticle3D* far = particle({25, 0, 0});
    // Placed to show that the predecessor's new position counts. It is 5 away from far once that
    // has moved, but almost 16 away from where far started, which would be beyond the minimum
    // distance.
    ax::FxParticle3D* near = particle({9.999f, 5, 0});
    pass(follower, {lead, far, near});
    EXPECT_EQ(lead->position, ax::Vec3(0, 0, 0)) << "the first particle of a pass is never moved";
    EXPECT_NEAR(far->position.x, 9.999f, 1e-4);
    EXPECT_EQ(near->position, ax::Vec3(9.999f, 5, 0)) << "5 from its moved predecessor: untouched";
}

// Over a life of two seconds the path (0, 0, 0) → (100, 0, 0) is followed at -100u³ + 150u² + 50u.
TEST_F(FxSteeringAffectorsTest, PathFollowerCarriesParticlesAlongTheSpline) {
    auto* path = affector<ax::FxPathFollower>("affector PathFollower { path_follower_point 0 0 0  path_follower_point 100 0 0 }");
    ax::FxParticle3D* p = particle({5, 0, 0});
    p->timeToLive = p->totalTimeToLive = 2;
    const float dt = 0.25f;
    for (int step = 1; step <= 8; ++step) {
        // The pass runs before the lifetime is reduced, yet the particle already stands where the
        // step ends: after step 4, u is 0.5 and x is 5 + 50 = 55. The path is applied as an offset
        // from the particle's own start, so it finishes at 105 and not at 100.
        pass(path, {p}, dt);
        p->timeToLive -= dt;
        const float u = step * dt / 2;
        ASSERT_NEAR(p->position.x, 5 + (-100 * u * u * u + 150 * u * u + 50 * u), 1e-3) << step;
    }
    // A single point gives no stretch to travel, so the particle stays where it is.
    auto* lone = affector<ax::FxPathFollower>("affector PathFollower { path_follower_point 7 7 7 }");
    ax::FxParticle3D* still = particle({1, 2, 3});
    pass(lone, {still});
    EXPECT_EQ(still->position, ax::Vec3(1, 2, 3));
    // Without a lifetime there is no way along the path.
    ax::FxParticle3D* timeless = particle({1, 2, 3});
    timeless->timeToLive = timeless->totalTimeToLive = 0;
    pass(path, {timeless});
    EXPECT_EQ(timeless->position, ax::Vec3(1, 2, 3));
}

// Particles jump at most once per time step, half of them, never the first; with drift 0 a jump
// changes nothing, with drift 1 it replaces the position (here by the emission point: without an
// end there is no sideways direction).
TEST_F(FxSteeringAffectorsTest, LineDrift) {
    for (float drift : {0.0f, 1.0f}) {
        SCOPED_TRACE(drift);
        ax::FxParticleSystem3D* t = techniqueWith("affector Line { line_aff_drift " + std::to_string(drift) + " }");
        auto* line = componentAt<ax::FxLineAffector>(t->getAffectors());
        ASSERT_NE(line, nullptr);
        std::vector<ax::FxParticle3D*> particles;
        for (int i = 0; i < 40; ++i) {
            particles.push_back(particle({10, 0, 0}));
            // Differs from the current position, so that a jump with full drift can be seen.
            particles.back()->initialPosition = ax::Vec3(0, 1, 0);
        }
        t->getVisualPool().addFree(particles[0]);  // the technique has a live particle
        t->getVisualPool().takeFree();
        // The step of 0.2 is longer than the default time step of 0.1, so a jump falls due within
        // this one pass.
        pass(line, particles, 0.2f);
        int moved = 0;
        for (ax::FxParticle3D* p : particles) moved += p->position != ax::Vec3(10, 0, 0);
        EXPECT_EQ(particles[0]->position, ax::Vec3(10, 0, 0));
        if (drift == 0) {
            EXPECT_EQ(moved, 0);
        } else {
            // Of the 39 particles that may jump about half do, so the wide bounds leave room for
            // chance.
            EXPECT_GT(moved, 5);
            EXPECT_LT(moved, 35);
            for (ax::FxParticle3D* p : particles) EXPECT_TRUE(p->position == ax::Vec3(10, 0, 0) || p->position == ax::Vec3(0, 1, 0));
        }
        // The first particle came from the fixture and was only lent to the pool, so the pool is
        // emptied and replaced before the next round.
        t->getVisualPool().releaseAll();
        t->getVisualPool() = ax::FxParticlePool();
    }
}

// A time step of 0 or less would count down forever: it is refused and the default stays.
TEST_F(FxSteeringAffectorsTest, LineRefusesATimeStepThatNeverEnds) {
    // Both script words set the same field, and both must refuse the value.
    for (const char* lines : {"affector Line { time_step 0 }", "affector Line { line_aff_time_step -1 }"}) {
        EXPECT_EQ(affector<ax::FxLineAffector>(lines)->timeStep, 0.1f) << lines;
    }
    auto* line = affector<ax::FxLineAffector>("affector Line { time_step 0.5 }");
    EXPECT_EQ(line->timeStep, 0.5f);
    // A NaN compares false with everything, so a plain test for 0 or less would let it through.
    // The refused call keeps the current 0.5 and does not go back to the default.
    line->setTimeStep(std::nanf(""));
    EXPECT_EQ(line->timeStep, 0.5f);
}

TEST_F(FxSteeringAffectorsTest, InertSteeringKeepsItsRadius) {
    auto* avoid = affector<ax::FxCollisionAvoidanceAffector>("affector CollisionAvoidance { avoidance_radius 7 }");
    auto* match = affector<ax::FxVelocityMatchingAffector>("affector VelocityMatching { velocity_matching_radius 9 }");
    // The radius is stored and can be read back, but a pass over a lone particle changes neither
    // its position nor its direction.
    EXPECT_EQ(avoid->avoidanceRadius, 7);
    EXPECT_EQ(match->radius, 9);
    ax::FxParticle3D* p = particle({1, 2, 3}, {4, 5, 6});
    pass(avoid, {p});
    pass(match, {p});
    EXPECT_EQ(p->position, ax::Vec3(1, 2, 3));
    EXPECT_EQ(p->direction, ax::Vec3(4, 5, 6));
}

}  // namespace fxsteeringaffectorstest
