// Evaluation of Space ranged fire. Order of work: checks, skill modifiers, then the steps both
// ways share (hexes, moving, re-roll pattern, range, strength, attacks), then the soft or the
// armoured odds, and last the chance that no attack succeeds.
#include "combat/SpaceCombat.h"

#include "components/BuffComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "combat/CombatContext.h"
#include "logic/CombatInfo.h"
#include "combat/CombatRules.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Saturating.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace combat {

namespace {

constexpr double kFrontLimit = 1.0471975511965976; // pi / 3
constexpr double kFlankLimit = 2.0943951023931953; // 2 pi / 3

// The later steps dereference the SpaceDefenceComponent without a test of their own, so both sides
// must pass this check first.
bool hasSpaceComponents(const state::EntityManager& entities, uint32_t id)
{
    using components::ComponentType;
    using components::componentBit;
    return entities.hasComponents(id, componentBit(ComponentType::Position) | componentBit(ComponentType::HitPoints) |
        componentBit(ComponentType::SpaceDefence));
}

const staticmodel::Hex* hexUnder(const CombatContext& context, uint32_t id)
{
    const auto* position = context.entities.getComponent<components::PositionComponent>(id);
    if (context.world == nullptr || position == nullptr)
        return nullptr;
    return context.world->hexAtPoint(ax::Vec2{position->position.x, position->position.y});
}

// The result is the lowest die roll that saves. 7 stands for no cover save, since a six-sided die
// cannot reach it and (7 - 1) / 6 makes failure certain.
int32_t coverSaveFor(int32_t level)
{
    return level == 2 ? 4 : level == 1 ? 5 : 7;
}

// Angle in radians between the two vectors. Only `direction` is normalised here, so `facing` must
// already have unit length. The clamp keeps a rounding error just above 1 from turning acos into
// NaN.
double angleTo(ax::Vec2 facing, ax::Vec2 direction)
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (length > 0.0f)
        direction = ax::Vec2{direction.x / length, direction.y / length};
    const float dot = std::clamp(facing.x * direction.x + facing.y * direction.y, -1.0f, 1.0f);
    return std::acos(static_cast<double>(dot));
}

} // namespace

// The attacker supplies position, hit points and quality, while the inner entity supplies the
// weapon list when `weapons` is null. Passing `firingHex` allows fire to be judged from a hex the
// attacker does not stand on.
SpaceCombat::SpaceCombat(uint32_t attackerId, uint32_t innerId, uint32_t targetId, int32_t weaponIndex,
    const CombatContext& context, const staticmodel::Hex* firingHex, const components::RangedWeaponComponent* weapons)
    : attackerId(attackerId), innerId(innerId), targetId(targetId), weaponIndex(weaponIndex)
{
    evaluate(context, firingHex, weapons);
}

// Fires from the attacker's own hex, so whether it counts as moved depends on its
// MobilityComponent alone.
SpaceCombat::SpaceCombat(uint32_t attackerId, uint32_t innerId, uint32_t targetId, int32_t weaponIndex,
    const CombatContext& context, const components::RangedWeaponComponent* weapons)
    : SpaceCombat(attackerId, innerId, targetId, weaponIndex, context, rules::hexOf(context, attackerId), weapons)
{
}

// Each failed check logs a warning and returns with the results still at their initial values.
// weaponSpec is assigned only after the last check, so a refused evaluation does not set it.
void SpaceCombat::evaluate(const CombatContext& context, const staticmodel::Hex* firingHex,
    const components::RangedWeaponComponent* weapons)
{
    const state::EntityManager& entities = context.entities;
    if (!hasSpaceComponents(entities, attackerId)) {
        logger_log(LOGGER_WARNING, "Entity %u lacks necessary components for attack", attackerId);
        return;
    }
    if (!hasSpaceComponents(entities, targetId)) {
        logger_log(LOGGER_WARNING, "Entity %u lacks necessary components for defence", targetId);
        return;
    }
    if (weapons == nullptr)
        weapons = entities.getComponent<components::RangedWeaponComponent>(innerId);
    if (weapons == nullptr) {
        logger_log(LOGGER_WARNING, "Entity %u (inner %u) lacks ranged weapon component in combat", attackerId, innerId);
        return;
    }
    // An index from a saved or received order is not trusted: beyond the list means no weapon.
    if (weaponIndex < 0 || static_cast<std::size_t>(weaponIndex) >= weapons->links.size() ||
        weapons->links[static_cast<std::size_t>(weaponIndex)].weapon == nullptr) {
        logger_log(LOGGER_WARNING, "Entity %u/%u lacks ranged weapon spec at index %d", attackerId, innerId, weaponIndex);
        return;
    }
    const components::RangedWeaponLink& entry = weapons->links[static_cast<std::size_t>(weaponIndex)];
    const staticmodel::Hex* targetHex = hexUnder(context, targetId);
    if (targetHex == nullptr) {
        // Range and cover are measured from the target's hex; a target off the map is not fought.
        logger_log(LOGGER_WARNING, "SpaceCombat: target %u is off the map, no attack", targetId);
        return;
    }
    weaponSpec = entry.weapon;
    const auto& target = *entities.getComponent<components::SpaceDefenceComponent>(targetId);
    const auto& attacker = *entities.getComponent<components::SpaceDefenceComponent>(attackerId);

    // Skill modifiers.
    baseSkill = skill = weapons->ballisticSkill;
    const auto* buffs = entities.getComponent<components::BuffComponent>(targetId);
    // The target's caution and the attacker's quality add up and may cancel out: a Veteran with
    // skill 4 firing at a Cautious target keeps skill 4.
    if (buffs != nullptr && buffs->hasBuff(staticmodel::BuffType::Cautious))
        buffModifier = -1;
    if (const auto* quality = entities.getComponent<components::QualityComponent>(attackerId)) {
        using components::TroopQuality;
        if (quality->q == TroopQuality::Veteran || quality->q == TroopQuality::Elite)
            qualityModifier = 1;
        else if (quality->q == TroopQuality::Levy || quality->q == TroopQuality::Raw)
            qualityModifier = -1;
    }
    skill += buffModifier + qualityModifier;
    armouredTarget = target.a;

    // Shared steps.
    firerCountsAsOne = attacker.uhp;
    bool moved = false;
    // Being judged from another hex counts as moving, even if the unit has not moved this turn. An
    // attacker without a MobilityComponent never counts as moved.
    if (const auto* mobility = entities.getComponent<components::MobilityComponent>(attackerId))
        moved = mobility->moved != components::MovedThisTurn::No || firingHex != rules::hexOf(context, attackerId);
    // The pointer refers to an entry of the process-wide cache, so it needs no owner and stays
    // valid for as long as this object may live.
    rerollDistribution = &RerollDistribution::forLowestFaces(entry.rf);
    // An air bomb has no meaningful distance and counts as range 1. With no firing hex the range
    // is assumed to be 3, or the weapon's maximum if that is shorter.
    if (weaponSpec->airbomb)
        range = 1;
    else if (firingHex != nullptr)
        range = firingHex->distanceTo(*targetHex);
    else
        range = std::min(weaponSpec->maximumRange, 3);
    // The penalty is taken before the skill is capped at 5 in the soft and armoured steps, so a
    // skill of 6 drops to 5 at long range and loses nothing in the odds.
    if (range > context.mod.getLongRangeCutoff()) {
        longRangeModifier = -1;
        skill -= 1;
    }
    const staticmodel::RangedAttackProfile* profile = weaponSpec->defaultRangedProfile();
    strength = profile ? static_cast<int32_t>(std::nearbyint(profile->strengthAtRange(range, armouredTarget))) : 0;
    firerHitPoints = rules::hitPointsOf(context, attackerId);
    // A rate of fire of 2 with 5 hit points gives 10 attacks. A blast weapon multiplies that by
    // the target's hit points unless the target has uhp set, so 3 hit points make it 30.
    attacks = weaponSpec->rateOfFire * (firerCountsAsOne ? 1 : firerHitPoints);
    if (!target.uhp && weaponSpec->blast != staticmodel::BlastType::None)
        attacks *= rules::hitPointsOf(context, targetId);
    // Applied last, on the full number of attacks, and rounded up: 5 attacks at a multiplier of
    // 0.5 leave 3, and lostAttacks is 2.
    if (moved) {
        const int32_t before = attacks;
        attacks = vdl::utils::truncatedToInt32(std::ceil(entry.moveRateMultiplier * static_cast<float>(attacks)));
        lostAttacks = before - attacks;
    }
    superHeavy = target.sh;

    if (armouredTarget)
        evaluateArmoured(context, targetHex, firingHex, moved);
    else
        evaluateSoft(context, targetHex, moved);

    // No attack cannot fail to succeed: zero attacks leave the target certainly untouched.
    noSuccessChance = 1.0f;
    // The attacks count as independent: a killChance of 0.25 with 2 attacks leaves 0.75 * 0.75 =
    // 0.5625.
    for (int32_t i = 0; i < attacks; ++i)
        noSuccessChance *= 1.0f - killChance;
}

// Odds against a target without armour: chance to hit, times chance to wound, times chance that
// the best save fails. Relies on evaluate having set strength, range, attacks, skill and the
// re-roll distribution.
void SpaceCombat::evaluateSoft(const CombatContext& context, const staticmodel::Hex* targetHex, bool moved)
{
    const auto& target = *context.entities.getComponent<components::SpaceDefenceComponent>(targetId);
    sector = AttackSector::Front;
    toughness = target.t;
    // The difference becomes the roll needed to wound, from 2 to 7, with 7 meaning impossible. A
    // rending weapon never gets that 7: a difference of 9 still wounds on a 6.
    woundRoll = toughness - strength;
    if (woundRoll >= 7 && weaponSpec->rending)
        woundRoll = 6;
    else if (woundRoll < 2)
        woundRoll = 2;
    else if (woundRoll == 7)
        woundRoll = 6;
    else if (woundRoll >= 8)
        woundRoll = 7;

    armourSave = static_cast<int32_t>(std::lround(target.fr));
    // A piercing value from 1 up to the save cancels it. A save of 4 is lost to piercing 4 or
    // lower, but stands against 5; a value below 1 pierces nothing.
    armourSaveAllowed = armourSave >= 1 && armourSave <= 6 &&
        (weaponSpec->armourPiercing < 1 || weaponSpec->armourPiercing > armourSave);

    // Terrain and entities on the hex do not add up; the better of the two levels counts.
    const int32_t coverLevel = std::max(static_cast<int32_t>(targetHex->secondaryTerrain().softCover()),
        rules::largestEntityCover(context, targetHex->index(), rules::CoverAgainst::Soft));
    coverSave = coverSaveFor(coverLevel);
    invulnerableSave = target.is >= 1 && target.is <= 6 ? target.is : 7;

    // With the skill capped at 5 the threshold is at least 2, so a standing roll of 1 misses.
    // Skill 4 needs a 3. Skill 0 and -1 give thresholds 7 and 8, which chanceAtLeast answers with
    // two rolls in a row.
    skill = std::min(skill, 5);
    const float hitChance = RerollDistribution::chanceAtLeast(*rerollDistribution, 7 - skill);

    const int32_t a = armourSaveAllowed ? armourSave : 7;
    int32_t chosen = 0;
    // The target uses its lowest save, and only one. On a tie armour goes first, then cover, so
    // the invulnerable save is named only when it is strictly better than both others.
    if (invulnerableSave >= a && coverSave >= a) {
        saveType = SaveType::Armour;
        chosen = a;
    } else if (invulnerableSave < coverSave) {
        saveType = SaveType::Invulnerable;
        chosen = invulnerableSave;
    } else {
        saveType = SaveType::Cover;
        chosen = coverSave;
    }
    // The lower limit of 2 means a save can always fail on a 1; at 7 there is no save and the
    // factor below becomes 1.
    save = std::clamp(chosen, 2, 7);

    // Hitting on 3 without re-rolls, wounding on 4 and saving on 5 gives 4/6 * 3/6 * 4/6 = 0.222;
    // 9 attacks then expect 2 kills.
    killChance = hitChance * static_cast<float>(7 - woundRoll) / 6.0f * static_cast<float>(save - 1) / 6.0f;
    const staticmodel::RangedAttackProfile* profile = weaponSpec->defaultRangedProfile();
    // A firer that has not moved and is close enough is promised at least one success, so the
    // expectation is raised to 1 but a higher one is kept. Without a profile the limit is range 0.
    guaranteed = !moved && range <= (profile ? profile->guaranteedHitRange : 0);
    expected = killChance * static_cast<float>(attacks);
    if (guaranteed)
        expected = std::max(expected, 1.0f);
}

// Odds against an armoured target: the struck side sets the armour, and penetration takes the
// place of wounding. Needs the same values from evaluate as the soft case.
void SpaceCombat::evaluateArmoured(const CombatContext& context, const staticmodel::Hex* targetHex,
    const staticmodel::Hex* firingHex, bool moved)
{
    const auto& target = *context.entities.getComponent<components::SpaceDefenceComponent>(targetId);
    sector = AttackSector::Front;
    const auto* facing = context.entities.getComponent<components::FacingComponent>(targetId);
    // The side matters only for a flank-sensitive target with a known facing and firing hex. In
    // all other cases, air bombs included, the front armour counts.
    if (context.combat.isFlankSensitiveToRangedFire(targetId) && !weaponSpec->airbomb && firingHex != nullptr &&
        facing != nullptr) {
        ax::Vec2 direction = facing->direction;
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
        // attackSector expects a unit vector, and a zero facing is left alone to avoid dividing by
        // zero.
        if (length > 0.0f)
            direction = ax::Vec2{direction.x / length, direction.y / length};
        sector = attackSector(targetHex, direction, rules::hexOf(context, attackerId));
    }
    const float sideArmour = sector == AttackSector::Front ? target.fr : sector == AttackSector::Flank ? target.fl : target.re;
    armour = static_cast<int32_t>(sideArmour);

    const int32_t coverLevel = std::max(static_cast<int32_t>(targetHex->secondaryTerrain().hardCover()),
        rules::largestEntityCover(context, targetHex->index(), rules::CoverAgainst::Hard));
    coverSave = coverSaveFor(coverLevel);
    // Values outside 1 to 6 mean no invulnerable save, recorded as 7. Otherwise the lower of the
    // two saves counts, with cover named on a tie.
    if (target.is >= 1 && target.is <= 6) {
        invulnerableSave = target.is;
        saveType = target.is < coverSave ? SaveType::Invulnerable : SaveType::Cover;
        save = std::min(coverSave, target.is);
    } else {
        invulnerableSave = 7;
        saveType = SaveType::Cover;
        save = coverSave;
    }

    skill = std::min(skill, 5);
    const float hitChance = RerollDistribution::chanceAtLeast(*rerollDistribution, 7 - skill);

    const int32_t s = strength;
    const int32_t a = armour;
    // A rending six that is not enough gets a second die worth 1 to 3, each with a chance of 1/3,
    // hence 1/18. Strength 4 against armour 12 fails with 6 (10) and with 1 more (11), but 2 and 3
    // more reach it: 2/18.
    if (weaponSpec->rending) {
        penetrationChance = 0.0f;
        for (int32_t k = 1; k <= 5; ++k)
            penetrationChance += s + k >= a ? 1.0f / 6.0f : 0.0f;
        if (s + 6 >= a) {
            penetrationChance += 1.0f / 6.0f;
        } else {
            for (int32_t k = 0; k <= 2; ++k)
                penetrationChance += s + 7 + k >= a ? 1.0f / 18.0f : 0.0f;
        }
    } else if (s + 6 < a) {
        penetrationChance = 0.0f;
    } else if (s + 1 >= a) {
        penetrationChance = 1.0f;
    } else {
        // Counts the faces that reach the armour: strength 6 against 10 needs a 4, so 3/6.
        // Ordnance and primary weapons take the better of two dice, which turns 0.5 into 1 - 0.5 *
        // 0.5 = 0.75.
        const float single = static_cast<float>(s - a + 7) / 6.0f;
        if (weaponSpec->ordnance || weaponSpec->primary) {
            const float q = 1.0f - single;
            penetrationChance = 1.0f - q * q;
        } else {
            penetrationChance = single;
        }
    }

    killChance = hitChance * static_cast<float>(save - 1) / 6.0f * penetrationChance;
    const staticmodel::RangedAttackProfile* profile = weaponSpec->defaultRangedProfile();
    guaranteed = !moved && range <= (profile ? profile->guaranteedHitRangeVsArmoured : 0);
    expected = killChance * static_cast<float>(attacks);
    if (guaranteed)
        expected = std::max(expected, 1.0f);
}

// Front reaches 60 degrees to either side of the facing and flank 120; the rest is rear. An
// unknown hex counts as front.
AttackSector SpaceCombat::attackSector(const staticmodel::Hex* targetHex, ax::Vec2 facing,
    const staticmodel::Hex* attackerHex)
{
    if (targetHex == nullptr || attackerHex == nullptr)
        return AttackSector::Front;
    const ax::Vec2 c = targetHex->centre();
    const ax::Vec2 a = attackerHex->centre();
    // The angles are measured from points slightly ahead of and behind the centre, so attackers
    // exactly on a border count as flank. At distance 1 and 60 degrees the front point sees about
    // 62.5, too wide for front; at 120 the back point sees about 117.5, still flank.
    const ax::Vec2 front{c.x + 0.05f * facing.x, c.y + 0.05f * facing.y};
    const ax::Vec2 back{c.x - 0.05f * facing.x, c.y - 0.05f * facing.y};
    if (angleTo(facing, ax::Vec2{a.x - front.x, a.y - front.y}) <= kFrontLimit)
        return AttackSector::Front;
    if (angleTo(facing, ax::Vec2{a.x - back.x, a.y - back.y}) <= kFlankLimit)
        return AttackSector::Flank;
    return AttackSector::Rear;
}

// Appends an evaluation for each other weapon of the same group that can still fire at this
// target. `out` is not cleared first, so earlier entries stay.
void SpaceCombat::evaluateOtherWeapons(std::vector<SpaceCombat>& out, const CombatContext& context) const
{
    if (context.entities.getComponent<components::SpaceDefenceComponent>(attackerId) == nullptr)
        return;
    const auto* weapons = context.entities.getComponent<components::RangedWeaponComponent>(innerId);
    // Group 0 is used when the inner entity has no weapon list or the index lies outside it.
    int32_t group = 0;
    if (weapons != nullptr && weaponIndex >= 0 && static_cast<std::size_t>(weaponIndex) < weapons->links.size())
        group = weapons->links[static_cast<std::size_t>(weaponIndex)].g;
    std::vector<logic::WeaponRef> groupWeapons;
    context.combat.getWeaponsInGroup(attackerId, groupWeapons, group);
    const staticmodel::Hex* firingHex = rules::hexOf(context, attackerId);
    for (const logic::WeaponRef& weapon : groupWeapons) {
        // The comparison is by weapon spec, not by index, so further weapons of the same spec are
        // left out along with the one already judged here.
        if (weapon.spec() == weaponSpec || weapon.disabled || weapon.hasFired())
            continue;
        out.emplace_back(attackerId, weapon.entity, targetId, weapon.index, context, firingHex);
    }
}

} // namespace combat
