#include "ProcessStart.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>

std::optional<uint64_t> processStartTicks(std::string_view statLine)
{
    const std::size_t nameEnd = statLine.rfind(')');
    if (nameEnd == std::string_view::npos)
        return std::nullopt;
    // The name is the second field; the state, the third, follows it after one space.
    std::string_view rest = statLine.substr(nameEnd + 1);
    for (int field = 3; field < 22; ++field) {
        if (rest.empty() || rest.front() != ' ')
            return std::nullopt;
        const std::size_t end = rest.find(' ', 1);
        if (end == std::string_view::npos)
            return std::nullopt;
        rest.remove_prefix(end);
    }
    if (rest.empty() || rest.front() != ' ')
        return std::nullopt;
    rest.remove_prefix(1);
    uint64_t ticks = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), ticks);
    if (error != std::errc() || end == rest.data() || (end != rest.data() + rest.size() && *end != ' ' && *end != '\n'))
        return std::nullopt;
    return ticks;
}

std::chrono::nanoseconds timeSinceStartWithin(std::chrono::nanoseconds sinceRecordedStart, std::chrono::nanoseconds tick,
                                              std::chrono::nanoseconds cpuTime)
{
    const std::chrono::nanoseconds latest = std::max(sinceRecordedStart, std::chrono::nanoseconds(0));
    const std::chrono::nanoseconds earliest = std::max(latest - tick, std::chrono::nanoseconds(0));
    return std::clamp(cpuTime, earliest, latest);
}

std::chrono::nanoseconds timeSinceProgramStartWithin(std::chrono::nanoseconds sinceProcessStart,
                                                     std::chrono::nanoseconds sinceFirstCode,
                                                     std::chrono::nanoseconds cpuBeforeFirstCode)
{
    const std::chrono::nanoseconds sinceExec =
        std::max(sinceFirstCode, std::chrono::nanoseconds(0)) + std::max(cpuBeforeFirstCode, std::chrono::nanoseconds(0));
    return std::min(std::max(sinceProcessStart, std::chrono::nanoseconds(0)), sinceExec);
}

namespace {

using std::chrono::nanoseconds;

__attribute__((no_sanitize("address", "undefined"))) nanoseconds readClock(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return nanoseconds(static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec);
}

// The program's first code: the boot clock and the CPU time when the loader hands over, before the
// shared libraries' constructors run. Zero when the hook did not run (a program that is not this
// executable's).
struct FirstCode {
    nanoseconds boot{0};
    nanoseconds cpu{0};
};
FirstCode firstCode;

__attribute__((no_sanitize("address", "undefined"))) void takeFirstCode(int, char**, char**)
{
    firstCode.boot = readClock(CLOCK_BOOTTIME);
    firstCode.cpu = readClock(CLOCK_PROCESS_CPUTIME_ID);
}

// Run by the loader before any initialiser of a shared library (an executable's own hook only).
__attribute__((section(".preinit_array"), used)) void (*takeFirstCodeHook)(int, char**, char**) = takeFirstCode;

} // namespace

std::chrono::nanoseconds timeSinceProcessStart()
{
    const auto read = readClock;
    // The start is kept against the boot clock, which counts time suspended too.
    const nanoseconds bootNow = read(CLOCK_BOOTTIME);
    const nanoseconds cpuTime = read(CLOCK_PROCESS_CPUTIME_ID);
    const int file = open("/proc/self/stat", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return nanoseconds(0);
    char text[1024];
    const ssize_t length = ::read(file, text, sizeof text);
    close(file);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const std::optional<uint64_t> start =
        length > 0 ? processStartTicks(std::string_view(text, static_cast<std::size_t>(length))) : std::nullopt;
    if (!start || ticksPerSecond <= 0)
        return nanoseconds(0);
    const nanoseconds tick(1000000000 / ticksPerSecond);
    const nanoseconds sinceRecordedStart = bootNow - nanoseconds(static_cast<int64_t>(*start) * tick.count());
    if (sinceRecordedStart < nanoseconds(0))
        return nanoseconds(0);
    const nanoseconds sinceProcessStart = timeSinceStartWithin(sinceRecordedStart, tick, cpuTime);
    if (firstCode.boot == nanoseconds(0))
        return sinceProcessStart;
    return timeSinceProgramStartWithin(sinceProcessStart, bootNow - firstCode.boot, firstCode.cpu);
}
