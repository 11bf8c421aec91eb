// Ranged-attack candidates: for every usable weapon entry of the unit and of the holders inside
// it, every seen enemy in range and in sight, with the rules' expected result.
//
// Candidates come holder by holder, weapon by weapon, and for one weapon in identifier order of
// the entities with hit points. The unit's own components are looked up once before the loops,
// what judging a target reads from the target alone once per side for all the units asked about
// in one go, and one line-of-sight rule is taken from the pool per weapon entry.
#include "orders/CandidateGenerators.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/MobilityComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SightBlockComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/LineOfSight.h"
#include "gamerules/SightQuery.h"
#include "combat/CombatFactory.h"
#include "logic/BehaviourQueries.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "state/TurnRecords.h"
#include "logic/VisionInfo.h"
#include "orders/GeneratorSupport.h"
#include "orders/OffMapEntities.h"
#include "orders/RangedAttackOrder.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/TransporterSpec.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Saturating.h"
#include "utils/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orders {

namespace {

using components::ComponentType;
using components::MovedThisTurn;
using staticmodel::Era;
using staticmodel::IndirectFireMode;

// One full turn in radians; an arc at or above it is not limited by facing.
constexpr float kFullCircle = 6.283185f;

// The movement rule of a weapon entry: a weapon that may fire after moving needs the unit not to
// have moved strategically or charged; any other needs it not to have moved at all.
bool movementAllows(const components::MobilityComponent* mobility, float moveAndFire)
{
    // A unit without mobility passes either way. After a move marked `Leader` a weapon with
    // `moveAndFire` above the epsilon still passes here; `addWeaponEntryAttacks` refuses that case
    // itself for units with a Napoleonic defence.
    if (moveAndFire > kEpsilon || mobility == nullptr)
        return mobility == nullptr || (mobility->moved != MovedThisTurn::Strategic && mobility->moved != MovedThisTurn::Charge);
    return mobility->moved == MovedThisTurn::No;
}

// An entity a unit of `side` might shoot at, with what judging it reads from the target alone.
// Entities that no weapon of the side may shoot at (friends, those without a defence, unseen
// ones, those carried inside another) are left out of the list.
struct RangedTarget {
    uint32_t id = kNoEntity;
    const staticmodel::Hex* hex = nullptr; // null off the map
    int32_t level = 0;
    const components::SpaceDefenceComponent* spaceDefence = nullptr;
};

// The targets of one side, in identifier order of the entities with hit points. Nothing a unit
// does is read here, so one list serves every unit of the side while the game stands still.
struct RangedTargets {
    uint32_t side = kNoEntity;
    // Kept apart from the list because an empty list is a valid result: it tells a side with no
    // targets from one not yet looked up.
    bool read = false;
    // `RangedShooter::targets` points at this list while a unit is judged, so it must not be
    // refilled or moved in that time.
    std::vector<RangedTarget> list;
};

// What the unit brings to every weapon entry, worked out once before its entries are tried.
struct RangedShooter {
    uint32_t unit = kNoEntity;
    uint32_t side = kNoEntity;
    const components::RangedWeaponComponent* ownWeapons = nullptr;
    // When set, fire over everything without a traced line needs the side to observe the target
    // hex, and so does fire from a unit that is on no hex.
    bool observerRule = false;
    Era era = Era::Napoleonic;
    // Stays false where the mod uses 3D line of sight, so that the trace is made; when true,
    // `judgeRangedTarget` takes sight for granted.
    bool airborne = false;
    // A space unit that has fired keeps its target and weapon group until the group is spent.
    bool groupForced = false;
    int32_t forcedGroup = 0;
    // `kNoEntity` leaves the choice of target free. With several groups it is cleared once the
    // last group is spent, even if the group itself stays forced.
    uint32_t forcedTarget = kNoEntity;
    std::vector<logic::WeaponHolder> holders;
    bool hasInner = false;
    const components::SideComponent* sideComponent = nullptr;
    int32_t level = 0;
    const staticmodel::Hex* hex = nullptr;
    const components::BehaviourTreeComponent* tree = nullptr;
    const components::MobilityComponent* mobility = nullptr;
    const components::CloseWeaponComponent* close = nullptr;
    const components::SightBlockComponent* sightBlock = nullptr;
    const components::NapoleonicDefenceComponent* napoleonic = nullptr;
    const components::FacingComponent* facing = nullptr;
    const components::InventoryComponent* inventory = nullptr;
    // Lets an `oaa` enemy above ground cap the range like any other neighbour; without it such an
    // enemy is ignored.
    bool antiAir = false;
    // The largest 32-bit value, so taking the minimum with a weapon's own range changes nothing
    // until a neighbour lowers it to 1.
    int32_t rangeCap = 2147483647;
    bool treeTakes = false;
    bool fireTeams = false;
    const std::vector<RangedTarget>* targets = nullptr;
};

// One weapon entry of one holder, as its targets are judged.
struct RangedEntry {
    uint32_t holderId = kNoEntity;
    size_t index = 0;
    const staticmodel::RangedWeaponSpec* weapon = nullptr;
    float arc = 0.0f;
    // Drops targets outside the arc. Never set together with `markOnly`, and neither is set unless
    // the unit has a facing, which `judgeRangedTarget` counts on.
    bool useFacing = false;
    // Keeps targets outside the arc as candidates but marks them, for the unit's own fire-team
    // entries when it carries no other holders.
    bool markOnly = false;
    int32_t minRange = 0;
    // When the cap brings it below `minRange`, no distance passes the range test.
    int32_t maxRange = 0;
    int blast = 0;
};

// `Skip` gives no candidate; the other two give one each, with the last argument of
// `PossibleRangedAttack` telling them apart.
enum class RangedTargetVerdict { Skip, InArc, OutOfArc };

// The unit's own weapons when it may fire this turn at all; null when it may not.
const components::RangedWeaponComponent* rangedAttackerWeapons(uint32_t unit, const OrderServices& services)
{
    state::EntityManager& entities = services.entities;
    const logic::EntityInfo& info = services.entityInfo;
    const staticmodel::Mod& mod = services.mod;
    if (!entities.hasComponents(unit, bit(ComponentType::Position) | bit(ComponentType::Allegiance) | bit(ComponentType::BehaviourTree)))
        return nullptr;
    if (info.hasMorphedThisTurn(unit) || info.hasMoraleRunFlag(unit) ||
        (mod.usesSuppressed() && hasBuff(entities, unit, staticmodel::BuffType::Suppressed)) || info.isBroken(unit))
        return nullptr;
    if (const auto* deployment = entities.getComponent<components::DeploymentComponent>(unit); deployment != nullptr && !deployment->deployed)
        return nullptr;
    if (info.isAttachedToAirborneParent(unit))
        return nullptr;
    uint32_t carrier = kNoEntity;
    // No transporter data means the unit is not held back by a carrier; a carrier stops it only
    // when its spec bars contained units from shooting.
    if (const staticmodel::TransporterSpec* spec = info.getParentLinkData(unit, carrier); spec != nullptr && !spec->containedUnitsCanShoot)
        return nullptr;
    const auto* counter = state::turnCounter(entities);
    // A missing turn counter does not stop the unit here, unlike in `findUnitsWithRangedTargets`,
    // which needs the counter for the phasing side.
    if (counter != nullptr && counter->ceasefire)
        return nullptr;
    const uint32_t side = sideOf(entities, unit);
    if (mod.usesActionPoints()) {
        // Only a side that has the component and stands at 0 points is stopped; a side without one
        // is not limited.
        const auto* points = entities.getSideActionPoints(side);
        if (points != nullptr && points->points == 0)
            return nullptr;
    }
    return services.combat.getRangedWeaponComponent(unit);
}

// The weapon group and target a space unit that has fired is held to.
void forceRangedGroup(RangedShooter& shooter, const OrderServices& services)
{
    const uint32_t unit = shooter.unit;
    state::EntityManager& entities = services.entities;
    const int32_t groups = services.combat.getWeaponGroupCount(unit);
    const bool keepGroup = shooter.ownWeapons->ogpt;
    bool& groupForced = shooter.groupForced;
    int32_t& forcedGroup = shooter.forcedGroup;
    uint32_t& forcedTarget = shooter.forcedTarget;
    const state::LastRangedAttack& last = services.records.lastRangedAttack;
    // Applies only while this unit is the attacker in the last-attack record; once the record
    // names another, neither group nor target is forced.
    if (last.attacker == unit && entities.hasComponents(unit, bit(ComponentType::SpaceDefence))) {
        forcedTarget = last.target;
        // With fewer than two groups the unit stays on its target whatever has fired, and only
        // entries of group 0 pass the later group test.
        if (groups < 2) {
            forcedGroup = 0;
            groupForced = true;
        } else {
            forcedGroup = last.weaponGroup;
            std::vector<logic::WeaponRef> inGroup;
            services.combat.getWeaponsInGroup(unit, inGroup, forcedGroup);
            // Starts true, so a group without weapons counts as spent. With one of two weapons
            // fired the unit is held to this group and target; with both fired the target is
            // released.
            bool spent = true;
            for (const logic::WeaponRef& weapon : inGroup)
                spent = spent && weapon.hasFired();
            groupForced = !spent;
            if (spent)
                forcedTarget = kNoEntity;
        }
        // With `ogpt` the unit stays on the group even when it is spent and the target has been
        // released, so entries of other groups stay out.
        groupForced = groupForced || keepGroup;
    }
}

// The unit's components, its anti-aircraft weapons and the range its neighbours leave it; false
// when a fired weapon or an enemy in contact stops it firing.
bool readRangedSurroundings(RangedShooter& shooter, const OrderServices& services)
{
    const uint32_t unit = shooter.unit;
    const uint32_t side = shooter.side;
    const Era era = shooter.era;
    const std::vector<logic::WeaponHolder>& holders = shooter.holders;
    state::EntityManager& entities = services.entities;
    int32_t& level = shooter.level;
    bool& antiAir = shooter.antiAir;
    int32_t& rangeCap = shooter.rangeCap;

    shooter.sideComponent = entities.getComponent<components::SideComponent>(side);
    const staticmodel::Hex* hex = services.positions.getHexAndHeight(unit, level);
    shooter.hex = hex;
    shooter.tree = entities.getComponent<components::BehaviourTreeComponent>(unit);
    shooter.mobility = entities.getComponent<components::MobilityComponent>(unit);
    shooter.close = entities.getComponent<components::CloseWeaponComponent>(unit);
    shooter.sightBlock = entities.getComponent<components::SightBlockComponent>(unit);
    shooter.napoleonic = entities.getComponent<components::NapoleonicDefenceComponent>(unit);
    shooter.facing = entities.getComponent<components::FacingComponent>(unit);
    shooter.inventory = entities.getComponent<components::InventoryComponent>(unit);

    if (entities.hasAnyComponent(unit, bit(ComponentType::TankDefence) | bit(ComponentType::SpaceDefence))) {
        for (const auto& [id, weapons] : holders) {
            // Holders with `gc` other than 1 or with `fawog` may go on firing entry by entry, so
            // their fired entries are left to the `fired` test in `addWeaponEntryAttacks`.
            if (weapons->gc != 1 || weapons->fawog)
                continue;
            for (const auto& link : weapons->links) {
                // With one group and no `fawog`, one fired entry of any holder ends the shooting
                // of the whole unit, its other holders included.
                if (link.fired)
                    return false;
                if (link.weapon != nullptr && link.weapon->antiAircraftEffectiveness > 0 && !link.weapon->antiAircraftNonPhasingOnly)
                    antiAir = true;
            }
        }
    }
    // A unit with both a close weapon and an Ancient defence may not shoot while the neighbourhood
    // query finds an entity of another side that has both too.
    if (hex != nullptr && entities.hasComponents(unit, bit(ComponentType::CloseWeapon) | bit(ComponentType::AncientDefence))) {
        std::vector<uint32_t> around;
        services.positions.findEntitiesAroundHex(hex,
            bit(ComponentType::Allegiance) | bit(ComponentType::CloseWeapon) | bit(ComponentType::AncientDefence), around);
        for (const uint32_t other : around)
            if (sideOf(entities, other) != side)
                return false;
    }
    if (era == Era::Modern && hex != nullptr && entities.hasComponents(unit, bit(ComponentType::SpaceDefence))) {
        std::vector<uint32_t> around;
        services.positions.findEntitiesAroundHex(hex, bit(ComponentType::Allegiance) | bit(ComponentType::SpaceDefence), around);
        for (const uint32_t other : around) {
            if (sideOf(entities, other) == side)
                continue;
            const auto* defence = entities.getComponent<components::SpaceDefenceComponent>(other);
            // An enemy in contact cuts the range to 1: a weapon of range 1 to 10 then reaches
            // adjacent hexes only, and one of 2 to 10 nothing. An `oaa` enemy above ground has no
            // such effect on a unit whose `antiAir` is false.
            if (!(defence->oaa && !antiAir && services.positions.isAboveGround(other)))
                rangeCap = 1;
        }
    }
    return true;
}

// The entities a unit of the shooter's side might shoot at: enemies (or entities of no side) with
// a defence, seen by the side or flying where it sees them and carried by nothing, and off-map
// enemies that are firing themselves.
void readRangedTargets(const RangedShooter& shooter, const OrderServices& services, RangedTargets& targets)
{
    const state::EntityManager& entities = services.entities;
    const uint32_t side = shooter.side;
    targets.side = side;
    // Set before the early return below, so the empty list of a side without a Side component
    // counts as read and is not rebuilt per unit.
    targets.read = true;
    targets.list.clear();
    if (shooter.sideComponent == nullptr)
        return; // such a unit fires at nothing
    for (const uint32_t id : entities.holdersInIdOrder(ComponentType::HitPoints)) {
        if (!hasCombatDefence(entities, id))
            continue; // no combat rules would resolve the shot
        // Both tests are needed: an entity without an Allegiance stays a target whatever `sideOf`
        // gives for it.
        if (sideOf(entities, id) == side && entities.hasComponents(id, bit(ComponentType::Allegiance)))
            continue;
        RangedTarget target;
        target.id = id;
        target.hex = services.positions.getHexAndHeight(id, target.level);
        if (target.hex == nullptr) {
            // Off the map a target must be known to the off-map service and have an active ranged
            // weapon; without that service no such target is listed.
            if (services.offMap == nullptr || !services.offMap->isOffMapEntity(id) || !services.combat.hasActiveRangedWeapon(id))
                continue;
        } else {
            // Sight of the hex is enough; failing that, the side may still see the entity as an
            // airborne one.
            if (!sees(*shooter.sideComponent, target.hex->index()) && !services.vision.canSideSeeAirborne(side, id))
                continue;
            if (const auto* parent = entities.getComponent<components::ParentLinkComponent>(id); parent != nullptr && parent->parent != kNoEntity)
                continue;
        }
        target.spaceDefence = entities.getComponent<components::SpaceDefenceComponent>(id);
        targets.list.push_back(target);
    }
}

// Whether `target` is an enemy the entry may shoot at (in range, seen, no friend under the blast),
// and if so whether only outside the unit's arc.
RangedTargetVerdict judgeRangedTarget(const RangedShooter& shooter, const RangedEntry& entry, const RangedTarget& target,
    gamerules::LineOfSightRule& rule, const OrderServices& services)
{
    const uint32_t unit = shooter.unit;
    const uint32_t side = shooter.side;
    const Era era = shooter.era;
    const bool observerRule = shooter.observerRule;
    const bool airborne = shooter.airborne;
    const uint32_t forcedTarget = shooter.forcedTarget;
    const int32_t level = shooter.level;
    const staticmodel::Hex* hex = shooter.hex;
    const components::FacingComponent* facing = shooter.facing;
    const staticmodel::RangedWeaponSpec* weapon = entry.weapon;
    const float arc = entry.arc;
    const bool useFacing = entry.useFacing;
    const bool markOnly = entry.markOnly;
    const int32_t minRange = entry.minRange;
    const int32_t maxRange = entry.maxRange;
    const int blast = entry.blast;
    const state::EntityManager& entities = services.entities;
    const logic::EntityInfo& info = services.entityInfo;

    // An `oaa` target needs a weapon with an anti-aircraft effectiveness of at least 1 that is not
    // reserved for the non-phasing side.
    if (const auto* defence = target.spaceDefence;
        defence != nullptr && defence->oaa && !(weapon->antiAircraftEffectiveness >= 1 && !weapon->antiAircraftNonPhasingOnly))
        return RangedTargetVerdict::Skip;
    const int32_t targetLevel = target.level;
    const staticmodel::Hex* targetHex = target.hex;
    // Settled first because the range, arc and sight tests below need the target's hex.
    if (targetHex == nullptr) // off the map and firing: only fire over everything reaches it
        return weapon->indirectFire == IndirectFireMode::OverEverything ? RangedTargetVerdict::InArc : RangedTargetVerdict::Skip;
    if (forcedTarget != kNoEntity && target.id != forcedTarget)
        return RangedTargetVerdict::Skip;
    if (weapon->targetAirOnly && !services.positions.isAboveGround(target.id))
        return RangedTargetVerdict::Skip;
    bool outOfArc = false;
    bool seen = false;
    if (hex != nullptr) {
        const int distance = hex->distanceTo(*targetHex);
        // Both ends count: with a range of 2 to 5, distances 2 and 5 pass while 1 and 6 are
        // skipped.
        if (distance < minRange || distance > maxRange)
            return RangedTargetVerdict::Skip;
        if (useFacing || markOnly) {
            ax::Vec2 toward = targetHex->centre() - hex->centre();
            toward.normalize();
            ax::Vec2 ahead = facing->direction;
            ahead.normalize();
            // The arc is centred on the facing, so half of it lies on each side: with an arc of
            // 1.6, a target 0.7 radians off passes and one 0.9 off does not.
            if (vdl::utils::angleBetween(toward, ahead) > arc * 0.5f) {
                if (markOnly && !useFacing)
                    outOfArc = true;
                else
                    return RangedTargetVerdict::Skip;
            }
        }
        // Sight is tried in order: an airborne unit needs no trace, others need a clear one
        // between the two hexes and heights, and when that fails only fire over everything
        // remains, with an observer where the mod asks for one.
        if (airborne || gamerules::LineOfSightRule::traceBetweenHexes(services.world, hex->index(), level,
                            targetHex->index(), targetLevel, rule))
            seen = true;
        else if (weapon->indirectFire == IndirectFireMode::OverEverything)
            seen = !observerRule || services.combat.canSideObserveHex(side, targetHex->index());
        else
            return RangedTargetVerdict::Skip;
    } else {
        // A unit on no hex that has a behaviour node is not held to any range, only to observation
        // when the rule asks for it.
        if (info.hasBehaviourNode(unit)) {
            seen = !observerRule || services.combat.canSideObserveHex(side, targetHex->index());
        } else {
            const auto* own = entities.getComponent<components::PositionComponent>(unit);
            const auto* other = entities.getComponent<components::PositionComponent>(target.id);
            if (own == nullptr || other == nullptr)
                return RangedTargetVerdict::Skip;
            // The distance between the two positions is rounded to a whole number before the range
            // test: offsets of 3 and 4 give 5, offsets of 3 and 3 give 4.24 and so 4.
            const float dx = other->position.x - own->position.x;
            const float dy = other->position.y - own->position.y;
            // A distance that is no number (a position out of all range) is out of every range.
            const float distance = std::nearbyint(std::sqrt(dx * dx + dy * dy));
            const int32_t range = std::isnan(distance) ? std::numeric_limits<int32_t>::max()
                                                       : vdl::utils::truncatedToInt32(distance);
            const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(unit);
            // In the WW2 era a unit whose hit points have `c` above 0 passes at any distance.
            seen = (minRange <= range && range <= maxRange) ||
                (era == Era::WW2 && hitPoints != nullptr && hitPoints->c > 0);
            if (observerRule && seen)
                seen = services.combat.canSideObserveHex(side, targetHex->index());
        }
    }
    if (!seen)
        return RangedTargetVerdict::Skip;
    // Last of the tests, so the scan over the entities with Space defence runs only for targets
    // that passed the rest. With a blast of 2, a friend 2 hexes from the target rules the shot out
    // and one 3 hexes away does not; the firing unit is not exempt.
    if (blast > 0) {
        bool friendNear = false;
        for (const auto& [friendId, component] : entities.componentsOfType(ComponentType::SpaceDefence)) {
            const staticmodel::Hex* at = services.positions.getHex(friendId);
            if (at != nullptr && sideOf(entities, friendId) == side && at->distanceTo(*targetHex) <= blast)
                friendNear = true;
        }
        if (friendNear)
            return RangedTargetVerdict::Skip;
    }
    return outOfArc ? RangedTargetVerdict::OutOfArc : RangedTargetVerdict::InArc;
}

// Whether the candidates stop at the first one with an expected result above nothing.
enum class RangedCandidates { All, FirstUseful };

// The candidates of one weapon entry of one holder, when the entry may fire: one per target.
// True when `wanted` is FirstUseful and such a candidate was added.
bool addWeaponEntryAttacks(const RangedShooter& shooter, uint32_t holderId, const components::RangedWeaponComponent* weapons,
    size_t index, const OrderServices& services, PossibleOrderList& out, RangedCandidates wanted)
{
    const uint32_t unit = shooter.unit;
    const Era era = shooter.era;
    const bool groupForced = shooter.groupForced;
    const int32_t forcedGroup = shooter.forcedGroup;
    const bool hasInner = shooter.hasInner;
    const components::BehaviourTreeComponent* tree = shooter.tree;
    const components::MobilityComponent* mobility = shooter.mobility;
    const components::CloseWeaponComponent* close = shooter.close;
    const components::SightBlockComponent* sightBlock = shooter.sightBlock;
    const components::NapoleonicDefenceComponent* napoleonic = shooter.napoleonic;
    const components::FacingComponent* facing = shooter.facing;
    const components::InventoryComponent* inventory = shooter.inventory;
    state::EntityManager& entities = services.entities;
    const staticmodel::Mod& mod = services.mod;

    const components::RangedWeaponLink& link = weapons->links[index];
    const staticmodel::RangedWeaponSpec* weapon = link.weapon;
    if (weapon == nullptr || (groupForced && link.g != forcedGroup))
        return false;
    // Both a maximum ammo level above 0 and `noFireWithoutAmmo` are needed for this to bar the
    // weapon; a count of 1 is then enough to pass.
    if (weapon->maxAmmoLevel > 0 && weapon->noFireWithoutAmmo && inventoryCount(inventory, ammunitionName(*weapon)) < 1)
        return false;
    auto unitsBlock = gamerules::lowSightBlocksFor(weapon->indirectFire);
    // A unit whose own sight block is 1 or more has `Counted` relaxed to `Ignored` in these two
    // eras; other settings are left as they came.
    if (unitsBlock == gamerules::LowSightBlocks::Counted && (era == Era::Space || era == Era::Modern) &&
        sightBlock != nullptr && sightBlock->value >= 1)
        unitsBlock = gamerules::LowSightBlocks::Ignored;
    // True only for entries of the unit's own component. They share the one arc of the component,
    // while entries of other holders each bring their own.
    const bool own = weapons == shooter.ownWeapons && holderId == unit;
    const float arc = own ? weapons->arc : link.arc;
    const bool fireTeamEntry = shooter.fireTeams && own;
    // Three cases: the unit's own fire-team entry, when there are no inner holders, is only
    // marked; any other entry is limited when its arc is less than a full circle; and without a
    // facing component neither applies.
    bool useFacing = arc < kFullCircle && (!fireTeamEntry || hasInner);
    bool markOnly = fireTeamEntry && !hasInner;
    if ((useFacing || markOnly) && facing == nullptr)
        useFacing = markOnly = false;

    bool cannotFire = false;
    if (era == Era::Modern) {
        bool outOfAmmo = false;
        services.combat.checkInventoryForWeapon(unit, weapon, outOfAmmo, cannotFire);
    }
    // `treeTakes` has to come first, since it vouches for the tree read next. A Napoleonic unit is
    // further barred after a `Leader` move, and its infantry needs a weapon profile for its
    // present `f`.
    const bool qualifies = shooter.treeTakes && !tree->orderInProgress && movementAllows(mobility, link.moveRateMultiplier) &&
        (close == nullptr || !close->a) && !weapon->spawning &&
        (napoleonic == nullptr || mobility == nullptr || mobility->moved != MovedThisTurn::Leader) && !cannotFire &&
        shooter.sideComponent != nullptr && !link.fired &&
        (napoleonic == nullptr || napoleonic->tt != components::NapoleonicTroopType::Infantry ||
            weapon->rangedProfileFor(static_cast<int32_t>(napoleonic->f)) != nullptr);
    if (!qualifies)
        return false;

    // The values follow the field order of `RangedEntry`, so a field added or moved there must be
    // matched here. Blast is 0 outside the Modern era, which turns off the scan for friends near
    // the target.
    const RangedEntry entry{holderId, index, weapon, arc, useFacing, markOnly, weapon->minimumRange,
        std::min(weapon->maximumRange, shooter.rangeCap), era == Era::Modern ? staticmodel::blastRadius(weapon->blast) : 0};
    // Must outlive the loop, since `judgeRangedTarget` traces through it for one target after
    // another.
    gamerules::ScopedLineOfSightRule rule(mod, services.world, entities, services.positions, unitsBlock, gamerules::Smoke::Ignored);
    for (const RangedTarget& target : *shooter.targets) {
        const RangedTargetVerdict verdict = judgeRangedTarget(shooter, entry, target, *rule, services);
        if (verdict == RangedTargetVerdict::Skip)
            continue;
        float chance = 1.0f;
        // Without a combat factory the candidate carries an expected result of 0 and a chance of
        // 1, so a `FirstUseful` search never stops early.
        const float expected = services.combatFactory != nullptr
            ? services.combatFactory->evaluateRangedAttack(unit, holderId, target.id, weapon, static_cast<int32_t>(index), chance)
            : 0.0f;
        out.push_back(std::make_shared<PossibleRangedAttack>(
            std::make_shared<RangedAttackOrder>(unit, holderId, target.id, static_cast<int32_t>(index), weapon),
            expected, chance, verdict == RangedTargetVerdict::OutOfArc));
        // The useful candidate is already the last in `out`, and `findUnitsWithRangedTargets`
        // reads it from there.
        if (wanted == RangedCandidates::FirstUseful && expected > kEpsilon)
            return true;
    }
    return false;
}

// The unit's candidates, judged against `targets` when they were read for its side (read afresh
// into them otherwise).
void addRangedAttacks(uint32_t unit, const OrderServices& services, RangedTargets& targets, PossibleOrderList& out,
    RangedCandidates wanted)
{
    const components::RangedWeaponComponent* ownWeapons = rangedAttackerWeapons(unit, services);
    if (ownWeapons == nullptr)
        return;
    state::EntityManager& entities = services.entities;
    const staticmodel::Mod& mod = services.mod;

    RangedShooter shooter;
    shooter.unit = unit;
    shooter.side = sideOf(entities, unit);
    shooter.ownWeapons = ownWeapons;
    shooter.observerRule = mod.indirectFireRequiresObserver();
    shooter.era = mod.getEra();
    shooter.airborne = mod.uses3DLineOfSight() ? false : services.positions.isAboveGround(unit);
    forceRangedGroup(shooter, services);

    services.combat.getRangedWeapons(unit, shooter.holders);
    // Has to be known before the entries are tried, as it decides between limiting by arc and only
    // marking.
    for (const auto& [holderId, weapons] : shooter.holders)
        shooter.hasInner = shooter.hasInner || holderId != unit;
    if (!readRangedSurroundings(shooter, services))
        return;

    shooter.treeTakes = shooter.tree != nullptr && services.behaviours.treeHandlesOrder(shooter.tree->tree, OrderType::RangedAttack);
    shooter.fireTeams = mod.usesFireTeamCombat();
    if (!targets.read || targets.side != shooter.side)
        readRangedTargets(shooter, services, targets);
    shooter.targets = &targets.list;
    for (const auto& [holderId, weapons] : shooter.holders)
        for (size_t index = 0; index < weapons->links.size(); ++index)
            if (addWeaponEntryAttacks(shooter, holderId, weapons, index, services, out, wanted))
                return;
}

} // namespace

void addPossibleRangedAttacks(uint32_t unit, const OrderServices& services, PossibleOrderList& out)
{
    RangedTargets targets;
    addRangedAttacks(unit, services, targets, out, RangedCandidates::All);
}

void findUnitsWithRangedTargets(std::set<uint32_t>& units, const OrderServices& services)
{
    const state::EntityManager& entities = services.entities;
    const auto* counter = state::turnCounter(entities);
    if (counter == nullptr || counter->ceasefire)
        return;
    PossibleOrderList scratch;
    // Nothing changes while the units are looked at: the targets are read once for them all.
    RangedTargets targets;
    for (const uint32_t id : entities.holdersInIdOrder(ComponentType::BehaviourTree)) {
        const components::RangedWeaponComponent* weapons = services.combat.getRangedWeaponComponent(id);
        if (weapons == nullptr || weapons->links.empty())
            continue;
        // The quick tests here look at the first entry alone: once it has fired or is barred by
        // movement, the unit is left out without trying its other entries.
        const components::RangedWeaponLink& first = weapons->links.front();
        if ((services.mod.usesSuppressed() && hasBuff(entities, id, staticmodel::BuffType::Suppressed)) ||
            (first.weapon != nullptr && first.weapon->spawning) ||
            entities.getComponent<components::BehaviourTreeComponent>(id)->orderInProgress ||
            services.entityInfo.hasMorphedThisTurn(id) || services.entityInfo.hasMoraleRunFlag(id))
            continue;
        if (const auto* deployment = entities.getComponent<components::DeploymentComponent>(id); deployment != nullptr && !deployment->deployed)
            continue;
        const auto* mobility = entities.getComponent<components::MobilityComponent>(id);
        // A quick test that lets a charge through for weapons that fire after moving;
        // `movementAllows` refuses it later.
        const bool moveOk = first.moveRateMultiplier > kEpsilon || mobility == nullptr
            ? mobility == nullptr || mobility->moved != MovedThisTurn::Strategic
            : mobility->moved == MovedThisTurn::No;
        if (first.fired || !moveOk || services.combat.hasCloseAttacked(id))
            continue;
        // Leaves the phasing side's units, so the shared target list is read once. A unit without
        // Allegiance gets past this test but is refused by `rangedAttackerWeapons`.
        if (const auto* allegiance = entities.getComponent<components::AllegianceComponent>(id); allegiance != nullptr && allegiance->side != counter->phasingSide)
            continue;
        scratch.clear();
        addRangedAttacks(id, services, targets, scratch, RangedCandidates::FirstUseful);
        // With `FirstUseful` a useful candidate can only be the last one, so the others need no
        // look. The cast holds because `addRangedAttacks` adds nothing but `PossibleRangedAttack`,
        // and `scratch` was cleared for this unit.
        if (!scratch.empty() && static_cast<const PossibleRangedAttack&>(*scratch.back()).expectedResult > kEpsilon)
            units.insert(id);
    }
}

namespace {

// Where a unit's weapon ranges are measured from, read once per call.
struct RangeOrigin {
    // Not filled by `readOrigin`: each caller sets it and returns when there is none, because
    // `insertReachableHexes` requires it.
    const staticmodel::Hex* hex = nullptr;
    int32_t level = 0;
    bool airborne = false;
    const components::SideComponent* side = nullptr;
    const components::FacingComponent* facing = nullptr;
};

// The side and flight of the unit, or false when its side has no Side component.
bool readOrigin(uint32_t unit, const OrderServices& services, RangeOrigin& origin)
{
    const state::EntityManager& entities = services.entities;
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(unit);
    if (allegiance == nullptr)
        return false;
    origin.side = entities.getComponent<components::SideComponent>(allegiance->side);
    origin.airborne = services.mod.uses3DLineOfSight() ? false : services.positions.isAboveGround(unit);
    origin.facing = entities.getComponent<components::FacingComponent>(unit);
    // A missing facing is no failure: `facingLimits` then answers false and the weapons reach all
    // round.
    return origin.side != nullptr;
}

// Whether the facing limits a weapon entry of arc `arc` (fire teams of the unit's own component
// are turned only when the unit carries other holders).
bool facingLimits(float arc, bool ownComponent, bool hasInner, const OrderServices& services, const RangeOrigin& origin)
{
    // Follows the arc rule of `addWeaponEntryAttacks`, but with no marking: the own weapons of a
    // fire-team unit without inner holders get the full circle.
    return origin.facing != nullptr && arc < kFullCircle && (!(services.mod.usesFireTeamCombat() && ownComponent) || hasInner);
}

// Adds to `hexes` without clearing, so several weapons can build one union. Only range, terrain,
// arc and sight are tested; ammunition, earlier fire and the presence of a target play no part.
void insertReachableHexes(const RangeOrigin& origin, const staticmodel::RangedWeaponSpec& weapon, float arc, bool useFacing,
    const OrderServices& services, std::set<int32_t>& hexes)
{
    const gamerules::LowSightBlocks unitsBlock = gamerules::lowSightBlocksFor(weapon.indirectFire);
    const bool overEverything = weapon.indirectFire == IndirectFireMode::OverEverything;
    gamerules::ScopedLineOfSightRule rule(services.mod, services.world, services.entities, services.positions, unitsBlock, gamerules::Smoke::Ignored);
    for (int32_t index = 0; index < services.world.hexCount(); ++index) {
        const staticmodel::Hex* hex = services.world.hexAt(index);
        const int distance = origin.hex->distanceTo(*hex);
        if (distance < weapon.minimumRange || distance > weapon.maximumRange ||
            hex->terrainType() == staticmodel::HexTerrainType::Blocked)
            continue;
        if (useFacing) {
            ax::Vec2 toward = hex->centre() - origin.hex->centre();
            toward.normalize();
            ax::Vec2 ahead = origin.facing->direction;
            ahead.normalize();
            if (vdl::utils::angleBetween(toward, ahead) > arc * 0.5f)
                continue;
        }
        // Fire over everything needs no trace to a hex the side already sees; to an unseen hex it
        // needs one like the other weapons. An airborne origin needs none at all.
        const bool sightNeeded = !origin.airborne && (!overEverything || !sees(*origin.side, index));
        if (sightNeeded &&
            !gamerules::LineOfSightRule::traceBetweenHexes(services.world, origin.hex->index(), origin.level, index, hex->height(), *rule))
            continue;
        hexes.insert(index);
    }
}

} // namespace

void collectWeaponTargetHexes(uint32_t unit, const staticmodel::RangedWeaponSpec* weapon, const OrderServices& services,
    std::set<int32_t>& hexes)
{
    if (weapon == nullptr)
        return;
    std::vector<logic::WeaponHolder> holders;
    services.combat.getRangedWeapons(unit, holders);
    bool hasInner = false;
    const logic::WeaponHolder* carrier = nullptr;
    size_t entry = 0;
    for (const auto& holder : holders) {
        hasInner = hasInner || holder.first != unit;
        const auto& links = holder.second->links;
        // Matched by pointer, not by name. The loop runs on after a match, which completes
        // `hasInner` and makes the last holder with the weapon the one used.
        const auto found = std::find_if(links.begin(), links.end(), [&](const auto& link) { return link.weapon == weapon; });
        if (found != links.end()) {
            carrier = &holder;
            entry = static_cast<size_t>(found - links.begin());
        }
    }
    RangeOrigin origin;
    if (carrier == nullptr || !readOrigin(unit, services, origin))
        return;
    const auto* position = services.entities.getComponent<components::PositionComponent>(unit);
    if (position == nullptr)
        return;
    origin.hex = services.world.hexAtPoint({position->position.x, position->position.y});
    if (origin.hex == nullptr)
        return;
    origin.level = services.mod.heightToHillLevel(position->position.z);
    const bool own = carrier->first == unit && carrier->second == services.combat.getRangedWeaponComponent(unit);
    const float arc = own ? carrier->second->arc : carrier->second->links[entry].arc;
    insertReachableHexes(origin, *weapon, arc, facingLimits(arc, own, hasInner, services, origin), services, hexes);
}

void collectRangedTargetHexes(uint32_t unit, const OrderServices& services, std::set<int32_t>& hexes)
{
    RangeOrigin origin;
    if (!readOrigin(unit, services, origin))
        return;
    origin.hex = services.positions.getHexAndHeight(unit, origin.level);
    if (origin.hex == nullptr)
        return;
    std::vector<logic::WeaponHolder> holders;
    services.combat.getRangedWeapons(unit, holders);
    bool hasInner = false;
    for (const auto& holder : holders)
        hasInner = hasInner || holder.first != unit;
    const components::RangedWeaponComponent* ownWeapons = services.combat.getRangedWeaponComponent(unit);
    for (const auto& [holderId, weapons] : holders) {
        const bool own = holderId == unit && weapons == ownWeapons;
        for (const auto& link : weapons->links) {
            if (link.weapon == nullptr)
                continue;
            const float arc = own ? weapons->arc : link.arc;
            // Each weapon scans the whole map and its hexes are merged into the set, so a hex
            // reached by two weapons appears once.
            insertReachableHexes(origin, *link.weapon, arc, facingLimits(arc, own, hasInner, services, origin), services, hexes);
        }
    }
}

void collectVisibleHexesFrom(int32_t hex, const OrderServices& services, std::set<int32_t>& hexes)
{
    if (state::turnCounter(services.entities) == nullptr)
        return;
    const gamerules::SightQuery sight(services.mod, services.world, services.entities, services.positions);
    // Sight is taken from an eye placed on `hex`, so no unit is passed in.
    for (const int32_t index : sight.hexesSeen(gamerules::eyeOnHex(services.world, services.entities, hex))) {
        if (services.world.hexAt(index)->terrainType() != staticmodel::HexTerrainType::Blocked)
            hexes.insert(index);
    }
}

// Sums up the unit's turn: 0 when it has not acted, 1 when it has acted but may have something
// left, 2 when it is done or has no behaviour tree.
int32_t getActivityState(uint32_t unit, const OrderServices& services)
{
    const state::EntityManager& entities = services.entities;
    const auto* tree = entities.getComponent<components::BehaviourTreeComponent>(unit);
    if (tree == nullptr)
        return 2;
    const auto* mobility = entities.getComponent<components::MobilityComponent>(unit);
    const bool moved = mobility != nullptr && mobility->moved != MovedThisTurn::No;
    std::vector<logic::WeaponHolder> holders;
    services.combat.getRangedWeapons(unit, holders);
    bool anyFired = false;
    // False for a unit without weapons, so that moving alone does not make it count as fired out.
    bool allFired = !holders.empty();
    for (const auto& [holderId, weapons] : holders) {
        for (const auto& link : weapons->links) {
            anyFired = anyFired || link.fired;
            allFired = allFired && link.fired;
        }
    }
    // A morphable unit is judged without a target search: after moving with an unfired weapon it
    // gets 1 even if nothing is in range. Being the recorded pre-morph entity counts as having
    // acted.
    if (entities.hasComponents(unit, bit(ComponentType::Morphable))) {
        const bool acted = moved || anyFired || services.records.preMorphEntity == unit;
        return !acted ? 0 : (allFired ? 2 : 1);
    }
    const bool acted = moved || anyFired;
    if (!acted)
        return 0;
    if (allFired)
        return 2;
    // After a move without weapons the answer is 1; the target search below would find nothing and
    // give 2.
    if (holders.empty())
        return 1;
    // The search is left for units that acted and still have an unfired weapon. After one of two
    // weapons has fired, a target for the other gives 1 and none gives 2.
    PossibleOrderList targets;
    addPossibleRangedAttacks(unit, services, targets);
    return targets.empty() ? 2 : 1;
}

} // namespace orders
