/*
 * Checks that the typed readers of JSON members hand back the caller's default, or an empty value
 * where they take none, when a member is missing or of the wrong kind. Each test parses a small
 * document and reads its members by key. No value is converted from text, and a list is taken
 * whole or not at all.
 */
#include "utils/JsonValueReaders.h"

#include "support/LogCapture.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

namespace {

using namespace vdl::utils;

// A rapidjson::Document can be moved but not copied, so returning it hands over the tree together
// with the allocator that owns its memory.
rapidjson::Document parse(const char* text)
{
    rapidjson::Document document;
    document.Parse(text);
    return document;
}

TEST(JsonValueReadersTest, IntAcceptsOnly32BitIntegers)
{
    rapidjson::Document d = parse(R"({"half": 2.5, "big": 3000000000, "text": "7", "neg": -7, "max": 2147483647})");
    // 2.5 is not cut to 2, and 3000000000 is above 2147483647, so both give the default.
    EXPECT_EQ(readJsonInt(d, "half", 11), 11);
    EXPECT_EQ(readJsonInt(d, "big", 11), 11);
    EXPECT_EQ(readJsonInt(d, "text", 11), 11);
    EXPECT_EQ(readJsonInt(d, "missing", 11), 11);
    EXPECT_EQ(readJsonInt(d, "neg", 11), -7);
    EXPECT_EQ(readJsonInt(d, "max", 11), 2147483647);
}

TEST(JsonValueReadersTest, ScalarReadersFallBackOnWrongTypes)
{
    rapidjson::Document d =
        parse(R"({"t": true, "f": false, "one": 1, "x": 1.25, "u": 18446744073709551615, "s": "text", "n": -1})");
    EXPECT_TRUE(readJsonTrue(d, "t"));
    // Only a literal true will do; the number 1 is no boolean.
    EXPECT_FALSE(readJsonTrue(d, "one"));
    EXPECT_FALSE(readJsonTrue(d, "missing"));
    EXPECT_FALSE(readJsonBool(d, "f", true));
    EXPECT_TRUE(readJsonBool(d, "one", true));
    EXPECT_FLOAT_EQ(readJsonFloat(d, "x", 9.0f), 1.25f);
    // A whole number is accepted where a float is asked for.
    EXPECT_FLOAT_EQ(readJsonFloat(d, "one", 9.0f), 1.0f);
    EXPECT_FLOAT_EQ(readJsonFloat(d, "s", 9.0f), 9.0f);
    EXPECT_EQ(readJsonUint64(d, "u", 5), 18446744073709551615ull);
    // A negative number gives the default instead of wrapping to a huge one.
    EXPECT_EQ(readJsonUint64(d, "n", 5), 5u);
    EXPECT_EQ(readJsonString(d, "s"), "text");
    EXPECT_EQ(readJsonString(d, "one"), "");
    rapidjson::Document array = parse("[1]");
    EXPECT_EQ(readJsonInt(array, "x", 3), 3); // not an object
}

TEST(JsonValueReadersTest, FloatArrayNeedsExactlyFourElements)
{
    vdl::test::LogCapture capture;
    rapidjson::Document d = parse(R"({"three": [1, 2, 3], "four": [1, 2, 3, 4], "mixed": [1, "a", 3, 4]})");
    const std::vector<float> fallback{9, 8, 7, 6};
    // A missing member gives the default silently; one that is present with the wrong length also
    // logs a warning.
    EXPECT_EQ(readJsonFloatArray(d, "missing", fallback), fallback);
    EXPECT_EQ(capture.warnings(), 0);
    EXPECT_EQ(readJsonFloatArray(d, "three", fallback), fallback);
    EXPECT_EQ(capture.lines(), std::vector<std::string>{
                                   "warning: Value could not be read while reading JSON. Using default value instead."});
    EXPECT_EQ(readJsonFloatArray(d, "four", fallback), (std::vector<float>{1, 2, 3, 4}));
    // Only the first entries the default has must be numbers.
    EXPECT_EQ(readJsonFloatArray(d, "mixed", {5}), (std::vector<float>{1}));
    EXPECT_EQ(readJsonFloatArray(d, "mixed", fallback), fallback);
    EXPECT_TRUE(readJsonFloatArray(d, "four", {}).empty());
}

TEST(JsonValueReadersTest, VectorAndColourReadersNeedEnoughElementsOfTheirKind)
{
    auto document = parse(R"({"v2":[1.5,-2,9],"short":[1],"mixed":[1,"x",3],"v3":[1,2,3],
        "rgb":[300,10,20],"frac":[1.5,2,3],"rgba":[1,2,3,4,5],"three":[1,2,3]})");
    // Elements beyond those needed are ignored, here the 9.
    EXPECT_EQ(readJsonVec2(document, "v2"), ax::Vec2(1.5f, -2.0f));
    EXPECT_EQ(readJsonVec2(document, "short"), ax::Vec2());
    EXPECT_EQ(readJsonVec2(document, "missing"), ax::Vec2());
    EXPECT_EQ(readJsonVec3(document, "v3"), ax::Vec3(1, 2, 3));
    EXPECT_EQ(readJsonVec3(document, "mixed"), ax::Vec3());
    // Components are cut to 8 bits, not clamped: 300 - 256 = 44.
    EXPECT_EQ(readJsonColor3B(document, "rgb", ax::Color3B(9, 9, 9)), ax::Color3B(44, 10, 20));
    // Colours need whole numbers, so the 1.5 rejects all three components.
    EXPECT_EQ(readJsonColor3B(document, "frac", ax::Color3B(9, 9, 9)), ax::Color3B(9, 9, 9));
    EXPECT_EQ(readJsonColor4B(document, "rgba", ax::Color4B()), ax::Color4B(1, 2, 3, 4));
    EXPECT_EQ(readJsonColor4B(document, "three", ax::Color4B(5, 6, 7, 8)), ax::Color4B(5, 6, 7, 8));
}

} // namespace
