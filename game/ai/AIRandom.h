// The computer player's own randomness: difficulty draws and the order filters' choices.
//
// It never touches the rules' die, so what the computer player decides does not change the dice
// sequence that the game state hashes. Unseeded it draws from the C library's generator and the
// system random source; seeded, both kinds of draw come from one private generator, so that two
// runs of the same battle with the same seed make the same choices.
#pragma once

#include <cstdint>

namespace ai {

class AIRandom {
public:
    // Unseeded: the process-wide C generator and the system random source.
    AIRandom() = default;
    // Seeded: every draw from the private generator started at `seed`.
    explicit AIRandom(uint64_t seed) { setSeed(seed); }

    // Restarts the private generator; from now on the source is seeded.
    void setSeed(uint64_t seed);
    // A seed from the system's random source, for a game played without a fixed one.
    static uint64_t systemSeed();
    bool isSeeded() const { return m_seeded; }
    // The private generator's position, so that a saved game goes on with the draws the
    // uninterrupted game would have made (meaningless while unseeded).
    uint64_t generatorState() const { return m_state; }
    void restoreGeneratorState(uint64_t state) { setSeed(state); }

    // In place of the C library's rand: 0 to 2^31 - 1.
    int32_t nextInt();
    // In place of the system's 32-bit random number.
    uint32_t next32();
    // A uniform float in [0, 1) made from one 32-bit draw.
    float nextUnit();

private:
    uint64_t m_state = 0;
    bool m_seeded = false;
};

} // namespace ai
