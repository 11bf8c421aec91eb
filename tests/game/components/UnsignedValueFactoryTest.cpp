// SightBlock and Bridge: one bare unsigned number.
#include "components/BridgeComponentFactory.h"
#include "components/SightBlockComponentFactory.h"
#include "game/components/ComponentCases.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace components;
using namespace components::test;

namespace {

// The component's whole JSON is the bare number, with no object or key around it, so "2" is both
// the input and the written form.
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
        // For 4294967295 the sum wraps to 0, which unsigned arithmetic defines, so the two values
        // still differ.
        other.value = value + 1;
        EXPECT_FALSE(other.equals(block)) << value;
    }
}

TEST(UnsignedValueFactoryTest, RefusesEverythingElse)
{
    // What counts is the kind of JSON value, not its worth: 2.0 is refused as a Double though it
    // is whole. 4294967296 is one more than 32 bits can hold and arrives as Uint64, and its
    // negative as Int64.
    const std::vector<std::pair<const char*, const char*>> cases = {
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
    // Both factories must refuse with the same words, each after its own component name.
    for (ComponentFactory* factory : {static_cast<ComponentFactory*>(&bridges), static_cast<ComponentFactory*>(&blocks)}) {
        const std::string prefix = std::string(componentTypeName(factory->componentType())) + ": ";
        std::vector<std::string> errors;
        // The list of messages is finished before c_str() is taken from it, because growing the
        // vector could move the strings and leave earlier pointers dangling.
        for (const auto& [json, error] : cases)
            errors.push_back(prefix + error);
        std::vector<components::test::Refusal> refusals;
        for (size_t i = 0; i < cases.size(); ++i)
            refusals.push_back({cases[i].first, errors[i].c_str()});
        expectRefused(*factory, refusals);
    }
}

} // namespace
