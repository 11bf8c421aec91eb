/*
 * Answers three tactical questions for one side: where enemy units stand, which free hexes touch
 * them, and how well a unit could shoot from a given hex. The public queries go through
 * ensureBuilt(), which runs rebuild() only while m_dirty is set, so the sets and the position map
 * describe the same moment. bestRangedResultFrom() walks that position map and stores its answers
 * by unit and hex. clear() drops pictures and answers together on each completed action, because
 * the answers depend on the enemy positions.
 */
#include "ai/AICache.h"

#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/VisionComponent.h"
#include "gamerules/LineOfSight.h"
#include "combat/CombatFactory.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <optional>

namespace ai {

using components::ComponentType;
using components::componentBit;

AICache::AICache(const staticmodel::World& world, state::EntityManager& entities, scripting::EventManager& events,
                 uint32_t side, combat::CombatFactory& combatFactory, logic::PositionInfo& positions,
                 logic::CombatInfo& combat, logic::EntityInfo& entityInfo, const staticmodel::Mod& mod)
    : m_entities(entities)
    , m_events(events)
    , m_side(side)
    , m_world(world)
    , m_combatFactory(combatFactory)
    , m_positions(positions)
    , m_combat(combat)
    , m_entityInfo(entityInfo)
    , m_mod(mod)
{
    m_events.subscribe(scripting::EventTypeId::ActionCompleted, this, [this]() { clear(); });
}

// The subscribed callback holds a raw this pointer, so it has to be gone before the members are.
AICache::~AICache()
{
    m_events.unsubscribe(scripting::EventTypeId::ActionCompleted, this);
}

void AICache::clear()
{
    m_enemyPositions.clear();
    m_enemyHexes.clear();
    m_enemyAdjacentHexes.clear();
    m_groundAdjacentHexes.clear();
    m_bestResults.clear();
    m_dirty = true;
}

void AICache::ensureBuilt()
{
    if (m_dirty) {
        rebuild();
    }
}

// Hands out the member itself: a caller that keeps the reference across clear() finds it emptied.
const std::map<uint32_t, const staticmodel::Hex*>& AICache::enemyPositions()
{
    ensureBuilt();
    return m_enemyPositions;
}

const AICache::HexSet& AICache::enemyHexes()
{
    ensureBuilt();
    return m_enemyHexes;
}

const AICache::HexSet& AICache::enemyAdjacentHexes(bool groundOnly)
{
    ensureBuilt();
    return groundOnly ? m_groundAdjacentHexes : m_enemyAdjacentHexes;
}

void AICache::rebuild()
{
    m_dirty = false;
    // Both components are read below without a null check, so a unit lacking either must be
    // skipped first.
    const uint64_t placed = componentBit(ComponentType::Position) | componentBit(ComponentType::Allegiance);
    const uint64_t defences = componentBit(ComponentType::TankDefence) |
                              componentBit(ComponentType::NapoleonicDefence) |
                              componentBit(ComponentType::SpaceDefence) | componentBit(ComponentType::AncientDefence);
    for (const uint32_t id : m_entities.holdersInIdOrder(ComponentType::HitPoints)) {
        if (!m_entities.hasComponents(id, placed) || !m_entities.hasAnyComponent(id, defences) ||
            m_entities.getComponent<components::AllegianceComponent>(id)->side == m_side) {
            continue;
        }
        const auto& position = m_entities.getComponent<components::PositionComponent>(id)->position;
        // A unit whose position lies on no hex is left out of the picture altogether.
        const staticmodel::Hex* hex = m_world.hexAtPoint({position.x, position.y});
        if (hex == nullptr) {
            continue;
        }
        m_enemyPositions[id] = hex;
        m_enemyHexes.insert(hex);
        // An airborne enemy adds its neighbours to the general set only; a ground enemy on the
        // same hex still adds them to both.
        const bool airborne = m_positions.isAboveGround(id);
        for (int side = 0; side < 6; ++side) {
            if (const staticmodel::Hex* next = hex->neighbour(side)) {
                m_enemyAdjacentHexes.insert(next);
                if (!airborne) {
                    m_groundAdjacentHexes.insert(next);
                }
            }
        }
    }
    // This must wait until every enemy has been walked. With enemies on touching hexes A and B, A
    // inserts B and B inserts A, and only a final pass removes both.
    for (const staticmodel::Hex* hex : m_enemyHexes) {
        m_enemyAdjacentHexes.erase(hex);
        m_groundAdjacentHexes.erase(hex);
    }
}

float AICache::bestRangedResultFrom(uint32_t unit, int32_t hexIndex)
{
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(unit);
    const staticmodel::Hex* from = m_world.hexAt(hexIndex);
    const auto* sideComponent = m_entities.getComponent<components::SideComponent>(m_side);
    // These cases return before the memo is touched, so such a zero is never stored.
    if (!m_entities.hasComponents(unit, componentBit(ComponentType::Position)) || allegiance == nullptr ||
        allegiance->side != m_side || from == nullptr || sideComponent == nullptr) {
        return 0.0f;
    }
    ensureBuilt();
    const auto memo = m_bestResults.find({unit, hexIndex});
    if (memo != m_bestResults.end()) {
        return memo->second;
    }
    // A negative index becomes a huge unsigned value, so one bounds test covers both ends; an
    // index outside the list counts as unseen.
    auto seen = [&](const staticmodel::Hex* hex) {
        const auto index = static_cast<std::size_t>(hex->index());
        return index < sideComponent->hexVisibility.size() && sideComponent->hexVisibility[index];
    };
    const auto* vision = m_entities.getComponent<components::VisionComponent>(unit);
    const int32_t sightRange = vision != nullptr ? vision->r : 0;

    // Starting at zero means a negative result can never be the answer.
    float best = 0.0f;
    std::vector<logic::FormWeapon> forms;
    m_combat.getRangedWeaponsByForm(unit, forms);
    for (const logic::FormWeapon& form : forms) {
        int32_t weaponIndex = 0;
        for (const components::RangedWeaponLink& link : form.weapons->links) {
            // Counted before the null test so that it stays the position in the link list: in
            // weapon, null, weapon the last one is still 2.
            const int32_t index = weaponIndex++;
            const staticmodel::RangedWeaponSpec* weapon = link.weapon;
            if (weapon == nullptr) {
                continue;
            }
            const auto mode = weapon->getIndirectFireMode();
            // Setting a rule up reads the whole map: only for a weapon with an enemy in its range.
            std::optional<gamerules::ScopedLineOfSightRule> rule;
            for (const auto& [enemy, enemyHex] : m_enemyPositions) {
                const int32_t distance = from->distanceTo(*enemyHex);
                if (distance < weapon->minimumRange || distance > weapon->maximumRange) {
                    continue;
                }
                // This mode needs no line trace, but the side must already see the target hex.
                if (mode == staticmodel::IndirectFireMode::OverEverything) {
                    if (!seen(enemyHex)) {
                        continue;
                    }
                } else {
                    if (!rule) {
                        rule.emplace(m_mod, m_world, m_entities, m_positions,
                                     gamerules::lowSightBlocksFor(mode), gamerules::Smoke::Ignored);
                    }
                    if (!gamerules::LineOfSightRule::traceBetweenHexes(m_world, from->index(), from->height(),
                                                                       enemyHex->index(), enemyHex->height(), **rule)) {
                        continue;
                    }
                    // With a sight range of 5, an enemy at 4 with a clear line counts, while one
                    // at 7 counts only if the side sees its hex.
                    if (distance > sightRange && !seen(enemyHex)) {
                        continue;
                    }
                }
                float chance = 1.0f;
                const float result = m_combatFactory.evaluateRangedAttackFrom(
                    unit, form.id, enemy, from, weapon, index, form.formation, form.weapons, form.blueprint != nullptr,
                    nullptr, chance);
                best = std::max(best, result);
            }
        }
    }
    // A result of zero is stored too, so a hopeless hex is not worked out twice.
    m_bestResults.emplace(std::make_pair(unit, hexIndex), best);
    return best;
}

} // namespace ai
