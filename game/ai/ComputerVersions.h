// For comparing computer versions only (the ladder of battles between them): the sides, in side
// order, whose computer brings its units towards the enemy the way the earlier version did, with
// one path-finder search per hex beside an enemy. Set once by the program before a battle; every
// side plays the current way unless named here.
#pragma once

#include <cstdint>
#include <vector>

namespace ai {

// `earlier[i]` set: the i-th side (in the order of the sides' ids) plays the earlier way; a single
// entry stands for every side.
void setEarlierApproachSides(std::vector<bool> earlier);
// Whether the side at position `sidePosition` in side order plays the earlier way.
bool playsEarlierApproach(std::size_t sidePosition);

} // namespace ai
