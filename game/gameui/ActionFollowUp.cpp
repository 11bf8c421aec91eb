/*
 * Carries on after an action by issuing further orders through the local player's PossibleOrders,
 * or by judging whether the unit still has something to do. Planned attacks are matched against
 * the current game turn and sent as attacks on hexes. An attack sequence reads the last ranged
 * attack from the turn records and looks for an equivalent shot among the orders now possible. If
 * it finds none, it closes the sequence with a summary in the game log.
 */
#include "gameui/ActionFollowUp.h"

#include "combat/RangedCombat.h"
#include "components/ChildLinksComponent.h"
#include "components/PlanComponent.h"
#include "components/TurnCounterComponent.h"
#include "gameui/common/HudSupport.h"
#include "gameui/common/CombatServices.h"
#include "gameui/common/HexOrderSorting.h"
#include "logic/CombatInfo.h"
#include "orders/AttackHexOrder.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "replay/GameLog.h"
#include "state/EntityManager.h"
#include "state/TurnRecords.h"
#include "staticmodel/WeaponSpec.h"
#include "systems/ReplaySystem.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace gameui {

using components::ComponentType;
using orders::OrderType;

bool issuePlannedAttacks(orders::PossibleOrders& possible, const FollowUpServices& s)
{
    const uint32_t turnId = s.combat.entities.firstHolder(ComponentType::TurnCounter);
    const auto* turn = turnId == state::kNoEntity ? nullptr
                                                   : s.combat.entities.getComponent<components::TurnCounterComponent>(turnId);
    if (turn == nullptr || turn->stage != components::TurnCounterStage::Playing)
        return false;
    std::set<uint32_t> ready;
    // Collected once, before the first order goes out, so a unit with several entries for this
    // turn is not dropped after its first attack.
    possible.collectActiveUnits(ready, orders::ActiveScope::Strict, orders::PlannedUnits::Leave);
    bool issued = false;
    for (uint32_t id : s.combat.entities.holdersInIdOrder(ComponentType::Plan)) {
        uint32_t side = 0;
        // `sideOf` must succeed before `side` is compared; otherwise the initial 0 could pass for
        // a real side.
        if (ready.count(id) == 0 || !sideOf(s.combat.entities, id, side) || side != possible.side())
            continue;
        const auto* plan = s.combat.entities.getComponent<components::PlanComponent>(id);
        for (const components::PlannedHex& entry : plan->planned) {
            // Entries for earlier or later turns are passed over and stay in the plan.
            if (entry.turn != turn->gameTurn)
                continue;
            possible.selectEntity(static_cast<int32_t>(id));
            std::vector<logic::WeaponHolder> holders;
            s.combat.combat.getRangedWeapons(id, holders);
            const staticmodel::RangedWeaponSpec* weapon = nullptr;
            // The first match in list order wins; weapons are not compared for strength or for
            // having fired.
            for (const staticmodel::RangedWeaponSpec* spec : rangedWeaponsOf(holders)) {
                if (spec != nullptr && !spec->isSpawning()) {
                    weapon = spec;
                    break;
                }
            }
            if (weapon != nullptr) {
                possible.issueOrder(std::make_shared<orders::AttackHexOrder>(id, entry.hex, weapon, false), {});
                issued = true;
            }
            // Deselected after every entry, with or without a weapon, so that the HUD's selection
            // and the possible orders' never disagree.
            possible.clearSelection();
        }
    }
    return issued;
}

bool keepsSelection(const orders::PossibleOrders& possible, const state::EntityManager& entities, uint32_t unit,
    const std::set<uint32_t>& ready)
{
    static constexpr OrderType kKeep[] = {OrderType::Move, OrderType::RangedAttack, OrderType::Morph,
        OrderType::Charge, OrderType::Unload, OrderType::Melee, OrderType::AttackHex};
    // One order of a listed kind is enough. Other kinds, such as Rally, do not hold the selection
    // by themselves.
    for (const auto& entry : possible.getOrders()) {
        if (std::find(std::begin(kKeep), std::end(kKeep), typeOf(entry)) != std::end(kKeep))
            return true;
    }
    if (possible.canFace() || possible.canPlan())
        return true;
    if (const auto* links = entities.getComponent<components::ChildLinksComponent>(unit); links && links->transport) {
        for (const components::ChildLink& link : links->links) {
            // Inner children (not permanent ones) are carried, not led.
            if (!link.permanent && ready.count(link.entity) != 0)
                return true;
        }
    }
    return false;
}

bool continueAttackSequence(orders::PossibleOrders& possible, const FollowUpServices& s, const staticmodel::World* world,
    uint32_t unit)
{
    // The orders are brought up to date first, since the search below must see what is possible
    // after the last shot.
    possible.update();
    const state::TurnRecords* records = s.combat.records;
    // A follow-up shot needs replay mode 0, a unit with SpaceDefence and a last attack made by
    // this same unit. In other cases control falls through to the summary.
    if (s.replay.getReplayMode() == 0 && records != nullptr &&
        s.combat.entities.getComponent(unit, ComponentType::SpaceDefence) != nullptr &&
        records->lastRangedAttack.attacker == unit) {
        const int32_t groups = s.combat.combat.getWeaponGroupCount(unit);
        uint32_t target = records->lastRangedAttack.target;
        int32_t group = 0;
        // With fewer than two groups the group stays 0 and the fired test is skipped; the possible
        // orders alone then decide whether another shot exists.
        if (groups >= 2) {
            group = records->lastRangedAttack.weaponGroup;
            std::vector<logic::WeaponRef> weapons;
            s.combat.combat.getWeaponsInGroup(unit, weapons, group);
            const bool allFired = std::all_of(weapons.begin(), weapons.end(), [](const auto& w) { return w.hasFired(); });
            // `all_of` is true for an empty list as well. Clearing the target here skips the
            // search, so a spent group does not pass the sequence on to another group.
            if (weapons.empty() || allFired)
                target = state::kNoEntity;
        }
        if (target != state::kNoEntity && world != nullptr) {
            for (const auto& entry : possible.getOrders()) {
                if (typeOf(entry) != OrderType::RangedAttack)
                    continue;
                const auto& attack = static_cast<const orders::RangedAttackOrder&>(*entry->order);
                if (attack.getTarget() != target || s.combat.combat.getWeaponGroup(attack.getFirer(), attack.getWeapon()) != group)
                    continue;
                const auto combat = attack.createCombat(s.combat.context(*world));
                // The combat is evaluated afresh for this order, and a shot whose expected result
                // is not above the threshold is passed over in favour of a later match.
                if (combat && combat->expectedResult() > kNegligibleResult) {
                    possible.issueOrder(entry->order, {});
                    // Returning at once limits each call to one shot and ends the walk over the
                    // orders after one has been issued.
                    return true;
                }
            }
        }
    }
    s.log.logAttackSequenceSummary(possible.side());
    return false;
}

} // namespace gameui
