/*
 * Checks the suggestion for a misspelt key and the warning that carries it. report takes no file
 * name: it uses that of the innermost living Reading, so a Reading has to be in scope before the
 * call, and ending a nested one brings the outer file back.
 */
#include "utils/UnknownKeys.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace vdl::utils::unknown_keys;

TEST(UnknownKeysTest, NamesTheNearestKnownKey)
{
    const std::vector<std::string_view> known = {"hillheight", "hitpointsfont", "hitpointsfontsize", "actionPoints", "era"};
    struct Case {
        const char* key;
        const char* nearest;
    } cases[] = {
        {"hilheight", "hillheight"},             // a letter left out
        {"hillheigth", "hillheight"},            // two letters swapped
        {"actionpoints", "actionPoints"},        // the case alone differs
        {"hitpointsfontsise", "hitpointsfontsize"}, // nearer the longer key than its prefix
        {"Era", "era"},
        {"qq", "era"},                           // far from all: still the nearest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Near misses in letters and in case both have to lead to the intended key.
        EXPECT_EQ(nearest(c.key, known), c.nearest);
    }
    // With no known keys there is nothing to suggest, and the result is empty.
    EXPECT_EQ(nearest("anything", {}), "");
}

TEST(UnknownKeysTest, WarnsOncePerFileAndKeyNamingBoth)
{
    vdl::test::LogCapture log;
    const std::vector<std::string_view> known = {"range", "rate"};
    // warnings() is a running total that other tests may have raised, so only the difference is
    // compared.
    const size_t before = warnings();
    {
        const Reading reading("data/blueprints/unknown-keys-test.json");
        report("rnage", known, "Vision");
        report("rnage", known, "Vision"); // the same file and key: once
        {
            const Reading nested("data/blueprints/unknown-keys-parent.json");
            EXPECT_EQ(currentFile(), "data/blueprints/unknown-keys-parent.json");
            report("rnage", known, "Vision"); // another file: again
        }
        EXPECT_EQ(currentFile(), "data/blueprints/unknown-keys-test.json") << "the outer file again";
        report("rtae", known, "Vision");
    }
    // Four reports give three warnings: "rnage" once for each of the two files, and "rtae" once.
    // The repeat in the first file is dropped.
    EXPECT_EQ(warnings() - before, 3u);
    EXPECT_EQ(log.count("warning: Unknown key 'rnage' in Vision in data/blueprints/unknown-keys-test.json is ignored "
                        "(the nearest known key is 'range')"),
        1u);
    EXPECT_TRUE(log.has("warning: Unknown key 'rnage' in Vision in data/blueprints/unknown-keys-parent.json is ignored "
                        "(the nearest known key is 'range')"));
    EXPECT_TRUE(log.has("warning: Unknown key 'rtae' in Vision in data/blueprints/unknown-keys-test.json is ignored "
                        "(the nearest known key is 'rate')"));
}

} // namespace
