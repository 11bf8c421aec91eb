/*
 * Runs each type below the count through naming and lookup in both directions, then pins the names
 * at and past the end of the enumeration. The two functions are not mirror images there: the end
 * marker has a name, but looking that name up fails.
 */
#include "components/ComponentType.h"

#include <gtest/gtest.h>

#include <string>

namespace components {
namespace {

TEST(ComponentTypeTest, NamesEveryTypeAndFindsItBackExactly)
{
    for (uint32_t t = 0; t < kComponentTypeCount; ++t) {
        const auto type = static_cast<ComponentType>(t);
        const std::string name = componentTypeName(type);
        // COUNT is a value the loop never reaches, so a lookup that returned true without setting
        // found would fail the comparison below.
        ComponentType found = ComponentType::COUNT;
        ASSERT_TRUE(findComponentType(name, found)) << name;
        EXPECT_EQ(found, type);
        std::string lower = name;
        // The two cases of an ASCII letter differ in bit 0x20 alone, so 'P' (0x50) becomes 'p'
        // (0x70).
        lower[0] = static_cast<char>(lower[0] ^ 0x20); // another case of the first letter
        EXPECT_FALSE(findComponentType(lower, found)) << lower;
    }
    EXPECT_STREQ(componentTypeName(ComponentType::Position), "Position");
    EXPECT_STREQ(componentTypeName(ComponentType::ScriptUI), "ScriptUI");
    EXPECT_STREQ(componentTypeName(ComponentType::Plan), "Plan");
}

TEST(ComponentTypeTest, NamesTheEndAndWhatLiesPastIt)
{
    EXPECT_STREQ(componentTypeName(ComponentType::COUNT), "COUNT");
    EXPECT_STREQ(componentTypeName(static_cast<ComponentType>(49)), "[Unknown ComponentType]");
    EXPECT_STREQ(componentTypeName(static_cast<ComponentType>(0xFFFFFFFFu)), "[Unknown ComponentType]");
    ComponentType found = ComponentType::Position;
    EXPECT_FALSE(findComponentType("COUNT", found));
    EXPECT_FALSE(findComponentType("", found));
}

} // namespace
} // namespace components
