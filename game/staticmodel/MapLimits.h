// How large a map the game plays.
#pragma once

#include <cstdint>

namespace staticmodel {

// The largest map the game plays, in hexes (cols x rows; 800 x 800 as a square): a world file of
// more is refused when its hex list begins, before anything of its size is made. Chosen by
// measurement: the program plays a battle on a map of this size within about 190 MB at its
// peak and reaches its first step in about a second (bench_game_session_LargestMap).
constexpr uint64_t kMaxMapHexes = 640000;

} // namespace staticmodel
