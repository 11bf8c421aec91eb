/*
 * Checks the numbers that linear, sine, gravity, jet and vortex forces leave on a particle. A
 * script line is turned into an affector, a particle gets a chosen position and direction, the
 * affector is stepped over it for a given time, and the result is compared with a value worked out
 * by hand. The sine test calls preUpdateAffector itself, because the angle and the force of the
 * frame are settled there. Settings that a script line leaves out keep their defaults, and several
 * expected values rest on those.
 */
#include "particle3d/FxForceAffectors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ComponentFixture.h"
#include "base/RandomEngine.h"
#include "particle3d/FxDynamicAttribute.h"

namespace fxforceaffectorstest {

using particle3dtest::componentAt;

class FxForceAffectorsTest : public particle3dtest::ComponentFixture {};

TEST_F(FxForceAffectorsTest, LinearForceAddsPerSecondOrAverages) {
    auto* add = affector<ax::FxLinearForceAffector>("affector LinearForce { force_vector 0 -10 0 }");
    ax::FxParticle3D* p = particle({}, {1, 0, 0});
    step(add, p, 0.1f);
    EXPECT_EQ(p->direction, ax::Vec3(1, -1, 0));
    // The force is scaled by the step and added to what is there: −1 − 10 × 0.5 = −6, with x
    // untouched.
    step(add, p, 0.5f);
    EXPECT_EQ(p->direction, ax::Vec3(1, -6, 0));

    auto* average = affector<ax::FxLinearForceAffector>("affector LinearForce { force_aff_vector 0 -10 0  force_application average }");
    ax::FxParticle3D* q = particle();
    // Averaging takes the midpoint of direction and force and ignores dt: (0 − 10) / 2 = −5, then
    // (−5 − 10) / 2 = −7.5.
    for (float dt : {0.1f, 2.0f}) step(average, q, dt);
    EXPECT_EQ(q->direction, ax::Vec3(0, -7.5f, 0)) << "halfway each step, whatever the step";
    auto* kept = affector<ax::FxLinearForceAffector>("affector LinearForce { force_application sideways }");
    EXPECT_EQ(kept->forceApplication, ax::FxBaseForceAffector::Add);
}

TEST_F(FxForceAffectorsTest, SpecialisationWeighsLinearForceAndGravityOnly) {
    auto* linear = affector<ax::FxLinearForceAffector>("affector LinearForce { force_vector 0 -10 0  affect_specialisation special_ttl_decrease }");
    auto* sine = affector<ax::FxSineForceAffector>("affector SineForce { force_vector 0 -10 0  affect_specialisation special_ttl_decrease }");
    ax::FxParticle3D* p = particle();
    // With the decreasing weight, a time fraction of 1 scales the force to zero.
    p->timeFraction = 1;
    step(linear, p, 0.1f);
    EXPECT_EQ(p->direction, ax::Vec3(0, 0, 0)) << "nothing left at the end of life";
    step(sine, p, 0.1f);
    EXPECT_NE(p->direction, ax::Vec3(0, 0, 0));
}

TEST_F(FxForceAffectorsTest, FirstSineStepStartsFrom361ThenWraps) {
    auto* sine = affector<ax::FxSineForceAffector>("affector SineForce { force_vector 0 2 0 }");
    EXPECT_EQ(sine->angle, 361);
    sine->preUpdateAffector(0.5f);
    // The force uses the angle before it wraps: 361 + 0.5 × frequency 1 = 361.5, which std::sin
    // reads as radians. The wrap to 0 follows, so the order of the two matters.
    EXPECT_FLOAT_EQ(sine->scaledVector.y, 2 * 0.5f * std::sin(361.5f));
    EXPECT_EQ(sine->angle, 0);
    EXPECT_EQ(sine->frequency, 1) << "equal bounds keep the frequency";

    // With the bounds crossed, the minimum given last is the frequency that stays.
    auto* drawn = affector<ax::FxSineForceAffector>("affector SineForce { max_frequency 1  min_frequency 2 }");
    EXPECT_EQ(drawn->frequency, 2);
    auto* ranged = affector<ax::FxSineForceAffector>("affector SineForce { min_frequency 3  max_frequency 5 }");
    // A fixed seed makes the draw repeatable; the upper bound itself is excluded.
    ax::randomEngine().seed(7);
    ranged->preUpdateAffector(0.5f);
    EXPECT_GE(ranged->frequency, 3);
    EXPECT_LT(ranged->frequency, 5);
}

TEST_F(FxForceAffectorsTest, GravityPullsByBothMasses) {
    auto* light = affector<ax::FxGravityAffector>("affector Gravity { position 0 10 0 }");
    auto* heavy = affector<ax::FxGravityAffector>("affector Gravity { position 0 10 0  mass_affector 3 }");
    ax::FxParticle3D* a = particle();
    ax::FxParticle3D* b = particle();
    b->mass = 2;
    step(light, a, 0.5f);
    step(heavy, b, 0.5f);
    // Distance 10 gives 10 / 10² × 0.5 = 0.05. The heavy pair multiplies that by 3 × 2 = 6.
    EXPECT_FLOAT_EQ(a->direction.y, 10 * (1.0f / 100) * 0.5f);
    EXPECT_FLOAT_EQ(b->direction.y, 6 * a->direction.y);
    // At the centre the squared distance is 0, so the division has to be avoided for the direction
    // to stay a number.
    ax::FxParticle3D* atCentre = particle({0, 10, 0});
    step(light, atCentre, 0.5f);
    EXPECT_EQ(atCentre->direction, ax::Vec3(0, 0, 0));
}

TEST_F(FxForceAffectorsTest, JetAcceleratesAlongTheMotion) {
    auto* jet = affector<ax::FxJetAffector>("affector Jet {}");
    ax::FxParticle3D* moving = particle({}, {2, 0, 0});
    // The default acceleration is 1, so the direction grows by itself × 1 × 0.5, from 2 to 3.
    step(jet, moving, 0.5f);
    EXPECT_EQ(moving->direction, ax::Vec3(3, 0, 0));
    ax::FxParticle3D* resting = particle();
    // A particle without motion takes its initial direction instead: 4 × 0.5 = 2.
    resting->initialDirection = ax::Vec3(0, 4, 0);
    step(jet, resting, 0.5f);
    EXPECT_EQ(resting->direction, ax::Vec3(0, 2, 0));
    auto* fixed = affector<ax::FxJetAffector>("affector Jet { jet_aff_accel 3 }");
    auto* curved = affector<ax::FxJetAffector>("affector Jet { acceleration dyn_curved_linear { control_point 0 0  control_point 1 10 } }");
    EXPECT_EQ(fixed->dynAcceleration->getValue(0), 3);
    EXPECT_EQ(curved->dynAcceleration->getType(), ax::FxDynamicAttribute::Type::Curved);
}

TEST_F(FxForceAffectorsTest, VortexWithoutAnAxisOnlyShrinksOrientations) {
    auto* vortex = affector<ax::FxVortexAffector>("affector Vortex { rotation_speed 2 }");
    ax::FxParticle3D* p = particle({3, 4, 5}, {1, 2, 3});
    step(vortex, p, 0.5f);
    EXPECT_EQ(p->position, ax::Vec3(3, 4, 5));
    EXPECT_EQ(p->direction, ax::Vec3(1, 2, 3));
    // The turn is 2 × 0.5 = 1 radian and a quaternion stores the cosine of half of it. With a zero
    // axis the x, y and z parts vanish, which leaves a length below 1.
    EXPECT_FLOAT_EQ(p->orientation.w, std::cos(0.5f));

    auto* turning = affector<ax::FxVortexAffector>("affector Vortex { vortex_aff_vector 0 1 0  vortex_aff_speed 3.14159265 }");
    ax::FxParticle3D* q = particle({1, 0, 0}, {0, 0, 1});
    step(turning, q, 1);
    EXPECT_NEAR(q->position.x, -1, 1e-5) << "half a turn about y";
    EXPECT_NEAR(q->direction.z, -1, 1e-5);
    ax::FxParticle3D* frozen = particle({1, 0, 0});
    frozen->frozen = true;
    step(turning, frozen, 1);
    EXPECT_EQ(frozen->position, ax::Vec3(1, 0, 0));
}

}  // namespace fxforceaffectorstest
