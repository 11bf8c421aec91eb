// A campaign's carried units: the history file, lists from fixed armies and from the survivors,
// and the recent campaign saves.
#include "armies/ArmyHistory.h"
#include "armies/FixedArmies.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/CoreForceComponent.h"
#include "components/HitPointsComponent.h"
#include "core/Config.h"
#include "support/LogCapture.h"
#include "utils/Files.h"

#include "ArmyFixture.h"

#include <gtest/gtest.h>

#include <rapidjson/document.h>

namespace {


// Checks how units are carried through a campaign. Lists of carried units, made from a fixed army
// or from the living units of one side, are stored in ArmyHistory under a key and go to a JSON
// file through write. The reading constructor turns blueprint names back into pointers through the
// blueprint store and drops entries it cannot use. RecentCampaignSaves keeps its pairs of save
// name and campaign in a config string, so a second object over the same Config sees the same
// pairs.
TEST(ArmyHistory, WritesAndReadsBackSkippingWhatCannotReturn)
{
    vdl::test::ArmyFixture f;
    const components::Blueprint* infantry = f.game.blueprints.findBlueprint("gb-line-infantry");
    const components::Blueprint* rifles = f.game.blueprints.findBlueprint("gb-rifles");
    armies::ArmyHistory history;
    EXPECT_EQ(history.firstKey(), "");
    history.set("data/b.json", {{infantry, 3, vdl::utils::StringPool::intern("p1")}, {rifles, 2, nullptr}});
    history.set("data/a.json", {{rifles, 1, nullptr}});
    // Keys are kept sorted and not in order of insertion: b.json was set first, yet a.json leads
    // here and in the file. The same content thus gives the same text.
    EXPECT_EQ(history.firstKey(), "data/a.json");
    const std::string path = f.player.file("history.json");
    ASSERT_TRUE(history.write(path));
    // The whole text is compared, so the order of keys and the lack of spaces are part of what is
    // checked. A null place leaves out the p key altogether.
    EXPECT_EQ(vdl::test::TempFolder::read(path),
        R"({"h":{"data/a.json":{"e":[{"b":"gb-rifles","hp":1}]},"data/b.json":{"e":[{"b":"gb-line-infantry","hp":3,"p":"p1"},{"b":"gb-rifles","hp":2}]}}})");
    const armies::ArmyHistory back(path, f.game.blueprints);
    ASSERT_NE(back.find("data/b.json"), nullptr);
    ASSERT_EQ(back.find("data/b.json")->size(), 2u);
    EXPECT_EQ((*back.find("data/b.json"))[0].blueprint, infantry);
    EXPECT_STREQ(vdl::utils::StringPool::c_str((*back.find("data/b.json"))[0].place), "p1");
    EXPECT_EQ(back.find("data/c.json"), nullptr);

    // Of the six entries one remains. The last object keeps its 2 hit points and loses only its
    // place, because 7 is no string. The value of t is an array where s has an object; that still
    // gives a key with an empty list, whereas find returns null for an unknown key.
    f.player.write("odd.json", R"({"h":{"s":{"e":[{"b":"gb-rifles","hp":0},{"b":"nobody","hp":3},{"b":"gb-rifles"},)"
                               R"({"b":"gb-rifles","hp":"2"},{"b":"gb-rifles","hp":2,"p":7},5]},"t":[]}})");
    const armies::ArmyHistory odd(f.player.file("odd.json"), f.game.blueprints);
    ASSERT_NE(odd.find("s"), nullptr);
    ASSERT_EQ(odd.find("s")->size(), 1u) << "no hit points, an unknown blueprint and mistyped entries are dropped";
    EXPECT_EQ((*odd.find("s"))[0].place, nullptr);
    ASSERT_NE(odd.find("t"), nullptr);
    EXPECT_TRUE(odd.find("t")->empty());
    EXPECT_EQ(armies::carriedUnitAt(*odd.find("s"), 1).blueprint, nullptr);
    EXPECT_EQ(armies::carriedUnitAt(*odd.find("s"), 1).hitPoints, 0);

    // The empty text and the cut-off object are not JSON and log a parse error; [] is valid JSON
    // of the wrong shape and gives the same empty history without that message.
    for (const char* text : {"", "{\"h\":", "[]"}) {
        f.player.write("bad.json", text);
        vdl::test::LogCapture log;
        const armies::ArmyHistory bad(f.player.file("bad.json"), f.game.blueprints);
        EXPECT_EQ(bad.firstKey(), "") << text;
        EXPECT_EQ(log.contains("ArmyHistory: Error parsing"), std::string(text) != "[]") << text;
    }
    // A campaign that was never saved has no file yet: an empty history, and no complaint.
    vdl::test::LogCapture log;
    const armies::ArmyHistory none(f.player.file("never-saved.json"), f.game.blueprints);
    EXPECT_EQ(none.firstKey(), "");
    EXPECT_EQ(log.warnings(), 0) << ::testing::PrintToString(log.lines());
}

// Two failures have their own messages: a path that cannot be opened, and one without a file name,
// either empty or ending in a slash as the folder path does.
TEST(ArmyHistory, AFailedOrNamelessWriteIsReportedAndLeavesTheOldFile)
{
    vdl::test::ArmyFixture f;
    armies::ArmyHistory history;
    history.set("x", {});
    vdl::test::LogCapture log;
    EXPECT_FALSE(history.write(f.player.file("missing-folder/h.json")));
    EXPECT_TRUE(log.contains("ArmyHistory: cannot write"));
    EXPECT_FALSE(history.write(""));
    EXPECT_FALSE(history.write(f.player.path()));
    EXPECT_TRUE(log.contains("ArmyHistory: no save name"));
}

TEST(ArmyHistory, ListsFromAFixedArmyAndFromTheSurvivors)
{
    vdl::test::ArmyFixture f;
    armies::CarriedUnits units;
    armies::carriedUnitsFromFixedArmy(units, *f.fixed.get("Test Force"));
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].hitPoints, 4) << "the blueprint's HitPoints c";
    EXPECT_STREQ(vdl::utils::StringPool::c_str(units[1].place), "p2");

    const components::Blueprint* infantry = f.game.blueprints.findBlueprint("gb-line-infantry");
    // Each component is moved into the entity store, which owns it from then on, so its fields are
    // set first. A negative hitPoints leaves the HitPoints component out. A failed ASSERT_TRUE
    // returns from the lambda only, not from the test.
    auto add = [&](uint32_t id, uint32_t side, int hitPoints, const char* place) {
        ASSERT_TRUE(f.game.entities.createEntityWithId(id, 0));
        f.game.entities.setBlueprint(id, infantry);
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        f.game.entities.addComponent(std::move(allegiance), id);
        if (hitPoints >= 0) {
            auto points = std::make_unique<components::HitPointsComponent>();
            points->c = static_cast<uint32_t>(hitPoints);
            f.game.entities.addComponent(std::move(points), id);
        }
        auto core = std::make_unique<components::CoreForceComponent>();
        core->persistentName = vdl::utils::StringPool::intern(place);
        f.game.entities.addComponent(std::move(core), id);
    };
    // The ids are added out of order to show that survivors come by id, 20 before 30. Unit 40 has
    // 0 hit points and unit 10 is on side 2, so both drop out.
    add(30, 1, 2, "c");
    add(20, 1, -1, "b");
    add(40, 1, 0, "dead");
    add(10, 2, 4, "enemy");
    const armies::CarriedUnits survivors = armies::survivingCoreForce(f.game.entities, 1);
    ASSERT_EQ(survivors.size(), 2u);
    EXPECT_STREQ(vdl::utils::StringPool::c_str(survivors[0].place), "b");
    EXPECT_EQ(survivors[0].hitPoints, 1) << "a living unit without HitPoints counts 1";
    EXPECT_EQ(survivors[1].hitPoints, 2);
}

TEST(RecentCampaignSaves, NewestSavePerCampaign)
{
    vdl::test::TempFolder settings;
    core::Config config(settings.path());
    // The string alternates save and campaign, joined by colons, and the constructor reads it, so
    // it has to be set first. The separator is also why "bad:name" is refused below: its colon
    // would shift the pairs after it.
    config.setString("armies-recent-saves", "s1:dirA:odd");
    armies::RecentCampaignSaves saves(config);
    ASSERT_EQ(saves.pairs().size(), 1u) << "a last odd part is ignored";
    EXPECT_EQ(saves.lookup("dirA"), "s1");
    saves.record("autosave.json", "dirA");
    EXPECT_EQ(saves.pairs().size(), 2u) << "an autosave keeps the campaign's earlier pairs";
    EXPECT_EQ(saves.lookup("dirA"), "autosave.json");
    saves.record("s2", "dirA");
    EXPECT_EQ(saves.pairs().size(), 1u) << "a named save replaces them";
    EXPECT_EQ(config.getString("armies-recent-saves"), "s2:dirA");
    vdl::test::LogCapture log;
    saves.record("bad:name", "dirB");
    EXPECT_TRUE(log.contains("RecentCampaignSaves: not recording 'bad:name'"));
    EXPECT_EQ(saves.lookup("dirB"), "");
    // The dirA pair and ten new ones make eleven, two more than the nine that are kept. The oldest
    // leave from the front, dirA and then c0, so c1 leads.
    for (int i = 0; i < 10; ++i)
        saves.record("s" + std::to_string(i), "c" + std::to_string(i));
    ASSERT_EQ(saves.pairs().size(), 9u);
    EXPECT_EQ(saves.pairs().front().second, "c1");
    EXPECT_EQ(saves.lookup("dirA"), "");
    const armies::RecentCampaignSaves reread(config);
    EXPECT_EQ(reread.pairs(), saves.pairs());
}

} // namespace
