/*
 * Checks how definition files under data/ become specs: the first test reads the sample
 * definitions, the next two write their own JSON into a ResourceFolder, and the last builds a
 * formation slot directly. Specs, layouts and sides are looked up by file name without the
 * extension, and one that is missing or refused yields null, in several cases with a log message.
 * The order within a test matters: files are written and the LogCapture started before the
 * managers are built, since SideSpecList already reports bad files while it is constructed.
 */
#include "StaticModelFixtures.h"
#include "support/NestedJson.h"

#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/FormationLayoutManager.h"
#include "staticmodel/StaticItemSpec.h"
#include "staticmodel/TransporterSpecManager.h"

#include <gtest/gtest.h>

using vdl::test::LogCapture;
using vdl::test::ResourceFolder;
using vdl::utils::StringPool;

TEST(DefinitionFilesTest, SampleDefinitionsRead)
{
    staticmodel::TransporterSpecManager transporters;
    const auto* limber = transporters.find("limber");
    ASSERT_TRUE(limber);
    EXPECT_EQ(limber->capacity, 1);
    EXPECT_TRUE(limber->destroysContainedUnits);
    EXPECT_FLOAT_EQ(limber->forwardLoadingPoint.y, 0.3f);

    staticmodel::StaticItemSpecManager items;
    const auto* windmill = items.get("windmill");
    ASSERT_TRUE(windmill);
    EXPECT_TRUE(windmill->isTopAnimated());
    EXPECT_EQ(windmill->topAnimationDelay(), 4);
    EXPECT_EQ(windmill->secondaryTerrain(), staticmodel::SecondaryHexTerrainType::Rocks);

    staticmodel::FormationLayoutManager formations;
    const auto* square = formations.layoutByName("infantry-square");
    ASSERT_TRUE(square);
    EXPECT_EQ(square->figures.size(), 16u);
    EXPECT_TRUE(square->customFacings);
    EXPECT_EQ(square->baseName, "infantry");
    const auto* line = formations.layoutByName("infantry-line");
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->customFacings);
    EXPECT_EQ(formations.layoutByName("battery")->baseName, "battery");

    staticmodel::SideSpecList sides;
    ASSERT_TRUE(sides.get("fr"));
    EXPECT_EQ(sides.get("fr")->displayName, "France");
    // The same object must come back by display name and by code, not just an equal one.
    EXPECT_EQ(sides.findByDisplayName("Prussia"), sides.get("pr"));

    staticmodel::BlueprintHelp help;
    const auto* rifles = help.find(StringPool::intern("gb-rifles"));
    ASSERT_TRUE(rifles);
    EXPECT_STREQ(StringPool::c_str(rifles->designation), "95th Rifles");
    EXPECT_EQ(rifles->nonSelectableName, nullptr);
    EXPECT_EQ(help.find(StringPool::intern("fr-hussars")), nullptr);
}

TEST(DefinitionFilesTest, DefaultsAndBadValues)
{
    ResourceFolder resources;
    resources.write("data/transporter-specs/ship.json", R"({"capacity":4})");
    resources.write("data/transporter-specs/notes.txt", "not a spec");
    // Flags may be strings or booleans: "1" and true switch the animation on, "yes" does not. The
    // unknown terrain name falls back to None with a message and does not cost the rest of the
    // spec.
    resources.write("data/static-item-specs/mill.json",
        R"({"top-animated":"1","mid-animated":"yes","base-animated":true,"secondary-hex-terrain-type":"Swamp"})");
    resources.write("data/static-item-specs/marsh.json", R"({"secondary-hex-terrain-type":"Marsh"})");
    resources.write("data/formations/plain.json", R"({"figures":[{"pos":[0,0,0]},{"pos":[1,0,0],"rangedcombat":true}]})");
    // The facing is 0 to show that the key's presence, not its value, makes the facings custom. An
    // empty basename is treated like a missing one, and the file's name is used.
    resources.write("data/formations/turned.json", R"({"basename":"","figures":[{"pos":[0,0,0],"facing":0}]})");
    resources.write("data/formations/nofigures.json", R"({"basename":"x"})");
    resources.write("data/formations/badpos.json", R"({"figures":[{"pos":[0,0]}]})");
    // The code must equal the file name including case: GB in gb.json is refused.
    resources.write("data/sides/gb.json", R"({"code":"GB","displayName":"Britain"})");
    // Without a displayName the side is still accepted and can be found under the empty name.
    resources.write("data/sides/xx.json", R"({"code":"xx"})");
    LogCapture log;

    staticmodel::TransporterSpecManager transporters;
    const auto* ship = transporters.find("ship");
    ASSERT_TRUE(ship);
    EXPECT_EQ(ship->capacity, 4);
    EXPECT_FALSE(ship->contentsVisible);
    EXPECT_EQ(ship->aftLoadingPoint, ax::Vec3());
    // Names are given without the extension, and files of other types in the folder are passed
    // over.
    EXPECT_EQ(transporters.find("ship.json"), nullptr);
    EXPECT_EQ(transporters.find("notes"), nullptr);

    staticmodel::StaticItemSpecManager items;
    const auto* mill = items.get("mill");
    ASSERT_TRUE(mill);
    EXPECT_TRUE(mill->isTopAnimated());
    EXPECT_FALSE(mill->isMidAnimated());
    EXPECT_TRUE(mill->isBaseAnimated());
    EXPECT_EQ(mill->secondaryTerrain(), staticmodel::SecondaryHexTerrainType::None);
    EXPECT_TRUE(log.contains("Invalid secondary-hex-terrain-type value in mill: Swamp"));
    EXPECT_EQ(items.get("marsh")->secondaryTerrain(), staticmodel::SecondaryHexTerrainType::Marsh);
    EXPECT_EQ(items.get("missing"), nullptr);
    EXPECT_TRUE(log.contains("StaticItemSpecManager: cannot find 'data/static-item-specs/missing.json'"));
    EXPECT_EQ(items.get("../../etc/passwd"), nullptr);

    staticmodel::FormationLayoutManager formations;
    const auto* plain = formations.layoutByName("plain");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->customFacings);
    // This figure has no facing, so it gets the default, which does not count as a custom facing.
    EXPECT_FLOAT_EQ(plain->figures[0].facing, 1.5707964f);
    EXPECT_TRUE(plain->figures[1].rangedCombat);
    EXPECT_EQ(plain->baseName, "plain");
    EXPECT_TRUE(formations.layoutByName("turned")->customFacings);
    EXPECT_EQ(formations.layoutByName("turned")->baseName, "turned");
    EXPECT_EQ(formations.layoutByName("nofigures"), nullptr);
    EXPECT_TRUE(log.contains("FormationLayoutManager: cannot find 'figures' in data/formations/nofigures.json"));
    // A position needs all three coordinates; one bad figure refuses the whole layout.
    EXPECT_EQ(formations.layoutByName("badpos"), nullptr);

    staticmodel::SideSpecList sides;
    // Checked before any lookup, since the list reads its files when constructed.
    EXPECT_TRUE(log.contains("side spec code mismatch 'gb' 'GB'"));
    EXPECT_EQ(sides.get("gb"), nullptr);
    ASSERT_TRUE(sides.get("xx"));
    EXPECT_EQ(sides.findByDisplayName(""), sides.get("xx"));

    staticmodel::BlueprintHelp help;
    EXPECT_EQ(help.find(StringPool::intern("anything")), nullptr); // no help file: nothing, silently
}

// A definition nested far deeper than any reader may follow is refused like a syntax error, and
// the definitions beside it still read.
TEST(DefinitionFilesTest, DeeplyNestedFilesAreRefused)
{
    // The code in front of the nesting is valid, so dd would be found if the reader kept what it
    // had parsed before the error.
    const std::string deep = "{\"code\":\"dd\",\"x\":" + vdl::test::hostileJson() + "}";
    ResourceFolder resources;
    resources.write("data/sides/dd.json", deep);
    resources.write("data/sides/ok.json", R"({"code":"ok"})");
    resources.write("data/mod.json", deep);
    LogCapture log;

    staticmodel::SideSpecList sides;
    EXPECT_EQ(sides.get("dd"), nullptr);
    EXPECT_TRUE(log.contains("Error parsing 'data/sides/dd.json': 16 'Nested deeper than 512 levels'   line 1 col 530"))
        << log.lines().back();
    EXPECT_TRUE(sides.get("ok"));

    // The same text serves as the mod's own file: the fixture still constructs, and isBuilt()
    // tells that the definition was refused.
    vdl::test::ModFixture fixture("data/mod.json");
    EXPECT_FALSE(fixture.mod.isBuilt());
    EXPECT_TRUE(log.contains("Mod: Error parsing 'data/mod.json': 16 'Nested deeper than 512 levels'"))
        << log.lines().back();
}

TEST(DefinitionFilesTest, FormationSlotHoldsExactlyWhatItWasGiven)
{
    // The two flags differ so that exchanged constructor arguments would show.
    const staticmodel::FormationSlot slot(ax::Vec3(1.0f, 2.0f, 0.0f), true, false, 1.5707964f);
    EXPECT_EQ(slot.position, ax::Vec3(1.0f, 2.0f, 0.0f));
    EXPECT_TRUE(slot.rangedCombat);
    EXPECT_FALSE(slot.closeCombat);
    // Compared exactly, since the value is only stored and no rounding can occur.
    EXPECT_EQ(slot.facing, 1.5707964f);
    const staticmodel::FormationSlot copy = slot; // a plain value
    EXPECT_EQ(copy.position, slot.position);
    EXPECT_EQ(copy.facing, slot.facing);
}
