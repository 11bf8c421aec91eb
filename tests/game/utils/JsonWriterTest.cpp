/*
 * Checks the exact text that JsonWriter builds up from a run of start, key, value and end calls.
 * Most tests compare text() with a literal. One drives a RapidJSON writer through the same calls
 * and compares the two outputs byte for byte. A writer keeps its text between calls, so the tests
 * also cover the two ways to begin again on the same object: reset(), and takeText(), which hands
 * the text over.
 */
#include "utils/JsonWriter.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <limits>
#include <string>

namespace vdl::utils {
namespace {

TEST(JsonWriterTest, WritesCompactValuesInTheOrderGiven)
{
    JsonWriter writer;
    writer.startObject();
    writer.key("a");
    writer.startArray();
    writer.int32(-3);
    writer.uint32(4294967295u);
    writer.int64(-5000000000);
    // The largest 64-bit unsigned value, which would come out as -1 if it passed through a signed
    // type on the way.
    writer.uint64(18446744073709551615ull);
    writer.boolean(true);
    writer.endArray();
    writer.key("s\"q");
    writer.string("line\nbreak");
    writer.endObject();
    EXPECT_EQ(writer.text(), R"({"a":[-3,4294967295,-5000000000,18446744073709551615,true],"s\"q":"line\nbreak"})");
    writer.reset();
    // A second value at top level gets neither a comma nor any earlier text in front of it, so
    // reset() clears the nesting state as well as the characters.
    writer.uint32(1);
    EXPECT_EQ(writer.text(), "1");
}

TEST(JsonWriterTest, WritesFloatsAsTheShortestFormOfTheirDouble)
{
    struct Case {
        double value;
        const char* text;
    };
    // The float literals are widened to double before they are written, so 0.99f shows the digits
    // of its nearest float, 0.9900000095367432, and not 0.99. A whole number keeps its ".0", while
    // 1e21 goes out in exponent form without one.
    const Case cases[] = {
        {0.99f, "0.9900000095367432"},
        {1.0f, "1.0"},
        {0.5, "0.5"},
        {0.1f, "0.10000000149011612"},
        {-2.25, "-2.25"},
        {1e21, "1e21"},
    };
    for (const Case& c : cases) {
        JsonWriter writer;
        writer.number(c.value);
        EXPECT_EQ(writer.text(), c.text);
    }
}

TEST(JsonWriterTest, WritesANonFiniteNumberAsZeroWithAWarning)
{
    // Must exist before the numbers are written, because it only hears lines logged while it is
    // installed.
    vdl::test::LogCapture log;
    JsonWriter writer;
    writer.startArray();
    writer.number(std::numeric_limits<double>::quiet_NaN());
    writer.number(std::numeric_limits<double>::infinity());
    writer.endArray();
    EXPECT_EQ(writer.text(), "[0.0,0.0]");
    EXPECT_TRUE(log.contains("JsonWriter: non-finite number written as 0.0"));
}

TEST(JsonWriterTest, WritesStringsAndNumbersByteForByteAsRapidJson)
{
    // Escapes at every position of a word and in the tail after it, UTF-8, and numbers of
    // every kind: the writer formats them itself and must match RapidJSON exactly.
    const std::string strings[] = {"", "a", "abcdefg", "abcdefgh", "abcdefghi", "\"bcdefgh", "abcdefg\"",
        "abcdefgh\\", "abc\ndefghijklmnop", "abcdefghijklmno\x01", std::string("nul\0byte", 8), "d\xC3\xA9 \xE2\x82\xAC \x7F",
        "/slash/", std::string(300, 'x') + "\t"};
    JsonWriter ours;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> theirs(buffer);
    ours.startObject();
    theirs.StartObject();
    for (const std::string& text : strings) {
        ours.key(text);
        // The length is passed explicitly since one of the strings holds a zero byte, where a
        // plain C string would end after "nul".
        theirs.Key(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        ours.string(text);
        theirs.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    }
    ours.key("n");
    theirs.Key("n");
    ours.startArray();
    theirs.StartArray();
    for (int32_t i : {0, -1, 7, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        ours.int32(i);
        theirs.Int(i);
    }
    for (uint32_t u : {0u, 9u, 10u, 4294967295u}) {
        ours.uint32(u);
        theirs.Uint(u);
    }
    for (int64_t i : {int64_t{-5000000000}, std::numeric_limits<int64_t>::min()}) {
        ours.int64(i);
        theirs.Int64(i);
    }
    ours.uint64(18446744073709551615ull);
    theirs.Uint64(18446744073709551615ull);
    // Negative zero must keep its sign, and the last two values are the lowest finite double and
    // the smallest positive one.
    for (double d : {0.0, -0.0, 1e-7, 123456.7890625, 1e21, -1.7976931348623157e308, 5e-324}) {
        ours.number(d);
        theirs.Double(d);
    }
    ours.endArray();
    theirs.EndArray();
    ours.endObject();
    theirs.EndObject();
    EXPECT_EQ(ours.text(), std::string(buffer.GetString(), buffer.GetSize()));
}

TEST(JsonWriterTest, WritesAnEmptyViewThatHoldsNoPointer)
{
    // A member that names nothing (a unit without a behaviour tree) reaches the writer as a default
    // view, whose pointer is null.
    JsonWriter writer;
    writer.startObject();
    writer.key(std::string_view{});
    writer.string(std::string_view{});
    writer.endObject();
    EXPECT_EQ(writer.text(), R"({"":""})");
}

TEST(JsonWriterTest, HandsOverItsTextAndStartsAgain)
{
    JsonWriter writer;
    // Room for 65536 bytes, while the array comes to 28001 with its closing bracket.
    writer.reserve(1 << 16);
    writer.startArray();
    for (int i = 0; i < 1000; ++i)
        writer.string("grows past the first room");
    // Each string has 25 characters and two quotes, so 1 + 27000 + 999 = 28000 bytes before the
    // array is closed.
    EXPECT_EQ(writer.text().size(), 1u + 1000u * 27u + 999u) << "the opening bracket, the strings and their commas";
    writer.endArray();
    const std::string taken = writer.takeText();
    EXPECT_EQ(taken.front(), '[');
    EXPECT_EQ(taken.back(), ']');
    EXPECT_EQ(writer.text(), "");
    writer.uint32(5);
    EXPECT_EQ(writer.text(), "5");
}

} // namespace
} // namespace vdl::utils
