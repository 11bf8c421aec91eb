/*
 * Gives scripts a set of named queries, each answering with one float worked out from the current
 * game state when it is called. The constructor registers them in three groups, for sides, areas
 * and single entities, as lambdas that hold this object's address, so the object must stay alive
 * for as long as the manager may call them. They read the entity store, and the position index
 * where a hex matters. Where a side, area, World or late service is missing they fall back to a
 * fixed value, usually 0, so a script still gets a number.
 */
#include "logic/ScriptQueries.h"

#include "components/ActionPointsComponent.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/ComponentType.h"
#include "components/ControlPointComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/VictoryPointsComponent.h"
#include "components/VisionComponent.h"
#include "core/PlayerRoster.h"
#include "gamerules/Die.h"
#include "gamerules/SightQuery.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/PositionInfo.h"
#include "scripting/QueryManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Area.h"
#include "staticmodel/Hex.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>
#include <cmath>

namespace logic {

using components::ComponentType;
using components::componentBit;

namespace {

// As a float this id rounds up to 4294967296, since a float has 24 significant bits; scripts see
// that number where there is no side. The score query refuses it, so passing it on gives 0.
constexpr uint32_t kNoId = 0xFFFFFFFFu;

float flag(bool value)
{
    return value ? 1.0f : 0.0f;
}

// Whole numbers up to 16777216 come through exactly; larger ones round to the nearest float.
float unsignedValue(uint32_t value)
{
    return static_cast<float>(value);
}

} // namespace

ScriptQueries::ScriptQueries(scripting::QueryManager& queries, const state::EntityManager& entities,
    PositionInfo& positions, gamerules::Die& die, CombatInfo& combat, const staticmodel::Mod& mod)
    : m_entities(entities)
    , m_positions(positions)
    , m_die(die)
    , m_combat(combat)
    , m_mod(mod)
{
    registerQueries(queries);
}

// Either pointer may be null: the queries test them at each call and answer 0 without them. The
// objects are not owned, so they must outlive their use here or be replaced by null first.
void ScriptQueries::setLateServices(const core::PlayerRoster* players, EntityInfo* entityInfo)
{
    m_players = players;
    m_entityInfo = entityInfo;
}

// Callers read the Allegiance component without a null check once this is true, so that bit must
// stay in the mask. A Position alone does not put the unit on the map; countUnitsOfSideOnMap
// checks the hex as well.
bool ScriptQueries::isMapUnit(uint32_t id) const
{
    return m_entities.hasComponents(id, componentBit(ComponentType::HitPoints) | componentBit(ComponentType::Position) |
            componentBit(ComponentType::Allegiance));
}

// Tests the same two components that the stack queries below pass as their mask; HitPoints and
// Position are not asked for.
bool ScriptQueries::isStackUnit(uint32_t id) const
{
    return m_entities.hasComponents(id, componentBit(ComponentType::Allegiance) | componentBit(ComponentType::BehaviourTree));
}

// Checks the side, then the World, then the name, and stops at the first that fails, so a call
// logs at most one warning. With `checkSide` false the `side` argument is ignored.
const staticmodel::Area* ScriptQueries::areaFor(const std::string& name, uint32_t side, bool checkSide) const
{
    if (checkSide && m_entities.getComponent<components::SideComponent>(side) == nullptr) {
        logger_log(LOGGER_WARNING, "No such side: %u", side);
        return nullptr;
    }
    // No warning here: without a World no name could be found, so the name itself is not at fault.
    if (m_world == nullptr)
        return nullptr;
    const staticmodel::Area* area = m_world->findArea(name);
    if (area == nullptr)
        logger_log(LOGGER_WARNING, "No such ScriptingArea: '%s'", name.c_str());
    return area;
}

// Tries the entity's own hex first and looks at the neighbours only for an obstruction that covers
// some side. Any non-zero mask brings in all six neighbours; its single bits are not read here.
bool ScriptQueries::inArea(uint32_t id, const staticmodel::Area& area) const
{
    const staticmodel::Hex* hex = m_positions.getHex(id);
    if (hex == nullptr)
        return false;
    if (area.contains(hex->index()))
        return true;
    const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(id);
    if (obstruction == nullptr || obstruction->occupiedSides == 0)
        return false;
    for (int side = 0; side < 6; ++side) {
        const staticmodel::Hex* neighbour = hex->neighbour(side);
        // A side that faces off the map has no neighbour, hence the null test.
        if (neighbour != nullptr && area.contains(neighbour->index()))
            return true;
    }
    return false;
}

// Collects the hexes the entity can see and stops at the first one that holds a unit of another
// side. The entity needs a Position, an Allegiance and a Vision component, and must stand on the
// map; otherwise the answer is 0.
float ScriptQueries::canSeeEnemy(uint32_t id) const
{
    const uint64_t needed = componentBit(ComponentType::Position) | componentBit(ComponentType::Allegiance) |
        componentBit(ComponentType::Vision);
    if (m_world == nullptr || !m_entities.hasComponents(id, needed))
        return 0.0f;
    const uint32_t side = m_entities.getComponent<components::AllegianceComponent>(id)->side;
    // A unit whose Allegiance names no existing side sees no enemy, as there is no side to compare
    // others with.
    if (m_entities.getComponent<components::SideComponent>(side) == nullptr)
        return 0.0f;
    int32_t level = 0;
    const staticmodel::Hex* from = m_positions.getHexAndHeight(id, level);
    if (from == nullptr)
        return 0.0f;
    // The range is the smaller of the turn's sight range and the component's own `r`: 5 and 8 give
    // 5. Sight lines are ignored only for an entity above the ground in a mod without 3D line of
    // sight; in the other cases they are traced.
    const gamerules::SightEye eye{from->index(), level,
        std::min(gamerules::turnSightRange(m_entities), m_entities.getComponent<components::VisionComponent>(id)->r),
        m_mod.uses3DLineOfSight() || !m_positions.isAboveGround(id) ? gamerules::SightLines::Traced
                                                                     : gamerules::SightLines::Ignored};
    // Allegiance has to be in this mask, because the loop below reads it from each found entity
    // without a null check.
    const uint64_t stack = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::BehaviourTree) |
        componentBit(ComponentType::Position);
    std::vector<uint32_t> found;
    for (const int32_t index : gamerules::SightQuery(m_mod, *m_world, m_entities, m_positions).hexesSeen(eye)) {
        // The vector is reused so that its storage is kept from hex to hex; clearing it drops the
        // ids of the hex before.
        found.clear();
        m_positions.findEntitiesInHex(index, stack, found);
        for (uint32_t other : found) {
            // Any different side number counts as an enemy; no alliance between sides is looked
            // up.
            if (m_entities.getComponent<components::AllegianceComponent>(other)->side != side)
                return 1.0f;
        }
    }
    return 0.0f;
}

void ScriptQueries::registerQueries(scripting::QueryManager& q)
{
    registerSideQueries(q);
    registerAreaQueries(q);
    registerEntityQueries(q);
}

// A side is an entity with a Side component, so null means that the number names no side. The
// queries use this to refuse such numbers.
const components::SideComponent* ScriptQueries::sideRecord(uint32_t side) const
{
    return m_entities.getComponent<components::SideComponent>(side);
}

// A side's losses, victory points, score and action points, who plays it, and chance.
void ScriptQueries::registerSideQueries(scripting::QueryManager& q)
{
    // The second argument spells out the lambda's parameters in order: `u` for an unsigned id or
    // number, `s` for a string, `f` for a float, and empty for none. It has to be changed together
    // with the lambda.
    q.addQuery("lossesCount", "u", [this](uint32_t s) { return m_entityInfo ? m_entityInfo->getLossesCount(s) : 0.0f; });
    q.addQuery("lossesVictoryPoints", "u",
        [this](uint32_t s) { return m_entityInfo ? m_entityInfo->getLossesVictoryPoints(s) : 0.0f; });
    // The fraction is cut off, so 7.5 would reach the script as 7; the losses count above is
    // passed on as it is.
    q.addQuery("initialUnitCount", "u",
        [this](uint32_t s) { return m_entityInfo ? std::trunc(m_entityInfo->getInitialUnitCount(s)) : 0.0f; });
    q.addQuery("initialUnitVictoryPoints", "u", [this](uint32_t s) {
        const auto* record = sideRecord(s);
        return record != nullptr ? static_cast<float>(record->initialUnitVictoryPoints) : 0.0f;
    });
    q.addQuery("spawnedUnitCount", "u",
        [this](uint32_t s) { return m_entityInfo ? std::trunc(m_entityInfo->getSpawnedUnitCount(s)) : 0.0f; });
    q.addQuery("spawnedUnitVictoryPoints", "u", [this](uint32_t s) {
        const auto* record = sideRecord(s);
        return record != nullptr ? static_cast<float>(record->spawnedUnitVictoryPoints) : 0.0f;
    });
    q.addQuery("controlPointVictoryPoints", "u", [this](uint32_t s) {
        if (sideRecord(s) == nullptr)
            return 0.0f;
        const uint64_t mask = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::VictoryPoints);
        float total = 0.0f;
        for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::ControlPoint)) {
            // The mask test comes first because both components are read without a null check.
            // Points worth 10 and 5 held by the side, and one worth 20 held by another, add up to
            // 15.
            if (m_entities.hasComponents(id, mask) && m_entities.getComponent<components::AllegianceComponent>(id)->side == s)
                total += m_entities.getComponent<components::VictoryPointsComponent>(id)->value;
        }
        return total;
    });
    q.addQuery("exitedUnitVictoryPoints", "u", [this](uint32_t s) {
        const auto* record = sideRecord(s);
        return record != nullptr ? static_cast<float>(record->exitedUnitVictoryPoints) : 0.0f;
    });
    // Counts a control point even when it has no VictoryPoints component, which
    // controlPointVictoryPoints leaves out.
    q.addQuery("controlPointsHeld", "u", [this](uint32_t s) {
        if (sideRecord(s) == nullptr)
            return 0.0f;
        float count = 0.0f;
        for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::ControlPoint)) {
            const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
            if (allegiance != nullptr && allegiance->side == s)
                count += 1.0f;
        }
        return count;
    });
    // A number that names no side answers 0 as well, so 0 does not by itself mean a computer
    // player.
    q.addQuery("humanPlayer", "u", [this](uint32_t s) {
        if (m_players == nullptr || sideRecord(s) == nullptr)
            return 0.0f;
        return flag(!m_players->isAI(s));
    });
    q.addQuery("isAIGame", "", [this] {
        if (m_players == nullptr)
            return 0.0f;
        // One side played by the computer is enough for 1.
        for (uint32_t s : m_entities.holdersInIdOrder(ComponentType::Side)) {
            if (m_players->isAI(s))
                return 1.0f;
        }
        return 0.0f;
    });
    // Draws from the Die given to the constructor, not from a generator of its own.
    q.addQuery("random", "", [this] { return static_cast<float>(m_die.uniform()); });
    q.addQuery("actionPoints", "u", [this](uint32_t s) {
        const auto* points = m_entities.getSideActionPoints(s);
        return points != nullptr ? static_cast<float>(static_cast<int32_t>(points->points)) : 0.0f;
    });
    q.addQuery("randomActionPoints", "u", [this](uint32_t s) {
        const auto* points = m_entities.getSideActionPoints(s);
        if (points == nullptr)
            return 0.0f;
        // Subtracted in 64 bits so that an income above the points gives a negative number instead
        // of wrapping round. 7 points with an income of 4 leave 3; 2 points with 4 give -2, which
        // becomes 0.
        const int64_t left = static_cast<int64_t>(points->points) - static_cast<int64_t>(points->income);
        return static_cast<float>(std::max<int64_t>(left, 0));
    });
    q.addQuery("scenarioPoints", "u", [this](uint32_t s) {
        const auto* points = m_entities.getSideActionPoints(s);
        return points != nullptr ? static_cast<float>(points->scenarioPoints) : 0.0f;
    });
    q.addQuery("adHocVPs", "u", [this](uint32_t s) {
        const auto* record = sideRecord(s);
        return record != nullptr ? static_cast<float>(record->adHocVPs) : 0.0f;
    });
    q.addQuery("score", "f", [this](float s) {
        // A side number outside the identifiers (huge, negative or not a number) names no side.
        if (!(s >= 0.0f && s < 4294967296.0f))
            return 0.0f;
        // The range check has to come before this cast, since converting a float outside the range
        // of uint32_t is undefined. It is written as a negated condition because every comparison
        // with NaN is false. A side of 2.9 is cut to 2, while -0.5 has already been refused.
        const auto* record = sideRecord(static_cast<uint32_t>(std::trunc(s)));
        return record != nullptr ? record->score : 0.0f;
    });
}

// Units in the scenario's areas and on the map.
void ScriptQueries::registerAreaQueries(scripting::QueryManager& q)
{
    q.addQuery("unitOfSideInArea", "su", [this](const std::string& name, uint32_t s) {
        const staticmodel::Area* area = areaFor(name, s, true);
        if (area == nullptr)
            return 0.0f;
        for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::HitPoints)) {
            // isMapUnit goes first, as it guarantees the Allegiance read after it; the area test,
            // which needs hex lookups, runs only for units of the right side.
            if (isMapUnit(id) && m_entities.getComponent<components::AllegianceComponent>(id)->side == s && inArea(id, *area))
                return 1.0f;
        }
        return 0.0f;
    });
    // Uses the same test as unitOfSideInArea but goes through all the units. A unit that reaches
    // into several hexes of the area still counts once.
    q.addQuery("countUnitsOfSideInArea", "su", [this](const std::string& name, uint32_t s) {
        const staticmodel::Area* area = areaFor(name, s, true);
        if (area == nullptr)
            return 0.0f;
        float count = 0.0f;
        for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::HitPoints)) {
            if (isMapUnit(id) && m_entities.getComponent<components::AllegianceComponent>(id)->side == s && inArea(id, *area))
                count += 1.0f;
        }
        return count;
    });
    // The side is not checked and nothing is logged; a side without units simply gives 0. Units
    // that have a Position off the map are left out by the hex test.
    q.addQuery("countUnitsOfSideOnMap", "u", [this](uint32_t s) {
        float count = 0.0f;
        for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::HitPoints)) {
            if (isMapUnit(id) && m_entities.getComponent<components::AllegianceComponent>(id)->side == s &&
                m_positions.getHex(id) != nullptr)
                count += 1.0f;
        }
        return count;
    });
    q.addQuery("entityInArea", "su", [this](const std::string& name, uint32_t id) {
        // The 0 is only a filler for the side, which is not checked here. The entity need not be a
        // unit: a Position on the map is enough.
        const staticmodel::Area* area = areaFor(name, 0, false);
        return area != nullptr ? flag(inArea(id, *area)) : 0.0f;
    });
    q.addQuery("unoccupiedHexInArea", "s", [this](const std::string& name) {
        if (m_world == nullptr)
            return 0.0f;
        // Looked up directly and not through areaFor, so an unknown name answers 0 without a
        // warning.
        const staticmodel::Area* area = m_world->findArea(name);
        if (area == nullptr)
            return 0.0f;
        const uint64_t stack = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::BehaviourTree);
        for (int32_t index : area->hexes()) {
            // Only an entity with both components occupies a hex, so one that lacks either leaves
            // it free. Indices that have no hex in the World are skipped and do not pass for empty
            // ones.
            if (m_world->hexAt(index) != nullptr && !m_positions.anyEntityInHexWithComponents(index, stack))
                return 1.0f;
        }
        return 0.0f;
    });
}

// One entity: what it is and holds, where it stands, what it did this turn.
void ScriptQueries::registerEntityQueries(scripting::QueryManager& q)
{
    // An entity that is no control point and a control point without an Allegiance both answer
    // with the no-side number.
    q.addQuery("control", "u", [this](uint32_t id) {
        if (m_entities.getComponent<components::ControlPointComponent>(id) == nullptr)
            return unsignedValue(kNoId);
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        return unsignedValue(allegiance != nullptr ? allegiance->side : kNoId);
    });
    q.addQuery("entityHasComponent", "us", [this](uint32_t id, const std::string& name) {
        ComponentType type{};
        // `type` may be used only after this lookup succeeds. An unknown name is logged, which
        // tells a misspelt name from a component the entity lacks.
        if (!components::findComponentType(name, type)) {
            logger_log(LOGGER_WARNING, "No such component type: '%s'", name.c_str());
            return 0.0f;
        }
        return flag(m_entities.hasComponents(id, componentBit(type)));
    });
    // A missing component also gives 0; a script that must tell it from a stored 0 can ask
    // entityHasComponent.
    q.addQuery("hitPoints", "u", [this](uint32_t id) {
        const auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(id);
        return hitPoints != nullptr ? static_cast<float>(hitPoints->c) : 0.0f;
    });
    q.addQuery("isContained", "u", [this](uint32_t id) {
        const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(id);
        // The component may be there with no parent set, so the link itself has to be tested too.
        return flag(parent != nullptr && parent->parent != kNoId);
    });
    q.addQuery("movedThisPlayerTurn", "u", [this](uint32_t id) {
        const auto* mobility = m_entities.getComponent<components::MobilityComponent>(id);
        return flag(mobility != nullptr && mobility->moved != components::MovedThisTurn::No);
    });
    q.addQuery("countOfUnitsWithin", "u", [this](uint32_t id) {
        const auto* links = m_entities.getComponent<components::ChildLinksComponent>(id);
        if (links == nullptr)
            return 0.0f;
        // Empty slots and permanent links are not counted: five links, one of them empty and one
        // permanent, give 3.
        return static_cast<float>(std::count_if(links->links.begin(), links->links.end(),
            [](const components::ChildLink& link) { return link.entity != kNoId && !link.permanent; }));
    });
    // The entity itself is counted when it has both components, while stackedEntity leaves it out.
    // With three such units in the hex this gives 3, but the valid indices there are 0 and 1.
    q.addQuery("stackedEntities", "u", [this](uint32_t id) {
        const int32_t hex = m_positions.getHexIndex(id);
        if (hex < 0)
            return 0.0f;
        std::vector<uint32_t> found;
        m_positions.findEntitiesInHex(hex,
            componentBit(ComponentType::Allegiance) | componentBit(ComponentType::BehaviourTree), found);
        return static_cast<float>(found.size());
    });
    q.addQuery("stackedEntity", "uu", [this](uint32_t id, uint32_t index) {
        const int32_t hex = m_positions.getHexIndex(id);
        if (hex < 0)
            return 0.0f;
        std::vector<uint32_t> found;
        m_positions.findEntitiesInHex(hex,
            componentBit(ComponentType::Allegiance) | componentBit(ComponentType::BehaviourTree), found);
        // Removed before indexing, so the indices run over the others without a gap. If the hex
        // holds 4, 7 and 9, asking for entity 7 gives 4 at index 0, 9 at index 1, and 0 from index
        // 2 on.
        found.erase(std::remove(found.begin(), found.end(), id), found.end());
        return index < found.size() ? unsignedValue(found[index]) : 0.0f;
    });
    q.addQuery("closeCombatAttackedThisPlayerTurn", "u", [this](uint32_t id) {
        const auto* close = m_entities.getComponent<components::CloseWeaponComponent>(id);
        return flag(close != nullptr && close->a);
    });
    q.addQuery("canSeeEnemy", "u", [this](uint32_t id) { return canSeeEnemy(id); });
    q.addQuery("rangedAttackedThisPlayerTurn", "u", [this](uint32_t id) {
        std::vector<WeaponHolder> holders;
        m_combat.getRangedWeapons(id, holders);
        // Goes through all the weapon holders that the combat service lists for the entity; a
        // single fired link is enough for 1.
        for (const WeaponHolder& holder : holders) {
            for (const components::RangedWeaponLink& link : holder.second->links) {
                if (link.fired)
                    return 1.0f;
            }
        }
        return 0.0f;
    });
    q.addQuery("allegiance", "u", [this](uint32_t id) {
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        return unsignedValue(allegiance != nullptr ? allegiance->side : kNoId);
    });
    // Without a Quality component the answer is 2, not the 0 that other queries fall back to.
    q.addQuery("quality", "u", [this](uint32_t id) {
        const auto* quality = m_entities.getComponent<components::QualityComponent>(id);
        return quality != nullptr ? static_cast<float>(static_cast<int32_t>(quality->q)) : 2.0f;
    });
    // An entity without an Allegiance is not counted in the statistics, whatever else it has.
    q.addQuery("countsInStats", "u", [this](uint32_t id) {
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
        return flag(allegiance != nullptr && !allegiance->excludedFromStats);
    });
}

} // namespace logic
