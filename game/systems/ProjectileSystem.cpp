// The walk goes over the projectiles in ascending id order (a copy: impacts create and remove
// entities). A projectile has arrived when the angle between its horizontal flight and the way
// from its next point to the target is at least 81 degrees, or, aimed at a hex, when it has come
// down to the hex's height. Every random choice (smoke scatter, cloud variants) draws on the game
// die in a fixed order, so replays see the same clouds.
#include "systems/ProjectileSystem.h"

#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/BridgeComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "art/ModelResourceManager.h"
#include "art/ModelResources.h"
#include "gamerules/Die.h"
#include "gamerules/LineOfSight.h"
#include "combat/ModernCombat.h"
#include "combat/NapoleonicCombat.h"
#include "combat/SpaceCombat.h"
#include "combat/TankCombat.h"
#include "logic/PositionInfo.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "logic/Spawner.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"
#include "utils/Log.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <string>

namespace systems {

using components::ComponentType;
using components::componentBit;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

// A mask of the four defence families. hexImpact() tests it with hasAnyComponent, so one of the
// four is enough for a unit in the hex to count as something the combat rules can resolve.
constexpr uint64_t kDefences = componentBit(ComponentType::TankDefence) | componentBit(ComponentType::NapoleonicDefence)
    | componentBit(ComponentType::SpaceDefence) | componentBit(ComponentType::AncientDefence);

// True only for an entity whose parent link names another entity. A missing link and a link set to
// kNoEntity both count as standing alone. The impact code uses this to strike a unit once as a
// whole and not again through its figures.
bool hasParent(const state::EntityManager& entities, uint32_t entity)
{
    const auto* parent = entities.getComponent<components::ParentLinkComponent>(entity);
    return parent != nullptr && parent->parent != state::kNoEntity;
}

// "name-0.png" -> "name-<digit>.png"; other names stay.
vdl::utils::StringPool::Handle turnedImage(vdl::utils::StringPool::Handle image, uint32_t orientation)
{
    // With orientation 2, "bridge-0.png" becomes "bridge-2.png". With orientation 0 the name comes
    // out unchanged.
    static const std::string kStraight = "-0.png";
    if (image == nullptr)
        return image;
    std::string name = vdl::utils::StringPool::c_str(image);
    // The length is tested first because size() is unsigned: for a name shorter than the six
    // characters of the suffix, the subtraction would wrap round and compare() would throw.
    if (name.size() < kStraight.size() || name.compare(name.size() - kStraight.size(), kStraight.size(), kStraight) != 0)
        return image;
    name.replace(name.size() - kStraight.size(), kStraight.size(), "-" + std::to_string(orientation) + ".png");
    // The turned name is a local string, so the handle has to come from the pool and not from the
    // string itself.
    return vdl::utils::StringPool::intern(name);
}

} // namespace

// The references are kept, not copied, so the services must outlive the system. The world, the
// rule services and the models arrive later through their own calls; until a world is set,
// update() does nothing.
ProjectileSystem::ProjectileSystem(state::EntityManager& entities, scripting::EventManager& events,
    const staticmodel::Mod& mod, logic::CombatInfo& combat, logic::PositionInfo& positions, state::Spawner& spawner,
    components::BlueprintManager& blueprints, const core::PlayerRoster& players, state::TurnRecords& records,
    gamerules::Die& die, gamerules::BattleLogSink* battleLog)
    : m_entities(entities)
    , m_events(events)
    , m_mod(mod)
    , m_combat(combat)
    , m_positions(positions)
    , m_spawner(spawner)
    , m_blueprints(blueprints)
    , m_players(players)
    , m_records(records)
    , m_die(die)
    , m_battleLog(battleLog)
{
}

void ProjectileSystem::setRuleServices(const logic::EntityInfo* entityInfo, const logic::BehaviourQueries* behaviours,
    const staticmodel::MoraleModifierTable* morale)
{
    m_entityInfo = entityInfo;
    m_behaviours = behaviours;
    m_morale = morale;
}

void ProjectileSystem::setModels(staticmodel::ModelSpecManager* specs, art::ModelResourceManager* resources)
{
    // The cached variant counts were taken from the previous specs, including counts of 0 taken
    // while there were none, so they are dropped and counted anew on demand.
    m_modelSpecs = specs;
    m_modelResources = resources;
    m_variantCounts.clear();
}

// The context is built afresh for each impact, so it carries the world and the rule services that
// are set at that moment. Keeping one across scenarios would leave it with an old world.
combat::CombatContext ProjectileSystem::combatContext() const
{
    combat::CombatContext context{m_mod, m_entities, m_positions, m_combat, m_world};
    context.records = &m_records;
    context.entityInfo = m_entityInfo;
    context.behaviours = m_behaviours;
    context.morale = m_morale;
    return context;
}

void ProjectileSystem::update(bool, float dt)
{
    if (m_world == nullptr)
        return;
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::Projectile)) {
        auto* fields = m_entities.getComponent<components::ProjectileComponent>(id);
        const auto* position = m_entities.getComponent<components::PositionComponent>(id);
        const auto* move = m_entities.getComponent<components::MoveComponent>(id);
        // A projectile that lacks one of the three components is left where it is: it neither
        // arrives nor is removed here.
        if (fields == nullptr || position == nullptr || move == nullptr)
            continue;
        const auto* targetPosition = m_entities.getComponent<components::PositionComponent>(fields->target);
        const staticmodel::Hex* hex = m_world->hexAt(fields->targetHex);
        // The target has gone and there is no hex to fall on, so the projectile vanishes without
        // an impact or an event. arrive() relies on this: a projectile that reaches it without a
        // target entity has a hex index of 0 or more.
        if (targetPosition == nullptr && fields->targetHex < 0) {
            m_entities.destroyEntity(id, kRemovedLeftGame);
            continue;
        }
        // The aim point is a copy, because the impact may destroy the entity it was read from. A
        // living target is followed wherever it now stands, and the hex serves only when there is
        // none. If the hex index finds no hex, the projectile's own position is used: a flying one
        // then has its target behind its next point, arrives at once, and hexImpact() gives up on
        // the missing hex.
        ax::Vec3 target;
        if (targetPosition != nullptr)
            target = targetPosition->position;
        else if (hex != nullptr)
            target = ax::Vec3{hex->centre().x, hex->centre().y, hex->z()};
        else
            target = position->position;
        const ax::Vec3& p = position->position;
        // The test looks one step ahead, so a fast projectile stops before it overshoots. Flying
        // along x from 0 at speed 10 with dt 0.1, its next point is 1; a target at 0.5 then lies
        // behind it, the angle is 180 degrees and it has arrived. A target at 5 gives 0 degrees
        // and it flies on.
        const ax::Vec2 next{p.x + move->velocity.x * dt, p.y + move->velocity.y * dt};
        const ax::Vec2 flight = ax::Vec2{move->velocity.x, move->velocity.y}.getNormalized();
        const ax::Vec2 way = ax::Vec2{target.x - next.x, target.y - next.y}.getNormalized();
        // The height test applies whenever a hex was given, even if the aim point came from a
        // target entity. It uses the present height, not that of the next point.
        const bool arrived = vdl::utils::angleBetween(flight, way) >= kArrivalAngle
            || (fields->targetHex >= 0 && hex != nullptr && p.z <= hex->z());
        if (arrived)
            arrive(id, *fields, target, targetPosition != nullptr);
    }
}

void ProjectileSystem::arrive(uint32_t projectile, components::ProjectileComponent& fields, const ax::Vec3& target,
    bool hasTargetEntity)
{
    // RangedWeaponSystem sets this flag on every projectile of a request after the first. Such a
    // projectile is there to be seen only; letting it through would resolve the same shot several
    // times.
    if (fields.s) {
        m_entities.destroyEntity(projectile, kRemovedLeftGame);
        return;
    }
    // The projectile is put on the target point and halted before the rules run, so whatever looks
    // at it during the impact finds it there. The flight has to be read before the velocity is
    // cleared, as hexImpact() still needs its direction.
    m_entities.getComponent<components::PositionComponent>(projectile)->position = target;
    auto* move = m_entities.getComponent<components::MoveComponent>(projectile);
    // A bridge is laid across the direction the shell came from.
    const ax::Vec2 flight{move->velocity.x, move->velocity.y};
    move->velocity = ax::Vec3{};
    move->acceleration = ax::Vec3{};
    // Both warnings stop the impact but not the clean-up below: a projectile without a weapon or
    // an attacker is still recorded and removed. For an airbomb whose attacker is gone nothing is
    // logged.
    if (fields.weapon == nullptr) {
        logger_log(LOGGER_WARNING, "Projectile %u lacks a weapon", projectile);
    } else if (!m_entities.exists(fields.attacker)) {
        if (!fields.weapon->airbomb)
            logger_log(LOGGER_WARNING, "Attacker %u (which fired projectile %u) does not exist.", fields.attacker, projectile);
    } else if (hasTargetEntity || fields.targetHex < 0) {
        // The beam's line is taken before the impact, which may destroy the target.
        int32_t fromLevel = 0;
        // The levels are filled in along with the hexes. If either end stands on no hex, the beam
        // strikes its target alone.
        int32_t toLevel = 0;
        const staticmodel::Hex* from = m_positions.getHexAndHeight(fields.attacker, fromLevel);
        const staticmodel::Hex* to = m_positions.getHexAndHeight(fields.target, toLevel);
        entityImpact(projectile, fields, fields.target, target);
        if (fields.weapon->heavyBeam && from != nullptr && to != nullptr)
            beamImpacts(projectile, fields, from->index(), fromLevel, to->index(), toLevel);
    } else {
        hexImpact(projectile, fields, fields.targetHex, flight);
    }
    // RangedWeaponSystem entered the first projectile of the request in pendingEntities when it
    // was launched; here its id goes into the second set. Secondary projectiles are in neither, as
    // they returned above. The id is recorded before the entity is destroyed.
    if (auto* counter = state::turnCounter(m_entities))
        counter->pendingEntities2.insert(projectile);
    m_entities.destroyEntity(projectile, kRemovedLeftGame);
}

void ProjectileSystem::markHit(uint32_t entity)
{
    // The draw flag and the defence flag are independent of each other. Of the defences only the
    // first one found is marked, in the same order of families that entityImpact() starts with,
    // and an entity that has none of the components is left alone.
    if (auto* draw = m_entities.getComponent<components::ModelDrawComponent>(entity))
        draw->changed = true;
    if (auto* tank = m_entities.getComponent<components::TankDefenceComponent>(entity))
        tank->tr = true;
    else if (auto* napoleonic = m_entities.getComponent<components::NapoleonicDefenceComponent>(entity))
        napoleonic->tr = true;
    else if (auto* space = m_entities.getComponent<components::SpaceDefenceComponent>(entity))
        space->tr = true;
    else if (auto* ancient = m_entities.getComponent<components::AncientDefenceComponent>(entity))
        ancient->firedAt = true;
}

void ProjectileSystem::entityImpact(
    uint32_t projectile, const components::ProjectileComponent& fields, uint32_t target, const ax::Vec3& at)
{
    // Without hit points there is nothing to resolve: no event is fired and nothing is marked.
    const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(target);
    if (hitPoints == nullptr)
        return;
    // The value is copied because the combat rules change the hit points in place, and the
    // difference is needed for the Hit event further down.
    const int32_t before = static_cast<int32_t>(hitPoints->c);
    const combat::CombatContext context = combatContext();
    const combat::ResolutionServices services{m_events, m_die, &m_players, m_battleLog};
    bool destroyed = false;
    int32_t flank = 0;
    bool indirect = false;
    bool missed = false;
    std::vector<uint32_t> further;
    // The target's defence picks the rules, not the weapon, and the first match wins: a unit with
    // both a tank and a space defence is resolved as a tank. The tank and Napoleonic branches
    // leave `missed` false, so they end in a Hit event even if no hit points were lost.
    if (m_entities.getComponent<components::TankDefenceComponent>(target) != nullptr) {
        bool unobserved = false;
        destroyed = combat::TankCombat::resolve(fields.attacker, target, fields.weapon, context, services, flank, unobserved);
    } else if (m_entities.hasAnyComponent(target, componentBit(ComponentType::NapoleonicDefence) | componentBit(ComponentType::AncientDefence))) {
        bool unobserved = false;
        destroyed = combat::NapoleonicCombat::resolve(fields.attacker, target, fields.weapon, context, services, unobserved);
    } else if (m_entities.getComponent<components::SpaceDefenceComponent>(target) != nullptr && m_mod.usesFireTeamCombat()) {
        // A space defence is resolved by the modern rules when the mod uses fire team combat, else
        // by the space rules below. The outcome is unpacked into the same locals that the space
        // rules fill, so the events and removals after the chain work alike for both.
        combat::ModernCombat::Outcome outcome;
        destroyed = combat::ModernCombat::resolve(fields.attacker, fields.ia, target, static_cast<int32_t>(fields.weaponIndex),
            context, services, at, 0, fields.noAmmunition, outcome);
        flank = static_cast<int32_t>(outcome.sector);
        indirect = outcome.unseen;
        missed = outcome.noHits;
        further = outcome.struck;
    } else if (m_entities.getComponent<components::SpaceDefenceComponent>(target) != nullptr) {
        combat::AttackSector sector = combat::AttackSector::Front;
        destroyed = combat::SpaceCombat::resolve(fields.attacker, fields.ia, target, static_cast<int32_t>(fields.weaponIndex),
            context, services, at, sector, indirect, missed, false, further);
        flank = static_cast<int32_t>(sector);
    } else {
        logger_log(LOGGER_WARNING, "No applicable combat system.");
        return;
    }
    const std::string weapon = fields.weapon->name;
    // The event is fired before the target is destroyed, so its listeners can still look the
    // target up.
    if (missed) {
        m_events.fire(EventData::make(EventTypeId::Miss, fields.attacker, target, static_cast<uint32_t>(indirect), weapon));
    } else {
        // The component is looked up again, since the rules may have removed it. The change is
        // negative for a loss: from 10 to 7 it is -3, and a target that has no hit points
        // component left counts as 0, giving -10.
        const auto* after = m_entities.getComponent<components::HitPointsComponent>(target);
        const int32_t delta = (after != nullptr ? static_cast<int32_t>(after->c) : 0) - before;
        m_events.fire(EventData::make(EventTypeId::Hit, fields.attacker, target, weapon, int32_t{0}, static_cast<uint32_t>(flank),
            static_cast<uint32_t>(indirect), at.x, at.y, at.z, uint32_t{1}, delta));
    }
    // Children go with the unit, except that leaders are told to survive. A target that lives on
    // is only marked, so that its display is refreshed.
    if (destroyed)
        components::ChildLinksComponent::destroyWithChildren(target, fields.attacker, m_entities, m_events,
            components::ChildLinksComponent::LeadersSurvive::Yes);
    else
        markHit(target);
    // The further units struck have already lost their hit points in the rules. Here those below 1
    // are destroyed and the rest marked; they get no Hit event of their own from this method.
    for (uint32_t other : further) {
        const auto* points = m_entities.getComponent<components::HitPointsComponent>(other);
        if (points != nullptr && points->c < 1)
            components::ChildLinksComponent::destroyWithChildren(other, fields.attacker, m_entities, m_events,
                components::ChildLinksComponent::LeadersSurvive::Yes);
        else
            markHit(other);
    }
    // A loitering munition is the attacking unit itself. It was hidden at launch but kept alive as
    // the attacker, and is now used up, hit or miss. The existence test matters because the
    // destruction above may already have taken it.
    if (fields.weapon->loiteringMunition && m_entities.exists(fields.attacker)) {
        const uint32_t attacker = fields.attacker;
        m_entities.destroyEntity(attacker, kRemovedLeftGame);
        m_events.fire(EventData::make(EventTypeId::EntityRemoved, attacker));
    }
}

void ProjectileSystem::beamImpacts(uint32_t projectile, const components::ProjectileComponent& fields, int32_t fromHex,
    int32_t fromLevel, int32_t toHex, int32_t toLevel)
{
    gamerules::LineOfSightTrace trace;
    gamerules::LineOfSightRule::traceBetweenHexes(*m_world, fromHex, fromLevel, toHex, toLevel, trace);
    // Victims are gathered before the first one is struck, because impacts remove entities while
    // the hexes are being searched. The set also keeps a unit found in several hexes from being
    // struck twice.
    std::set<uint32_t> struck;
    std::vector<uint32_t> inHex;
    for (int32_t hex : trace.hexes()) {
        inHex.clear();
        m_positions.findEntitiesInHex(hex, componentBit(ComponentType::HitPoints) | componentBit(ComponentType::SpaceDefence), inHex);
        for (uint32_t id : inHex) {
            // The target has already been resolved by arrive(), and figures are left out because
            // their unit is struck in their place.
            if (id != fields.attacker && id != fields.target && !hasParent(m_entities, id))
                struck.insert(id);
        }
    }
    for (uint32_t id : struck) {
        // An earlier victim's destruction may have taken this one with it.
        if (const auto* position = m_entities.getComponent<components::PositionComponent>(id))
            entityImpact(projectile, fields, id, position->position);
    }
}

void ProjectileSystem::hexImpact(uint32_t projectile, const components::ProjectileComponent& fields, int32_t hexIndex, ax::Vec2 flight)
{
    const staticmodel::Hex* hex = m_world->hexAt(hexIndex);
    if (hex == nullptr)
        return;
    // A weapon leaves something on a hex when a blueprint carries the weapon's name. Having none
    // is an ordinary case, so that look-up is told not to warn.
    const components::Blueprint* blueprint = fields.smoke
        ? m_blueprints.findBlueprint("remnant-smoke")
        : m_blueprints.findBlueprint(fields.weapon->name, components::BlueprintManager::Warn::No);
    // With nothing to leave behind, the shot becomes an attack on the hex's occupants: the first
    // unit that has a defence and no parent takes the whole impact at its own position, and the
    // others in the hex are not touched.
    if (blueprint == nullptr) {
        std::vector<uint32_t> inHex;
        m_positions.findEntitiesInHex(hexIndex, componentBit(ComponentType::Allegiance) | componentBit(ComponentType::HitPoints), inHex);
        for (uint32_t candidate : inHex) {
            if (m_entities.hasAnyComponent(candidate, kDefences) && !hasParent(m_entities, candidate)) {
                entityImpact(projectile, fields, candidate, m_entities.getComponent<components::PositionComponent>(candidate)->position);
                return;
            }
        }
        // The modern rules' attack on an empty hex is not part of the combat rules yet.
        logger_log(LOGGER_WARNING, "ProjectileSystem: Attack-hex not yet implemented for this era.");
        return;
    }
    // Whatever is spawned belongs to the attacker's side, so an attacker without one leaves
    // nothing.
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(fields.attacker);
    if (allegiance == nullptr) {
        logger_log(LOGGER_WARNING, "Missing attacker allegiance");
        return;
    }
    // A blueprint counts as a bridge only with both components, since spawnBridge() writes the
    // axis to one and the turned images to the other. This test comes before the smoke test.
    if (blueprint->component<components::BridgeComponent>() != nullptr
        && blueprint->component<components::StaticDrawComponent>() != nullptr) {
        spawnBridge(*blueprint, *hex, allegiance->side, flight);
    } else if (fields.smoke) {
        // The struck hex gets its cloud first, whatever the blast; a radius of 0 ends it there,
        // with no further draw on the die.
        smokeHex(*blueprint, *hex, allegiance->side);
        const int radius = staticmodel::blastRadius(fields.weapon->blast);
        if (radius <= 0)
            return;
        std::vector<int32_t> candidates;
        // Candidates are listed in ascending index order, which replays rely on: the same roll
        // must pick the same hex. The struck hex is left out, as it already has its cloud.
        for (int32_t index = 0; index < m_world->hexCount(); ++index) {
            const staticmodel::Hex* other = m_world->hexAt(index);
            if (index != hexIndex && other->distanceTo(*hex) <= radius)
                candidates.push_back(index);
        }
        // Between 1 and radius + 1 further clouds: with radius 2 a roll of 7 gives 7 % 3 + 1 = 2.
        // The cap to the number of candidates keeps the modulo in the loop from dividing by zero
        // when few or no neighbours exist, as on a tiny map.
        size_t count = static_cast<size_t>(m_die.next() % static_cast<uint32_t>(radius + 1)) + 1;
        count = std::min(count, candidates.size());
        for (size_t i = 0; i < count; ++i) {
            // The die is drawn for the hex and then, inside smokeHex(), for the variant, so the
            // two kinds of roll alternate. Swapping them or picking all hexes first would change
            // the clouds of a replay. Erasing the pick keeps a hex from being chosen twice.
            const size_t pick = static_cast<size_t>(m_die.next() % static_cast<uint32_t>(candidates.size()));
            smokeHex(*blueprint, *m_world->hexAt(candidates[pick]), allegiance->side);
            candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        }
    } else {
        m_spawner.spawn(blueprint, state::kNoEntity, state::SpawnType::Rule,
            ax::Vec3{hex->centre().x, hex->centre().y, hex->z()}, allegiance->side);
    }
}

void ProjectileSystem::spawnBridge(const components::Blueprint& blueprint, const staticmodel::Hex& hex, uint32_t side, ax::Vec2 flight)
{
    const uint32_t bridge = m_spawner.spawn(&blueprint, state::kNoEntity, state::SpawnType::Rule,
        ax::Vec3{hex.centre().x, hex.centre().y, hex.z()}, side);
    auto* axis = m_entities.getComponent<components::BridgeComponent>(bridge);
    auto* draw = m_entities.getComponent<components::StaticDrawComponent>(bridge);
    if (axis == nullptr || draw == nullptr)
        return;
    // Facings three apart fold onto one axis, as a bridge looks the same from both ends: facings 1
    // and 4 both give 1. The axis then doubles as the digit in the image names.
    axis->axis = static_cast<uint32_t>(vdl::utils::facingFromVector(flight) % 3);
    draw->bottomImage = turnedImage(draw->bottomImage, axis->axis);
    draw->middleImage = turnedImage(draw->middleImage, axis->axis);
    draw->changed = true;
}

void ProjectileSystem::smokeHex(const components::Blueprint& blueprint, const staticmodel::Hex& hex, uint32_t side)
{
    const uint32_t cloud = m_spawner.spawn(&blueprint, state::kNoEntity, state::SpawnType::Rule,
        ax::Vec3{hex.centre().x, hex.centre().y, hex.z()}, side);
    auto* draw = m_entities.getComponent<components::ModelDrawComponent>(cloud);
    if (draw == nullptr || draw->model == nullptr)
        return;
    // "smoke3" -> variants "smoke0", "smoke1", ... as far as they go without a gap.
    std::string base = draw->model->spec().name;
    // Trailing digits are all stripped, so "smoke12" also gives "smoke".
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back())) != 0)
        base.pop_back();
    // Counted once per base: the look-up past the last variant warns.
    auto known = m_variantCounts.find(base);
    if (known == m_variantCounts.end()) {
        uint32_t count = 0;
        while (m_modelSpecs != nullptr && m_modelSpecs->getModelSpec(base + std::to_string(count)) != nullptr)
            ++count;
        known = m_variantCounts.emplace(base, count).first;
    }
    const uint32_t variants = known->second;
    // The die is drawn even when no model services are set, so a game without them uses up the
    // same rolls and stays in step with one that has them. With 3 variants a roll of 7 picks
    // "smoke1"; with none the roll is used as it is, which avoids a modulo by zero.
    const uint32_t roll = m_die.next();
    const uint32_t index = variants == 0 ? roll : roll % variants;
    if (m_modelSpecs == nullptr || m_modelResources == nullptr)
        return;
    // If the spec or its resources cannot be found, the cloud keeps the model it was spawned with.
    const staticmodel::ModelSpec* spec = m_modelSpecs->getModelSpec(base + std::to_string(index));
    const art::ModelResources* resources = spec != nullptr ? m_modelResources->getResources(*spec) : nullptr;
    if (resources != nullptr) {
        draw->model = resources;
        draw->changed = true;
    }
}

} // namespace systems
