/*
 * Checks the numbers that dynamic attributes built from script text return for a given x, and the
 * fallback used when there is no attribute. The helper translated hands back an attribute that the
 * caller owns, so each test releases what it gets, clones included. The shared random engine is
 * seeded before each test, which makes the random draws repeatable.
 */
#include "particle3d/FxDynamicAttribute.h"

#include "base/RandomEngine.h"
#include "ScriptText.h"

#include <gtest/gtest.h>

#include <random>

namespace fxdynamicattributetest {

using particle3dtest::ScriptText;

// Builds the attribute of a script object and takes over its reference.
ax::FxDynamicAttribute* translated(const std::string& text) {
    ScriptText script(text);
    ax::FxDynamicAttributeTranslator().translate(script.compiler(), script.top());
    // The script object dies on return, but the attribute stays valid through the reference the
    // caller now holds.
    return static_cast<ax::FxDynamicAttribute*>(script.top()->context);
}

class FxDynamicAttributeTest : public testing::Test {
protected:
    void SetUp() override { ax::randomEngine().seed(11); }
    // The shared engine goes back to an unpredictable seed.
    void TearDown() override { ax::randomEngine().seed(std::random_device()()); }
};

TEST_F(FxDynamicAttributeTest, CurvedValues) {
    struct Case {
        const char* script;
        float x;
        float value;       // in script order
        float clonedValue; // after a clone sorted the points
    };
    // Left of the first point the first segment is extended, so x = -1 gives -10; right of the
    // last point its value is held. Unsorted points at x = 2 give 0, the last in script order, but
    // 10 once sorted. A point with one number is dropped, and an empty curve gives 0.
    const Case cases[] = {
        {"a dyn_curved_linear {\n control_point 0 0\n control_point 1 10\n}", 0.5f, 5, 5},
        {"a dyn_curved_linear {\n control_point 0 0\n control_point 1 10\n}", -1, -10, -10},
        {"a dyn_curved_linear {\n control_point 0 0\n control_point 1 10\n}", 3, 10, 10},
        {"a dyn_curved_spline {\n control_point 1 10\n control_point 0 0\n}", 0.5f, 5, 5},
        {"a dyn_curved_linear {\n control_point 1 10\n control_point 0 0\n}", 2, 0, 10},
        {"a dyn_curved_linear {\n control_point 4 7\n}", -3, 7, 7},
        {"a dyn_curved_linear {\n control_point 4\n}", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.script << " at " << c.x);
        ax::FxDynamicAttribute* attribute = translated(c.script);
        ASSERT_EQ(attribute->getType(), ax::FxDynamicAttribute::Type::Curved);
        EXPECT_FLOAT_EQ(attribute->getValue(c.x), c.value);
        ax::FxDynamicAttribute* copy = attribute->clone();
        EXPECT_FLOAT_EQ(copy->getValue(c.x), c.clonedValue);
        copy->release();
        attribute->release();
    }
}

TEST_F(FxDynamicAttributeTest, OscillateValues) {
    struct Case {
        const char* script;
        float x;
        float value;
    };
    // The default is a sine of period 1, so 0.25 gives 1. In the last row 2 + 3 × sin(2π × 2 ×
    // 0.125) = 5, and the stray min changes nothing.
    const Case cases[] = {
        {"a dyn_oscillate {\n}", 0.25f, 1},
        {"a dyn_oscillate {\n oscillate_type square\n}", 0.25f, 1},
        {"a dyn_oscillate {\n oscillate_type square\n}", 0.125f, 0.70710677f},
        {"a dyn_oscillate {\n oscillate_type square\n}", 0, -1},
        {"a dyn_oscillate {\n oscillate_type triangle\n}", 0.125f, 0.70710677f},
        {"a dyn_oscillate {\n oscillate_base 2\n oscillate_amplitude 3\n oscillate_frequency 2\n min 9\n}", 0.125f, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ax::FxDynamicAttribute* attribute = translated(c.script);
        EXPECT_NEAR(attribute->getValue(c.x), c.value, 1e-5f);
        attribute->release();
    }
}

TEST_F(FxDynamicAttributeTest, RandomAndFixed) {
    ax::FxDynamicAttribute* same = translated("a dyn_random {\n min 2\n max 2\n}");
    // With min above max the draws still fall between the two.
    ax::FxDynamicAttribute* reversed = translated("a dyn_random {\n min 5\n max 1\n}");
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(same->getValue(0), 2);
        const float value = reversed->getValue(0);
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 5);
    }
    same->release();
    reversed->release();
    ax::FxDynamicAttribute* unknown = translated("a dyn_whatever {\n min 3\n}");
    EXPECT_EQ(unknown->getType(), ax::FxDynamicAttribute::Type::Fixed);
    // An unknown type becomes a fixed attribute of 0, its min ignored. Being present, it wins over
    // the default of 9, which is used only for null.
    EXPECT_EQ(ax::calculateDynamicValue(unknown, 5, 9), 0);
    EXPECT_EQ(ax::calculateDynamicValue(nullptr, 5, 9), 9);
    unknown->release();
}

}  // namespace fxdynamicattributetest
