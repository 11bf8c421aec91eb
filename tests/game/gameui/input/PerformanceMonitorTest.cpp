// The performance monitor on a clock of the test's own: a line of means every 240 frames, the AI
// mean over the frames that thought only, and nothing recorded while "show-fps" is off.
#include "gameui/input/PerformanceMonitor.h"

#include "core/Config.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "ui/UIClock.h"

#include <gtest/gtest.h>

namespace performance_monitor_test {

struct ManualClock {
    ManualClock() { ax::ui::uiclock::setClock([this]() { return now; }); }
    ~ManualClock() { ax::ui::uiclock::setClock({}); }
    int64_t now = 1000;
};

// One frame: `render` ms of drawing before, `update` ms of update of which `ai` thinking.
void frame(vdl::utils::PerformanceMonitor& monitor, ManualClock& clock, int render, int update, int ai)
{
    clock.now += render;
    monitor.frameStart();
    monitor.setAITime(ai);
    clock.now += update;
    monitor.frameEnd();
}

TEST(PerformanceMonitorTest, LogsTheMeansEvery240FramesWithTheAIMeanOverThinkingFramesOnly)
{
    vdl::test::TempFolder folder;
    core::Config config(folder.path());
    config.setBool("show-fps", true);
    ManualClock clock;
    vdl::test::LogCapture log;
    vdl::utils::PerformanceMonitor monitor(config);
    for (int i = 0; i < 239; ++i)
        frame(monitor, clock, 10, i % 2 == 0 ? 8 : 4, i % 2 == 0 ? 6 : 0);
    EXPECT_EQ(monitor.samples().size(), 239u);
    EXPECT_FALSE(log.contains("Performance:"));
    frame(monitor, clock, 10, 4, 0);
    EXPECT_TRUE(monitor.samples().empty());
    // 120 thinking frames of 6 ms; every update 2 ms or 4 ms without it; the first frame's render
    // time is 0 (no earlier frame end).
    EXPECT_TRUE(log.has("info: Performance: Mean times (ms): AI 6.00; render 9.96; update 3.00"))
        << testing::PrintToString(log.lines());

    for (int i = 0; i < 240; ++i)
        frame(monitor, clock, 5, 3, 0);
    EXPECT_TRUE(log.has("info: Performance: Mean times (ms): render 5.00; update 3.00"))
        << testing::PrintToString(log.lines());
}

TEST(PerformanceMonitorTest, RecordsNothingWhileShowFpsIsOff)
{
    vdl::test::TempFolder folder;
    core::Config config(folder.path());
    config.setBool("show-fps", false);
    ManualClock clock;
    vdl::utils::PerformanceMonitor monitor(config);
    config.setBool("show-fps", true);
    frame(monitor, clock, 0, 5, 0); // the last frame end is now 1005
    config.setBool("show-fps", false);
    for (int i = 0; i < 300; ++i)
        frame(monitor, clock, 7, 3, 1);
    EXPECT_EQ(monitor.samples().size(), 1u);
    // The render time still runs from the last recorded frame end, which no longer advances.
    EXPECT_EQ(monitor.current().renderMs, static_cast<int32_t>(clock.now - 3 - 1005));
}

} // namespace performance_monitor_test
