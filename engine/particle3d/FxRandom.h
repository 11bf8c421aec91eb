// The particle code's own random source: one MT19937 generator, so effects disturb no other user
// of the standard library's generator and a reseeded run repeats its pictures. Main thread only.
#pragma once

#include <random>

namespace ax {

std::mt19937& fxRandomEngine();
// A uniform float in [0, 1): one output times 2^-32.
float fxRandomUnit();

}  // namespace ax
