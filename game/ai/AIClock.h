// The time the computer player reads: thinking time and how long its side's turn has lasted.
//
// A seeded or headless run uses the game's own clock (simulation steps), so that the same battle
// postpones and issues its end-turn orders at the same steps every time; an interactive game uses
// the steady clock, as a person would perceive the computer's pauses.
#pragma once

#include <cstdint>

namespace ai {

class AIClock {
public:
    // Milliseconds since an arbitrary fixed start.
    virtual int64_t nowMilliseconds() const = 0;

protected:
    ~AIClock() = default;
};

// The process's steady clock.
class SteadyAIClock final : public AIClock {
public:
    int64_t nowMilliseconds() const override;
};

// The game's clock: simulation steps of 1/6 s each, advanced by whoever runs the steps.
class GameStepClock final : public AIClock {
public:
    static constexpr int64_t kStepsPerSecond = 6;

    // One more simulation step has run.
    void advanceStep() { ++m_steps; }
    int64_t steps() const { return m_steps; }
    int64_t nowMilliseconds() const override { return m_steps * 1000 / kStepsPerSecond; }

private:
    int64_t m_steps = 0;
};

} // namespace ai
