#include "ComponentTestSupport.h"

#include "components/ComponentFactorySet.h"
#include "components/ComponentKeyReference.h"
#include "components/VictoryPointsComponentFactory.h"
#include "support/LogCapture.h"
#include "support/ReferencePage.h"
#include "utils/UnknownKeys.h"

#include <gtest/gtest.h>

namespace components {
namespace {

TEST(ComponentKeyReferenceTest, ThePageIsWrittenFromTheTables)
{
    const ComponentFactorySet factories{ComponentFactoryDeps{}};
    EXPECT_TRUE(vdl::test::pageMatches(VANDREL_SOURCE_DIR, "docs/formats/component-keys.md", componentKeyReferencePage(factories)));
}

// A component that passes over keys it does not know still reads, and warns of each misspelt key
// once per file, naming the component, the file and the key meant.
TEST(ComponentKeyReferenceTest, APassedOverKeyIsWarnedOfNamingTheNearestKey)
{
    vdl::test::LogCapture log;
    const size_t before = vdl::utils::unknown_keys::warnings();
    {
        const vdl::utils::unknown_keys::Reading reading("data/blueprints/component-key-test.json");
        for (int twice = 0; twice < 2; ++twice) {
            VictoryPointsComponentFactory factory;
            const test::ReadResult result = test::read(factory, R"({"v": 3, "aps": 2})");
            ASSERT_TRUE(result.ok) << result.error;
        }
    }
    EXPECT_EQ(vdl::utils::unknown_keys::warnings() - before, 1u);
    EXPECT_TRUE(log.has("warning: Unknown key 'aps' in VictoryPoints in data/blueprints/component-key-test.json is "
                        "ignored (the nearest known key is 'ap')"));
}

// A number a key does not take is refused naming the numbers it takes, as the mod's own are.
TEST(ComponentKeyReferenceTest, ARefusedNumberNamesTheNumbersItsKeyTakes)
{
    VictoryPointsComponentFactory factory;
    EXPECT_TRUE(test::readOutcome(factory, R"({"v": 20000})", "'v' (-10000 to 10000)"));
}

} // namespace
} // namespace components
