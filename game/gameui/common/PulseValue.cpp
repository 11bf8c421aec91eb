#include "gameui/common/PulseValue.h"

#include <cmath>

namespace gameui {

void PulseValue::reset()
{
    m_phase = 1.5707964f;
    m_value = 1.0f;
}

void PulseValue::advance(float dt)
{
    // Fused on purpose: the build forbids contraction, and the pulse is specified as one rounding.
    m_phase = std::fma(-4.488f, dt, m_phase);
    if (m_phase < 0.0f)
        m_phase += 6.2831855f;
    m_value = std::fma(0.3f, std::sin(m_phase), 0.7f);
}

uint8_t PulseValue::opacity() const
{
    return static_cast<uint8_t>(std::nearbyint(m_value * 255.0f));
}

} // namespace gameui
