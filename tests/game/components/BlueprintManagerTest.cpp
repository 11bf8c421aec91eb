/*
 * Checks how BlueprintManager finds blueprint files under a fixture root, joins them with their
 * parents and remembers the outcome. A lookup goes by name through the folders of a source, loads
 * the parent chain first-hand from files and copies inherited components down. Hits and misses are
 * both cached, so tests that depend on a first lookup use a new Blueprints object. Most checks
 * tell blueprints apart by the number that marker() reads from their parent link, and failures by
 * the captured log.
 */
#include "components/BlueprintManager.h"

#include "components/ComponentFactorySet.h"
#include "components/DraftEntity.h"
#include "components/ParentLinkComponent.h"
#include "components/ChildLinksComponent.h"
#include "support/LogCapture.h"
#include "components/EntityFactory.h"
#include "utils/NestedJsonReader.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace components {
namespace {

using Warn = BlueprintManager::Warn;

std::string fixtureRoot()
{
    // The folder name is appended directly, so the variable's value must end in a slash. The
    // default is relative and needs the tests to run from the directory that contains tests/data.
    const char* data = std::getenv("VANDREL_TEST_DATA");
    return std::string(data == nullptr ? "tests/data/" : data) + "blueprint-root/";
}

// The value that tells the fixture blueprints apart.
uint32_t marker(const Blueprint* blueprint)
{
    // A missing blueprint and one without a parent link both give 0, so 0 cannot serve as a
    // fixture's own marker.
    const auto* link = blueprint == nullptr ? nullptr : blueprint->component<ParentLinkComponent>();
    return link == nullptr ? 0 : link->parent;
}

// The manager is given the entity factory, which must therefore be declared before it. The
// component factories are registered in the constructor body, before a test can ask for a
// blueprint that needs them.
struct Blueprints {
    ComponentFactorySet factories{ComponentFactoryDeps{}};
    state::EntityFactory entityFactory;
    BlueprintManager manager{entityFactory, fixtureRoot()};
    Blueprints() { factories.registerWith(entityFactory); }
};

TEST(BlueprintManagerTest, InheritsTheWholeParentChainWithTheNearestDefinitionWinning)
{
    Blueprints blueprints;
    const Blueprint* grenadier = blueprints.manager.findBlueprint("grenadier-unit");
    ASSERT_NE(grenadier, nullptr);
    EXPECT_EQ(grenadier->name(), "grenadier-unit");
    EXPECT_TRUE(grenadier->fromFile());
    EXPECT_EQ(marker(grenadier), 2u); // line-unit's own value beats base-unit's
    ASSERT_NE(grenadier->component<ChildLinksComponent>(), nullptr); // from base-unit, two steps up
    EXPECT_EQ(grenadier->component<ChildLinksComponent>()->links.size(), 1u);
    ASSERT_NE(grenadier->parent(), nullptr);
    EXPECT_EQ(grenadier->parent()->name(), "line-unit");
    EXPECT_EQ(grenadier->parent()->parent()->name(), "base-unit");
    // Children are the blueprint's own only.
    EXPECT_EQ(grenadier->children(), (Blueprint::Children{{1, "drummer"}}));
    EXPECT_TRUE(grenadier->parent()->children().empty());
    // Inherited components are copies, not shared.
    EXPECT_NE(grenadier->component(ComponentType::ChildLinks), grenadier->parent()->parent()->component(ComponentType::ChildLinks));
    // Loading the grenadier also cached its ancestors, so asking for one by name gives the very
    // object it has as parent.
    EXPECT_EQ(blueprints.manager.findBlueprint("line-unit"), grenadier->parent()); // cached
}

TEST(BlueprintManagerTest, KeepsTheFirstNameOfAChildIndex)
{
    Blueprints blueprints;
    const Blueprint* base = blueprints.manager.findBlueprint("base-unit");
    ASSERT_NE(base, nullptr);
    // Index 2 keeps its first name, and index 1 is absent: the list may have gaps.
    EXPECT_EQ(base->children(), (Blueprint::Children{{0, "figure"}, {2, "leader"}}));
}

TEST(BlueprintManagerTest, SearchesTheFoldersOfEachSource)
{
    struct Case {
        const char* name;
        BlueprintSource source;
        uint32_t marker; // 0: not found
    };
    // "base-unit" exists in both places with different markers, 1 and 50, which makes the search
    // order of Any visible.
    const Case cases[] = {
        {"only_variant", BlueprintSource::Blueprints, 30},
        {"only_variant", BlueprintSource::Any, 30},
        {"only_variant", BlueprintSource::WeaponSpawn, 0},
        {"shell", BlueprintSource::WeaponSpawn, 40},
        {"shell", BlueprintSource::Any, 40},
        {"shell", BlueprintSource::Blueprints, 0},
        {"base-unit", BlueprintSource::Any, 1},          // the blueprints folder comes first
        {"base-unit", BlueprintSource::WeaponSpawn, 50},
    };
    for (const Case& c : cases) {
        Blueprints blueprints; // a fresh cache per case
        EXPECT_EQ(marker(blueprints.manager.getBlueprintFrom(c.name, Warn::No, c.source)), c.marker)
            << c.name << " from " << static_cast<int>(c.source);
    }
}

TEST(BlueprintManagerTest, WarnsOnceAsMissingAndThenAsKnownMissing)
{
    vdl::test::LogCapture log;
    Blueprints blueprints;
    EXPECT_EQ(blueprints.manager.findBlueprint("nowhere"), nullptr);
    // The first miss names the last path tried. The second is answered from the remembered miss,
    // with the shorter message, and the absence of that message after the first lookup tells the
    // two apart.
    EXPECT_TRUE(log.contains("BlueprintManager: cannot find data/blueprints/weapon-spawn/nowhere.json"));
    EXPECT_FALSE(log.contains("Missing blueprint"));
    EXPECT_EQ(blueprints.manager.findBlueprint("nowhere"), nullptr);
    EXPECT_TRUE(log.contains("BlueprintManager: Missing blueprint 'nowhere'"));

    // A new capture starts at zero, so warnings from the lookups above do not count.
    vdl::test::LogCapture quiet;
    EXPECT_EQ(blueprints.manager.findBlueprint("elsewhere", Warn::No), nullptr);
    EXPECT_EQ(quiet.warnings(), 0);
}

TEST(BlueprintManagerTest, RefusesBrokenFilesAndBlueprintsWithoutTheirParent)
{
    struct Case {
        const char* name;
        const char* message;
    };
    const Case broken[] = {
        {"misspelt-key", "BlueprintFactory: Unrecognised key 'childern'"},
        {"broken", "BlueprintManager: Can't parse 'data/blueprints/broken.json'"},
        {"bad-code", "EntityFactory: Unrecognised factory code 'Hitpoints'"},
        // A number no field of the kind can hold names the file, the component and the field.
        {"lowest-hit-points", "Can't parse 'data/blueprints/lowest-hit-points.json': HitPoints: Did not expect "
                              "-2147483648 for 'c', which takes whole numbers (0 to 4294967295)   line 2, col 23"},
        // Without its parent a blueprint would be another unit: none is built.
        {"orphan-unit", "BlueprintManager: Needed a blueprint called 'no-such-unit' for 'data/blueprints/orphan-unit.json'"},
    };
    for (const Case& c : broken) {
        vdl::test::LogCapture log;
        Blueprints blueprints;
        EXPECT_EQ(blueprints.manager.findBlueprint(c.name), nullptr) << c.name;
        EXPECT_TRUE(log.contains(c.message)) << c.name;
    }
}

TEST(BlueprintManagerTest, RefusesAParentChainLongerThanTheRecursionLimit)
{
    vdl::test::LogCapture log;
    Blueprints blueprints;
    // With a limit of 10, chain-1 to chain-10 are entered and chain-11 is refused. That leaves
    // chain-10 without its parent, and the failure passes back down to chain-1.
    EXPECT_EQ(blueprints.manager.findBlueprint("chain-1"), nullptr) << "its chain cannot be read whole";
    EXPECT_TRUE(log.contains("BlueprintManager: Reached recursion limit: 10"));
    EXPECT_TRUE(log.contains("BlueprintManager: Needed a blueprint called 'chain-11'"));
    // The eleventh was not cached: asked directly, it loads.
    EXPECT_EQ(marker(blueprints.manager.findBlueprint("chain-11")), 11u);
}

TEST(BlueprintManagerTest, ParentLoopsAreRefused)
{
    // Loops are caught by the same depth limit as long chains. Unlike the blueprint at the limit,
    // the one asked for is remembered as refused, so a second request does not walk the loop
    // again.
    for (const char* name : {"loop-self", "loop-a", "loop-b"}) {
        SCOPED_TRACE(name);
        vdl::test::LogCapture log;
        Blueprints blueprints;
        EXPECT_EQ(blueprints.manager.findBlueprint(name), nullptr);
        EXPECT_TRUE(log.contains("BlueprintManager: Reached recursion limit: 10"));
        vdl::test::LogCapture again;
        EXPECT_EQ(blueprints.manager.findBlueprint(name, Warn::No), nullptr);
        EXPECT_FALSE(again.contains("recursion limit")) << "the refusal is remembered";
    }
}

TEST(BlueprintManagerTest, CachesUnderTheNameAskedForEvenWhenThatTextChangesDuringTheLoad)
{
    // The entity factory's current blueprint name changes with every file read while loading.
    Blueprints blueprints;
    DraftEntity draft;
    // The factory fills this local draft while the entity text is read, and the pointer is cleared
    // again before the blueprint is loaded.
    blueprints.entityFactory.setDraft(&draft);
    vdl::utils::NestedJsonReader reader;
    ASSERT_TRUE(reader.read(vdl::utils::DataSource::fromText("{\"blueprint\":\"grenadier-unit\"}", "entity"),
        blueprints.entityFactory));
    blueprints.entityFactory.setDraft(nullptr);
    // The name comes straight from the factory that the load will use for the parents' files. The
    // manager has to keep its own copy, or the grenadier could be cached under an ancestor's name.
    const Blueprint* grenadier = blueprints.manager.findBlueprint(blueprints.entityFactory.currentBlueprintName());
    ASSERT_NE(grenadier, nullptr);
    EXPECT_EQ(grenadier->name(), "grenadier-unit");
    EXPECT_EQ(marker(grenadier), 2u);
    vdl::test::LogCapture log;
    EXPECT_EQ(blueprints.manager.findBlueprint("grenadier-unit"), grenadier);
    EXPECT_EQ(log.warnings(), 0);
}

TEST(BlueprintManagerTest, RefusesNamesThatLeaveTheBlueprintFolders)
{
    Blueprints blueprints;
    // The first two point at files that load by their bare names in the tests above, so it is the
    // path in the name that gets them refused.
    const char* names[] = {"../blueprints/base-unit", "variants/only_variant", "", ".."};
    for (const char* name : names)
        EXPECT_EQ(blueprints.manager.findBlueprint(name, Warn::No), nullptr) << name;
}

TEST(BlueprintManagerTest, FindsVariantsDescendedFromABlueprint)
{
    Blueprints blueprints;
    const Blueprint* base = blueprints.manager.findBlueprint("base-unit");
    const Blueprint* line = blueprints.manager.findBlueprint("line-unit");
    const Blueprint* grenadier = blueprints.manager.findBlueprint("grenadier-unit");
    ASSERT_TRUE(base && line && grenadier);
    std::vector<std::string> variants;
    blueprints.manager.findVariants(*base, variants);
    // Names without '_' and folders are not variants; descendants at any depth up to eight steps are.
    EXPECT_EQ(variants, (std::vector<std::string>{"grenadier-unit_guard", "line-unit_red"}));
    // Emptied before each search so that the comparison sees only the names found by that call.
    variants.clear();
    blueprints.manager.findVariants(*grenadier, variants);
    EXPECT_EQ(variants, (std::vector<std::string>{"grenadier-unit_guard"}));
    const Blueprint* red = blueprints.manager.findBlueprint("line-unit_red");
    ASSERT_NE(red, nullptr);
    variants.clear();
    blueprints.manager.findVariants(*red, variants); // not its own variant
    EXPECT_TRUE(variants.empty());
}

TEST(BlueprintTest, FileRootSkipsMadeUpBlueprints)
{
    // The second argument says whether the blueprint came from a file. fileRoot() returns the
    // blueprint itself if it did and otherwise climbs the parents: template2 passes template and
    // ends at soldier. A made-up blueprint with no file above it gives null, which callers must
    // expect.
    Blueprint file("soldier", true);
    Blueprint made("template", false);
    Blueprint madeOnMade("template2", false);
    made.setParent(&file);
    madeOnMade.setParent(&made);
    EXPECT_EQ(file.fileRoot(), &file);
    EXPECT_EQ(madeOnMade.fileRoot(), &file);
    Blueprint lonely("lonely", false);
    EXPECT_EQ(lonely.fileRoot(), nullptr);
}

} // namespace
} // namespace components
