// SightBlock and Bridge: one bare unsigned number.
#include "components/BridgeComponentFactory.h"
#include "components/SightBlockComponentFactory.h"
#include "game/components/ComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace components;
using components::test::read;
using components::test::readAs;
using components::test::roundTrip;
using components::test::write;

namespace {

TEST(UnsignedValueFactoryTest, ReadsAndWritesOneUnsignedNumber)
{
    BridgeComponentFactory bridges;
    auto bridge = readAs<BridgeComponent>(bridges, "2");
    ASSERT_TRUE(bridge);
    EXPECT_EQ(bridge->axis, 2u);
    EXPECT_EQ(write(bridges, *bridge), "2");

    SightBlockComponentFactory blocks;
    for (uint32_t value : {0u, 1u, 7u, 4294967295u}) {
        SightBlockComponent block;
        block.value = value;
        auto back = roundTrip(blocks, block);
        ASSERT_TRUE(back) << value;
        EXPECT_TRUE(back->equals(block)) << value;
        SightBlockComponent other = block;
        other.value = value + 1;
        EXPECT_FALSE(other.equals(block)) << value;
    }
}

TEST(UnsignedValueFactoryTest, RefusesEverythingElse)
{
    struct Case {
        const char* json;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"-1", "Did not expect Int here."},
        {"1.5", "Did not expect Double here."},
        {"2.0", "Did not expect Double here."},
        {"true", "Did not expect Bool here."},
        {"[1]", "Did not expect StartArray here."},
        {"{}", "Did not expect StartObject here."},
        {"\"2\"", "Did not expect String here."},
        {"null", "Did not expect Null here."},
        {"4294967296", "Did not expect Uint64 here."},
        {"-4294967296", "Did not expect Int64 here."},
    };
    BridgeComponentFactory bridges;
    SightBlockComponentFactory blocks;
    for (const Case& c : cases) {
        const auto bridge = read(bridges, c.json);
        EXPECT_FALSE(bridge.ok) << c.json;
        EXPECT_EQ(bridge.error.rfind(std::string("Bridge: ") + c.error, 0), 0u) << c.json << " gave: " << bridge.error;
        const auto block = read(blocks, c.json);
        EXPECT_FALSE(block.ok) << c.json;
        EXPECT_EQ(block.error.rfind(std::string("SightBlock: ") + c.error, 0), 0u) << c.json << " gave: " << block.error;
    }
}

} // namespace
