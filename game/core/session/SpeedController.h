// Turns display frames into simulation steps: each frame runs a number of fixed steps of 1/6 game
// time unit that depends on the "game-speed" setting (0 to 3) and on the AI accelerator's fast
// play, advances the step timers once per step and the frame timers once per frame. Every step is
// the same length whatever the real frame time, so a battle's outcome never depends on the frame
// rate.
#pragma once

#include "core/AccelerationControl.h"
#include "scripting/Forward.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace systems {
class SystemManager;
}

namespace core {

class Config;

class SpeedController final : public AccelerationControl {
public:
    static constexpr float kStep = 1.0f / 6.0f;

    SpeedController(systems::SystemManager& systems, scripting::Timer& timer, Config& config);
    ~SpeedController() override;
    SpeedController(const SpeedController&) = delete;
    SpeedController& operator=(const SpeedController&) = delete;

    // One frame: its steps when running, and always the frame timers.
    void update(bool running);
    // Steps with no frame around them, as many as it takes for `done` to hold before the next one
    // (at most `limit`); whether it holds. The steps are those the frames would have run.
    bool runStepsUntil(const std::function<bool()>& done, int32_t limit);
    // The steps the next running frame will take (0 on the idle frame of speed 0).
    int32_t stepsThisFrame() const;

    void setAccelerated(bool accelerated) override { m_accelerated = accelerated; }
    bool isAccelerated() const override { return m_accelerated; }
    // While hurried, frames take the accelerated number of steps; the rules are not told.
    void setHurried(bool hurried) override { m_hurried = hurried; }
    bool isHurried() const override { return m_hurried; }
    int32_t speed() const { return m_speed; }
    // Called after every simulation step, before the step timers (the computer players' game clock).
    void setStepObserver(std::function<void()> observer) { m_stepObserver = std::move(observer); }
    // Asked before every step of a frame: false ends the frame's steps (a session change is
    // waiting for the end of the frame).
    void setStepGate(std::function<bool()> gate) { m_stepGate = std::move(gate); }
    // Simulation steps run since the start of the program.
    uint64_t stepsRun() const { return m_stepsRun; }

private:
    void onConfigChanged(std::string_view key);
    void step(bool moreStepsThisFrame);

    systems::SystemManager& m_systems;
    scripting::Timer& m_timer;
    Config& m_config;
    int32_t m_speed = 2;
    bool m_accelerated = false;
    bool m_hurried = false;
    bool m_oddFrame = false;
    uint64_t m_stepsRun = 0;
    std::function<void()> m_stepObserver;
    std::function<bool()> m_stepGate;
};

} // namespace core
