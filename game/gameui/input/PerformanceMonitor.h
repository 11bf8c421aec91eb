// Frame timing while the setting "show-fps" is on: how long each frame spends in the game update,
// in drawing (from one update's end to the next one's start) and in the computer players'
// thinking; the means are logged every 240 frames. The input handler brackets its per-frame update
// with frameStart and frameEnd; computer players report their thinking with setAITime. Times are
// read from the interface clock (ui/UIClock.h), which tests replace.
#pragma once

#include "gameui/common/Forward.h"

#include <cstdint>
#include <vector>

namespace vdl::utils {

class PerformanceMonitor {
public:
    struct Sample {
        int32_t renderMs = 0;
        int32_t aiMs = 0;
        int32_t updateMs = 0;
    };

    explicit PerformanceMonitor(core::Config& config);
    PerformanceMonitor(const PerformanceMonitor&) = delete;
    PerformanceMonitor& operator=(const PerformanceMonitor&) = delete;

    void frameStart();
    void setAITime(int32_t ms) { m_current.aiMs = ms; }
    // Records the frame and logs the means every 240 frames; nothing while "show-fps" is off.
    void frameEnd();

    const std::vector<Sample>& samples() const { return m_samples; }
    const Sample& current() const { return m_current; }

private:
    int64_t m_frameStartMs = 0;
    int64_t m_frameEndMs = 0;
    Sample m_current;
    std::vector<Sample> m_samples;
    core::Config& m_config;
};

} // namespace vdl::utils
