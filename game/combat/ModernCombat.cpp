// Evaluation of modern ranged fire: checks, close assault, moving and arc, attacks, the named hit
// modifiers in their fixed order, the attack sector, the per-attack chances against armour or a
// soft target, and last the expected loss and the chances of the outcomes.
#include "combat/ModernCombat.h"

#include "components/AllegianceComponent.h"
#include "components/BuffComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "combat/CombatContext.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "combat/CombatRules.h"
#include "gamerules/LineOfSight.h"
#include "state/EntityManager.h"
#include "state/TurnRecords.h"
#include "staticmodel/HexSideTerrain.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Saturating.h"
#include "utils/Log.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace combat {

namespace {

using M = ModernRangedModifier;
// Serves as the zero threshold for float comparisons: heat armour at or below it counts as absent,
// and a destruction chance at or below it counts as none.
constexpr float kModernEpsilon = 1.1920929e-7f;

// Indexed by the numeric value of ModernRangedModifier, so the order here must follow the
// enumerators exactly. An enumerator inserted in the middle without its name here would shift
// every later name.
constexpr std::array<const char*, 22> kModifierNames{"Rangefinder", "Cautious", "Range", "MovedNoStabiliser",
    "MovedStabiliser1", "MovedStabiliser2", "MovedOverworked", "AttackerElite", "AttackerVeteran", "AttackerGreen",
    "DefenderElite", "DefenderVeteran", "DefenderGreen", "DefenderUphillOrCover", "IndirectTargetVisible",
    "IndirectTargetNotVisible", "LowAmmo", "AttackerTrained", "DefenderTrained", "Smoke", "Smart",
    "ElectronicCountermeasures"};

// Gate for evaluate. The later steps dereference the SpaceDefence and Position components of
// attacker and target without a null check, which holds only because both entities passed this
// test first.
bool hasModernComponents(const state::EntityManager& entities, uint32_t id)
{
    using components::ComponentType;
    using components::componentBit;
    return entities.hasComponents(id, componentBit(ComponentType::Position) | componentBit(ComponentType::HitPoints) |
        componentBit(ComponentType::SpaceDefence));
}

// A zero vector is returned unchanged instead of dividing by zero. Its dot product with anything
// is 0, so angleBetween then reports a right angle.
ax::Vec2 normalised(ax::Vec2 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? ax::Vec2{v.x / length, v.y / length} : v;
}

// Expects unit vectors and returns radians from 0 to pi. The clamp matters because rounding can
// push the dot product of parallel vectors just past 1, where acos would give NaN.
double angleBetween(ax::Vec2 a, ax::Vec2 b)
{
    return std::acos(static_cast<double>(std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f)));
}

bool holdsBuff(const state::EntityManager& entities, uint32_t id, staticmodel::BuffType type)
{
    const auto* buffs = entities.getComponent<components::BuffComponent>(id);
    return buffs != nullptr && buffs->hasBuff(type);
}

// Rounds by the current floating-point mode, which by default sends halves to the even neighbour:
// 2.5 becomes 2 and 3.5 becomes 4. The range bands in aimModifiers depend on this.
int32_t nearestInteger(float x)
{
    return static_cast<int32_t>(std::nearbyint(x));
}

} // namespace

const char* modernRangedModifierName(ModernRangedModifier modifier)
{
    // A negative value wraps to a huge index in this cast, so the single upper bound check rejects
    // it too.
    const auto index = static_cast<std::size_t>(modifier);
    return index < kModifierNames.size() ? kModifierNames[index] : "[Unknown ModernRangedModifier]";
}

const char* attackSectorName(AttackSector sector)
{
    switch (sector) {
    case AttackSector::Front: return "Front";
    case AttackSector::Flank: return "Flank";
    case AttackSector::Rear: return "Rear";
    }
    return "[Unknown AttackSector]";
}

// Splits the surroundings of the target by the angle between its facing and the line to the
// attacker: up to 90 degrees is front, up to 150 is flank, and the rest is rear. Only the
// attacker's direction counts, not its distance.
AttackSector attackSector(const staticmodel::Hex& targetHex, ax::Vec2 facing, const staticmodel::Hex& attackerHex)
{
    const ax::Vec2 c = targetHex.centre();
    const ax::Vec2 a = attackerHex.centre();
    // The angle is measured from a point slightly ahead of the centre, which settles the exact
    // sideways case. With facing (1,0) and the attacker at (0,1) from the centre, the line runs
    // along (-0.05,1), about 93 degrees, so it is a flank shot and not a front one.
    const ax::Vec2 from{c.x + 0.05f * facing.x, c.y + 0.05f * facing.y};
    const double angle = angleBetween(normalised(facing), normalised(ax::Vec2{a.x - from.x, a.y - from.y}));
    if (angle <= 1.5707963267948966)
        return AttackSector::Front;
    if (angle <= 2.6179938779914944)
        return AttackSector::Flank;
    return AttackSector::Rear;
}

// Runs the whole evaluation at once. attackerHex is the hex the shot is imagined from and may
// differ from where the attacker stands. When evaluate stops early, the result fields it had not
// reached keep their initial values.
ModernCombat::ModernCombat(uint32_t attacker, uint32_t inner, uint32_t target, int32_t weaponIndex,
    const CombatContext& context, const staticmodel::Hex* attackerHex, const components::RangedWeaponComponent* weapons,
    Mode mode)
    : attacker(attacker), inner(inner), target(target), weaponIndex(weaponIndex)
{
    evaluate(context, attackerHex, weapons, mode);
}

// Evaluates the shot from the hex the attacker occupies now.
ModernCombat::ModernCombat(uint32_t attacker, uint32_t inner, uint32_t target, int32_t weaponIndex,
    const CombatContext& context, const components::RangedWeaponComponent* weapons, Mode mode)
    : ModernCombat(attacker, inner, target, weaponIndex, context, rules::hexOf(context, attacker), weapons, mode)
{
}

// Holds the ten-sided chance between 1 and 9, so modifiers can make a shot neither certain nor
// impossible. A skill of 5 with modifiers of -7 gives hitAbility -2, a hit number of 1 and a hit
// chance of 0.1. hitAbility itself stays unclamped.
int32_t ModernCombat::hitNumber() const
{
    return std::clamp(hitAbility, 1, 9);
}

// Only records the entry; the amounts take effect when evaluate sums the list. The order of calls
// is therefore the order in which a reader of the list sees them.
void ModernCombat::addModifier(ModernRangedModifier modifier, int32_t amount)
{
    appliedModifiers.emplace_back(static_cast<int32_t>(modifier), amount);
}

// The steps depend on each other's fields. countAttacks needs moved and bomber, aimModifiers sets
// distance, sightModifiers sets smoke and indirectUnseen, findSector reads distance and
// indirectUnseen, and coverModifier and armouredChances read sector. Reordering them would make a
// later step work with stale values.
void ModernCombat::evaluate(const CombatContext& context, const staticmodel::Hex* attackerHex,
    const components::RangedWeaponComponent* weapons, Mode mode)
{
    const state::EntityManager& entities = context.entities;
    if (!hasModernComponents(entities, attacker)) {
        logger_log(LOGGER_WARNING, "Entity %u lacks necessary components for attack", attacker);
        return;
    }
    if (!hasModernComponents(entities, target)) {
        logger_log(LOGGER_WARNING, "Entity %u lacks necessary components for defence", target);
        return;
    }
    const auto& attackerDefence = *entities.getComponent<components::SpaceDefenceComponent>(attacker);
    const auto& targetDefence = *entities.getComponent<components::SpaceDefenceComponent>(target);
    attackerUsesHitPoints = attackerDefence.uhp;
    const staticmodel::Hex* targetHex = rules::hexOf(context, target);
    armouredTarget = targetDefence.a;
    // Weapons come from inner, while strength, quality, movement and ammunition are read from
    // attacker. A caller may pass a weapon component of its own to evaluate instead.
    if (weapons == nullptr)
        weapons = entities.getComponent<components::RangedWeaponComponent>(inner);
    if (weapons == nullptr) {
        logger_log(LOGGER_WARNING, "Entity %u (inner %u) lacks ranged weapon component in combat", attacker, inner);
        return;
    }
    // An index from a saved or received order is not trusted: beyond the list means no weapon.
    const bool indexValid = weaponIndex >= 0 && static_cast<std::size_t>(weaponIndex) < weapons->links.size();
    if (!indexValid) {
        logger_log(LOGGER_WARNING, "Entity %u/%u lacks ranged weapon spec at index %d", attacker, inner, weaponIndex);
        return;
    }
    const components::RangedWeaponLink& entry = weapons->links[static_cast<std::size_t>(weaponIndex)];
    weapon = entry.weapon;
    // Tested before the check for a missing weapon spec, because close assault uses only the ta
    // value and not the weapon. It replaces the ranged evaluation completely, so no modifiers are
    // recorded.
    if (attackerHex != nullptr && targetHex != nullptr && attackerHex->distanceTo(*targetHex) == 1 && armouredTarget &&
        weapons->ta >= 0) {
        closeAssaultOdds(context, *weapons);
        return;
    }
    if (weapon == nullptr) {
        logger_log(LOGGER_WARNING, "Entity %u/%u lacks ranged weapon spec at index %d", attacker, inner, weaponIndex);
        return;
    }
    baseSkill = hitAbility = weapons->ballisticSkill;

    const staticmodel::Hex* attackerCurrentHex = rules::hexOf(context, attacker);
    const auto* mobility = entities.getComponent<components::MobilityComponent>(attacker);
    // Firing from a hex other than the current one counts as having moved, so a planned move is
    // judged as if already made. The hexes are compared by address. An attacker without a mobility
    // component never counts as moved.
    moved = mobility != nullptr &&
        (mobility->moved != components::MovedThisTurn::No || attackerCurrentHex != attackerHex);
    const bool outsideArc = firesOutsideArc(context, attackerHex, targetHex, *weapons);
    bomber = context.entityInfo != nullptr && context.entityInfo->hasBehaviourNode(attacker);
    countAttacks(context, entry, outsideArc, targetDefence);

    aimModifiers(context, entry, attackerHex, targetHex, outsideArc);
    sightModifiers(context, attackerHex, attackerCurrentHex, targetHex, mobility);
    qualityModifiers(context);
    // smoke is known only after the line of sight was traced in sightModifiers.
    if (smoke)
        addModifier(M::Smoke, -2);
    sector = findSector(context, targetDefence, attackerHex, targetHex, mobility);
    coverModifier(context, attackerHex, targetHex);
    ammunitionAndGuidanceModifiers(context, mode);

    // Summed only after the last modifier was added. A skill of 6 with Range +1, AttackerVeteran
    // +1 and DefenderUphillOrCover -1 gives 7, a hit chance of 0.7.
    for (const auto& [modifier, amount] : appliedModifiers)
        modifierSum += amount;
    hitAbility = baseSkill + modifierSum;
    hitChance = static_cast<float>(hitNumber()) / 10.0f;
    if (armouredTarget)
        armouredChances(context);
    else
        softChances(context, targetHex);
    // Must precede outcomeChances, which raises the expected loss for a guaranteed hit. Without a
    // profile the guaranteed range is 0.
    const staticmodel::RangedAttackProfile* profile = weapon->defaultRangedProfile();
    guaranteedHit = !moved && distance <= (profile ? profile->guaranteedHitRangeVsArmoured : 0);
    outcomeChances(context);
}

// Limits only an attacker firing its own weapons; with a separate inner entity the arc is ignored,
// as it is when a hex or the facing is missing.
bool ModernCombat::firesOutsideArc(const CombatContext& context, const staticmodel::Hex* attackerHex,
    const staticmodel::Hex* targetHex, const components::RangedWeaponComponent& weapons) const
{
    if (attacker != inner || attackerHex == nullptr || targetHex == nullptr)
        return false;
    ax::Vec2 facing{};
    // The facing recorded for the last attacker takes precedence over the component, so the arc is
    // judged by the recorded direction even if the entity's facing differs by now.
    if (context.records != nullptr && context.records->lastAttackerId == attacker)
        facing = context.records->lastAttackerFacing;
    else if (const auto* own = context.entities.getComponent<components::FacingComponent>(attacker))
        facing = own->direction;
    else
        return false;
    const ax::Vec2 from = attackerHex->centre();
    const ax::Vec2 to = targetHex->centre();
    // The arc is the full width in radians, so half of it lies on each side of the facing. An arc
    // of pi allows targets up to 90 degrees off, and a target exactly on the edge is still inside.
    return angleBetween(normalised(facing), normalised(ax::Vec2{to.x - from.x, to.y - from.y})) >
        static_cast<double>(weapons.arc * 0.5f);
}

// Works out the number of attacks in a fixed order: rate of fire, attacker strength, blast, the li
// cap, then the reduction for movement. With rate 2, strength 3, li 4 and a multiplier of 0.5, a
// moved unit goes from 6 to 4 and then to 2.
void ModernCombat::countAttacks(const CombatContext& context, const components::RangedWeaponLink& entry,
    bool outsideArc, const components::SpaceDefenceComponent& targetDefence)
{
    attackerStrength = rules::hitPointsOf(context, attacker);
    attacks = moved || outsideArc || bomber ? weapon->movingRateOfFire : weapon->rateOfFire;
    // For an attacker flagged uhp the hit points do not multiply the fire, so its rate of fire is
    // used once however many it has.
    if (!attackerUsesHitPoints)
        attacks *= attackerStrength;
    // Blast weapons attack once per hit point of the target, unless the target is flagged uhp.
    if (weapon->blast != staticmodel::BlastType::None && !targetDefence.uhp)
        attacks *= rules::hitPointsOf(context, target);
    if (entry.li > 0)
        attacks = std::min(attacks, entry.li);
    // Applies only to real or planned movement; firing outside the arc or as a bomber changes the
    // rate of fire above but is not cut again. Rounding up keeps at least one attack for any
    // positive product: 3 attacks at 0.5 become 2, and fewerAttacks becomes 1.
    if (moved) {
        const int32_t reduced = vdl::utils::truncatedToInt32(std::ceil(entry.moveRateMultiplier * static_cast<float>(attacks)));
        fewerAttacks = attacks - reduced;
        attacks = reduced;
    }
}

void ModernCombat::aimModifiers(const CombatContext& context, const components::RangedWeaponLink& entry,
    const staticmodel::Hex* attackerHex, const staticmodel::Hex* targetHex, bool outsideArc)
{
    if (entry.rf > 0)
        addModifier(M::Rangefinder, entry.rf);
    if (holdsBuff(context.entities, target, staticmodel::BuffType::Cautious))
        addModifier(M::Cautious, -1);
    // distance set here is used by all later steps, including the weapon strength at range.
    // Bombers count as adjacent, and a shot with a missing hex uses the off-map range, held to
    // what the weapon can reach.
    if (bomber)
        distance = 1;
    else if (attackerHex != nullptr && targetHex != nullptr)
        distance = attackerHex->distanceTo(*targetHex);
    else
        distance = std::min(weapon->maximumRange, context.mod.getOffMapSurfaceUnitRange());
    const int32_t maxRange = weapon->maximumRange;
    // The bands are fifths of the maximum range. For a range of 10, distances up to 2 give +1, 3
    // and 4 give nothing, 5 and 6 give -1, 7 and 8 give -2, and anything farther gives -3. Range 1
    // is left out, since rounding would otherwise penalise its only distance by -1.
    if (!weapon->noRangeModifiers && maxRange > 1) {
        const auto r = static_cast<float>(maxRange);
        if (distance <= nearestInteger(0.2f * r))
            addModifier(M::Range, 1);
        else if (distance > nearestInteger(0.4f * r))
            addModifier(M::Range, distance <= nearestInteger(0.6f * r) ? -1 : distance <= nearestInteger(0.8f * r) ? -2 : -3);
    }
    // A shot outside the arc is penalised like one on the move, even if the unit stood still.
    if (moved || outsideArc) {
        if (entry.s == 1)
            addModifier(M::MovedStabiliser1, -1);
        else if (entry.s == 2)
            addModifier(M::MovedStabiliser2, 0);
        else
            addModifier(M::MovedNoStabiliser, -2);
        // Comes on top of the stabiliser entry, so an s other than 1 or 2 together with o costs -3
        // in total.
        if (entry.o)
            addModifier(M::MovedOverworked, -1);
    }
}

void ModernCombat::sightModifiers(const CombatContext& context, const staticmodel::Hex* attackerHex,
    const staticmodel::Hex* attackerCurrentHex, const staticmodel::Hex* targetHex,
    const components::MobilityComponent* mobility)
{
    bool lineClear = true;
    if (attackerHex != nullptr && targetHex != nullptr) {
        // A unit on the ground sees from the level of the hex it fires from.
        int32_t fromLevel = attackerHex->height();
        if (context.positions.isAboveGround(attacker)) {
            const int32_t ownLevel = context.mod.heightToHillLevel(
                context.entities.getComponent<components::PositionComponent>(attacker)->position.z);
            fromLevel = ownLevel;
            // A planned shot from another hex keeps the unit's height above the ground. At level 5
            // over a hex of height 1, firing from a hex of height 3 gives level 7. A unit whose
            // mobility lacks aa stays at its own level.
            if (attackerCurrentHex != nullptr && attackerCurrentHex != attackerHex && (mobility == nullptr || mobility->aa))
                fromLevel += attackerHex->height() - attackerCurrentHex->height();
        }
        lineClear = rules::lineOfSightClear(context, *attackerHex, fromLevel, *targetHex, targetHex->height(), gamerules::Smoke::Noted, smoke);
    }
    // Set for smart weapons as well, although they get no indirect fire modifier, because
    // findSector still uses it. A missing hex always counts as unseen; otherwise only weapons
    // firing over everything can be unseen.
    indirectUnseen = attackerHex == nullptr || targetHex == nullptr ||
        (weapon->indirectFire == staticmodel::IndirectFireMode::OverEverything && !lineClear);
    if (!weapon->smart) {
        if (indirectUnseen)
            addModifier(M::IndirectTargetNotVisible, -3);
        else if (weapon->indirectFire != staticmodel::IndirectFireMode::None)
            addModifier(M::IndirectTargetVisible, -2);
    }
}

// Quality 2 is the baseline, and values outside 0 to 4 are treated like it. The two tables mirror
// each other, so equal qualities cancel in the sum, such as +2 and -2 for elite against elite,
// though both entries stay in the list.
void ModernCombat::qualityModifiers(const CombatContext& context)
{
    switch (rules::qualityOf(context, attacker)) {
    case 0: addModifier(M::AttackerGreen, -2); break;
    case 1: addModifier(M::AttackerTrained, -1); break;
    case 3: addModifier(M::AttackerVeteran, 1); break;
    case 4: addModifier(M::AttackerElite, 2); break;
    default: break;
    }
    switch (rules::qualityOf(context, target)) {
    case 0: addModifier(M::DefenderGreen, 2); break;
    case 1: addModifier(M::DefenderTrained, 1); break;
    case 3: addModifier(M::DefenderVeteran, -1); break;
    case 4: addModifier(M::DefenderElite, -2); break;
    default: break;
    }
}

// Chooses which armour value the shot meets. The cases are tried in order: unseen indirect fire
// and bombers strike the rear armour before the target's facing is even considered.
AttackSector ModernCombat::findSector(const CombatContext& context, const components::SpaceDefenceComponent& targetDefence,
    const staticmodel::Hex* attackerHex, const staticmodel::Hex* targetHex,
    const components::MobilityComponent* mobility) const
{
    if (!armouredTarget)
        return AttackSector::Front;
    // A target that is not sensitive to flanking fire shows its front from every direction, except
    // to bombers and unseen indirect fire.
    if (!context.combat.isFlankSensitiveToRangedFire(target) || bomber || attackerHex == nullptr)
        return bomber || indirectUnseen ? AttackSector::Rear : AttackSector::Front;
    if (indirectUnseen)
        return AttackSector::Rear;
    const auto* facing = context.entities.getComponent<components::FacingComponent>(target);
    if (facing == nullptr || targetHex == nullptr)
        return AttackSector::Front;
    const auto ground = static_cast<int32_t>(targetHex->secondaryType());
    // Top attack works on every listed ground type, which leaves out 1, 2 and 8. There the shot
    // falls through to the facing rules.
    const bool topAttack = weapon->topAttack && (ground > 8 || ground == 0 || (ground >= 3 && ground <= 7));
    if (topAttack || (distance == 1 && mobility != nullptr && mobility->aac))
        return AttackSector::Rear;
    // The facing matters only for targets that can be ordered to face or have tr set; others are
    // hit in the front.
    if (context.combat.canTakeFaceOrder(target) || targetDefence.tr)
        return attackSector(*targetHex, facing->direction, *attackerHex);
    return AttackSector::Front;
}

// Needs sector to be set already. Height, terrain, hex sides and covering entities all feed one
// modifier, so several kinds of cover together still cost only -1.
void ModernCombat::coverModifier(const CombatContext& context, const staticmodel::Hex* attackerHex,
    const staticmodel::Hex* targetHex)
{
    bool uphill = false;
    int32_t coverLevel = 0;
    int32_t entityCover = 0;
    if (targetHex != nullptr) {
        int32_t terrainLevel = 0;
        const auto& secondary = targetHex->secondaryTerrain();
        // Armour hit in the flank or rear gets no benefit from standing uphill, but keeps the hard
        // cover of the terrain.
        if (armouredTarget && sector != AttackSector::Front) {
            terrainLevel = static_cast<int32_t>(secondary.hardCover());
        } else {
            uphill = attackerHex != nullptr && attackerHex->height() < targetHex->height();
            terrainLevel = static_cast<int32_t>(armouredTarget ? secondary.hardCover() : secondary.softCover());
        }
        entityCover = rules::largestEntityCover(context, targetHex->index(),
            armouredTarget ? rules::CoverAgainst::Hard : rules::CoverAgainst::Soft);
        int32_t sideCover = 0;
        const auto* attackerPosition = context.entities.getComponent<components::PositionComponent>(attacker);
        // The side is found from the attacker's present position and not from attackerHex. A
        // negative result means no side faces the attacker, and then only the cover for the whole
        // hex applies.
        const int facingSide = targetHex->directionTo(
            context.world ? context.world->hexAtPoint(ax::Vec2{attackerPosition->position.x, attackerPosition->position.y})
                          : nullptr);
        const auto& sideTerrains = context.mod.hexSideTerrains();
        // Each terrain type found on any side gives its hex-wide cover, and its own side cover
        // only when it lies on the side facing the attacker. The best value wins; they are not
        // added.
        for (int32_t t = 0; t < staticmodel::HexSideTerrainTypeCount; ++t) {
            const auto type = static_cast<staticmodel::HexSideTerrainType>(t);
            const staticmodel::HexSideTerrain* record = sideTerrains.get(type);
            if (record == nullptr || !targetHex->hasHexSideTerrainAnySide(type))
                continue;
            sideCover = std::max(sideCover, static_cast<int32_t>(armouredTarget ? record->hexTerrainHardCover()
                                                                                : record->hexTerrainSoftCover()));
            if (facingSide >= 0 && targetHex->hasHexSideTerrain(facingSide, type))
                sideCover = std::max(sideCover, static_cast<int32_t>(armouredTarget ? record->hardCover() : record->softCover()));
        }
        coverLevel = std::max(terrainLevel, sideCover);
    }
    if (uphill || coverLevel > 0 || entityCover > 0)
        addModifier(M::DefenderUphillOrCover, -1);
}

void ModernCombat::ammunitionAndGuidanceModifiers(const CombatContext& context, Mode mode)
{
    const bool usesAmmo = weapon->maxAmmoLevel >= 1 || !weapon->sharedAmmo.empty();
    // In this mode the penalty applies without looking at the inventory. In Evaluation mode it
    // depends on the stock, and an attacker without an inventory component gets no penalty.
    if (mode == Mode::LowAmmoResolution) {
        addModifier(M::LowAmmo, -1);
    } else if (mode == Mode::Evaluation && usesAmmo) {
        if (const auto* inventory = context.entities.getComponent<components::InventoryComponent>(attacker)) {
            // Weapons with shared ammunition are stocked under the shared key, others under their
            // own name. A missing entry means the same as a count of zero.
            const std::string& key = weapon->sharedAmmo.empty() ? weapon->name : weapon->sharedAmmo;
            const auto item = inventory->a.find(key);
            if (item == inventory->a.end() || item->second == 0)
                addModifier(M::LowAmmo, -1);
        }
    }
    // A smart weapon gains 2, or a net 1 when the target's side has electronic warfare.
    if (weapon->smart) {
        addModifier(M::Smart, 2);
        const auto* side = context.entities.getComponent<components::AllegianceComponent>(target);
        if (side != nullptr && context.combat.sideHasElectronicWarfare(side->side))
            addModifier(M::ElectronicCountermeasures, -1);
    }
}

// Compares weapon strength with the armour of the sector hit, giving the chances for a single
// attack. With hit chance 0.5, strength 8, armour 5 and armour piercing 3, penetration is 0.5,
// destruction 0.125 and suppression about 0.167.
void ModernCombat::armouredChances(const CombatContext& context)
{
    const auto& defence = *context.entities.getComponent<components::SpaceDefenceComponent>(target);
    const staticmodel::RangedAttackProfile* profile = weapon->defaultRangedProfile();
    strength = profile ? static_cast<int32_t>(std::nearbyint(profile->strengthAtRange(distance, true))) : 0;
    const float plain = sector == AttackSector::Front ? defence.fr : sector == AttackSector::Flank ? defence.fl : defence.re;
    const float heat = sector == AttackSector::Front ? defence.frh : sector == AttackSector::Flank ? defence.flh : defence.reh;
    // Heat armour in any one sector marks the target as having it, so a sector whose own heat
    // value is zero then counts as zero and does not fall back to plain armour. A tandem weapon
    // against ERA meets the plain value.
    const bool hasHeatArmour = defence.frh > kModernEpsilon || defence.flh > kModernEpsilon || defence.reh > kModernEpsilon;
    heatArmourUsed = hasHeatArmour && weapon->heat && !(weapon->tandem && defence.ah == components::ArmourHeat::ERA);
    const int32_t armour = static_cast<int32_t>(heatArmourUsed ? heat : plain);
    armourOrSave = armour;
    // One die of six. At strength 8, armour 8 or more cannot be penetrated, armour 5 is penetrated
    // with 3/6, and armour 2 or less always is.
    if (armour >= strength)
        penetrationChance = 0.0f;
    else if (armour < strength - 5)
        penetrationChance = 1.0f;
    else
        penetrationChance = static_cast<float>(strength - armour) / 6.0f;
    // A glancing hit has a sixth of a chance only while armour lies within the die's reach of
    // strength, both ends included. At equality no penetration is possible, but a glance still is.
    const float glance = strength - 5 <= armour && armour <= strength ? 0.166667f : 0.0f;
    const int32_t ap = weapon->armourPiercing;
    const float fa = ap <= 0 ? 0.0f : ap > 5 ? 1.0f : static_cast<float>(ap) / 6.0f;
    destroyChance = fa * hitChance * penetrationChance;
    // Suppression gathers two cases: a glance that passes the armour piercing roll, and a
    // penetration that fails it.
    suppressChance = fa * (glance * hitChance) + (1.0f - fa) * hitChance * penetrationChance;
}

// Chances for one attack against a target with a save. With hit chance 0.6, save 3 and cover 1,
// the save becomes 4 and 0.2 of the attacks go unsaved; strength 3 then destroys with 0.1 and
// suppresses with about 0.033.
void ModernCombat::softChances(const CombatContext& context, const staticmodel::Hex* targetHex)
{
    const auto& defence = *context.entities.getComponent<components::SpaceDefenceComponent>(target);
    const staticmodel::RangedAttackProfile* profile = weapon->defaultRangedProfile();
    strength = profile ? static_cast<int32_t>(std::nearbyint(profile->strengthAtRange(distance, false))) : 0;
    int32_t save = defence.is;
    int32_t cover = 0;
    if (targetHex != nullptr)
        cover = std::max(static_cast<int32_t>(targetHex->secondaryTerrain().softCover()),
            rules::largestEntityCover(context, targetHex->index(), rules::CoverAgainst::Soft));
    // Only cover levels 1 and 2 improve the save; any other level leaves it as it is.
    if (cover == 1 || cover == 2)
        save += cover;
    if (cover > 0 && save > 5)
        logger_log(LOGGER_WARNING,
            "Defender effectively doesn't get its full cover benefit because rolling a 6 always prevents a cover save.");
    // Held to 1 to 5, so a save neither always fails nor always succeeds, and at least a sixth of
    // the hits get through.
    save = std::clamp(save, 1, 5);
    armourOrSave = save;
    const float unsaved = hitChance * (1.0f - static_cast<float>(save) / 6.0f);
    const int32_t s = std::clamp(strength, 0, 6);
    destroyChance = unsaved * static_cast<float>(s) / 6.0f;
    suppressChance = s > 0 ? unsaved * 0.166667f : 0.0f;
}

// Fills the outcome fields itself, because evaluate returns straight after it and never reaches
// outcomeChances.
void ModernCombat::closeAssaultOdds(const CombatContext& context, const components::RangedWeaponComponent& weapons)
{
    closeAssault = true;
    closeAssaultValue = weapons.ta;
    const auto& defence = *context.entities.getComponent<components::SpaceDefenceComponent>(target);
    const int32_t o = defence.ot ? 2 : 1;
    const int32_t quality = rules::qualityOf(context, attacker);
    // An unknown quality is treated as 2. Quality 2 without ot needs b = 5 against o = 1, which
    // gives skill 2/6. With ta 3 the result is 1/3 * 1/2 * 2/3, about 0.11.
    const int32_t b = 7 - (quality < 0 ? 2 : quality);
    const float skill = o >= b ? 1.0f : o + 6 < b ? 0.0f : static_cast<float>(o - b + 6) / 6.0f;
    const int32_t t = weapons.ta;
    const float success = t > 5 ? 1.0f : t <= 0 ? 0.0f : static_cast<float>(t) / 6.0f;
    destroyChance = skill * success * 0.666667f;
    attacks = 1;
    expectedLoss = destroyChance;
    chance = 1.0f - destroyChance;
    noLossChanceAfterBuffs = chance;
}

// Turns the chances of one attack into those of the whole volley. The expected loss and the chance
// of no loss are worked out separately.
void ModernCombat::outcomeChances(const CombatContext& context)
{
    const auto* hitPoints = context.entities.getComponent<components::HitPointsComponent>(target);
    if (hitPoints == nullptr) {
        logger_log(LOGGER_WARNING, "Missing hitPointsCom for %u", target);
        return;
    }
    const int32_t n = attacks;
    const float d = destroyChance;
    const float s = suppressChance;
    const bool alreadySuppressed = holdsBuff(context.entities, target, staticmodel::BuffType::Suppressed);
    // A target already suppressed takes a further suppression as a loss, so both chances count
    // towards it.
    const float loss = alreadySuppressed ? d + s : d;
    const auto health = static_cast<int32_t>(hitPoints->c);
    // With more attacks than health the losses must be capped, which needs the full distribution.
    // For 2 attacks at 0.5 against health 1 it is 0.25, 0.5, 0.25, so the expected loss is 0.75
    // and not 1. Otherwise the cap cannot bite and the plain product is exact.
    if (health < n) {
        // The distribution of losses over n attacks, each a loss with chance `loss`.
        std::vector<float> distribution{1.0f - loss, loss};
        for (int32_t i = 1; i < n; ++i) {
            std::vector<float> next(distribution.size() + 1, 0.0f);
            for (std::size_t k = 0; k < distribution.size(); ++k) {
                next[k] += distribution[k] * (1.0f - loss);
                next[k + 1] += distribution[k] * loss;
            }
            distribution.swap(next);
        }
        expectedLoss = 0.0f;
        for (std::size_t k = 0; k < distribution.size(); ++k)
            expectedLoss += distribution[k] * static_cast<float>(std::min<int32_t>(health, static_cast<int32_t>(k)));
    } else {
        expectedLoss = static_cast<float>(n) * loss;
    }
    // Raises only the expected loss; the chances below are not changed by a guaranteed hit.
    if (guaranteedHit)
        expectedLoss = std::max(expectedLoss, 1.0f);

    const float q = 1.0f - d - s;
    float destroyed = 0.0f;
    float suppressedOnly = 0.0f;
    // Without attacks both values stay zero, so the chance of no loss is 1.
    if (n > 0) {
        destroyed = d;
        suppressedOnly = s;
        float neither = q;
        for (int32_t i = 1; i < n; ++i) {
            // All new values are computed from the old ones before any is overwritten. With d 0.2
            // and s 0.1, two attacks destroy with 0.2 + 0.8 * 0.2 = 0.36.
            const float nextDestroyed = destroyed + (neither + suppressedOnly) * d;
            const float nextSuppressed = neither * s + q * suppressedOnly;
            neither = q * neither;
            destroyed = nextDestroyed;
            suppressedOnly = nextSuppressed;
        }
    }
    chance = 1.0f - destroyed;
    suppressionChance = suppressedOnly;
    if (alreadySuppressed) {
        chance -= suppressedOnly;
        suppressionChance = 0.0f;
    }
    // Stored before the adjustment below, so it keeps the unadjusted chance.
    noLossChanceAfterBuffs = chance;
    // Keeps fire that can only suppress from looking pointless: rounded to two decimals, the
    // bounds read as a loss of 0.01 and a chance of 0.99 instead of 0 and 1.
    if (destroyed <= kModernEpsilon && suppressedOnly > 0.005f) {
        expectedLoss = std::max(expectedLoss, 0.0051f);
        chance = std::min(chance, 0.9949f);
    }
}

// Multiplies this weapon's chance of no loss by those of the other weapons in its group that could
// still fire, treating them as independent. Chances of 0.8 and 0.9 give 0.72.
float ModernCombat::survivalChance(const CombatContext& context) const
{
    const state::EntityManager& entities = context.entities;
    if (entities.getComponent<components::SpaceDefenceComponent>(attacker) == nullptr)
        return chance;
    const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(inner);
    // Group 0 is used when the weapon index no longer fits the list.
    int32_t group = 0;
    if (weapons != nullptr && weaponIndex >= 0 && static_cast<std::size_t>(weaponIndex) < weapons->links.size())
        group = weapons->links[static_cast<std::size_t>(weaponIndex)].g;
    std::vector<logic::WeaponRef> groupWeapons;
    context.combat.getWeaponsInGroup(attacker, groupWeapons, group);
    const bool targetAirborne = context.positions.isAboveGround(target);
    const auto& attackerDefence = *entities.getComponent<components::SpaceDefenceComponent>(attacker);
    const auto* inventory = entities.getComponent<components::InventoryComponent>(attacker);
    float result = chance;
    for (const logic::WeaponRef& other : groupWeapons) {
        const staticmodel::RangedWeaponSpec* spec = other.spec();
        // Comparing specs leaves out this weapon, already counted in chance, and also any other
        // weapon of the group with the same spec.
        if (spec == nullptr || spec == weapon || other.disabled || other.hasFired())
            continue;
        if (spec->targetAirOnly && !targetAirborne)
            continue;
        if (attackerDefence.oaa && spec->antiAircraftEffectiveness <= 0)
            continue;
        // Only weapons that refuse to fire without ammunition are dropped when empty; others stay
        // in.
        if (spec->maxAmmoLevel >= 1 && spec->noFireWithoutAmmo) {
            const std::string& key = spec->sharedAmmo.empty() ? spec->name : spec->sharedAmmo;
            // The empty iterator is only a placeholder: the next test checks inventory first and
            // so never compares it.
            const auto item = inventory ? inventory->a.find(key) : components::InventoryComponent::Quantities::const_iterator{};
            if (inventory == nullptr || item == inventory->a.end() || item->second <= 0)
                continue;
        }
        // Reads the plain chance of the other weapon and not its survivalChance, which would walk
        // the group again without end.
        result *= ModernCombat(attacker, other.entity, target, other.index, context).chance;
    }
    return result;
}

} // namespace combat
