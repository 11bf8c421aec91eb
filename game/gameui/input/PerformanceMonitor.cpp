/*
 * Measures frames by reading the clock at both ends of the update. Each frame calls frameStart,
 * then frameEnd; AI time must be set before frameEnd, which uses it and then resets the sample.
 */
#include "gameui/input/PerformanceMonitor.h"

#include "core/Config.h"
#include "ui/UIClock.h"
#include "utils/Log.h"

namespace vdl::utils {

namespace performance_monitor {
constexpr size_t kFramesPerReport = 240;
}

PerformanceMonitor::PerformanceMonitor(core::Config& config) : m_config(config) {}

void PerformanceMonitor::frameStart()
{
    const int64_t now = ax::ui::uiclock::nowMilliseconds();
    m_frameStartMs = now;
    // Before the first recorded end there is nothing to measure from, so the render time stays 0.
    if (m_frameEndMs >= 1)
        m_current.renderMs = static_cast<int32_t>(now - m_frameEndMs);
}

void PerformanceMonitor::frameEnd()
{
    if (!m_config.getBool("show-fps"))
        return;
    const int64_t now = ax::ui::uiclock::nowMilliseconds();
    m_frameEndMs = now;
    // Thinking happens within the update and is taken off: start 1000, end 1030 and AI 20 give 10.
    m_current.updateMs = static_cast<int32_t>(now - m_frameStartMs - m_current.aiMs);
    m_samples.push_back(m_current);
    if (m_samples.size() >= performance_monitor::kFramesPerReport) {
        const double n = static_cast<double>(m_samples.size());
        double render = 0.0;
        double update = 0.0;
        double ai = 0.0;
        int aiFrames = 0;
        for (const Sample& sample : m_samples) {
            render += sample.renderMs;
            update += sample.updateMs;
            // The AI mean covers only frames with thinking: 30 and 50 in two of 240 frames give
            // 40.
            if (sample.aiMs >= 1) {
                ai += sample.aiMs;
                ++aiFrames;
            }
        }
        if (aiFrames > 0)
            logger_log(LOGGER_INFO, "Performance: Mean times (ms): AI %.2f; render %.2f; update %.2f", ai / aiFrames,
                render / n, update / n);
        else
            logger_log(LOGGER_INFO, "Performance: Mean times (ms): render %.2f; update %.2f", render / n, update / n);
        m_samples.clear();
    }
    m_frameStartMs = 0;
    m_current = Sample{};
}

} // namespace vdl::utils
