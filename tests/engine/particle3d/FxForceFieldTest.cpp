/*
 * Checks the noise-driven force field from its permutation table up to the affector that a script
 * configures. The field helper builds an affector from script lines, prepare creates the
 * calculation from the stored settings, and push measures the force at one position. The order
 * matters: before prepare there is no calculation to ask. The remaining tests cover the edges of
 * the box, ignored axes, the swinging movement and extreme settings.
 */
#include "particle3d/FxForceField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "ComponentFixture.h"

namespace fxforcefieldtest {

using particle3dtest::componentAt;

class FxForceFieldTest : public particle3dtest::ComponentFixture {
protected:
    // Puts the lines inside a ForceField block of a new technique and returns the affector found
    // there. A null is reported with the lines but still returned, since the fatal ASSERT macros
    // cannot be used in a function that returns a value.
    ax::FxForceFieldAffector* field(const std::string& lines) {
        auto* made = componentAt<ax::FxForceFieldAffector>(techniqueWith("affector ForceField {" + lines + "}")->getAffectors());
        EXPECT_NE(made, nullptr) << lines;
        return made;
    }
    // The direction a resting particle at the position gains in one step of one second.
    static ax::Vec3 push(ax::FxForceFieldAffector* affector, const ax::Vec3& position) {
        ax::FxParticle3D p;
        p.position = position;
        // The per-frame update runs before the particle is processed, as in a real frame. The
        // particle starts at rest, so its direction afterwards is the gain alone.
        affector->preUpdateAffector(1);
        affector->process(&p, 1, true);
        return p.direction;
    }
};

TEST_F(FxForceFieldTest, NoiseTableIsAPermutationTwice) {
    ax::FxNoise3D noise;
    noise.initialise(2, 1, 1, 1);
    // 256 distinct values with minimum 0 and maximum 255 mean that each byte value occurs exactly
    // once in the first half.
    std::set<int32_t> values(noise.permutation.begin(), noise.permutation.begin() + 256);
    EXPECT_EQ(values.size(), 256u);
    EXPECT_EQ(*values.begin(), 0);
    EXPECT_EQ(*values.rbegin(), 255);
    EXPECT_TRUE(std::equal(noise.permutation.begin(), noise.permutation.begin() + 256, noise.permutation.begin() + 256));
    EXPECT_EQ(noise.genNoise(3, 4, 5), 0) << "gradient noise vanishes on lattice points";
    EXPECT_GT(noise.genNoise(0.3, 0.6, 0.1), 0);
    // Converting such doubles to an integer lattice index is undefined in C++, so the noise has to
    // answer 0 before it converts.
    EXPECT_EQ(noise.genNoise(1e300, -1e300, std::nan("")), 0);
}

TEST_F(FxForceFieldTest, ScriptNeverGeneratesTheFieldBeforePrepare) {
    ax::FxForceFieldAffector* affector = field(R"(
        forcefield_type realtime  delta 0.5  force 100  octaves 3  frequency 2  amplitude 4  persistence 0.5
        forcefield_size 32  worldsize 100 200 300  ignore_negative_x true  movement 1 2 3  movement_frequency 2)");
    // Reading the script just stores the settings; the calculation stays null until prepare.
    EXPECT_EQ(affector->forceField.calculation, nullptr);
    EXPECT_EQ(affector->octaves, 3);
    EXPECT_EQ(affector->persistence, 0.5);
    EXPECT_EQ(affector->worldSize, ax::Vec3(100, 200, 300));
    EXPECT_TRUE(affector->movementSet);
    affector->prepare();
    ASSERT_NE(affector->forceField.calculation, nullptr);
    EXPECT_EQ(affector->forceField.calculation->octaves, 3);
    // The base is the low corner of the box, half the world size below the affector: −100 / 2,
    // −200 / 2, −300 / 2.
    EXPECT_EQ(affector->basePosition, ax::Vec3(-50, -100, -150));
}

// The default box is 500 wide, centred on the affector: its corners are inside, beyond them nothing
// pushes; without octaves nothing pushes anywhere.
TEST_F(FxForceFieldTest, ForceOnlyInsideTheBox) {
    ax::FxForceFieldAffector* affector = field("");
    affector->prepare();
    EXPECT_EQ(affector->forceField.getForceFieldPositionBase(), ax::Vec3(-250, -250, -250));
    EXPECT_NE(push(affector, {-100, 37, 12}), ax::Vec3::ZERO);
    // The half width is 250, so 0.05 past the edge is already outside, on either side and on x as
    // well as y.
    EXPECT_EQ(push(affector, {250.05f, 0, 0}), ax::Vec3::ZERO);
    EXPECT_EQ(push(affector, {0, -250.05f, 0}), ax::Vec3::ZERO);
    affector->forceField.determineForce({-250, -250, -250}, affector->force, 1);
    EXPECT_EQ(affector->forceField.calculation->mappedPosition, ax::Vec3(0, 0, 0)) << "the corner maps to 0 and counts";

    ax::FxForceFieldAffector* silent = field("octaves 0");
    silent->prepare();
    EXPECT_EQ(push(silent, {-100, 37, 12}), ax::Vec3::ZERO);
}

TEST_F(FxForceFieldTest, IgnoredAxesStayStill) {
    ax::FxForceFieldAffector* free = field("");
    ax::FxForceFieldAffector* flat = field("ignore_negative_y true");
    free->prepare();
    flat->prepare();
    const ax::Vec3 position(-100, 37, 12);
    const ax::Vec3 all = push(free, position);
    const ax::Vec3 some = push(flat, position);
    // Without a y push in the free field, a zero in the flat one would prove nothing. The equal x
    // and z also show that two fields with the same settings give the same noise.
    ASSERT_NE(all.y, 0);
    EXPECT_EQ(some, ax::Vec3(all.x, 0, all.z));
}

TEST_F(FxForceFieldTest, BoxSwingsWithTheMovement) {
    ax::FxForceFieldAffector* affector = field("movement_frequency 5");
    EXPECT_EQ(affector->movement, ax::Vec3(500, 0, 0));
    affector->prepare();
    affector->notifyStart();
    const float dt = 1.0f / 60;
    double t = 0;
    for (int frame = 1; frame <= 200; ++frame) {
        affector->preUpdateAffector(dt);
        t += dt;
        // The movement frequency acts as a period in seconds: the base swings as sin(2π t / 5)
        // around −250. At t = 1.25 the sine is 1 and x is −250 + 500 = 250. The 200 frames cover
        // about 3.33 seconds, less than one period, and the tolerance absorbs the summed rounding
        // of dt.
        const double expected = -250 + 500 * std::sin(6.283185307179586 * std::fmod(t, 5.0) / 5);
        ASSERT_NEAR(affector->forceField.getForceFieldPositionBase().x, expected, 0.05) << frame;
    }
    // A period of 0 cannot divide the time, so setting it switches the movement off.
    affector->setMovementFrequency(0);
    EXPECT_FALSE(affector->movementSet);
}

// Bad settings give the documented defaults or no force, and never a position that is no number.
TEST_F(FxForceFieldTest, AbsurdSettingsPushNothingStrange) {
    // The list covers too many octaves, the largest 32-bit count, boxes with no width on some
    // axes, overflowing frequencies, a huge negative delta and a field type without a calculation.
    const char* cases[] = {"octaves 60000", "octaves 4294967295", "worldsize 0 0 0", "worldsize 500 0 500", "frequency 1e38  octaves 16",
                           "delta -1e30", "forcefield_type matrix"};
    for (const char* lines : cases) {
        SCOPED_TRACE(lines);
        ax::FxForceFieldAffector* affector = field(lines);
        EXPECT_LE(affector->octaves, ax::FxForceFieldAffector::kMaxOctaves);
        affector->prepare();
        for (const ax::Vec3& at : {ax::Vec3(0, 0, 0), ax::Vec3(-100, 37, 12), ax::Vec3(100, -3, 240)}) {
            const ax::Vec3 d = push(affector, at);
            // No particular force is expected here, just finite components; an infinity or NaN
            // would spread into the particle's position.
            EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z));
        }
    }
    // A count above the limit is replaced by the default of 2, not cut down to the limit.
    EXPECT_EQ(field("octaves 60000")->octaves, 2);
    ax::FxForceFieldAffector* matrix = field("forcefield_type matrix");
    matrix->prepare();
    EXPECT_EQ(matrix->forceField.calculation, nullptr) << "no matrix calculation exists";
}

}  // namespace fxforcefieldtest
