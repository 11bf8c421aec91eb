/*
 * Checks how version texts are parsed, printed and compared. Each test builds its values inline,
 * so the order in which the tests run does not matter.
 */
#include "utils/VersionNumber.h"

#include <gtest/gtest.h>

namespace {

using vdl::utils::VersionNumber;

TEST(VersionNumberTest, ParsesTolerantly)
{
    // A missing field reads as 0, but no digits at all gives 1.0.0, while an unreadable first
    // field gives 0.0.0. Only one leading v is dropped.
    const std::pair<const char*, const char*> cases[] = {
        {"v1.2.3", "1.2.3"}, {"V1.2.3", "1.2.3"}, {"1.2.3", "1.2.3"},     {"1.2", "1.2.0"},
        {"2", "2.0.0"},      {"", "1.0.0"},       {"v", "1.0.0"},         {"1.x.3", "1.0.3"},
        {"1.2.3.4", "1.2.3"}, {"1.2.3-beta", "1.2.3"}, {"x", "0.0.0"},    {"1.99999999999.2", "1.0.2"},
        {"vv1", "0.0.0"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(VersionNumber(text).toString(), expected) << text;
}

TEST(VersionNumberTest, OrdersFieldByField)
{
    // Fields compare as numbers: as text, 1.10.0 would sort before 1.9.9.
    EXPECT_LT(VersionNumber("1.9.9"), VersionNumber("1.10.0"));
    EXPECT_LT(VersionNumber("1.2.3"), VersionNumber("2.0.0"));
    EXPECT_LT(VersionNumber("1.2.3"), VersionNumber("1.2.4"));
    EXPECT_FALSE(VersionNumber("1.2.3") < VersionNumber("1.2.3"));
    EXPECT_EQ(VersionNumber("1.2.3"), VersionNumber("v1.2.3"));
    EXPECT_FALSE(VersionNumber("1.2.3") != VersionNumber("1.2.3"));
    EXPECT_NE(VersionNumber("1.2.3"), VersionNumber("1.2.4"));
    EXPECT_EQ(VersionNumber(), VersionNumber(0, 0, 0));
}

} // namespace
