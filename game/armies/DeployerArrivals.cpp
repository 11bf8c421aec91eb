// The deployer's services after the first deployment: a campaign's carried-over units at their
// named places, reserves brought in by script, and the target hexes of preplanned turns once the
// off-map units are laid out.
#include "armies/Deployer.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ChildLinksComponent.h"
#include "components/CoreForceComponent.h"
#include "components/DraftEntity.h"
#include "components/DeploymentComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/StaticDrawComponent.h"
#include "components/SymbolDrawComponent.h"
#include "core/PlayerRoster.h"
#include "gamerules/Die.h"
#include "logic/PositionInfo.h"
#include "logic/Spawner.h"
#include "scripting/EventData.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace armies {

// Core units are spawned before the optional ones, all for the local player's side. Without a
// world nothing is spawned and m_deployed keeps its value.
void Deployer::deployCarryOver(const CarriedUnits& core, const CarriedUnits& optional)
{
    if (m_world == nullptr)
        return;
    // onOffMapLayout does nothing until this flag is set, so a carried-over deployment has to set
    // it too.
    m_deployed = true;
    const uint32_t side = m_deps.players.getLocalPlayer();
    // The recovery mode is the aiDifficulty of the first side, in id order, that is not the local
    // player; with no other side it stays 1.
    int32_t mode = 1;
    for (const uint32_t entity : m_deps.entities.holdersInIdOrder(components::ComponentType::Side)) {
        if (entity == side)
            continue;
        mode = static_cast<int32_t>(m_deps.entities.getComponent<components::SideComponent>(entity)->aiDifficulty);
        break;
    }
    for (const CarriedUnit& unit : core)
        deployCarriedUnit(unit, true, side, mode);
    for (const CarriedUnit& unit : optional)
        deployCarriedUnit(unit, false, side, mode);
}

// Finds the place, spawns the unit there, then writes the carried values onto the new entity. Hit
// points, facing and the core marker come last because they need the id that the spawn returns.
void Deployer::deployCarriedUnit(const CarriedUnit& unit, bool core, uint32_t side, int32_t recoveryMode)
{
    // A unit with no hit points left is not carried over, which also keeps the later cast to
    // uint32_t from wrapping a negative value.
    if (unit.blueprint == nullptr || unit.hitPoints <= 0)
        return;
    // The world's points number themselves, not entities: the unit takes an automatic identifier.
    uint32_t id = state::kNoEntity;
    // These values stand when the unit names no place or no point is found for it: the unit is
    // still spawned, at (2, 2) and facing (0, 1).
    ax::Vec3 position{2.0f, 2.0f, 0.0f};
    ax::Vec2 facing{0.0f, 1.0f};
    if (unit.place != nullptr && m_world != nullptr) {
        const std::string place = vdl::utils::StringPool::c_str(unit.place);
        std::vector<const staticmodel::DeploymentPoint*> items = m_world->deploymentsContaining(place);
        // The world keeps its points unordered: file identifiers give them an order.
        std::sort(items.begin(), items.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
        if (items.empty()) {
            logger_log(LOGGER_WARNING, "No such deployment: '%s'", place.c_str());
        } else {
            // A point named exactly as the place wins, else the lowest id. If place "Hill" finds
            // points 4 "Hill 2" and 9 "Hill", point 9 is taken.
            const auto exact = std::find_if(items.begin(), items.end(), [&](const auto* item) { return item->name == place; });
            const staticmodel::DeploymentPoint* item = exact != items.end() ? *exact : items.front();
            position = item->position;
            facing = item->facing;
        }
    }
    // A blueprint without a place or a facing of its own (the mod's units get theirs from the
    // scenario) gets them as values of the unit.
    components::DraftEntity placement;
    if (unit.blueprint->component<components::PositionComponent>() == nullptr)
        placement.put(std::make_unique<components::PositionComponent>());
    if (unit.blueprint->component<components::FacingComponent>() == nullptr)
        placement.put(std::make_unique<components::FacingComponent>());
    id = placement.empty() ? m_deps.spawner.spawn(unit.blueprint, id, state::SpawnType::ArmyDeployment, position, side)
                           : spawnUnit(placement, *unit.blueprint, position, side);
    if (id == state::kNoEntity)
        return;
    // With c at 3 and f at 10, mode 0 gives 10, mode 1 gives 4 and any other mode leaves 3. A
    // value already at or above f stays as carried.
    if (auto* hitPoints = m_deps.entities.getComponent<components::HitPointsComponent>(id)) {
        hitPoints->c = static_cast<uint32_t>(unit.hitPoints);
        if (recoveryMode == 0 && hitPoints->c < hitPoints->f)
            hitPoints->c = hitPoints->f;
        else if (recoveryMode == 1 && hitPoints->c < hitPoints->f)
            hitPoints->c += 1;
    }
    if (auto* facingComponent = m_deps.entities.getComponent<components::FacingComponent>(id))
        facingComponent->direction = facing;
    // Optional units stay unmarked. The marker's persistentName is the place handle, which is null
    // for a core unit without a place.
    if (core) {
        auto marker = std::make_unique<components::CoreForceComponent>();
        marker->persistentName = unit.place;
        m_deps.entities.addComponent(std::move(marker), id);
    }
}

// Tells whether addReserves may bring this entity in: it must be placed, belong to the side and
// not be deployed yet. The entity must hold a DeploymentComponent, as those that addReserves
// passes do.
bool Deployer::waitsForReserves(uint32_t id, uint32_t side) const
{
    const uint64_t placed = components::componentBit(components::ComponentType::Position) |
        components::componentBit(components::ComponentType::Allegiance);
    if (!m_deps.entities.hasComponents(id, placed) ||
        m_deps.entities.getComponent<components::AllegianceComponent>(id)->side != side)
        return false;
    const auto* deployment = m_deps.entities.getComponent<components::DeploymentComponent>(id);
    if (deployment->deployed)
        return false;
    if (deployment->area != nullptr)
        return true;
    // Held back by the army deployer: a random arrival only once its roll has succeeded.
    return deployment->turn == kReserveTurn && deployment->alternativeArea != nullptr &&
        (deployment->arrivalChance <= 0 || deployment->mayDeploy);
}

// Picks the hex for one waiting unit, or null when none will take it. The unit comes in either at
// the points named by area or on a hex of alternativeArea. Only the second way sets facing; a unit
// arriving by area keeps the direction it has.
const staticmodel::Hex* Deployer::arrivalHex(uint32_t id, uint32_t side, const components::Blueprint& blueprint,
    std::optional<ax::Vec2>& facing) const
{
    const auto* mobility = m_deps.entities.getComponent<components::MobilityComponent>(id);
    const gamerules::MovementAbility* ability = mobility != nullptr ? mobility->ability : nullptr;
    const auto* deployment = m_deps.entities.getComponent<components::DeploymentComponent>(id);
    int attach = 0;
    if (deployment->area != nullptr) {
        std::vector<const staticmodel::DeploymentPoint*> arrivals =
            m_world->deploymentsNamed(vdl::utils::StringPool::c_str(deployment->area), static_cast<int32_t>(side));
        std::sort(arrivals.begin(), arrivals.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
        for (const staticmodel::DeploymentPoint* arrival : arrivals) {
            const staticmodel::Hex* hex = m_world->hexAtPoint(ax::Vec2{arrival->position.x, arrival->position.y});
            if (hex != nullptr && canPlaceAt(blueprint, side, ability, *hex, attach))
                return hex;
        }
        return nullptr;
    }
    // A unit the army held back comes in at the rear of its area (the hex farthest from the
    // enemy's areas first), on a hex no other unit stands on, turned towards the enemy.
    const staticmodel::Area* area = m_world->findArea(vdl::utils::StringPool::c_str(deployment->alternativeArea));
    // On this path waitsForReserves has already required alternativeArea to be set. An area name
    // the world does not know means no arrival.
    if (area == nullptr)
        return nullptr;
    const std::set<int32_t> enemy = enemyDeploymentHexes(side);
    std::vector<std::pair<float, int32_t>> rearFirst;
    for (const int32_t index : area->hexes()) {
        const staticmodel::Hex* hex = m_world->hexAt(index);
        if (hex == nullptr)
            continue;
        // Each hex is rated by the squared distance to its nearest enemy hex, which orders like
        // the distance itself: ratings 16, 49, 25 are tried as 49, 25, 16. Without enemy hexes all
        // rate FLT_MAX and the stable sort keeps the area's order.
        float least = FLT_MAX;
        for (const int32_t other : enemy)
            least = std::min(least, (hex->centre() - m_world->hexAt(other)->centre()).lengthSquared());
        rearFirst.emplace_back(least, index);
    }
    std::stable_sort(rearFirst.begin(), rearFirst.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [distance, index] : rearFirst) {
        const staticmodel::Hex* hex = m_world->hexAt(index);
        if (m_deps.positions.anyEntityInHexWithComponents(index, kUnitMask) ||
            !canPlaceAt(blueprint, side, ability, *hex, attach) || attach == 2)
            continue;
        facing = facingTowards(hex->centre(), enemy);
        return hex;
    }
    return nullptr;
}

// Brings in up to count waiting units, drawn with the die; fewer arrive when the candidates run
// out. They are listed once, in id order, so equal die values draw from an equal list.
void Deployer::addReserves(uint32_t side, uint32_t count)
{
    if (m_world == nullptr || count == 0)
        return;
    std::vector<uint32_t> candidates;
    for (const uint32_t id : m_deps.entities.holdersInIdOrder(components::ComponentType::Deployment))
        if (waitsForReserves(id, side))
            candidates.push_back(id);
    while (count > 0 && !candidates.empty()) {
        // A drawn unit leaves the list whether or not it can arrive, which ends the loop, but only
        // an arrival lowers count. With units 5, 8, 11 and count 2, a die value of 7 gives index
        // 1, unit 8. If that finds no hex, a next value of 4 gives index 0, unit 5, with two
        // arrivals still wanted.
        const size_t position = m_deps.die.next() % candidates.size();
        const uint32_t id = candidates[position];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(position));
        const components::Blueprint* blueprint = m_deps.entities.getBlueprint(id);
        if (blueprint == nullptr) {
            logger_log(LOGGER_WARNING, "Reserve candidate entity %u lacks original blueprint", id);
            continue;
        }
        std::optional<ax::Vec2> facing;
        const staticmodel::Hex* hex = arrivalHex(id, side, *blueprint, facing);
        if (hex == nullptr)
            continue;
        // waitsForReserves has required this component. The old point is saved before it is
        // overwritten because moveLinkedChildren needs both.
        auto* point = m_deps.entities.getComponent<components::PositionComponent>(id);
        const ax::Vec3 old = point->position;
        const ax::Vec2 centre = hex->centre();
        point->position = ax::Vec3{centre.x, centre.y, old.z};
        if (auto* turned = m_deps.entities.getComponent<components::FacingComponent>(id); turned != nullptr && facing)
            turned->direction = *facing;
        if (auto* model = m_deps.entities.getComponent<components::ModelDrawComponent>(id))
            model->changed = true;
        if (auto* statics = m_deps.entities.getComponent<components::StaticDrawComponent>(id))
            statics->changed = true;
        if (auto* symbol = m_deps.entities.getComponent<components::SymbolDrawComponent>(id))
            symbol->changed = true;
        moveLinkedChildren(id, old, point->position);
        // From here on waitsForReserves refuses the unit, so a later call cannot bring it in
        // twice.
        m_deps.entities.getComponent<components::DeploymentComponent>(id)->deployed = true;
        // The next pass asks the same object which hexes are occupied, so it is told of each move
        // before another unit is placed.
        m_deps.positions.markDirty();
        // The arrival is the battle's news: the battle log records it and the event log says so.
        m_deps.events.fire(scripting::EventData::make(
            scripting::EventTypeId::Deployment, id, static_cast<uint32_t>(hex->index())));
        --count;
    }
}

// Shifts directly linked children only; a child's own links are not followed. When the parent goes
// from (2, 2, 0) to (10, 6, 0), a child at (3, 2, 1) ends at (11, 6, 1).
void Deployer::moveLinkedChildren(uint32_t entity, const ax::Vec3& oldPoint, const ax::Vec3& newPoint)
{
    const auto* links = m_deps.entities.getComponent<components::ChildLinksComponent>(entity);
    if (links == nullptr)
        return;
    const ax::Vec3 shift{newPoint.x - oldPoint.x, newPoint.y - oldPoint.y, newPoint.z - oldPoint.z};
    for (const auto& link : links->links) {
        if (link.entity == state::kNoEntity)
            continue;
        // Each child keeps its offset from the parent.
        if (auto* child = m_deps.entities.getComponent<components::PositionComponent>(link.entity))
            child->position = ax::Vec3{child->position.x + shift.x, child->position.y + shift.y, child->position.z + shift.z};
    }
}

// Gives each side one hex in the middle column: a quarter down the row count for a north home
// edge, three quarters for a south one, half for the rest.
std::map<uint32_t, int32_t> Deployer::offMapLayoutHexes() const
{
    std::map<uint32_t, int32_t> hexes;
    if (m_world == nullptr)
        return hexes;
    for (const uint32_t entity : m_deps.entities.holdersInIdOrder(components::ComponentType::Side)) {
        const auto* side = m_deps.entities.getComponent<components::SideComponent>(entity);
        const float share = side->homeEdge == components::HomeEdge::North ? 0.25f
            : side->homeEdge == components::HomeEdge::South               ? 0.75f
                                                                          : 0.5f;
        // nearbyint rounds halves to even in the default rounding mode. With 21 columns and 30
        // rows, 10.5 becomes column 10 and, for North, 7.5 becomes row 8, so the index is 8 * 21 +
        // 10 = 178.
        const auto column = static_cast<int32_t>(std::nearbyint(static_cast<float>(m_world->cols()) * 0.5f));
        const auto row = static_cast<int32_t>(std::nearbyint(static_cast<float>(m_world->rows()) * share));
        const ax::Vec2 centre = staticmodel::Hex::pointForIndex(m_world->grid(), row * m_world->cols() + column);
        hexes[entity] = staticmodel::Hex::pointToHexIndex(m_world->grid(), centre);
    }
    return hexes;
}

// Overwrites the hex of every planned record with the one for the unit's side. Units without an
// allegiance, or whose side has no entry, keep their hexes; so do all units when there is no
// world.
void Deployer::onOffMapLayout()
{
    if (!m_deployed)
        return;
    const std::map<uint32_t, int32_t> hexes = offMapLayoutHexes();
    for (const uint32_t id : m_deps.entities.holdersInIdOrder(components::ComponentType::Plan)) {
        const auto* allegiance = m_deps.entities.getComponent<components::AllegianceComponent>(id);
        if (allegiance == nullptr)
            continue;
        const auto found = hexes.find(allegiance->side);
        if (found == hexes.end())
            continue;
        for (auto& record : m_deps.entities.getComponent<components::PlanComponent>(id)->planned)
            record.hex = found->second;
    }
}

} // namespace armies
