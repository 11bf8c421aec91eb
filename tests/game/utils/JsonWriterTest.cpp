#include "utils/JsonWriter.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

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
    writer.uint64(18446744073709551615ull);
    writer.boolean(true);
    writer.endArray();
    writer.key("s\"q");
    writer.string("line\nbreak");
    writer.endObject();
    EXPECT_EQ(writer.text(), R"({"a":[-3,4294967295,-5000000000,18446744073709551615,true],"s\"q":"line\nbreak"})");
    writer.reset();
    writer.uint32(1);
    EXPECT_EQ(writer.text(), "1");
}

TEST(JsonWriterTest, WritesFloatsAsTheShortestFormOfTheirDouble)
{
    struct Case {
        double value;
        const char* text;
    };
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
    vdl::test::LogCapture log;
    JsonWriter writer;
    writer.startArray();
    writer.number(std::numeric_limits<double>::quiet_NaN());
    writer.number(std::numeric_limits<double>::infinity());
    writer.endArray();
    EXPECT_EQ(writer.text(), "[0.0,0.0]");
    EXPECT_TRUE(log.contains("JsonWriter: non-finite number written as 0.0"));
}

} // namespace
} // namespace vdl::utils
