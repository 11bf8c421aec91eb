// How long the program has run, counted from its start: the dynamic loader's mapping and binding of
// the shared libraries and the constructors that run before main are part of it, which a clock
// started in main would leave out. The kernel records the start of the process, and a process that
// ran something else first and then exec'd this program (a shell script ending in `exec vandrel`)
// keeps that older start: the program's own start is then taken from its first code, which the
// loader runs before any library's constructor, less the CPU time spent before it (the loader's
// work, plus the little the shell itself computed; the time it waited on its children is not).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

// The time since the program started; zero when the kernel's record cannot be read.
std::chrono::nanoseconds timeSinceProcessStart();

// The parts of timeSinceProcessStart, apart for the tests.
//
// The start time of a /proc/<pid>/stat line (its 22nd field, in clock ticks after boot), or nothing
// when the line has no such field. The second field, the command's name in parentheses, may itself
// hold spaces and parentheses: the fields after it are counted from its last ')'.
std::optional<uint64_t> processStartTicks(std::string_view statLine);

// The kernel keeps the start to a clock tick, rounded down, so the time since the recorded start
// overstates the true time by less than one tick. The process's CPU time is a lower bound of the
// true time, and equals it when the process ran without waiting, as the loader does on a warm file
// cache: it is taken when it lies within that tick, and the nearer end of the tick's span when not.
std::chrono::nanoseconds timeSinceStartWithin(std::chrono::nanoseconds sinceRecordedStart, std::chrono::nanoseconds tick,
                                              std::chrono::nanoseconds cpuTime);

// The time since the program began: since the process's start (timeSinceStartWithin), or, when the
// process began long before this program's first code ran, the time since that first code plus the
// CPU time spent before it.
std::chrono::nanoseconds timeSinceProgramStartWithin(std::chrono::nanoseconds sinceProcessStart,
                                                     std::chrono::nanoseconds sinceFirstCode,
                                                     std::chrono::nanoseconds cpuBeforeFirstCode);
