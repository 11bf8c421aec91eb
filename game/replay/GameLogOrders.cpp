// What the battle log writes of an order and of a ranged attack result, read from the order and
// combat classes.
#include "replay/GameLog.h"

namespace replay {

void GameLog::logOrder(const orders::Order&, uint32_t, bool)
{
    // Filled in once the order classes exist: their kind, entity, target, hex, weapon and text.
}

void GameLog::logRangedAttack(const gamerules::RangedCombat&)
{
}

} // namespace replay
