/*
 * Feeds small JSON state documents to a builder through a test harness and checks what is left
 * behind: entities, sides, world, scripts, warnings and error texts. The fixture writes the world
 * and script files to a temporary folder and wraps each test's members in a document that refers
 * to them. Several tests run a table of cases; some build a new harness for each row, others share
 * one and clear the entities between loads. The last test has a top-level member delivered to a
 * recording JSON handler, which must pop itself when its value ends so that the builder can read
 * on.
 */
#include "state/StateBuilder.h"

#include "GameStateHarness.h"
#include "components/ParentLinkComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "state/TurnCounter.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "scripting/TriggerRunner.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace state;
using components::ComponentType;

namespace {

// A scenario folder of its own (tests run in parallel) with a 4 x 3 world, a script and the
// harness that reads states of it.
class StateBuilderTest : public ::testing::Test {
protected:
    StateBuilderTest()
    {
        write("world.json", vdl::test::worldText(4, 3));
        write("main.script", "trigger(\"T\", StartTurn) {\n conditions = { return 1; }\n actions = { autosave(); }\n}\n");
        write("broken.script", "trigger(\"T\", NoSuchEvent) {\n");
    }

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything can read it.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder.file(name)) << text; }
    std::string statePath() const { return folder.file("state.json"); }
    // A document of the scenario: "originalstate", "world" and `rest` (members after a comma).
    std::string document(const std::string& rest, const std::string& world = "world.json") const
    {
        // Members in rest come after the world and before the required entities. If rest has its
        // own "entities", the key occurs twice and the required ones are read second, which
        // decides the automatic identifiers they receive.
        return "{\"originalstate\":\"" + statePath() + "\",\"world\":\"" + world + "\"" + (rest.empty() ? "" : "," + rest) +
            ",\"entities\":[" + vdl::test::kRequiredEntities + "]}";
    }

    vdl::test::TempFolder folder;
    vdl::test::TempFolder settings;
    vdl::test::GameStateHarness game{settings.path()};
};

TEST_F(StateBuilderTest, EntitiesTakeTheirOwnOrAutomaticIdentifiers)
{
    // A number in the list gives the identifier of the object after it, and an object without a
    // number takes the next automatic one. So 5 gets parent 7, and the second object becomes
    // kFirstNormalId with parent 8.
    ASSERT_TRUE(game.loadText(document("\"entities\":[5,{\"ParentLink\":7},{\"ParentLink\":8}]"))) << game.lastError;
    ASSERT_TRUE(game.entities.exists(5));
    ASSERT_TRUE(game.entities.exists(kFirstNormalId));
    EXPECT_NE(game.entities.getComponent(kFirstNormalId + 1, ComponentType::TurnCounter), nullptr)
        << "the turn counter listed after them takes the next automatic identifier";
    EXPECT_EQ(game.entities.getComponent<components::ParentLinkComponent>(5)->parent, 7u);
    EXPECT_EQ(game.entities.getComponent<components::ParentLinkComponent>(kFirstNormalId)->parent, 8u);
    EXPECT_EQ(game.builder.scenarioFolder(), folder.path());
    EXPECT_EQ(game.builder.stateFilePath(), statePath());
    ASSERT_NE(game.builder.world(), nullptr);
    // The fixture's world is 4 by 3, hence 12 hexes.
    EXPECT_EQ(game.builder.world()->hexCount(), 12);
}

TEST_F(StateBuilderTest, AutomaticIdentifiersAreForSavedGamesOnly)
{
    // The explicit identifier equals the limit itself, the smallest value that a scenario start
    // must refuse.
    const std::string text = document("\"entities\":[2147483648,{}]");
    {
        vdl::test::LogCapture log;
        EXPECT_FALSE(game.loadText(text, StateLoadMode::ScenarioStart));
        EXPECT_TRUE(log.contains("greater than or equal to the limit (2147483648)"));
        EXPECT_TRUE(log.contains("Could not create entity 2147483648"));
    }
    // The same text is read again by the same harness, so entities are cleared first; what exists
    // afterwards must come from the second load.
    game.entities.clear();
    ASSERT_TRUE(game.loadText(text, StateLoadMode::SavedGame));
    EXPECT_TRUE(game.entities.exists(kFirstNormalId));
    // The turn counter and the script UI holder took the next two.
    EXPECT_EQ(game.entities.createEntity(false), kFirstNormalId + 3);
}

TEST_F(StateBuilderTest, StructuralSurprisesWarnAndReadingGoesOn)
{
    // A null warning means that no particular text is expected; it does not assert that the log
    // stayed empty.
    struct Case {
        const char* what;
        std::string members;
        const char* warning;
    };
    // The state number in a message is the reader's own: 1 at the top level, 2 inside aiSides. The
    // row that gives a number for the world still loads, because the document has already named
    // world.json before its second "world" key arrives.
    const Case cases[] = {
        {"empty net side key", "\"netSides\":{\"\":\"ann\"}", "Encountered 0 length net side key"},
        {"number at the top", "\"title\":5", "StateBuilder: Did not expect UInt while in state 1."},
        {"number for the world", "\"world\":5,\"script\":\"main.script\"", "StateBuilder: Did not expect UInt while in state 1."},
        {"net side key that is no number", "\"netSides\":{\"two\":\"ann\"}", "StateBuilder: net side key 'two' is not a side number"},
        {"array of an unknown key", "\"extra\":[1,{\"a\":[2]},\"x\"]", "StateBuilder: Did not expect an array while in state 1."},
        {"string in aiSides", "\"aiSides\":[\"two\"]", "StateBuilder: Did not expect a string while in state 2. String: 'two'"},
        {"spawnable without a name", "\"spawnable\":{\"a\":{},\"b\":{}}", nullptr},
        {"object of an unknown key", "\"extra\":{\"entities\":[1,{}]}", nullptr},
        {"desc with objects", "\"desc\":[{\"for\":1,\"text\":\"x\"},\"y\",3]", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new harness for each row ensures that entity 3 cannot be left over from an earlier
        // one.
        vdl::test::GameStateHarness fresh{settings.path()};
        vdl::test::LogCapture log;
        // Entity 3 is listed after the surprising member, so it exists only if the reader found
        // its way back to the top level.
        EXPECT_TRUE(fresh.loadText(document(c.members + ",\"entities\":[3,{}]"))) << fresh.lastError;
        EXPECT_TRUE(fresh.entities.exists(3)) << "the members after the surprise were read";
        if (c.warning != nullptr) {
            EXPECT_TRUE(log.contains(c.warning)) << c.warning;
        }
    }
}

TEST_F(StateBuilderTest, FailedLoadsSayWhy)
{
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Each row is a whole document with a piece of the expected message. The truncated one keeps
    // 30 characters, 18 of which are the first key and the quote that opens its value, so no
    // closing brace is left. The doubled escapes in the backslash row reach JSON as two
    // backslashes and decode to one. In "x/../../main.script" one step down and two up end one
    // level above the folder, so checking only for a leading ".." would miss it. The lower-case
    // "position" row shows that component keys are case-sensitive.
    const Case cases[] = {
        {"missing world file", document("", "nowhere.json"), "World file does not exist: "},
        {"world that does not build", document("", "main.script"), "WorldBuilder: "},
        {"script that does not parse", document("\"script\":\"broken.script\""), "Can't parse script:"},
        {"unknown component key", document("\"entities\":[{\"position\":[1,2,3]}]"), "Unrecognised factory code 'position'"},
        {"malformed JSON", document("\"entities\":[{]"), "Can't parse 'state.json'"},
        {"truncated document", document("\"entities\":[").substr(0, 30), "Can't parse 'state.json'"},
        {"no world at all", "{\"entities\":[]}", "StateBuilder: the state names no world"},
        {"entity before the world", "{\"originalstate\":\"" + statePath() + "\",\"entities\":[{}],\"world\":\"world.json\"}",
            "No World after parsing entity for live state."},
        // Paths from a received save stay where they belong.
        {"world above the scenario folder", document("", "../world.json"), "StateBuilder: world file '../world.json' is outside the scenario folder"},
        {"world by absolute path", document("", folder.file("world.json")), "is outside the scenario folder"},
        {"world through a backslash", document("", "sub\\\\world.json"), "is outside the scenario folder"},
        {"script above the scenario folder", document("\"script\":\"x/../../main.script\""),
            "StateBuilder: script file 'x/../../main.script' is outside the scenario folder"},
        {"original state climbing out", "{\"originalstate\":\"data/../../state.json\",\"world\":\"world.json\"}",
            "StateBuilder: original state path 'data/../../state.json' leaves its folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vdl::test::GameStateHarness fresh{settings.path()};
        vdl::test::LogCapture log;
        const bool loaded = fresh.loadText(c.text);
        // The comparison goes through std::string because what is a char pointer, and == on two
        // pointers would compare addresses. This row is checked by its log message alone and must
        // skip the expectation of failure below.
        if (std::string(c.what) == "entity before the world") {
            // The entity exists but without components; the load itself goes on.
            EXPECT_TRUE(log.contains(c.message));
            continue;
        }
        EXPECT_FALSE(loaded);
        // Some failures are reported in the log and others in the harness's error text, so finding
        // the message in either is enough.
        EXPECT_TRUE(log.contains(c.message) || fresh.lastError.find(c.message) != std::string::npos)
            << c.message << " / " << fresh.lastError;
    }
}

TEST_F(StateBuilderTest, AFailedScriptKeepsTheInstalledRunner)
{
    ASSERT_TRUE(game.loadText(document("\"script\":\"main.script\"")));
    // The address is kept so that the check after the failed load can tell the same runner from an
    // equal replacement.
    const scripting::TriggerRunner* running = game.events.triggerRunner();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(game.builder.scripts(), running);
    vdl::test::LogCapture log;
    EXPECT_FALSE(game.loadText(document("\"script\":\"broken.script\"")));
    EXPECT_TRUE(log.contains("Can't parse script:"));
    // The builder and the event side part here: the builder has no scripts to offer after the
    // failure, while the events keep the runner they had.
    EXPECT_EQ(game.builder.scripts(), nullptr);
    EXPECT_EQ(game.events.triggerRunner(), running) << "the running scripts stay installed";
}

TEST_F(StateBuilderTest, StateOnlyLoadMustNameTheRunningScenario)
{
    ASSERT_TRUE(game.loadText(document("")));
    // The local pointer now owns the World and the harness gets only a raw pointer, so this
    // variable has to outlive the loads below.
    std::unique_ptr<staticmodel::World> world = game.builder.takeWorld();
    game.runningWorld = world.get();
    // This differs from the "originalstate" that document() writes, which is what the load must
    // notice.
    game.runningStatePath = "data/other/state.json";
    game.entities.clear();
    EXPECT_FALSE(game.loadText(document("\"entities\":[4,{}]"), StateLoadMode::StateOnly));
    EXPECT_NE(game.lastError.find("During state-only load, existing scenario was data/other/state.json, but loaded scenario for "),
        std::string::npos) << game.lastError;
    // The path is the first member of the document, so the mismatch stops the load before entity 4
    // is reached.
    EXPECT_FALSE(game.entities.exists(4));

    // With the matching path the same kind of load succeeds, even though the document names a
    // world file that does not exist.
    game.runningStatePath = statePath();
    ASSERT_TRUE(game.loadText(document("\"entities\":[4,{}]", "nowhere.json"), StateLoadMode::StateOnly)) << game.lastError;
    EXPECT_TRUE(game.entities.exists(4)) << "the running World serves; the world key is ignored";
}

TEST_F(StateBuilderTest, ModeAndItsArgumentsMustAgree)
{
    staticmodel::World* noWorld = nullptr;
    // A real World is taken from one ordinary load. The lambda uses EXPECT_TRUE because gtest's
    // ASSERT macros can only be used in functions that return void.
    std::unique_ptr<staticmodel::World> world = [&] {
        EXPECT_TRUE(game.loadText(document("")));
        return game.builder.takeWorld();
    }();
    struct Case {
        StateLoadMode mode;
        const staticmodel::World* world;
        std::string path;
        const char* warning;
    };
    // A state-only load needs both a World and a path, while the other two modes are given
    // neither. Each faulty row breaks just one of the two conditions, so its warning shows which
    // argument was wrong.
    const Case cases[] = {
        {StateLoadMode::ScenarioStart, noWorld, "", nullptr},
        {StateLoadMode::StateOnly, world.get(), "s.json", nullptr},
        {StateLoadMode::StateOnly, noWorld, "s.json", "Incompatible newMode and newWorldAlreadyLoaded parameters."},
        {StateLoadMode::SavedGame, world.get(), "", "Incompatible newMode and newWorldAlreadyLoaded parameters."},
        {StateLoadMode::StateOnly, world.get(), "", "Incompatible newMode and newStateFilePathRelativeAlreadyLoaded parameters."},
        {StateLoadMode::SavedGame, noWorld, "s.json", "Incompatible newMode and newStateFilePathRelativeAlreadyLoaded parameters."},
    };
    for (const Case& c : cases) {
        vdl::test::LogCapture log;
        game.builder.setMode(c.mode, c.world, c.path);
        // A mismatch only warns; the requested mode is set all the same.
        EXPECT_EQ(game.builder.mode(), c.mode);
        if (c.warning == nullptr)
            EXPECT_EQ(log.warnings(), 0);
        else
            EXPECT_TRUE(log.contains(c.warning)) << c.warning;
    }
}

TEST_F(StateBuilderTest, SidesOfTheDocumentAndTheStartOptions)
{
    // The document lists side 3 twice under netSides, and the later name "cy" is the one kept.
    ASSERT_TRUE(game.loadText(document("\"aiSides\":[1,2,3],\"netSides\":{\"2\":\"ann\",\"3\":\"bob\",\"3\":\"cy\"},\"netInstanceID\":\"g7\""),
        StateLoadMode::SavedGame));
    // The first AI side that a remote player plays is no AI side.
    EXPECT_EQ(game.builder.aiSides().size(), 2u);
    // Sides 1, 2 and 3 are listed as AI, and 2 and 3 are also remote. Only the first match, 2, is
    // removed, which leaves two entries.
    EXPECT_EQ(game.builder.aiSides().count(2), 0u);
    EXPECT_EQ(game.builder.netSides().at(3), "cy");
    EXPECT_EQ(game.builder.netInstanceID(), "g7");

    // A scenario start takes its sides from these options. The document loaded below contradicts
    // them on purpose: it lists 2 and 3 as AI and gives side 1 a remote player, yet only side 1
    // must come out as AI, with the difficulty of its participant entry.
    StartOptions options;
    options.participants = {{1, AIDifficulty::Hard}, {2, AIDifficulty::Casual}};
    options.computerSides = {1};
    game.builder.setStartOptions(options);
    // Counts the calls instead of validating, so the test can see that one scenario start asks
    // exactly once.
    struct CountingValidator final : ParticipantValidator {
        void validateParticipants(const std::map<uint32_t, AIDifficulty>&) override { ++starts; }
        uint32_t starts = 0;
    } armySession;
    game.builder.setArmySession(&armySession);
    game.builder.reset();
    game.entities.clear();
    ASSERT_TRUE(game.loadText(document("\"aiSides\":[2,3],\"netSides\":{\"1\":\"ann\"},\"entities\":["
                                       "1,{\"Side\":{\"code\":\"pr\",\"al\":\"Coalition\"}},"
                                       "2,{\"Side\":{\"code\":\"fr\",\"al\":\"Empire\",\"aid\":\"Hard\"}}]"),
        StateLoadMode::ScenarioStart));
    EXPECT_EQ(armySession.starts, 1u);
    ASSERT_EQ(game.builder.aiSides().size(), 1u);
    EXPECT_EQ(game.builder.aiSides().at(1), AIDifficulty::Hard);
    EXPECT_TRUE(game.builder.netSides().empty()) << "a scenario start without a challenge has no remote sides";
    // Each participant's Side takes the difficulty it was started with; hidden hexes cover the map.
    const auto* first = game.entities.getComponent<components::SideComponent>(1);
    const auto* second = game.entities.getComponent<components::SideComponent>(2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->aiDifficulty, AIDifficulty::Hard);
    // The document gives side 2 the difficulty Hard, but its participant entry says Casual, and
    // the entry wins.
    EXPECT_EQ(second->aiDifficulty, AIDifficulty::Casual);
    // One flag for each of the 4 x 3 hexes, all false at the start.
    EXPECT_EQ(first->hexVisibility, std::vector<bool>(12, false));

    // With a challenge the remote sides come from it and replace the document's, so side 3 with
    // "bob" must not appear. The empty name of side 1 is kept as an entry, not dropped.
    options.challenge = ChallengeStart{"c-42", {{1, ""}, {2, "ann"}}};
    game.builder.setStartOptions(options);
    game.entities.clear();
    ASSERT_TRUE(game.loadText(document("\"netSides\":{\"3\":\"bob\"}"), StateLoadMode::ScenarioStart));
    EXPECT_EQ(game.builder.netSides(), (std::map<uint32_t, std::string>{{1, ""}, {2, "ann"}}));
    EXPECT_EQ(game.builder.netInstanceID(), "c-42");
}

// The loss-smoothing choice ("dls") is made when a battle begins and travels with it: a saved game
// keeps its own whatever the options of the last start in the same run said.
TEST_F(StateBuilderTest, TheLossSmoothingChoiceIsTheStartsOrTheSavedGames)
{
    // The savedCounter text is spliced in behind the "ps" member, so a non-empty one has to begin
    // with its own comma.
    struct Case {
        const char* what;
        StateLoadMode mode;
        bool chosenAtStart;
        const char* savedCounter; // the saved turn counter's members besides "ps"
        bool expected;
    };
    // In every row the option and the saved counter disagree, so the expected value shows which
    // source was used: the option for a scenario start, the saved member for a saved game. A
    // missing "dls" counts as false.
    const Case cases[] = {
        {"a start with the box ticked", StateLoadMode::ScenarioStart, true, "", true},
        {"a start with the box clear", StateLoadMode::ScenarioStart, false, ",\"dls\":1", false},
        {"a saved game of a ticked battle, after a start without", StateLoadMode::SavedGame, false, ",\"dls\":1", true},
        {"a saved game of a clear battle, after a start with", StateLoadMode::SavedGame, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartOptions options;
        options.turnFlag = c.chosenAtStart;
        game.builder.setStartOptions(options);
        game.entities.clear();
        // The entities are spelled out here instead of going through document(), because the turn
        // counter needs members that vary by row. Its "ps" refers to entity 901, which is listed
        // before it.
        const std::string entities = std::string(R"(901,{"Side":{"code":"pr","al":"Coalition"}},{"TurnCounter":{"ps":901)") +
            c.savedCounter + R"(}},{"ScriptUI":{}})";
        const std::string text = "{\"originalstate\":\"" + statePath() + "\",\"world\":\"world.json\",\"entities\":[" +
            entities + "]}";
        ASSERT_TRUE(game.loadText(text, c.mode)) << game.lastError;
        const auto* counter = turnCounter(game.entities);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->startFlag, c.expected);
        // The rows share one harness, so the builder is reset here and the entities are cleared
        // before the next load.
        game.builder.reset();
    }
}

// Writes the events of one value as text ("{ k 1 [ 2 ] }") and pops itself when the value ends,
// as a caller's reader of a top-level member must.
class StateMemberRecorder : public vdl::utils::JsonHandler {
public:
    // Tokens are joined by single spaces, and strings appear without quotes, so a key and a string
    // value look alike in the text.
    std::string text;
    int values = 0; // values read whole

    bool onNull() override { return scalar("null"); }
    bool onBool(bool value) override { return scalar(value ? "true" : "false"); }
    bool onInt(int32_t value) override { return scalar(std::to_string(value)); }
    bool onUint(uint32_t value) override { return scalar(std::to_string(value)); }
    bool onInt64(int64_t value) override { return scalar(std::to_string(value)); }
    bool onUint64(uint64_t value) override { return scalar(std::to_string(value)); }
    bool onDouble(double value) override { return scalar(std::to_string(value)); }
    // Keys are recorded as strings too. A key stands inside an object, where the depth is at least
    // 1, so it cannot be mistaken for a complete value. The length is used because the characters
    // need not end in a null.
    bool onString(const char* chars, uint32_t length, bool) override { return scalar(std::string(chars, length)); }
    bool onStartObject() override { return open("{"); }
    bool onEndObject(uint32_t) override { return close("}"); }
    bool onStartArray() override { return open("["); }
    bool onEndArray(uint32_t) override { return close("]"); }
    // The recorder handles nested values by counting depth and pushes no handler of its own, so
    // there is no child result to process.
    bool childFinished(vdl::utils::JsonHandler*) override { return true; }
    std::string name() const override { return "StateMemberRecorder"; }

private:
    void append(const std::string& token) { text += text.empty() ? token : " " + token; }
    // Outside any object or array a scalar is the whole member, so it ends the recording at once;
    // inside one it is just another token.
    bool scalar(const std::string& token)
    {
        append(token);
        if (m_depth == 0)
            finish();
        return true;
    }
    bool open(const char* token)
    {
        append(token);
        ++m_depth;
        return true;
    }
    // Objects and arrays share one counter, since well-formed JSON closes them in matching order.
    // For [-4,"x",[]] the depth goes 1, 2, 1, 0, and only the last bracket finishes the value.
    bool close(const char* token)
    {
        append(token);
        if (--m_depth == 0)
            finish();
        return true;
    }
    // Popping returns the following events to the reader underneath. Without it, the document's
    // next members would be recorded here and entity 3 would not be created.
    void finish()
    {
        ++values;
        popHandler();
    }
    // Back at 0 after each complete value, which is what lets scalar and close recognise the end.
    int m_depth = 0;
};

TEST_F(StateBuilderTest, MembersTheCallerAsksForAreHandedToItsReader)
{
    struct Case {
        const char* what;
        std::string members;
        const char* recorded; // null: the reader is not called
    };
    // The rows without a recorded text show what does not count as the member: the same key nested
    // in another object, and the same word used as a string value. The row with the value "world"
    // checks the reverse, that a member's content is not taken for a key the builder knows.
    const Case cases[] = {
        {"object with nested values", R"("memory":{"sides":{"2":[1,{"a":null}]},"seen":true})",
            "{ sides { 2 [ 1 { a null } ] } seen true }"},
        {"array", R"("memory":[-4,"x",[]])", "[ -4 x [ ] ]"},
        {"string that names a known key", R"("memory":"world")", "world"},
        {"number", R"("memory":7)", "7"},
        {"null", R"("memory":null)", "null"},
        {"after the entities", R"("entities":[4,{}],"memory":{"k":1})", "{ k 1 }"},
        {"member absent", R"("other":{"memory":1})", nullptr},
        {"the key as a value", R"("netInstanceID":"memory","aiSides":[])", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vdl::test::GameStateHarness fresh{settings.path()};
        StateMemberRecorder recorder;
        // The reader has to be registered before the load, since the builder looks for the key
        // while it parses.
        fresh.builder.setMemberReader("memory", &recorder);
        EXPECT_TRUE(fresh.loadText(document(c.members + ",\"entities\":[3,{}]"))) << fresh.lastError;
        EXPECT_TRUE(fresh.entities.exists(3)) << "the members after it were read";
        // Counting complete values as well as comparing text catches a reader that was entered but
        // did not reach its end.
        EXPECT_EQ(recorder.values, c.recorded != nullptr ? 1 : 0);
        EXPECT_EQ(recorder.text, c.recorded != nullptr ? c.recorded : "");
    }

    // A forgotten key is skipped again, and the reader is left alone.
    StateMemberRecorder recorder;
    game.builder.setMemberReader("memory", &recorder);
    game.builder.setMemberReader("memory", nullptr);
    EXPECT_TRUE(game.loadText(document(R"("memory":{"entities":[9,{}]})"))) << game.lastError;
    EXPECT_EQ(recorder.values, 0);
    EXPECT_FALSE(game.entities.exists(9)) << "the skipped member's content is no entity";
}

} // namespace
