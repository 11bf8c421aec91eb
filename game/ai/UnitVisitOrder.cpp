// Units are walked in identifier order wherever the store's tables would give hash order, and
// the distance sort is stable, so the list (and with it the computer player's choices) does not
// depend on how the store happens to hash its entities.
#include "ai/UnitVisitOrder.h"

#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace ai {

using components::ComponentType;

namespace {

const staticmodel::Hex* hexOf(const state::EntityManager& entities, const staticmodel::World& world, uint32_t id)
{
    const auto* position = entities.getComponent<components::PositionComponent>(id);
    return position != nullptr ? world.hexAtPoint({position->position.x, position->position.y}) : nullptr;
}

} // namespace

UnitVisitOrder::UnitVisitOrder(const state::EntityManager& entities, const staticmodel::World& world, uint32_t side)
    : m_entities(entities), m_world(world), m_side(side)
{
}

bool UnitVisitOrder::refresh()
{
    const auto* counter = state::turnCounter(m_entities);
    if (counter == nullptr || counter->gameTurn == m_turn) {
        return false;
    }
    m_turn = counter->gameTurn;
    rebuild();
    return true;
}

void UnitVisitOrder::rebuild()
{
    m_units.clear();
    const std::vector<uint32_t> holders = m_entities.holdersInIdOrder(ComponentType::Allegiance);
    std::set<const staticmodel::Hex*> enemyHexes;
    // A side's camera entity has an allegiance and a position but is no unit: where a player looks
    // must not change the computer's play.
    const uint64_t camera = components::componentBit(ComponentType::Camera);
    for (const uint32_t id : holders) {
        if (m_entities.getComponent<components::AllegianceComponent>(id)->side == m_side ||
            m_entities.hasAnyComponent(id, camera)) {
            continue;
        }
        if (const staticmodel::Hex* hex = hexOf(m_entities, m_world, id)) {
            enemyHexes.insert(hex);
        }
    }

    const uint64_t needed = components::componentBit(ComponentType::Position) |
                            components::componentBit(ComponentType::BehaviourTree);
    std::vector<std::pair<int32_t, uint32_t>> onMap;
    for (const uint32_t id : holders) {
        if (m_entities.getComponent<components::AllegianceComponent>(id)->side != m_side ||
            !m_entities.hasComponents(id, needed)) {
            continue;
        }
        const staticmodel::Hex* hex = hexOf(m_entities, m_world, id);
        if (hex == nullptr) {
            m_units.push_back(id); // off-map units come first
            continue;
        }
        int32_t distance = std::numeric_limits<int32_t>::max();
        for (const staticmodel::Hex* enemy : enemyHexes) {
            distance = std::min(distance, hex->distanceTo(*enemy));
        }
        const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
        if (links != nullptr && links->transport && links->transporter != nullptr &&
            distance != std::numeric_limits<int32_t>::max()) {
            ++distance; // a transport goes after the units it could carry forward
        }
        onMap.emplace_back(distance, id);
    }
    std::stable_sort(onMap.begin(), onMap.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : onMap) {
        m_units.push_back(entry.second);
    }
}

void UnitVisitOrder::addSpawnedUnit(uint32_t id)
{
    const uint64_t needed = components::componentBit(ComponentType::Position) |
                            components::componentBit(ComponentType::Allegiance) |
                            components::componentBit(ComponentType::BehaviourTree);
    if (!m_entities.hasComponents(id, needed) ||
        m_entities.getComponent<components::AllegianceComponent>(id)->side != m_side) {
        return;
    }
    if (std::find(m_units.begin(), m_units.end(), id) == m_units.end()) {
        m_units.push_back(id);
    }
}

} // namespace ai
