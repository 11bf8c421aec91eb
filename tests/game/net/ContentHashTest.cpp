/*
 * Checks how lists of data file paths and content hashes are built, packed and compared. One kind
 * of list comes from walking a data folder and serves as a version; the other starts at a
 * scenario's state file and follows the names found there to further files. A version list can be
 * packed, unpacked or loaded from a version file, and matchesVersion holds a scenario list against
 * it. The tests write small files into temporary folders, so expected paths and hashes follow from
 * those texts.
 */
#include "net/ContentHash.h"

#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <xxhash.h>

namespace {

using net::ContentHash;
using vdl::test::LogCapture;
using vdl::test::TempFolder;

// Keeps the list's order and the paths as stored, shortened or not, so comparing vectors checks
// order, duplicates and abbreviation at once.
std::vector<std::string> pathsOf(const ContentHash& list)
{
    std::vector<std::string> paths;
    for (const ContentHash::Entry& entry : list.entries())
        paths.push_back(entry.path);
    return paths;
}

uint64_t hashOf(const std::string& text)
{
    return XXH64(text.data(), text.size(), 0);
}

TEST(ContentHashTest, TheDataHashListsFoldersFirstAndAbbreviatesPerFolderInNameOrder)
{
    TempFolder data;
    // Written out of name order: the listing must not depend on the file system's order.
    data.write("weapons/musket.json", "m");
    data.write("scenarios/battle/world.json", "w");
    data.write("scenarios/battle/state.json", "s");
    data.write("scenarios/battle/readme.txt", "not listed");
    data.write("scenarios/battle/triggers.script", "t");
    data.write("scenarios/intro.json", "i");
    // Neither a folder whose name starts with a dot nor the top-level folder notlisted adds an
    // entry, although both hold a .json file.
    data.write("scenarios/.hidden/x.json", "hidden");
    data.write("scenarios/a-first/one.json", "1");
    data.write("notlisted/x.json", "x");
    const auto list = ContentHash::ofDataFolder(data.path());
    // The first file of a folder carries the folder's path, the next ones only their names:
    // scenarios/battle/state.json is followed by a bare triggers.script and world.json. intro.json
    // lies in another folder, scenarios, so its path is written out again.
    EXPECT_EQ(pathsOf(*list), (std::vector<std::string>{"scenarios/a-first/one.json", "scenarios/battle/state.json",
                                  "triggers.script", "world.json", "scenarios/intro.json", "weapons/musket.json"}));
    EXPECT_EQ(list->entries()[1].hash, hashOf("s"));
}

TEST(ContentHashTest, PackingAndUnpackingKeepPathsAndHashes)
{
    TempFolder data;
    data.write("weapons/a.json", "a");
    data.write("weapons/b.json", "b");
    data.write("weapons/c.script", "c");
    auto list = ContentHash::ofDataFolder(data.path());
    const ContentHash::Packed packed = list->pack();
    ASSERT_GT(packed.length, 8u);
    // The zipped size is stored low byte first: bytes 42, 1, 0, 0 would mean 42 + 256 = 298.
    const uint32_t zipped = packed.bytes[4] | packed.bytes[5] << 8 | packed.bytes[6] << 16 | packed.bytes[7] << 24;
    // An 8-byte header, the zipped part, then one 8-byte hash per file: three files give 3 * 8 =
    // 24.
    EXPECT_EQ(packed.length, 8 + zipped + 24);
    EXPECT_EQ(packed.checksum, XXH64(packed.bytes, packed.length, 0));
    // bytes is a pointer, so equality means the second call handed out the same buffer, not an
    // equal copy.
    EXPECT_EQ(list->pack().bytes, packed.bytes) << "packed once";

    uint64_t checksum = 0;
    const ContentHash unpacked(packed.bytes, packed.length, &checksum);
    EXPECT_EQ(checksum, packed.checksum);
    EXPECT_EQ(pathsOf(unpacked), pathsOf(*list));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(unpacked.entries()[i].hash, list->entries()[i].hash);
}

TEST(ContentHashTest, DamagedPackedListsUnpackEmpty)
{
    TempFolder data;
    data.write("weapons/a.json", "a");
    auto list = ContentHash::ofDataFolder(data.path());
    const ContentHash::Packed packed = list->pack();
    const std::vector<uint8_t> good(packed.bytes, packed.bytes + packed.length);
    auto damaged = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
        // Each case starts again from the good bytes, so the changes do not add up.
        std::vector<uint8_t> bytes = good;
        change(bytes);
        uint64_t checksum = 1;
        return ContentHash(bytes.data(), bytes.size(), &checksum).entries().size();
    };
    LogCapture log;
    EXPECT_EQ(damaged([](auto& b) { b.resize(8); }), 0u);
    // Byte 2 counts in units of 65,536, so 0x10 declares 16 * 65,536 bytes, far beyond what one
    // short path needs.
    EXPECT_EQ(damaged([](auto& b) { b[0] = 0; b[1] = 0; b[2] = 0x10; b[3] = 0; }), 0u); // T = 1,048,576
    EXPECT_EQ(damaged([](auto& b) { b[0] = 0; b[1] = 0; b[2] = 0; b[3] = 0; }), 0u);
    // Raises the zipped size to at least 65,535, more than this one-file list holds after its
    // header.
    EXPECT_EQ(damaged([](auto& b) { b[4] = 0xFF; b[5] = 0xFF; }), 0u);
    EXPECT_EQ(damaged([](auto& b) { b[8 + 2] ^= 0xFF; }), 0u);
    // The zipped bytes are intact here; a declared size that is off by one is enough to lose the
    // list.
    EXPECT_EQ(damaged([](auto& b) { b[0] += 1; }), 0u);
    EXPECT_TRUE(log.has("warning: Failed to uncompress hashes"));
    // One file means one 8-byte hash at the end; cutting a byte leaves 7, so the path has no hash
    // to go with it and gives no entry.
    EXPECT_EQ(damaged([](auto& b) { b.resize(b.size() - 1); }), 0u) << "no whole hash left";

    uint64_t untouched = 7;
    // A buffer no longer than the header gives an empty list and leaves the caller's checksum as
    // it was.
    const uint8_t short8[8] = {};
    EXPECT_TRUE(ContentHash(short8, 8, &untouched).entries().empty());
    EXPECT_EQ(untouched, 7u);
}

TEST(ContentHashTest, AVersionFileIsReadBack)
{
    TempFolder data;
    data.write("weapons/a.json", "a");
    auto list = ContentHash::ofDataFolder(data.path());
    const ContentHash::Packed packed = list->pack();
    TempFolder versions;
    // The length is passed explicitly because packed bytes can contain zeros, at which a plain C
    // string would end.
    versions.write("v1.4.0.bin", std::string(reinterpret_cast<const char*>(packed.bytes), packed.length));
    versions.write("v1.5.0.bin", "");
    uint64_t checksum = 0;
    auto loaded = ContentHash::loadVersion(vdl::utils::VersionNumber(1, 4, 0), &checksum, versions.path());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(checksum, packed.checksum);
    EXPECT_EQ(pathsOf(*loaded), (std::vector<std::string>{"weapons/a.json"}));
    EXPECT_EQ(ContentHash::loadVersion(vdl::utils::VersionNumber(1, 5, 0), &checksum, versions.path()), nullptr);
    EXPECT_EQ(ContentHash::loadVersion(vdl::utils::VersionNumber(9, 0, 0), &checksum, versions.path()), nullptr);
}

// A battle scenario whose twelve files are linked by name from state.json, mixed with values that
// lead nowhere. gtest builds a new fixture, and with it a new folder, for each test, so a test may
// add or change files freely.
class ScenarioListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The walk starts here. It must pass over the number 3, the blueprint nowhere, which has
        // no file, and the bare 7, and still reach line-infantry and guard.
        root.write("data/scenarios/battle/state.json",
            "{\"world\":\"world.json\",\"script\":\"triggers.script\",\"entities\":["
            "{\"spawnable\":{\"a\":{\"blueprint\":\"line-infantry\"},\"b\":{\"blueprint\":\"guard\"},\"c\":3}},"
            "{\"spawnable\":{\"d\":{\"blueprint\":\"nowhere\"}}},7]}");
        root.write("data/scenarios/battle/world.json", "{\"staticitems\":[{\"spec\":\"farm\"},{\"spec\":\"\"}]}");
        root.write("data/scenarios/battle/triggers.script", "script");
        root.write("data/static-item-specs/farm.json", "{}");
        // Starts with a UTF-8 byte order mark. If that stopped the parsing, musket, line, officer
        // and drummer would be missing from the list.
        root.write("data/blueprints/line-infantry.json",
            "\xEF\xBB\xBF{\"components\":{\"rw\":{\"w\":\"musket\"},\"bt\":{\"t\":\"line\"},\"ma\":{\"b\":\"officer\"}},"
            "\"children\":{\"x\":\"drummer\",\"y\":4}}");
        // The state says just guard, yet the file is found in variants. In its weapon list the
        // empty name and the empty object give no file.
        root.write("data/blueprints/variants/guard.json", "{\"components\":{\"rw\":{\"l\":[{\"w\":\"rifle\"},{\"w\":\"\"},{}]}}}");
        root.write("data/blueprints/officer.json", "{\"components\":{\"cw\":{\"w\":\"sabre\"}}}");
        root.write("data/blueprints/drummer.json", "not json");
        root.write("data/weapons/musket.json", "musket");
        root.write("data/weapons/rifle.json", "rifle");
        root.write("data/weapons/sabre.json", "sabre");
        root.write("data/behaviours/line.json", "line");
    }
    TempFolder root;
};

TEST_F(ScenarioListTest, ListsEveryFileTheScenarioReachesInOrder)
{
    LogCapture log;
    const ContentHash list("data/scenarios/battle/state.json", root.path());
    EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"data/behaviours/line.json", "data/blueprints/drummer.json",
                                 "data/blueprints/line-infantry.json", "data/blueprints/officer.json",
                                 "data/blueprints/variants/guard.json", "data/scenarios/battle/state.json",
                                 "data/scenarios/battle/triggers.script", "data/scenarios/battle/world.json",
                                 "data/static-item-specs/farm.json", "data/weapons/musket.json",
                                 "data/weapons/rifle.json", "data/weapons/sabre.json"}));
    EXPECT_TRUE(log.has("warning: ContentHash: Error parsing 'data/blueprints/drummer.json'"));
    for (const ContentHash::Entry& entry : list.entries())
        EXPECT_EQ(entry.hash, hashOf(TempFolder::read(root.path() + entry.path))) << entry.path;
}

// Names with .. parts are not followed, whether they end outside data or, as with this script,
// inside it.
TEST_F(ScenarioListTest, PathsOutsideTheDataFolderAreNeitherReadNorListed)
{
    root.write("secret.json", "{\"components\":{}}");
    // The targets of all three names exist on disk, so they are left out because of their paths
    // and not because they are missing.
    root.write("data/scenarios/evil/state.json",
        "{\"world\":\"../../../secret.json\",\"script\":\"../../blueprints/officer.json\",\"entities\":["
        "{\"spawnable\":{\"a\":{\"blueprint\":\"../../secret\"}}}]}");
    LogCapture log;
    const ContentHash list("data/scenarios/evil/state.json", root.path());
    EXPECT_EQ(pathsOf(list), (std::vector<std::string>{"data/scenarios/evil/state.json"}));
    EXPECT_TRUE(log.has("warning: ContentHash: refused path 'data/scenarios/evil/../../../secret.json'"));
    // The starting path is held to the same rule and needs its data/ prefix; otherwise the list is
    // empty.
    for (const char* state : {"../secret.json", "scenarios/battle/state.json", "data/../secret.json"}) {
        SCOPED_TRACE(state);
        EXPECT_TRUE(ContentHash(state, root.path()).entries().empty());
    }
}

TEST_F(ScenarioListTest, AScenarioMatchesOnlyAVersionWithTheSameFiles)
{
    const ContentHash scenario("data/scenarios/battle/state.json", root.path());
    auto version = ContentHash::ofDataFolder(root.path() + "data/");
    std::vector<std::string> differences;
    EXPECT_TRUE(ContentHash::matchesVersion(scenario, *version, differences)) << ::testing::PrintToString(differences);

    // The version list was taken before this write and keeps the old hash, so only the new
    // scenario list sees the change.
    root.write("data/weapons/rifle.json", "a changed rifle");
    const ContentHash changed("data/scenarios/battle/state.json", root.path());
    EXPECT_FALSE(ContentHash::matchesVersion(changed, *version, differences));
    // A changed file is reported in the version list's short form: musket.json comes first in
    // weapons and carries the folder, rifle.json is bare.
    EXPECT_EQ(differences, (std::vector<std::string>{"rifle.json"}));
}

// A close weapon without w counts as one with an empty name and gives data/weapons/.json, whereas
// nameless entries in a ranged weapon's list add nothing.
TEST_F(ScenarioListTest, ACloseWeaponWithoutANameListsAnEmptyWeaponFile)
{
    root.write("data/scenarios/bare/state.json", "{\"entities\":[{\"spawnable\":{\"a\":{\"blueprint\":\"bare\"}}}]}");
    root.write("data/blueprints/bare.json", "{\"components\":{\"cw\":{}}}");
    const ContentHash list("data/scenarios/bare/state.json", root.path());
    // The state names neither world nor script, so its folder path is listed, once. ASSERT because
    // index 3 is read next.
    ASSERT_EQ(pathsOf(list), (std::vector<std::string>{"data/blueprints/bare.json", "data/scenarios/bare/",
                                 "data/scenarios/bare/state.json", "data/weapons/.json"}));
    EXPECT_EQ(list.entries()[3].hash, hashOf(""));
    auto version = ContentHash::ofDataFolder(root.path() + "data/");
    std::vector<std::string> differences;
    EXPECT_FALSE(ContentHash::matchesVersion(list, *version, differences));
    // The word extra marks entries the version does not have; a file that merely changed is
    // reported without it.
    EXPECT_EQ(differences, (std::vector<std::string>{"extra data/scenarios/bare/", "extra data/weapons/.json"}));
}

TEST_F(ScenarioListTest, AVersionListMissingAFileReportsItAsExtra)
{
    const ContentHash scenario("data/scenarios/battle/state.json", root.path());
    TempFolder partial;
    partial.write("weapons/musket.json", "musket");
    auto version = ContentHash::ofDataFolder(partial.path());
    std::vector<std::string> differences;
    EXPECT_FALSE(ContentHash::matchesVersion(scenario, *version, differences));
    // Twelve entries less musket.json, whose text is the same in both, leave eleven differences.
    EXPECT_EQ(differences.size(), scenario.entries().size() - 1);
    EXPECT_EQ(differences.front(), "extra data/behaviours/line.json");
}

// A scenario as the game's data writes one: entities given by id and object, each naming its
// blueprint, a state-wide list of spawnables, blueprints building on parents, weapons naming their
// projectiles. Every file the battle reads is listed, so a player whose copy of any of them
// differs is told.
TEST(ScenarioListReachTest, ListsEveryBlueprintWeaponAndBehaviourTheBattleReads)
{
    TempFolder root;
    // Entity 11 shows the longest chain: gb-highland builds on gb-line, that on line, and line
    // brings the infantry behaviour, the musket with its musket-ball, and line-square with its
    // bayonet. The spawnable "named" refers to another spawnable, not to a blueprint file.
    root.write("data/scenarios/field/state.json",
        "{\"world\":\"world.json\",\"script\":\"main.script\",\"entities\":[1,{\"Side\":{\"code\":\"gb\"}},"
        "{\"TurnCounter\":{\"gt\":1},\"BehaviourTree\":{\"t\":\"turn-counter\"}},"
        "10,{\"blueprint\":\"gb-line\",\"Position\":[1,2,0]},"
        "11,{\"blueprint\":\"gb-highland\",\"CloseWeapon\":{\"w\":\"claymore\"}}],"
        "\"spawnable\":{\"reinforcement\":{\"blueprint\":\"gb-guns\"},\"named\":{\"blueprint\":\"reinforcement\"}}}");
    root.write("data/scenarios/field/world.json", "{}");
    root.write("data/scenarios/field/main.script", "script");
    root.write("data/blueprints/gb-line.json", "{\"components\":{\"blueprint\":\"line\",\"Selectable\":{\"name\":\"x\"}}}");
    root.write("data/blueprints/line.json",
        "{\"components\":{\"BehaviourTree\":{\"t\":\"infantry\"},\"RangedWeapon\":{\"w\":\"musket\"},"
        "\"Morphable\":{\"b\":\"line-square\"}}}");
    root.write("data/blueprints/line-square.json", "{\"components\":{\"CloseWeapon\":{\"w\":\"bayonet\"}}}");
    root.write("data/blueprints/variants/gb-highland.json", "{\"components\":{\"blueprint\":\"gb-line\"}}");
    root.write("data/blueprints/gb-guns.json",
        "{\"components\":{\"RangedWeapon\":{\"l\":[{\"w\":\"cannon\"}]}},\"children\":{\"0\":\"limber\"}}");
    root.write("data/blueprints/limber.json", "{\"components\":{}}");
    root.write("data/blueprints/musket-ball.json", "{\"components\":{}}");
    root.write("data/blueprints/roundshot.json", "{\"components\":{}}");
    // No other file mentions this path; it follows from the weapon's name, cannon. The musket has
    // no such file, which is no difference.
    root.write("data/blueprints/weapon-spawn/cannon.json", "{\"components\":{}}");
    root.write("data/weapons/musket.json", "{\"projectile\":\"musket-ball\"}");
    root.write("data/weapons/cannon.json", "{\"projectile\":\"roundshot\"}");
    root.write("data/weapons/bayonet.json", "{}");
    root.write("data/weapons/claymore.json", "{}");
    root.write("data/behaviours/infantry.json", "{}");
    root.write("data/behaviours/turn-counter.json", "{}");
    // Files the battle never reads.
    root.write("data/blueprints/unused.json", "{\"components\":{}}");
    root.write("data/weapons/unused.json", "{}");

    const struct {
        const char* path;
        const char* reachedBy;
    } cases[] = {
        {"data/blueprints/gb-line.json", "the blueprint an entity names"},
        {"data/blueprints/line.json", "the parent a blueprint builds on"},
        {"data/blueprints/variants/gb-highland.json", "a variant an entity names"},
        {"data/blueprints/gb-guns.json", "the state's own spawnables"},
        {"data/blueprints/limber.json", "a blueprint's child"},
        {"data/blueprints/line-square.json", "what a unit morphs into"},
        {"data/blueprints/musket-ball.json", "a weapon's projectile"},
        {"data/blueprints/roundshot.json", "the projectile of a weapon in a list"},
        {"data/blueprints/weapon-spawn/cannon.json", "what a weapon leaves where it fires"},
        {"data/weapons/musket.json", "a blueprint's ranged weapon"},
        {"data/weapons/cannon.json", "a ranged weapon in a list"},
        {"data/weapons/bayonet.json", "a close weapon"},
        {"data/weapons/claymore.json", "an entity's own close weapon"},
        {"data/behaviours/infantry.json", "a blueprint's behaviour"},
        {"data/behaviours/turn-counter.json", "an entity's own behaviour"},
    };
    const ContentHash list("data/scenarios/field/state.json", root.path());
    const std::vector<std::string> paths = pathsOf(list);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "data/blueprints/unused.json"), 0);
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "data/weapons/unused.json"), 0);
    // The version covers the unused files too and still matches: the comparison asks only whether
    // the scenario's files are in the version.
    auto version = ContentHash::ofDataFolder(root.path() + "data/");
    std::vector<std::string> differences;
    EXPECT_TRUE(ContentHash::matchesVersion(list, *version, differences)) << ::testing::PrintToString(differences);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.reachedBy);
        // Exactly once, even for gb-line, which entity 10 names and gb-highland builds on.
        EXPECT_EQ(std::count(paths.begin(), paths.end(), each.path), 1) << each.path;
        // Another player's copy of that file differs: the scenario no longer matches their version.
        TempFolder other;
        for (const std::string& path : paths)
            if (path.back() != '/')
                other.write(path, TempFolder::read(root.path() + path));
        // Has to follow the copying, which would bring the old text back. The files leading to
        // this one are intact, so it is still reached and its hash differs.
        other.write(each.path, "{\"changed\":true}");
        const ContentHash theirs("data/scenarios/field/state.json", other.path());
        EXPECT_FALSE(ContentHash::matchesVersion(theirs, *version, differences));
    }
}

} // namespace
