/*
 * Checks the affectors that change how a particle looks: colour, size, speed, texture frame,
 * texture rotation and orientation, plus the randomiser. Each test builds an affector from a
 * script line and steps it over a particle. Affectors that prepare per-particle state, such as the
 * texture animator and the rotators, first get initParticleForEmission, because the later steps
 * continue from the values it sets. Expected values are worked out from the script numbers and the
 * defaults.
 */
#include "particle3d/FxLookAffectors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ComponentFixture.h"
#include "particle3d/FxDynamicAttribute.h"

namespace fxlookaffectorstest {

using particle3dtest::componentAt;

class FxLookAffectorsTest : public particle3dtest::ComponentFixture {
protected:
    // A particle at the given fraction of a 10-second life.
    ax::FxParticle3D* aged(float fraction) {
        ax::FxParticle3D* p = particle();
        p->totalTimeToLive = 10;
        // The time to live counts down: at fraction 0.25 there are 7.5 of the 10 seconds left.
        p->timeToLive = 10 * (1 - fraction);
        return p;
    }
};

TEST_F(FxLookAffectorsTest, ColourMapIsFollowedWithoutClamping) {
    auto* colour = affector<ax::FxColorAffector>("affector Colour { time_colour 0.5 1 0 0 1  colour_aff_time_colour 1 0 0 1 1 }");
    struct Case {
        float fraction;
        ax::Vec4 expected;
    };
    // Both keywords fill the same colour map, with red at 0.5 and blue at 1. Fraction 0.25 lies
    // before the first entry, so the blend factor is (0.25 − 0.5) / 0.5 = −0.5 and the line is
    // extended backwards; 0.75 gives the even mix.
    const Case cases[] = {
        {0.25f, {1.5f, 0, -0.5f, 1}},  // red + (blue − red) × (−0.5): beyond both entries
        {0.75f, {0.5f, 0, 0.5f, 1}},
        {1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        ax::FxParticle3D* p = aged(c.fraction);
        step(colour, p, 0.1f);
        EXPECT_EQ(p->color, c.expected) << c.fraction;
    }
    // A map with one entry has no pair to blend between, so its colour holds at any age, here at
    // 0.9 although the entry sits at 0.3.
    auto* single = affector<ax::FxColorAffector>("affector Colour { time_colour 0.3 0.1 0.2 0.3 }");
    ax::FxParticle3D* p = aged(0.9f);
    step(single, p, 0.1f);
    EXPECT_EQ(p->color, ax::Vec4(0.1f, 0.2f, 0.3f, 0)) << "four values leave alpha 0";
    auto* multiply = affector<ax::FxColorAffector>("affector Colour { time_colour 0 1 1 1 1  colour_operation multiply }");
    ax::FxParticle3D* q = aged(0.5f);
    // Multiplying works from the initial colour, so a white map entry gives that colour back
    // unchanged.
    q->initialColor = ax::Vec4(0.5f, 0.25f, 1, 0.5f);
    step(multiply, q, 0.1f);
    EXPECT_EQ(q->color, q->initialColor);
    // An unknown operation word leaves the default, Set, in place.
    EXPECT_EQ(affector<ax::FxColorAffector>("affector Colour { colour_operation mix }")->colorOperation, ax::FxColorAffector::Set);
}

TEST_F(FxLookAffectorsTest, ScaleShrinksAnAxisToItsLastPositiveSize) {
    auto* scale = affector<ax::FxScaleAffector>("affector Scale { x_scale -5 }");
    ax::FxParticle3D* p = particle();
    p->width = 2;
    p->height = p->depth = 3;
    // Each step takes off 5 × 0.1 = 0.5. The fourth would reach 0, so the change is dropped and
    // the width stays at 0.5 from then on.
    const float widths[] = {1.5f, 1, 0.5f, 0.5f, 0.5f};
    for (float width : widths) {
        step(scale, p, 0.1f);
        EXPECT_FLOAT_EQ(p->width, width);
        EXPECT_EQ(p->height, 3);
        EXPECT_EQ(p->depth, 3);
    }
    EXPECT_TRUE(p->ownDimensions);
    // A curve that is level at 10 acts as a constant: the default size of 1 grows by 10 × 0.5 to 6
    // on the axes.
    auto* all = affector<ax::FxScaleAffector>("affector Scale { xyz_scale dyn_curved_linear { control_point 0 10  control_point 1 10 } }");
    ax::FxParticle3D* q = particle();
    step(all, q, 0.5f);
    EXPECT_EQ(q->width, 6);
    EXPECT_EQ(q->depth, 6);
}

TEST_F(FxLookAffectorsTest, ScaleVelocity) {
    auto* faster = affector<ax::FxScaleVelocityAffector>("affector ScaleVelocity { velocity_scale 10 }");
    ax::FxParticle3D* p = particle({}, {3, 4, 0});
    // The scale adds to the length, not to the components: 5 + 10 × 0.5 = 10 along the same
    // direction doubles (3, 4, 0).
    step(faster, p, 0.5f);
    EXPECT_EQ(p->direction, ax::Vec3(6, 8, 0));
    // At rest there is no direction to grow along: it stays, a number.
    ax::FxParticle3D* resting = particle();
    step(faster, resting, 0.5f);
    EXPECT_EQ(resting->direction, ax::Vec3(0, 0, 0));
    auto* braking = affector<ax::FxScaleVelocityAffector>("affector ScaleVelocity { velocity_scale -10  stop_at_flip true }");
    ax::FxParticle3D* q = particle({}, {3, 4, 0});
    // Each step takes 10 × 0.3 = 3 off the length: 5 becomes 2, and the next would give −1. That
    // step and the ones after it are skipped, which leaves (3, 4) × 2 / 5.
    for (int i = 0; i < 4; ++i) step(braking, q, 0.3f);
    EXPECT_NEAR(q->direction.x, 1.2f, 1e-5) << "stops the step before the direction would turn";
    EXPECT_NEAR(q->direction.y, 1.6f, 1e-5);
}

TEST_F(FxLookAffectorsTest, TextureFramesOverALife) {
    auto* loop = affector<ax::FxTextureAnimator>("affector TextureAnimator { texture_coords_end 3  texture_start_random false }");
    ax::FxParticle3D* p = particle();
    p->timeToLive = p->totalTimeToLive = 4;
    // Emission sets the first frame and the time per frame: frames 0 to 3 are four frames spread
    // over 4 seconds, so 1 second each.
    loop->initParticleForEmission(p);
    EXPECT_EQ(p->textureAnimationTimeStep, 1);
    std::vector<int> frames{p->textureCoordsCurrent};
    for (int i = 0; i < 4; ++i) {
        // Steps slightly longer than the frame time make sure that rounding cannot hold back a
        // change.
        step(loop, p, 1.01f);
        frames.push_back(p->textureCoordsCurrent);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0}));

    auto* upDown =
        affector<ax::FxTextureAnimator>("affector TextureAnimator { end_texture_coords_range 2  texture_animation_type up_down  time_step 0.1  texture_start_random false }");
    ax::FxParticle3D* q = particle();
    upDown->initParticleForEmission(q);
    frames = {q->textureCoordsCurrent};
    for (int i = 0; i < 5; ++i) {
        step(upDown, q, 0.11f);
        frames.push_back(q->textureCoordsCurrent);
    }
    // The end frames are shown once per turn: 2 is followed by 1, and 0 by 1, with no repeat.
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 1, 0, 1}));

    // A range of one frame stays on it, where counting down from frame 0 would give 65535.
    auto* one = affector<ax::FxTextureAnimator>("affector TextureAnimator { texture_animation_type up_down  time_step 0.1  texture_start_random false }");
    ax::FxParticle3D* r = particle();
    one->initParticleForEmission(r);
    for (int i = 0; i < 3; ++i) step(one, r, 0.11f);
    EXPECT_EQ(r->textureCoordsCurrent, 0);

    // With the random start left at its default, the first frame is drawn from the range with both
    // ends included.
    auto* random = affector<ax::FxTextureAnimator>("affector TextureAnimator { texture_coords_start 4  texture_coords_end 6 }");
    for (int i = 0; i < 20; ++i) {
        random->initParticleForEmission(r);
        EXPECT_GE(r->textureCoordsCurrent, 4);
        EXPECT_LE(r->textureCoordsCurrent, 6);
    }
}

TEST_F(FxLookAffectorsTest, TextureRotatorWrapsOnce) {
    auto* rotator = affector<ax::FxTextureRotator>("affector TextureRotator { rotation 1 }");
    ax::FxParticle3D* p = particle();
    rotator->initParticleForEmission(p);
    EXPECT_EQ(p->zRotation, 1);
    // The speed comes from the default of 10, while the script's rotation is the starting angle.
    EXPECT_EQ(p->zRotationSpeed, 10);
    step(rotator, p, 0.5f);
    EXPECT_FLOAT_EQ(p->zRotation, 6) << "1 + 10 × 0.5 stays below 2π";
    step(rotator, p, 0.1f);
    // 6 + 10 × 0.1 = 7 exceeds 2π, so one full turn is taken off and about 0.717 remains.
    EXPECT_FLOAT_EQ(p->zRotation, 7 - 6.2831855f);
}

TEST_F(FxLookAffectorsTest, RandomiserEveryFrameWithLiveParticles) {
    // With the direction switched off, the random offset goes to the position. Just x has a
    // deviation, so y must stay 0.
    ax::FxParticleSystem3D* t = techniqueWith("affector Randomiser { max_deviation_x 2  rand_aff_direction false }");
    auto* randomiser = componentAt<ax::FxRandomiser>(t->getAffectors());
    ax::FxParticle3D* p = particle();
    step(randomiser, p, 0.1f);
    EXPECT_NE(p->position.x, 0) << "the first frame always changes particles";
    EXPECT_LE(std::fabs(p->position.x), 2);
    EXPECT_EQ(p->position.y, 0);
    const float x = p->position.x;
    step(randomiser, p, 0.1f);
    EXPECT_EQ(p->position.x, x) << "no live particles: no step";
}

TEST_F(FxLookAffectorsTest, GeometryRotatorAboutItsAxis) {
    auto* rotator = affector<ax::FxGeometryRotator>("affector GeometryRotator { rotation_axis 0 1 0  rotation_speed 2 }");
    ax::FxParticle3D* p = particle();
    rotator->initParticleForEmission(p);
    EXPECT_EQ(p->orientation, ax::Quaternion(0, 0, 0, 1)) << "with an axis new particles keep their orientation";
    // 2 × 0.5 = 1 radian about y, and a quaternion holds the sine of half the angle on its axis.
    step(rotator, p, 0.5f);
    EXPECT_NEAR(p->orientation.y, std::sin(0.5f), 1e-6);
    // Without an axis the orientation at emission is not fixed in advance, so the test asks just
    // for unit length.
    auto* free = affector<ax::FxGeometryRotator>("affector GeometryRotator {}");
    free->initParticleForEmission(p);
    const ax::Quaternion& o = p->orientation;
    EXPECT_NEAR(o.x * o.x + o.y * o.y + o.z * o.z + o.w * o.w, 1, 1e-5);
}

}  // namespace fxlookaffectorstest
