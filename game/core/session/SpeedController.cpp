/*
 * Keeps m_speed as a clamped copy of one config setting and turns it into simulation steps. The
 * constructor reads the setting once and then listens for changes; the destructor drops that
 * listener, whose lambda holds this. Each update looks up a step count and sends the steps through
 * step(), which runs the systems, then the observer, then the game timers.
 */
#include "core/session/SpeedController.h"

#include "core/Config.h"
#include "scripting/Timer.h"
#include "systems/SystemManager.h"

namespace core {

SpeedController::SpeedController(systems::SystemManager& systems, scripting::Timer& timer, Config& config)
    : m_systems(systems)
    , m_timer(timer)
    , m_config(config)
{
    onConfigChanged("game-speed");
    m_config.addListener("game-speed", this, [this](std::string_view key) { onConfigChanged(key); });
}

SpeedController::~SpeedController()
{
    m_config.removeListener("game-speed", this);
}

void SpeedController::onConfigChanged(std::string_view key)
{
    if (key != "game-speed")
        return;
    int32_t speed = m_config.getInt("game-speed");
    if (speed < 0) {
        speed = 0;
        m_config.setInt("game-speed", 0);
    } else if (speed > 3) {
        speed = 3;
        m_config.setInt("game-speed", 3);
    }
    m_speed = speed;
}

int32_t SpeedController::stepsThisFrame() const
{
    // Both tables are indexed by m_speed, which onConfigChanged holds within 0 to 3.
    static const int32_t kNormal[] = {1, 1, 2, 4};
    static const int32_t kAccelerated[] = {2, 4, 8, 16};
    if (m_accelerated || m_hurried)
        return kAccelerated[m_speed];
    if (m_speed == 0)
        return m_oddFrame ? 1 : 0;
    return kNormal[m_speed];
}

void SpeedController::update(bool running)
{
    if (running) {
        const int32_t steps = stepsThisFrame();
        // Flipped after the count is taken, so speed 0 runs 0, 1, 0, 1 steps on successive frames.
        // Any faster mode clears the flag, and a return to speed 0 starts on an idle frame.
        m_oddFrame = m_speed == 0 && !m_accelerated && !m_hurried ? !m_oddFrame : false;
        for (int32_t i = 0; i < steps; ++i) {
            if (m_stepGate && !m_stepGate())
                break;
            step(i < steps - 1);
        }
    }
    m_timer.tickFrameTimers();
}

bool SpeedController::runStepsUntil(const std::function<bool()>& done, int32_t limit)
{
    for (int32_t i = 0; i < limit && !done(); ++i)
        step(false);
    return done();
}

void SpeedController::step(bool moreStepsThisFrame)
{
    m_systems.update(moreStepsThisFrame, kStep);
    if (m_stepObserver)
        m_stepObserver();
    m_timer.tickGameTimers();
    ++m_stepsRun;
}

} // namespace core
