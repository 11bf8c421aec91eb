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
    const char* data = std::getenv("VANDREL_TEST_DATA");
    return std::string(data == nullptr ? "tests/data/" : data) + "blueprint-root/";
}

// The value that tells the fixture blueprints apart.
uint32_t marker(const Blueprint* blueprint)
{
    const auto* link = blueprint == nullptr ? nullptr : blueprint->component<ParentLinkComponent>();
    return link == nullptr ? 0 : link->parent;
}

struct Blueprints {
    ComponentFactorySet factories{ComponentFactoryDeps{}};
    state::EntityFactory entityFactory;
    BlueprintManager manager{entityFactory, fixtureRoot()};
    Blueprints() { factories.registerWith(entityFactory); }
};

// Loads `name` in a fresh manager and expects its own components only, with `message` logged.
void expectLoadsWithoutParent(const char* name, uint32_t expectedMarker, const char* message)
{
    vdl::test::LogCapture log;
    Blueprints blueprints;
    const Blueprint* blueprint = blueprints.manager.findBlueprint(name);
    ASSERT_NE(blueprint, nullptr) << name;
    EXPECT_EQ(blueprint->parent(), nullptr) << name;
    EXPECT_EQ(marker(blueprint), expectedMarker) << name;
    EXPECT_TRUE(log.contains(message)) << name;
}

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
    EXPECT_EQ(blueprints.manager.findBlueprint("line-unit"), grenadier->parent()); // cached
}

TEST(BlueprintManagerTest, KeepsTheFirstNameOfAChildIndex)
{
    Blueprints blueprints;
    const Blueprint* base = blueprints.manager.findBlueprint("base-unit");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->children(), (Blueprint::Children{{0, "figure"}, {2, "leader"}}));
}

TEST(BlueprintManagerTest, SearchesTheFoldersOfEachSource)
{
    struct Case {
        const char* name;
        BlueprintSource source;
        uint32_t marker; // 0: not found
    };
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
    EXPECT_TRUE(log.contains("BlueprintManager: cannot find data/blueprints/weapon-spawn/nowhere.json"));
    EXPECT_FALSE(log.contains("Missing blueprint"));
    EXPECT_EQ(blueprints.manager.findBlueprint("nowhere"), nullptr);
    EXPECT_TRUE(log.contains("BlueprintManager: Missing blueprint 'nowhere'"));

    vdl::test::LogCapture quiet;
    EXPECT_EQ(blueprints.manager.findBlueprint("elsewhere", Warn::No), nullptr);
    EXPECT_EQ(quiet.warnings(), 0);
}

TEST(BlueprintManagerTest, RefusesBrokenFilesAndKeepsGoingWithoutAMissingParent)
{
    struct Case {
        const char* name;
        const char* message;
    };
    const Case broken[] = {
        {"misspelt-key", "BlueprintFactory: Unrecognised key 'childern'"},
        {"broken", "BlueprintManager: Can't parse 'data/blueprints/broken.json'"},
        {"bad-code", "EntityFactory: Unrecognised factory code 'Hitpoints'"},
    };
    for (const Case& c : broken) {
        vdl::test::LogCapture log;
        Blueprints blueprints;
        EXPECT_EQ(blueprints.manager.findBlueprint(c.name), nullptr) << c.name;
        EXPECT_TRUE(log.contains(c.message)) << c.name;
    }

    expectLoadsWithoutParent("orphan-unit", 3, "BlueprintManager: Needed a blueprint called 'no-such-unit'");
}

TEST(BlueprintManagerTest, StopsAParentChainAtTheRecursionLimit)
{
    vdl::test::LogCapture log;
    Blueprints blueprints;
    const Blueprint* first = blueprints.manager.findBlueprint("chain-1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(log.contains("BlueprintManager: Reached recursion limit: 10"));
    EXPECT_TRUE(log.contains("BlueprintManager: Needed a blueprint called 'chain-11'"));
    int length = 0;
    const Blueprint* last = first;
    for (const Blueprint* b = first; b != nullptr; b = b->parent()) {
        ++length;
        last = b;
    }
    EXPECT_EQ(length, 10);
    EXPECT_EQ(last->name(), "chain-10");
    EXPECT_EQ(marker(first), 1u);
    // The eleventh was not cached: asked directly, it loads.
    EXPECT_EQ(marker(blueprints.manager.findBlueprint("chain-11")), 11u);
}

TEST(BlueprintManagerTest, ParentLoopsStopAtTheRecursionLimitAndStayWalkable)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> markers; // along the parent chain, nearest first
    };
    const std::vector<uint32_t> alternating{61, 62, 61, 62, 61, 62, 61, 62, 61, 62};
    const Case cases[] = {
        {"loop-self", std::vector<uint32_t>(10, 60)},
        {"loop-a", alternating},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vdl::test::LogCapture log;
        Blueprints blueprints;
        const Blueprint* first = blueprints.manager.findBlueprint(c.name);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(log.contains("BlueprintManager: Reached recursion limit: 10"));
        // Every blueprint on the chain stays alive as long as the cache: the whole walk is valid.
        std::vector<uint32_t> markers;
        for (const Blueprint* b = first; b != nullptr; b = b->parent())
            markers.push_back(marker(b));
        EXPECT_EQ(markers, c.markers);
        // The loop is cached: asking again reads nothing and logs nothing.
        vdl::test::LogCapture again;
        EXPECT_EQ(blueprints.manager.findBlueprint(c.name), first);
        EXPECT_TRUE(again.lines().empty());
    }
    // The blueprint on the other side of the loop holds what its parent gave it.
    Blueprints blueprints;
    const Blueprint* b = blueprints.manager.findBlueprint("loop-b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(marker(b), 62u);
    EXPECT_EQ(marker(b->parent()), 61u);
    EXPECT_NE(b->parent()->component(ComponentType::Facing), nullptr) << "inherited back from loop-b one step further up";
}

TEST(BlueprintManagerTest, CachesUnderTheNameAskedForEvenWhenThatTextChangesDuringTheLoad)
{
    // The entity factory's current blueprint name changes with every file read while loading.
    Blueprints blueprints;
    DraftEntity draft;
    blueprints.entityFactory.setDraft(&draft);
    vdl::utils::NestedJsonReader reader;
    ASSERT_TRUE(reader.read(vdl::utils::DataSource::fromText("{\"blueprint\":\"grenadier-unit\"}", "entity"),
        blueprints.entityFactory));
    blueprints.entityFactory.setDraft(nullptr);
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
