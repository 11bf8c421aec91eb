// The shared pulse: its wrap, its range and its reset decide every pulsing highlight's opacity.
#include "gameui/common/PulseValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pulse_value_test {

// A fresh pulse has phase 0 and value 0.7, the middle of its range. The phase runs downwards at
// 4.488 a second, so a step from zero goes below it and wraps by two pi: after 0.5 s it is
// 6.2831855 - 2.244, about 4.039. The three steps include one so small that float rounding could
// land on two pi itself.
TEST(PulseValueTest, AdvancingByNothingKeepsThePhaseAndAnyStepFromZeroWrapsBelowTwoPi)
{
    gameui::PulseValue pulse;
    pulse.advance(0.0f);
    EXPECT_EQ(pulse.phase(), 0.0f);
    EXPECT_FLOAT_EQ(pulse.value(), 0.7f);
    for (const float dt : {1e-6f, 0.016f, 0.5f}) {
        gameui::PulseValue fresh;
        fresh.advance(dt);
        EXPECT_LT(fresh.phase(), 6.2831855f) << dt;
        EXPECT_NEAR(fresh.phase(), 6.2831855f - 4.488f * dt, 1e-5f) << dt;
    }
}

TEST(PulseValueTest, AResetStartsAtFullBrightnessAndDimsFirst)
{
    gameui::PulseValue pulse;
    pulse.advance(0.3f);
    pulse.reset();
    EXPECT_EQ(pulse.value(), 1.0f);
    EXPECT_EQ(pulse.opacity(), 255);
    pulse.advance(1.0f / 60.0f);
    EXPECT_LT(pulse.value(), 1.0f);
    EXPECT_GT(pulse.value(), 0.99f) << "dimming slowly from the top";
}

TEST(PulseValueTest, TheValueSwingsBetweenFourTenthsAndOneWithItsPeriod)
{
    gameui::PulseValue pulse;
    pulse.reset();
    float lowest = 1.0f;
    float highest = 0.0f;
    int lowestOpacity = 255;
    // Ten seconds at 60 frames a second cover about seven periods of 1.4 s. The phase moves about
    // 0.075 per frame, so some frame falls close enough to each extreme for the 1e-3 tolerance.
    for (int frame = 0; frame < 600; ++frame) {
        pulse.advance(1.0f / 60.0f);
        lowest = std::min(lowest, pulse.value());
        highest = std::max(highest, pulse.value());
        lowestOpacity = std::min<int>(lowestOpacity, pulse.opacity());
        ASSERT_GE(pulse.phase(), 0.0f);
        ASSERT_LT(pulse.phase(), 6.2831855f);
    }
    EXPECT_NEAR(lowest, 0.4f, 1e-3f);
    EXPECT_NEAR(highest, 1.0f, 1e-3f);
    // The lowest value 0.4 times 255 is 102.
    EXPECT_EQ(lowestOpacity, 102);
    // One period (2 pi / 4.488 s) after a reset the phase is back at pi / 2.
    gameui::PulseValue cycle;
    cycle.reset();
    cycle.advance(6.2831855f / 4.488f);
    EXPECT_NEAR(cycle.phase(), 1.5707964f, 1e-4f);
}

} // namespace pulse_value_test
