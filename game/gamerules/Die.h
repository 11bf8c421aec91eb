// The game's single random generator: a minimal-standard linear congruential generator
// (multiplier 16807, modulus 2^31 - 1) whose whole state is one unsigned number, 1 at start. A game
// can therefore be saved, hashed and replayed on another device from the decimal text of that
// number. Every roll advances the generator exactly once and is computed from the new state, so
// the number and order of rolls are part of the rules.
#pragma once

#include "utils/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace gamerules {

class Die {
public:
    // Largest state; `uniform` gives exactly 1.0 only here.
    static constexpr uint32_t kMaxState = 2147483646u;

    // ---- Rolls (each advances once) ----
    // The next raw value, 1 to 2147483646.
    uint32_t next() { return static_cast<uint32_t>(m_generator()); }
    // The next value in (0, 1]: the new state divided by 2147483646.
    double uniform() { return static_cast<double>(next()) / static_cast<double>(kMaxState); }
    // Uniform whole numbers from 1: the new state modulo the sides, plus one.
    int32_t rollD3() { return roll(3); }
    int32_t rollD6() { return roll(6); }
    int32_t rollD10() { return roll(10); }
    int32_t rollD12() { return roll(12); }

    // ---- State ----
    // The state as decimal text (what saves and the state hash hold).
    std::string stateText() const { return vdl::utils::randomStateText(m_generator); }
    // Restores the state from such text; false (warning, state unchanged) when the text holds no
    // number of 1 to 2147483646, since any other value is no state of this generator.
    bool setStateFromText(const std::string& text);
    // Seeds from the steady clock's milliseconds (a fresh scenario start), or from the fixed seed
    // while one is set.
    void reseedFromClock()
    {
        if (m_fixedSeed)
            reseedFromClock(*m_fixedSeed);
        else
            vdl::utils::reseedRandomFromClock(m_generator);
    }
    // The one seam for seeded runs (tests, the command line): while set, a fresh start seeds from
    // `seed` as if the clock read that many milliseconds, so a seeded battle replays step for step.
    void setFixedSeed(std::optional<uint64_t> seed) { m_fixedSeed = seed; }
    std::optional<uint64_t> fixedSeed() const { return m_fixedSeed; }
    // Seeds from a given clock reading in milliseconds: modulo 2147483646, with 0 replaced by 1.
    void reseedFromClock(uint64_t monotonicMilliseconds)
    {
        vdl::utils::reseedRandomFromClock(m_generator, monotonicMilliseconds);
    }

    // The generator itself, for the random-state functions.
    vdl::utils::RandomState& generator() { return m_generator; }
    const vdl::utils::RandomState& generator() const { return m_generator; }

private:
    int32_t roll(uint32_t sides) { return static_cast<int32_t>(next() % sides) + 1; }

    vdl::utils::RandomState m_generator;
    std::optional<uint64_t> m_fixedSeed;
};

} // namespace gamerules
