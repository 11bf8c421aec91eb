#include "ProcessStart.h"

#include <gtest/gtest.h>

#include <time.h>

#include <string>

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// The start time is the 22nd field; the fields after the name are counted from its last ')'.
TEST(ProcessStartTest, StartTicksAreTheTwentySecondField)
{
    const std::string tail = " R 1 2 3 0 -1 4194304 100 0 0 0 5 6 0 0 20 0 1 0 168682 3133440 417 184467";
    struct Case {
        const char* what;
        std::string line;
        std::optional<uint64_t> ticks;
    };
    const Case cases[] = {
        {"a plain name", "15303 (vandrel)" + tail + "\n", 168682},
        {"a name with spaces", "15303 (a b c)" + tail, 168682},
        {"a name with parentheses and a ') R' of its own", "15303 (x) R 1 2 (y)" + tail, 168682},
        {"the start is the last field", "15303 (v) R 1 2 3 0 -1 4194304 100 0 0 0 5 6 0 0 20 0 1 0 99", 99},
        {"no name", "15303 vandrel" + tail, std::nullopt},
        {"cut before the start", "15303 (v) R 1 2 3 0 -1 4194304 100 0 0 0 5 6 0 0 20 0 1 0", std::nullopt},
        {"a start that is not a number", "15303 (v) R 1 2 3 0 -1 4194304 100 0 0 0 5 6 0 0 20 0 1 0 x1 2", std::nullopt},
        {"a start with letters after it", "15303 (v) R 1 2 3 0 -1 4194304 100 0 0 0 5 6 0 0 20 0 1 0 12x 2", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(processStartTicks(c.line), c.ticks);
    }
}

// The kernel's start is rounded down to a tick: the true time since it lies within the tick below
// the time since the recorded start, and the CPU time is taken when it falls there.
TEST(ProcessStartTest, TheCpuTimeIsTakenWithinTheTick)
{
    const nanoseconds tick = milliseconds(10);
    struct Case {
        const char* what;
        milliseconds sinceRecordedStart;
        milliseconds cpuTime;
        milliseconds expected;
    };
    const Case cases[] = {
        {"the CPU time within the tick", milliseconds(17), milliseconds(9), milliseconds(9)},
        {"the process waited: the tick's lower end", milliseconds(37), milliseconds(9), milliseconds(27)},
        {"never more than since the recorded start", milliseconds(7), milliseconds(8), milliseconds(7)},
        {"a start less than a tick ago", milliseconds(4), milliseconds(2), milliseconds(2)},
        {"a clock behind the record", milliseconds(-3), milliseconds(2), milliseconds(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(timeSinceStartWithin(c.sinceRecordedStart, tick, c.cpuTime), nanoseconds(c.expected));
    }
}

// A shell that waited for a build and then exec'd the program keeps the shell's start: the program's
// own start is its first code less the CPU time before it.
TEST(ProcessStartTest, TheProgramStartsAtItsOwnFirstCode)
{
    struct Case {
        const char* what;
        milliseconds sinceProcessStart;
        milliseconds sinceFirstCode;
        milliseconds cpuBeforeFirstCode;
        milliseconds expected;
    };
    const Case cases[] = {
        {"started directly: the process's start", milliseconds(40), milliseconds(35), milliseconds(6), milliseconds(40)},
        {"exec'd after a two-minute build", milliseconds(116000), milliseconds(300), milliseconds(12), milliseconds(312)},
        {"a shell that computed before its exec", milliseconds(5000), milliseconds(300), milliseconds(1000), milliseconds(1300)},
        {"never past the process's start", milliseconds(100), milliseconds(90), milliseconds(50), milliseconds(100)},
        {"clocks behind their records", milliseconds(-3), milliseconds(-2), milliseconds(1), milliseconds(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(timeSinceProgramStartWithin(c.sinceProcessStart, c.sinceFirstCode, c.cpuBeforeFirstCode),
            nanoseconds(c.expected));
    }
}

// This process has run at least as long as its main thread has used the processor.
TEST(ProcessStartTest, ThisProcessHasRunAtLeastItsThreadsCpuTime)
{
    timespec cpu{};
    ASSERT_EQ(clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu), 0);
    const nanoseconds since = timeSinceProcessStart();
    EXPECT_GE(since, nanoseconds(static_cast<int64_t>(cpu.tv_sec) * 1000000000 + cpu.tv_nsec));
    EXPECT_GT(since, nanoseconds(0));
}

} // namespace
