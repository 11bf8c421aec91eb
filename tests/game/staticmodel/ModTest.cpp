/*
 * Loads mod files through ModFixture and checks what the resulting Mod answers: the sample mod in
 * full, the smallest mod's defaults, and variants with a few keys changed. A variant is made by
 * modWith(), which applies functions from set() and without() to kMinimalMod and returns JSON
 * text; ModText gives that text a path for ModFixture to load. Some bad values are corrected or
 * replaced by a default and the mod still builds, while others leave isBuilt() false with the
 * reason in the log. LogCapture has to be created before the fixture, because loading and its
 * messages happen during the fixture's construction.
 */
#include "StaticModelFixtures.h"

#include "staticmodel/NapoleonicCloseModifierTable.h"
#include "staticmodel/TankModifierTable.h"
#include "staticmodel/AchievementDefinitions.h"
#include "staticmodel/AncientCloseModifierTable.h"
#include "staticmodel/AncientTroopList.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/MoraleModifierTable.h"
#include "staticmodel/NapoleonicMoraleModifierTable.h"
#include "staticmodel/NapoleonicRangedModifierTable.h"
#include "staticmodel/NapoleonicTroopList.h"
#include "staticmodel/Presentation.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexTerrainList.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "staticmodel/SymbolLayout.h"
#include "utils/Files.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using staticmodel::Era;
using vdl::test::LogCapture;
using vdl::test::ModFixture;
using vdl::test::ModText;

namespace {

// The smallest mod file that builds: every required key and nothing else.
constexpr const char* kMinimalMod = R"({
  "hexterrains": [{"tilename":"open"},{"tilename":"beach"},{"tilename":"water"},{"tilename":"x"},{"tilename":"y"}],
  "interpenetrationtypes": {"foot": {"moving": ["foot"], "movingNoStop": []}},
  "secondaryhexterrains": {},
  "hexsideterrains": {},
  "hillheight": 0.5,
  "physicsgroundscale": 100,
  "accelerationduetogravity": 9.8,
  "generaluifont": "ui.ttf",
  "hitpointsfont": "hp.ttf",
  "hitpointsfontsize": 15,
  "era": "WW2",
  "campaigns": [],
  "achievements": {"aiUnitsDestroyed": [], "aiDestroyedNoLoss": [], "completedScenariosHard": []},
  "rdns": "org.example.test",
  "hudWindows": []
})";

// kMinimalMod with `change` applied to its document.
std::string modWith(const std::function<void(rapidjson::Document&)>& change)
{
    rapidjson::Document document;
    document.Parse(kMinimalMod);
    change(document);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return buffer.GetString();
}

// Sets member `key` of the root to the JSON `json`.
std::function<void(rapidjson::Document&)> set(const char* key, const char* json)
{
    // Only the two pointers are captured, not the characters, so both strings must live until the
    // returned function has run. Passing terrainCost("-1").c_str() works because modWith() runs
    // the function within the same full expression, before the temporary string goes. Keeping the
    // function in a variable for later would leave `json` dangling there.
    return [key, json](rapidjson::Document& document) {
        // The value is parsed with the target document's allocator and then added as a plain Value
        // copied into that allocator, so nothing in the changed tree depends on the local `value`
        // once this function returns. JSON that does not parse would leave a null here, and the
        // key would be set to null.
        rapidjson::Document value(&document.GetAllocator());
        value.Parse(json);
        // AddMember does not look for an existing member of the same name, so without this removal
        // the object would hold the key twice. Removing a key that is absent does nothing, which
        // lets set() both replace a key of kMinimalMod and add one it lacks. Members may change
        // their order, so a case should not count on a changed key's column.
        document.RemoveMember(key);
        document.AddMember(rapidjson::Value(key, document.GetAllocator()), rapidjson::Value(value, document.GetAllocator()),
            document.GetAllocator());
    };
}

// Removes member `key` of the root. A name that is not there changes nothing, so a misspelt key
// yields kMinimalMod itself, which builds, and the case then fails in expectRefused() instead of
// passing unnoticed.
std::function<void(rapidjson::Document&)> without(const char* key)
{
    return [key](rapidjson::Document& document) { document.RemoveMember(key); };
}

// The mod `text` does not build, and the log says why with `message`.
void expectRefused(const std::string& text, const char* message)
{
    // The message is looked for as a part of a log line, so a case may give just the piece that
    // matters and leave out a path or a column. The checks are EXPECTs, so one failing case does
    // not keep the next ones from running. The last log line is added to the failure text, with a
    // guard for a log that stayed empty.
    LogCapture log;
    ModText file(text);
    ModFixture fixture(file.path());
    EXPECT_FALSE(fixture.mod.isBuilt()) << text;
    EXPECT_TRUE(log.contains(message)) << message << "\n" << (log.lines().empty() ? "" : log.lines().back());
}

} // namespace

// With no path given, ModFixture loads the sample mod, so the values below are those of its data
// files. Changing the sample's data means changing them here as well.
TEST(ModTest, SampleModLoadsCompletely)
{
    LogCapture log;
    ModFixture fixture;
    const staticmodel::Mod& mod = fixture.mod;
    // An unbuilt Mod still answers its getters with defaults, so going on after a failed load
    // would bury the real cause under dozens of wrong values.
    ASSERT_TRUE(mod.isBuilt());
    EXPECT_EQ(mod.getEra(), Era::Napoleonic);
    EXPECT_FLOAT_EQ(mod.getHillHeight(), 0.25f);
    // Gravity is the acceleration divided by the ground scale: 9.81 / 150 is about 0.0654.
    EXPECT_FLOAT_EQ(mod.getGravityInMapUnits(), 9.81f / 150.0f);
    EXPECT_EQ(mod.getGeneralUIFont(), "fonts/DejaVuSans.ttf");
    EXPECT_EQ(mod.getHitPointsFontSize(), 15);
    EXPECT_EQ(mod.integerSetting(), 24);
    EXPECT_EQ(mod.getScenarioListFontSize(), 22);
    EXPECT_EQ(mod.getRdns(), "org.vandrel.napoleonic");
    EXPECT_EQ(mod.getMultiplayerProduct(), "vandrel-napoleonic");
    EXPECT_EQ(mod.getMultiplayerVersion().getMajor(), 1);
    EXPECT_TRUE(mod.usesActionPoints());
    EXPECT_TRUE(mod.unitsBecomeDisrupted());
    EXPECT_TRUE(mod.indirectFireRequiresObserver());
    EXPECT_FALSE(mod.usesSuppressed());
    EXPECT_EQ(mod.getMaxArmySize(), 300);
    EXPECT_EQ(mod.getMaxHealthBarValue(), 12);
    EXPECT_FLOAT_EQ(mod.getUphillCost(), 1.0f);
    EXPECT_EQ(mod.getLongRangeCutoff(), 3);
    EXPECT_TRUE(mod.isHudWindow("unit-panel"));
    EXPECT_FALSE(mod.isHudWindow("start-menu"));
    EXPECT_FLOAT_EQ(mod.getStatMaximum("UnitStrength"), 12.0f);
    EXPECT_FLOAT_EQ(mod.getStatMaximum("Morale"), 5.0f);
    EXPECT_EQ(mod.getAllianceColour("Empire"), ax::Color3B(30, 60, 200));
    // An alliance without a colour of its own gets white.
    EXPECT_EQ(mod.getAllianceColour("Nobody"), ax::Color3B(255, 255, 255));
    EXPECT_TRUE(mod.isAnimatedFogOfWarBaseTerrain(vdl::utils::StringPool::intern("green")));
    EXPECT_FALSE(mod.isAnimatedFogOfWarBaseTerrain(vdl::utils::StringPool::intern("desert")));
    EXPECT_FLOAT_EQ(mod.getDetailedViewThreshold(), 2.5f); // setting default 1
    EXPECT_EQ(mod.getColours()[static_cast<int>(staticmodel::HexHighlightColour::Move)], ax::Color3B(255, 255, 224));
    EXPECT_EQ(mod.getColours()[static_cast<int>(staticmodel::HexHighlightColour::SectorRear)], ax::Color3B(255, 0, 0));
    // Fatal because the next line dereferences the pointer. An index without a meter, such as 2 in
    // the sample, gives null instead of a default arc, so callers have to check.
    ASSERT_TRUE(mod.getLossesMeterArc(1));
    EXPECT_FLOAT_EQ(mod.getLossesMeterArc(1)->endAngle(), 360.0f);
    EXPECT_EQ(mod.getLossesMeterArc(2), nullptr);
    EXPECT_EQ(mod.getStatTypeLists().unitStats().size(), 5u);
    EXPECT_EQ(mod.getStatTypeLists().unitStats()[4].secondPositionHidden, staticmodel::StatType::Quality);
    EXPECT_TRUE(mod.getStatTypeLists().weaponStats()[3].close);
    EXPECT_TRUE(mod.getSymbolLayout().fixedBuffPosition(staticmodel::BuffType::Alert).has_value());
    EXPECT_FALSE(mod.getSymbolLayout().fixedBuffPosition(staticmodel::BuffType::Suppressed).has_value());
    EXPECT_EQ(mod.getSymbolLayout().designationFont(), "fonts/DejaVuSerif.ttf");
    EXPECT_EQ(mod.getSymbolLayout().designationFontSize(), 12);

    // Terrain.
    EXPECT_EQ(mod.hexTerrains().get(staticmodel::HexTerrainType::Water)->tileName(), "water");
    EXPECT_TRUE(mod.hexTerrains().get(staticmodel::HexTerrainType::Impassable)->blocksLineOfSight());
    const auto* dense = mod.secondaryHexTerrains().get(staticmodel::SecondaryHexTerrainType::DenseWoods);
    EXPECT_EQ(dense->endsMovement(), staticmodel::TerrainEndsMovement::OnEnter);
    EXPECT_EQ(dense->softCover(), staticmodel::TerrainCover::Full);
    EXPECT_FLOAT_EQ(dense->movementCost(), 3.0f);
    // This compares pointers: the terrain refers to the very object in the mod's own list, not to
    // an equal copy.
    EXPECT_EQ(dense->interpenetrationType(), mod.interpenetrationTypes().find("woods"));
    EXPECT_EQ(dense->treeCount(1), 7);
    EXPECT_EQ(dense->treeCount(5), 3);
    const auto* scrub = mod.secondaryHexTerrains().get(staticmodel::SecondaryHexTerrainType::Scrub);
    EXPECT_FLOAT_EQ(scrub->movementCost(), 1.0f);
    EXPECT_EQ(scrub->softCover(), staticmodel::TerrainCover::None);
    const auto* river = mod.hexSideTerrains().get(staticmodel::HexSideTerrainType::EdgeRiver);
    EXPECT_EQ(river->drawMode(), staticmodel::HexSideTerrainDrawMode::EdgeStream);
    EXPECT_EQ(river->effect(), staticmodel::HexSideTerrainEffectType::EdgeNonDirected);
    EXPECT_EQ(river->displayName(), "river");
    const auto* road = mod.hexSideTerrains().get(staticmodel::HexSideTerrainType::Road);
    EXPECT_TRUE(road->isLowLayer());
    EXPECT_EQ(road->effect(), staticmodel::HexSideTerrainEffectType::Path);
    // A terrain the mod file leaves out still has an entry that can be dereferenced and has a
    // display name; isDefinedInFile() is what tells it from one that was given.
    const auto* motorway = mod.hexSideTerrains().get(staticmodel::HexSideTerrainType::Motorway);
    EXPECT_FALSE(motorway->isDefinedInFile());
    EXPECT_EQ(motorway->displayName(), "motorway");
    EXPECT_EQ(mod.interpenetrationTypes().size(), 6u);
    const auto* cavalry = mod.interpenetrationTypes().find("cavalry");
    const auto* buildings = mod.interpenetrationTypes().find("buildings");
    ASSERT_TRUE(cavalry && buildings);
    // Relations and move costs are asked for by the other type's index, so a name has to go
    // through find() first, and find()'s pointers are checked before their index is read.
    EXPECT_EQ(cavalry->relationTo(buildings->index()), staticmodel::InterpenetrationType::MovingCannotStop);
    EXPECT_FLOAT_EQ(cavalry->moveCostInto(mod.interpenetrationTypes().find("woods")->index()), 2.0f);

    // Troops and modifiers.
    const auto* lancers = mod.getNapoleonicTroops().troopType(7);
    ASSERT_TRUE(lancers);
    EXPECT_EQ(lancers->abbreviation(), "Lan");
    EXPECT_TRUE(lancers->isCavalry());
    EXPECT_EQ(lancers->modifierAgainst(0), 2);
    EXPECT_EQ(mod.getNapoleonicTroops().troopType(0)->modifierAgainst(3), 10000);
    // An index without a troop type gives null, unlike the modifier tables, which answer even past
    // their end (see AMinimalModBuildsWithDefaults).
    EXPECT_EQ(mod.getNapoleonicTroops().troopType(9), nullptr);
    EXPECT_FLOAT_EQ(mod.getNapoleonicRangedModifiers().get(5).amount, 2.0f);
    EXPECT_EQ(mod.getNapoleonicRangedModifiers().get(5).icon, "mod-elite");
    EXPECT_FLOAT_EQ(mod.getNapoleonicRangedModifiers().attacksByHitPoints(3), 2.0f);
    EXPECT_EQ(mod.getNapoleonicCloseModifiers().get(16).integerAmount(), -4);
    EXPECT_STREQ(mod.getNapoleonicCloseModifiers().get(16).typeName(), "CavalryVsSquare");
    EXPECT_FLOAT_EQ(mod.getNapoleonicMoraleModifiers().get(staticmodel::NapoleonicMoraleModifierType::InBuilding).amount, 2.0f);
    EXPECT_EQ(mod.getTankModifiers().get(1).description, "FullCover"); // no tank table: its names
    EXPECT_EQ(mod.getAncientCloseModifiers().get(0).description(), "Armour2");

    // Campaigns, packs, achievements.
    const auto& campaigns = mod.getCampaignList();
    ASSERT_EQ(campaigns.size(), 1u);
    const auto* campaign = campaigns.findByUniqueId("1815");
    ASSERT_TRUE(campaign);
    EXPECT_EQ(campaign->scenarioCount(), 2u);
    EXPECT_EQ(campaign->scenarioPath(1), "data/data-packs/core/scenarios/standard/ligny/state.json");
    ASSERT_TRUE(campaign->getPrimaryHumanSide());
    EXPECT_EQ(campaign->getPrimaryHumanSide()->displayName, "Britain");
    // The campaign can be reached by its id, by its window and by the path of one of its
    // scenarios. The first two must lead to the same object, hence the comparison of pointers.
    EXPECT_EQ(campaigns.findByWindow("campaign-menu-1815"), campaign);
    auto found = campaigns.findScenarioCampaign("data/data-packs/core/scenarios/standard/quatre-bras/state.json");
    ASSERT_TRUE(found);
    // The second half of the result is the scenario's place in the campaign, counted from 0:
    // quatre-bras is 0, and ligny, read above with scenarioPath(1), is 1.
    EXPECT_EQ(found->second, 0u);
    EXPECT_EQ(mod.getScenarioPackList().size(), 1u);
    EXPECT_EQ(mod.getScenarioPackList().at(0)->getTitle(), "Battles of 1815");
    const auto& achievements = mod.getAchievementDefinitions();
    ASSERT_EQ(achievements.unitsDestroyed().size(), 2u);
    EXPECT_EQ(achievements.unitsDestroyed()[1].identifierFor(25), "cuirassiers_destroyed_25");
    EXPECT_EQ(achievements.completedScenariosIdentifier(2), "hard_victories_2");
    EXPECT_EQ(achievements.completedCampaignServiceName(), "campaign_1815_complete");

    // The sample mod's art is not found here: the hex geometry keeps its defaults, and only that is
    // reported.
    EXPECT_EQ(mod.getHexSize(), (std::array<int32_t, 2>{48, 32}));
    // A log without any line passes too; the loop rejects only lines about something else.
    for (const auto& line : log.lines())
        EXPECT_TRUE(line.find("tile") != std::string::npos || line.find("core-ingame") != std::string::npos) << line;
}

// Builds each sample scenario's world from its own file and compares it with the size listed here.
// The files are read from below the executable's directory, so the data has to be in place there
// before the tests run.
TEST(ModTest, SampleScenariosHaveTheirWorlds)
{
    vdl::test::WorldFixture fixture;
    for (const auto& [name, cols, rows] : {std::tuple{"quatre-bras", 30, 20}, std::tuple{"ligny", 32, 22}}) {
        const std::string path =
            vdl::utils::getExecutableDirectory() + "data/data-packs/core/scenarios/standard/" + name + "/world.json";
        // A fresh capture for each scenario keeps the warning count its own, so a warning is
        // reported against the right name.
        LogCapture log;
        auto world = fixture.build(vdl::utils::readTextFile(path), name);
        ASSERT_TRUE(world) << name;
        EXPECT_EQ(world->cols(), cols);
        EXPECT_EQ(world->rows(), rows);
        EXPECT_GE(world->staticItemCount(), 4u);
        EXPECT_EQ(log.warnings(), 0) << name;
        int river = 0;
        int road = 0;
        for (int i = 0; i < world->hexCount(); ++i) {
            // The bool adds 1 or 0, so a hex counts once however many of its sides have the
            // terrain.
            river += world->hexAt(i)->hasHexSideTerrainAnySide(staticmodel::HexSideTerrainType::EdgeRiver);
            road += world->hexAt(i)->hasHexSideTerrainAnySide(staticmodel::HexSideTerrainType::Road);
        }
        // The counts are lower bounds tied to the map's height, not exact numbers, so small edits
        // to a map do not break the test. For quatre-bras with its 20 rows, more than 20 hexes
        // must touch the river and more than 10 the road; for ligny with 22 rows it is more than
        // 22 and more than 11.
        EXPECT_GT(river, rows);
        EXPECT_GT(road, rows / 2);
    }
}

// Pins the value each of these getters falls back to when its key is absent. A changed default
// alters every mod that relies on it, and shows here.
TEST(ModTest, AMinimalModBuildsWithDefaults)
{
    LogCapture log;
    ModText text(kMinimalMod);
    // The first scale is for the hit points font, the second for the general font. The general
    // scale is 2 rather than 1 so that scaled sizes can be told from unscaled ones below.
    ModFixture fixture(text.path(), 1.0f, 2.0f);
    const auto& mod = fixture.mod;
    ASSERT_TRUE(mod.isBuilt());
    EXPECT_EQ(mod.getEra(), Era::WW2);
    EXPECT_EQ(mod.getScenarioPackList().size(), 0u);
    EXPECT_EQ(mod.getCampaignList().size(), 0u);
    // Without troop or modifier tables in the file the built-in entries remain, and their names
    // stand in for the missing texts and icons: entry 5 of the ranged modifiers has the icon
    // "Elite" here and "mod-elite" in the sample mod.
    EXPECT_EQ(mod.getNapoleonicTroops().troopType(2)->description(), "Wagons");
    EXPECT_EQ(mod.getAncientTroops().troopType(12)->abbreviation(), "Monster");
    EXPECT_EQ(mod.getAncientCloseModifiers().size(), 23u);
    // Index 30 lies past the 23 entries and still gets an answer: "Armour2", the description that
    // the sample mod has at index 0.
    EXPECT_EQ(mod.getAncientCloseModifiers().get(30).description(), "Armour2");
    EXPECT_EQ(mod.getNapoleonicRangedModifiers().get(5).icon, "Elite");
    // The default of 32 points times the general scale of 2. The scenario list's size, absent
    // here, comes out as the same 64, whereas a size given in the file is taken unscaled (the 20
    // in ScalarRulesOfTheKeyTable).
    EXPECT_EQ(mod.integerSetting(), 64);
    EXPECT_FLOAT_EQ(mod.generalUIFontPoints(), 32.0f) << "the size the screens' design points take";
    EXPECT_EQ(mod.getScenarioListFontSize(), 64);
    EXPECT_EQ(mod.getMaxHealthBarValue(), 0);
    EXPECT_EQ(mod.getOverlayButtonsTexture(), "core-ingame");
    EXPECT_EQ(mod.getMainMenuWindow(), "main-menu");
    EXPECT_EQ(mod.getLoadProgressColour(), ax::Color4B(255, 255, 255, 127));
    EXPECT_FLOAT_EQ(mod.getOverwatchProbabilityThreshold(), 0.25f);
    EXPECT_FLOAT_EQ(mod.getCameraMapBorders().south, 1.775f);
    EXPECT_FLOAT_EQ(mod.getCameraMapBorders().west, 1.5f);
    // No tile found: width 48 and row height 32, without the three-quarter factor.
    EXPECT_NEAR(mod.getPointsPerMapUnit().x, 41.569f, 1e-3f);
    // How the two numbers fit the default tile: 48 times half the square root of 3 is 41.569, and
    // the arc cosine of 32 / 41.569 = 0.7698 is 0.6923 radians.
    EXPECT_NEAR(mod.getCameraAngle(), 0.6923f, 1e-4f);
    EXPECT_TRUE(log.contains("Did not find a tile called core-ingame-5551-green/open01.png"));
    EXPECT_EQ(mod.getSymbolLayout().designationFont(), "");
    EXPECT_EQ(mod.getSymbolLayout().designationFontSize(), 32);
    EXPECT_TRUE(mod.getSymbolLayout().hasHitPointsBorder());
    // With a hill height of 0.5, 1.25 is 2.5 levels and 1.75 is 3.5, and a half goes to the even
    // neighbour, giving 2 and 4. Rounding halves up would give 3 for the first and still 4 for the
    // second, so it takes the first line to tell the two rules apart.
    EXPECT_EQ(mod.heightToHillLevel(1.25f), 2); // 2.5 rounds to even
    EXPECT_EQ(mod.heightToHillLevel(1.75f), 4);
}

// One key feeds two tables: the morale modifiers the mod shows and the 20 leadership-test
// modifiers the rules take from the mod (the composition reads them here, not from the file again).
TEST(ModTest, BothMoraleTablesComeFromTheOneKey)
{
    using staticmodel::MoraleModifierType;
    LogCapture log;
    struct Case {
        const char* name;
        std::string text;
        int32_t generalAmount;
        const char* generalDescription;
        float woodsAmount;
    } cases[] = {
        {"absent: names as descriptions", kMinimalMod, 0, "WithFriendlyGeneral", 0.0f},
        {"given", modWith(set("napoleonicmoralemodifiers", R"({
            "WithFriendlyGeneral": {"amount": 2, "description": "General nearby"},
            "InWoods": {"amount": 1, "description": "In woods"}})")),
            2, "General nearby", 1.0f},
    };
    for (const Case& c : cases) {
        ModText text(c.text);
        ModFixture fixture(text.path(), 1.0f, 2.0f);
        ASSERT_TRUE(fixture.mod.isBuilt()) << c.name;
        // One entry is read from each table: WithFriendlyGeneral from the leadership tests,
        // InWoods from the morale modifiers shown. In the "given" case both must show what the
        // file says, so a table that stopped reading the key would fall back to 0 and fail.
        const auto& leadership = fixture.mod.getLeadershipTestModifiers().get(MoraleModifierType::WithFriendlyGeneral);
        EXPECT_EQ(leadership.amount, c.generalAmount) << c.name;
        EXPECT_EQ(leadership.description, c.generalDescription) << c.name;
        EXPECT_FLOAT_EQ(
            fixture.mod.getNapoleonicMoraleModifiers().get(staticmodel::NapoleonicMoraleModifierType::InWoods).amount,
            c.woodsAmount)
            << c.name;
    }
}

// Values that are odd but not fatal: each mod here must build, with the value corrected, replaced
// by its default or taken as it is.
TEST(ModTest, ScalarRulesOfTheKeyTable)
{
    struct Case {
        std::string text;
        // The general scale comes first here, but ModFixture takes the hit points scale first; the
        // loop below passes them in that order.
        float generalScale;
        float hpScale;
        std::function<void(const staticmodel::Mod&)> check;
        // Null means that the log is not looked at, not that it has to be empty.
        const char* message;
    };
    // An unknown or empty era becomes WW2 with a message. The hit points font size is multiplied
    // by its scale and rounded, halves to even: 15 * 2 = 30, 15 * 1.5 = 22.5 gives 22, 13 * 1.5 =
    // 19.5 gives 20. A threshold array of three numbers is not taken and leaves the default 2.5.
    // Packs or campaigns that are not an array leave an empty list, and the "v" before a
    // multiplayer version is dropped.
    const Case cases[] = {
        {modWith(set("era", R"("QSV")")), 1, 1, [](const auto& mod) { EXPECT_EQ(mod.getEra(), Era::QSV); }, nullptr},
        {modWith(set("era", R"("Victorian")")), 1, 1, [](const auto& mod) { EXPECT_EQ(mod.getEra(), Era::WW2); },
            "Invalid era 'Victorian'"},
        {modWith(set("era", R"("")")), 1, 1, [](const auto& mod) { EXPECT_EQ(mod.getEra(), Era::WW2); }, "Invalid era ''"},
        {modWith([](auto& d) { set("maxArmySize", "100")(d); set("minArmySize", "150")(d); }), 1, 1,
            [](const auto& mod) {
                // When the limits cross, the maximum is raised to the minimum: 100 becomes 150,
                // and the minimum stays.
                EXPECT_EQ(mod.getMaxArmySize(), 150);
                EXPECT_EQ(mod.getMinArmySize(), 150);
            },
            "maxArmySize = 100 < minArmySize = 150"},
        {modWith([](auto& d) { set("healthBars", "true")(d); set("maxHealthBarValue", "0")(d); set("healthBarBorderSize", "-3")(d); }),
            1, 1,
            [](const auto& mod) {
                // With health bars on, the maximum is at least 1 and the border at least 0, so 0
                // and -3 are lifted to those. The next case shows the other side: without
                // "healthBars" a given maximum of 7 is dropped and reads 0.
                EXPECT_EQ(mod.getMaxHealthBarValue(), 1);
                EXPECT_EQ(mod.getHealthBarBorderSize(), 0);
            },
            nullptr},
        {modWith(set("maxHealthBarValue", "7")), 1, 1, [](const auto& mod) { EXPECT_EQ(mod.getMaxHealthBarValue(), 0); }, nullptr},
        {modWith(set("scenariolistfontsize", "20")), 2, 1, [](const auto& mod) { EXPECT_EQ(mod.getScenarioListFontSize(), 20); }, nullptr},
        {kMinimalMod, 1, 2, [](const auto& mod) { EXPECT_EQ(mod.getHitPointsFontSize(), 30); }, nullptr},
        {kMinimalMod, 1, 1.5f, [](const auto& mod) { EXPECT_EQ(mod.getHitPointsFontSize(), 22); }, nullptr},
        {modWith(set("hitpointsfontsize", "13")), 1, 1.5f, [](const auto& mod) { EXPECT_EQ(mod.getHitPointsFontSize(), 20); }, nullptr},
        {modWith(set("detailedViewThresholdArray", "[1,2,3]")), 1, 1,
            [](const auto& mod) { EXPECT_FLOAT_EQ(mod.getDetailedViewThreshold(), 2.5f); },
            "Value could not be read while reading JSON. Using default value instead."},
        {modWith(set("forceTopDownCameraAngle", "true")), 1, 1,
            [](const auto& mod) {
                // Forcing the top-down view flattens the height factor to 0, while the unforced
                // getter keeps the factor that would otherwise apply.
                EXPECT_FLOAT_EQ(mod.getHeightFactor(), 0.0f);
                EXPECT_GT(mod.getUnforcedHeightFactor(), 0.0f);
            },
            nullptr},
        {modWith(set("scenariopacks", "{}")), 1, 1, [](const auto& mod) { EXPECT_EQ(mod.getScenarioPackList().size(), 0u); },
            "ScenarioPackList is not an array."},
        {modWith(set("campaigns", "{}")), 1, 1, [](const auto& mod) { EXPECT_EQ(mod.getCampaignList().size(), 0u); },
            "CampaignList is not an array."},
        {modWith(set("multiplayerVersion", R"("v2.7.1")")), 1, 1,
            [](const auto& mod) { EXPECT_EQ(mod.getMultiplayerVersion().toString(), "2.7.1"); }, nullptr},
    };
    for (const auto& c : cases) {
        LogCapture log;
        ModText text(c.text);
        ModFixture fixture(text.path(), c.hpScale, c.generalScale);
        // Fatal for the whole test: the first mod that does not build ends the loop, and later
        // cases do not run.
        ASSERT_TRUE(fixture.mod.isBuilt()) << c.text;
        c.check(fixture.mod);
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << c.message;
        }
    }
}

// Faults that refuse the mod: a required key missing, a value of the wrong kind, a list that is
// too short, a root that is not an object, and text that ends in the middle.
TEST(ModTest, AModThatCannotBeBuiltSaysWhereAndWhy)
{
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {modWith(without("rdns")), "': 'rdns' is missing   line 1, col 1"},
        {modWith(set("hillheight", R"("high")")), "'hillheight' is not a number   line 1, col "},
        {modWith(set("interpenetrationtypes", R"({"foot":"walks"})")), "': Interpenetration type is not an object   line 1, col "},
        {modWith(set("interpenetrationtypes", "[]")), "Overall interpenetration type is not an object"},
        {modWith(set("interpenetrationtypes", R"({"foot":{"moving":{}, "movingNoStop":[]}})")), "Interpenetration type 'moving' is not an array"},
        {modWith(set("interpenetrationtypes", R"({"foot":{"moving":[]}})")), "Interpenetration type 'movingNoStop' is not an array"},
        {modWith(set("hexterrains", R"([{"tilename":"open"}])")), "'hexterrains' needs one entry for each"},
        {modWith(set("hexterrains", R"([{},{},{},{},{}])")), "'tilename' is missing"},
        {modWith(set("hudWindows", "[1]")), "an element of 'hudWindows' is not a string"},
        {modWith(set("statMaxima", R"({"Speed":"fast"})")), "a value of 'statMaxima' is not a number"},
        {modWith(set("hexsideterrains", R"({"Road":{}})")), "'drawmode' is missing"},
        {modWith(set("campaigns", R"([{"dir":"a/"}])")), "'window' is missing"},
        {modWith(set("napoleonictroops", R"({"Infantry":{}})")), "'description' is missing"},
        {modWith(set("achievements", R"({"aiUnitsDestroyed":[]})")), "'aiDestroyedNoLoss' is missing"},
        {modWith(set("lossesMeters", "[3]")), "an element of 'lossesMeters' is not an object"},
        {modWith(set("unitStatTypes", R"([{"type":"Speed"}])")), "has a type but no 'displayType'"},
        {"[1, 2]", "the mod file is not a JSON object"},
        {"{\"hexterrains\": ", "Mod: Error parsing"},
    };
    for (const auto& c : cases)
        expectRefused(c.text, c.message);
}

// A number the rules cannot live with refuses the mod, naming the field and its range: a movement
// cost below nothing would let a route round a loop grow cheaper for ever, a ground scale of 0
// would make gravity infinite, and numbers the rules convert to integers or add up would overflow.
TEST(ModTest, NumbersOutsideTheirFieldsRangesRefuseTheMod)
{
    const std::string woods = R"({"LightWoods":{"ends-movement":null,"cost":COST}})";
    // Puts `cost` in place of the four letters COST in a copy of the template, which stays as it
    // is for the next case. replace() returns a reference to the local string, but the lambda's
    // deduced return type is a plain std::string, so the caller gets a copy of its own.
    const auto terrainCost = [&woods](const char* cost) {
        std::string text = woods;
        return text.replace(text.find("COST"), 4, cost);
    };
    // The numbers are picked to catch a check made too late or too loosely. -1e-30 is below 0 by
    // almost nothing, 1e39 is a valid double but beyond a float, 4000000000 does not fit a signed
    // 32-bit integer, and 2147483647 fits but would overflow with the first addition. The
    // "maxHealthBarValue" case switches health bars on as well, since the value is dropped without
    // them.
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {modWith(set("secondaryhexterrains", terrainCost("-1").c_str())), "'cost' is out of range (0 to 1000000)"},
        {modWith(set("secondaryhexterrains", terrainCost("-1e-30").c_str())), "'cost' is out of range (0 to 1000000)"},
        {modWith(set("secondaryhexterrains", terrainCost("1e300").c_str())), "'cost' is out of range (0 to 1000000)"},
        {modWith(set("interpenetrationtypes", R"({"foot":{"moving":[],"movingNoStop":[],"moveCosts":{"foot":-2}}})")),
            "'moveCosts' is out of range (0 to 1000000)"},
        {modWith(set("uphillCost", "-2")), "'uphillCost' is out of range (0 to 1000000)"},
        {modWith(set("downhillCost", "-2")), "'downhillCost' is out of range (0 to 1000000)"},
        {modWith(set("downhillCost", "1e39")), "'downhillCost' is out of range (0 to 1000000)"},
        {modWith(set("hillheight", "-0.25")), "'hillheight' is out of range (0 to 1000)"},
        {modWith(set("hillheight", "1e30")), "'hillheight' is out of range (0 to 1000)"},
        {modWith(set("physicsgroundscale", "0")), "'physicsgroundscale' is out of range (0.001 to 1000000)"},
        {modWith(set("accelerationduetogravity", "-9.81")), "'accelerationduetogravity' is out of range (0.001 to 1000000)"},
        {modWith(set("accelerationduetogravity", "1e300")), "'accelerationduetogravity' is out of range"},
        {modWith(set("hitpointsfontsize", "4000000000")), "'hitpointsfontsize' is out of range (-100000 to 100000)"},
        {modWith(set("strategicEnemyDistance", "2147483647")), "'strategicEnemyDistance' is out of range (-1 to 10000)"},
        {modWith(set("longRangeCutoff", "-5")), "'longRangeCutoff' is out of range (-1 to 10000)"},
        {modWith(set("maxArmySize", "2000000000")), "'maxArmySize' is out of range (-1000000 to 1000000)"},
        {modWith(set("maxMergeHPInfantry", "2147483647")), "'maxMergeHPInfantry' is out of range"},
        {modWith(set("minElevation", "-2147483648")), "'minElevation' is out of range (-100000 to 100000)"},
        {modWith(set("overwatchProbabilityThreshold", "2")), "'overwatchProbabilityThreshold' is out of range (0 to 1)"},
        {modWith(set("morphoffset", "[1e300, 0]")), "'morphoffset' is out of range"},
        {modWith(set("statMaxima", R"({"Speed":1e300})")), "'statMaxima' is out of range"},
        {modWith(set("detailedViewThresholdArray", "[1, 2, 3, -1e39]")), "'detailedViewThresholdArray' is out of range"},
        {modWith(set("napoleonicclosemodifiers", R"({"Uphill":{"amount":1e9,"description":"up"}})")),
            "'amount' is out of range (-1000 to 1000)"},
        {modWith(set("napoleonicmoralemodifiers", R"({"InWoods":{"amount":-2147483648,"description":"woods"}})")),
            "'amount' is out of range (-1000 to 1000)"},
        {modWith(set("tankmodifiers", R"({"Elite":{"amount":1e30,"description":"elite"}})")), "'amount' is out of range"},
        {modWith(set("napoleonicrangedmodifiers", R"({"attacksbyhp":[1, 2, 1e9]})")), "'attacksbyhp' is out of range"},
        {modWith([](rapidjson::Document& document) {
             set("healthBars", "true")(document);
             set("maxHealthBarValue", "2147483647")(document);
         }),
            "'maxHealthBarValue' is out of range"},
        {modWith(set("lossesMeters", R"([{"radius":-1e30}])")), "'radius' is out of range"},
    };
    for (const auto& c : cases)
        expectRefused(c.text, c.message);
    // The edges of the ranges are taken.
    for (const std::string& text : {modWith(set("secondaryhexterrains", terrainCost("0").c_str())),
             modWith(set("uphillCost", "0")), modWith(set("hillheight", "0")),
             modWith(set("overwatchProbabilityThreshold", "1"))}) {
        // Both ends belong to the range: 0 for the costs and the hill height, 1 for the
        // probability. A comparison turned from "less" to "less or equal" would refuse one of
        // these.
        ModText file(text);
        ModFixture fixture(file.path());
        EXPECT_TRUE(fixture.mod.isBuilt()) << text;
    }
}

TEST(ModTest, FaultsAreLocatedOnTheirLine)
{
    LogCapture log;
    ModText text(R"({
  "hexterrains": [{"tilename":"open"},{"tilename":"beach"},{"tilename":"water"},{"tilename":"x"},{"tilename":"y"}],
  "interpenetrationtypes": {"foot": {"moving": ["foot"], "movingNoStop": []}},
  "secondaryhexterrains": {},
  "hexsideterrains": {},
  "hillheight": "very high"
})");
    ModFixture fixture(text.path());
    EXPECT_FALSE(fixture.mod.isBuilt());
    EXPECT_TRUE(log.contains("Invalid data '" + text.path() + "': 'hillheight' is not a number   line 6, col 16"))
        << log.lines().back();
}

TEST(ModTest, AMissingModFileLeavesTheModUnbuilt)
{
    LogCapture log;
    // The path is passed as it stands, and the message has to repeat it as given, with a note that
    // no full path was found.
    ModFixture fixture("data/no-such-mod.json");
    EXPECT_FALSE(fixture.mod.isBuilt());
    EXPECT_TRUE(log.contains("Mod: cannot find 'data/no-such-mod.json' (no full path)"));
    // An unbuilt Mod still answers with its defaults.
    EXPECT_EQ(fixture.mod.getCampaignList().size(), 0u);
    // get() is dereferenced without a check, so the terrain list must have its entries even when
    // no file was read; only their contents, such as the tile name, are empty.
    EXPECT_EQ(fixture.mod.hexTerrains().get(staticmodel::HexTerrainType::Open)->tileName(), "");
}
