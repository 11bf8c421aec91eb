/*
 * Turns an evaluated combat into lines of text, or into empty text when it cannot describe it.
 * Both describe methods cast the combat to the Space type they understand, check that both units
 * are selectable, collect their lines in a vector and join them at the end. The ranged text sums
 * the expected damage of several weapons, while the close combat text sets the attack against the
 * counter-attack. damageLine words the outcome from a unit's hit points, using damagePercent
 * unless the unit is destroyed.
 */
#include "gameui/combat/CombatOutcomeTexts.h"

#include "combat/CombatContext.h"
#include "combat/SpaceCloseCombat.h"
#include "combat/SpaceCombat.h"
#include "components/ComponentType.h"
#include "components/HitPointsComponent.h"
#include "gameui/panels/PanelText.h"
#include "logic/EntityInfo.h"
#include "orders/OrderType.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpec.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

namespace gameui {

namespace outcome_texts {

bool selectable(const state::EntityManager& entities, uint32_t id)
{
    return entities.hasComponents(id, components::componentBit(components::ComponentType::Selectable));
}

// The separator depends on the text so far being non-empty, so an empty first line leaves no
// newline behind it: "" and "A" give "A".
std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// "<who> Destroyed" when `damage` reaches the current hit points, else "<who> N% Damaged".
std::string damageLine(const char* who, float damage, const components::HitPointsComponent& hitPoints)
{
    // The test is against current hit points, but the percentage below is a share of the larger of
    // current and full. With 3 of 10 left, 3 damage reads "Destroyed", not "30% Damaged".
    if (damage >= static_cast<float>(hitPoints.c))
        return fmt::format("{} Destroyed", who);
    return fmt::format("{} {}% Damaged", who, damagePercent(damage, hitPoints.c, hitPoints.f));
}

std::string closeWeaponName(const staticmodel::WeaponSpec* weapon)
{
    return weapon != nullptr ? weapon->name : std::string("close combat weapon");
}

} // namespace outcome_texts

int damagePercent(float damage, uint32_t current, uint32_t full)
{
    // At least one of the two must be above zero, as the larger is the divisor. Damage 5 with 10
    // current and 40 full is 12.5, shown as 12.
    const float whole = static_cast<float>(std::max(current, full));
    return nearestInt(damage / whole * 100.0f);
}

SpaceRangedAnalysis::SpaceRangedAnalysis(state::EntityManager& entities, const logic::EntityInfo& entityInfo,
    logic::CombatInfo& combatInfo, logic::PositionInfo& positionInfo, const staticmodel::Mod& mod)
    : m_entities(entities), m_entityInfo(entityInfo), m_combatInfo(combatInfo), m_positionInfo(positionInfo), m_mod(mod)
{
}

std::string SpaceRangedAnalysis::describe(const combat::RangedCombat& rangedCombat, const staticmodel::World& world) const
{
    const auto* combat = dynamic_cast<const combat::SpaceCombat*>(&rangedCombat);
    // The null test has to come first, since the two checks after it read through the cast
    // pointer.
    if (combat == nullptr || !outcome_texts::selectable(m_entities, combat->attackerId) ||
        !outcome_texts::selectable(m_entities, combat->targetId))
        return {};
    combat::CombatContext context{m_mod, m_entities, m_positionInfo, m_combatInfo, &world};
    context.entityInfo = &m_entityInfo;
    // The list starts with a copy of the given attack, so its weapon and damage count in the sums
    // below along with whatever evaluateOtherWeapons puts in.
    std::vector<combat::SpaceCombat> attacks{*combat};
    combat->evaluateOtherWeapons(attacks, context);

    std::vector<std::string> lines{m_entityInfo.getFullDisplayName(combat->attackerId)};
    std::string weapons;
    float damage = 0.0f;
    for (const combat::SpaceCombat& attack : attacks) {
        weapons += (weapons.empty() ? "" : ", ") + (attack.weaponSpec != nullptr ? attack.weaponSpec->name : std::string());
        // One outcome is given for all weapons together: expected results of 1.5 and 2 are judged
        // as 3.5 against the target's hit points.
        damage += attack.expectedResult();
    }
    lines.push_back(fmt::format("Shooting with {}", weapons));
    lines.emplace_back("vs.");
    // "FA" is the fallback for every sector other than Flank and Rear.
    const char* arc = combat->sector == combat::AttackSector::Flank ? "SA"
        : combat->sector == combat::AttackSector::Rear             ? "RA"
                                                                       : "FA";
    // A save above 6 counts as no cover: 4 gives "(FA, Cover)" and 7 gives "(FA)".
    lines.push_back(fmt::format("{} ({}{})", m_entityInfo.getFullDisplayName(combat->targetId), arc,
        combat->coverSave <= 6 ? ", Cover" : ""));
    // Without hit points there is nothing to measure the damage against, so the text ends at the
    // target and the heading is left out too.
    if (const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(combat->targetId)) {
        lines.emplace_back("Probable Outcome:");
        lines.push_back(outcome_texts::damageLine("Target", damage, *hitPoints));
    }
    return outcome_texts::joinLines(lines);
}

SpaceCloseAnalysis::SpaceCloseAnalysis(const state::EntityManager& entities, const logic::EntityInfo& entityInfo)
    : m_entities(entities), m_entityInfo(entityInfo)
{
}

std::string SpaceCloseAnalysis::describe(const combat::CloseCombat& closeCombat) const
{
    const auto* combat = dynamic_cast<const combat::SpaceCloseCombat*>(&closeCombat);
    if (combat == nullptr)
        return {};
    const uint32_t attacker = combat->attack.strikerId;
    const uint32_t defender = combat->attack.targetId;
    if (!outcome_texts::selectable(m_entities, attacker) || !outcome_texts::selectable(m_entities, defender))
        return {};
    std::vector<std::string> lines{m_entityInfo.getFullDisplayName(attacker),
        fmt::format("Attacking with {}", outcome_texts::closeWeaponName(combat->attack.weaponSpec)), "vs.",
        m_entityInfo.getFullDisplayName(defender)};
    // The defender's weapon line depends on whether it handles Charge orders, not on whether the
    // counter-attack names a weapon. A null weapon then reads "close combat weapon".
    const bool fightsBack = m_entityInfo.treeHandlesOrder(defender, orders::OrderType::Charge);
    if (fightsBack)
        lines.push_back(fmt::format("Fighting back with {}", outcome_texts::closeWeaponName(combat->counterAttack.weaponSpec)));
    lines.emplace_back("Probable Outcome:");
    if (const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(defender))
        lines.push_back(outcome_texts::damageLine("Defender", combat->attack.expectedLosses, *hitPoints));
    const float returned = combat->counterAttack.expectedLosses;
    // A defender that fights back gets the attacker a line even at no loss, as "Attacker 0%
    // Damaged". Otherwise the line appears only when the expected loss is above a tiny threshold,
    // which keeps out zero.
    if (const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(attacker);
        hitPoints != nullptr && (fightsBack || returned > 1.1920929e-7f))
        lines.push_back(outcome_texts::damageLine("Attacker", returned, *hitPoints));
    return outcome_texts::joinLines(lines);
}

} // namespace gameui
