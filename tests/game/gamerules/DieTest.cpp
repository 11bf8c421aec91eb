/*
 * Checks a dice generator that multiplies its state by 16807 modulo 2^31 - 1 and derives each kind
 * of roll from the new state. The tests drive it through its text form: a state is set from
 * decimal text, rolled, and read back, so an expected state can be stated exactly. Reseeding takes
 * a millisecond count or a fixed seed and reduces it to a valid state, while refused text leaves
 * the state alone. A fixed seed is set before the reseed that takes it up.
 */
#include "gamerules/Die.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

using gamerules::Die;

namespace {

// The die's state after `text` was accepted.
Die dieAt(const std::string& text)
{
    // EXPECT, unlike ASSERT, may be used in a function that returns a value. If the text is
    // refused, the test is marked failed but goes on with the die returned here.
    Die die;
    EXPECT_TRUE(die.setStateFromText(text)) << text;
    return die;
}

} // namespace

TEST(DieTest, NewDieFollowsTheMinimalStandardSequence)
{
    Die die;
    EXPECT_EQ(die.stateText(), "1");
    EXPECT_EQ(die.next(), 16807u);
    EXPECT_EQ(die.next(), 282475249u);
    EXPECT_EQ(die.next(), 1622650073u);
    EXPECT_EQ(die.stateText(), "1622650073");
    // The 10,000th value from state 1 is the generator's published check value.
    Die fresh;
    uint32_t value = 0;
    for (int i = 0; i < 10000; ++i)
        value = fresh.next();
    EXPECT_EQ(value, 1043618065u);
}

TEST(DieTest, EachRollAdvancesOnceAndUsesTheNewState)
{
    // From state 1 the new state is 16807 for every kind of roll.
    struct Case {
        const char* name;
        std::function<double(Die&)> roll;
        double expected;
    };
    // A die with n sides shows state % n + 1: 16807 % 6 is 1, so d6 gives 2, and 16807 % 10 is 7,
    // so d10 gives 8.
    const Case cases[] = {
        {"next", [](Die& d) { return static_cast<double>(d.next()); }, 16807.0},
        {"d3", [](Die& d) { return d.rollD3(); }, 16807 % 3 + 1},
        {"d6", [](Die& d) { return d.rollD6(); }, 2.0},
        {"d10", [](Die& d) { return d.rollD10(); }, 8.0},
        {"d12", [](Die& d) { return d.rollD12(); }, 8.0},
        {"uniform", [](Die& d) { return d.uniform(); }, 16807.0 / 2147483646.0},
    };
    for (const Case& c : cases) {
        Die die;
        EXPECT_EQ(c.roll(die), c.expected) << c.name;
        EXPECT_EQ(die.stateText(), "16807") << c.name << " advances exactly once";
    }
}

TEST(DieTest, RollsStayInTheirRanges)
{
    Die die = dieAt("123456789");
    for (int i = 0; i < 5000; ++i) {
        const int32_t d3 = die.rollD3();
        const int32_t d6 = die.rollD6();
        const int32_t d10 = die.rollD10();
        const int32_t d12 = die.rollD12();
        const double u = die.uniform();
        ASSERT_TRUE(d3 >= 1 && d3 <= 3);
        ASSERT_TRUE(d6 >= 1 && d6 <= 6);
        ASSERT_TRUE(d10 >= 1 && d10 <= 10);
        ASSERT_TRUE(d12 >= 1 && d12 <= 12);
        // The state is never 0, so the quotient stays above 0; the largest state divided by itself
        // gives exactly 1.
        ASSERT_TRUE(u > 0.0 && u <= 1.0) << u;
    }
}

TEST(DieTest, UniformIsOneOnlyAtTheLargestState)
{
    // 739806647 * 16807 = 2147483646 (mod 2^31 - 1).
    Die top = dieAt("739806647");
    EXPECT_EQ(top.uniform(), 1.0);
    EXPECT_EQ(top.stateText(), "2147483646");
    // The roll advances first, so starting at the largest state does not give 1: the next state is
    // 2147483647 - 16807 = 2147466840.
    Die below = dieAt("2147483646");
    EXPECT_LT(below.uniform(), 1.0);
}

TEST(DieTest, ClockSeedIsMillisecondsModuloWithZeroAsOne)
{
    const struct {
        uint64_t milliseconds;
        const char* state;
    } cases[] = {
        {0, "1"},
        {2147483646ull, "1"},
        {2147483646ull * 3, "1"},
        {2147483646ull * 3 + 5, "5"},
        {2147483645ull, "2147483645"},
        {86400000ull, "86400000"},
    };
    for (const auto& c : cases) {
        Die die;
        // Moves the state off its initial 1, so that an expected "1" can only come from the
        // reseed.
        die.next();
        die.reseedFromClock(c.milliseconds);
        EXPECT_EQ(die.stateText(), c.state) << c.milliseconds;
    }
}

TEST(DieTest, StateTextRestoresTheSameRolls)
{
    Die writer;
    // Takes the writer away from the initial state, which a fresh reader would share even without
    // restoring.
    for (int i = 0; i < 37; ++i)
        writer.rollD6();
    Die reader;
    ASSERT_TRUE(reader.setStateFromText(writer.stateText()));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(reader.rollD12(), writer.rollD12()) << "roll " << i;
    EXPECT_TRUE(reader.setStateFromText("  48271"));
    EXPECT_EQ(reader.stateText(), "48271");
}

TEST(DieTest, TextThatIsNoStateIsRefusedAndKeepsTheState)
{
    // Zero would stay zero under multiplication, and 2147483647 is the modulus itself, so the
    // valid states are 1 to 2147483646. The last two texts exceed 32 and 64 bits.
    for (const char* text : {"", "abc", "-5", "0", "2147483647", "4294967296", "99999999999999999999999"}) {
        vdl::test::LogCapture log;
        Die die = dieAt("77");
        EXPECT_FALSE(die.setStateFromText(text)) << text;
        EXPECT_EQ(die.stateText(), "77") << text;
        EXPECT_TRUE(log.contains("Die: ignoring dice state")) << text;
    }
}

TEST(DieTest, AFixedSeedReplacesTheClockForSeededRuns)
{
    // Two machines given the same seed draw the same rolls after a fresh start, whatever their clocks.
    Die first;
    Die second;
    for (Die* die : {&first, &second}) {
        die->setFixedSeed(uint64_t{20260});
        die->reseedFromClock();
    }
    EXPECT_EQ(first.stateText(), "20260");
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(first.rollD6(), second.rollD6()) << i;
    // The seed is taken like a clock reading: modulo 2147483646, with 0 replaced by 1.
    Die zero;
    zero.setFixedSeed(uint64_t{2147483646});
    zero.reseedFromClock();
    EXPECT_EQ(zero.stateText(), "1");
    // Without a fixed seed the clock seeds again.
    zero.setFixedSeed(std::nullopt);
    EXPECT_FALSE(zero.fixedSeed().has_value());
}
