// The one pulsing brightness every pulsing highlight of the HUD shares: the in-game UI advances it
// once a frame; highlights read the value as opacity and the selection ring reads the phase as
// its angle. Main thread only.
#pragma once

#include <cstdint>

namespace gameui {

class PulseValue {
public:
    // Full brightness with the phase at pi/2, so that the next frames dim first.
    void reset();
    // Moves the phase back by 4.488 rad/s times `dt` seconds (wrapping below 0 once) and sets the
    // value to 0.3 sin(phase) + 0.7: 0.4 to 1.0, a period of about 1.4 s.
    void advance(float dt);

    float phase() const { return m_phase; }
    float value() const { return m_value; }
    // The value as an opacity byte, rounded to nearest with ties to even.
    uint8_t opacity() const;

private:
    float m_phase = 0.0f; // radians
    float m_value = 0.0f;
};

} // namespace gameui
