/*
 * Scores a ranged attack by building the combat object of the rule that the target's defence
 * component selects and reading its expected result. Both methods test the components in the same
 * order, so a target with several defences gets the first rule that matches, and a change to one
 * chain belongs in the other too. The combat objects last only for the call; the factory itself
 * holds just the context reference.
 */
#include "combat/CombatFactory.h"

#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "combat/CombatContext.h"
#include "combat/CombatRules.h"
#include "combat/LeadershipTests.h"
#include "combat/ModernCombat.h"
#include "combat/NapoleonicCombat.h"
#include "combat/SpaceCombat.h"
#include "combat/TankCombat.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"

namespace combat {

namespace {

bool hasNapoleonicFamilyDefence(const state::EntityManager& entities, uint32_t id)
{
    using components::ComponentType;
    using components::componentBit;
    return entities.hasAnyComponent(id,
        componentBit(ComponentType::NapoleonicDefence) | componentBit(ComponentType::AncientDefence));
}

} // namespace

float CombatFactory::evaluateRangedAttack(uint32_t attacker, uint32_t inner, uint32_t target,
    const staticmodel::RangedWeaponSpec* weapon, int32_t weaponIndex, float& chance) const
{
    const state::EntityManager& entities = m_context.entities;
    if (entities.getComponent<components::TankDefenceComponent>(target) != nullptr) {
        // A fixed value, not a computed one: under this rule only the expected result tells
        // attacks apart.
        chance = 1.0f;
        return TankCombat(attacker, target, weapon, m_context).expectedResult();
    }
    if (hasNapoleonicFamilyDefence(entities, target)) {
        chance = 1.0f;
        return NapoleonicCombat(attacker, target, weapon, m_context).expectedResult();
    }
    // Returns before `chance` is written, so a caller that reads it after a result of 0 must have
    // set it beforehand.
    if (entities.getComponent<components::SpaceDefenceComponent>(target) == nullptr)
        return 0.0f;
    if (m_context.mod.usesFireTeamCombat()) {
        const ModernCombat combat(attacker, inner, target, weaponIndex, m_context);
        chance = combat.chance;
        return combat.expectedResult();
    }
    const SpaceCombat combat(attacker, inner, target, weaponIndex, m_context);
    // The Space rule names its figure differently from the modern rule's `chance`; both leave
    // through the same output.
    chance = combat.noSuccessChance;
    return combat.expectedResult();
}

float CombatFactory::evaluateRangedAttackFrom(uint32_t attacker, uint32_t inner, uint32_t target,
    const staticmodel::Hex* attackerHex, const staticmodel::RangedWeaponSpec* weapon, int32_t weaponIndex,
    int32_t formation, const components::RangedWeaponComponent* weapons, bool hypothetical,
    const components::TankDefenceComponent* defenceOverride, float& chance) const
{
    const state::EntityManager& entities = m_context.entities;
    if (entities.getComponent<components::TankDefenceComponent>(target) != nullptr) {
        chance = 1.0f;
        // `hypothetical` and `defenceOverride` reach only the tank rule, as `formation` reaches
        // only the Napoleonic rule and `weapons` only the modern and Space rules.
        return TankCombat(attacker, target, weapon, m_context, attackerHex, hypothetical, defenceOverride).expectedResult();
    }
    if (hasNapoleonicFamilyDefence(entities, target)) {
        chance = 1.0f;
        // This constructor takes both hexes, so the target's own is looked up here; it is null
        // without a World.
        return NapoleonicCombat(attacker, target, weapon, m_context, attackerHex, rules::hexOf(m_context, target),
            formation, true)
            .expectedResult();
    }
    if (entities.getComponent<components::SpaceDefenceComponent>(target) == nullptr)
        return 0.0f;
    if (m_context.mod.usesFireTeamCombat()) {
        const ModernCombat combat(attacker, inner, target, weaponIndex, m_context, attackerHex, weapons,
            ModernCombat::Mode::Evaluation);
        chance = combat.chance;
        return combat.expectedResult();
    }
    const SpaceCombat combat(attacker, inner, target, weaponIndex, m_context, attackerHex, weapons);
    chance = combat.noSuccessChance;
    return combat.expectedResult();
}

} // namespace combat
