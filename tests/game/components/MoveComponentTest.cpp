#include "components/MoveComponentFactory.h"
#include "game/components/ComponentCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace components;
using namespace components::test;

namespace {

struct ScaledMod {
    explicit ScaledMod(const std::string& scale)
        : text(minimalModText(scale, "WW2"))
        , fixture(text.path())
    {
    }
    vdl::test::ModText text;
    vdl::test::ModFixture fixture;
};

TEST(MoveComponentTest, ScalesMaximaByTheGroundScale)
{
    ScaledMod mod("5");
    ASSERT_TRUE(mod.fixture.mod.isBuilt());
    MoveComponentFactory factory(&mod.fixture.mod);
    auto move = readAs<MoveComponent>(factory, R"({"ms": 10})");
    ASSERT_TRUE(move);
    EXPECT_EQ(move->maxSpeed, 2.0f);
    EXPECT_EQ(move->maxAcceleration, 4.0f / 5.0f);
    EXPECT_EQ(write(factory, *move), R"({"a":[0.0,0.0,0.0],"v":[0.0,0.0,0.0],"ms":10.0,"ma":4.0})");

    auto defaults = readAs<MoveComponent>(factory, "{}");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->maxSpeed, 1.6666666f / 5.0f);
    EXPECT_TRUE(defaults->equals(*roundTrip(factory, *defaults)));
}

TEST(MoveComponentTest, ReadsVectorsUnscaled)
{
    ScaledMod mod("150");
    MoveComponentFactory factory(&mod.fixture.mod);
    auto move = readAs<MoveComponent>(factory, R"({"v": [1, -2, 0.5], "a": [0, 0.25, -3], "ma": 300})");
    ASSERT_TRUE(move);
    EXPECT_EQ(move->velocity, ax::Vec3(1.0f, -2.0f, 0.5f));
    EXPECT_EQ(move->acceleration, ax::Vec3(0.0f, 0.25f, -3.0f));
    EXPECT_EQ(move->maxAcceleration, 2.0f);
    const std::string written = write(factory, *move);
    EXPECT_EQ(written.rfind(R"({"a":[0.0,0.25,-3.0],"v":[1.0,-2.0,0.5],"ms":1.66666)", 0), 0u) << written;
    EXPECT_NE(written.find(R"("ma":300.0})"), std::string::npos) << written;
}

TEST(MoveComponentTest, RefusesMalformedValues)
{
    MoveComponentFactory factory(nullptr);
    expectRefused(factory, {
        {R"({"v": [1, 2]})", "Move: Expected 3 numbers in 'v', found 2"},
        {R"({"a": []})", "Move: Expected 3 numbers in 'a', found 0"},
        {R"({"v": [1, 2, 3, 4]})", "Move: Too many numbers in 'v'"},
        {R"({"v": 3})", "Move: Expected an array of 3 numbers, found 3"},
        {R"({"v": -3})", "Move: Expected an array of 3 numbers, found -3"},
        {R"({"a": -1.5})", "Move: Expected an array of 3 numbers, found -1.5"},
        {R"({"x": 1})", "Move: MoveComponent unrecognised key x"},
        // Every string names a key, also where a value is expected.
        {R"({"ms": "speed"})", "Move: MoveComponent unrecognised key speed"},
        {R"({"ms": true})", "Move: Did not expect Bool here."},
        {R"({"ms": [1, 2, 3]})", "Move: Did not expect StartArray here."},
        {R"({"v": [1, [2], 3]})", "Move: Did not expect StartArray here."},
        {"[1, 2, 3]", "Move: Did not expect StartArray here."},
    });
}

TEST(MoveComponentTest, AShortArrayDoesNotTakeNumbersOfThePreviousRead)
{
    MoveComponentFactory factory(nullptr);
    ASSERT_TRUE(read(factory, R"({"v": [7, 8, 9]})").ok);
    EXPECT_FALSE(read(factory, R"({"v": [1, 2]})").ok);
}

TEST(MoveComponentTest, EveryValueRoundTripsAtTheGroundScalesOfRealMods)
{
    // The maxima go through a multiplication when written and a division when read; both must
    // give back the same float.
    for (const char* scale : {"1", "5", "7", "100", "150", "33.3", "0.3"}) {
        ScaledMod mod(scale);
        ASSERT_TRUE(mod.fixture.mod.isBuilt()) << scale;
        MoveComponentFactory factory(&mod.fixture.mod);
        uint32_t state = 12345u;
        for (int i = 0; i < 400; ++i) {
            state = state * 1664525u + 1013904223u;
            const float value = std::ldexp(static_cast<float>(state >> 8) / 16777216.0f, static_cast<int>(state % 24) - 8);
            MoveComponent move;
            move.maxSpeed = value;
            move.maxAcceleration = -value / 3.0f;
            move.velocity = {value, 0.1f, -value};
            auto back = roundTrip(factory, move);
            ASSERT_TRUE(back) << scale << " " << value;
            EXPECT_TRUE(back->equals(move)) << "scale " << scale << ": " << value << " came back as " << back->maxSpeed
                                            << ", " << -value / 3.0f << " as " << back->maxAcceleration;
        }
    }
}

TEST(MoveComponentTest, EqualityComparesAllFourFields)
{
    MoveComponentFactory factory(nullptr);
    MoveComponent base;
    base.maxSpeed = 1.0f;
    base.maxAcceleration = 2.0f;
    expectChangesKept<MoveComponent>(factory, base, {
        [](MoveComponent& m) { m.velocity.x = 1.0f; },
        [](MoveComponent& m) { m.acceleration.z = -1.0f; },
        [](MoveComponent& m) { m.maxSpeed = std::nextafter(1.0f, 2.0f); },
        [](MoveComponent& m) { m.maxAcceleration = 0.0f; },
    });
}

} // namespace
