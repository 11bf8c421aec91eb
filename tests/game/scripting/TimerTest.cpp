/*
 * Checks how scripting::Timer holds callbacks and command text until a number of game or frame
 * ticks has passed. Callbacks append a name to one list, so a test reads from it both what ran and
 * in which order. Ticks are driven by hand, and the two kinds advance separately: a game tick
 * leaves frame entries waiting.
 */
#include "scripting/Timer.h"

#include "support/LogCapture.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vdl::test::LogCapture;

using namespace scripting;

namespace {

class TimerTest : public ::testing::Test {
protected:
    TimerTest() { commands.registerCommand("mark", [this](uint32_t n) { fired.push_back("mark" + std::to_string(n)); }, "", this); }
    std::function<void()> record(const std::string& name)
    {
        return [this, name] { fired.push_back(name); };
    }
    QueryManager queries;
    ScriptMethodFactory factory{queries};
    CommandManager commands{factory};
    Timer timer{commands};
    std::vector<std::string> fired;
};

} // namespace

TEST_F(TimerTest, DueEntriesFireInAddOrder)
{
    // Ids count up from 0 in one sequence that game and frame entries share.
    EXPECT_EQ(timer.addGameTimer(2, record("first")), 0);
    EXPECT_EQ(timer.addGameTimer(1, record("second")), 1);
    EXPECT_EQ(timer.addFrameTimer(0, record("frame")), 2);
    EXPECT_EQ(timer.addGameTimer(2, record("third")), 3);
    timer.tickGameTimers();
    EXPECT_EQ(fired, (std::vector<std::string>{"second"}));
    timer.tickFrameTimers();
    // The second game tick reaches the delay of 2, where the entry added earlier runs first.
    timer.tickGameTimers();
    EXPECT_EQ(fired, (std::vector<std::string>{"second", "frame", "first", "third"}));
    EXPECT_EQ(timer.pendingGameTimers(), 0u);
}

TEST_F(TimerTest, CancelPendingAndRunning)
{
    int32_t later = -1;
    int32_t sameTick = -1;
    timer.addGameTimer(1, [&] {
        fired.push_back("a");
        timer.cancel(sameTick); // already due: still runs
        timer.cancel(later);    // pending: removed
    });
    sameTick = timer.addGameTimer(1, record("b"));
    later = timer.addGameTimer(3, record("c"));
    timer.cancel(12345);
    timer.tickGameTimers();
    timer.tickGameTimers();
    // The third tick is the one that would reach "c", so its absence proves the cancel.
    timer.tickGameTimers();
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "b"}));
}

TEST_F(TimerTest, CancellingAnOwnerDropsOnlyItsFrameTimers)
{
    int owner = 0;
    int other = 0;
    timer.addFrameTimer(1, record("owned"), &owner);
    timer.addFrameTimerCommand(2, "mark(1);", &owner);
    timer.addFrameTimer(1, record("other"), &other);
    timer.addFrameTimer(1, record("nobody's"));
    // Null does not stand for entries added without an owner: all four stay.
    timer.cancelOwner(nullptr);
    EXPECT_EQ(timer.pendingFrameTimers(), 4u);
    timer.cancelOwner(&owner);
    timer.tickFrameTimers();
    timer.tickFrameTimers();
    EXPECT_EQ(fired, (std::vector<std::string>{"other", "nobody's"}));
}

TEST_F(TimerTest, CallbacksMayAddEntries)
{
    timer.addFrameTimer(1, [&] {
        fired.push_back("outer");
        // Even a delay of 0 waits for the next tick when the entry is added during one.
        timer.addFrameTimer(0, record("inner"));
    });
    timer.tickFrameTimers();
    EXPECT_EQ(fired, (std::vector<std::string>{"outer"}));
    timer.tickFrameTimers();
    EXPECT_EQ(fired, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(TimerTest, CommandTextTimers)
{
    LogCapture log;
    timer.addFrameTimerCommand(1, "mark(1); mark(2);");
    // The text is parsed whole before it runs, so the error at column 16 keeps mark(3) from
    // running too.
    timer.addFrameTimerCommand(1, "mark(3); mark(4;");
    timer.addFrameTimerCommand(1, "");
    timer.tickFrameTimers();
    EXPECT_EQ(fired, (std::vector<std::string>{"mark1", "mark2"}));
    EXPECT_TRUE(log.has("warning: Can't parse timer callback: Line 1, col 16: Command: not enough closing parentheses."));
    EXPECT_EQ(timer.pendingFrameTimers(), 0u);
}
