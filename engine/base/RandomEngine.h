// The engine's shared random engine: one MT19937 generator for the whole process, seeded once
// from the system random device on first use. Game rules never draw from it (they have their
// own seeded dice); effects do. Tests may reseed it for repeatable draws.
#pragma once

#include <random>

namespace ax {

// The one engine-wide generator.
std::mt19937& randomEngine();

}  // namespace ax
