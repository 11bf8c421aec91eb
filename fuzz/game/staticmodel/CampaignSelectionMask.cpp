// Fuzz target: the campaign map's region mask reader over arbitrary bytes. Any file must give a
// mask, never a crash; a point is inside only when its cell lies in the rectangle and the file
// held the rectangle's bits.
#include "../../QuietFuzzing.h"
#include "staticmodel/CampaignSelectionMask.h"
#include "utils/Log.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (logger_setLevel(LOGGER_FATAL), true);
    (void)quiet;
    const staticmodel::CampaignSelectionMask mask(data, size, "fuzz");
    const int64_t cells = int64_t(mask.width()) * int64_t(mask.height());
    const bool whole = mask.width() >= 0 && mask.height() >= 0 && int64_t(mask.bitCount()) >= cells;
    // Probe the rectangle's corners, a point past each edge and points taken from the input.
    const float left = float(mask.originX()) * 4.0f;
    const float top = float(mask.originY()) * 4.0f;
    const float right = left + float(mask.width()) * 4.0f;
    const float bottom = top + float(mask.height()) * 4.0f;
    float probes[][2] = {{left, top}, {right - 1.0f, bottom - 1.0f}, {right, top}, {left, bottom}, {left - 4.0f, top},
        {0.0f, 0.0f}, {-1.0f, -1.0f}, {0.0f, 0.0f}};
    if (size >= 24)
        std::memcpy(probes[7], data + size - 8, 8);
    for (const auto& probe : probes) {
        if (mask.contains(probe[0], probe[1]) && !whole)
            std::abort();
    }
    return 0;
}
