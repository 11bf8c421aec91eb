/*
 * Checks how script text is parsed into commands and how those reach registered handlers. The
 * fixture wires a query manager into a method factory and that factory into a command manager, and
 * its handlers append a readable line to one shared list. Tests run text, then compare that list,
 * the returned error and the captured log. Parse failures come back as error text, while an
 * unknown name or too few arguments shows up only as a log warning.
 */
#include "scripting/CommandManager.h"

#include "support/LogCapture.h"
#include "scripting/EvaluationContext.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using vdl::test::LogCapture;

using namespace scripting;

namespace {

class CommandManagerTest : public ::testing::Test {
protected:
    CommandManagerTest()
    {
        // The first evaluation yields 1 and the second 2, so a recorded result reveals the order
        // in which arguments were evaluated.
        queries.addQuery("next", "", [this] { return static_cast<float>(++counter); });
        commands.registerCommand("log", [this](const std::string& a, const std::string& b) {
            calls.push_back("log(" + a + "|" + b + ")");
        }, "", this);
        commands.registerCommand("setScore", [this](uint32_t side, float score) {
            calls.push_back("setScore(" + std::to_string(side) + "," + std::to_string(score) + ")");
        }, "setScore(side, score)", this);
        commands.registerCommand("autosave", [this] { calls.push_back("autosave"); }, "", this);
        commands.registerCommand("unsigned", [this](uint32_t value) { calls.push_back("u" + std::to_string(value)); }, "", this);
        commands.registerCommand("signed", [this](uint32_t, int32_t value) { calls.push_back("i" + std::to_string(value)); }, "", this);
        commands.registerCommand("spawn", [this](int32_t side, const std::string& name, uint32_t flag) {
            calls.push_back("spawn(" + std::to_string(side) + "," + name + "," + std::to_string(flag) + ")");
        }, "", this);
        commands.registerCommand("tag", [this](uint32_t id, const std::string& text) {
            calls.push_back("tag(" + std::to_string(id) + "," + text + ")");
        }, "", this);
    }

    // Returns the parse error, empty when the text parsed. Empty doesn't prove that a handler ran:
    // setScore(1) also returns an empty string although its handler is skipped.
    std::string run(const std::string& text)
    {
        std::string error;
        commands.runText(text, error);
        return error;
    }

    // Members are built in declaration order, and factory takes queries while commands takes
    // factory, so these three must stay in this order.
    QueryManager queries;
    ScriptMethodFactory factory{queries};
    CommandManager commands{factory};
    std::vector<std::string> calls;
    int counter = 0;
};

} // namespace

TEST_F(CommandManagerTest, CallSyntax)
{
    EXPECT_EQ(run("autosave;"), "");
    EXPECT_EQ(run("autosave();"), "");
    EXPECT_EQ(run("autosave()"), "");
    // An omitted argument keeps its place: the empty first slot arrives as an empty string, so "b"
    // doesn't move to the front.
    EXPECT_EQ(run("log(, \"b\"); log(\"a\", \"b\");"), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"autosave", "autosave", "autosave", "log(|b)", "log(a|b)"}));
}

TEST_F(CommandManagerTest, CallErrors)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // The column is that of the semicolon ending the broken statement, or of the last character
    // when there is none: "autosave(" is 9 characters long and reports col 9, while the semicolon
    // after "log(1" is character 18 of its text.
    const Case cases[] = {
        {"autosave(", "Line 1, col 9: Command: not enough closing parentheses."},
        {"autosave()();", "Line 1, col 13: Command: had token RPAREN after the end."},
        {"3();", "Line 1, col 4: Command: first token was RPAREN, not an identifier."},
        {"log(1 +);", "Line 1, col 9: While parsing Command: Can't parse expression: too few input values."},
        {"autosave(); log(1; autosave();", "Line 1, col 18: Command: not enough closing parentheses."},
        {"autosave x;", "Line 1, col 11: Command: Expected ( after identifier"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.text), c.error) << c.text;
    EXPECT_TRUE(calls.empty()); // nothing of a text that does not parse runs
}

TEST_F(CommandManagerTest, FirstTokenMustBeAnIdentifier)
{
    std::string error;
    // Building a call straight from tokens gives the bare message; the line and column in front of
    // it appear only for parsed text.
    ScriptMethod call(std::vector<Token>{Token{TokenType::IntNumber, {}, 3.0}}, queries, error);
    EXPECT_EQ(error, "Command: first token was INTNUMBER, not an identifier.");
    ScriptMethod call2(std::vector<Token>{Token{TokenType::IntNumber, {}, 3.0}, Token{TokenType::Identifier, "x", 0}}, queries, error);
    EXPECT_EQ(error, "Command: first token was INTNUMBER, not an identifier.");
    ScriptMethod none(std::vector<Token>{}, queries, error);
    EXPECT_EQ(error, "Command: zero tokens.");
}

TEST_F(CommandManagerTest, ArgumentCountsAndConversions)
{
    LogCapture log;
    EXPECT_EQ(run("setScore(1, 2.5, 7);"), "");
    // Too few arguments is no parse error, hence the empty result. The shortage is found at
    // execution: the handler is skipped and the registered help string is logged too.
    EXPECT_EQ(run("setScore(1);"), "");
    EXPECT_TRUE(log.has("warning: Command 'setScore': needed 2 parameters, had 1"));
    EXPECT_TRUE(log.has("info: setScore(side, score)"));
    // Negative values clamp to 0 for an unsigned parameter, and halves round to the even
    // neighbour: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and -3.5 gives -4. A plain cast would
    // turn 3.5 into 3 and 0.6 into 0.
    EXPECT_EQ(run("unsigned(-3); unsigned(2.5); unsigned(3.5); unsigned(0.6); signed(0, -2.5); signed(0, -3.5)"), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"setScore(1,2.500000)", "u0", "u2", "u4", "u1", "i-2", "i-4"}));
}

TEST_F(CommandManagerTest, SpawnGetsADefaultThirdArgument)
{
    // Unlike setScore(1), this call runs although it is one argument short, and the unsigned flag
    // arrives as 0.
    EXPECT_EQ(run("spawn(1, \"Hussars\");"), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"spawn(1,Hussars,0)"}));
}

TEST_F(CommandManagerTest, TextArgumentsFirstForMixedSignatures)
{
    // (unsigned, text): the text argument is evaluated before the number.
    EXPECT_EQ(run("tag(next(), \"n\" + next());"), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"tag(2,n1)"}));
}

TEST_F(CommandManagerTest, UnknownCommandsAndOwners)
{
    LogCapture log;
    run("nothing();");
    EXPECT_TRUE(log.has("warning: Unhandled command: nothing"));

    int other = 0;
    commands.registerCommand("autosave", [this] { calls.push_back("second"); }, "", &other);
    run("autosave;");
    commands.unregisterOwner(this);
    run("autosave;");
    EXPECT_EQ(calls, (std::vector<std::string>{"autosave", "second"}));
    commands.unregisterOwner(&other);
    run("autosave;");
    EXPECT_TRUE(log.has("warning: Unhandled command: autosave"));
    EXPECT_FALSE(commands.removeCommand("missing"));
    // The name stays known after its last owner has gone, so removing it still succeeds although
    // running it was just logged as unhandled.
    EXPECT_TRUE(commands.removeCommand("autosave"));
}

// A second owner of a name is told, by a warning that names both owners; the first keeps running
// until it goes. The same owner registering again is no second owner.
TEST_F(CommandManagerTest, ASecondOwnerOfANameIsWarnedAndTheFirstStillRuns)
{
    LogCapture log;
    int other = 0;
    commands.registerCommand("autosave", [this] { calls.push_back("second"); }, "", &other);
    const std::string warning = fmt::format(
        "warning: CommandManager: command 'autosave' of owner {} is already held by owner {}, whose handler runs",
        fmt::ptr(static_cast<const void*>(&other)), fmt::ptr(static_cast<const void*>(this)));
    EXPECT_EQ(log.count(warning), 1u) << (log.lines().empty() ? "" : log.lines().back());
    run("autosave;");
    EXPECT_EQ(calls, std::vector<std::string>{"autosave"});

    const int warnings = log.warnings();
    commands.registerCommand("autosave", [this] { calls.push_back("again"); }, "", this);
    commands.registerCommand("fresh", [] {}, "", &other);
    EXPECT_EQ(log.warnings(), warnings) << "the holder again, and a new name";
    // This takes away whatever the fixture holds under the name, so "again" is never recorded and
    // the waiting second owner takes over.
    commands.unregisterOwner(this);
    run("autosave;");
    EXPECT_EQ(calls, (std::vector<std::string>{"autosave", "second"}));
}

TEST_F(CommandManagerTest, UserCommandGate)
{
    LogCapture log;
    std::string error;
    // Parsing only builds the statements; nothing runs until they are executed, and a refused list
    // can be executed again once the gate opens.
    const StatementList statements = factory.parse("autosave(); autosave();", error);
    ASSERT_EQ(statements.size(), 2u);
    commands.setAcceptUserCommands(false);
    commands.executeUserCommands(statements, EvaluationContext());
    EXPECT_TRUE(log.has("warning: CommandManager: User commands are not accepted right now."));
    EXPECT_TRUE(calls.empty());
    commands.setAcceptUserCommands(true);
    commands.executeUserCommands(statements, EvaluationContext());
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(CommandManagerTest, ResultReturningCommand)
{
    LogCapture log;
    commands.registerCommand("count", [](const std::string& text) { return static_cast<int32_t>(text.size()); }, "", this);
    run("count(\"abc\");");
    EXPECT_TRUE(log.has("info: Command 'count' returned 3"));
}

TEST_F(CommandManagerTest, HandlerMayUnregisterItself)
{
    int owner = 0;
    commands.registerCommand("once", [this, &owner] {
        // The handler still uses its captures after dropping its own registration, so the manager
        // must keep the running function alive until it returns. The second "once" is looked up
        // only when its turn comes and finds no handler.
        commands.unregisterOwner(&owner);
        calls.push_back("once");
    }, "", &owner);
    run("once; once;");
    EXPECT_EQ(calls, (std::vector<std::string>{"once"}));
}

TEST_F(CommandManagerTest, Completion)
{
    // Only the start of a name counts, so "unsigned" is left out.
    EXPECT_EQ(commands.commandsStartingWith("s"), (std::vector<std::string>{"setScore", "signed", "spawn"}));
    EXPECT_TRUE(commands.commandsStartingWith("zz").empty());
}

// A tester's command runs from command text (the console, key bindings) but not from a scenario's
// trigger, which is warned by name; ordinary commands run from both, and handlers learn who called.
TEST_F(CommandManagerTest, TestCommandsRunOutsideTriggersOnly)
{
    std::string caller;
    commands.registerCommand("toggle", [this, &caller] {
        calls.push_back("toggle");
        caller = commands.caller();
    }, "", this, CommandUse::TestOnly);
    commands.registerCommand("plain", [this, &caller] {
        calls.push_back("plain");
        caller = commands.caller();
    }, "", this);
    const std::string script = "main.script";
    ScriptNotes notes;
    EvaluationContext inTrigger;
    // The script name and notes are passed by address, so both are declared before the context and
    // outlive it.
    inTrigger.setScript(&script, &notes);
    inTrigger.setTrigger(nullptr, "Hostile");
    struct Case {
        const char* command;
        bool fromTrigger;
        bool runs;
        const char* caller;
    } cases[] = {
        {"toggle", false, true, "command text"},
        {"toggle", true, false, ""},
        {"plain", false, true, "command text"},
        {"plain", true, true, "trigger 'Hostile' of script 'main.script'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.fromTrigger ? " from a trigger" : " from command text"));
        calls.clear();
        caller.clear();
        // A new capture for each row keeps the warning from the refused toggle out of the checks
        // on later rows.
        LogCapture log;
        commands.execute(ScriptMethod(c.command), c.fromTrigger ? inTrigger : EvaluationContext());
        EXPECT_EQ(calls.size(), c.runs ? 1u : 0u);
        EXPECT_EQ(caller, c.caller);
        EXPECT_EQ(log.has("warning: CommandManager: trigger 'Hostile' of script 'main.script' calls 'toggle', a test "
            "command that scenario scripts may not run; skipped"), !c.runs);
    }
    EXPECT_EQ(commands.caller(), "command text") << "no call runs now";
}
