// Settling a battle's objectives when it ends.
#pragma once

#include "state/EntityManager.h"

#include <vector>

namespace state {

// Every objective still blank when the battle is over becomes attained for the side that won and
// failed for every other side (a draw fails them all), so that no ending leaves an objective
// unsettled. Objectives already settled, and "Info" ones, keep their state; an objective whose side
// is unknown (no Allegiance, not itself a side) is left alone. Returns the objectives changed, in
// identifier order; does nothing while the battle goes on.
std::vector<EntityID> settleObjectives(EntityManager& entities);

} // namespace state
