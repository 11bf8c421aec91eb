/*
 * Loads trigger scripts, fires events at them and compares the commands they call with an expected
 * list. A text goes through the parser into a TriggerRunner, the event manager takes that runner
 * over, and a fired event makes it check conditions and run actions through the command manager.
 * The handlers registered here record their calls in one list, and some also change the turn
 * counter or the trigger variables that later conditions read. The tests need the game's data
 * files beside the executable, and VANDREL_TEST_DATA set to the test data folder with a separator
 * at its end.
 */
#include "scripting/TriggerRunner.h"

#include "state/TurnCounter.h"
#include "support/LogCapture.h"
#include "ScriptTestSupport.h"
#include "core/Config.h"
#include "components/ScriptComponent.h"
#include "components/TurnCounterComponent.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/ScriptParser.h"
#include "state/EntityManager.h"
#include "utils/Files.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

using vdl::test::LogCapture;

using namespace scripting;

namespace {

// A game with a turn counter and a ScriptUI entity, and test handlers under the names of the
// state commands the scripts call.
class TriggerRunnerTest : public ::testing::Test {
protected:
    TriggerRunnerTest()
    {
        const state::EntityID game = entities.createEntity(false);
        auto counter = std::make_unique<components::TurnCounterComponent>();
        counter->gameTurn = 1;
        counter->phasingSide = 1;
        entities.addComponent(std::move(counter), game);
        entities.addComponent(std::make_unique<components::ScriptComponent>(), game);
        entities.createEntityWithId(1, 0);
        entities.createEntityWithId(2, 0);

        // Records the call and also marks the game over in the turn counter, which the game-over
        // checks need in order to see the rest of a run stop.
        commands.registerCommand("victory", [this](uint32_t side) {
            calls.push_back("victory(" + std::to_string(side) + ")");
            turnCounter().stage = components::TurnCounterStage::Over;
            turnCounter().winner = side;
        }, "", this);
        commands.registerCommand("gameOver", [this] {
            calls.push_back("gameOver");
            turnCounter().stage = components::TurnCounterStage::Over;
        }, "", this);
        // Stores the value as well as recording the call: a script that tests its own variable can
        // only behave differently on the next event if the value is kept.
        commands.registerCommand("setTriggerVar", [this](const std::string& trigger, const std::string& name,
                                                      const std::string& value) {
            calls.push_back("setTriggerVar(" + trigger + "," + name + "," + value + ")");
            script().triggerVariables[trigger][name] = value;
        }, "", this);
        commands.registerCommand("scoreAdHocVPs", [this](uint32_t side, int32_t amount) {
            calls.push_back("score(" + std::to_string(side) + "," + std::to_string(amount) + ")");
        }, "", this);
        commands.registerCommand("autosave", [this] { calls.push_back("autosave"); }, "", this);
        commands.registerCommand("setObjectiveState", [this](uint32_t objective, uint32_t state) {
            calls.push_back("setObjectiveState(" + std::to_string(objective) + "," + std::to_string(state) + ")");
        }, "", this);
        commands.registerCommand("log", [this](const std::string& text) { calls.push_back("log(" + text + ")"); }, "",
            this);
        // The lambda keeps the bare pointer, which stays valid because it points at a string
        // literal.
        for (const char* name : {"a", "b", "c", "d"})
            commands.registerCommand(name, [this, name] { calls.push_back(name); }, "", this);
    }

    components::TurnCounterComponent& turnCounter()
    {
        // Looked up on each call and dereferenced unchecked, so it must not be used once a test
        // has removed the component.
        return *state::turnCounter(entities);
    }
    components::ScriptComponent& script()
    {
        return *entities.getComponent<components::ScriptComponent>(entities.firstHolder(components::ComponentType::ScriptUI));
    }

    // Parses `text` as a whole script into a new runner, installed in the event manager.
    std::string load(const std::string& text)
    {
        // The raw pointer is taken before ownership moves on and stays good on either path below:
        // the event manager or the rejected member holds the runner until it is replaced.
        auto made = std::make_unique<TriggerRunner>(commands, entities, "test");
        runner = made.get();
        ScriptParser parser(*made, commands, queries, entities);
        // finish() judges the end of the input, so it is asked only when the text itself was
        // accepted.
        if (parser.parseText(text))
            parser.finish();
        if (parser.error().empty()) {
            events.setTriggerRunner(std::move(made));
        } else {
            // Removing the runner loaded before keeps a later event from running the triggers of
            // an earlier script.
            events.setTriggerRunner(nullptr);
            rejected = std::move(made); // never installed; kept for the test to look at
        }
        return parser.error();
    }

    void fire(EventTypeId id) { events.fire(EventData(id)); }

    // The managers are built from members declared above them, so the order matters: entities and
    // config first, then queries, factory and commands.
    state::EntityManager entities;
    core::Config config{freshFolder()};
    QueryManager queries{entities, config};
    ScriptMethodFactory factory{queries};
    CommandManager commands{factory};
    EventManager events;
    TriggerRunner* runner = nullptr;            // the last one loaded
    std::unique_ptr<TriggerRunner> rejected; // the last one that did not parse
    std::vector<std::string> calls;
};

// Joins without adding a separator, so the executable's directory has to come back with one at its
// end.
std::string dataPath(const std::string& relative)
{
    return vdl::utils::getExecutableDirectory() + relative;
}

} // namespace

TEST_F(TriggerRunnerTest, SampleScenarioAndGlobalScriptsRun)
{
    LogCapture log;
    auto owned = std::make_unique<TriggerRunner>(
        dataPath("data/data-packs/core/scenarios/standard/quatre-bras/main.script"), commands, queries, entities,
        "main.script");
    // The reference stays good after the pointer is moved from, since ownership changes hands and
    // the object stays where it is.
    TriggerRunner& sample = *owned;
    ASSERT_EQ(sample.error(), "");
    ASSERT_EQ(sample.triggers().size(), 10u); // eight of the scenario, then two global ones
    EXPECT_EQ(sample.triggers()[8]->name(), "TurnLimit");
    events.setTriggerRunner(std::move(owned));

    fire(EventTypeId::StartGameTurn);
    fire(EventTypeId::StartTurn); // turn 1: no reinforcements yet
    // StartTurn is fired twice on turn 3, yet the list below holds the arrived variable being set
    // only once: the second event must not bring the reinforcements again.
    turnCounter().gameTurn = 3;
    fire(EventTypeId::StartTurn);
    fire(EventTypeId::StartTurn);
    events.fire(EventData::make(EventTypeId::ControlPointCapture, uint32_t{40}, uint32_t{7}));
    events.fire(EventData::make(EventTypeId::ControlPointCapture, uint32_t{40}, uint32_t{0}));
    // EndGameTurn on turn 8 brings the closing log, the two objective changes and the victory that
    // sets the winner checked below.
    turnCounter().gameTurn = 8;
    fire(EventTypeId::EndGameTurn);
    fire(EventTypeId::StartGameTurn); // the game is over: nothing runs
    EXPECT_EQ(calls, (std::vector<std::string>{"autosave", "setTriggerVar(Reinforcements,arrived,1.000000)", "score(1,5)",
                         "score(1,1)", "score(2,10)",
                         "log(Ney's time has run out: the Coalition still holds the crossroads after eight game turns)",
                         "setObjectiveState(80,1)", "setObjectiveState(81,2)", "victory(1)"}));
    EXPECT_EQ(turnCounter().winner, 1u);
    EXPECT_EQ(log.warnings(), 0);

    // Only parsed, neither installed nor run. Loading from a file adds the global script here too,
    // so the six triggers are four of its own and the two global ones.
    TriggerRunner ligny(dataPath("data/data-packs/core/scenarios/standard/ligny/main.script"), commands, queries,
        entities, "main.script");
    EXPECT_EQ(ligny.error(), "");
    EXPECT_EQ(ligny.triggers().size(), 6u);
}

// Chain checks that one branch runs and that the statement after the chain runs whichever it was.
// Plain checks an if without else, where only the body is skipped when x is 0.
TEST_F(TriggerRunnerTest, IfElseChains)
{
    const std::string text = R"(
        trigger("Chain", StartTurn) {
            actions = {
                if (x == 1) { a(); } else if (x == 2) { b(); } else { c(); }
                d();
            }
        }
        trigger("Plain", EndTurn) {
            actions = { if (x == 1) { a(); } b(); }
        })";
    ASSERT_EQ(load(text), "");
    for (const char* value : {"1", "2", "3"}) {
        // A bare name in a script reads the running trigger's own variables, and their text
        // compares with a number: the text 2 makes x == 2 true.
        script().triggerVariables["Chain"]["x"] = value;
        fire(EventTypeId::StartTurn);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "d", "b", "d", "c", "d"}));
    calls.clear();
    script().triggerVariables["Plain"]["x"] = "0";
    fire(EventTypeId::EndTurn);
    script().triggerVariables["Plain"]["x"] = "1";
    fire(EventTypeId::EndTurn);
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a", "b"}));

    // The statement list of the chain: heads carry conditions and targets, jumps skip the rest.
    const StatementList& list = runner->triggers()[0]->statements();
    // Six entries stand for four commands: 0 is a() under x == 1, 2 is b() under x == 2, 4 is c(),
    // 5 is d(), and 1 and 3 are bare jumps to 5. With x at 2, entry 0 fails and goes on to 2, b()
    // runs, entry 3 jumps over c(), and d() runs.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].jumpTarget, 2);
    EXPECT_FALSE(list[1].command);
    EXPECT_EQ(list[1].jumpTarget, 5);
    EXPECT_EQ(list[2].jumpTarget, 4);
    EXPECT_EQ(list[3].jumpTarget, 5);
}

// The script gives setVar a name and a value; what arrives is setTriggerVar with the trigger's own
// name put in front. The 1 arrives as the text 1.000000, which still equals 1 when the next run
// compares it, so the third event takes the else branch.
TEST_F(TriggerRunnerTest, SetVarBecomesSetTriggerVar)
{
    ASSERT_EQ(load(R"(trigger("Reinforce", StartTurn) { conditions = { return gameTurn() == 3 && phasingSide() == 1; }
        actions = { if (triggerVar("Reinforce", "won") != 1) { setVar("won", 1); } else { scoreAdHocVPs(2, 10); } } })"),
        "");
    fire(EventTypeId::StartTurn); // turn 1: conditions fail
    turnCounter().gameTurn = 3;
    fire(EventTypeId::StartTurn);
    fire(EventTypeId::StartTurn);
    EXPECT_EQ(calls, (std::vector<std::string>{"setTriggerVar(Reinforce,won,1.000000)", "score(2,10)"}));
}

// The event's values reach the script under names that go with its type: for EntityDestroyed the
// first is unitID and the second attackerID. The second event differs only in the attacker, 7 in
// place of 6, and must not match.
TEST_F(TriggerRunnerTest, EventParametersAreVariables)
{
    ASSERT_EQ(load(R"(trigger("Gone", EntityDestroyed) { conditions = { return unitID == 5 && attackerID == 6; }
        actions = { a(); } })"), "");
    events.fire(EventData::make(EventTypeId::EntityDestroyed, uint32_t{5}, uint32_t{6}));
    events.fire(EventData::make(EventTypeId::EntityDestroyed, uint32_t{5}, uint32_t{7}));
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

// victory(2) ends the game in the middle of a run: a(), which follows in the same trigger, is
// skipped, and the next trigger does not start. The autosave is not in the script; it comes from
// the handling of ActionCompleted itself.
TEST_F(TriggerRunnerTest, GameOverStopsTriggers)
{
    ASSERT_EQ(load(R"(
        trigger("Ends", ActionCompleted) { actions = { victory(2); a(); } }
        trigger("Later", ActionCompleted) { actions = { b(); } })"), "");
    fire(EventTypeId::ActionCompleted);
    EXPECT_EQ(calls, (std::vector<std::string>{"victory(2)", "autosave"}));
    calls.clear();
    // Over: no trigger starts, but ActionCompleted with triggers still autosaves once.
    fire(EventTypeId::ActionCompleted);
    EXPECT_EQ(calls, (std::vector<std::string>{"autosave"}));
}

// The trigger has no conditions and matches the event, so only the missing turn counter can keep
// it from running.
TEST_F(TriggerRunnerTest, NothingRunsWithoutATurnCounter)
{
    ASSERT_EQ(load(R"(trigger("T", StartTurn) { actions = { a(); } })"), "");
    entities.removeComponent(entities.firstHolder(components::ComponentType::TurnCounter),
        components::ComponentType::TurnCounter);
    fire(EventTypeId::StartTurn);
    EXPECT_TRUE(calls.empty());
}

// The event list is not reduced to distinct events: StartTurn runs the trigger twice and EndTurn
// once, which makes three calls.
TEST_F(TriggerRunnerTest, EventNamedTwiceRunsTwice)
{
    ASSERT_EQ(load(R"(trigger("T", StartTurn, EndTurn, StartTurn) { actions = { a(); } })"), "");
    fire(EventTypeId::StartTurn);
    fire(EventTypeId::EndTurn);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TriggerRunnerTest, TriggersWithoutActionsAreDropped)
{
    ASSERT_EQ(load("// nothing but comments\n/* here */"), "");
    EXPECT_TRUE(runner->triggers().empty());
    // A trigger with conditions alone is valid but has nothing to do, so it gives no error and is
    // left out of the list.
    ASSERT_EQ(load(R"(trigger("T", StartTurn) { conditions = { return 1; } })"), "");
    EXPECT_TRUE(runner->triggers().empty());
    ASSERT_EQ(load(R"(trigger("T", StartTurn) { conditions = { return 1 && 1 == 1; } actions = { a(); } })"), "");
    ASSERT_EQ(runner->triggers().size(), 1u);
    // The expression is split at the && into two conditions, 1 and 1 == 1.
    EXPECT_EQ(runner->triggers()[0]->conditions().size(), 2u);
}

TEST_F(TriggerRunnerTest, ParseErrors)
{
    struct Case {
        const char* script;
        const char* error;
    };
    // The column is that of the last character of the token at which the parser gave up: Foo fills
    // columns 14 to 16 and is reported at 16. Expressions, commands and if heads are judged when
    // the ; or { that closes them arrives, so their errors point there and not at the wrong word.
    // In max(1); the name ends at column 51, but the error is at the semicolon in column 55.
    const Case cases[] = {
        {R"(trigger("A", StartTurn) { actions = { a(); } };)",
            "Line 1, col 47: State TopLevel, did not expect token SEMICOLON"},
        {R"(trigger("A", Foo) { actions = { a(); } })", "Line 1, col 16: Unrecognised event 'Foo'"},
        {R"(trigger("A", COUNT) { })", "Line 1, col 18: Unrecognised event 'COUNT'"},
        {R"(trigger("A", StartTurn) { })", "Line 1, col 27: State TriggerEvents, did not expect token RCPAREN"},
        {R"(trigger("A", StartTurn) { conditions = { return a; b; } actions = { a(); } })",
            "Line 1, col 53: State TopLevel, did not expect token SEMICOLON"},
        {R"(trigger("A", StartTurn) { conditions = { return a b; } })",
            "Line 1, col 52: Can't parse expression: Too many input values."},
        {R"(trigger("A", StartTurn) { conditions = { return max(1); } })",
            "Line 1, col 55: Can't parse expression: unrecognised identifier max"},
        {R"(trigger("A", StartTurn) { actions = { a();)", "Error: Premature end of file."},
        {R"(trigger("A", StartTurn) { actions = { if (x) { a(); } else x { b(); } } })",
            "Line 1, col 62: Expected if"},
        {R"(trigger("A", StartTurn) { actions = { if x { a(); } } })", "Line 1, col 44: Not enough tokens for if"},
        {R"(trigger("A", StartTurn) { actions = { if (x) y { a(); } } })", "Line 1, col 48: Expected if ( ... )"},
        {R"(trigger("A", StartTurn) { actions = { a(; } })",
            "Line 1, col 41: Command: not enough closing parentheses."},
        {R"(trigger("A", StartTurn) { actions = { a(1 +); } })",
            "Line 1, col 45: While parsing Command: Can't parse expression: too few input values."},
        {"trigger(\"A\", StartTurn) {\n actions = {\n  a(\"x\", 2, 3.5, b) ! } }",
            "Line 3, col 21: Did not expect '!'\n\nThis is how the script parser understood recent tokens:\n"
            "   TokenType Value\n  IDENTIFIER a\n      LPAREN \nQUOTEDSTRING x\n       COMMA \n   INTNUMBER 2\n"
            "       COMMA \n FLOATNUMBER 3.500000\n       COMMA \n  IDENTIFIER b\n      RPAREN \n\n"},
        {"x", "Line 1, col 1: State TopLevel, did not expect token IDENTIFIER"},
    };
    // Each load makes a new parser and runner, so one rejected script has no effect on the next
    // case.
    for (const auto& c : cases)
        EXPECT_EQ(load(c.script), c.error) << c.script;
}

// What ends a battle is asked of the scenario's own triggers: the global script's rules do not count.
TEST_F(TriggerRunnerTest, TellsWhetherTheScenariosOwnTriggersCallACommand)
{
    LogCapture log;
    vdl::test::TempFolder folder;
    struct Case {
        const char* script;
        bool endsBattle;
    } cases[] = {
        {"", false},
        {"trigger(\"Late\", EndGameTurn) {\n conditions = { return gameTurn() >= 3; }\n actions = { victory(1); }\n}\n", true},
        {"trigger(\"Even\", EndGameTurn) {\n actions = { if (gameTurn() > 2) { draw(); } }\n}\n", true},
        {"trigger(\"Score\", EndTurn) {\n actions = { scoreAdHocVPs(1, 5); }\n}\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Hides the fixture's member of the same name and is never installed. It is loaded from a
        // file because that is the path on which the global script is added.
        TriggerRunner runner(folder.write("main.script", c.script), commands, queries, entities, "main.script");
        ASSERT_EQ(runner.error(), "");
        EXPECT_GE(runner.triggers().size(), 2u) << "the global script's triggers follow";
        // No event is fired: the answer comes from the parsed statements, so a call counts even
        // under a condition or inside an if, as draw() does in Even.
        EXPECT_EQ(runner.scenarioCallsAny({"victory", "draw", "gameOver"}), c.endsBattle);
    }
}

TEST_F(TriggerRunnerTest, FilesAndTheGlobalScript)
{
    LogCapture log;
    // A file that cannot be opened does not make the constructor throw; the reason is left in
    // error() for the caller to ask.
    TriggerRunner missing("/nonexistent/main.script", commands, queries, entities, "main.script");
    EXPECT_EQ(missing.error(), "Can't open file: /nonexistent/main.script");

    // A script that is no file (a folder) is rejected with the reason; the game runs on.
    const std::string notAFile = freshFolder();
    TriggerRunner unreadable(notAFile, commands, queries, entities, "main.script");
    EXPECT_EQ(unreadable.error(), "Can't open file: " + notAFile) << unreadable.error();
    EXPECT_TRUE(unreadable.triggers().empty());

    // Each file starts clean: a trigger the scenario script leaves open is not finished by the
    // global script.
    const std::string folder = std::string(std::getenv("VANDREL_TEST_DATA")) + "scripts/";
    // This constructor reads no file, so the parser below can be given both paths, the second in
    // the place of the global script.
    TriggerRunner split(commands, entities, "split");
    ScriptParser parser(split, commands, queries, entities);
    EXPECT_FALSE(parser.parseFile(folder + "open-trigger.script", folder + "close-trigger.script"));
    EXPECT_EQ(parser.error(), "Error: Premature end of file.");
    EXPECT_TRUE(split.triggers().empty());

    // A statement that is never ended by ";" is dropped with its block.
    ASSERT_EQ(load(R"(trigger("A", StartTurn) { actions = { a() } })"), "");
    // The trigger itself stays in the list because it had an actions block; the unended statement
    // is missing and no error is raised.
    EXPECT_TRUE(runner->triggers()[0]->statements().empty());

    TriggerRunner alone(commands, entities, "alone");
    ScriptParser lonely(alone, commands, queries, entities);
    // A missing global script costs only a warning: the parse succeeds with the scenario's own
    // triggers.
    EXPECT_TRUE(lonely.parseFile(dataPath("data/data-packs/core/scenarios/standard/ligny/main.script"),
        folder + "no-such-global.script"));
    EXPECT_TRUE(log.has("warning: Missing file: " + folder + "no-such-global.script"));

    TriggerRunner open(commands, entities, "open");
    ScriptParser unfinished(open, commands, queries, entities);
    // With both problems at once, the error reported is the open trigger in the scenario file, not
    // the missing global script.
    EXPECT_FALSE(unfinished.parseFile(folder + "open-trigger.script", folder + "no-such-global.script"));
    EXPECT_EQ(unfinished.error(), "Error: Premature end of file.");
}

// A script cut short ends in its own file, whatever the global script that follows holds; and a
// parser used again forgets the input before.
TEST_F(TriggerRunnerTest, ACutScriptEndsPrematurelyAndTheNextParseStartsClean)
{
    const char* const cut = R"(trigger("A", StartTurn) { actions = { a();)";
    vdl::test::TempFolder folder;
    TriggerRunner scenario(folder.write("main.script", cut), commands, queries, entities, "main.script");
    EXPECT_EQ(scenario.error(), "Error: Premature end of file.");

    TriggerRunner again(commands, entities, "again");
    ScriptParser parser(again, commands, queries, entities);
    // No token of the cut text is wrong, so parseText accepts it; only finish() can tell that the
    // trigger is still open.
    EXPECT_TRUE(parser.parseText(cut));
    EXPECT_FALSE(parser.finish());
    EXPECT_EQ(parser.error(), "Error: Premature end of file.");
    // The text is accepted although the handler of b takes no parameters: the number of arguments
    // is not checked while parsing.
    EXPECT_TRUE(parser.parseText(R"(trigger("B", StartTurn) { actions = { b(1); } })")) << parser.error();
    EXPECT_TRUE(parser.finish()) << parser.error();
    // Only B is there: A, still open when the first text ended, was not carried over.
    ASSERT_EQ(again.triggers().size(), 1u);
    EXPECT_EQ(again.triggers()[0]->statements().size(), 1u);
}

// The event manager owns the runner it runs. A command that installs another runner while a
// trigger runs does not pull the running one from under it: that event finishes first.
TEST_F(TriggerRunnerTest, ARunnerReplacedWhileItRunsFinishesTheEvent)
{
    // The runner installed here has no triggers, so a() can only come from the old runner going on
    // with its own statements.
    commands.registerCommand("replace", [this] {
        calls.push_back("replace");
        events.setTriggerRunner(std::make_unique<TriggerRunner>(commands, entities, "next"));
    }, "", this);
    ASSERT_EQ(load("trigger(\"T\", StartTurn) {\n conditions = { return 1; }\n actions = { replace(); a(); }\n}\n"), "");
    // Kept to compare addresses, not to be followed after the event, when the replaced runner may
    // be gone; the same holds for the fixture's runner pointer. The new runner is made while the
    // old one is still running, so the two cannot share an address.
    const TriggerRunner* first = events.triggerRunner();
    fire(EventTypeId::StartTurn);
    EXPECT_EQ(calls, (std::vector<std::string>{"replace", "a"}));
    EXPECT_NE(events.triggerRunner(), first);
    fire(EventTypeId::StartTurn);
    EXPECT_EQ(calls.size(), 2u) << "the new runner has no triggers";
}

// A trigger's commands may fire events whose triggers run inside its own run. A trigger that fires
// its own event again, or fans out into more events than any script needs, is stopped at the bound
// with one warning naming the trigger and the event; the next event from outside runs as before,
// and ordinary nesting runs whole.
TEST_F(TriggerRunnerTest, TriggersThatFireEventsWithoutEndAreStoppedAndTheGameGoesOn)
{
    // This command and the next record nothing, so the size of the calls list is the number of
    // times a() ran.
    commands.registerCommand("again", [this](uint32_t entity) {
        events.fire(EventData::make(EventTypeId::EntityRemoved, entity));
    }, "", this);
    commands.registerCommand("fanOut", [this](uint32_t count) {
        for (uint32_t unit = 0; unit < count; ++unit)
            events.fire(EventData::make(EventTypeId::IterateEntity, unit));
    }, "", this);
    // The first bound limits how deep runs may nest, the second how many runs one event from
    // outside may cause in total.
    constexpr auto kDeep = static_cast<size_t>(TriggerRunner::kMaxTriggerNesting);
    constexpr auto kMany = static_cast<size_t>(TriggerRunner::kMaxTriggerRuns);
    // The fan-out of 50 would multiply at every level, yet a() runs only 16 times: the first
    // refusal also ends what is left of that outside event. Wide itself uses one of the 10000
    // runs, which leaves 9999 for Each. The chain that starts at entity 1 runs for 1, 2 and 3 and
    // ends when the condition fails at 4.
    struct Case {
        const char* what;
        const char* script;
        EventData event;
        size_t runs;        // of a()
        const char* warned; // null: nothing
    } cases[] = {
        {"its own event again", R"(trigger("Hostile", EntityRemoved) { actions = { a(); again(entityID); } })",
            EventData::make(EventTypeId::EntityRemoved, uint32_t{5}), kDeep,
            "TriggerRunner: trigger 'Hostile' of script 'test' fires 'EntityRemoved' inside 16 trigger runs"},
        {"its own event for every unit, each again",
            R"(trigger("Hostile", IterateEntity) { actions = { a(); fanOut(50); } })",
            EventData::make(EventTypeId::IterateEntity, uint32_t{5}), kDeep,
            "TriggerRunner: trigger 'Hostile' of script 'test' fires 'IterateEntity' inside 16 trigger runs"},
        {"more events than one event may bring",
            R"(trigger("Wide", StartTurn) { actions = { fanOut(20000); } }
               trigger("Each", IterateEntity) { actions = { a(); } })",
            EventData(EventTypeId::StartTurn), kMany - 1,
            "TriggerRunner: trigger 'Wide' of script 'test' fires 'IterateEntity' after 10000 trigger runs for one event"},
        {"a chain that ends by itself",
            R"(trigger("Chain", EntityRemoved) { conditions = { return entityID < 4; } actions = { a(); again(entityID + 1); } })",
            EventData::make(EventTypeId::EntityRemoved, uint32_t{1}), 3, nullptr},
        {"a fan-out within the bound", R"(trigger("Wide", StartTurn) { actions = { fanOut(300); } }
               trigger("Each", IterateEntity) { actions = { a(); } })",
            EventData(EventTypeId::StartTurn), 300, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(load(c.script), "");
        // The second round shows that the counts start afresh with the next event from outside,
        // and that the warning is then given again.
        for (int round = 0; round < 2; ++round) {
            calls.clear();
            LogCapture log;
            events.fire(c.event);
            EXPECT_EQ(calls.size(), c.runs) << "round " << round;
            if (c.warned != nullptr) {
                EXPECT_EQ(log.lines().size(), 1u);
                EXPECT_TRUE(log.contains(c.warned)) << (log.lines().empty() ? "" : log.lines()[0]);
            } else {
                // GoogleTest builds the message only when the check fails, so the first line is
                // read only when there is one.
                EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
            }
        }
    }
}

// A text a trigger joins to itself on every event is cut at the bound, said once; a command that
// runs out of memory ends only its own trigger's run.
TEST_F(TriggerRunnerTest, TextsStopGrowingAtTheBoundAndNoAllocationFailureEscapes)
{
    ASSERT_EQ(load(R"(trigger("Grow", StartTurn) { actions = { setVar("s", s + "" + s); } })"), "");
    LogCapture log;
    // An unset s reads as its own name, so run n makes 2 to the power n letters: 4096 at the
    // twelfth, which still fits, and 8192 at the thirteenth, the first to be cut. The runs after
    // it start from 4096 again and are cut without another warning.
    for (int turn = 0; turn < 20; ++turn)
        fire(EventTypeId::StartTurn);
    EXPECT_EQ(script().triggerVariables["Grow"]["s"], std::string(kMaxScriptTextLength, 's'));
    EXPECT_EQ(log.count(std::string("warning: Script: trigger 'Grow' of script 'test' makes a text of 8192 characters; ") +
        "texts are cut to 4096 (said once)"), 1u) << (log.lines().empty() ? "" : log.lines()[0]);

    // Throws from inside a command, as a failed allocation would. Greedy stops before its a(), the
    // exception does not reach the test, and Next still runs for the same event.
    commands.registerCommand("exhaust", [] { throw std::bad_alloc(); }, "", this);
    ASSERT_EQ(load(R"(trigger("Greedy", EndTurn) { actions = { exhaust(); a(); } }
        trigger("Next", EndTurn) { actions = { b(); } })"), "");
    // Drops the setTriggerVar calls that the twenty turns recorded.
    calls.clear();
    fire(EventTypeId::EndTurn);
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(log.contains("TriggerRunner: trigger 'Greedy' of script 'test' ran out of memory handling 'EndTurn'; its run stops"));
}
