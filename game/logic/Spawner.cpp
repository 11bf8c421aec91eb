// Spawning an entity:
//   1. the free hex search: the asked-for hex when the unit's movement rule accepts it, else the
//      first acceptable hex of the arrival area, else a breadth-first search at most three steps
//      out (arrivals at the map edge stay on the edge when they can);
//   2. the entity is created with its blueprint's components, adjusted for the spawn;
//   3. the side's spawned-unit score, ground fitting, EntitySpawned, boarding a carrier, the
//      permanent children and the weapon-group fix follow.
// Everything that walks several entities sorts them first, so the result never depends on the
// store's hash order.
#include "logic/Spawner.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/VictoryPointsComponent.h"
#include "gamerules/LandMovementAbility.h"
#include "components/MovementAbility.h"
#include "gamerules/MovementContext.h"
#include "logic/CombatInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <vector>

namespace state {

using components::ComponentType;
using components::componentBit;

namespace {

// Components of a unit the rule systems place on the map (it moves, takes hits or carries links):
// it needs a Position even when its blueprint names none.
constexpr uint64_t kPlacedComponents = componentBit(ComponentType::ChildLinks) |
    componentBit(ComponentType::Mobility) | componentBit(ComponentType::HitPoints);

// Nothing is placed further than this many hex steps from where it was asked for.
constexpr int kSearchRadius = 3;

// Water, Impassable and Blocked count alike here. waterHexFree uses this to pass over neighbours
// that cannot serve as the shore of a water hex.
bool isWaterLike(staticmodel::HexTerrainType type)
{
    return type == staticmodel::HexTerrainType::Water || type == staticmodel::HexTerrainType::Impassable ||
        type == staticmodel::HexTerrainType::Blocked;
}

// A hex at the map edge: a neighbour is missing or Blocked.
bool onEdge(const staticmodel::Hex& hex)
{
    for (int side = 0; side < 6; ++side) {
        const staticmodel::Hex* neighbour = hex.neighbour(side);
        if (neighbour == nullptr || neighbour->terrainType() == staticmodel::HexTerrainType::Blocked)
            return true;
    }
    return false;
}

// The centre of a hex at a given height.
ax::Vec3 pointOn(const staticmodel::Hex& hex, float z)
{
    const ax::Vec2 centre = hex.centre();
    return ax::Vec3{centre.x, centre.y, z};
}

// The whole-number part of a score in single precision, kept within the counter's range.
int32_t truncatedScore(float value)
{
    // NaN has to be caught first: it fails both range comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(value))
        return 0;
    // 2147483648.0f is 2^31, which a float holds exactly, while the largest int32_t (2^31 - 1) is
    // not a float value. Comparing with >= against 2^31 therefore catches each float too large for
    // the cast.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    // The cast drops the fraction towards zero: 7.9 gives 7 and -7.9 gives -7.
    return static_cast<int32_t>(value);
}

// Spawn types that add to the side's spawned-unit count and victory points. ScriptWithFlag is
// absent, and keepSideScore has already returned for it before asking.
bool countsAsSpawned(SpawnType type)
{
    return type == SpawnType::Script || type == SpawnType::Rule || type == SpawnType::ArmyDeployment ||
        type == SpawnType::ScriptAtEntity;
}

} // namespace

Spawner::Spawner(EntityManager& entities, components::BlueprintManager& blueprints, scripting::EventManager& events,
    logic::PositionInfo& positions, logic::MoveInfo& moves, const logic::CombatInfo& combat,
    const staticmodel::Mod& mod)
    : m_entities(entities)
    , m_blueprints(blueprints)
    , m_events(events)
    , m_positions(positions)
    , m_moves(moves)
    , m_combat(combat)
    , m_mod(mod)
{
}

// ---- Spawning -------------------------------------------------------------------------------

EntityID Spawner::spawn(const components::Blueprint* blueprint, EntityID id, SpawnType type, const ax::Vec3& position,
    uint32_t side)
{
    // The empty area name means that no arrival area is searched and the blueprint's Facing is
    // kept as it is.
    return spawnNamed(blueprint, id, type, position, side, std::string_view());
}

// Gives kNoEntity when there is no blueprint, no place to stand or no new identifier to be had. An
// identifier the caller passed in is returned even when the entity could not be created under it,
// so a valid result does not prove that a new entity was made.
EntityID Spawner::spawnNamed(const components::Blueprint* blueprint, EntityID id, SpawnType type,
    const ax::Vec3& requested, uint32_t side, std::string_view areaName)
{
    // A copy: the caller may pass another entity's Position, which a trigger could remove.
    const ax::Vec3 position = requested;
    if (blueprint == nullptr)
        return kNoEntity;
    // For these three types nothing is created, scored or announced here; the caller gets its
    // identifier back unchanged.
    if (type == SpawnType::ScenarioState || type == SpawnType::SavedGame || type == SpawnType::Morph)
        return id;

    Placement placement;
    // These types start from the caller's point. For the others the position argument is not used,
    // and findFreeHex takes the place from the arrival area or from the blueprint's Position.
    const bool atGivenPosition =
        type == SpawnType::Rule || type == SpawnType::ArmyDeployment || type == SpawnType::ScriptAtEntity;
    if (atGivenPosition)
        placement.position = position;
    // The side of the blueprint replaces the caller's. This type searches without an area, and in
    // that case findFreeHex uses the side it is given instead of reading the blueprint's
    // Allegiance.
    if (type == SpawnType::ScriptAtEntity) {
        if (const auto* allegiance = blueprint->component<components::AllegianceComponent>())
            side = allegiance->side;
    }
    const SearchArea searchArea = type == SpawnType::Script || type == SpawnType::Rule ||
            type == SpawnType::ScriptWithFlag ? SearchArea::Yes : SearchArea::No;
    // The search runs before anything is created, so a failed spawn leaves no entity, score or
    // event behind.
    if (!findFreeHex(*blueprint, placement, searchArea, side, areaName, atGivenPosition)) {
        logger_log(LOGGER_WARNING,
            "Failed to find spawning alternative hex for: %u, %s (This is not necessarily a bug, it might just be that the arrival area was too crowded.)",
            id, blueprint->name().c_str());
        return kNoEntity;
    }

    bool created = false;
    // kNoEntity asks the store for a fresh identifier. Any other value is requested as it stands
    // and may be refused, in which case id keeps its value for the children step below.
    if (id == kNoEntity) {
        id = m_entities.createEntity(false);
        created = id != kNoEntity;
    } else {
        created = m_entities.createEntityWithId(id, static_cast<int>(type));
        if (!created)
            logger_log(LOGGER_WARNING, "spawn of entity %u failed", id);
    }

    // The order matters: the components must exist before the score can read the side and before
    // the height can be fitted. EntitySpawned is fired once both are done, but before the unit
    // boards a carrier and before its permanent children exist.
    if (created) {
        m_entities.setBlueprint(id, blueprint);
        addComponents(id, *blueprint, type, position, placement, side, areaName);
        keepSideScore(id, type, side);
        fitToGround(id);
        m_events.fire(scripting::EventData::make(scripting::EventTypeId::EntitySpawned, uint32_t{id},
            static_cast<uint32_t>(type)));
        // Units spawned as Rule or ArmyDeployment are not put aboard here, even when the movement
        // rule accepted their hex as a boarding move.
        const bool mayBoard =
            type == SpawnType::Script || type == SpawnType::ScriptWithFlag || type == SpawnType::ScriptAtEntity;
        if (mayBoard && placement.boarding == gamerules::MovementAbility::kBoards)
            boardCarrier(id);
    }

    // An identifier that could not be created may name an existing entity: it still gets the
    // permanent children it lacks.
    if (id != kNoEntity) {
        // The blueprint is read back from the entity instead of using the argument, because a
        // refused identifier may belong to an entity made from another blueprint.
        spawnChildren(id, type, m_entities.getBlueprint(id));
        // This has to follow spawnChildren, since fixWeaponGroups works on the entities held in
        // the child links.
        if (!m_mod.mixedWeaponGroups()) {
            const auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(id);
            if (weapons != nullptr && weapons->gc == 2)
                fixWeaponGroups(id);
        }
    }
    return id;
}

// ---- The free hex search --------------------------------------------------------------------

gamerules::MovementContext Spawner::movementContext(const components::Blueprint& blueprint, uint32_t side)
{
    // The unit does not exist yet during the search, so the movement rule is shown the blueprint's
    // components in place of an entity's. The context holds plain pointers into the blueprint and
    // the entity store; use it for the search only and do not keep it once entities or components
    // are added.
    gamerules::MovementContext context;
    context.entities = &m_entities;
    context.positions = &m_positions;
    context.side = side;
    // The side number is also the identifier of the entity that carries the side's record, so it
    // can be looked up directly.
    context.sideComponent = m_entities.getComponent<components::SideComponent>(side);
    context.obstruction = blueprint.component<components::ObstructionComponent>();
    context.childLinks = blueprint.component<components::ChildLinksComponent>();
    context.quality = blueprint.component<components::QualityComponent>();
    context.hitPoints = blueprint.component<components::HitPointsComponent>();
    context.rangedWeapon = blueprint.component<components::RangedWeaponComponent>();
    context.moralePoints = blueprint.component<components::MoralePointsComponent>();
    context.formation = context.childLinks != nullptr ? context.childLinks->formation : nullptr;
    context.facing = blueprint.component<components::FacingComponent>();
    return context;
}

// On true, placement holds the spot to use and whether the unit boards there. On false, nothing
// suitable was found and the caller must not create the entity. The candidates are tried in a
// fixed order: the starting hex, the other free area hexes, then the rings around the start.
bool Spawner::findFreeHex(const components::Blueprint& blueprint, Placement& placement, SearchArea searchArea,
    uint32_t side, std::string_view areaName, bool givenPosition)
{
    const auto* blueprintPosition = blueprint.component<components::PositionComponent>();
    // A blueprint with no components, or with neither a Position nor any of the placed components,
    // does not stand on the map. It succeeds at once and placement stays as the caller set it.
    const bool placed = (blueprint.mask() & kPlacedComponents) != 0;
    if (blueprint.mask() == 0 || (blueprintPosition == nullptr && !placed))
        return true;

    // The arrival area's hexes without a unit, ascending.
    std::deque<int32_t> areaHexes;
    bool positioned = givenPosition || blueprintPosition != nullptr;
    if (searchArea == SearchArea::Yes) {
        if (!areaName.empty()) {
            const staticmodel::Area* area = m_world != nullptr ? m_world->findArea(areaName) : nullptr;
            const uint64_t units = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::BehaviourTree);
            if (area != nullptr) {
                // An area may name indices past the map's end; they hold no hex to stand on.
                for (int32_t index : area->hexes()) {
                    if (m_world->hexAt(index) != nullptr && !m_positions.anyEntityInHexWithComponents(index, units))
                        areaHexes.push_back(index);
                }
            }
            // The first free hex becomes the starting point and leaves the list, so that it is not
            // tested twice. With free hexes 12, 15 and 20 the unit starts at 12, then 15 and 20
            // are tried, and the ring search runs around 12.
            if (!areaHexes.empty()) {
                const staticmodel::Hex& first = *m_world->hexAt(areaHexes.front());
                placement.position = pointOn(first, m_world->groundHeightAt(first.centre(), staticmodel::HeightScale::MapUnits));
                areaHexes.pop_front();
                positioned = true;
            }
        } else if (blueprintPosition != nullptr) {
            placement.position = blueprintPosition->position;
        }
    }
    // A unit the rules place needs a point to start from: the given one, its own Position or a
    // hex of its arrival area.
    if (!positioned) {
        logger_log(LOGGER_WARNING, "Spawner: can't place '%s': it has no Position and no arrival area with room; nothing spawned",
            blueprint.name().c_str());
        return false;
    }

    // start is null when no world is loaded or when the point lies off the map.
    const staticmodel::Hex* start =
        m_world != nullptr ? m_world->hexAtPoint(ax::Vec2{placement.position.x, placement.position.y}) : nullptr;
    const auto* mobility = blueprint.component<components::MobilityComponent>();
    // Without a movement rule or a starting hex there is nothing to test, so the point is accepted
    // as it is. Past this line m_world is known to be set, which the rest of the search and
    // searchRings rely on.
    if (mobility == nullptr || start == nullptr || mobility->ability == nullptr)
        return true;
    // In an area search the movement rule is asked on behalf of the blueprint's own side, not the
    // side passed in. A blueprint without Allegiance takes the starting point untested.
    if (searchArea == SearchArea::Yes) {
        const auto* allegiance = blueprint.component<components::AllegianceComponent>();
        if (allegiance == nullptr)
            return true;
        side = allegiance->side;
    }

    const gamerules::MovementAbility& ability = *mobility->ability;
    const gamerules::MovementContext context = movementContext(blueprint, side);
    // moveCost also reports through its last argument whether the unit would board a carrier on
    // that hex. spawnNamed reads the value later, so it has to belong to the hex that is finally
    // accepted.
    if (gamerules::MovementAbility::allows(ability.moveCost(context, *start, placement.boarding)))
        return true;
    for (int32_t index : areaHexes) {
        // The dereference relies on the filter above, which put only indices with a hex into the
        // list.
        const staticmodel::Hex& hex = *m_world->hexAt(index);
        if (gamerules::MovementAbility::allows(ability.moveCost(context, hex, placement.boarding))) {
            placement.position = pointOn(hex, m_world->groundHeightAt(hex.centre(), staticmodel::HeightScale::MapUnits));
            return true;
        }
    }
    return searchRings(blueprint, *start, ability, context, placement);
}

// Breadth-first search over the neighbours of start, which itself is not tested again. It needs a
// loaded world. placement changes only when a hex is chosen, at the moment the function returns
// true.
bool Spawner::searchRings(const components::Blueprint& blueprint, const staticmodel::Hex& start,
    const gamerules::MovementAbility& ability, const gamerules::MovementContext& context, Placement& placement)
{
    // The unit keeps its blueprint's height above the ground.
    const auto* own = blueprint.component<components::PositionComponent>();
    // With a blueprint Position at z 12 over ground at 10, lift is 2, and on a hex at height 5 the
    // unit is placed at 7. fitToGround later resets this height for the entities it handles.
    const float lift = own == nullptr ? 0.0f
        : own->position.z - m_world->groundHeightAt(ax::Vec2{own->position.x, own->position.y}, staticmodel::HeightScale::MapUnits);
    // A unit asked for at the map edge takes an edge hex if one is found. For any other start the
    // first acceptable hex will do.
    const bool startOnEdge = onEdge(start);

    std::vector<bool> visited(static_cast<size_t>(m_world->hexCount()), false);
    std::deque<const staticmodel::Hex*> queue{&start};
    const staticmodel::Hex* inland = nullptr;
    int inlandBoarding = gamerules::MovementAbility::kNotBoarding;
    while (!queue.empty()) {
        const staticmodel::Hex* hex = queue.front();
        queue.pop_front();
        // A hex may be queued twice; looking at it again would find nothing new.
        if (visited[static_cast<size_t>(hex->index())])
            continue;
        visited[static_cast<size_t>(hex->index())] = true;
        for (int side = 0; side < 6; ++side) {
            const staticmodel::Hex* neighbour = hex->neighbour(side);
            // The distance is measured from start, not from the hex being expanded, so hexes
            // exactly three steps away still qualify and a winding path cannot lead further out.
            if (neighbour == nullptr || visited[static_cast<size_t>(neighbour->index())] ||
                start.distanceTo(*neighbour) > kSearchRadius)
                continue;
            // Reset for each neighbour, so that a boarding result from a rejected hex does not
            // carry over to the next one.
            int boarding = gamerules::MovementAbility::kNotBoarding;
            // Water hexes are judged by waterHexFree instead of the unit's movement rule, so
            // boarding stays kNotBoarding for them.
            const bool candidate = neighbour->terrainType() == staticmodel::HexTerrainType::Water
                ? waterHexFree(*neighbour, context.side)
                : gamerules::MovementAbility::allows(ability.moveCost(context, *neighbour, boarding));
            // Only rejected hexes are queued, so the search spreads through unsuitable ground. An
            // accepted hex either ends the search or, when it lies inland of an edge start, is
            // remembered without being expanded.
            if (!candidate) {
                queue.push_back(neighbour);
                continue;
            }
            if (!startOnEdge || onEdge(*neighbour)) {
                placement.position = pointOn(*neighbour, neighbour->z() + lift);
                placement.boarding = boarding;
                return true;
            }
            // Only the first inland hex is kept, together with its own boarding result, as a
            // fallback while the search for an edge hex goes on.
            if (inland == nullptr) {
                inland = neighbour;
                inlandBoarding = boarding;
            }
        }
    }
    // Reached when the queue has run dry without a direct match. Only an edge start can have a
    // fallback here, because any other start returns at its first acceptable hex.
    if (inland == nullptr || !startOnEdge)
        return false;
    placement.position = pointOn(*inland, inland->z() + lift);
    placement.boarding = inlandBoarding;
    return true;
}

// A water hex is judged by its shore: the first neighbour in side order that is not water-like
// decides alone. If sides 0 and 1 are water and side 2 is land, only side 2 is checked. A hex with
// no such neighbour is refused, which keeps units out of open water.
bool Spawner::waterHexFree(const staticmodel::Hex& water, uint32_t side)
{
    for (int s = 0; s < 6; ++s) {
        const staticmodel::Hex* shore = water.neighbour(s);
        if (shore == nullptr || isWaterLike(shore->terrainType()))
            continue;
        const uint64_t obstacles = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::Obstruction);
        // The shore hex must pass both tests: no entity found there for the obstacle components,
        // and no other entity reported in the zone for this side.
        return !m_positions.anyEntityInHexWithComponents(shore->index(), obstacles) &&
            !m_moves.otherEntityInZone(side, shore->index());
    }
    return false;
}

// ---- Creating the spawned entity ------------------------------------------------------------

void Spawner::addComponents(EntityID id, const components::Blueprint& blueprint, SpawnType type, const ax::Vec3& given,
    const Placement& placement, uint32_t side, std::string_view areaName)
{
    // Goes through the component types in their numeric order, so entities of one blueprint
    // receive their components in the same sequence each time.
    for (uint32_t t = 0; t < components::kComponentTypeCount; ++t) {
        const components::Component* component = blueprint.component(static_cast<ComponentType>(t));
        if (component == nullptr)
            continue;
        // The blueprint is shared by the entities made from it, so the changes below must go into
        // a clone and not into the blueprint's component.
        std::unique_ptr<components::Component> copy = component->clone();
        switch (copy->type()) {
        case ComponentType::Allegiance:
            // Only these two types take the caller's side; the others keep the one in the
            // blueprint.
            if (type == SpawnType::Rule || type == SpawnType::ArmyDeployment)
                static_cast<components::AllegianceComponent&>(*copy).side = side;
            break;
        case ComponentType::Facing:
            // faceArrivalPoint cuts the last character off the name, so it must not be called with
            // an empty one.
            if (!areaName.empty())
                faceArrivalPoint(static_cast<components::FacingComponent&>(*copy), placement.position, areaName);
            break;
        case ComponentType::Position:
            // A Rule spawn is stored at exactly the point the caller gave, even if the search
            // moved placement elsewhere. The other types stand where the search ended.
            static_cast<components::PositionComponent&>(*copy).position =
                type == SpawnType::Rule ? given : placement.position;
            break;
        default:
            break;
        }
        m_entities.addComponent(std::move(copy), id);
    }
    // A unit the rules place stands where the search put it, even when its blueprint says nowhere.
    if (blueprint.component<components::PositionComponent>() == nullptr &&
        (blueprint.mask() & kPlacedComponents) != 0) {
        // The loop above found no Position to clone for this blueprint, so one is made here by the
        // same choice between the given point and the search result.
        auto position = std::make_unique<components::PositionComponent>();
        position->position = type == SpawnType::Rule ? given : placement.position;
        m_entities.addComponent(std::move(position), id);
    }
}

void Spawner::faceArrivalPoint(components::FacingComponent& facing, const ax::Vec3& position,
    std::string_view areaName) const
{
    if (m_world == nullptr)
        return;
    // Hex indices are compared instead of coordinates, so a deployment point matches from anywhere
    // within the unit's hex.
    const int32_t hex = staticmodel::Hex::pointToHexIndex(m_world->grid(), ax::Vec2{position.x, position.y});
    // The points of an area share its name up to its last character ("north1", "north2": "north").
    std::vector<const staticmodel::DeploymentPoint*> points =
        m_world->deploymentsContaining(areaName.substr(0, areaName.size() - 1));
    // The last match wins in the loop below, so the sort settles ties: if points 3 and 7 share the
    // hex, the facing of point 7 remains. Without a match the blueprint's facing is kept.
    std::sort(points.begin(), points.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
    for (const staticmodel::DeploymentPoint* point : points) {
        if (staticmodel::Hex::pointToHexIndex(m_world->grid(), ax::Vec2{point->position.x, point->position.y}) == hex)
            facing.direction = point->facing;
    }
}

void Spawner::keepSideScore(EntityID id, SpawnType type, uint32_t side)
{
    // The score below is booked through the Allegiance component, so a unit whose blueprint has
    // none gets one with the caller's side first.
    if ((type == SpawnType::Rule || type == SpawnType::ArmyDeployment) &&
        m_entities.getComponent<components::AllegianceComponent>(id) == nullptr) {
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        allegiance->side = side;
        m_entities.addComponent(std::move(allegiance), id);
    }
    auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
    if (allegiance == nullptr)
        return;
    // The flag stays on the component, and the return keeps this spawn out of the side's totals.
    if (type == SpawnType::ScriptWithFlag) {
        allegiance->excludedFromStats = true;
        return;
    }
    // The exclusion flag can also come from the blueprint, since its Allegiance was cloned.
    // Objectives are not counted as units.
    if (!countsAsSpawned(type) || allegiance->excludedFromStats ||
        m_entities.getComponent<components::ObjectiveComponent>(id) != nullptr)
        return;
    auto* sideComponent = m_entities.getComponent<components::SideComponent>(allegiance->side);
    if (sideComponent == nullptr)
        return;
    sideComponent->spawnedUnitCount += 1;
    // The unit is counted even when it has no victory points. The total is cut to a whole number
    // at each spawn, so fractions do not add up: from 10, two units worth 2.75 each give 12 and
    // then 14, not 15.
    if (const auto* points = m_entities.getComponent<components::VictoryPointsComponent>(id))
        sideComponent->spawnedUnitVictoryPoints =
            truncatedScore(static_cast<float>(sideComponent->spawnedUnitVictoryPoints) + points->value);
}

void Spawner::boardCarrier(EntityID id)
{
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
    // A unit without Allegiance still looks for a slot, under kNoSide.
    const uint32_t side = allegiance != nullptr ? allegiance->side : components::kNoSide;
    const auto slot = gamerules::LandMovementAbility::findBoardingSlot(m_entities, m_positions,
        m_positions.getHexIndex(id), side, id);
    // Without a slot in its hex the unit simply stays where it was placed.
    if (!slot)
        return;
    // The component has to be there before the link is written. It is fetched again afterwards
    // instead of keeping a pointer across the addition.
    if (m_entities.getComponent<components::ParentLinkComponent>(id) == nullptr)
        m_entities.addComponent(std::make_unique<components::ParentLinkComponent>(), id);
    // Both ends of the link are written together, the carrier in the unit and the unit in the
    // carrier's slot; they must always agree.
    m_entities.getComponent<components::ParentLinkComponent>(id)->parent = slot->carrier;
    m_entities.getComponent<components::ChildLinksComponent>(slot->carrier)->links[slot->slot].entity = id;
}

void Spawner::fitToGround(EntityID id)
{
    if (m_world == nullptr)
        return;
    auto* position = m_entities.getComponent<components::PositionComponent>(id);
    // Only entities with Selectable or Cover are set to the ground height; others keep the height
    // from placement.
    if (position == nullptr ||
        !m_entities.hasAnyComponent(id, componentBit(ComponentType::Selectable) | componentBit(ComponentType::Cover)))
        return;
    // Entities with an indirect fire weapon, and below those with an Air movement ability, keep
    // the height they were given.
    if (m_combat.hasIndirectFireWeapon(id))
        return;
    const auto* mobility = m_entities.getComponent<components::MobilityComponent>(id);
    if (mobility != nullptr && mobility->ability != nullptr &&
        mobility->ability->kind() == gamerules::MovementAbilityType::Air)
        return;
    ax::Vec3& p = position->position;
    // Off the map there is no hex to stand on, so z is left alone.
    if (m_world->hexAtPoint(ax::Vec2{p.x, p.y}) != nullptr)
        p.z = m_world->groundHeightAt(ax::Vec2{p.x, p.y}, staticmodel::HeightScale::MapUnits);
}

// ---- Children and load completion -----------------------------------------------------------

void Spawner::postLoad(SpawnType type, const staticmodel::World& world)
{
    // Children come first because the later steps depend on them: a new child may itself need
    // setting on the ground, and fixWeaponGroups reaches weapons through the child links.
    for (EntityID id : m_entities.holdersInIdOrder(ComponentType::ChildLinks))
        spawnChildren(id, type, m_entities.getBlueprint(id));
    for (ComponentType staticPiece : {ComponentType::Cover, ComponentType::ControlPoint, ComponentType::Bridge}) {
        for (EntityID id : m_entities.holdersInIdOrder(staticPiece))
            setOnGround(id, world);
    }
    if (!m_mod.mixedWeaponGroups()) {
        for (EntityID id : m_entities.holdersInIdOrder(ComponentType::RangedWeapon)) {
            // Not checked for null, because the identifiers come from the list of RangedWeapon
            // holders.
            const auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(id);
            if (weapons->gc == 2)
                fixWeaponGroups(id);
        }
    }
}

// Unlike fitToGround this makes no exception for weapons or movement, and it uses the world passed
// to postLoad instead of m_world.
void Spawner::setOnGround(EntityID id, const staticmodel::World& world)
{
    auto* position = m_entities.getComponent<components::PositionComponent>(id);
    if (position == nullptr)
        return;
    ax::Vec3& p = position->position;
    p.z = world.groundHeightAt(ax::Vec2{p.x, p.y}, staticmodel::HeightScale::MapUnits);
}

// Fills the permanent child links that have no living entity. Links already filled are skipped, so
// it can be called again for the same parent, as happens after a refused identifier or a load.
void Spawner::spawnChildren(EntityID parent, SpawnType type, const components::Blueprint* blueprint)
{
    if (blueprint == nullptr)
        return;
    const components::Blueprint* source = blueprint->fileRoot();
    if (source == nullptr)
        return;
    // A blueprint that lists no children of its own takes its parent's list. This goes up one
    // level only, and the two lists are not merged.
    if (source->children().empty() && source->parent() != nullptr && !source->parent()->children().empty())
        source = source->parent();

    ax::Vec3 parentPosition;
    if (const auto* position = m_entities.getComponent<components::PositionComponent>(parent))
        parentPosition = position->position;
    auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent);
    if (links == nullptr)
        return;

    for (const auto& [index, childName] : source->children()) {
        // The index comes from blueprint data and may not fit the component. With three links, 0
        // to 2 are accepted, while -1 or 3 is logged and skipped and the remaining children are
        // still handled.
        if (index < 0 || static_cast<size_t>(index) >= links->links.size()) {
            logger_log(LOGGER_WARNING, "Entity %u: Blueprint '%s' expects childLink index %d, but only have %zu", parent,
                source->name().c_str(), index, links->links.size());
            continue;
        }
        components::ChildLink& link = links->links[static_cast<size_t>(index)];
        if (!link.permanent || m_entities.exists(link.entity))
            continue;
        if (childName.empty()) {
            logger_log(LOGGER_WARNING,
                "Entity %u (blueprint '%s'): Child link index %d is marked as permanent, but there is no child blueprint name to spawn!",
                parent, source->name().c_str(), index);
            continue;
        }
        const components::Blueprint* childBlueprint = m_blueprints.findBlueprint(childName, components::BlueprintManager::Warn::Yes);
        if (childBlueprint == nullptr)
            continue;
        // A link can name an entity that does not exist yet. The child is then created under that
        // same identifier, so that the link stays valid; only an empty link gets a fresh one.
        EntityID child = link.entity;
        if (child == kNoEntity) {
            child = m_entities.createEntity(false);
        } else if (!m_entities.createEntityWithId(child, static_cast<int>(type))) {
            child = kNoEntity;
        }
        // Covers both ways of failing, no fresh identifier and a refused one. The link is left as
        // it was.
        if (child == kNoEntity) {
            logger_log(LOGGER_WARNING, "Entity %u: could not create the child of link index %d", parent, index);
            continue;
        }
        m_entities.setBlueprint(child, childBlueprint);
        // A child gets plain copies of its blueprint's components. It is not scored, fitted to the
        // ground or announced with EntitySpawned here, and its own children are not spawned by
        // this call.
        for (uint32_t t = 0; t < components::kComponentTypeCount; ++t) {
            const components::Component* component = childBlueprint->component(static_cast<ComponentType>(t));
            if (component == nullptr)
                continue;
            std::unique_ptr<components::Component> copy = component->clone();
            // A child whose blueprint has a Position starts at the parent's point; one without a
            // Position is not given any.
            if (copy->type() == ComponentType::Position)
                static_cast<components::PositionComponent&>(*copy).position = parentPosition;
            m_entities.addComponent(std::move(copy), child);
        }
        // Adding components may have moved the parent's link storage: look the slot up again.
        links = m_entities.getComponent<components::ChildLinksComponent>(parent);
        links->links[static_cast<size_t>(index)].entity = child;
        auto parentLink = std::make_unique<components::ParentLinkComponent>();
        parentLink->parent = parent;
        // The child's blueprint may have brought its own ParentLink. It is removed first, so that
        // the one added next is the only one and points to this parent.
        m_entities.removeComponent(child, ComponentType::ParentLink);
        m_entities.addComponent(std::move(parentLink), child);
        // Only a morph announces its new children; for the other spawn types they appear without
        // an event from here.
        if (type == SpawnType::Morph)
            m_events.fire(scripting::EventData::make(scripting::EventTypeId::SpawnedOnMorph, uint32_t{child}));
    }
}

// Changes the weapons of the permanent children, not those of the unit itself. Entities in links
// that are not permanent keep their values.
void Spawner::fixWeaponGroups(EntityID id)
{
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
    if (links == nullptr)
        return;
    for (const components::ChildLink& link : links->links) {
        if (!link.permanent)
            continue;
        if (auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(link.entity)) {
            for (auto& weapon : weapons->links)
                weapon.g = 1;
        }
    }
}

} // namespace state
