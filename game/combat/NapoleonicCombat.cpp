/*
 * Works out ranged fire by one unit on another, rolled on twelve-sided dice. Constructing an
 * object does all the reckoning without touching a die: evaluate fills in dice count, number to
 * hit and expected hits, and sets evaluated once the attack is known to be possible. The static
 * resolve builds such an object from the units' current state, rolls, adjusts the hits, lowers the
 * defender's hit points, sends the report and lastly starts the leadership test. Anything that
 * reads an evaluation must check evaluated first, because an early return leaves the other fields
 * at their starting values.
 */
#include "combat/NapoleonicCombat.h"

#include "components/AncientDefenceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "gamerules/Die.h"
#include "logic/BehaviourQueries.h"
#include "combat/CombatContext.h"
#include "logic/CombatInfo.h"
#include "combat/CombatRules.h"
#include "combat/EventReport.h"
#include "combat/LeadershipTests.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/NapoleonicRangedModifierTable.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "scripting/EventManager.h"
#include "utils/Log.h"

#include "utils/Saturating.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace combat {

namespace napoleonic_combat {

// Far more dice than any table gives: a weapon's factors that multiply past it come from damaged
// data, and each die is rolled one by one.
constexpr int32_t kMostDice = 10000;

// The values are the keys handed to table.get, so renumbering an entry silently picks another
// modifier.
enum RangedModifier : int {
    PartialCover = 0, FullCover = 1, Levy = 2, Raw = 3, Veteran = 4, Elite = 5, DefenderColumn = 7,
    DefenderOpenOrder = 8, DefensiveHexEdgeTerrain = 9, FarmWallOrFence = 10, LowAmmo = 11
};

bool hasPositionAndHitPoints(const state::EntityManager& entities, uint32_t id)
{
    using components::ComponentType;
    using components::componentBit;
    return entities.hasComponents(id, componentBit(ComponentType::Position) | componentBit(ComponentType::HitPoints));
}

// Whether the unit is carrying out a charge (its behaviour tree holds a pending Charge order).
bool isCharging(const CombatContext& context, uint32_t id)
{
    // Without behaviour queries nobody counts as charging, so the fire is reckoned as ordinary
    // fire at range.
    return context.behaviours != nullptr && context.behaviours->hasPendingOrder(id, logic::OrderType::Charge);
}

} // namespace napoleonic_combat

// The hexes and formation are taken as given, so a caller can weigh fire from a place or in a
// formation the attacker does not have now. A hypothetical evaluation leaves out the moving
// multiplier.
NapoleonicCombat::NapoleonicCombat(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec* weapon,
    const CombatContext& context, const staticmodel::Hex* attackerHex, const staticmodel::Hex* defenderHex,
    int32_t formation, bool hypothetical)
    : weapon(weapon), attackerFormation(formation), attacker(attacker), defender(defender)
{
    evaluate(context, attackerHex, defenderHex, hypothetical);
}

// Takes hexes and formation from the present state. The firing hex is then the current one, so
// only the moved flag can bring in the moving multiplier.
NapoleonicCombat::NapoleonicCombat(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec* weapon,
    const CombatContext& context)
    : NapoleonicCombat(attacker, defender, weapon, context, rules::hexOf(context, attacker),
          rules::hexOf(context, defender), formationOf(context, attacker), false)
{
}

// Each refusal logs a warning and returns with evaluated still unset, which is how resolve learns
// that there is no attack.
void NapoleonicCombat::evaluate(const CombatContext& context, const staticmodel::Hex* attackerHex,
    const staticmodel::Hex* defenderHex, bool hypothetical)
{
    using namespace napoleonic_combat;
    const state::EntityManager& entities = context.entities;
    if (!hasPositionAndHitPoints(entities, attacker)) {
        logger_log(LOGGER_WARNING, "Entity %u lacks necessary components for attack", attacker);
        return;
    }
    using components::ComponentType;
    using components::componentBit;
    // A target needs one of the two defence components besides position and hit points; either
    // will do.
    if (!hasPositionAndHitPoints(entities, defender) ||
        !entities.hasAnyComponent(defender, componentBit(ComponentType::NapoleonicDefence) |
            componentBit(ComponentType::AncientDefence))) {
        logger_log(LOGGER_WARNING, "Entity %u lacks necessary components for defence", defender);
        return;
    }
    // Only the defender's hex has a fallback. If the defender stands off the map too, the null
    // check that follows refuses the attack.
    if (defenderHex == nullptr) {
        logger_log(LOGGER_WARNING, "Given null defender hex! %u attacking %u", attacker, defender);
        defenderHex = rules::hexOf(context, defender);
    }
    if (weapon == nullptr || attackerHex == nullptr || defenderHex == nullptr) {
        // Without a weapon or a map hex at either end there is nothing to measure the fire by.
        logger_log(LOGGER_WARNING, "NapoleonicCombat: %u attacking %u has no weapon or stands off the map, no attack",
            attacker, defender);
        return;
    }
    const staticmodel::Hex* attackerCurrentHex = rules::hexOf(context, attacker);

    // Moving multiplier: the last holder whose first weapon is this weapon.
    const auto* mobility = entities.getComponent<components::MobilityComponent>(attacker);
    // Being evaluated at a hex other than the current one counts as having moved, even when the
    // moved flag is not set.
    if (mobility != nullptr && !hypothetical &&
        (mobility->moved != components::MovedThisTurn::No || attackerCurrentHex != attackerHex)) {
        std::vector<logic::WeaponHolder> holders;
        context.combat.getRangedWeaponHolders(attacker, holders);
        for (const auto& holder : holders) {
            const auto& links = holder.second->links;
            // Weapons are matched by name, not by address, and only through a holder's first link.
            // If none matches, the multiplier keeps its initial value.
            if (!links.empty() && links.front().weapon != nullptr && links.front().weapon->name == weapon->name)
                movingMultiplier = links.front().moveRateMultiplier;
        }
    }

    distance = attackerHex->distanceTo(*defenderHex);
    // Must be known before the range factor is chosen, since fire at a charging unit uses its own
    // strength whatever the distance.
    closingFire = isCharging(context, defender);
    defenderFormation = formationOf(context, defender);

    // A formation without a profile of its own uses the weapon's default; only when both are
    // missing is the attack refused.
    const staticmodel::RangedAttackProfile* profile = weapon->rangedProfileFor(attackerFormation);
    if (profile == nullptr)
        profile = weapon->defaultRangedProfile();
    if (profile == nullptr) {
        logger_log(LOGGER_WARNING, "Missing weapon stats for entity %u, weapon %s, formation %s", attacker,
            weapon->name.c_str(),
            components::napoleonicFormationNames.nameOf(static_cast<components::NapoleonicFormation>(attackerFormation)));
        return;
    }
    rangeFactor = closingFire ? profile->vsCharging : profile->strengthAtRange(distance, false);

    const auto& table = context.mod.getNapoleonicRangedModifiers();
    attackerStrength = static_cast<float>(rules::hitPointsOf(context, attacker));
    strengthFactor = table.attacksByHitPoints(static_cast<int>(attackerStrength));
    // Rounding up gives at least one die for any product above zero. A strength factor of 2.5,
    // moving multiplier 0.5 and range factor 3 make 3.75, so 4 dice.
    dice = vdl::utils::clampedToInt32(std::ceil(strengthFactor * (movingMultiplier * rangeFactor)), 0, kMostDice);

    using components::NapoleonicFormation;
    if (defenderFormation == static_cast<int32_t>(NapoleonicFormation::OpenOrder))
        harderModifiers.push_back(&table.get(DefenderOpenOrder));
    else if (defenderFormation == static_cast<int32_t>(NapoleonicFormation::Column))
        harderModifiers.push_back(&table.get(DefenderColumn));

    // Cover: a defensive edge facing the attacker outweighs all other cover.
    const int32_t entityCover = rules::largestEntityCover(context, defenderHex->index(), rules::CoverAgainst::Soft);
    const int32_t side = attackerCurrentHex != nullptr ? defenderHex->directionTo(attackerCurrentHex) : -1;
    using staticmodel::HexSideTerrainType;
    // A side below 0 matches no edge, which leaves only the cover level to count.
    if (side >= 0 && (defenderHex->hasHexSideTerrain(side, HexSideTerrainType::DefensiveWall) ||
            defenderHex->hasHexSideTerrain(side, HexSideTerrainType::Palisade))) {
        harderModifiers.push_back(&table.get(DefensiveHexEdgeTerrain));
    } else {
        // The better of the two covers counts, not their sum: entity cover 1 in terrain of cover 2
        // gives full cover. A farm wall, fence or hedge is looked at only when neither partial nor
        // full cover applies, so at most one cover entry is added.
        const int32_t level = std::max(entityCover, static_cast<int32_t>(defenderHex->secondaryTerrain().softCover()));
        if (level == 1)
            harderModifiers.push_back(&table.get(PartialCover));
        else if (level == 2)
            harderModifiers.push_back(&table.get(FullCover));
        else if (side >= 0 && (defenderHex->hasHexSideTerrain(side, HexSideTerrainType::FarmWall) ||
                     defenderHex->hasHexSideTerrain(side, HexSideTerrainType::Fence) ||
                     defenderHex->hasHexSideTerrain(side, HexSideTerrainType::Hedge)))
            harderModifiers.push_back(&table.get(FarmWallOrFence));
    }

    // Levy and raw troops go into the same list as veterans. The list only means that the amount
    // is subtracted, so the sign of the table's amount decides whether it helps or hinders.
    // Quality 2 adds nothing.
    switch (rules::qualityOf(context, attacker)) {
    case 0: easierModifiers.push_back(&table.get(Levy)); break;
    case 1: easierModifiers.push_back(&table.get(Raw)); break;
    case 3: easierModifiers.push_back(&table.get(Veteran)); break;
    case 4: easierModifiers.push_back(&table.get(Elite)); break;
    default: break;
    }

    if (const auto* inventory = entities.getComponent<components::InventoryComponent>(attacker)) {
        // Weapons that name a shared ammunition draw on that stock, others on one under their own
        // name.
        const std::string& key = weapon->sharedAmmo.empty() ? weapon->name : weapon->sharedAmmo;
        const auto item = inventory->a.find(key);
        // A missing entry counts like an empty stock, whereas a unit with no inventory component
        // gets no penalty.
        if (item == inventory->a.end() || item->second == 0)
            easierModifiers.push_back(&table.get(LowAmmo));
    }

    guaranteedHit = attackerStrength > 5.0f && !closingFire && distance <= profile->guaranteedHitRange;
    // Set before the leader case returns, so fire at a leader is a valid attack too.
    evaluated = true;

    // A leader's expected hits are fixed at 1, and the modifiers gathered above are not summed.
    if (rules::isLeader(context, defender)) {
        expectedHits = 1.0f;
        return;
    }
    // The cast drops the fraction after every entry, so amounts do not pile up: two of 0.5 leave a
    // total of 0 unchanged. Order matters as well: from 0, easier 0.5 then harder 1.5 gives 1, the
    // other way round 0.
    for (const auto* entry : easierModifiers)
        modifierTotal = static_cast<int32_t>(static_cast<float>(modifierTotal) - entry->amount);
    for (const auto* entry : harderModifiers)
        modifierTotal = static_cast<int32_t>(entry->amount + static_cast<float>(modifierTotal));
    // Keeps the number within 1 to 12. A total of 0 needs 7 or more, a chance of 6 in 12; 2 needs
    // 9, 4 in 12; -6 or less hits on every die, and 5 or more still hits on a 12.
    toHit = modifierTotal >= 6 ? 12 : modifierTotal <= -6 ? 1 : modifierTotal + 7;
    hitChance = static_cast<float>(13 - toHit) / 12.0f;
    expectedHits = hitChance * static_cast<float>(dice);
    if (guaranteedHit && expectedHits < 1.0f)
        expectedHits = 1.0f;
}

bool NapoleonicCombat::resolve(uint32_t attacker, uint32_t defender, const staticmodel::RangedWeaponSpec* weapon,
    const CombatContext& context, const ResolutionServices& services, bool& unobserved)
{
    const NapoleonicCombat combat(attacker, defender, weapon, context);
    // Written before the first return, so the caller's variable is set even when the attack is
    // refused.
    unobserved = false;
    auto* hitPoints = context.entities.getComponent<components::HitPointsComponent>(defender);
    // A refused attack is no attack: it must not roll and hit with the values it started with.
    if (!combat.evaluated || hitPoints == nullptr)
        return false;
    gamerules::Die& die = services.die;
    DiceAnnotation rolls(12);
    int32_t rolled = 0;
    for (int32_t i = 0; i < combat.dice; ++i) {
        const int32_t roll = die.rollD12();
        rolls.addRoll(roll, roll >= combat.toHit ? "hit" : "miss");
        rolled += roll >= combat.toHit ? 1 : 0;
    }
    const bool asRolled = rules::usesRolledHits(context);
    // With smoothing, 3 rolled against 2.0 expected average 2.5, which ends as 2 or 3 hits.
    int32_t hits = asRolled ? rolled : rules::averagedHits(combat.expectedHits, rolled, die);
    // What made the hits differ from the dice, in words, so the log never contradicts them.
    std::vector<std::string> why;
    // Has to come before the minimum and the cap below, which change hits for reasons of their
    // own.
    if (hits != rolled)
        why.push_back(fmt::format("loss smoothing gives their average, {:.1f}, rounded up or down by chance",
            (combat.expectedHits + static_cast<float>(rolled)) * 0.5f));
    // Smoothing can still end at 0, for instance 0 rolled with 1.0 expected, so the minimum is
    // applied again here. It is skipped when the dice count as rolled.
    if (combat.guaranteedHit && !asRolled && hits < 1) {
        hits = 1;
        why.emplace_back("a strong unit this close always hits at least once");
    }
    // The cap holds for rolled hits as well. It never meets the guaranteed hit, which excludes
    // closing fire.
    if (const int32_t most = combat.attackerStrength > 5.0f ? 2 : 1; combat.closingFire && hits > most) {
        hits = most;
        why.push_back(fmt::format("closing fire hits at most {}", most));
    }
    // Signed, so that 3 hits on 2 hit points give -1, stored as 0, instead of wrapping round to a
    // huge count.
    const int32_t remaining = static_cast<int32_t>(hitPoints->c) - hits;
    if (hits > 0)
        hitPoints->c = static_cast<uint32_t>(std::max(remaining, 0));
    // The account is read only by the screen's listeners: it changes nothing and draws no die.
    services.events.fireCombatEvent(report(combat, context, std::move(rolls), rolled, hits, hitPoints->c, why));
    // Runs after the loss is stored and reported, and only when something was hit.
    if (hits > 0)
        leadershipTestAfterFire(rules::moraleTable(context), FireSummary{attacker, defender, hits, hits, combat.closingFire}, context, services);
    // True when the defender has no hit points left, judged by the fire alone and not by what the
    // leadership test does.
    return remaining <= 0;
}

// Expects an evaluated combat, whose weapon is then not null, and the hit points after the loss.
EventReport NapoleonicCombat::report(const NapoleonicCombat& combat, const CombatContext& context, DiceAnnotation rolls,
    int32_t rolled, int32_t hits, uint32_t hitPointsLeft, const std::vector<std::string>& why)
{
    const auto name = [&](uint32_t id) { return rules::displayNameOf(context, id); };
    EventReport report;
    report.addLine(fmt::format("{} attacks {} with {}", rules::sideAndNameOf(context, combat.attacker),
        rules::sideAndNameOf(context, combat.defender),
        combat.weapon->getDisplayName().empty() ? combat.weapon->name : combat.weapon->getDisplayName()));
    report.addLine(fmt::format("{} {} at range {}, hit on {} or more", combat.dice, combat.dice == 1 ? "die" : "dice",
        combat.distance, combat.toHit));
    // Attaches the dice to the latest line, so it must directly follow the line that states their
    // number.
    report.annotateLastLine(std::move(rolls));
    // Added only when the hits were adjusted, with the reasons in the order they were applied.
    if (!why.empty()) {
        std::string line = fmt::format("{} rolled, {:.1f} expected", rolled, combat.expectedHits);
        for (size_t i = 0; i < why.size(); ++i)
            line += (i == 0 ? ": " : "; ") + why[i];
        report.addLine(line);
    }
    report.addLine(fmt::format("{} {}: {} has {} left", hits, hits == 1 ? "hit" : "hits", name(combat.defender), hitPointsLeft));
    return report;
}

} // namespace combat
