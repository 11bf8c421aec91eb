/*
 * Tests a component whose whole JSON value is one bare number kept as a float. Literals are
 * checked for both the value read and the text written, then floats from zero to the limits of the
 * type go through a write and a read, and other JSON kinds must be refused.
 */
#include "components/CameraComponentFactory.h"
#include "game/components/ComponentCases.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

using namespace components;
using namespace components::test;

namespace {

TEST(CameraComponentTest, ReadsAnyNumberAsAFloat)
{
    struct Case {
        const char* json;
        float value;
        const char* written;
    };
    // The float nearest to 0.1 is written with the digits of its double value, hence
    // 0.10000000149011612; whole numbers gain a .0.
    const std::vector<Case> cases = {
        {"0.1", 0.1f, "0.10000000149011612"},
        {"3", 3.0f, "3.0"},
        {"-2", -2.0f, "-2.0"},
        {"2.5e2", 250.0f, "250.0"},
    };
    CameraComponentFactory factory;
    for (const Case& c : cases) {
        auto camera = readAs<CameraComponent>(factory, c.json);
        ASSERT_TRUE(camera) << c.json;
        EXPECT_EQ(camera->value, c.value) << c.json;
        EXPECT_EQ(write(factory, *camera), c.written) << c.json;
    }
}

TEST(CameraComponentTest, RoundTripsAndRefusesNonNumbers)
{
    CameraComponentFactory factory;
    // FLT_MAX and FLT_TRUE_MIN are the largest finite and smallest positive floats, so lost digits
    // or a flush to zero would show.
    for (float value : {0.0f, -0.5f, 1.0f / 3.0f, FLT_MAX, FLT_TRUE_MIN}) {
        CameraComponent camera;
        camera.value = value;
        auto back = roundTrip(factory, camera);
        ASSERT_TRUE(back) << value;
        EXPECT_TRUE(back->equals(camera)) << value;
    }
    expectRefused(factory, {
        {"[1]", "Camera: Did not expect StartArray here."},
        {"true", "Camera: Did not expect Bool here."},
        {"{}", "Camera: Did not expect StartObject here."},
        {"\"1\"", "Camera: Did not expect String here."},
        {"null", "Camera: Did not expect Null here."},
    });
}

} // namespace
