#include "StaticModelFixtures.h"

#include "staticmodel/ModKeyReference.h"
#include "support/ReferencePage.h"
#include "utils/UnknownKeys.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using vdl::test::LogCapture;
using vdl::test::ModFixture;
using vdl::test::ModText;

TEST(ModKeyReferenceTest, ThePageIsWrittenFromTheTables)
{
    EXPECT_TRUE(vdl::test::pageMatches(VANDREL_SOURCE_DIR, "docs/formats/mod-keys.md", staticmodel::modKeyReferencePage()));
}

// Each key once, each with its form and meaning: a simple switch added to ModKeys.h without a
// meaning (or a meaning left behind by a key that went) shows here.
TEST(ModKeyReferenceTest, EveryKeyIsListedOnceWithItsMeaning)
{
    size_t meanings = 0;
#define VANDREL_COUNT_MEANING(key, meaning) ++meanings;
    VANDREL_MOD_SIMPLE_KEY_MEANINGS(VANDREL_COUNT_MEANING)
#undef VANDREL_COUNT_MEANING
    size_t simpleKeys = 0;
#define VANDREL_COUNT_KEY(kind, accessor, key, fallback, range) ++simpleKeys;
    VANDREL_MOD_SIMPLE_KEYS(VANDREL_COUNT_KEY)
#undef VANDREL_COUNT_KEY
    EXPECT_EQ(meanings, simpleKeys);
    std::set<std::string> seen;
    for (const staticmodel::ModKeyDoc& doc : staticmodel::modKeyReference()) {
        SCOPED_TRACE(doc.key);
        EXPECT_TRUE(seen.insert(doc.key).second) << "listed twice";
        EXPECT_FALSE(doc.form.empty());
        EXPECT_FALSE(doc.meaning.empty());
    }
}

// The sample mod uses only keys the reader takes; each key it has is in the reference.
TEST(ModKeyReferenceTest, TheSampleModHasNoUnknownKey)
{
    LogCapture log;
    const size_t before = vdl::utils::unknown_keys::warnings();
    ModFixture fixture;
    ASSERT_TRUE(fixture.mod.isBuilt());
    EXPECT_EQ(vdl::utils::unknown_keys::warnings(), before);
    EXPECT_FALSE(log.contains("Unknown key"));
}

// A misspelt key would do nothing: the mod still builds, and each such key is warned of once,
// naming the file, the key and the key meant.
TEST(ModKeyReferenceTest, AMisspeltKeyIsWarnedOfOnceNamingTheNearestKey)
{
    std::string text = R"({
  "hexterrains": [{"tilename":"open"},{"tilename":"beach"},{"tilename":"water"},{"tilename":"x"},{"tilename":"y"}],
  "interpenetrationtypes": {"foot": {"moving": ["foot"], "movingNoStop": []}},
  "secondaryhexterrains": {}, "hexsideterrains": {}, "hillheight": 0.5, "physicsgroundscale": 100,
  "accelerationduetogravity": 9.8, "generaluifont": "ui.ttf", "hitpointsfont": "hp.ttf", "hitpointsfontsize": 15,
  "era": "WW2", "campaigns": [], "rdns": "org.example.test", "hudWindows": [],
  "achievements": {"aiUnitsDestroyed": [], "aiDestroyedNoLoss": [], "completedScenariosHard": []},
  "actionpoints": true, "maxArmySise": 400, "uphilCost": 2
})";
    ModText file(text);
    LogCapture log;
    const size_t before = vdl::utils::unknown_keys::warnings();
    {
        ModFixture fixture(file.path());
        ASSERT_TRUE(fixture.mod.isBuilt());
        EXPECT_FALSE(fixture.mod.usesActionPoints()) << "the misspelt key does nothing";
        ModFixture again(file.path());
    }
    EXPECT_EQ(vdl::utils::unknown_keys::warnings() - before, 3u) << "once per key, though read twice";
    const struct {
        const char* key;
        const char* meant;
    } cases[] = {{"actionpoints", "actionPoints"}, {"maxArmySise", "maxArmySize"}, {"uphilCost", "uphillCost"}};
    for (const auto& c : cases)
        EXPECT_EQ(log.count(std::string("warning: Unknown key '") + c.key + "' in " + file.path() +
                      " is ignored (the nearest known key is '" + c.meant + "')"),
            1u)
            << c.key;
}

} // namespace
