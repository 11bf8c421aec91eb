#include "particle3d/FxRandom.h"

namespace ax {

std::mt19937& fxRandomEngine() {
    static std::mt19937 engine;  // the standard default seed until a caller reseeds
    return engine;
}

float fxRandomUnit() {
    const float value = static_cast<float>(fxRandomEngine()()) * (1.0f / 4294967296.0f);
    // Rounding to float can reach 1 for the largest outputs; keep the range half-open.
    return value < 1.0f ? value : 0.99999994f;
}

}  // namespace ax
