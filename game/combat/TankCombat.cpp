/*
 * Works out one ranged attack as a number of shots and a chance per shot, then rolls it. The
 * evaluation goes from movement and sight to the shots, from distance and facing to strength and
 * armour, and from modifiers to an odds ratio that sets the chance. resolve builds a fresh
 * evaluation from the attacker's current hex, and it alone throws dice and writes hit points. A
 * failed check ends the evaluation early, leaving the later figures unset by it.
 */
#include "combat/TankCombat.h"

#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TankDefenceComponent.h"
#include "gamerules/Die.h"
#include "staticmodel/TankModifierTable.h"
#include "combat/CombatContext.h"
#include "logic/CombatInfo.h"
#include "combat/CombatRules.h"
#include "gamerules/LineOfSight.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace combat {

namespace tank_combat {

// The values are the positions looked up in the mod's modifier table, so they must match its
// order.
enum TankModifier : std::size_t { PartialCover = 0, FullCover = 1, Levy = 2, Raw = 3, Veteran = 4, Elite = 5 };

} // namespace tank_combat

TankCombat::TankCombat(uint32_t attacker, uint32_t target, const staticmodel::RangedWeaponSpec* weapon,
    const CombatContext& context, const staticmodel::Hex* attackerHex, bool hypothetical,
    const components::TankDefenceComponent* defenceOverride)
    : weapon(weapon)
{
    evaluate(attacker, target, context, attackerHex, hypothetical, defenceOverride);
}

TankCombat::TankCombat(uint32_t attacker, uint32_t target, const staticmodel::RangedWeaponSpec* weapon,
    const CombatContext& context)
    : TankCombat(attacker, target, weapon, context, rules::hexOf(context, attacker), false, nullptr)
{
}

void TankCombat::evaluate(uint32_t attacker, uint32_t target, const CombatContext& context,
    const staticmodel::Hex* attackerHex, bool hypothetical, const components::TankDefenceComponent* defenceOverride)
{
    using namespace tank_combat;
    const state::EntityManager& entities = context.entities;
    using components::ComponentType;
    using components::componentBit;
    if (!entities.hasComponents(attacker, componentBit(ComponentType::Position) | componentBit(ComponentType::HitPoints))) {
        logger_log(LOGGER_WARNING, "Entity %u lacks necessary components for attack", attacker);
        return;
    }
    if (!entities.hasComponents(target, componentBit(ComponentType::Position) | componentBit(ComponentType::TankDefence))) {
        logger_log(LOGGER_WARNING, "Entity %u lacks necessary components for defence", target);
        return;
    }
    const components::TankDefenceComponent& defence =
        defenceOverride ? *defenceOverride : *entities.getComponent<components::TankDefenceComponent>(target);
    const staticmodel::Hex* targetHex = rules::hexOf(context, target);
    if (weapon == nullptr || targetHex == nullptr) {
        logger_log(LOGGER_WARNING, "TankCombat: %u attacking %u has no weapon or the target is off the map, no attack",
            attacker, target);
        return;
    }

    bool moved = false;
    const auto* mobility = entities.getComponent<components::MobilityComponent>(attacker);
    // A hypothetical attack or one with a substituted defence counts as unmoved and keeps the
    // moving multiplier as it was.
    if (mobility != nullptr && !hypothetical && defenceOverride == nullptr) {
        if (mobility->moved != components::MovedThisTurn::No) {
            moved = true;
            std::vector<logic::WeaponHolder> holders;
            context.combat.getRangedWeaponHolders(attacker, holders);
            // Finds the holder whose first link carries this very weapon, compared by pointer, and
            // takes its multiplier.
            for (const auto& holder : holders) {
                const auto& links = holder.second->links;
                if (!links.empty() && links.front().weapon == weapon)
                    movingMultiplier = links.front().moveRateMultiplier;
            }
        } else {
            // Firing from a hex other than the one the attacker stands on implies a move. That
            // rules out a guaranteed hit but leaves the multiplier alone.
            moved = rules::hexOf(context, attacker) != attackerHex;
        }
    }

    float factor = 1.0f;
    const staticmodel::Hex* attackerStands = rules::hexOf(context, attacker);
    if (attackerStands == nullptr) {
        unobserved = true;
        factor = 0.5f;
    } else if (weapon->indirectFire == staticmodel::IndirectFireMode::OverEverything) {
        bool smoke = false;
        if (!rules::lineOfSightClear(context, *attackerStands, attackerStands->height(), *targetHex,
                targetHex->height(), gamerules::Smoke::Ignored, smoke)) {
            unobserved = true;
            factor = 0.5f;
        }
    }

    if (weapon->airbomb)
        distance = 1;
    else if (attackerHex != nullptr)
        distance = attackerHex->distanceTo(*targetHex);
    else
        distance = std::min(weapon->maximumRange, 3);

    armouredTarget = defence.a;
    const staticmodel::RangedAttackProfile* profile = weapon->defaultRangedProfile();
    strength = profile ? profile->strengthAtRange(distance, armouredTarget) : 0.0f;

    attackerStrength = rules::hitPointsOf(context, attacker);
    // Rounded up, so one hit point at half effect still fires one shot, and 5 hit points fire 3.
    shots = static_cast<int32_t>(std::ceil(factor * movingMultiplier * static_cast<float>(attackerStrength)));

    const auto* facing = entities.getComponent<components::FacingComponent>(target);
    const auto* targetPosition = entities.getComponent<components::PositionComponent>(target);
    if (defence.tr && context.combat.isFlankSensitiveToRangedFire(target) && !weapon->airbomb &&
        attackerHex != nullptr && !unobserved && facing != nullptr) {
        const ax::Vec2 centre = attackerHex->centre();
        ax::Vec2 direction{centre.x - targetPosition->position.x, centre.y - targetPosition->position.y};
        // If both points coincide the direction stays zero, the dot product is 0 and the shot
        // counts as frontal.
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        if (length > 0.0f)
            direction = ax::Vec2{direction.x / length, direction.y / length};
        // Rounding can push the product of two unit vectors just past 1, where acos would return
        // NaN.
        const float dot = std::clamp(direction.x * facing->direction.x + direction.y * facing->direction.y, -1.0f, 1.0f);
        // More than a quarter turn away from the facing is a flank shot; exactly a quarter turn is
        // not.
        if (std::acos(static_cast<double>(dot)) > 1.5707963267948966)
            flankShot = 1;
    }
    armour = flankShot ? defence.fl : defence.fr;

    const auto& table = context.mod.getTankModifiers();
    const int32_t terrainCover = static_cast<int32_t>(armouredTarget ? targetHex->secondaryTerrain().hardCover()
                                                                     : targetHex->secondaryTerrain().softCover());
    // The better of terrain and entity cover counts; they are not added together.
    const int32_t cover = std::max(terrainCover, rules::largestEntityCover(context, targetHex->index(),
        armouredTarget ? rules::CoverAgainst::Hard : rules::CoverAgainst::Soft));
    if (cover == 1)
        defenderModifiers.push_back(&table.get(PartialCover));
    else if (cover == 2)
        defenderModifiers.push_back(&table.get(FullCover));
    // Quality 2 is the baseline and has no modifier.
    switch (rules::qualityOf(context, attacker)) {
    case 0: attackerModifiers.push_back(&table.get(Levy)); break;
    case 1: attackerModifiers.push_back(&table.get(Raw)); break;
    case 3: attackerModifiers.push_back(&table.get(Veteran)); break;
    case 4: attackerModifiers.push_back(&table.get(Elite)); break;
    default: break;
    }

    const int32_t guaranteedRange =
        profile ? (armouredTarget ? profile->guaranteedHitRangeVsArmoured : profile->guaranteedHitRange) : 0;
    guaranteedHit = !moved && distance <= guaranteedRange;

    float attackerSum = 0.0f;
    for (const auto* entry : attackerModifiers)
        attackerSum += entry->amount;
    float defenderSum = 0.0f;
    for (const auto* entry : defenderModifiers)
        defenderSum += entry->amount;
    // The modifiers are fractions added to 1. Strength 9 with a sum of 0.5 gives 13.5, and two
    // thirds of that is an attack value of 9.
    const float attackBase = strength * (1.0f + attackerSum);
    attackValue = static_cast<float>(static_cast<double>(attackBase) * static_cast<double>(0.6666667f));
    defenceValue = armour * (1.0f + defenderSum);
    if (attackValue <= 0.0f) {
        // A ratio of -1 marks an attack without effect, which also escapes the minimum chance of
        // 0.05 below.
        oddsRatio = -1.0f;
        chancePerShot = 0.0f;
    } else {
        // The divisor is at least 1, so armour of zero or less cannot cause a division by zero or
        // a negative ratio.
        oddsRatio = attackValue / std::max(defenceValue, 1.0f);
        // A ratio of 0.5 gives 0.283 and a ratio of 2 gives 0.85. At 3 the result is 1.2, which
        // resolve reads as more than one hit per shot.
        chancePerShot = oddsRatio <= 1.0f ? 0.748f - 0.2325f / oddsRatio : 0.15f + 0.35f * oddsRatio;
        if (chancePerShot < 1.0f && defenceValue <= 0.0f)
            chancePerShot = 1.0f;
        chancePerShot = std::max(chancePerShot, 0.05f);
    }
    expectedHits = 0.0f;
    // Repeated addition can round differently from a single multiplication, and this sum is handed
    // to averagedHits.
    for (int32_t i = 0; i < shots; ++i)
        expectedHits += chancePerShot;
    if (guaranteedHit && expectedHits < 1.0f)
        expectedHits = 1.0f;
}

// Returns true when no hit points remain. The flank and sight results are written even if the
// target then proves to have no hit points or hex.
bool TankCombat::resolve(uint32_t attacker, uint32_t target, const staticmodel::RangedWeaponSpec* weapon,
    const CombatContext& context, const ResolutionServices& services, int32_t& flank, bool& unobserved)
{
    const TankCombat combat(attacker, target, weapon, context);
    flank = combat.flankShot;
    unobserved = combat.unobserved;
    auto* hitPoints = context.entities.getComponent<components::HitPointsComponent>(target);
    if (hitPoints == nullptr || rules::hexOf(context, target) == nullptr)
        return false;
    gamerules::Die& die = services.die;
    // A chance of 1.2 gives one certain hit per shot and a 0.2 chance of another.
    const float whole = std::floor(combat.chancePerShot);
    const float fraction = combat.chancePerShot - whole;
    int32_t rolled = 0;
    for (int32_t i = 0; i < combat.shots; ++i) {
        rolled += static_cast<int32_t>(whole);
        // The first test keeps a whole-number chance from drawing a die.
        if (fraction > 0.0f && fraction > static_cast<float>(die.uniform()))
            ++rolled;
    }
    const bool asRolled = rules::usesRolledHits(context);
    int32_t hits = asRolled ? rolled : rules::averagedHits(combat.expectedHits, rolled, die);
    // The guarantee holds only for averaged hits; in the as-rolled mode a guaranteed shot can
    // still miss.
    if (combat.guaranteedHit && !asRolled)
        hits = std::max(hits, 1);
    // Signed, so that more hits than hit points end at 0 instead of wrapping round.
    const int32_t remaining = static_cast<int32_t>(hitPoints->c) - hits;
    hitPoints->c = static_cast<uint32_t>(std::max(remaining, 0));
    return remaining <= 0;
}

} // namespace combat
