#pragma once
// Our code and its peers measured in turn inside every iteration, so that whatever else the
// machine is doing slows them alike and their ratio stays readable.

#include <benchmark/benchmark.h>

#include <time.h>

#include <functional>
#include <string>
#include <vector>

namespace benchsupport {

// The minimum time of a benchmark whose figure needs many iterations to settle. A benchmark's own
// MinTime overrides --benchmark_min_time, so in the sanitizer build, where each benchmark runs
// once as a smoke run and its figures mean nothing, it asks for the least time: one iteration.
constexpr double steadyMinTime(double seconds)
{
#if defined(VANDREL_ADDRESS_SANITIZER)
    (void)seconds;
    return 1e-9;
#else
    return seconds;
#endif
}

struct Contender {
    std::string name;
    std::function<void()> run;
};

// CPU time of the calling thread, in milliseconds: other processes on a shared machine do not
// count, where the wall clock would charge them to whichever side happened to be running.
inline double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// Runs every contender once per iteration, first to last. Reports each one's mean CPU time as
// "<name>_ms", "ratio" (the first against the second) and "ratio_<name>" (the first against
// each later one).
inline void sideBySide(benchmark::State& state, const std::vector<Contender>& contenders)
{
    std::vector<double> total(contenders.size(), 0.0);
    for (auto _ : state) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            const double start = threadCpuMilliseconds();
            contenders[i].run();
            total[i] += threadCpuMilliseconds() - start;
        }
    }
    const auto iterations = static_cast<double>(state.iterations());
    for (std::size_t i = 0; i < contenders.size(); ++i) {
        state.counters[contenders[i].name + "_ms"] = total[i] / iterations;
        if (i > 0)
            state.counters[i == 1 ? std::string("ratio") : "ratio_" + contenders[i].name] = total[0] / total[i];
    }
}

} // namespace benchsupport
