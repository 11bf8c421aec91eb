/*
 * Judges the candidate orders of one unit by danger, cover and observation. Each evaluate writes
 * into scores at the candidate's own index, mostly kMarked for an order it favours and 0 for one
 * it does not. When a filter does not apply to the unit it returns early and leaves the scores as
 * they came in, and some filters write only the orders they favour, so the values the caller puts
 * in beforehand matter. Positions, components and enemy distances are looked up afresh on each
 * call, and the filters change nothing but the scores.
 */
#include "ai/SafetyFilters.h"

#include "ai/Candidates.h"
#include "ai/FilterSupport.h"
#include "components/AIComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/MobilityComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/VisionComponent.h"
#include "gamerules/EnemyDistanceCache.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Area.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <cmath>

namespace ai {

using components::ComponentType;
using components::componentBit;

namespace {

// The longest range of any ranged weapon of the unit or of the units it carries; 0 when none.
int32_t longestRangeOf(logic::CombatInfo& combat, uint32_t unit)
{
    int32_t longest = 0;
    std::vector<logic::WeaponHolder> holders;
    combat.getRangedWeaponHolders(unit, holders);
    for (const logic::WeaponHolder& holder : holders) {
        for (const components::RangedWeaponLink& link : holder.second->links) {
            // A link may carry no weapon and is then skipped. Ranges of 4 and 9 among the holders
            // give 9.
            if (link.weapon != nullptr) {
                longest = std::max(longest, link.weapon->maximumRange);
            }
        }
    }
    return longest;
}

// A missing component or ability counts as not flying, so callers can pass the result of
// getComponent unchecked. The ability is tested first because the kind is asked only of a unit
// that has one.
bool isAirUnit(const components::MobilityComponent* mobility)
{
    return mobility != nullptr && mobility->ability != nullptr &&
           mobility->abilityKind() == gamerules::MovementAbilityType::Air;
}

} // namespace

void AvoidEnteringMinefields::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit,
                                       uint32_t, const staticmodel::World& world)
{
    const staticmodel::Hex* here = unitHex(m_positions, world, unit);
    if (here == nullptr) {
        return;
    }
    std::vector<uint32_t> found;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Every order starts out marked and loses the mark only if it enters a minefield, so
        // orders other than moves keep it.
        scores[i] = kMarked;
        if (!isMove(*candidates[i])) {
            continue;
        }
        const int32_t destination = moveDestination(*candidates[i]);
        // Staying put is not entering: a unit already standing among mines is not pushed out by
        // this filter.
        if (destination == here->index()) {
            continue;
        }
        found.clear();
        m_positions.findEntitiesInHex(destination, componentBit(ComponentType::CloseWeapon), found);
        for (const uint32_t id : found) {
            // Dereferenced directly because the search above asked only for entities with a close
            // weapon component; the weapon it points to may still be null.
            const auto* weapon = m_entities.getComponent<components::CloseWeaponComponent>(id)->weapon;
            if (weapon != nullptr && weapon->minefield) {
                scores[i] = 0.0f;
                break;
            }
        }
    }
}

void AvoidArea::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t,
                         const staticmodel::World& world)
{
    const uint64_t needed = componentBit(ComponentType::Mobility) | componentBit(ComponentType::Obstruction) |
                            componentBit(ComponentType::AI);
    const staticmodel::Hex* here = unitHex(m_positions, world, unit);
    // This test must come before the AI component is read below, which is done without a null
    // check.
    if (!m_entities.hasComponents(unit, needed) || here == nullptr) {
        return;
    }
    const auto* ai = m_entities.getComponent<components::AIComponent>(unit);
    const staticmodel::Area* area = namedArea(world, ai->avoidArea);
    if (area == nullptr || area->contains(here->index())) {
        return; // a unit already inside may leave freely
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // The condition groups as (move and inside) ? 0 : kMarked, so a destination is asked only
        // of a move. Just the destination is tested, not the hexes passed on the way.
        scores[i] = isMove(*candidates[i]) && area->contains(moveDestination(*candidates[i])) ? 0.0f : kMarked;
    }
}

void StayInTransport::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t,
                               const staticmodel::World& world)
{
    const auto* link = m_entities.getComponent<components::ParentLinkComponent>(unit);
    if (link == nullptr || link->parent == state::kNoEntity) {
        return;
    }
    const uint32_t carrier = link->parent;
    const auto* carrierLinks = m_entities.getComponent<components::ChildLinksComponent>(carrier);
    const auto* carrierMobility = m_entities.getComponent<components::MobilityComponent>(carrier);
    // The filter applies only when the parent is a transporter with a mobility component. Units
    // aboard a sea carrier are left alone; a carrier whose ability is null is not taken for one.
    if (carrierLinks == nullptr || carrierLinks->transporter == nullptr || carrierMobility == nullptr ||
        (carrierMobility->ability != nullptr &&
         carrierMobility->abilityKind() == gamerules::MovementAbilityType::Sea)) {
        return;
    }
    const int32_t ownRange = longestRangeOf(m_combat, unit);
    const int32_t carrierRange = longestRangeOf(m_combat, carrier);
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(unit);
    if (mobility == nullptr) {
        return;
    }
    const float allowance = mobility->movement;
    // The sum is cut to whole hexes before it is compared with the carrier's range. With an
    // allowance of 3.5, an own range of 2 and a carrier range of 4, ownReach is 5 and reach is 3.5
    // + 5 cut to 8; a carrier range of 9 would make reach 12.
    const auto ownReach = static_cast<float>(static_cast<int32_t>(allowance + static_cast<float>(ownRange)));
    const auto reach = static_cast<int32_t>(allowance + std::max(static_cast<float>(carrierRange), ownReach));
    const int32_t here = m_positions.getHexIndex(unit);
    // An enemy exactly at reach already counts as a threat. If the transporter lets its load shoot
    // from inside, the unit is never treated as threatened and is kept aboard.
    const bool threatened = m_enemyDistances.getNearestEnemyDistance(here) <= reach &&
                            !carrierLinks->transporter->containedUnitsCanShoot;

    std::vector<uint32_t> found;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const bool move = isMove(*candidates[i]);
        const bool stay = move && moveDestination(*candidates[i]) == here;
        if (!threatened) {
            // Groups as (not a move, or staying) ? kMarked : 0, so only moves to another hex are
            // turned down.
            scores[i] = !move || stay ? kMarked : 0.0f; // stay aboard
            continue;
        }
        // Under threat only moves to another hex are written; staying and orders other than moves
        // keep the score they came in with.
        if (move && !stay) {
            // Get out, but not into another transporter.
            found.clear();
            m_positions.findEntitiesInHex(moveDestination(*candidates[i]), componentBit(ComponentType::ChildLinks),
                                          found);
            // Having child links does not make an entity a transporter; only one whose transporter
            // is set rules the hex out.
            const bool intoTransporter = std::any_of(found.begin(), found.end(), [&](uint32_t id) {
                return m_entities.getComponent<components::ChildLinksComponent>(id)->transporter != nullptr;
            });
            scores[i] = intoTransporter ? 0.0f : kMarked;
        }
    }
    (void)world;
}

void Unload::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t,
                      const staticmodel::World& world)
{
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(unit);
    const int32_t here = m_positions.getHexIndex(unit);
    // With a movement of 6, the nearest enemy at 7 hexes keeps the load aboard, while one at 6
    // lets the filter go on. Carriers that do not fly skip this test and always reach the loop.
    if (isAirUnit(mobility) && world.hexAt(here) != nullptr &&
        mobility->movement < static_cast<float>(m_enemyDistances.getNearestEnemyDistance(here))) {
        return; // an air transport keeps its load while no enemy is within one move
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Everything but an unload order drops to 0, moves included, so once the loop runs
        // unloading is the only order marked.
        scores[i] = orderType(*candidates[i]) == orders::OrderType::Unload ? kMarked : 0.0f;
    }
}

void HoldDefensivePosition::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit,
                                     uint32_t, const staticmodel::World& world)
{
    const staticmodel::Hex* here = unitHex(m_positions, world, unit);
    // Either kind of defence is enough here, whereas EnterDefensivePosition asks for TankDefence
    // alone.
    const uint64_t defences = componentBit(ComponentType::TankDefence) | componentBit(ComponentType::NapoleonicDefence);
    if (here == nullptr || !m_entities.hasAnyComponent(unit, defences)) {
        return;
    }
    const bool hard = usesHardCover(m_entities, unit);
    int32_t cover = bestCoverInHex(m_entities, m_positions, here->index(), hard);
    if (cover == 0) {
        if (!hasWallSide(*here)) {
            return; // the unit holds no position
        }
        // A wall side stands in as cover 2, and only where bestCoverInHex finds none. The
        // destinations below are rated by the same rule so that the two figures compare.
        cover = 2;
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!isMove(*candidates[i])) {
            continue;
        }
        const int32_t destination = moveDestination(*candidates[i]);
        int32_t there = bestCoverInHex(m_entities, m_positions, destination, hard);
        if (there == 0) {
            const staticmodel::Hex* hex = world.hexAt(destination);
            if (hex != nullptr && hasWallSide(*hex)) {
                there = 2;
            }
        }
        // Equal cover is enough, so a move that stays in this hex is marked as well. From cover 3
        // a hex with only a wall side (2) is not marked; from a wall side a hex with cover 3 is.
        // Other orders keep their incoming score.
        if (there >= cover) {
            scores[i] = kMarked;
        }
    }
}

// Answers for the unit's present hex by the test HoldDefensivePosition uses to decide whether
// there is a position to hold: some cover in the hex, or failing that a wall side. A unit with
// neither defence component, or one whose hex is not found and has no cover, gets false. A change
// to either test should be made in both.
bool isInDefensivePosition(uint32_t unit, logic::PositionInfo& positions, state::EntityManager& entities,
                           const staticmodel::World& world)
{
    const uint64_t defences = componentBit(ComponentType::TankDefence) | componentBit(ComponentType::NapoleonicDefence);
    if (!entities.hasAnyComponent(unit, defences)) {
        return false;
    }
    const int32_t here = positions.getHexIndex(unit);
    if (bestCoverInHex(entities, positions, here, usesHardCover(entities, unit)) > 0) {
        return true;
    }
    const staticmodel::Hex* hex = world.hexAt(here);
    return hex != nullptr && hasWallSide(*hex);
}

void EnterDefensivePosition::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit,
                                      uint32_t, const staticmodel::World& world)
{
    if (!m_entities.hasComponents(unit, componentBit(ComponentType::TankDefence))) {
        return;
    }
    const bool hard = usesHardCover(m_entities, unit);
    const int32_t here = m_positions.getHexIndex(unit);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        scores[i] = 0.0f;
        if (!isMove(*candidates[i])) {
            continue;
        }
        const staticmodel::Hex* destination = world.hexAt(moveDestination(*candidates[i]));
        // Staying scores 0 even in good cover, because this filter rewards only going into a
        // position. A destination that is not on the map scores 0 too.
        if (destination == nullptr || destination->index() == here) {
            continue;
        }
        // The better of the terrain's own cover and the best cover found in the hex counts, and
        // any value but 0 earns the mark. Wall sides are not consulted here.
        const int32_t cover = std::max(terrainCover(*destination, hard),
                                       bestCoverInHex(m_entities, m_positions, destination->index(), hard));
        if (cover != 0) {
            scores[i] = kMarked;
        }
    }
}

void ObserveEnemies::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t,
                              const staticmodel::World& world)
{
    const uint64_t needed = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::Mobility) |
                            componentBit(ComponentType::Vision);
    const staticmodel::Hex* here = unitHex(m_positions, world, unit);
    // The component test runs first, so the vision component can be read below without a null
    // check. Units that do not fly are left unscored.
    if (!m_entities.hasComponents(unit, needed) || here == nullptr ||
        !isAirUnit(m_entities.getComponent<components::MobilityComponent>(unit))) {
        return;
    }
    const bool airborne = m_positions.isAboveGround(unit);
    const int32_t range = m_entities.getComponent<components::VisionComponent>(unit)->r;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!isMove(*candidates[i])) {
            continue;
        }
        const int32_t destination = moveDestination(*candidates[i]);
        if (destination == here->index() && !airborne) {
            continue; // a landed aircraft's stay is no observation
        }
        // Measured from the destination, not from where the aircraft is now. With a vision range
        // of 8, a nearest enemy at 8 hexes earns the mark and one at 9 does not; the unmarked move
        // keeps its incoming score.
        if (m_enemyDistances.getNearestEnemyDistance(destination) <= range) {
            scores[i] = kMarked;
        }
    }
}

void StayInSamePlace::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t,
                               const staticmodel::World& world)
{
    // The hex is worked out from the position's x and y rather than from a stored hex index;
    // without a position, or at a point outside any hex, nothing is scored.
    const auto* position = m_entities.getComponent<components::PositionComponent>(unit);
    const staticmodel::Hex* here =
        position != nullptr ? world.hexAtPoint({position->position.x, position->position.y}) : nullptr;
    if (here == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!isMove(*candidates[i])) {
            continue;
        }
        const staticmodel::Hex* destination = world.hexAt(moveDestination(*candidates[i]));
        // Comparing pointers is enough because both hexes come from the same world.
        if (destination == here) {
            scores[i] = kMarked;
        } else if (destination != nullptr) {
            // Short moves beat long ones: 3 hexes away scores 99997, 10 away 99990. Orders other
            // than moves, and moves to a hex the world does not have, keep their incoming score.
            scores[i] = static_cast<float>(100000 - here->distanceTo(*destination));
        }
    }
}

} // namespace ai
