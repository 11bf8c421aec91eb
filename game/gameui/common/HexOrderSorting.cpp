/*
 * Turns one unit's possible orders into a map from hex to orders in a single pass, then corrects
 * that map in two steps. The pass files each order by its type and notes which hexes hold ranged
 * targets and which are attacked as hexes. Afterwards moves are taken off the target hexes, and
 * last the state of the attack-hex button is applied. The steps must keep this order, because the
 * last one counts what the earlier ones left on a hex.
 */
#include "gameui/common/HexOrderSorting.h"

#include "components/MovementAbility.h"
#include "gameui/common/BattleQueries.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/DeploymentOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/RangedAttackOrder.h"

#include <iterator>

namespace gameui {

using orders::OrderType;

namespace {

// The kind of move the merge mode offers besides a leader's join.
gamerules::StepAction offeredMoveKind(MergeMode mode, bool loadModeArmed)
{
    using gamerules::StepAction;
    // A merge mode outranks the armed load button, which counts only while the mode is Off. With
    // neither set the result is None, which selects the moves whose last step does nothing
    // special.
    switch (mode) {
    case MergeMode::LeaderMerge: return StepAction::JoinAsLeader;
    case MergeMode::ArtilleryAttachment: return StepAction::AttachArtillery;
    case MergeMode::PermanentMerge: return StepAction::Merge;
    case MergeMode::Off: break;
    }
    return loadModeArmed ? StepAction::Embark : StepAction::None;
}

} // namespace

const orders::PossibleRangedAttack* asRangedAttack(const orders::PossibleOrder& entry)
{
    return entry.order->getType() == OrderType::RangedAttack ? static_cast<const orders::PossibleRangedAttack*>(&entry)
                                                              : nullptr;
}

float expectedResultOf(const orders::PossibleOrder& entry)
{
    const orders::PossibleRangedAttack* ranged = asRangedAttack(entry);
    return ranged != nullptr ? ranged->expectedResult : 0.0f;
}

bool isOutOfArc(const orders::PossibleOrder& entry)
{
    const orders::PossibleRangedAttack* ranged = asRangedAttack(entry);
    return ranged != nullptr && ranged->outOfArc;
}

SortedHexOrders sortOrdersByHex(const orders::PossibleOrderList& orders, const HexOrderChoices& choices,
    const BattleQueries& map)
{
    using gamerules::StepAction;
    SortedHexOrders out;
    HexOrderMap& byHex = out.byHex;
    std::set<int32_t> targetHexes;
    std::set<int32_t> attackedHexes;
    const StepAction offeredKind = offeredMoveKind(choices.mergeMode, choices.loadModeArmed);
    const bool leaderJoins = choices.mergeMode == MergeMode::LeaderMerge || choices.actionPoints;
    for (const auto& entry : orders) {
        const orders::Order& order = *entry->order;
        switch (order.getType()) {
        case OrderType::Move: {
            const std::optional<StepAction> kind = moveKindOf(*entry);
            // An empty kind equals neither value, so a move without one is not entered.
            if (kind == offeredKind || (leaderJoins && kind == StepAction::JoinAsLeader))
                byHex.emplace(static_cast<const orders::MoveOrder&>(order).getHex(), entry);
            break;
        }
        case OrderType::Charge: {
            if (!choices.closeWeaponChosen)
                break;
            const auto& charge = static_cast<const orders::ChargeOrder&>(order);
            byHex.emplace(charge.getDestination(), entry);
            byHex.emplace(charge.getTargetHex(), entry);
            const int32_t at = map.hexOf(charge.getTarget());
            // The multimap would keep a second copy under the same hex, hence the comparison. With
            // attacked hex 15 and the target standing on 15 nothing is added; with the target
            // standing on 16 the charge is entered there too.
            if (at >= 0 && at != charge.getTargetHex())
                byHex.emplace(at, entry);
            break;
        }
        case OrderType::Melee: {
            if (!choices.closeWeaponChosen)
                break;
            const auto& melee = static_cast<const orders::MeleeOrder&>(order);
            const int32_t at = map.hexOf(melee.getTarget());
            // A target off the hexes has index -1, and its melee is not entered.
            if (at >= 0) {
                byHex.emplace(at, entry);
                if (map.spansNeighbours(melee.getTarget()))
                    map.addNeighbours(at, out.spannedHexes);
            }
            break;
        }
        case OrderType::RangedAttack: {
            const auto& attack = static_cast<const orders::RangedAttackOrder&>(order);
            const float value = expectedResultOf(*entry);
            // Counted before any filter, so attacks that lose to a better one or aim off the map
            // are included in both totals that worthShowing compares.
            ++out.rangedAttacks;
            if (value <= kNegligibleResult)
                ++out.negligibleAttacks;
            const int32_t at = map.hexOf(attack.getTarget());
            if (at < 0) {
                // Assignment replaces an earlier entry, so the last attack listed against a target
                // is the one kept.
                out.offMapTargets[attack.getTarget()] = entry;
                break;
            }
            bool enter = true;
            if (choices.autoSelectRangedWeapon) {
                const auto [first, last] = byHex.equal_range(at);
                // Looks for the ranged attack already filed on this hex, stepping over other kinds
                // of order. With 0.4 stored, a new 0.7 replaces it; a second 0.7 is not greater
                // and is dropped. So a hex holds at most one ranged attack in this mode.
                for (auto it = first; it != last; ++it) {
                    if (typeOf(it->second) != OrderType::RangedAttack)
                        continue;
                    // Equal effects keep the first.
                    if (value > expectedResultOf(*it->second))
                        byHex.erase(it);
                    else
                        enter = false;
                    // Leaving at once is required: after the erase the iterator is no longer valid
                    // and must not be advanced.
                    break;
                }
            } else {
                enter = attack.getWeapon() == choices.rangedWeapon;
            }
            if (!enter)
                break;
            byHex.emplace(at, entry);
            targetHexes.insert(at);
            // A negligible attack is still entered at its hex, but the hexes around its target are
            // not marked.
            if (value > kNegligibleResult && map.spansNeighbours(attack.getTarget()))
                map.addNeighbours(at, out.spannedHexes);
            break;
        }
        case OrderType::AttackHex: {
            const auto& attackHex = static_cast<const orders::AttackHexOrder&>(order);
            if (!attackHex.isSmoke()) {
                byHex.emplace(attackHex.getHex(), entry);
                attackedHexes.insert(attackHex.getHex());
            }
            break;
        }
        case OrderType::Deployment:
            byHex.emplace(static_cast<const orders::DeploymentOrder&>(order).getHex(), entry);
            break;
        default: break;
        }
    }
    // This waits until the pass is over because a move may be listed before or after the attack
    // that rules it out.
    for (int32_t hex : targetHexes) {
        const auto [first, last] = byHex.equal_range(hex);
        for (auto it = first; it != last;)
            it = typeOf(it->second) == OrderType::Move ? byHex.erase(it) : std::next(it);
    }
    if (choices.attackHexButton == AttackHexButtonState::Armed) {
        // Only the hex map is rebuilt, from the full order list; the counts, off-map targets and
        // spanned hexes stay as the pass left them.
        byHex.clear();
        for (const auto& entry : orders) {
            if (typeOf(entry) == OrderType::AttackHex)
                byHex.emplace(static_cast<const orders::AttackHexOrder&>(*entry->order).getHex(), entry);
        }
    } else if (choices.attackHexButton == AttackHexButtonState::Idle) {
        for (int32_t hex : attackedHexes) {
            // One entry means the attack on the hex stands alone and is kept. If a hex held a
            // ranged attack, a move and a hex attack, the move is already gone, two entries
            // remain, and the hex attack gives way.
            if (byHex.count(hex) < 2)
                continue;
            const auto [first, last] = byHex.equal_range(hex);
            for (auto it = first; it != last; ++it) {
                if (typeOf(it->second) == OrderType::AttackHex) {
                    byHex.erase(it);
                    break;
                }
            }
        }
    }
    return out;
}

} // namespace gameui
