/*
 * Decides what a tap means and hands the answer back for the caller to carry out. A tap on a hex
 * first settles which hex is meant, then gathers the distinct orders entered there and picks one;
 * only when none is left does the unit on the hex count. A chosen order goes to the preview, whose
 * answer decides between showing and issuing it. Nothing is kept here between taps: the previewed
 * order, the charges on offer and the last stacking offer come in with the state. Taps off the
 * hexes go by distance instead.
 */
#include "gameui/selection/TapResolution.h"

#include "gameui/common/BattleQueries.h"
#include "gameui/combat/OrderPreview.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/WeaponSpec.h"

#include <algorithm>
#include <climits>

namespace gameui {

using orders::OrderType;

namespace {

// Whether the tapped hex offers something of its own rather than the spanning unit beside it.
bool offersOwnOrder(const HexOrderMap& map, int32_t hex, const MapQueries& units)
{
    const auto [first, last] = map.equal_range(hex);
    for (auto it = first; it != last; ++it) {
        const OrderType type = typeOf(it->second);
        if (type == OrderType::Move || type == OrderType::Charge)
            return true;
        // A shot at a unit that spans neighbouring hexes is not the hex's own, so the tap can
        // still pass to the hex of the spanning unit. Melees and attacks on the hex don't count as
        // its own either.
        if (type == OrderType::RangedAttack) {
            const auto& attack = static_cast<const orders::RangedAttackOrder&>(*it->second->order);
            if (!units.spansNeighbours(attack.getTarget()))
                return true;
        }
    }
    return false;
}

// The distinct orders entered at the hex; negligible shots only when `negligibleToo`.
std::vector<std::shared_ptr<orders::PossibleOrder>> candidatesAt(const HexOrderMap& map, int32_t hex,
    bool negligibleToo)
{
    std::vector<std::shared_ptr<orders::PossibleOrder>> out;
    const auto [first, last] = map.equal_range(hex);
    for (auto it = first; it != last; ++it) {
        const bool ranged = typeOf(it->second) == OrderType::RangedAttack;
        // A shot at exactly the negligible result is dropped; other kinds of order stay whatever
        // their result. An entry listed twice at the hex is kept once, compared by pointer.
        if ((!ranged || negligibleToo || expectedResultOf(*it->second) > kNegligibleResult) &&
            std::find(out.begin(), out.end(), it->second) == out.end())
            out.push_back(it->second);
    }
    return out;
}

// Orders of mixed kinds on one hex: the order a tap there gives, or a charge offer into `out`.
std::shared_ptr<orders::Order> chooseAmongMixed(const std::vector<std::shared_ptr<orders::PossibleOrder>>& candidates,
    int32_t hex, const MapQueries& map, TapOutcome& out)
{
    std::shared_ptr<orders::Order> chosen;
    ChargeOffer offer;
    size_t shortest = SIZE_MAX;
    size_t attacksOnHexes = 0;
    std::shared_ptr<orders::Order> directFire;
    for (const auto& candidate : candidates) {
        const orders::Order& order = *candidate->order;
        if (order.getType() == OrderType::Charge) {
            const auto& charge = static_cast<const orders::ChargeOrder&>(order);
            std::vector<const staticmodel::Hex*> path = map.chargePath(charge.getEntity(), charge.getDestination());
            // A charge that ends on the tapped hex is only collected for the offer, keyed by the
            // hex it attacks. One that ends elsewhere but strikes a unit on the tapped hex can be
            // chosen, the shortest path winning: of paths with 5, 3 and 3 hexes the second is
            // taken.
            if (charge.getDestination() == hex) {
                offer.path = std::move(path);
                offer.attackedHexes.insert(charge.getTargetHex());
                offer.charges[charge.getTargetHex()] = candidate->order;
            } else if (map.isUnitInHex(hex, charge.getTarget()) && path.size() < shortest) {
                chosen = candidate->order;
                shortest = path.size();
            }
        } else if (order.getType() == OrderType::Melee) {
            // A melee counts as one attacked hex towards an offer but adds no entry to the
            // charges. One against a joined target is ignored.
            if (!map.isJoined(static_cast<const orders::MeleeOrder&>(order).getTarget())) {
                offer.attackedHexes.insert(hex);
                chosen = candidate->order;
            }
        } else if (order.getType() == OrderType::AttackHex) {
            ++attacksOnHexes;
            const staticmodel::RangedWeaponSpec* weapon = static_cast<const orders::AttackHexOrder&>(order).getWeapon();
            // The first weapon without an indirect mode is kept; an order without a weapon never
            // qualifies.
            if (!directFire && weapon != nullptr && weapon->getIndirectFireMode() == staticmodel::IndirectFireMode::None)
                directFire = candidate->order;
        }
    }
    // Only attacks on the hex: the direct-fire one (none when every one fires indirectly).
    if (attacksOnHexes == candidates.size())
        chosen = directFire;
    // Two charges that end on the tapped hex and attack hexes 41 and 52 make an offer, and no
    // order is returned. If both attacked 41, the set would hold one hex and there would be none.
    if (offer.attackedHexes.size() >= 2) {
        out.offer = std::move(offer);
        return nullptr;
    }
    out.chargeChoicesDropped = true;
    return chosen;
}

} // namespace

TapOutcome resolveTap(const TapState& state, const TapRoles& roles)
{
    TapOutcome out;
    int32_t hex = state.hex;
    const bool choosingCharge = !state.chargeChoices.empty();
    const int32_t spanningHex = roles.map.spanningUnitHex(hex);
    // While charges are on offer the tapped hex is kept, because it is the key the choice is
    // looked up by below.
    if (spanningHex >= 0 && !choosingCharge && !offersOwnOrder(state.hexOrders, hex, roles.map))
        hex = spanningHex;
    out.hex = hex;
    // Tested after the hex is settled and before any order is picked, so tapping the destination
    // again while the unit walks issues nothing new.
    if (state.walkDestination == hex && state.walkingUnit != kNoSelection &&
        roles.map.isWalking(static_cast<uint32_t>(state.walkingUnit))) {
        out.walkRepeated = true;
        return out;
    }

    // Negligible shots are let in only with the analysis on and nothing previewed yet.
    const std::vector<std::shared_ptr<orders::PossibleOrder>> candidates =
        candidatesAt(state.hexOrders, hex, state.analysisEnabled && !state.previewed);
    std::shared_ptr<orders::Order> chosen;
    bool previewedAmong = false;
    for (const auto& candidate : candidates) {
        if (state.previewed && candidate->order->equals(*state.previewed)) {
            chosen = candidate->order;
            previewedAmong = true;
        }
    }
    const bool allRanged = !candidates.empty() && std::all_of(candidates.begin(), candidates.end(),
        [](const auto& c) { return typeOf(c) == OrderType::RangedAttack; });
    if (candidates.size() == 1 || allRanged) {
        // With charges on offer the tapped hex must be one they attack; any other gives null, and
        // the tap goes on as one without an order. Either lookup replaces a match with the
        // previewed order found above.
        if (choosingCharge) {
            const auto found = state.chargeChoices.find(hex);
            chosen = found != state.chargeChoices.end() ? found->second : nullptr;
        } else {
            const auto found = state.hexOrders.find(hex);
            chosen = found != state.hexOrders.end() ? found->second->order : nullptr;
        }
    } else if (!candidates.empty() && !previewedAmong) {
        chosen = chooseAmongMixed(candidates, hex, roles.map, out);
    }

    if (!chosen) {
        // A hex that isn't seen counts as empty, so a tap there doesn't give away a unit.
        const int32_t top = roles.battle.isSeen(hex) ? roles.battle.stackTop(hex, state.selected) : -1;
        if (top == kNoSelection) {
            out.action = out.offer ? TapAction::OfferCharges : TapAction::Deselect;
        } else if (state.longPress && roles.battle.selectToFace(top)) {
            out.unit = top;
            out.action = TapAction::Face;
        } else {
            // A long press on a unit that may not face yet (an action under way) still selects it.
            out.unit = top;
            out.action = roles.battle.maySelect(top) ? TapAction::Select : TapAction::None;
        }
        return out;
    }
    out.order = chosen;
    // The first tap on hex 30, held by another unit of the mover's side, returns the offer with
    // the move in it. The next tap there finds 30 in `stackOffered` and goes on to the preview.
    if (chosen->getType() == OrderType::Move && state.stackOffered != hex &&
        roles.map.holdsAnotherOfItsSide(hex, chosen->getEntity())) {
        out.action = TapAction::OfferStack;
        return out;
    }
    // When the preview declines, the order is issued if nothing was previewed or it equals the
    // previewed one; with a different order previewed, the tap deselects.
    if (roles.preview.preview(chosen))
        out.action = TapAction::Preview;
    else if (state.previewed && !state.previewed->equals(*chosen))
        out.action = TapAction::Deselect;
    else
        out.action = TapAction::Issue;
    return out;
}

OffMapTap resolveOffMapTap(ax::Vec2 point,
    const std::map<uint32_t, std::shared_ptr<orders::PossibleOrder>>& offMapTargets, const BattleQueries& units)
{
    ax::Vec2 at;
    for (const auto& [target, entry] : offMapTargets) {
        // Targets come before units, and the first one within reach wins, not the nearest: with
        // targets 7 and 9 both in reach, 7 is taken. `at` is read only after positionOf has
        // succeeded.
        if (typeOf(entry) == OrderType::RangedAttack && units.positionOf(target, at) && at.distance(point) < kOffMapReach)
            return {entry->order, -1};
    }
    for (uint32_t unit : units.offMapUnits()) {
        if (units.positionOf(unit, at) && at.distance(point) < kOffMapReach)
            return {nullptr, static_cast<int32_t>(unit)};
    }
    return {};
}

} // namespace gameui
