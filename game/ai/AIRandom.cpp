#include "ai/AIRandom.h"

#include <cstdlib>

namespace ai {

void AIRandom::setSeed(uint64_t seed)
{
    m_state = seed;
    m_seeded = true;
}

uint64_t AIRandom::systemSeed()
{
    return (static_cast<uint64_t>(arc4random()) << 32) | arc4random();
}

uint32_t AIRandom::next32()
{
    if (!m_seeded) {
        return arc4random();
    }
    // splitmix64: one multiply-xorshift chain per draw, no hidden state besides the counter.
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

int32_t AIRandom::nextInt()
{
    if (!m_seeded) {
        return std::rand();
    }
    return static_cast<int32_t>(next32() >> 1);
}

float AIRandom::nextUnit()
{
    // The top 24 bits scaled by 2^-24: exact in a float and never 1.
    return static_cast<float>(next32() >> 8) * 0x1p-24f;
}

} // namespace ai
