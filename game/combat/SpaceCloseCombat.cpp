/*
 * Judges and fights one close combat under the Space rules. The constructor fills two CloseAttack
 * records through evaluate, one for each direction, without touching a die. strike then rolls a
 * record's attacks and returns the hit points lost, and resolve writes the losses back and fires
 * the events. The records hold numbers from before the fight, so resolve must strike for both
 * sides before it changes a HitPointsComponent. An evaluation that stops early leaves totalAttacks
 * at 0, and strike then rolls nothing.
 */
#include "combat/SpaceCloseCombat.h"

#include "components/AllegianceComponent.h"
#include "core/PlayerRoster.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gamerules/Die.h"
#include "combat/CombatContext.h"
#include "combat/CombatEvents.h"
#include "combat/CombatRules.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpec.h"
#include "utils/Log.h"

#include <algorithm>

namespace combat {

SpaceCloseCombat::SpaceCloseCombat(uint32_t attackerId, uint32_t defenderId,
    const staticmodel::WeaponSpec* attackerWeapon, bool charge, const CombatContext& context)
    : charge(charge)
{
    attack.strikerId = attackerId;
    attack.targetId = defenderId;
    attack.weaponSpec = attackerWeapon;
    counterAttack.strikerId = defenderId;
    counterAttack.targetId = attackerId;
    const auto* attacker = context.entities.getComponent<components::SpaceDefenceComponent>(attackerId);
    const auto* defender = context.entities.getComponent<components::SpaceDefenceComponent>(defenderId);
    // Both records stay at zero attacks here, so resolve can still run but neither side loses
    // anything.
    if (attacker == nullptr || defender == nullptr)
        return;
    // evaluate reads targetArmoured to choose between the armour and the wound calculation, so
    // each flag has to be set before the call for its direction.
    attack.targetArmoured = defender->a;
    counterAttack.targetArmoured = attacker->a;
    evaluate(attack, true, charge, context);
    const auto* defenderWeapon = context.entities.getComponent<components::CloseWeaponComponent>(defenderId);
    // A defender without a weapon keeps a null weaponSpec and zero attacks: it is struck but does
    // not strike back.
    if (defenderWeapon != nullptr && defenderWeapon->weapon != nullptr) {
        counterAttack.weaponSpec = defenderWeapon->weapon;
        evaluate(counterAttack, false, charge, context);
    } else {
        logger_log(LOGGER_WARNING, "Non-phasing entity %u lacks a close combat weapon.", defenderId);
    }
}

// Fills one direction from the components of both sides; the ids and targetArmoured must already
// be set. Missing defence or hit points leave the record as it was. A missing CloseWeaponComponent
// is no obstacle: it counts as skill 1, and for the striker also as one attack per model at
// strength 1.
void SpaceCloseCombat::evaluate(CloseAttack& direction, bool chargingSide, bool charge, const CombatContext& context)
{
    const state::EntityManager& entities = context.entities;
    const auto* striker = entities.getComponent<components::SpaceDefenceComponent>(direction.strikerId);
    const auto* target = entities.getComponent<components::SpaceDefenceComponent>(direction.targetId);
    const auto* strikerPoints = entities.getComponent<components::HitPointsComponent>(direction.strikerId);
    const auto* targetPoints = entities.getComponent<components::HitPointsComponent>(direction.targetId);
    if (striker == nullptr || target == nullptr || strikerPoints == nullptr || targetPoints == nullptr)
        return;
    const auto* strikerWeapon = entities.getComponent<components::CloseWeaponComponent>(direction.strikerId);
    const auto* targetWeapon = entities.getComponent<components::CloseWeaponComponent>(direction.targetId);
    const int32_t perModel = strikerWeapon ? strikerWeapon->attacks : 1;
    const int32_t strikerHitPoints = static_cast<int32_t>(strikerPoints->c);
    // With uhp set, hit points do not multiply the attacks. At 2 attacks per model and 10 hit
    // points such a striker has 2 attacks and 1 more on a charge; any other has 20 and 10 more.
    if (striker->uhp) {
        direction.attacks = perModel;
        direction.bonusAttacks = charge && chargingSide ? 1 : 0;
    } else {
        direction.attacks = perModel * strikerHitPoints;
        direction.bonusAttacks = charge && chargingSide ? strikerHitPoints : 0;
    }
    direction.totalAttacks = direction.attacks + direction.bonusAttacks;
    direction.strikerSkill = strikerWeapon ? strikerWeapon->skill : 1;
    direction.targetSkill = targetWeapon ? targetWeapon->skill : 1;
    // Skill 4 against 3 hits on 3 or more, skill 3 against anything from 3 to 6 on 4, and skill 3
    // against 7 on 5, because 7 is more than twice 3.
    if (direction.strikerSkill > direction.targetSkill)
        direction.hitRoll = 3;
    else if (direction.targetSkill > 2 * direction.strikerSkill)
        direction.hitRoll = 5;
    else
        direction.hitRoll = 4;
    // The strength is the striker's own weapon's, whatever weapon the caller named.
    if (strikerWeapon == nullptr || strikerWeapon->weapon == nullptr)
        direction.strength = 1;
    else
        direction.strength = strikerWeapon->weapon->isUserStrength() ? strikerWeapon->strength
                                                                      : strikerWeapon->weapon->getStrength();
    const float hit = static_cast<float>(7 - direction.hitRoll) / 6.0f;
    if (direction.targetArmoured) {
        direction.armour = static_cast<int32_t>(target->re);
        // The chance is the mean loss per attack, so it can exceed 1. Strength 6 against armour 9
        // with a hit roll of 4: a 3 equals the armour and costs 1, while 4, 5 and 6 cost 2 each,
        // so 0.5 * 7/6 = 0.58.
        if (direction.strength >= direction.armour)
            direction.chance = 2.0f * hit;
        else if (direction.strength + 6 < direction.armour)
            direction.chance = 0.0f;
        else
            direction.chance = hit * (2.0f * static_cast<float>(direction.strength + 6 - direction.armour) / 6.0f +
                1.0f / 6.0f);
    } else {
        direction.toughness = target->t;
        // The roll needed is toughness minus strength, but at least 2, so a 1 never wounds. A
        // difference of 7 can still wound on a 6; from 8 up the roll becomes 7, which no die shows
        // and which makes the chance 0.
        int32_t wound = direction.toughness - direction.strength;
        if (wound < 2)
            wound = 2;
        else if (wound == 7)
            wound = 6;
        else if (wound >= 8)
            wound = 7;
        direction.woundRoll = wound;
        direction.chance = hit * static_cast<float>(7 - wound) / 6.0f;
    }
    direction.expectedLosses = std::min(direction.chance * static_cast<float>(direction.totalAttacks),
        static_cast<float>(targetPoints->c));
}

// Rolls one direction and returns the loss without applying it. All hit dice are drawn first and
// then one die per hit, so changing this order changes the outcome for a given sequence of dice.
int32_t SpaceCloseCombat::strike(const CloseAttack& direction, const CombatContext& context,
    const ResolutionServices& services)
{
    const auto* targetPoints = context.entities.getComponent<components::HitPointsComponent>(direction.targetId);
    if (direction.weaponSpec == nullptr || targetPoints == nullptr)
        return 0;
    // Attacks on a computer player's unit get +1 on the hit dice unless that side plays at Hard.
    // Only the dice see this; chance and expectedLosses are worked out without it.
    int32_t bonus = 0;
    const auto* allegiance = context.entities.getComponent<components::AllegianceComponent>(direction.targetId);
    if (allegiance != nullptr && services.players != nullptr && services.players->isAI(allegiance->side)) {
        const auto* side = context.entities.getComponent<components::SideComponent>(allegiance->side);
        bonus = side != nullptr && side->aiDifficulty != components::AIDifficulty::Hard ? 1 : 0;
    }
    gamerules::Die& die = services.die;
    int32_t hits = 0;
    for (int32_t i = 0; i < direction.totalAttacks; ++i)
        hits += die.rollD6() + bonus >= direction.hitRoll ? 1 : 0;
    int32_t wounds = 0;
    for (int32_t i = 0; i < hits; ++i) {
        const int32_t d = die.rollD6();
        if (direction.targetArmoured) {
            // Matching the armour exactly costs one hit point, beating it two, the same split that
            // evaluate uses for its chance.
            const int32_t total = direction.strength + d;
            wounds += total == direction.armour ? 1 : total > direction.armour ? 2 : 0;
        } else {
            wounds += d >= direction.woundRoll ? 1 : 0;
        }
    }
    // Capped at what the target has, so the loss reported in the event is one that can really be
    // taken.
    return std::min(static_cast<int32_t>(targetPoints->c), wounds);
}

void SpaceCloseCombat::resolve(uint32_t attackerId, uint32_t defenderId, const staticmodel::WeaponSpec* attackerWeapon,
    bool charge, bool flank, const CombatContext& context, const ResolutionServices& services)
{
    const SpaceCloseCombat combat(attackerId, defenderId, attackerWeapon, charge, context);
    const int32_t defenderLosses = strike(combat.attack, context, services);
    const int32_t attackerLosses = strike(combat.counterAttack, context, services);
    // A side that lost its HitPoints since the fight was ordered is left untouched.
    if (auto* defenderPoints = context.entities.getComponent<components::HitPointsComponent>(defenderId))
        defenderPoints->c = static_cast<uint32_t>(std::max(static_cast<int32_t>(defenderPoints->c) - defenderLosses, 0));
    // The subtraction is signed and stops at 0 because the result is stored unsigned, where a
    // negative value would wrap to a huge one.
    if (auto* attackerPoints = context.entities.getComponent<components::HitPointsComponent>(attackerId))
        attackerPoints->c = static_cast<uint32_t>(std::max(static_cast<int32_t>(attackerPoints->c) - attackerLosses, 0));

    const auto* attackerPosition = context.entities.getComponent<components::PositionComponent>(attackerId);
    const auto* defenderPosition = context.entities.getComponent<components::PositionComponent>(defenderId);
    const ax::Vec3 a = attackerPosition ? attackerPosition->position : ax::Vec3{};
    const ax::Vec3 d = defenderPosition ? defenderPosition->position : ax::Vec3{};
    ax::Vec3 middle{};
    if (attackerPosition && defenderPosition)
        middle = ax::Vec3{(a.x + d.x) * 0.5f, (a.y + d.y) * 0.5f, (a.z + d.z) * 0.5f};
    else if (attackerPosition)
        middle = a;
    else if (defenderPosition)
        middle = d;
    const auto halfway = [](const ax::Vec3& p, const ax::Vec3& q) {
        return ax::Vec3{(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, (p.z + q.z) * 0.5f};
    };
    // Each event sits a quarter of the way from its victim towards the other side, which keeps the
    // two apart. With the attacker at x = 0 and the defender at x = 8 the middle is 4, and the
    // events appear at 6 and 2.
    events::fireHit(services.events, attackerId, defenderId, attackerWeapon ? attackerWeapon->name : std::string(),
        events::kHitByAttacker, flank ? 1u : 0u, false, halfway(d, middle), 1, -defenderLosses);
    events::fireHit(services.events, defenderId, attackerId, std::string(), events::kHitByDefender, 0u, false,
        halfway(a, middle), 1, -attackerLosses);
}

} // namespace combat
