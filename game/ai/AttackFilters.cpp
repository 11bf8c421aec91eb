/*
 * Marks the orders a unit should prefer when it attacks, or moves to attack, by writing kMarked
 * into a score vector that runs parallel to the candidate list. Close, ranged and hex attacks mark
 * at most one candidate, and leave the scores as they came when none qualifies; the position and
 * ammunition filters can mark many. The vector must already be as long as the candidates, since
 * most writes index it unchecked. Chance goes through the shared AIRandom, so the number and order
 * of draws is part of the behaviour: adding, dropping or moving one changes every later choice of
 * a seeded battle.
 */
#include "ai/AttackFilters.h"

#include "ai/AICache.h"
#include "ai/AIRandom.h"
#include "ai/Candidates.h"
#include "ai/ConnectivityRegions.h"
#include "ai/FilterSupport.h"
#include "ai/PathFinder.h"
#include "ai/RouteScoring.h"
#include "ai/SharedAICache.h"
#include "components/AIComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "combat/CombatFactory.h"
#include "logic/CombatInfo.h"
#include "logic/PositionInfo.h"
#include "orders/AttackHexOrder.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "staticmodel/Area.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Saturating.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <set>

namespace ai {

using components::ComponentType;
using components::componentBit;

namespace {

// Table values must be strictly above this to count, in the minimum-range search and in the
// effectiveness test alike, so the two agree on what an empty entry is.
constexpr float kEffective = 0.0001f;

} // namespace

// Callers ask once per evaluation, before looking at the candidates, so on Standard a draw is
// spent even when there is nothing to attack. Asking per candidate would mix weak and normal
// choices within one decision.
bool isWeakPlay(const state::EntityManager& entities, uint32_t side, AIRandom& random)
{
    const auto* sideComponent = entities.getComponent<components::SideComponent>(side);
    if (sideComponent == nullptr) {
        return false;
    }
    switch (sideComponent->aiDifficulty) {
    case components::AIDifficulty::Casual:
        return true;
    case components::AIDifficulty::Standard:
        return random.nextInt() % 10 == 0;
    default:
        return false;
    }
}

int32_t profileMinimumRange(const staticmodel::RangedWeaponSpec& weapon)
{
    int32_t smallest = kNoRange;
    for (const auto& [formation, profile] : weapon.profiles) {
        // Stays 0 when no range of this profile qualifies, and that 0 then wins the minimum:
        // profiles starting at 3 and 2 give 2, but a third one without any effective value brings
        // the result to 0.
        int32_t first = 0;
        const auto count = static_cast<int32_t>(std::max(profile.byRange.size(), profile.byRangeVsArmoured.size()));
        for (int32_t r = 1; r <= count; ++r) {
            if (largerValueAt(profile, r) > kEffective) {
                first = r;
                break;
            }
        }
        smallest = std::min(smallest, first);
    }
    // The sentinel survives only when the weapon has no profiles at all; callers get 0 rather than
    // a huge range.
    return smallest == kNoRange ? 0 : smallest;
}

int32_t profileMaximumRange(const staticmodel::RangedWeaponSpec& weapon)
{
    // The weapon's own maximum is a floor that the tables can only raise: a maximum of 4 with
    // tables of 6 and 5 entries gives 6. Table length counts, even if the last entries are zero.
    int32_t longest = weapon.maximumRange;
    for (const auto& [formation, profile] : weapon.profiles) {
        longest = std::max({longest, static_cast<int32_t>(profile.byRange.size()),
                            static_cast<int32_t>(profile.byRangeVsArmoured.size())});
    }
    return longest;
}

bool isEffectiveWeapon(const staticmodel::RangedWeaponSpec& weapon)
{
    for (const auto& [formation, profile] : weapon.profiles) {
        for (const float value : profile.byRange) {
            if (value > kEffective) {
                return true;
            }
        }
        for (const float value : profile.byRangeVsArmoured) {
            if (value > kEffective) {
                return true;
            }
        }
    }
    return false;
}

// ---- CloseAttack ----

void CloseAttack::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                           const staticmodel::World&)
{
    // Hits dealt per hit taken. When the attacker's expected loss is practically zero the division
    // is avoided and the hits are scaled up instead, so 0.5 hits for no loss gives 500000 and
    // passes any threshold. When neither side would be hurt it returns false and the attack is
    // dropped.
    auto closeRatio = [](float h, float k, float& ratio) {
        if (k >= 0.0001f) {
            ratio = h / k;
            return true;
        }
        if (h < 0.0001f) {
            return false;
        }
        ratio = h * 1000000.0f;
        return true;
    };
    auto isClose = [](const orders::PossibleOrder& c) {
        return orderType(c) == orders::OrderType::Charge || orderType(c) == orders::OrderType::Melee;
    };
    std::size_t chosen = candidates.size();
    if (isWeakPlay(m_entities, side, m_random)) {
        // The weakest acceptable attack.
        float best = FLT_MAX;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            float ratio = 0.0f;
            const float h = isClose(*candidates[i]) ? hitsOnDefender(*candidates[i]) : 0.0f;
            // The ratio keeps even weak play from hopeless attacks: 0.3 hits for 1.0 lost is
            // accepted, 0.05 for 1.0 is not. Among those accepted the fewest hits win, and the
            // earlier candidate wins a tie.
            if (isClose(*candidates[i]) && closeRatio(h, hitsOnAttacker(*candidates[i]), ratio) && ratio > 0.1f &&
                h < best) {
                chosen = i;
                best = h;
            }
        }
    } else {
        const auto* ai = m_entities.getComponent<components::AIComponent>(unit);
        int32_t stance = ai != nullptr ? static_cast<int32_t>(ai->stance) : 0;
        const auto* ancient = m_entities.getComponent<components::AncientDefenceComponent>(unit);
        // A positive value here overrides whatever stance the AI component holds, including the
        // default used when that component is absent.
        if (ancient != nullptr && ancient->fan > 0) {
            stance = static_cast<int32_t>(components::AIStance::Fanatical);
        }
        // Slightly above 1, so an even trade is refused despite rounding: 2.0 hits for 1.5 lost
        // (1.33) passes, 1.0 for 1.0 does not. A fanatical unit accepts both.
        const float threshold = stance == static_cast<int32_t>(components::AIStance::Fanatical) ? 0.1f : 1.001f;
        const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(unit);
        const float hp = hitPoints != nullptr ? static_cast<float>(hitPoints->c) : 10.0f;
        float best = 0.0f;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const orders::PossibleOrder& candidate = *candidates[i];
            if (!isClose(candidate))
                continue;
            const float h = hitsOnDefender(candidate);
            const float k = hitsOnAttacker(candidate);
            float ratio = 0.0f;
            // The loss must stay below the unit's hit points whatever its stance, so even a
            // fanatical unit declines an attack expected to destroy it. The ratio only admits an
            // attack; the choice among those admitted goes by hits dealt.
            if (closeRatio(h, k, ratio) && ratio > threshold && k < hp && h > best) {
                chosen = i;
                best = h;
            }
        }
        // With action points a good cheap shot may take the place of the close attack, half the
        // time, but only a shot that promises at least the hits of the attack it would replace:
        // the melees are judged first, so a plainly better one is never lost to the coin.
        for (std::size_t i = 0; i < candidates.size() && m_mod.usesActionPoints(); ++i) {
            // With no acceptable close attack best is still 0, so a shot then has only the 0.5 bar
            // to clear. With best at 0.8, a shot worth 0.7 is passed over without a draw and one
            // worth 0.9 gets its draw.
            const orders::PossibleOrder& candidate = *candidates[i];
            if (orderType(candidate) != orders::OrderType::RangedAttack || candidate.order->getActionPointCost() > 1 ||
                expectedResult(candidate) <= 0.5f || expectedResult(candidate) < best)
                continue;
            // Every qualifying shot has its own draw and the first to succeed ends the search, so
            // candidate order matters more than value here. Two qualifying shots together replace
            // the attack three times in four.
            if (m_random.nextInt() % 100 >= 50) {
                chosen = i;
                break;
            }
        }
    }
    if (chosen < candidates.size()) {
        scores[chosen] = kMarked;
    }
}

// ---- PositionForBetterAttack ----

void PositionForBetterAttack::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit,
                                       uint32_t side, const staticmodel::World& world)
{
    const auto* sideComponent = m_entities.getComponent<components::SideComponent>(side);
    const staticmodel::Hex* here = unitHex(m_positions, world, unit);
    if (sideComponent == nullptr || here == nullptr) {
        return;
    }
    std::vector<float> values(candidates.size(), 0.0f);
    // Stays false without action points, and then neither the difficulty nor a draw plays any part
    // below. A charge on its own does not count as an available attack.
    const bool attackAvailable =
        m_mod.usesActionPoints() && !candidates.empty() &&
        std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) {
            return orderType(*c) == orders::OrderType::RangedAttack || orderType(*c) == orders::OrderType::Melee;
        });
    bool careful = true;
    if (attackAvailable) {
        if (sideComponent->aiDifficulty == components::AIDifficulty::Casual) {
            careful = false;
        } else if (sideComponent->aiDifficulty == components::AIDifficulty::Standard) {
            // Careless one time in ten. The result matters only to units with the Napoleonic
            // component, but the draw is made for any unit that gets this far.
            careful = m_random.nextInt() % 10 != 0;
        }
    }
    const auto* napoleonic = m_entities.getComponent<components::NapoleonicDefenceComponent>(unit);
    const bool cavalry = napoleonic != nullptr && static_cast<int32_t>(napoleonic->tt) >= 5 &&
                         static_cast<int32_t>(napoleonic->tt) <= 8;
    float max = 0.0f;
    float own = -1.0f;
    // Only weighed moves touch these three. If every move is skipped, the reference becomes
    // FLT_MAX, which a max of 0 cannot reach, so nothing is marked.
    float min = FLT_MAX;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!isMove(*candidates[i]) || exceedsAllowance(*candidates[i])) {
            continue;
        }
        if (attackAvailable && careful && napoleonic != nullptr && !cavalry) {
            continue; // a foot unit that can attack now does not walk away from it
        }
        const int32_t destination = moveDestination(*candidates[i]);
        const float value = m_cache.bestRangedResultFrom(unit, destination);
        values[i] = value;
        max = std::max(max, value);
        min = std::min(min, value);
        // A move ending on the unit's own hex stands for staying put and supplies the value the
        // others must beat.
        if (destination == here->index()) {
            own = value;
        }
    }
    markClearlyBetter(values, own, min, max, scores);
}

void PositionForBetterAttack::markClearlyBetter(const std::vector<float>& values, float own, float min, float max,
                                                std::vector<float>& scores)
{
    const float reference = own > 0.0f ? own : min;
    if (max >= 1.5f * reference) {
        // With a reference of 1.0 and a best of 1.6 the cut is (3.2 + 1.0) / 3 = 1.4; a best of
        // 1.4 would have failed the test above and left the scores alone. When all prospects are 0
        // the cut is 0 as well, and every candidate is marked, non-moves included.
        const float cut = (2.0f * max + reference) * 0.3333333f;
        for (std::size_t i = 0; i < values.size() && i < scores.size(); ++i) {
            scores[i] = values[i] >= cut ? kMarked : 0.0f;
        }
    }
}

// ---- ConserveAmmo ----

void ConserveAmmo::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t,
                            const staticmodel::World&)
{
    const auto* inventory = m_entities.getComponent<components::InventoryComponent>(unit);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Marked first and withdrawn only at the end, so each early continue below means the order
        // is kept.
        scores[i] = kMarked;
        if (orderType(*candidates[i]) != orders::OrderType::RangedAttack) {
            continue;
        }
        const auto& order = static_cast<const orders::RangedAttackOrder&>(*candidates[i]->order);
        const staticmodel::RangedWeaponSpec* weapon = order.getWeapon();
        if (weapon == nullptr || (weapon->maxAmmoLevel <= 0 && weapon->sharedAmmo.empty())) {
            continue; // unlimited fire
        }
        const int32_t range = profileMinimumRange(*weapon);
        const staticmodel::RangedAttackProfile* profile = weapon->defaultRangedProfile();
        // Compared as whole numbers, so a fractional edge may not count: 1.9 against 1.2 is 1
        // against 1 and the weapon is left alone, while 2.0 against 1.9 is 2 against 1 and it is
        // rationed.
        if (profile == nullptr || !(vdl::utils::truncatedToInt32(profile->strengthAtRange(range, true)) >
                                    vdl::utils::truncatedToInt32(profile->strengthAtRange(range, false)))) {
            continue; // not an anti-armour weapon
        }
        const auto* target = m_entities.getComponent<components::SpaceDefenceComponent>(order.getTarget());
        if (target == nullptr || target->a) {
            continue; // fine against armour, or outside these rules
        }
        // Weapons that draw on a shared pool are counted under the pool's key, so firing one of
        // them reduces what the others may spend.
        const std::string& key = !weapon->sharedAmmo.empty() ? weapon->sharedAmmo : weapon->name;
        int32_t held = 0;
        if (inventory != nullptr) {
            const auto found = inventory->a.find(key);
            held = found != inventory->a.end() ? found->second : 0;
        }
        // The last three rounds are held back: with 4 the shot is still allowed, with 3 it is not.
        // A missing inventory or entry counts as 0.
        scores[i] = held >= 4 ? kMarked : 0.0f;
    }
}

// ---- RangedAttack ----

void RangedAttack::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t, uint32_t side,
                            const staticmodel::World&)
{
    const bool weak = isWeakPlay(m_entities, side, m_random);
    std::size_t chosen = candidates.size();
    float chosenValue = 0.0f;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (orderType(*candidates[i]) != orders::OrderType::RangedAttack) {
            continue;
        }
        const float value = expectedResult(*candidates[i]);
        if (weak) {
            // Weak play takes the lowest value even if it is 0, whereas normal play below needs a
            // result above 0 and may mark nothing. Ties go to the earlier candidate in both.
            if (chosen == candidates.size() || value < chosenValue) {
                chosen = i;
                chosenValue = value;
            }
        } else if (value > 0.0f && (chosen == candidates.size() || value > chosenValue)) {
            chosen = i;
            chosenValue = value;
        }
    }
    if (chosen < candidates.size()) {
        scores[chosen] = kMarked;
    }
}

// ---- AttackHex ----

void AttackHex::evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t, uint32_t,
                         const staticmodel::World&)
{
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // The type test must come first, because the cast is valid only for a hex attack order. No
        // values are compared, so the order of the candidates decides which one is marked.
        if (orderType(*candidates[i]) == orders::OrderType::AttackHex &&
            !static_cast<const orders::AttackHexOrder&>(*candidates[i]->order).isSmoke()) {
            scores[i] = kMarked;
            return;
        }
    }
}

} // namespace ai
