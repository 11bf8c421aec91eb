// What every army file reader and writer shares: the folders army data is read from, the check of
// names that come from outside, whole-file writes that never leave half a file, and the two
// generators of the army layer.
#pragma once

#include "utils/Files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace armies {

// Whether `name`, from an army file or a peer's army text, may be joined into a data path
// ("data/armyspecs/" + name + ".json"): not empty, relative, no ".." part, no back slash and no
// control character. Anything else could read files outside the army data.
bool isSafeDataName(std::string_view name);

// Writes `text` to `path` through a temporary file beside it that is renamed over the path, so a
// failed write leaves the earlier file whole; a warning naming `caller` on failure.
vdl::utils::Written writeFileWhole(const std::string& path, std::string_view text, const char* caller);

// The army layer's one random source for what is not the rules' die: the computer's army choice
// and the deployment shuffles. A minimal-standard generator (multiplier 48271, modulus 2^31 - 1);
// seeded with the run's seed it replays, otherwise it starts from the system clock.
class ArmyRandom {
public:
    ArmyRandom();
    explicit ArmyRandom(uint64_t seed) { setSeed(seed); }

    void setSeed(uint64_t seed);
    // Restarts from the system clock's microseconds (the unseeded case).
    void seedFromClock();
    // 1 to 2147483646.
    uint32_t next();
    // Uniform in [0, bound) for bound > 0.
    uint32_t below(uint32_t bound);

private:
    uint32_t m_state = 1;
};

} // namespace armies
