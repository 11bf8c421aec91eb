// Resolution of modern ranged fire. The dice, in order: the d10 hit rolls; then either the
// penetration d6 per hit, the glance consequences and the penetration consequences (armoured
// target), or the save d6 per hit and the destroy d6 per unsaved hit (soft target); a close
// assault instead rolls its skill test, its attack and its consequence. Last, each enemy unit a
// blast reaches draws one uniform value (identifier order) and, when struck, its own full attack.
// Every step is written into the combat report and the dice into the battle log.
#include "combat/ModernCombat.h"

#include "components/AllegianceComponent.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gamerules/BattleLogSink.h"
#include "gamerules/Die.h"
#include "gamerules/RandomValuesRecord.h"
#include "combat/CombatContext.h"
#include "combat/CombatEvents.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "combat/CombatRules.h"
#include "combat/EventReport.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnRecords.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace combat {

namespace {

using replay::RandomValuePurpose;
using replay::ModifierOperation;
using replay::ModifierTarget;

// One group of dice for the battle log.
struct DiceLog {
    replay::RandomValuesRecord record;
    // `sides` also sets the top of the logged range, so a d6 is recorded as 1 to 6; a null weapon
    // leaves an empty name in the record.
    DiceLog(RandomValuePurpose purpose, int32_t sides, float threshold, uint32_t roller, uint32_t target,
        const staticmodel::RangedWeaponSpec* weapon)
    {
        record.purpose = purpose;
        record.rangeMin = 1.0f;
        record.rangeMax = static_cast<float>(sides);
        record.threshold = threshold;
        record.rollingSideEntity = static_cast<int32_t>(roller);
        record.nonRollingSideEntity = static_cast<int32_t>(target);
        record.weapon = weapon ? weapon->name : std::string();
    }
    void add(const std::string& outcome, int32_t value) { record.addRandomValue(outcome, static_cast<float>(value)); }
    void send(const ResolutionServices& services) const
    {
        if (services.log != nullptr)
            services.log->logRandomValues(record);
    }
};

// A d6 roll added to the annotation and the log under `label`.
int32_t rollInto(gamerules::Die& die, DiceAnnotation& annotation, DiceLog& log, const char* hitLabel, const char* missLabel,
    const std::function<bool(int32_t)>& isHit)
{
    const int32_t roll = die.rollD6();
    const char* label = isHit(roll) ? hitLabel : missLabel;
    annotation.addRoll(roll, label);
    log.add(label, roll);
    return roll;
}

void setHitPoints(components::HitPointsComponent& hitPoints, int32_t value)
{
    // The points are unsigned, so callers subtract in signed numbers and the result is held at 0
    // here: 1 point less 3 losses arrives as -2 and is stored as 0 instead of wrapping to a huge
    // number.
    hitPoints.c = static_cast<uint32_t>(std::max(value, 0));
}

bool holdsSuppressed(const state::EntityManager& entities, uint32_t id)
{
    const auto* buffs = entities.getComponent<components::BuffComponent>(id);
    return buffs != nullptr && buffs->hasBuff(staticmodel::BuffType::Suppressed);
}

components::BuffComponent& buffsOf(state::EntityManager& entities, uint32_t id)
{
    if (auto* buffs = entities.getComponent<components::BuffComponent>(id))
        return *buffs;
    entities.addComponent(std::make_unique<components::BuffComponent>(), id);
    return *entities.getComponent<components::BuffComponent>(id);
}

// Tells whether the turn records hold `target` as the attacker's current one. The callers then
// only suppress it: a Suppressed buff on such a target does not turn a further suppression into a
// strength loss. Without records the answer is false, so the buff alone decides.
bool struckAlready(const CombatContext& context, uint32_t attacker, uint32_t target)
{
    return context.records != nullptr && context.records->isCurrentAttackTarget(attacker, target);
}

constexpr const char* kSufferedOneLoss = "Suffering 1 strength loss: suppressed when already suppressed.";

} // namespace

void suppressTarget(uint32_t attacker, uint32_t target, const CombatContext& context, const ResolutionServices& services)
{
    const auto* hitPoints = context.entities.getComponent<components::HitPointsComponent>(target);
    // Checked before buffsOf, so a unit without a zone of control neither receives the buffs nor
    // gains an empty BuffComponent.
    if (hitPoints == nullptr || !hitPoints->zoc)
        return;
    components::BuffComponent& buffs = buffsOf(context.entities, target);
    if (buffs.addBuff(staticmodel::BuffType::Suppressed, 0))
        events::fireBuffAdded(services.events, target, attacker, static_cast<int32_t>(staticmodel::BuffType::Suppressed));
    if (buffs.addBuff(staticmodel::BuffType::Cautious, 0))
        events::fireBuffAdded(services.events, target, attacker, static_cast<int32_t>(staticmodel::BuffType::Cautious));
}

// Evaluates the attack once, then runs either the close assault or the hit rolls followed by the
// armoured or soft steps. Those steps write the target's hit points themselves; this method reads
// the loss off as the difference, sends the report, records a possible follow-up and last lets the
// blast spread. A missing weapon component, weapon or HitPoints ends it with false before a die is
// rolled.
bool ModernCombat::resolve(uint32_t attacker, uint32_t inner, uint32_t target, int32_t weaponIndex,
    const CombatContext& context, const ResolutionServices& services, const ax::Vec3& impact, int32_t blastDistance,
    bool lowAmmo, Outcome& outcome)
{
    (void)impact; // the impact point travels with the caller's own Hit event
    state::EntityManager& entities = context.entities;
    // The evaluation is finished before any die and stays const, so the chances in the closing
    // report line are those that held before this attack changed hit points or buffs.
    const ModernCombat combat(attacker, inner, target, weaponIndex, context, nullptr,
        lowAmmo ? Mode::LowAmmoResolution : Mode::Resolution);
    if (services.log != nullptr)
        services.log->logRangedAttack(combat);
    outcome.unseen = combat.indirectUnseen;
    if (entities.getComponent<components::RangedWeaponComponent>(inner) == nullptr) {
        logger_log(LOGGER_WARNING, "Entity %u (inner %u) was asked to do a ranged attack, but lacks ranged weapon com",
            attacker, inner);
        return false;
    }
    auto* hitPoints = entities.getComponent<components::HitPointsComponent>(target);
    // No weapon at that index, or a target that lost its HitPoints: no attack.
    if ((combat.weapon == nullptr && !combat.closeAssault) || hitPoints == nullptr)
        return false;
    const int32_t before = static_cast<int32_t>(hitPoints->c);

    EventReport report;
    const std::string weaponName = combat.weapon ? combat.weapon->getDisplayName().empty() ? combat.weapon->name
                                                                                          : combat.weapon->getDisplayName()
                                                 : std::string();
    const std::string attackerName = rules::displayNameOf(context, attacker);
    if (context.combat.getRangedWeaponCount(attacker) == 1 && attackerName == weaponName)
        report.addLine(fmt::format("{} attacks {}", attackerName, rules::displayNameOf(context, target)));
    else
        report.addLine(fmt::format("{} attacks {} with {}", attackerName, rules::displayNameOf(context, target), weaponName));

    bool result = false;
    bool suppressed = false;
    // A close assault makes no hit roll: it leaves the outcome's sector and `noHits` as the caller
    // passed them. It may also run without a weapon, which is why the blast at the end tests the
    // pointer again.
    if (combat.closeAssault) {
        result = combat.closeAssaultRolls(context, services, report);
    } else {
        outcome.sector = combat.sector;
        if (combat.guaranteedHit)
            report.addLine("guaranteed at least one hit");
        if (combat.weapon->blast != staticmodel::BlastType::None)
            report.addLine(fmt::format("{} Blast", staticmodel::blastTypeNames.nameOf(combat.weapon->blast)));
        if (combat.fewerAttacks > 0)
            report.addLine(fmt::format("{} fewer attacks due to shooting after moving", combat.fewerAttacks));
        if (!combat.appliedModifiers.empty()) {
            std::string text;
            for (const auto& [modifier, amount] : combat.appliedModifiers)
                text += fmt::format("{}{} {:+}", text.empty() ? "" : ", ",
                    modernRangedModifierName(static_cast<ModernRangedModifier>(modifier)), amount);
            report.addLine("Hit modifiers: " + text);
        }
        const int32_t hitNumber = combat.hitNumber();
        DiceAnnotation hitDice(10);
        DiceLog hitLog(RandomValuePurpose::RollToHit, 10, static_cast<float>(hitNumber), attacker, target, combat.weapon);
        for (const auto& [modifier, amount] : combat.appliedModifiers)
            hitLog.record.addModifier(static_cast<float>(amount), ModifierOperation::Adds, ModifierTarget::Roll,
                modernRangedModifierName(static_cast<ModernRangedModifier>(modifier)));
        int32_t hits = 0;
        for (int32_t i = 0; i < combat.attacks; ++i) {
            const int32_t roll = services.die.rollD10();
            // The hit number lies between 1 and 9, so a 1 hits and a 10 misses whatever the
            // modifiers. With a hit number of 7, rolls of 3, 7 and 8 give two hits.
            const bool hit = roll <= hitNumber;
            hits += hit ? 1 : 0;
            hitDice.addRoll(roll, hit ? "hit" : "miss");
            hitLog.add(hit ? "hit" : "miss", roll);
        }
        hitLog.send(services);
        const int32_t rate = combat.moved || combat.bomber ? combat.weapon->movingRateOfFire : combat.weapon->rateOfFire;
        // A base of 5 with modifiers of +2 reads "5+2=7; hit on 7 or less". An ability of 11 would
        // still read "hit on 9 or less", since the hit number is capped.
        report.addLine(fmt::format("Hit ability={}{}; hit on {}{}; rate of fire={}", combat.baseSkill,
            combat.modifierSum != 0 ? fmt::format("{:+}={}", combat.modifierSum, combat.hitAbility) : std::string(),
            hitNumber, hitNumber == 1 ? "" : " or less", rate));
        report.annotateLastLine(std::move(hitDice));
        // Set from the hit dice first, then passed on by reference: the steps clear it again when
        // a guaranteed hit costs strength although every die missed.
        outcome.noHits = hits == 0;
        result = combat.armouredTarget
            ? combat.resolveArmouredHits(context, services, hits, outcome.noHits, suppressed, report)
            : combat.resolveSoftHits(context, services, hits, outcome.noHits, suppressed, report);
    }

    const int32_t after = static_cast<int32_t>(hitPoints->c);
    outcome.loss = static_cast<float>(before - after);
    report.addLine(fmt::format("Chance to destroy {:.1f}%; chance to suppress {:.1f}%; outcome: {}",
        (1.0f - combat.noLossChanceAfterBuffs) * 100.0f, combat.suppressionChance * 100.0f,
        before - after >= 1 ? "destroyed" : suppressed ? " suppressed" : "no effect"));
    services.events.fireCombatEvent(report);

    const staticmodel::Hex* attackerHex = rules::hexOf(context, attacker);
    const staticmodel::Hex* targetHex = rules::hexOf(context, target);
    const auto* mobility = entities.getComponent<components::MobilityComponent>(attacker);
    // A follow-up is recorded only when the target was destroyed in a hex next to the attacker.
    // The target's hex can still be read because nothing above removes the entity.
    if (result && attackerHex != nullptr && targetHex != nullptr && attackerHex->distanceTo(*targetHex) == 1 &&
        mobility != nullptr && mobility->aac && context.records != nullptr) {
        context.records->followUpEntity = attacker;
        context.records->followUpHexes.insert(targetHex->index());
    }
    // Only the aimed shot spreads. A unit struck by the blast is resolved with its distance of 1
    // or more, so it cannot start a blast of its own and the recursion stops after one level.
    if (blastDistance == 0 && combat.weapon != nullptr)
        combat.resolveBlast(context, services, outcome);
    return result;
}

// Turns hits on armour into losses. Each hit adds a d6 to the weapon strength and compares the sum
// with armour + 6: below it nothing happens, equal is a glance, above is a penetration. All of
// these dice are rolled first, then those of the glances, then those of the penetrations; another
// order would give other results from the same random sequence. Returns true when the hit points
// reach 0.
bool ModernCombat::resolveArmouredHits(const CombatContext& context, const ResolutionServices& services, int32_t hits,
    bool& noHits, bool& suppressed, EventReport& report) const
{
    gamerules::Die& die = services.die;
    const int32_t s = strength;
    const int32_t r = armourOrSave;
    int32_t glancing = 0;
    int32_t penetrating = 0;
    if (hits > 0) {
        // The one roll that glances: strength 6 against armour 4 gives 4, so 1 to 3 do nothing, 4
        // glances and 5 or 6 penetrate. At 0 or less even a 1 penetrates; above 6 no roll is
        // enough, yet the dice are still thrown.
        const int32_t o = r - s + 6;
        std::string text;
        if (o <= 0)
            text = "all hits penetrate";
        else if (o == 1)
            text = "glancing hit on 1; penetrate otherwise";
        else if (o <= 4)
            text = fmt::format("glancing hit on {}; penetrate on {} or more", o, o + 1);
        else if (o == 5)
            text = "glancing hit on 5; penetrate on 6";
        else if (o == 6)
            text = "glancing hit on 6";
        else
            text = "hits will have no effect";
        report.addLine(fmt::format("Weapon strength={}; target's {}{} armour={}; {}", s, attackSectorName(sector),
            heatArmourUsed ? " HEAT" : "", r, text));
        DiceAnnotation dice(6);
        DiceLog log(RandomValuePurpose::RollForDamage, 6, static_cast<float>(o), attacker, target, weapon);
        for (int32_t i = 0; i < hits; ++i) {
            const int32_t d = die.rollD6();
            const char* label = s + d < r + 6 ? "no effect" : s + d == r + 6 ? "glance" : "penetrate";
            glancing += s + d == r + 6 ? 1 : 0;
            penetrating += s + d > r + 6 ? 1 : 0;
            dice.addRoll(d, label);
            log.add(label, d);
        }
        report.annotateLastLine(std::move(dice));
        log.send(services);
    }
    int32_t losses = 0;
    const int32_t ap = weapon->armourPiercing;
    if (glancing > 0 || penetrating > 0)
        report.addLine(fmt::format("Armour Piercing={}", ap));
    if (glancing > 0) {
        DiceAnnotation dice(6);
        DiceLog log(RandomValuePurpose::GlancingHitConsequences, 6, static_cast<float>(ap), attacker, target, weapon);
        for (int32_t i = 0; i < glancing; ++i) {
            const int32_t d = rollInto(die, dice, log, "suppress", "no effect", [ap](int32_t roll) { return roll <= ap; });
            suppressed = suppressed || d <= ap;
        }
        report.addLine(fmt::format("Glancing hits suppress on {} or less", ap));
        report.annotateLastLine(std::move(dice));
        log.send(services);
    }
    if (penetrating > 0) {
        DiceAnnotation dice(6);
        DiceLog log(RandomValuePurpose::PenetratingHitConsequences, 6, static_cast<float>(ap), attacker, target, weapon);
        for (int32_t i = 0; i < penetrating; ++i) {
            const int32_t d = rollInto(die, dice, log, "destroy", "suppress", [ap](int32_t roll) { return roll <= ap; });
            // Every penetration has an effect. With armour piercing 2, rolls of 1, 4 and 6 cost
            // one strength and also suppress; both results can stand side by side, and the
            // suppression matters if the target survives.
            losses += d <= ap ? 1 : 0;
            suppressed = suppressed || d > ap;
        }
        report.addLine(fmt::format("Penetrating hits destroy on {} or less, suppress otherwise", ap));
        report.annotateLastLine(std::move(dice));
        log.send(services);
    }
    // Raises the losses to at least 1 even if no die hit, but adds nothing to losses already
    // rolled.
    if (guaranteedHit) {
        losses = std::max(losses, 1);
        noHits = false;
    }
    state::EntityManager& entities = context.entities;
    // A target that was suppressed before takes a loss from a further suppression, unless the dice
    // have already cost it strength or the records show it as this attacker's current target. It
    // is one loss however many dice suppressed.
    if (suppressed && losses == 0 && holdsSuppressed(entities, target) && !struckAlready(context, attacker, target)) {
        losses = 1;
        noHits = false;
        report.addLine(kSufferedOneLoss);
    }
    auto& hitPoints = *entities.getComponent<components::HitPointsComponent>(target);
    setHitPoints(hitPoints, static_cast<int32_t>(hitPoints.c) - losses);
    // A destroyed target leaves here, before buffs are added and their events fired.
    if (hitPoints.c == 0)
        return true;
    if (suppressed)
        suppressTarget(attacker, target, context, services);
    return false;
}

// Gives each hit a d6 save, then each unsaved hit a d6 against the weapon strength. Unlike the
// armoured steps, this writes the rolled losses before it looks at a repeated suppression, so the
// point for that is a second write. Returns true when the hit points reach 0.
bool ModernCombat::resolveSoftHits(const CombatContext& context, const ResolutionServices& services, int32_t hits,
    bool& noHits, bool& suppressed, EventReport& report) const
{
    gamerules::Die& die = services.die;
    const int32_t save = armourOrSave;
    int32_t saves = 0;
    if (hits > 0) {
        report.addLine(fmt::format("Save on {}{}", save, save == 1 ? "" : " or less"));
        DiceAnnotation dice(6);
        // Here the target throws the dice, so the roller and the other side change places compared
        // with the other records.
        DiceLog log(RandomValuePurpose::RollToSave, 6, static_cast<float>(save), target, attacker, weapon);
        for (int32_t i = 0; i < hits; ++i) {
            const int32_t d = rollInto(die, dice, log, "save", "no save", [save](int32_t roll) { return roll <= save; });
            saves += d <= save ? 1 : 0;
        }
        report.annotateLastLine(std::move(dice));
        log.send(services);
    }
    int32_t losses = 0;
    const int32_t unsaved = hits - saves;
    if (unsaved > 0) {
        // Strength 3 destroys on 1 to 3, suppresses on 4 and does nothing on 5 or 6. Held to 0, a
        // weapon cannot destroy but still suppresses on a 1; held to 6, every roll destroys and
        // the 7 needed to suppress cannot come up.
        const int32_t s = std::clamp(strength, 0, 6);
        report.addLine(fmt::format("Weapon strength={}{}; destroy on {}{}, suppress on {}", strength,
            strength != s ? fmt::format(", limited to {}", s) : std::string(), s, s == 1 ? "" : " or less", s + 1));
        DiceAnnotation dice(6);
        DiceLog log(RandomValuePurpose::RollToDestroy, 6, static_cast<float>(s), attacker, target, weapon);
        for (int32_t i = 0; i < unsaved; ++i) {
            const int32_t u = die.rollD6();
            const char* label = u <= s ? "destroy" : u == s + 1 ? "suppress" : "no effect";
            losses += u <= s ? 1 : 0;
            suppressed = suppressed || u == s + 1;
            dice.addRoll(u, label);
            log.add(label, u);
        }
        report.annotateLastLine(std::move(dice));
        log.send(services);
    }
    if (guaranteedHit) {
        losses = std::max(losses, 1);
        noHits = false;
    }
    state::EntityManager& entities = context.entities;
    auto& hitPoints = *entities.getComponent<components::HitPointsComponent>(target);
    losses = std::min(losses, static_cast<int32_t>(hitPoints.c));
    setHitPoints(hitPoints, static_cast<int32_t>(hitPoints.c) - losses);
    if (hitPoints.c == 0)
        return true;
    if (!suppressed)
        return false;
    buffsOf(entities, target);
    // Suppression alone follows if the target was not suppressed yet or is already this attacker's
    // current target. Only a target suppressed earlier that lost nothing to the dice pays a point.
    // The test must come before suppressTarget, which can set the buff itself and would make a
    // first suppression look like a repeat.
    if (!holdsSuppressed(entities, target) || struckAlready(context, attacker, target)) {
        suppressTarget(attacker, target, context, services);
    } else if (losses == 0) {
        setHitPoints(hitPoints, static_cast<int32_t>(hitPoints.c) - 1);
        noHits = false;
        report.addLine(kSufferedOneLoss);
        suppressTarget(attacker, target, context, services);
    } else {
        suppressTarget(attacker, target, context, services);
    }
    // Read again because the point for a repeated suppression can be the last one.
    return hitPoints.c == 0;
}

// Throws up to three dice in a chain, each only if the one before succeeded, so a failed skill
// test uses one die and a successful attack three. With quality 2, a closed target and an attack
// value of 3, the chance to destroy is 3/6 · 3/6 · 4/6 = 1/6. Destruction sets the hit points to 0
// whatever they were.
bool ModernCombat::closeAssaultRolls(const CombatContext& context, const ResolutionServices& services,
    EventReport& report) const
{
    state::EntityManager& entities = context.entities;
    gamerules::Die& die = services.die;
    const int32_t ownQuality = rules::qualityOf(context, attacker);
    // A negative quality counts as 2, which passes the skill test on 4 or more.
    const int32_t quality = ownQuality < 0 ? 2 : ownQuality;
    const bool openTopped = entities.getComponent<components::SpaceDefenceComponent>(target)->ot;
    const int32_t o = openTopped ? 1 : 0;
    const char* qualityName = components::troopQualityNames.nameOf(static_cast<components::TroopQuality>(quality));
    report.addLine(openTopped
            ? fmt::format("Close assault: +1 vs open-topped; quality {}; pass skill test on {} or more", qualityName, 6 - quality)
            : fmt::format("Close assault: quality {}; pass skill test on {} or more", qualityName, 6 - quality));
    const int32_t m = die.rollD6();
    // The open-topped bonus is added to the roll, not taken from the threshold: quality 3 needs 3,
    // so a 2 passes against an open-topped target as 2 + 1.
    const bool passed = m + o >= 6 - quality;
    report.annotateLastLine(6, o, m, passed ? "pass" : "fail");
    DiceLog skillLog(RandomValuePurpose::CloseAssaultSkillTest, 6, static_cast<float>(6 - quality), attacker, target, weapon);
    if (openTopped)
        skillLog.record.addModifier(1.0f, ModifierOperation::Adds, ModifierTarget::Roll, "vs open-topped");
    skillLog.add(passed ? "pass" : "fail", m);
    skillLog.send(services);

    auto& hitPoints = *entities.getComponent<components::HitPointsComponent>(target);
    bool result = false;
    if (passed) {
        report.addLine(fmt::format("Attack succeeds on {} or less", closeAssaultValue));
        const int32_t w = die.rollD6();
        const bool succeeded = w <= closeAssaultValue;
        report.annotateLastLine(6, w, succeeded ? "succeed" : "fail");
        DiceLog attackLog(RandomValuePurpose::CloseAssault, 6, static_cast<float>(closeAssaultValue), attacker, target, weapon);
        attackLog.add(succeeded ? "succeed" : "fail", w);
        attackLog.send(services);
        if (succeeded) {
            report.addLine("Destroy on 3 or more, suppress otherwise");
            const int32_t c = die.rollD6();
            report.annotateLastLine(6, c, c >= 3 ? "destroy" : "suppress");
            if (c >= 3) {
                hitPoints.c = 0;
                result = true;
            } else {
                suppressTarget(attacker, target, context, services);
            }
        }
    }
    // The assault spends the attacker's fire and that of the units it carries.
    if (auto* own = entities.getComponent<components::RangedWeaponComponent>(attacker)) {
        for (auto& link : own->links)
            link.fired = true;
    }
    if (const auto* links = entities.getComponent<components::ChildLinksComponent>(attacker)) {
        for (const components::ChildLink& link : links->links) {
            if (!link.permanent)
                continue;
            if (auto* carried = entities.getComponent<components::RangedWeaponComponent>(link.entity)) {
                for (auto& weaponLink : carried->links)
                    weaponLink.fired = true;
            }
        }
    }
    return result;
}

// Draws once for each enemy unit within the blast radius of the target's hex and gives those
// struck a full attack through `resolve`. The target itself, units of the attacker's side and
// units out of reach are passed over before the draw, so they do not shift the random sequence.
void ModernCombat::resolveBlast(const CombatContext& context, const ResolutionServices& services, Outcome& outcome) const
{
    const int32_t radius = staticmodel::blastRadius(weapon->blast);
    state::EntityManager& entities = context.entities;
    const auto* attackerSide = entities.getComponent<components::AllegianceComponent>(attacker);
    const staticmodel::Hex* targetHex = rules::hexOf(context, target);
    if (radius == 0 || attackerSide == nullptr || targetHex == nullptr)
        return;
    // Indexed by the distance in hexes. The entry for 0 is 0, so another unit in the target's own
    // hex is drawn for but not struck; a smart weapon reaches a neighbouring hex with 0.75, a
    // plain one with 0.5.
    const float smartChances[] = {0.0f, 0.75f, 0.5f, 0.25f};
    const float plainChances[] = {0.0f, 0.5f, 0.25f, 0.15f};
    using components::ComponentType;
    using components::componentBit;
    const uint64_t needed = componentBit(ComponentType::Position) | componentBit(ComponentType::Allegiance) |
        componentBit(ComponentType::HitPoints);
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::SpaceDefence)) {
        if (id == target || !entities.hasComponents(id, needed))
            continue;
        const staticmodel::Hex* hex = rules::hexOf(context, id);
        if (hex == nullptr || entities.getComponent<components::AllegianceComponent>(id)->side == attackerSide->side)
            continue;
        const int32_t d = hex->distanceTo(*targetHex);
        if (d > radius)
            continue;
        const auto u = static_cast<float>(services.die.uniform());
        // The distance test keeps the index inside the four entries should a radius be larger than
        // 3.
        const float c = d <= 3 ? (weapon->smart ? smartChances[d] : plainChances[d]) : 0.0f;
        DiceLog log(RandomValuePurpose::BlastEffect, 1, c, attacker, id, weapon);
        log.record.floatingPoint = true;
        log.record.rangeMin = 0.0f;
        log.record.addRandomValue(c > u ? "blast" : "no blast", u);
        log.send(services);
        if (!(c > u))
            continue;
        const auto& position = entities.getComponent<components::PositionComponent>(id)->position;
        const int32_t before = rules::hitPointsOf(context, id);
        // A separate outcome, so the sector, loss and `noHits` of the aimed shot are not
        // overwritten by those of a unit struck beside it.
        Outcome struck;
        resolve(attacker, inner, id, weaponIndex, context, services, position, d, false, struck);
        outcome.struck.push_back(id);
        // The last argument is the change in hit points, so a unit that falls from 3 to 1 is
        // reported with -2.
        events::fireHit(services.events, attacker, id, weapon->name, 0, static_cast<uint32_t>(struck.sector),
            struck.unseen, position, 1, rules::hitPointsOf(context, id) - before);
    }
}

} // namespace combat
