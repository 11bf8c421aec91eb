/*
 * Turns a chosen army list into units standing on the map for one side. The deploy method draws
 * the reserves first, gathers the areas of the remaining groups, ranks the hexes of those areas
 * once by distance to the enemy, and passes that ranking to deployUnit for each unit in list
 * order. Occupancy is not part of the ranking, so each unit is checked against those spawned
 * before it, and the order of groups and units decides who finds room first. The game die decides
 * the reserves, while hex shuffles draw on a separate random source. A world must be set
 * beforehand, and the blueprints made for spawned units are kept until the world is set to none.
 */
#include "armies/Deployer.h"

#include "armies/ArmyFiles.h"
#include "armies/ArmySpec.h"
#include "armies/ArmySpecChoice.h"
#include "armies/EntityGroup.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/ChildLinksComponent.h"
#include "components/DeploymentComponent.h"
#include "components/DraftEntity.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PlanComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "core/PlayerRoster.h"
#include "gamerules/Die.h"
#include "gamerules/MovementContext.h"
#include "logic/BehaviourQueries.h"
#include "logic/EntityInfo.h"
#include "logic/OrderType.h"
#include "logic/PositionInfo.h"
#include "logic/Spawner.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Log.h"
#include "utils/TextLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <tuple>

namespace armies {

using components::ComponentType;
using components::componentBit;

namespace deployer {

// Stays in force when a group names no area, or when the named area is missing or has no hexes.
const ax::Vec3 kDefaultPosition{2.0f, 2.0f, 0.0f};
// Shared by held-back units and off-map arrivals alike; they are not spread out at this stage.
const ax::Vec3 kOffMapPosition{-2.0f, 0.0f, 0.0f};
const ax::Vec3 kAirStrikePosition{-4.0f, -4.0f, 1.5f};

// Fisher-Yates from the back: each pass swaps the last open slot with one drawn from the slots up
// to and including it. It relies on below(i) giving a value under i. Lists of zero or one item
// draw no random number, so they leave the random sequence untouched.
template <typename T>
void shuffle(std::vector<T>& items, ArmyRandom& random)
{
    for (size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[random.below(static_cast<uint32_t>(i))]);
}

// Side 2 with area "north" gives "deploy2-north". An empty area stays empty instead of becoming
// "deploy2-", because deployUnit takes an empty name to mean that no area was asked for.
std::string areaName(uint32_t side, const std::string& area)
{
    return area.empty() ? std::string() : "deploy" + std::to_string(side) + "-" + area;
}

} // namespace deployer

Deployer::Deployer(const Deps& deps) : m_deps(deps)
{
    // The callback captures this object, so the subscription must not outlive it; the destructor
    // removes it under the same key.
    m_deps.events.subscribe(scripting::EventTypeId::OffMapLayout, this, [this] { onOffMapLayout(); });
}

Deployer::~Deployer()
{
    m_deps.events.unsubscribe(scripting::EventTypeId::OffMapLayout, this);
}

// The world is borrowed, not owned. Passing none also frees the made blueprints, so the entities
// spawned from them must be gone by then. Switching straight from one world to another keeps them.
void Deployer::setWorld(const staticmodel::World* world)
{
    m_world = world;
    // The entities of the closed scenario are gone, and with them the last users of their blueprints.
    if (world == nullptr)
        m_madeBlueprints.clear();
}

// ---- One army ----

void Deployer::deploy(const ArmySpecChoice& choice, uint32_t side)
{
    if (m_world == nullptr)
        return;
    if (m_deps.log != nullptr)
        m_deps.log->logDeployForce(side, choice);
    // Set before any unit is placed, so it says that a deployment was run, not that a unit was
    // spawned.
    m_deployed = true;
    // The order matters: the area list leaves out the reserves, and the ranking needs both the
    // areas and the unit count.
    const std::set<int32_t> reserves = chooseReserves(choice);
    int32_t unitCount = 0;
    const std::set<std::string> areas = collectDeploymentAreas(choice, side, reserves, unitCount);
    const Ranking ranking = rankDeploymentHexes(side, areas, unitCount);
    const ArmySpec& spec = choice.spec();
    for (int32_t index = 0; index < spec.groupCount(); ++index) {
        // State 0 means the group was not taken; the reserve draw, the area list and the log apply
        // the same test.
        if (choice.stateAt(index) == 0)
            continue;
        const ArmySpecGroup* group = spec.groupAt(index);
        UnitOrders orders;
        orders.side = side;
        orders.group = group;
        orders.inReserve = reserves.count(index) != 0;
        orders.heldBack = orders.inReserve || group->randomArrival >= 1 ||
            (group->arriveOffMap && !m_deps.mod.showOffMapArtillery());
        // A reserve comes in where its group's reserves do; a group that names no reserve area
        // (and a unit held back for another reason) comes in where it would have deployed.
        const std::string reserveArea = orders.inReserve ? group->effectiveReserveArea() : std::string();
        orders.areaName = deployer::areaName(side, reserveArea.empty() ? group->effectiveDeploymentArea() : reserveArea);
        // Starts empty for each group, so a unit looks for a transport only among units of its own
        // group, and only those listed before it.
        std::vector<uint32_t> groupList;
        for (int32_t u = 0; u < group->entityGroup->unitCount(); ++u) {
            const EntityGroup::Unit unit = group->entityGroup->unitAt(u);
            if (unit.overrides != nullptr)
                deployUnit(unit.blueprintName, unit.overrides, orders, groupList, ranking);
        }
    }
}

// Moves randomly picked groups into reserve until the points left for immediate deployment reach
// the target, or the next pick would take them below it. The reserve share can therefore fall
// short of the wanted one but does not exceed it, apart from rounding to whole points.
std::set<int32_t> Deployer::chooseReserves(const ArmySpecChoice& choice)
{
    float percentage = 0.0f;
    if (const auto* turn = state::turnCounter(m_deps.entities))
        percentage = turn->reservesPercentage;
    // A share outside 0 to 100 % (or not a number) has no meaning: it is held to the nearest end.
    percentage = std::isnan(percentage) ? 0.0f : std::clamp(percentage, 0.0f, 100.0f);
    const ArmySpec& spec = choice.spec();
    const int32_t total = choice.points();
    // The target is the number of points that should remain on the map at the start: 1000 points
    // with 25 % in reserve give 750.
    const float target = std::nearbyint((1.0f - percentage * 0.01f) * static_cast<float>(total));
    std::vector<int32_t> immediate;
    for (int32_t i = 0; i < spec.groupCount(); ++i)
        if (choice.stateAt(i) != 0)
            immediate.push_back(i);
    std::set<int32_t> reserves;
    int32_t left = total;
    while (static_cast<float>(left) > target && !immediate.empty()) {
        // Each pass takes two numbers from the die, even when the picked group is then turned
        // down, so the number of passes affects what later users of the die get.
        const uint32_t r1 = m_deps.die.next();
        const uint32_t r2 = m_deps.die.next();
        const size_t position = r1 % immediate.size();
        const ArmySpecGroup* group = spec.groupAt(immediate[position]);
        const uint32_t roll = r2 % 3;
        // A core group is accepted on one roll in three, an optional one on two in three, so
        // reserves lean towards optional groups. A rejected group stays in the list and can be
        // picked again.
        const bool considered = group->nonOptional ? roll == 2 : roll != 0;
        if (!considered)
            continue;
        // The first accepted group that would go below the target ends the draw, even if a smaller
        // one would still fit. With 1000 points and a target of 750, a 200-point group leaves 800;
        // a 100-point group picked next would leave 700, so the draw stops at 800.
        if (static_cast<float>(left - group->points) < target)
            break;
        reserves.insert(immediate[position]);
        left -= group->points;
        immediate.erase(immediate.begin() + static_cast<std::ptrdiff_t>(position));
    }
    logReserves(choice, reserves, percentage, total, left);
    return reserves;
}

// The last parameter is the points total of the groups that deploy at once, not their number; the
// reserve total is what remains of the whole army.
void Deployer::logReserves(const ArmySpecChoice& choice, const std::set<int32_t>& reserves, float percentage,
    int32_t total, int32_t immediate) const
{
    const ArmySpec& spec = choice.spec();
    auto rowOf = [&](int32_t index) {
        const ArmySpecGroup* group = spec.groupAt(index);
        return vdl::utils::TableRow{std::to_string(group->points), group->name, group->nonOptional ? "Core" : ""};
    };
    std::vector<vdl::utils::TableRow> rows;
    rows.push_back({"\nArmy '" + choice.name() + "': Immediate deployment:"});
    for (int32_t i = 0; i < spec.groupCount(); ++i)
        if (choice.stateAt(i) != 0 && reserves.count(i) == 0)
            rows.push_back(rowOf(i));
    rows.push_back({std::to_string(immediate), "Total", ""});
    // An army worth no points would divide by zero, so its actual share is given as 0 %.
    const float actual = total == 0 ? 0.0f : static_cast<float>(total - immediate) / static_cast<float>(total) * 100.0f;
    rows.push_back({fmt::format("Reserves (desired {:0.1f}%, actual {:0.1f}%):", percentage, actual)});
    for (const int32_t index : reserves)
        rows.push_back(rowOf(index));
    rows.push_back({std::to_string(total - immediate), "Total", ""});
    logger_log(LOGGER_DEBUG, "%s", vdl::utils::formatTable(rows, {true, false, false}).c_str());
}

// The count is reset here and then covers the units expected to need a hex. It sets how many hexes
// rankDeploymentHexes sends to the back, so units that take no hex would distort it.
std::set<std::string> Deployer::collectDeploymentAreas(const ArmySpecChoice& choice, uint32_t side,
    const std::set<int32_t>& reserves, int32_t& unitCount)
{
    std::set<std::string> areas;
    unitCount = 0;
    const ArmySpec& spec = choice.spec();
    for (int32_t index = 0; index < spec.groupCount(); ++index) {
        if (choice.stateAt(index) == 0 || reserves.count(index) != 0)
            continue;
        const ArmySpecGroup* group = spec.groupAt(index);
        const std::string area = deployer::areaName(side, group->effectiveDeploymentArea());
        for (int32_t u = 0; u < group->entityGroup->unitCount(); ++u) {
            const EntityGroup::Unit unit = group->entityGroup->unitAt(u);
            // The deploy method skips units without overrides too, so the two must keep the same
            // test for the count to match what is placed.
            if (unit.overrides == nullptr)
                continue;
            const components::Blueprint* blueprint =
                m_deps.blueprints.findBlueprint(unit.blueprintName, components::BlueprintManager::Warn::No);
            // Unknown blueprints are not spawned, and air strike units get a fixed position
            // instead of a hex.
            if (blueprint == nullptr || isAirStrikeUnit(*blueprint))
                continue;
            areas.insert(area);
            ++unitCount;
        }
    }
    return areas;
}

// Lists the side's hexes nearest to the enemy first, then marks where groups of nearly equal
// distance begin, so that deployUnit can choose at random within such a group.
Deployer::Ranking Deployer::rankDeploymentHexes(uint32_t side, const std::set<std::string>& areas, int32_t unitCount)
{
    Ranking ranking;
    if (m_world == nullptr)
        return ranking;
    // A set, so a hex shared by two areas counts once, and the ascending order gives the sort
    // below a fixed starting point.
    std::set<int32_t> own;
    for (const uint32_t entity : m_deps.entities.holdersInIdOrder(ComponentType::Side)) {
        if (entity != side)
            continue;
        std::vector<const staticmodel::Area*> found;
        m_world->areasWithPrefix("deploy" + std::to_string(entity) + "-", found);
        for (const staticmodel::Area* area : found)
            if (areas.count(area->name()) != 0)
                for (const int32_t hex : area->hexes())
                    if (m_world->hexAt(hex) != nullptr)
                        own.insert(hex);
    }
    ranking.enemyHexes = enemyDeploymentHexes(side);
    std::vector<ax::Vec2> enemyCentres;
    // Indexes without a hex were filtered out when the set was built, so the lookup needs no null
    // test here. The same holds for the side's own hexes below.
    for (const int32_t hex : ranking.enemyHexes)
        enemyCentres.push_back(m_world->hexAt(hex)->centre());
    // Ascending hex order, then by distance; with no enemy hexes every distance is the same and the
    // order stays ascending. The root of the least square is the least distance.
    std::vector<std::pair<float, int32_t>> candidates;
    for (const int32_t hex : own) {
        const ax::Vec2 centre = m_world->hexAt(hex)->centre();
        float least = FLT_MAX;
        for (const ax::Vec2& enemy : enemyCentres)
            least = std::min(least, (centre - enemy).lengthSquared());
        candidates.emplace_back(enemyCentres.empty() ? FLT_MAX : std::sqrt(least), hex);
    }
    // Stable, so hexes at equal distance stay in ascending order and the result does not depend on
    // the sort's implementation.
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    const size_t n = candidates.size();
    if (n > 0) {
        // The share of hexes the army would fill. From 95 % upwards there is too little spare room
        // to vary, and the order is left alone.
        const float share = static_cast<float>(unitCount) / static_cast<float>(n);
        if (share < 0.95f) {
            // Some hexes away from the front go to the back, so that armies smaller than their area
            // do not always stand in the same places.
            const auto k = static_cast<size_t>(std::floor((1.0f - share) * 0.6f * static_cast<float>(n)));
            std::vector<int32_t> shuffled(own.begin(), own.end());
            deployer::shuffle(shuffled, m_deps.random);
            for (size_t i = 0; i < k && i < shuffled.size(); ++i) {
                // The search cannot fail: both lists hold the same hexes, and a moved one is put
                // back at the end before the next search.
                const auto found = std::find_if(candidates.begin(), candidates.end(),
                    [&](const auto& candidate) { return candidate.second == shuffled[i]; });
                const auto moved = *found;
                candidates.erase(found);
                candidates.push_back(moved);
            }
        }
    }
    // A band runs while distances stay within 0.1 of the one that opened it. Distances 3.0, 3.05
    // and 3.5 open bands at positions 0 and 2. The lower limit is needed for the hexes moved to
    // the back, where a distance can drop again: 3.0 after 3.5 opens another band.
    float band = FLT_MIN;
    for (size_t j = 0; j < candidates.size(); ++j) {
        const float d = candidates[j].first;
        ranking.ordered.push_back(candidates[j].second);
        ranking.distances.push_back(d);
        if (d > band || d < band - 0.2f) {
            ranking.bands.push_back(j);
            band = d + 0.1f;
        }
    }
    return ranking;
}

// Picks a position, spawns the unit there, then fills in its components. The position comes first
// because spawning, facing and boarding all depend on it.
void Deployer::deployUnit(const std::string& unitName, const components::DraftEntity* overrides,
    const UnitOrders& orders, std::vector<uint32_t>& groupList, const Ranking& ranking)
{
    const components::Blueprint* blueprint = m_deps.blueprints.findBlueprint(unitName, components::BlueprintManager::Warn::No);
    if (blueprint == nullptr)
        return;
    // If a morph variant exists it replaces the named blueprint for the rest of the method,
    // including movement, the air strike test and the spawn itself.
    const components::Blueprint* variant = m_deps.entityInfo ? m_deps.entityInfo->findMorphVariant(*blueprint) : nullptr;
    const components::Blueprint& form = variant != nullptr ? *variant : *blueprint;
    const auto* mobility = form.component<components::MobilityComponent>();
    const gamerules::MovementAbility* ability = mobility != nullptr ? mobility->ability : nullptr;
    const ArmySpecGroup& group = *orders.group;

    ax::Vec3 position = deployer::kDefaultPosition;
    bool attach = false;
    // The order of these cases is a priority: a held-back air strike unit waits off the map, and
    // an area is looked up only when neither earlier case applies.
    if (orders.heldBack || group.arriveOffMap) {
        position = deployer::kOffMapPosition;
    } else if (isAirStrikeUnit(form)) {
        position = deployer::kAirStrikePosition;
    } else if (!orders.areaName.empty()) {
        const staticmodel::Area* area = m_world->findArea(orders.areaName);
        if (area == nullptr || area->hexes().empty()) {
            logger_log(LOGGER_WARNING, "No such ScriptingArea: '%s' when deploying a '%s'", orders.areaName.c_str(),
                unitName.c_str());
        } else {
            const staticmodel::Hex* chosen = nullptr;
            // A transport of the group deployed before takes the unit aboard.
            std::set<int32_t> transportHexes;
            for (const uint32_t id : groupList) {
                const auto* links = m_deps.entities.getComponent<components::ChildLinksComponent>(id);
                if (links != nullptr && links->transport)
                    transportHexes.insert(m_deps.positions.getHexIndex(id));
            }
            for (const int32_t index : area->hexes()) {
                const staticmodel::Hex* hex = m_world->hexAt(index);
                if (hex == nullptr || transportHexes.count(index) == 0)
                    continue;
                int boarding = 0;
                // A unit without a movement ability boards the first transport hex found in the
                // area with no further test. Others need the movement rule to allow the hex and to
                // report boarding, which is the value 2.
                if (ability == nullptr || (canPlaceAt(form, orders.side, ability, *hex, boarding) && boarding == 2)) {
                    chosen = hex;
                    attach = true;
                    break;
                }
            }
            // A position whose window ends where a failed one's did offers a part of the same hexes,
            // none of which took the unit: it is passed over.
            size_t failedEnd = 0;
            // Tries windows of the ranking from the front until one offers a hex. Only positions
            // inside this group's area can start a window, since the ranking covers the areas of
            // all the immediate groups.
            for (size_t i = 0; chosen == nullptr && i < ranking.ordered.size(); ++i) {
                if (!area->contains(ranking.ordered[i]))
                    continue;
                // The window runs from i to the end of the first band that starts at or after i.
                // With bands at 0, 4 and 9 in a list of 12, i = 0 covers 0 to 3, i = 1 covers 1 to
                // 8, and i = 5 covers 5 to 11. If the first two fail, i = 2 to 4 are skipped
                // because their windows also end at 9.
                const auto firstBand = std::lower_bound(ranking.bands.begin(), ranking.bands.end(), i);
                const size_t end = firstBand == ranking.bands.end() || firstBand + 1 == ranking.bands.end()
                    ? ranking.ordered.size()
                    : *(firstBand + 1);
                if (end <= failedEnd)
                    continue;
                std::vector<int32_t> candidates{ranking.ordered[i]};
                for (size_t j = i + 1; j < end; ++j)
                    if (area->contains(ranking.ordered[j]))
                        candidates.push_back(ranking.ordered[j]);
                // Without this, the units of an army would fill each window strictly in ranking
                // order.
                deployer::shuffle(candidates, m_deps.random);
                for (const int32_t index : candidates) {
                    const staticmodel::Hex* hex = m_world->hexAt(index);
                    int boarding = 0;
                    // The movement rule lets a unit pass through friends: a deployed unit also
                    // needs a hex no other unit stands on.
                    if (hex != nullptr && !m_deps.positions.anyEntityInHexWithComponents(index, kUnitMask) &&
                        canPlaceAt(form, orders.side, ability, *hex, boarding) && boarding != 2) {
                        chosen = hex;
                        break;
                    }
                }
                failedEnd = end;
            }
            // With no free hex the unit is still placed, on the area's lowest-ranked entry in its
            // own hex order, whatever stands there. The area is known to have at least one entry
            // at this point.
            if (chosen == nullptr)
                chosen = m_world->hexAt(*area->hexes().begin());
            if (chosen != nullptr) {
                const ax::Vec2 centre = chosen->centre();
                position = ax::Vec3{centre.x, centre.y, 0.0f};
            }
        }
    }

    static const components::DraftEntity noOverrides;
    const uint32_t id = spawnUnit(overrides ? *overrides : noOverrides, form, position, orders.side);
    // A failed spawn ends here, before the unit joins the group list, so later units do not look
    // for a transport in an entity that does not exist.
    if (id == state::kNoEntity)
        return;
    groupList.push_back(id);
    faceEnemy(id, position, ranking.enemyHexes);
    if (group.hasQuality)
        if (auto* quality = m_deps.entities.getComponent<components::QualityComponent>(id))
            quality->q = static_cast<components::TroopQuality>(group.quality);
    // A record that came with the blueprint or the overrides is kept; only a missing one is
    // created, marked as already deployed. The held-back and random arrival steps below then
    // adjust either kind.
    auto* deployment = m_deps.entities.getComponent<components::DeploymentComponent>(id);
    if (deployment == nullptr) {
        auto made = std::make_unique<components::DeploymentComponent>();
        made->mayDeploy = true;
        made->deployed = true;
        // The record keeps a pointer to the text, while the orders last only for one group in
        // deploy, so the name has to be interned.
        made->alternativeArea = orders.areaName.empty() ? nullptr : vdl::utils::StringPool::intern(orders.areaName);
        // Taken before the move hands ownership to the entity manager, because the steps below go
        // on writing through it.
        deployment = made.get();
        m_deps.entities.addComponent(std::move(made), id);
    }
    if (orders.heldBack) {
        // Waits off the map until "addReserves" brings it in (a random arrival once its roll has
        // succeeded) to the area it names.
        deployment->turn = kReserveTurn;
        deployment->deployed = false;
        if (deployment->alternativeArea == nullptr && !orders.areaName.empty())
            deployment->alternativeArea = vdl::utils::StringPool::intern(orders.areaName);
    }
    // Such a unit is held back as well, so the step above has already marked it as not deployed.
    if (group.randomArrival >= 1) {
        // Not yet rolled: each of its side's turns rolls its chance (the turn start's reserve
        // roll, which skips a unit already cleared to come), and only then may it come in.
        deployment->arrivalChance = group.randomArrival;
        deployment->mayDeploy = false;
    }
    // Has to follow the spawn, since the transport is found through the hex the unit now stands
    // in.
    if (attach)
        placeInTransport(id, orders.side);
    if (!group.preplannedTurns.empty() && m_deps.trees != nullptr) {
        const auto* tree = m_deps.entities.getComponent<components::BehaviourTreeComponent>(id);
        // Planned turns are given only to units whose behaviour tree handles the Plan order; for
        // others the group's turns are ignored.
        if (tree != nullptr && m_deps.trees->treeHandlesOrder(tree->tree, logic::OrderType::Plan)) {
            auto* plan = m_deps.entities.getComponent<components::PlanComponent>(id);
            if (plan == nullptr) {
                auto made = std::make_unique<components::PlanComponent>();
                plan = made.get();
                m_deps.entities.addComponent(std::move(made), id);
            }
            // Turns that came with the blueprint or overrides are dropped, so the group's list
            // replaces them instead of adding to them.
            plan->planned.clear();
            for (const int32_t turn : group.preplannedTurns)
                plan->planned.push_back({turn, 0});
            plan->lead = group.minimumPlanAhead;
        }
    }
}

// Links the unit to the first transport of its side in the same hex that has a free slot. If there
// is none, the unit stays in the hex unlinked.
void Deployer::placeInTransport(uint32_t id, uint32_t side)
{
    const int32_t hex = m_deps.positions.getHexIndex(id);
    std::vector<uint32_t> occupants;
    m_deps.positions.findEntitiesInHex(hex, componentBit(ComponentType::Allegiance) | componentBit(ComponentType::ChildLinks),
        occupants);
    for (const uint32_t transport : occupants) {
        // A unit with child links of its own would turn up in this search and could be linked to
        // itself.
        if (transport == id)
            continue;
        const auto* allegiance = m_deps.entities.getComponent<components::AllegianceComponent>(transport);
        auto* links = m_deps.entities.getComponent<components::ChildLinksComponent>(transport);
        if (allegiance == nullptr || allegiance->side != side || links == nullptr || !links->transport)
            continue;
        for (auto& slot : links->links) {
            // Only an empty slot marked permanent will do; an occupied one is not overwritten.
            if (slot.entity != state::kNoEntity || !slot.permanent)
                continue;
            // The link is held at both ends, the slot in the transport and the parent in the unit,
            // and both must be set together.
            slot.entity = id;
            auto* parent = m_deps.entities.getComponent<components::ParentLinkComponent>(id);
            if (parent == nullptr) {
                auto made = std::make_unique<components::ParentLinkComponent>();
                parent = made.get();
                m_deps.entities.addComponent(std::move(made), id);
            }
            parent->parent = transport;
            // One transport only: the unit has one parent.
            return;
        }
    }
}

// Builds a one-off blueprint by taking each component type from the overrides if present,
// otherwise from the form. Types found in neither are left out. An override replaces the whole
// component, so its values are not merged with the form's.
uint32_t Deployer::spawnUnit(const components::DraftEntity& overrides, const components::Blueprint& form,
    const ax::Vec3& position, uint32_t side)
{
    components::DraftEntity draft;
    std::set<ComponentType> inherited;
    for (uint32_t t = 0; t < components::kComponentTypeCount; ++t) {
        const auto type = static_cast<ComponentType>(t);
        if (const components::Component* own = overrides.get(type)) {
            draft.put(own->clone());
        } else if (const components::Component* base = form.component(type)) {
            draft.put(base->clone());
            // Records which components came from the form unchanged, so the made blueprint can
            // tell them from the unit's own.
            inherited.insert(type);
        }
    }
    // Stored before the spawn because the spawner gets only a raw pointer. The list owns each
    // blueprint through its own pointer, so adding more does not move those already made.
    m_madeBlueprints.push_back(components::Blueprint::makeTemplate(std::string(), &form, draft, inherited));
    const uint32_t id = m_deps.spawner.spawn(m_madeBlueprints.back().get(), state::kNoEntity,
        state::SpawnType::ArmyDeployment, position, side);
    // Once placed, the unit is the form's unit with its own values, as a scenario's units are: a
    // save names the form and writes what differs, and the campaign history records the form.
    if (id != state::kNoEntity)
        m_deps.entities.setBlueprint(id, &form);
    return id;
}

// Each other entity with a Side component counts as an enemy, and all its deployment areas are
// taken, whether or not its army uses them. Indexes without a hex are left out, which callers rely
// on when they look up centres.
std::set<int32_t> Deployer::enemyDeploymentHexes(uint32_t side) const
{
    std::set<int32_t> hexes;
    if (m_world == nullptr)
        return hexes;
    for (const uint32_t entity : m_deps.entities.holdersInIdOrder(ComponentType::Side)) {
        if (entity == side)
            continue;
        std::vector<const staticmodel::Area*> found;
        m_world->areasWithPrefix("deploy" + std::to_string(entity) + "-", found);
        for (const staticmodel::Area* area : found)
            for (const int32_t hex : area->hexes())
                if (m_world->hexAt(hex) != nullptr)
                    hexes.insert(hex);
    }
    return hexes;
}

void Deployer::faceEnemy(uint32_t id, const ax::Vec3& position, const std::set<int32_t>& enemyHexes)
{
    // Units without a facing component are left as they are.
    if (auto* facing = m_deps.entities.getComponent<components::FacingComponent>(id))
        facing->direction = facingTowards(ax::Vec2{position.x, position.y}, enemyHexes);
}

// Aims at a weighted mean of up to ten nearest enemy hexes, so the unit faces the bulk of the near
// front and not just one hex. The result has length 1. A world must be set if there are enemy
// hexes.
ax::Vec2 Deployer::facingTowards(const ax::Vec2& from, const std::set<int32_t>& enemyHexes) const
{
    // (distance, position in ascending hex order, centre): an earlier hex stays ahead on equal distance.
    std::vector<std::tuple<float, size_t, ax::Vec2>> nearest;
    for (const int32_t hex : enemyHexes) {
        const ax::Vec2 centre = m_world->hexAt(hex)->centre();
        nearest.emplace_back(from.distance(centre), nearest.size(), centre);
    }
    const size_t kept = std::min<size_t>(nearest.size(), 10);
    std::partial_sort(nearest.begin(), nearest.begin() + static_cast<std::ptrdiff_t>(kept), nearest.end(),
        [](const auto& a, const auto& b) { return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b)); });
    nearest.resize(kept);
    ax::Vec2 target{0.0f, 0.0f};
    if (!nearest.empty()) {
        const float closest = std::get<0>(nearest.front());
        const float spread = std::get<0>(nearest.back()) - closest;
        // At practically equal distances the weights below would divide by almost zero, so the
        // first of the nearest hexes is taken. This also covers a single enemy hex.
        if (spread < 0.00001f) {
            target = std::get<2>(nearest.front());
        } else {
            ax::Vec2 sum{0.0f, 0.0f};
            float weights = 0.0f;
            for (const auto& [distance, order, centre] : nearest) {
                // The weight falls from 1 at the nearest hex to 0 at the farthest one kept.
                // Distances 2, 3 and 4 give a spread of 2 and weights 1, 0.0625 and 0. The nearest
                // hex keeps the sum at 1 or more, so the division below is well defined.
                const float w = std::pow((spread - (distance - closest)) / spread, 4.0f);
                sum = sum + centre * w;
                weights += w;
            }
            target = sum * (1.0f / weights);
        }
    }
    // If the target is the unit's own position, the angle comes out as 0 and the unit faces along
    // the positive x axis.
    const float angle = std::atan2(target.y - from.y, target.x - from.x);
    return ax::Vec2{std::cos(angle), std::sin(angle)};
}

bool Deployer::canPlaceAt(const components::Blueprint& form, uint32_t side, const gamerules::MovementAbility* ability,
    const staticmodel::Hex& hex, int& attach) const
{
    // Cleared first, so callers can read it after any result. Without a movement ability it stays
    // 0, which means no boarding.
    attach = 0;
    // With no ability there is no move cost to ask for, so obstructions in the hex and two terrain
    // types rule it out instead.
    if (ability == nullptr) {
        const int terrain = static_cast<int>(hex.terrainType());
        return !m_deps.positions.anyEntityInHexWithComponents(hex.index(), componentBit(ComponentType::Obstruction)) &&
            terrain != 3 && terrain != 4;
    }
    // The same cost rule that governs movement decides the placement, and it also reports boarding
    // through attach. It may allow a hex held by friends, so deployUnit tests occupancy
    // separately.
    const gamerules::MovementContext context = m_deps.spawner.movementContext(form, side);
    return gamerules::MovementAbility::allows(ability->moveCost(context, hex, attach));
}

// Either sign is enough: a ranged weapon that is an air bomb, or a BombingRun node in the
// behaviour tree. Without behaviour queries only the weapons decide.
bool Deployer::isAirStrikeUnit(const components::Blueprint& blueprint) const
{
    if (const auto* weapons = blueprint.component<components::RangedWeaponComponent>())
        for (const auto& link : weapons->links)
            if (link.weapon != nullptr && link.weapon->isAirbomb())
                return true;
    const auto* tree = blueprint.component<components::BehaviourTreeComponent>();
    return tree != nullptr && m_deps.trees != nullptr && m_deps.trees->hasNodeType(tree->tree, "BombingRun");
}

} // namespace armies
