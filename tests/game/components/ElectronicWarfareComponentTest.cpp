/*
 * Checks the single level this component stores, through a shared table of cases and a direct
 * comparison. The level may be negative but must be a whole number inside an object.
 */
#include "ComponentCases.h"

#include "components/ElectronicWarfareComponentFactory.h"

namespace components {
namespace {

TEST(ElectronicWarfareComponentTest, ReadsWritesAndRefuses)
{
    ElectronicWarfareComponentFactory factory;
    // A null in the second place marks an input that must be refused, and the third string is then
    // the expected error.
    test::checkCases(factory, {
        {R"({})", R"({"e":1})"}, // the default level is written too
        {R"({"e":3})", R"({"e":3})"},
        {R"({"e":-2})", R"({"e":-2})"},
        {R"({"x":1})", nullptr, "ElectronicWarfare: Invalid value 'x'"},
        {R"({"e":"a"})", nullptr, "ElectronicWarfare: Did not expect a string here"},
        {R"({"e":1.5})", nullptr, "ElectronicWarfare: Did not expect Double here."},
        {R"(1)", nullptr, "ElectronicWarfare: Did not expect Uint here."},
    });
}

TEST(ElectronicWarfareComponentTest, ComparesTheLevel)
{
    ElectronicWarfareComponent a;
    ElectronicWarfareComponent b;
    EXPECT_TRUE(a.equals(b));
    // Any level but the default of 1 makes the two objects differ.
    b.level = 2;
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(b.clone()->equals(b));
}

} // namespace
} // namespace components
