// Bringing a shooter within range: from the best result it could hope for against the nearest
// enemy, a threshold; moves to hexes that beat it are marked, and when none does, moves along
// routes towards the hexes from which its weapons would reach (remaining-cost scores), with the
// unit's close attacks kept level with the best of those moves.
#include "ai/AttackFilters.h"

#include "ai/AICache.h"
#include "ai/Candidates.h"
#include "ai/ComputerVersions.h"
#include "ai/ConnectivityRegions.h"
#include "ai/FilterSupport.h"
#include "ai/PathFinder.h"
#include "ai/RouteScoring.h"
#include "ai/SharedAICache.h"
#include "components/AIComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "combat/CombatFactory.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Area.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <limits>
#include <set>

namespace ai {

using components::ComponentType;
using components::componentBit;

// ---- GetWithinRange ----

float GetWithinRange::bestReachableResult(uint32_t unit, const staticmodel::World& world)
{
    // Formation -1 stands for a unit without a Napoleonic defence; its weapons are then judged by
    // their default profile instead of one chosen by formation.
    const auto* napoleonic = m_entities.getComponent<components::NapoleonicDefenceComponent>(unit);
    const int32_t formation = napoleonic != nullptr ? static_cast<int32_t>(napoleonic->f) : -1;
    const staticmodel::Hex* here = unitHex(m_positions, world, unit);
    if (here == nullptr) {
        // 0.5 stands in when there is nothing to measure against: the unit is on no hex, no enemy
        // is known, or no weapon gives a result above zero.
        return 0.5f;
    }
    uint32_t enemy = state::kNoEntity;
    const staticmodel::Hex* enemyHex = nullptr;
    int32_t nearest = kNoRange;
    for (const auto& [id, hex] : m_cache.enemyPositions()) {
        const int32_t distance = here->distanceTo(*hex);
        // The strict comparison keeps the first of several equally near enemies, in the order the
        // cache lists them.
        if (distance < nearest) {
            nearest = distance;
            enemy = id;
            enemyHex = hex;
        }
    }
    if (enemyHex == nullptr) {
        return 0.5f;
    }
    float best = 0.0f;
    std::vector<logic::WeaponHolder> holders;
    m_combat.getRangedWeapons(unit, holders);
    for (const logic::WeaponHolder& holder : holders) {
        int32_t index = -1;
        for (const components::RangedWeaponLink& link : holder.second->links) {
            // Counted before the skips below, so that index remains the weapon's position in the
            // holder's links even when an earlier link is empty or has no profile.
            ++index;
            const staticmodel::RangedWeaponSpec* weapon = link.weapon;
            if (weapon == nullptr) {
                continue;
            }
            const staticmodel::RangedAttackProfile* profile =
                formation == -1 ? weapon->defaultRangedProfile() : weapon->rangedProfileFor(formation);
            if (profile == nullptr) {
                continue;
            }
            // Finds the range with the highest value, the shortest one on a tie: values 0.3, 0.5,
            // 0.5 at ranges 1 to 3 give range 2. If no value is above zero, bestRange stays 0 and
            // the weapon is skipped.
            int32_t bestRange = 0;
            float bestValue = 0.0f;
            const int32_t longest = profileMaximumRange(*weapon);
            for (int32_t r = 1; r <= longest; ++r) {
                const float value = largerValueAt(*profile, r);
                if (value > bestValue) {
                    bestValue = value;
                    bestRange = r;
                }
            }
            if (bestRange == 0) {
                continue;
            }
            // Tries every map hex at exactly that range from the enemy. Whether the unit could get
            // there is not asked, so the result is an upper hope for the threshold and not a
            // destination.
            for (int32_t v = 0; v < world.hexCount(); ++v) {
                const staticmodel::Hex* from = world.hexAt(v);
                if (from->distanceTo(*enemyHex) != bestRange) {
                    continue;
                }
                float chance = 1.0f;
                best = std::max(best, m_combatFactory.evaluateRangedAttackFrom(unit, holder.first, enemy, from, weapon,
                                                                               index, formation, holder.second,
                                                                               false, nullptr, chance));
            }
        }
    }
    // Returning 0 would put the threshold in evaluate just below zero, and then even hexes with a
    // result of 0 would pass it.
    return best == 0.0f ? 0.5f : best;
}

void GetWithinRange::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit,
                              uint32_t side, const staticmodel::World& world)
{
    // The first move candidate decides: with no move at all, or when that first one leads to the
    // unit's own hex, the scores stay as they came in.
    const auto firstMove = std::find_if(candidates.begin(), candidates.end(),
                                        [](const Candidate& c) { return isMove(*c); });
    if (firstMove == candidates.end() || moveDestination(**firstMove) == m_positions.getHexIndex(unit)) {
        return; // the unit cannot move
    }
    // Taken over all the unit's weapons, while approach looks only at the effective ones. It
    // serves only to choose the cap on the threshold below.
    int32_t longestRange = 0;
    std::vector<logic::FormWeapon> forms;
    m_combat.getRangedWeaponsByForm(unit, forms);
    for (const logic::FormWeapon& form : forms) {
        for (const components::RangedWeaponLink& link : form.weapons->links) {
            if (link.weapon != nullptr) {
                longestRange = std::max(longestRange, profileMaximumRange(*link.weapon));
            }
        }
    }
    const float best = bestReachableResult(unit, world);
    // The tolerance lets a hex that exactly equals the best result pass the strict comparisons
    // below. With best 0.35 and longest range 4 the threshold is just under 0.35; with best 0.9 it
    // is capped at 0.6; with longest range 8 and best 0.35 it is 0.1.
    const float threshold = std::min(best - kTolerance, longestRange > 5 ? 0.1f : 0.6f);

    const staticmodel::Hex* here = unitHex(m_positions, world, unit);
    if (m_entities.getComponent<components::SideComponent>(side) == nullptr || here == nullptr) {
        return;
    }
    // Orders other than moves are judged by what the unit can do from where it stands, so one
    // answer serves them all.
    const bool goodHere = m_cache.bestRangedResultFrom(unit, here->index()) > threshold;
    bool anyMarked = false;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const orders::PossibleOrder& candidate = *candidates[i];
        if (!isMove(candidate)) {
            // The order of the tests matters: a move beyond the allowance gets 0 even if its hex
            // would beat the threshold. A move within the allowance that falls short is not
            // written here and keeps its incoming score.
            scores[i] = goodHere ? kMarked : 0.0f;
        } else if (exceedsAllowance(candidate)) {
            scores[i] = 0.0f;
        } else if (m_cache.bestRangedResultFrom(unit, moveDestination(candidate)) > threshold) {
            scores[i] = kMarked;
            anyMarked = true;
        }
    }
    // A single marked move is enough to skip the approach. The close attacks are levelled only
    // after approach has written the move scores, because they copy the best of them.
    if (!anyMarked) {
        approach(candidates, scores, unit, side, world);
        keepCloseAttacksBesideTheBestMove(candidates, scores);
    }
}

void GetWithinRange::keepCloseAttacksBesideTheBestMove(const Candidates& candidates, std::vector<float>& scores)
{
    // Starts at 0, so without a positive move score the close attacks get 0. The value replaces
    // whatever evaluate gave them, a mark included.
    float best = 0.0f;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (isMove(*candidates[i])) {
            best = std::max(best, scores[i]);
        }
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (isCloseAttack(*candidates[i])) {
            scores[i] = best;
        }
    }
}

// Works in three stages: collect the hexes from which the weapons would reach an enemy, narrow
// them to those worth searching, then gather route costs into one map that scores the moves at the
// end. The early returns leave the scores untouched.
void GetWithinRange::approach(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                              const staticmodel::World& world)
{
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(unit);
    if (mobility == nullptr) {
        return;
    }
    const bool antiAir = m_combat.hasAntiAircraftWeapon(unit);
    // Stays at kNoRange when the unit has no effective ranged weapon, which the choice of targets
    // below tests for.
    int32_t minRange = kNoRange;
    std::vector<logic::FormWeapon> forms;
    m_combat.getRangedWeaponsByForm(unit, forms);
    for (const logic::FormWeapon& form : forms) {
        for (const components::RangedWeaponLink& link : form.weapons->links) {
            if (link.weapon != nullptr && isEffectiveWeapon(*link.weapon)) {
                minRange = std::min(minRange, profileMinimumRange(*link.weapon));
            }
        }
    }

    std::set<const staticmodel::Hex*> targets;
    const AICache::HexSet& adjacent = m_cache.enemyAdjacentHexes(!antiAir);
    // A minimum range of 0 or 1, or a close weapon with no effective ranged one, means going right
    // up to an enemy. A unit with neither kind of weapon matches no branch, so its targets stay
    // empty and the method returns further down.
    if (minRange < 2 ||
        (minRange == kNoRange && m_entities.hasComponents(unit, componentBit(ComponentType::CloseWeapon)))) {
        targets = adjacent;
    } else if (minRange == 2) {
        const AICache::HexSet& enemies = m_cache.enemyHexes();
        for (const staticmodel::Hex* hex : adjacent) {
            // Steps one hex outwards from the ring beside the enemies. Leaving out enemy hexes and
            // the ring itself drops a hex that is two from one enemy but next to another. Here
            // side is a hex side from 0 to 5, not the parameter.
            for (int side = 0; side < 6; ++side) {
                const staticmodel::Hex* next = hex->neighbour(side);
                if (next != nullptr && enemies.count(next) == 0 && adjacent.count(next) == 0) {
                    targets.insert(next);
                }
            }
        }
    } else if (minRange != kNoRange) {
        const AICache::HexSet& enemies = m_cache.enemyHexes();
        for (int32_t v = 0; v < world.hexCount(); ++v) {
            const staticmodel::Hex* hex = world.hexAt(v);
            // One enemy at exactly minRange is enough. With minRange 3, a hex three from one enemy
            // and one from another is still a target, unlike in the branch for 2.
            if (std::any_of(enemies.begin(), enemies.end(),
                            [&](const staticmodel::Hex* e) { return e->distanceTo(*hex) == minRange; })) {
                targets.insert(hex);
            }
        }
    }

    const auto* ai = m_entities.getComponent<components::AIComponent>(unit);
    // The same area is handed to the regions and to the search spec, so the connectivity test and
    // the route searches are given the same hexes to avoid.
    const staticmodel::Area* avoid = ai != nullptr ? namedArea(world, ai->avoidArea) : nullptr;
    const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(unit);
    const ConnectivityRegions* regions =
        obstruction != nullptr && obstruction->interpenetration != nullptr && mobility->ability != nullptr
            ? &m_sharedCache.getRegions(*mobility->ability, obstruction->interpenetration, avoid)
            : nullptr;
    const auto* position = m_entities.getComponent<components::PositionComponent>(unit);
    const staticmodel::Hex* here =
        position != nullptr ? world.hexAtPoint({position->position.x, position->position.y}) : nullptr;
    if (here == nullptr) {
        return;
    }
    auto isConnected = [&](const staticmodel::Hex* t) {
        // Without regions, for a mover lacking an interpenetration type or an ability, every
        // target counts as connected and the searches have to find out.
        return regions == nullptr || regions->connected(here->index(), t->index());
    };
    struct Entry {
        const staticmodel::Hex* hex;
        int32_t distance;
    };
    std::vector<Entry> list;
    int32_t near = 0;
    for (const staticmodel::Hex* t : targets) {
        if (isConnected(t)) {
            list.push_back({t, here->distanceTo(*t)});
            // Near means at most 6 hexes away; the count decides below whether the wider search is
            // tried.
            near += list.back().distance < 7 ? 1 : 0;
        }
    }
    if (list.empty()) {
        return;
    }

    RemainingCostMap costs;
    bool found = false;
    // The wider search runs when at least three targets are near or when all of them are. With 12
    // targets, 4 near runs it and 2 near does not; with 2 targets, both near runs it. Otherwise
    // found stays false.
    if (!(near < 3 && static_cast<int32_t>(list.size()) > near)) {
        std::set<int32_t> goals;
        // Uses the same argument as the adjacent set above, so both describe the same ring. The
        // goals are this ring whatever the minimum range is, plus the control points for a unit
        // that does not fly.
        for (const staticmodel::Hex* hex : m_cache.enemyAdjacentHexes(!antiAir)) {
            goals.insert(hex->index());
        }
        if (mobility->ability != nullptr && mobility->abilityKind() != gamerules::MovementAbilityType::Air) {
            for (const uint32_t id : m_entities.holdersInIdOrder(ComponentType::ControlPoint)) {
                if (const staticmodel::Hex* hex = unitHex(m_positions, world, id)) {
                    goals.insert(hex->index());
                }
            }
        }
        found = standardSearchTowards(m_entities, world, m_mod, m_entityInfo, m_moves, unit, goals, costs);
    }
    if (!found) {
        // The full set is replaced by the five nearest connected targets, or by all of them if
        // there are fewer, which bounds the number of single searches below.
        targets.clear();
        std::stable_sort(list.begin(), list.end(),
                         [](const Entry& a, const Entry& b) { return a.distance < b.distance; });
        for (std::size_t i = 0; i < list.size() && i < 5; ++i) {
            targets.insert(list[i].hex);
        }
    }

    gamerules::PathSearchSpec spec;
    if (makeSearchSpec(m_entities, unit, world, mobility->movement, avoid, spec)) {
        if (!found || playsEarlierApproach(sidePosition(side))) {
            // At most five targets (or the earlier way, every target): a search to each, from the
            // unit under the same spec, each only as wide as the way to its target.
            const ScopedRoutesFrom routes(m_pathFinder, *here, world, spec);
            for (const staticmodel::Hex* t : targets) {
                // If the wider search succeeded, targets is still the unfiltered set, since only
                // list was checked for connectivity; hence the second test. The unit's own hex
                // needs no route.
                if (t == here || !isConnected(t)) {
                    continue;
                }
                searchPath(m_pathFinder, world, *here, t->index(), t->distanceTo(*here) > 50, spec, costs);
            }
        } else {
            // Every target, the enemy near: the routes to all of them in one search, which stops
            // past the nearest. Only the moves nearest a target along its route score best, and a
            // move cannot lie nearer a far target than the nearest target lies to the unit, so the
            // work does not grow with the number of enemies.
            std::vector<int32_t> goals;
            for (const staticmodel::Hex* t : targets) {
                if (t != here && isConnected(t)) {
                    goals.push_back(t->index());
                }
            }
            // The set is ordered by hex address. Sorting by index gives the search an order that
            // does not depend on where the hexes lie in memory.
            std::sort(goals.begin(), goals.end());
            searchNearestRoutes(m_pathFinder, world, *here, goals, candidates, spec, costs);
        }
    }
    // Called once, after all searches have added to the same map, and also when no spec could be
    // made.
    costs.score(candidates, scores);
}

std::size_t GetWithinRange::sidePosition(uint32_t side) const
{
    // With side ids 4, 9 and 12, side 9 has position 1. An id that is not found gives the number
    // of sides, a position past the end.
    const std::vector<uint32_t> sides = m_entities.holdersInIdOrder(ComponentType::Side);
    return static_cast<std::size_t>(std::find(sides.begin(), sides.end(), side) - sides.begin());
}

} // namespace ai
