/*
 * Decides what an eye sees by two tests in sees: distance against the eye's range, then a traced
 * line unless the eye ignores lines. hexesSeen asks seesHex about each hex of the map, and seesHex
 * hands sees that hex's own height. The constructor sets up one line rule, which every trace of
 * the query shares.
 */
#include "gamerules/SightQuery.h"

#include "components/TurnCounterComponent.h"
#include "state/TurnCounter.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <limits>

namespace gamerules {

int32_t turnSightRange(const state::EntityManager& entities)
{
    const components::TurnCounterComponent* counter = state::turnCounter(entities);
    // The largest int32_t stands for unlimited, so the distance test in sees cannot fail.
    if (counter == nullptr)
        return std::numeric_limits<int32_t>::max();
    return std::min(counter->sightRange, components::TurnCounterComponent::kMaxSightRange);
}

SightEye eyeOnHex(const staticmodel::World& world, const state::EntityManager& entities, int32_t hex)
{
    const staticmodel::Hex* at = world.hexAt(hex);
    if (at == nullptr)
        return {};
    return {hex, at->height(), turnSightRange(entities), SightLines::Traced};
}

SightQuery::SightQuery(const staticmodel::Mod& mod, const staticmodel::World& world,
    const state::EntityManager& entities, PositionQueries& positions)
    : m_world(world)
    , m_rule(mod, world, entities, positions, LowSightBlocks::Ignored, Smoke::Ignored)
{
}

bool SightQuery::sees(const SightEye& eye, int32_t toHex, int32_t toLevel) const
{
    const staticmodel::Hex* from = m_world.hexAt(eye.hex);
    const staticmodel::Hex* to = m_world.hexAt(toHex);
    // The range is inclusive: at range 5, a hex 5 away goes on to the line test and one 6 away is
    // refused.
    if (from == nullptr || to == nullptr || from->distanceTo(*to) > eye.range)
        return false;
    return eye.lines == SightLines::Ignored ||
        LineOfSightRule::traceBetweenHexes(m_world, eye.hex, eye.level, toHex, toLevel, *m_rule);
}

bool SightQuery::seesHex(const SightEye& eye, int32_t toHex) const
{
    // Tested here although sees repeats it, because the height is read before that call.
    const staticmodel::Hex* to = m_world.hexAt(toHex);
    return to != nullptr && sees(eye, toHex, to->height());
}

std::vector<int32_t> SightQuery::hexesSeen(const SightEye& eye) const
{
    std::vector<int32_t> seen;
    for (int32_t hex = 0; hex < m_world.hexCount(); ++hex) {
        if (seesHex(eye, hex))
            seen.push_back(hex);
    }
    return seen;
}

} // namespace gamerules
