// Entity groups, army specifications, fixed armies and the player folder, read from small files.
#include "armies/ArmyFiles.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/EntityGroup.h"
#include "armies/FixedArmies.h"
#include "components/Blueprint.h"
#include "components/VictoryPointsComponent.h"
#include "core/Config.h"
#include "net/PlayerContent.h"
#include "staticmodel/SideSpec.h"
#include "support/LogCapture.h"
#include "utils/Files.h"

#include "ArmyFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace {


// ---- Player folder ----

TEST(PlayerFolder, FolderNamesKeepSafeCharactersAndEncodeTheWholeName)
{
    const struct {
        const char* user;
        const char* folder;
    } cases[] = {
        {"bob", "player-bob-Ym9i"},
        {"ab", "player-ab-YWI _"},
        {"a/b+c", "player-abc-YS9iK2M _"},
        {"?\?>", "player--Pz8_"},
        {"???", "player--Pz8-"},
        {"\xc3\xa9t\xc3\xa9", "player-t-w6l0w6k _"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::PlayerContent::folderNameForUser(c.user), c.folder) << c.user;
    EXPECT_NE(net::PlayerContent::folderNameForUser("?\?>"), net::PlayerContent::folderNameForUser("???"))
        << "names made only of dropped characters still differ";
}

// A user name of any length gives a folder the file system takes, one of its own: a name too long
// for a folder keeps its start and a digest of the whole name, and the names that always fitted
// keep the folders they had.
TEST(PlayerFolder, AnyUserNameGivesAFolderNameTheFileSystemTakes)
{
    // The limit comes from the encoding, which turns three bytes into four characters: 105 letters
    // give 7 + 105 + 1 + 140 = 253 characters, while 106 need at least 7 + 106 + 1 + 142 = 256,
    // more than the 255 that common file systems take. The cases sharing their first 100 letters
    // check that names differing only at the end stay apart.
    const std::string a100(100, 'a');
    const struct {
        const char* what;
        std::string user;
    } cases[] = {
        {"a short name", "bob"},
        {"the longest plain name whose folder fitted", std::string(105, 'n')},
        {"one letter more", std::string(106, 'n')},
        {"100 letters", a100},
        {"100 letters and one more", a100 + "b"},
        {"100 letters, another last", a100 + "c"},
        {"1000 letters", std::string(1000, 'z')},
        {"300 two-byte letters", [] { std::string s; for (int i = 0; i < 300; ++i) s += "\xc3\xa9"; return s; }()},
        {"slashes and dots", std::string(200, '/') + ".."},
    };
    vdl::test::TempFolder data;
    // Collects the folders of all cases, so an insert that finds its folder already there exposes
    // two users sharing one.
    std::set<std::string> folders;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = net::PlayerContent::folderNameForUser(c.user);
        EXPECT_LE(folder.size(), vdl::utils::kLongestName);
        EXPECT_EQ(folder.find('/'), std::string::npos);
        EXPECT_TRUE(folders.insert(folder).second) << "each name a folder of its own: " << folder;
        // Creating the directory asks the real file system as well, which the length check alone
        // does not.
        EXPECT_EQ(vdl::utils::makeDirectory(data.file(folder)), 0) << folder;
    }
    // 105 letters are exactly 35 groups of three, so the encoding is one four-character block
    // repeated, without padding. The full text is compared because a changed folder name would
    // leave a player's saved armies behind in the former folder.
    std::string encoded;
    for (int i = 0; i < 35; ++i)
        encoded += "bm5u"; // "nnn"
    EXPECT_EQ(net::PlayerContent::folderNameForUser(std::string(105, 'n')), "player-" + std::string(105, 'n') + "-" + encoded)
        << "a name whose folder always fitted keeps it";
}

// The army saves of a player with a long name land in that player's folder.
TEST(PlayerFolder, ALongUserNamesArmiesAreSaved)
{
    vdl::test::TempFolder settings;
    vdl::test::TempFolder data;
    core::Config config(settings.path());
    config.setString("username", std::string(180, 'w') + "@example.org");
    // The constructor alone has to set up the player folder and the armies folder in it, as the
    // directory check below comes before any save.
    const net::PlayerContent content(config, data.path());
    ASSERT_TRUE(vdl::utils::isDirectory(content.getLocalFolder() + "armies/")) << content.getLocalFolder();
    vdl::test::ArmyFixture f;
    const armies::ArmySpec* spec = f.specs.getSpec("e1/chains");
    ASSERT_NE(spec, nullptr);
    // The save goes to content and not to the fixture's own player folder, because the choice is
    // given a pointer to content, which therefore has to live until the save is done. The choice's
    // name becomes the file name.
    armies::ArmySpecChoice choice("Guard 1", *spec, 40, &content);
    EXPECT_TRUE(choice.save()) << choice.saveProblem();
    EXPECT_TRUE(vdl::utils::fileExists(content.getLocalFolder() + "armies/Guard 1.json"));
}

// Constructing PlayerContent does the move, and only when the user's folder does not exist yet.
// Just the visible .json file goes; the hidden file, the text file and the subfolder stay in the
// shared folder. The start without a user comes first, and x.json has to survive it to be there
// for bob.
TEST(PlayerFolder, TheFirstStartWithAUserTakesOverTheSharedArmyFilesOnce)
{
    vdl::test::TempFolder settings;
    vdl::test::TempFolder data;
    std::filesystem::create_directories(data.file("armies/keep.d"));
    data.write("armies/x.json", "{}");
    data.write("armies/.hidden.json", "{}");
    data.write("armies/notes.txt", "");
    core::Config config(settings.path());
    {
        const net::PlayerContent none(config, data.path());
        EXPECT_EQ(none.getLocalFolder(), data.path()) << "without a user the data folder holds the army files";
    }
    config.setString("username", "bob");
    const net::PlayerContent first(config, data.path());
    EXPECT_EQ(first.getLocalFolder(), data.path() + "player-bob-Ym9i/");
    EXPECT_TRUE(vdl::utils::fileExists(first.getLocalFolder() + "armies/x.json"));
    EXPECT_FALSE(vdl::utils::fileExists(data.file("armies/x.json")));
    EXPECT_TRUE(vdl::utils::fileExists(data.file("armies/.hidden.json")));
    EXPECT_TRUE(vdl::utils::fileExists(data.file("armies/notes.txt")));
    EXPECT_TRUE(vdl::utils::isDirectory(data.file("armies/keep.d")));

    data.write("armies/y.json", "{}");
    const net::PlayerContent second(config, data.path());
    EXPECT_FALSE(vdl::utils::fileExists(second.getLocalFolder() + "armies/y.json")) << "the folder exists: nothing moves";
}

// ---- Names from outside ----

TEST(ArmyNames, OnlyRelativeNamesInsideTheirFolderAreSafe)
{
    // In these cases a name fails when a part between slashes is empty, a dot or two dots, which
    // covers the leading, doubled and trailing slash alike. A backslash and a control character
    // fail too, while spaces and apostrophes pass, since army names such as "Picton's Division"
    // contain them.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"napoleonic/gb", true},
        {"Picton's Division", true},
        {"", false},
        {"/etc/passwd", false},
        {"../secrets", false},
        {"napoleonic/../../x", false},
        {"a//b", false},
        {"a\\b", false},
        {"tab\there", false},
        {"./gb", false},
        {"napoleonic/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(armies::isSafeDataName(c.name), c.safe) << c.name;
}

// A null result alone would not tell a refused name from a missing file, so the log decides: the
// refusal has to be there and the message of a failed search must not.
TEST(ArmyNames, AnUnsafeSpecNameIsRefusedBeforeAnyRead)
{
    vdl::test::ArmyFixture f;
    vdl::test::LogCapture log;
    EXPECT_EQ(f.specs.getSpec("../entitygroups/one"), nullptr);
    EXPECT_TRUE(log.contains("refusing spec name '../entitygroups/one'"));
    EXPECT_FALSE(log.contains("cannot find")) << "no file was looked for";
}

// ---- Entity groups ----

TEST(EntityGroups, UnitsEntriesAndTotals)
{
    // A group that reads well but holds nothing is still an object, so null from get means a
    // failure and not an empty group. With no first entry to fall back on, its accessors give an
    // empty name and a count of 0.
    vdl::test::ArmyFixture f;
    const armies::EntityGroup* empty = f.groups.get("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->unitCount(), 0);
    EXPECT_EQ(empty->entryCount(), 0);
    EXPECT_EQ(empty->total(), 0.0f);
    EXPECT_EQ(empty->entryAt(0), "");
    EXPECT_EQ(empty->countAt(0), 0);

    const armies::EntityGroup* mixed = f.groups.get("mixed");
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->name(), "mixed");
    // Entries merge units of the same blueprint: four units make three entries because gb-rifles
    // counts twice. A blueprint name that does not exist still gets its entry, so an entry's name
    // is no proof that the blueprint can be found.
    ASSERT_EQ(mixed->unitCount(), 4);
    ASSERT_EQ(mixed->entryCount(), 3);
    EXPECT_EQ(mixed->entryAt(0), "gb-rifles");
    EXPECT_EQ(mixed->countAt(0), 2);
    EXPECT_EQ(mixed->entryAt(1), "gb-line-infantry");
    EXPECT_EQ(mixed->entryAt(2), "no-such-blueprint");
    // Out of range entries give the first; units give nothing.
    EXPECT_EQ(mixed->entryAt(-1), "gb-rifles");
    EXPECT_EQ(mixed->entryAt(3), "gb-rifles");
    EXPECT_EQ(mixed->countAt(9), 2);
    // An index outside the units gives a blank unit with null overrides, so overrides needs a
    // check before it is followed.
    EXPECT_EQ(mixed->unitAt(4).blueprintName, "");
    EXPECT_EQ(mixed->unitAt(4).overrides, nullptr);
    EXPECT_EQ(mixed->unitAt(-1).overrides, nullptr);
    // Only the unit's own VictoryPoints counts (the sample blueprints give no "ap").
    EXPECT_EQ(mixed->total(), 3.0f);
    // The lookup is by type and the result has to be cast, which is right only while the class and
    // the enumerator name the same component. Unit 1 brings 3 points of its own, and they make up
    // the whole total of 3.
    const auto* own = static_cast<const components::VictoryPointsComponent*>(
        mixed->unitAt(1).overrides->get(components::ComponentType::VictoryPoints));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->additionalPoints, 3.0f);
    // Unit 0 does have an overrides object; null here means that it carries no VictoryPoints of
    // its own.
    EXPECT_EQ(mixed->unitAt(0).overrides->get(components::ComponentType::VictoryPoints), nullptr);
}

// One list and one builder serve all the cases, so anything a failed read left half built would
// spill into the next one, and the sound file at the end would not load.
TEST(EntityGroups, BadFilesFailOnceWithTheReaderMessage)
{
    vdl::test::TempFolder root;
    std::filesystem::create_directories(root.file("data/entitygroups"));
    const struct {
        const char* name;
        const char* text;
        // The message depends on where reading stops: an unexpected key or token is named together
        // with the reader's state, while broken JSON gives "Can't parse". In the case called
        // "number" the key x is refused first, so its value 1 plays no part.
        const char* message;
    } cases[] = {
        {"second-key", R"({"entities": [], "extra": 1})", "Did not expect String 'extra' in state TopLevel"},
        {"nested-array", R"({"entities": [[]]})", "Did not expect StartArray in state 2, last key 0"},
        {"number", R"({"entities": [], "x": 1})", "Did not expect String 'x' in state TopLevel"},
        {"no-entities-key", R"({"units": []})", "Did not expect String 'units' in state TopLevel"},
        {"array-first", R"([])", "Did not expect StartArray in state 0, last key 0"},
        {"top-number", R"(5)", "Did not expect Uint in state 0"},
        {"truncated", R"({"entities": [{"blueprint": "gb-rifles")", "Can't parse"},
        {"bad-component", R"({"entities": [{"blueprint": "gb-rifles", "Quality": {"q": []}}]})", "failed"},
    };
    vdl::test::ArmyFixture f;
    // The list reads files below its own temporary root but looks names up in the fixture's
    // blueprints, so gb-rifles is a real blueprint and the failures come from the files
    // themselves.
    armies::EntityGroupList groups(f.game.blueprints, f.builder, root.path());
    for (const auto& c : cases) {
        root.write(std::string("data/entitygroups/") + c.name + ".json", c.text);
        vdl::test::LogCapture log;
        EXPECT_EQ(groups.get(c.name), nullptr) << c.name;
        EXPECT_TRUE(log.contains(c.message)) << c.name;
        EXPECT_TRUE(log.contains(std::string("Reading EntityGroup '") + c.name + "' failed")) << c.name;
        // The second capture sees only the lines of the repeated call. A failure that is
        // remembered also means that correcting the file has no effect on a list that has already
        // tried it.
        vdl::test::LogCapture again;
        EXPECT_EQ(groups.get(c.name), nullptr);
        EXPECT_FALSE(again.contains("EntityGroup")) << "a failed name is tried once per run: " << c.name;
    }
    vdl::test::LogCapture log;
    EXPECT_EQ(groups.get("missing"), nullptr);
    EXPECT_TRUE(log.contains("Reading EntityGroup 'missing' failed"));
    root.write("data/entitygroups/fine.json", R"({"entities": [{"blueprint": "gb-rifles"}]})");
    EXPECT_NE(groups.get("fine"), nullptr) << "the builder is whole again after the failures";
}

// ---- Army specifications ----

TEST(ArmySpecs, NestedGroupsGiveTheirLeavesInFileOrder)
{
    vdl::test::ArmyFixture f;
    vdl::test::LogCapture log;
    // groupAt counts the leaves of the whole tree, topGroupAt the elements of the outermost list.
    // A is a parent and is reached only through topGroupAt, while B, C and D form the flat list,
    // whatever their depth.
    const armies::ArmySpec* spec = f.specs.getSpec("e1/nested");
    ASSERT_NE(spec, nullptr);
    EXPECT_TRUE(log.contains("Invalid quality 'Heroic'"));
    ASSERT_EQ(spec->groupCount(), 3);
    EXPECT_EQ(spec->groupAt(0)->name, "B");
    EXPECT_EQ(spec->groupAt(1)->name, "C");
    EXPECT_EQ(spec->groupAt(2)->name, "D");
    EXPECT_EQ(spec->groupAt(3), nullptr);
    EXPECT_EQ(spec->groupAt(-1), nullptr);
    EXPECT_EQ(spec->topGroupCount(), 2) << "an element that is no object is skipped";
    EXPECT_EQ(spec->topGroupAt(0)->name, "A");
    EXPECT_EQ(spec->topGroupAt(2), nullptr);
    EXPECT_EQ(spec->side()->code, "gb");
    EXPECT_EQ(spec->maxap(), 50);
    // Areas are inherited from the nearest ancestor that names one.
    EXPECT_EQ(spec->groupAt(1)->effectiveDeploymentArea(), "front");
    EXPECT_EQ(spec->groupAt(1)->effectiveReserveArea(), "back");
    EXPECT_EQ(spec->groupAt(2)->effectiveDeploymentArea(), "");
    const armies::ArmySpecGroup* d = spec->groupAt(2);
    // quality reads 2 although none was set, so hasQuality has to be asked before the number is
    // taken as a choice made in the file.
    EXPECT_FALSE(d->hasQuality);
    EXPECT_EQ(d->quality, 2);
    EXPECT_EQ(d->randomArrival, 3);
    EXPECT_TRUE(d->arriveOffMap);
    EXPECT_FALSE(d->reserveOnly) << "only the literal true counts";
    EXPECT_EQ(d->preplannedTurns, (std::set<int32_t>{2, 4}));
    EXPECT_EQ(d->minimumPlanAhead, 3);
    EXPECT_EQ(spec->groupAt(0)->minimumPlanAhead, 2);
    // A repeated name gives the same object, so specs can be compared by pointer.
    EXPECT_EQ(f.specs.getSpec("e1/nested"), spec) << "loaded once";
}

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, where rounding halves up would
// make 3 of the first. The group count is asserted before the loop because groupAt gives null past
// the end and expected holds just six numbers.
TEST(ArmySpecs, GroupPointsRoundHalvesToEven)
{
    vdl::test::ArmyFixture f;
    const armies::ArmySpec* spec = f.specs.getSpec("e1/points");
    ASSERT_NE(spec, nullptr);
    const int32_t expected[] = {8, 4, 2, 4, 18, 6};
    ASSERT_EQ(spec->groupCount(), 6);
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(spec->groupAt(i)->points, expected[i]) << spec->groupAt(i)->name;
    // The result is the points already scaled, not a bare factor: quality 3 turns 3.0 into 3.999,
    // which is 3.0 times 1.333. A quality outside the range, 5 or -1 here, gives the points back
    // unchanged.
    EXPECT_DOUBLE_EQ(armies::qualityPointsFactor(3, 3.0), 3.999);
    EXPECT_DOUBLE_EQ(armies::qualityPointsFactor(5, 3.0), 3.0) << "no such quality";
    EXPECT_DOUBLE_EQ(armies::qualityPointsFactor(-1, 3.0), 3.0);
}

// A file that was read and found invalid is not tried again, so its message comes once and the
// second call returns null in silence. A missing file leaves no such mark, so one that appears
// later can still be found by the same list.
TEST(ArmySpecs, InvalidSpecsAreRememberedMissingFilesAreNot)
{
    vdl::test::ArmyFixture f;
    for (const char* name : {"e1/both", "e1/noside"}) {
        vdl::test::LogCapture log;
        EXPECT_EQ(f.specs.getSpec(name), nullptr) << name;
        EXPECT_TRUE(log.contains(std::string("ArmySpec '") + name + "' was not valid.")) << name;
        vdl::test::LogCapture again;
        EXPECT_EQ(f.specs.getSpec(name), nullptr);
        EXPECT_FALSE(again.contains("was not valid")) << name;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        vdl::test::LogCapture log;
        EXPECT_EQ(f.specs.getSpec("e1/missing"), nullptr);
        EXPECT_TRUE(log.contains("ArmySpecList")) << "each call looks for the file again";
    }
}

TEST(ArmySpecs, ErasSidesAndSpecsFromTheIndexes)
{
    vdl::test::ArmyFixture f;
    // eraDirs adds to what the vector already holds, so "kept" survives. sidesByEra further down
    // does the opposite for an era it fills: the three null pointers planted under e2 are replaced
    // by the one real side.
    std::vector<std::string> eras{"kept"};
    f.specs.eraDirs(eras);
    EXPECT_EQ(eras, (std::vector<std::string>{"e1", "e2", "kept"})) << "an era without a folder is skipped";
    EXPECT_EQ(f.specs.eraTitle("e1"), "Era One");
    EXPECT_EQ(f.specs.eraTitle("e2"), "");
    std::vector<const staticmodel::SideSpec*> sides;
    f.specs.sides(sides);
    ASSERT_EQ(sides.size(), 2u) << "gb, listed by two eras, once";
    EXPECT_EQ(sides[0]->displayName, "Britain");
    EXPECT_EQ(sides[1]->displayName, "France");
    std::map<std::string, std::vector<const staticmodel::SideSpec*>> byEra;
    byEra["e2"] = {nullptr, nullptr, nullptr};
    f.specs.sidesByEra(byEra);
    EXPECT_EQ(byEra["e1"].size(), 2u);
    ASSERT_EQ(byEra["e2"].size(), 1u);
    EXPECT_EQ(byEra["e2"][0]->code, "gb");
    std::vector<const armies::ArmySpec*> specs;
    f.specs.specsFor(specs, f.game.sides.get("gb"), "e1");
    ASSERT_EQ(specs.size(), 2u) << "the mislabelled spec names another side in its own file";
    EXPECT_EQ(specs[0]->name(), "e1/nested");
    EXPECT_EQ(specs[1]->name(), "e1/points");
    // The era is the part before the slash; a name without a slash belongs to no era, which the
    // empty string reports.
    EXPECT_EQ(armies::eraOfSpecName("e1/nested"), "e1");
    EXPECT_EQ(armies::eraOfSpecName("nested"), "");
}

// ---- Fixed armies ----

TEST(FixedArmies, UnitsAndBlueprintGroupsInOrderOfFirstAppearance)
{
    vdl::test::ArmyFixture f;
    const armies::FixedArmy* army = f.fixed.get("Test Force");
    ASSERT_NE(army, nullptr);
    ASSERT_EQ(army->unitCount(), 3) << "elements without both keys or with an unknown blueprint are skipped";
    EXPECT_STREQ(vdl::utils::StringPool::c_str(army->unitAt(2)->place), "p3");
    EXPECT_EQ(army->unitAt(3), nullptr);
    ASSERT_EQ(army->blueprintGroupCount(), 2);
    // blueprintGroupAt returns the blueprint and hands the number of its units back through count,
    // so each check of count belongs to the call just before it. Two infantry units and one of
    // rifles account for the three units above.
    int32_t count = 0;
    EXPECT_EQ(army->blueprintGroupAt(0, count)->name(), "gb-line-infantry");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(army->blueprintGroupAt(1, count)->name(), "gb-rifles");
    EXPECT_EQ(count, 1);
    EXPECT_EQ(army->blueprintGroupAt(2, count), nullptr);
    EXPECT_EQ(f.fixed.get("Test Force"), army);

    // An army that reads but ends up with no units is still an object, unlike the null for a
    // missing file, so a caller has to handle both null and a unit count of 0.
    const armies::FixedArmy* ghosts = f.fixed.get("ghosts");
    ASSERT_NE(ghosts, nullptr);
    EXPECT_EQ(ghosts->unitCount(), 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        vdl::test::LogCapture log;
        EXPECT_EQ(f.fixed.get("absent"), nullptr);
        EXPECT_TRUE(log.contains("FixedArmies")) << "a missing file is looked for again";
    }
}

// ---- The sample data ----

TEST(SampleArmies, EverySpecOfTheMod)
{
    vdl::test::TempFolder settings;
    vdl::test::GameStateHarness game(settings.path());
    armies::EntityGroupBuilder builder(game.entityFactory);
    armies::EntityGroupList groups(game.blueprints, builder);
    // No data root is passed here, unlike in the fixture, so the lists read the sample mod and not
    // the small test files. Nothing is saved in this test, so no player folder is given.
    armies::ArmySpecList specs(groups, game.sides, nullptr);
    std::vector<const staticmodel::SideSpec*> sides;
    specs.sides(sides);
    ASSERT_EQ(sides.size(), 3u);
    for (const char* code : {"gb", "fr", "pr"}) {
        const armies::ArmySpec* spec = specs.getSpec(std::string("napoleonic/") + code);
        ASSERT_NE(spec, nullptr) << code;
        EXPECT_EQ(spec->side()->code, code);
        for (int32_t i = 0; i < spec->groupCount(); ++i)
            EXPECT_GT(spec->groupAt(i)->points, 0) << code << " " << spec->groupAt(i)->name;
    }
    armies::FixedArmies fixed(game.blueprints);
    const armies::FixedArmy* picton = fixed.get("Picton's Division");
    ASSERT_NE(picton, nullptr);
    EXPECT_EQ(picton->unitCount(), 4);
}

} // namespace
