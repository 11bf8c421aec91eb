// The time the computer player reads: thinking time and how long its side's turn has lasted.
//
// The game uses the game's own clock (simulation steps), in a window as headless: what the computer
// decides, and at which step, depends on the battle alone, never on how fast the frames come. A
// saved game keeps the clock's reading, so a loaded battle reads the times the saved one would have.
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

// The game's clock: simulation steps of 1/6 s each, advanced by whoever runs the steps.
class GameStepClock final : public AIClock {
public:
    static constexpr int64_t kStepsPerSecond = 6;

    // One more simulation step has run.
    void advanceStep() { ++m_steps; }
    int64_t steps() const { return m_steps; }
    // The reading of a saved game, so that the times measured from it come out as they would have.
    void setSteps(int64_t steps) { m_steps = steps; }
    int64_t nowMilliseconds() const override { return m_steps * 1000 / kStepsPerSecond; }

private:
    int64_t m_steps = 0;
};

} // namespace ai
