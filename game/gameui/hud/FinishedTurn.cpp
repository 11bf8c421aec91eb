/*
 * Remembers the last turn seen while the battle was in play and, once the counter reads Over,
 * accepts only that turn or its successor.
 */
#include "gameui/hud/FinishedTurn.h"

#include "behaviours/TurnActions.h"
#include "components/TurnCounterComponent.h"
#include "utils/Saturating.h"

#include <algorithm>
#include <vector>

namespace gameui {

bool FinishedTurn::keeps(const state::EntityManager& entities, const components::TurnCounterComponent& counter)
{
    const Turn at{counter.gameTurn, counter.phasingSide};
    if (counter.stage != components::TurnCounterStage::Over) {
        m_played = at;
        return false;
    }
    if (!m_played)
        return false;
    if (at == *m_played)
        return true;
    // The turn after the one played, as the end of a turn moves the counter on.
    const std::vector<uint32_t> order = behaviours::sideTurnOrder(entities, counter);
    const auto current = std::find(order.begin(), order.end(), m_played->side);
    // The last side in the order, or one missing from it, is followed by the first side of the
    // next game turn: with order {1, 2}, turn 5 side 2 leads to turn 6 side 1.
    const bool wraps = current == order.end() || current + 1 == order.end();
    const Turn next{wraps ? vdl::utils::saturatingAdd(m_played->gameTurn, 1) : m_played->gameTurn,
        wraps ? (order.empty() ? counter.firstSide : order.front()) : *(current + 1)};
    return at == next;
}

} // namespace gameui
