// Bad state documents and save files, read the way the session reads them: a good game is
// loaded and saved, the scenario closed, a damaged copy of the save loaded (it must fail with a
// line saying why, and crash nothing), the scenario closed again, and the good save loaded once
// more: it must give the same state as before, without a warning, so nothing of the failed load
// lingers in the store, the blueprints, the factories or the reader. Blueprints that cannot be
// read whole are logged and do not stop a load.
#include "state/StateBuilder.h"

#include "GameStateHarness.h"
#include "components/Blueprint.h"
#include "components/ParentLinkComponent.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "platform/ZipUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace state;
using components::ComponentType;

namespace state_builder_bad_input_test {

// A relative path with three uses: behind the resource root it is the file to open, it is the
// original state path written into saves, and it is the text one test searches a save for. The
// last two must match exactly.
const char* const kScenario = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";

// Unset gives an empty string, which leaves paths relative to the working directory. The value is
// joined to kScenario with nothing between, so it must end in a slash.
std::string resourceRoot()
{
    const char* root = std::getenv("VANDREL_RESOURCE_DIR");
    return root == nullptr ? std::string() : std::string(root);
}

// `text` with its first `from` replaced by `to`; the test fails when `from` is not there.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first match changes, so `from` has to be long enough for its first match to be the
    // intended place. When it is missing the text comes back undamaged and the test carries on,
    // already marked as failed.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// `text` with the first `type` component taken out of its entity (the entity keeps its others).
std::string withoutComponent(const std::string& text, const std::string& type)
{
    // The component is taken to end at the first closing brace, which holds only for one without
    // nested objects.
    const size_t start = text.find("\"" + type + "\":{");
    // Passes "not found" on, so that the single check below covers both searches.
    const size_t close = start == std::string::npos ? start : text.find('}', start);
    EXPECT_NE(close, std::string::npos) << type;
    if (close == std::string::npos)
        return text;
    // Exactly one neighbouring comma must go with the component, or the result is no longer JSON
    // and fails for the wrong reason. From {"A":1,"T":{"x":1}} the comma before goes, leaving
    // {"A":1}; from {"T":{"x":1},"B":2} the one after goes, leaving {"B":2}. A component on its
    // own has neither and leaves {}.
    size_t from = start;
    size_t to = close + 1;
    if (text[from - 1] == ',')
        --from; // a component after others
    else if (text[to] == ',')
        ++to; // the first of several
    return text.substr(0, from) + text.substr(to);
}

void writeFile(const std::string& path, const void* bytes, size_t size)
{
    // A failed ASSERT here only leaves this helper; the calling test runs on.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    // An empty vector's data pointer may be null, so nothing is passed to fwrite; the file is
    // still created with no bytes.
    if (size > 0)
        std::fwrite(bytes, 1, size, file);
    std::fclose(file);
}

// Starts each test with a good save in memory and the scenario closed. Tests damage copies of
// `good`, never the string itself, because every recovery check loads it again and compares
// against it.
class StateBuilderBadInputTest : public ::testing::Test {
protected:
    StateBuilderBadInputTest()
    {
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(game.loadFile(resourceRoot() + kScenario, StateLoadMode::ScenarioStart)) << game.lastError;
        good = save();
        // Only the address is kept. It is compared after later loads to show that closing a
        // scenario does not throw away and rebuild the cached blueprints.
        goodBlueprint = game.entities.getBlueprint(10);
        close();
    }

    std::string save() const { return game.writer.documentText(kScenario, "world.json", "main.script"); }

    // What the session does when a scenario closes; Worlds stay alive for the components that
    // were read against them.
    void close()
    {
        // Components go first, while the blueprints and the World they may refer to still exist.
        // The World is then moved out of the builder and kept until the fixture is destroyed.
        game.entities.clear();
        game.spawnables.clear();
        game.builder.reset();
        worlds.push_back(game.builder.takeWorld());
    }

    // After a failed load: closing leaves an empty store, and the good save then loads to the
    // same state as before, without a warning.
    void expectGoodLoadUnharmed()
    {
        // Closes first, since a failed load may have left entities or templates behind, and closes
        // again at the end so that the next case starts from an empty store. If the good load
        // itself fails, the ASSERT leaves this helper before that second close.
        close();
        EXPECT_EQ(game.entities.size(), 0u);
        EXPECT_EQ(game.spawnables.size(), 0u);
        vdl::test::LogCapture log;
        ASSERT_TRUE(game.loadText(good, StateLoadMode::SavedGame, "save.json")) << game.lastError;
        // The first logged line is shown on failure, so the cause can be read without running the
        // test again.
        EXPECT_EQ(log.warnings(), 0) << (log.lines().empty() ? std::string() : log.lines().front());
        // Compares the whole saved text, so a difference in any value that a save writes is
        // caught.
        EXPECT_EQ(save(), good);
        EXPECT_EQ(game.entities.getBlueprint(10), goodBlueprint) << "the cached blueprints are the same";
        close();
    }

    vdl::test::TempFolder folder;
    vdl::test::TempFolder settings;
    vdl::test::GameStateHarness game{settings.path()};
    std::vector<std::unique_ptr<staticmodel::World>> worlds;
    std::string good;
    const components::Blueprint* goodBlueprint = nullptr;
};

// One damaged copy of the good save: the text to find, what replaces it, and a piece of the
// message that must explain the refusal.
struct BadDocument {
    const char* what;
    std::string from; // the part of the good save that is damaged ("" damages nothing)
    std::string to;   // what takes its place
    const char* message;
    // Most cases read the text as a saved game; the mode is given only where it is itself the
    // reason for the failure.
    StateLoadMode mode = StateLoadMode::SavedGame;
};

// All cases run on one harness, one after another, so anything a failed load left behind would
// show in the good load that follows it.
TEST_F(StateBuilderBadInputTest, DamagedDocumentsFailWithTheirReasonAndLeaveNothingBehind)
{
    // The entity list alternates identifiers and objects. Taking the identifier together with the
    // start of its object pins the change to entity 10, as a bare "10," could match elsewhere.
    const std::string firstUnit = "10,{\"blueprint\":\"gb-line-infantry\",";
    // Several values sit just past a limit. The 600 nested arrays exceed the 512 allowed.
    // 4294967295 is the largest 32-bit number and means no entity; 4294967306 is 2^32 + 10, which
    // would pass for entity 10 if it were cut to 32 bits. The null stands where entity 10's object
    // is due. The good save read as a scenario fails on identifier 2147483648, or 2^31: a scenario
    // may only list identifiers below that, while a save also holds those given out by the game.
    const BadDocument cases[] = {
        // Malformed JSON.
        {"document cut short", "\"spawnable\":", "\"spawnable", "Can't parse 'save.json': JSON error"},
        {"nesting past the limit", "\"replay\":{}",
            "\"replay\":{\"x\":" + std::string(600, '[') + std::string(600, ']') + "}", "Nested deeper than 512 levels"},
        {"unclosed entity", "\"BehaviourTree\":{\"t\":\"infantry\"}},11,", "\"BehaviourTree\":{\"t\":\"infantry\"},11,",
            "Can't parse 'save.json'"},
        // Values of the wrong type.
        {"text for a hit point count", "\"HitPoints\":{\"c\":3", "\"HitPoints\":{\"c\":\"three\"", "HitPoints: HitPointsComponent did not expect a string: 'three'"},
        {"object for a position", "\"Position\":[6.350900173187256,3.0,0.0]", "\"Position\":{\"x\":1}", "Position: Did not expect StartObject here."},
        {"short position", "\"Position\":[6.350900173187256,3.0,0.0]", "\"Position\":[6.35]", "Position: Expected 3 numbers, found 1"},
        {"number for an allegiance", "\"Allegiance\":{\"s\":1}", "\"Allegiance\":1.5", "Allegiance: Did not expect Double here."},
        {"boolean among the AI sides", "\"aiSides\":[]", "\"aiSides\":[true]", "StateBuilder: Did not expect Bool here."},
        {"null for an entity", firstUnit, "10,null,{\"blueprint\":\"gb-line-infantry\",", "EntityFactory: Did not expect Null here."},
        // Names nobody knows.
        {"unknown component", "\"Facing\":[0.0,1.0]", "\"Facingg\":[0.0,1.0]", "EntityFactory: Unrecognised factory code 'Facingg'"},
        {"unknown component of the remembered entity", "\"replay\":{}", "\"replay\":{\"lm\":{\"e\":10,\"c\":{\"Facingg\":1}}}",
            "EntityFactory: Unrecognised factory code 'Facingg'"},
        {"unknown key of a side", "\"al\":\"Coalition\"", "\"al\":\"Coalition\",\"xx\":1", "Side: Unrecognised key 'xx'"},
        {"unknown side", "\"code\":\"gb\"", "\"code\":\"zz\"", "Side: Can't load side 'zz'"},
        // Identifiers out of their ranges.
        {"the no-entity identifier", firstUnit, "4294967295,{\"blueprint\":\"gb-line-infantry\",", "Could not create entity 4294967295"},
        {"an identifier past 32 bits", firstUnit, "4294967306,{\"blueprint\":\"gb-line-infantry\",", "StateBuilder: Did not expect Uint64 here."},
        {"a negative identifier", firstUnit, "-10,{\"blueprint\":\"gb-line-infantry\",", "StateBuilder: Did not expect Int here."},
        {"an identifier given twice", "11,{\"blueprint\"", "10,{\"blueprint\"", "Could not create entity 10"},
        {"a saved game started as a scenario", "", "",
            "Tried to create entity with manually-assigned ID 2147483648, which is greater than or equal to the limit (2147483648).",
            StateLoadMode::ScenarioStart},
        // A state the game cannot run.
        {"no turn counter", "", "", "Component type TurnCounter failed post-load validation"},
    };
    for (const BadDocument& c : cases) {
        SCOPED_TRACE(c.what);
        // Three kinds of damage: the turn counter case is picked by its name and has a whole
        // component cut out, an empty `from` keeps the good text so that only the mode differs,
        // and the rest replace one piece of text.
        const std::string text = std::string(c.what) == "no turn counter" ? withoutComponent(good, "TurnCounter")
            : c.from.empty()                                        ? good
                                                                    : replaced(good, c.from, c.to);
        {
            // The inner block ends this capture before the recovery check opens its own, which
            // counts warnings.
            vdl::test::LogCapture log;
            EXPECT_FALSE(game.loadText(text, c.mode, "save.json"));
            // The reason may be in the log or in the reader's last error, depending on which part
            // refused the document; either is accepted.
            EXPECT_TRUE(log.contains(c.message) || game.lastError.find(c.message) != std::string::npos)
                << "expected '" << c.message << "'; the reader said: " << game.lastError;
        }
        expectGoodLoadUnharmed();
    }
}

// A state whose links lead round a loop is refused when it is read, naming the file and the entity.
TEST_F(StateBuilderBadInputTest, StatesNobodyCouldPlayOnAreRefusedNamingTheEntity)
{
    // Both prefixes stop right after the blueprint's name and comma, so new components can be
    // inserted there, ahead of those the entity already has.
    const std::string unit = "10,{\"blueprint\":\"gb-line-infantry\",";
    const std::string next = "11,{\"blueprint\":\"gb-line-infantry\",";
    const auto onUnit = [&](const std::string& components) { return replaced(good, unit, unit + components + ","); };
    const auto onBoth = [&](const std::string& first, const std::string& second) {
        // The inner call changes entity 10 and the outer one entity 11. With ParentLink 11 put in
        // the first and 10 in the second, the chain runs 10, 11, 10.
        return replaced(replaced(good, unit, unit + first + ","), next, next + second + ",");
    };
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Each kind of link is tried as a loop of one and a loop of two. The child slots are marked
    // not permanent, and each link names a unit that exists, so the loop is the only thing wrong.
    // For two units the messages differ in where they stand: the child loop is reported at entity
    // 11, whose link closes it, and the parent loop at entity 10, where the walk began.
    const Case cases[] = {
        {"a unit whose ChildLinks name itself", onUnit("\"ChildLinks\":{\"l\":[{\"e\":10,\"p\":false}]}"),
            "the ChildLinks of entity 10 ('gb-line-infantry') name the entity itself"},
        {"two units each other's child", onBoth("\"ChildLinks\":{\"l\":[{\"e\":11,\"p\":false}]}",
             "\"ChildLinks\":{\"l\":[{\"e\":10,\"p\":false}]}"),
            "the ChildLinks of entity 11 ('gb-line-infantry') lead round a loop back to entity 10"},
        {"a unit its own parent", onUnit("\"ParentLink\":10"), "the ParentLink of entity 10 ('gb-line-infantry') names the entity itself"},
        {"two units each other's parent", onBoth("\"ParentLink\":11", "\"ParentLink\":10"),
            "the ParentLinks from entity 10 ('gb-line-infantry') lead round a loop back to entity 10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            vdl::test::LogCapture log;
            EXPECT_FALSE(game.loadText(c.text, StateLoadMode::SavedGame, "save.json"));
            // Unlike the damaged documents above, these must have their reason in the log, not
            // just in the reader's last error.
            EXPECT_TRUE(log.contains(c.message)) << "expected '" << c.message << "'; the reader said: " << game.lastError;
            EXPECT_TRUE(log.contains("Can't parse 'save.json'")) << "the refusal names the file";
        }
        expectGoodLoadUnharmed();
    }
}

// `text` with `member` added at the end of the first `type` component's object (a later key wins).
std::string withMember(const std::string& text, const std::string& type, const std::string& member)
{
    // The object must be flat and not empty: the first closing brace is taken as its end, and a
    // comma is always written before `member`. Adding "gt":2147483647 to "TurnCounter":{"gt":5}
    // gives {"gt":5,"gt":2147483647}, where the second value counts.
    const size_t start = text.find("\"" + type + "\":{");
    const size_t close = start == std::string::npos ? start : text.find('}', start);
    EXPECT_NE(close, std::string::npos) << type;
    if (close == std::string::npos)
        return text;
    return text.substr(0, close) + "," + member + text.substr(close);
}

// Numbers the rules would overflow on, a turn counter that could not run the battle or names a
// winner that is no side, a side that is also a unit and a unit that cannot finish a move are
// refused when read, naming the file and the field or the entity.
TEST_F(StateBuilderBadInputTest, StatesOutOfRangeOrThatCouldNotEndAreRefusedNamingWhy)
{
    // Entity 10 again serves as the unit to damage; components given to onUnit are inserted just
    // after its blueprint name.
    const std::string unit = "10,{\"blueprint\":\"gb-line-infantry\",";
    const auto onUnit = [&](const std::string& components) { return replaced(good, unit, unit + components + ","); };
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // These documents are well-formed and the values have the right type, so only range and sense
    // checks can refuse them. 2147483647 fits an int but exceeds the limit of 1000000 for 'gt',
    // and 3e38 fits a float but exceeds 1000. 1e308 fits a double but no float; it is put in front
    // of the existing numbers, so it is met before the surplus of numbers matters. The winner case
    // needs stage 2 as well, since the message concerns a battle that is over. The first Side
    // component belongs to entity 1, which a Position turns into a unit or marker.
    const Case cases[] = {
        {"a turn counter at the last turn an int holds", withMember(good, "TurnCounter", "\"gt\":2147483647"),
            "Number 2147483647 is out of range for 'gt' (-1000000 to 1000000)"},
        {"the first turn an int holds", withMember(good, "TurnCounter", "\"gt\":-2147483648"),
            "Number -2147483648 is out of range for 'gt'"},
        {"a step index at the end of an int", withMember(good, "TurnCounter", "\"si\":2147483647"),
            "Number 2147483647 is out of range for 'si'"},
        {"a side's unit count", withMember(good, "Side", "\"iuc\":2147483647"), "Number 2147483647 is out of range for 'iuc'"},
        {"a side's lost points", withMember(good, "Side", "\"lvp\":-2147483648"), "Number -2147483648 is out of range for 'lvp'"},
        {"a script's awarded points", withMember(good, "Side", "\"ahvp\":1e12"), "is out of range for 'ahvp'"},
        {"a weapon's rate multiplier", onUnit("\"RangedWeapon\":{\"w\":\"musket\",\"masm\":3e38}"),
            "Number 3e+38 is out of range for 'masm' (0 to 1000)"},
        {"a negative multiplier", onUnit("\"RangedWeapon\":{\"w\":\"musket\",\"masm\":-1}"), "is out of range for 'masm'"},
        {"a weapon group", onUnit("\"RangedWeapon\":{\"l\":[{\"w\":\"musket\",\"g\":2147483647}]}"),
            "Number 2147483647 is out of range for 'g'"},
        {"a place no float holds", replaced(good, "\"Position\":[", "\"Position\":[1e308,"),
            "Number 1e+308 is out of range for 'Position'"},
        {"a direction no float holds", replaced(good, "\"Facing\":[", "\"Facing\":[-1e300,"),
            "Number -1e+300 is out of range for 'Facing'"},
        {"a turn counter at stage 7", withMember(good, "TurnCounter", "\"st\":7"),
            "the turn counter's stage 'st' is 7, not 0 (before the battle), 1 (playing) or 2 (over)"},
        {"a battle over, won by no side", withMember(good, "TurnCounter", "\"st\":2,\"wi\":99"),
            "the battle is over and its winner 'wi', 99, is not a side"},
        {"a side that is also a unit", replaced(good, "\"Side\":{", "\"Position\":[1.0,1.0,0.0],\"Side\":{"),
            "side entity 1 is also a unit or a marker"},
        {"a unit that cannot gather speed", onUnit("\"Move\":{\"ms\":0,\"ma\":0}"),
            "entity 10 ('gb-line-infantry') moves at speed 'ms' 0 with acceleration 'ma' 0, so none of its moves could end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            vdl::test::LogCapture log;
            EXPECT_FALSE(game.loadText(c.text, StateLoadMode::SavedGame, "save.json"));
            EXPECT_TRUE(log.contains(c.message)) << "expected '" << c.message << "'; the reader said: " << game.lastError;
            // Checked apart from the reason, as the two may be logged on different lines.
            EXPECT_TRUE(log.contains("Can't parse 'save.json'")) << "the refusal names the file";
        }
        expectGoodLoadUnharmed();
    }
}

TEST_F(StateBuilderBadInputTest, DamagedBinFilesFailWithTheirReason)
{
    std::vector<unsigned char> bin;
    ASSERT_TRUE(encodeBinState(good, bin));
    // Changes only the four length bytes of a copy, lowest first, and leaves the stream intact, so
    // a failure comes from the length alone.
    const auto withLength = [&](uint32_t length) {
        std::vector<unsigned char> bytes = bin;
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<size_t>(i)] = static_cast<unsigned char>((length >> (8 * i)) & 0xFF);
        return bytes;
    };
    // The first eight bytes stay: the length and the first four of the stream. After them a fixed
    // pattern makes the garbage the same in every run; byte 8 becomes 8 * 131 + 7 = 1055, cut to
    // 31.
    std::vector<unsigned char> garbage = bin;
    for (size_t i = 8; i < garbage.size(); ++i)
        garbage[i] = static_cast<unsigned char>(i * 131 + 7);
    const auto size = static_cast<uint32_t>(good.size());
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        std::string message; // "%s" stands for the file's path
    };
    // 0x80000000 is the lowest signed 32-bit number, hence the minus sign in its message. Lengths
    // that are off by one are within range and are found out only when the stream is uncompressed.
    const Case cases[] = {
        {"empty file", {}, "Failed to uncompress %s"},
        {"length 0", withLength(0), "Invalid uncompressed length 0"},
        {"negative length", withLength(0x80000000u), "Invalid uncompressed length -2147483648"},
        {"length past 4 MiB", withLength(0x400001u), "Invalid uncompressed length 4194305"},
        {"length one short", withLength(size - 1), "Failed to uncompress %s"},
        {"length one long", withLength(size + 1), "Failed to uncompress %s"},
        {"truncated stream", std::vector<unsigned char>(bin.begin(), bin.begin() + static_cast<long>(bin.size() / 2)),
            "Failed to uncompress %s"},
        {"garbage stream", garbage, "Failed to uncompress %s"},
    };
    const std::string path = folder.file("save.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, as opening for writing empties it first.
        writeFile(path, c.bytes.data(), c.bytes.size());
        std::string message = c.message;
        // The 2 is the length of "%s". Messages about the length name no file and are left as they
        // are.
        if (const size_t at = message.find("%s"); at != std::string::npos)
            message.replace(at, 2, path);
        {
            vdl::test::LogCapture log;
            EXPECT_FALSE(game.loadFile(path, StateLoadMode::SavedGame));
            EXPECT_TRUE(log.contains(message)) << message;
        }
        expectGoodLoadUnharmed();
    }
    // The undamaged file loads.
    writeFile(path, bin.data(), bin.size());
    // Shows that the failures above came from the damage and not from the path or the way the
    // files are written.
    ASSERT_TRUE(game.loadFile(path, StateLoadMode::SavedGame)) << game.lastError;
    EXPECT_EQ(save(), good);
}

TEST_F(StateBuilderBadInputTest, AFailedStateOnlyLoadLeavesTheRunningWorldAlone)
{
    // A full load first provides the World that plays the running game. It is then taken from the
    // builder, so that the builder holds none when the state-only loads begin.
    ASSERT_TRUE(game.loadText(good, StateLoadMode::SavedGame, "save.json")) << game.lastError;
    std::unique_ptr<staticmodel::World> running = game.builder.takeWorld();
    ASSERT_NE(running, nullptr);
    const int hexes = running->hexCount();
    // The harness gets a bare pointer while `running` keeps ownership, so `running` has to outlive
    // every load below.
    game.runningWorld = running.get();
    game.runningStatePath = kScenario;
    // The first case alters the original state path in the save, which must equal runningStatePath
    // for a state-only load; the others fail while the state itself is being read.
    const BadDocument cases[] = {
        {"another scenario", kScenario, "data/elsewhere/state.json",
            "During state-only load, existing scenario was data/data-packs/core/scenarios/standard/quatre-bras/state.json, "
            "but loaded scenario for data/elsewhere/state.json"},
        {"unknown component", "\"Facing\":[0.0,1.0]", "\"Facingg\":[0.0,1.0]", "EntityFactory: Unrecognised factory code 'Facingg'"},
        {"document cut short", "\"spawnable\":", "\"spawnable", "Can't parse 'save.json'"},
    };
    // The shared recovery check is not used here, because it would load a World of its own; the
    // good state-only load after the loop takes its place.
    for (const BadDocument& c : cases) {
        SCOPED_TRACE(c.what);
        game.entities.clear(); // a state-only load starts from an empty store
        vdl::test::LogCapture log;
        EXPECT_FALSE(game.loadText(replaced(good, c.from, c.to), StateLoadMode::StateOnly, "save.json"));
        EXPECT_TRUE(log.contains(c.message) || game.lastError.find(c.message) != std::string::npos)
            << "expected '" << c.message << "'; the reader said: " << game.lastError;
        EXPECT_EQ(game.builder.world(), nullptr) << "a state-only load reads no World";
        // The hex count stands in for the running World being unchanged.
        EXPECT_EQ(running->hexCount(), hexes);
    }
    game.entities.clear();
    vdl::test::LogCapture log;
    // The same harness must still take a good state after three failures, and its save must match
    // the original text.
    ASSERT_TRUE(game.loadText(good, StateLoadMode::StateOnly, "save.json")) << game.lastError;
    EXPECT_EQ(log.warnings(), 0);
    EXPECT_EQ(save(), good);
    // `running` is destroyed at the end of this test, before the fixture's harness. The pointer is
    // cleared and the entities are removed while the World still exists.
    game.runningWorld = nullptr;
    game.runningStatePath.clear();
    game.entities.clear();
}

// Blueprints that cannot be read whole: each is logged, and a state whose entity names one does not
// load, for the entity would be another unit than the one the state was written with.
class StateBuilderBlueprintFaultTest : public ::testing::Test {
protected:
    // Each file is faulty in its own way: a parent that does not exist, a blueprint that is its
    // own parent, two that are each other's parent, a missing last brace, and a wrong top-level
    // key. The world and the empty script are sound, so that only the blueprints can make a load
    // fail.
    StateBuilderBlueprintFaultTest()
    {
        std::filesystem::create_directories(root.file("data/blueprints"));
        blueprint("orphan", R"({"components":{"blueprint":"nowhere","ParentLink":1}})");
        blueprint("self", R"({"components":{"blueprint":"self","ParentLink":2}})");
        blueprint("loop-a", R"({"components":{"blueprint":"loop-b","ParentLink":3}})");
        blueprint("loop-b", R"({"components":{"blueprint":"loop-a","Facing":[1,0]}})");
        blueprint("broken", R"({"components":{"ParentLink":4})");
        blueprint("misspelt", R"({"component":{"ParentLink":5}})");
        std::ofstream(root.file("world.json")) << vdl::test::worldText(4, 4);
        std::ofstream(root.file("main.script")) << "";
    }
    void blueprint(const std::string& name, const std::string& text)
    {
        std::ofstream(root.file("data/blueprints/" + name + ".json")) << text;
    }
    // The required entities come first here and `entities` follows them, so the fragment must not
    // be empty or end in a comma.
    std::string document(const std::string& entities) const
    {
        return "{\"originalstate\":\"" + root.file("state.json") + "\",\"world\":\"world.json\",\"entities\":[" +
            vdl::test::kRequiredEntities + "," + entities + "]}";
    }

    // The folders are declared first because the harness is constructed from their paths.
    vdl::test::TempFolder root;
    vdl::test::TempFolder settings;
    vdl::test::GameStateHarness game{settings.path(), root.path()};
};

TEST_F(StateBuilderBlueprintFaultTest, AnEntityWhoseBlueprintDoesNotLoadFailsTheLoad)
{
    struct Case {
        const char* blueprint;
        const char* message;
    };
    // "self" and "loop-a" have parent chains without an end, which a depth limit of 10 stops:
    // loop-a asks for loop-b, which asks for loop-a again. No file is written for "missing", so
    // there the entity's own blueprint is absent, while for "orphan" it is the parent's.
    const Case cases[] = {
        {"orphan", "BlueprintManager: Needed a blueprint called 'nowhere'"},
        {"self", "BlueprintManager: Reached recursion limit: 10"},
        {"loop-a", "BlueprintManager: Reached recursion limit: 10"},
        {"missing", "StateBuilder: Needed a blueprint called 'missing' for entity 7"},
        {"broken", "BlueprintManager: Can't parse 'data/blueprints/broken.json'"},
        {"misspelt", "BlueprintFactory: Unrecognised key 'component'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blueprint);
        const std::string entity = std::string("7,{\"blueprint\":\"") + c.blueprint + "\",\"Position\":[1,1,0]}";
        vdl::test::LogCapture log;
        // A new harness for each load keeps blueprints cached by an earlier case from hiding a
        // fault; the files under `root` are shared.
        vdl::test::GameStateHarness fresh{settings.path(), root.path()};
        EXPECT_FALSE(fresh.loadText(document(entity)));
        EXPECT_TRUE(log.contains(c.message)) << c.message;
        // The last error gives only the general outcome; the particular fault is in the log,
        // checked just before.
        EXPECT_NE(fresh.lastError.find("an entity could not be made"), std::string::npos) << fresh.lastError;
        // A spawnable template on such a blueprint fails the load the same way.
        vdl::test::GameStateHarness spawning{settings.path(), root.path()};
        // The faulty blueprint is now named only by the template "reserve", and the entity list
        // holds just the required ones, so the template must be what fails the load.
        EXPECT_FALSE(spawning.loadText("{\"originalstate\":\"" + root.file("state.json") +
            "\",\"world\":\"world.json\",\"spawnable\":{\"reserve\":{\"blueprint\":\"" + c.blueprint +
            "\",\"Position\":[1,1,0]}},\"entities\":[" + vdl::test::kRequiredEntities + "]}"));
        // The template must not be left registered half made, where a later spawn could find it.
        EXPECT_EQ(spawning.spawnables.find("reserve"), nullptr);
    }
}

} // namespace state_builder_bad_input_test
