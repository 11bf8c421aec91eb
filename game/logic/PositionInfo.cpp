/*
 * Tells where entities are, in two ways. Direct queries compute the hex from the Position
 * component at each call, so they are always current. List queries go through hexList, which first
 * rebuilds the id lists per hex if they are marked dirty; until then the lists show the positions
 * of the last rebuild. The lists are filled in increasing id order, and the binary searches and
 * the removal of destroyed entities depend on that.
 */
#include "logic/PositionInfo.h"

#include "components/AllegianceComponent.h"
#include "components/FacingComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/PositionComponent.h"
#include "components/QualityComponent.h"
#include "gamerules/HexGeometry.h"
#include "gamerules/LineOfSight.h"
#include "state/EntityManager.h"
#include "staticmodel/HeightModel.h"
#include "staticmodel/Hex.h"
#include "staticmodel/MapGrid.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"

#include <algorithm>
#include <cmath>

namespace logic {

using components::ComponentType;
using components::componentBit;

namespace {

// A unit this high above the ground or higher flies.
constexpr float kAirborneHeight = 0.2f;
constexpr float kLengthEpsilon = 1.1920929e-7f;
// Markers of the listed-entity table in place of a hex index.
constexpr int32_t kSpreadOut = -2;
// Both markers are negative and so cannot clash with a listed hex, since rebuild skips entities
// whose index is below 0.
constexpr int32_t kTakenOut = -1;

// The hex side the entity faces; 0 without a Facing.
int facingOf(const state::EntityManager& entities, uint32_t id)
{
    const auto* facing = entities.getComponent<components::FacingComponent>(id);
    return facing != nullptr ? vdl::utils::facingFromVector(facing->direction) : 0;
}

} // namespace

PositionInfo::PositionInfo(const state::EntityManager& entities, const staticmodel::Mod& mod)
    : m_entities(entities)
    , m_mod(&mod)
{
}

PositionInfo::PositionInfo(const state::EntityManager& entities)
    : m_entities(entities)
{
}

PositionInfo::~PositionInfo() = default;

gamerules::LineOfSightPool& PositionInfo::sightRules()
{
    // Created at the first request and then kept, so repeated calls share one pool, owned by this
    // object.
    if (!m_sightRules)
        m_sightRules = std::make_unique<gamerules::LineOfSightPool>();
    return *m_sightRules;
}

// ---- Lifecycle ----------------------------------------------------------------------------

void PositionInfo::attachWorld(const staticmodel::World& world)
{
    // The grid and height model are parts of the world, so it must outlive its use here. No list
    // is built yet; the dirty mark leaves that to the first list query.
    m_world = &world;
    m_grid = &world.grid();
    m_heightModel = &world.heightModel();
    m_dirty = true;
}

void PositionInfo::detachWorld()
{
    m_world = nullptr;
    m_grid = nullptr;
    // With no world, hexList answers null, so the list queries find nothing until attachWorld is
    // called again.
    releaseLists();
}

void PositionInfo::reset()
{
    // Does not rebuild at once, so several resets in a row cost one rebuild, at the next list
    // query.
    releaseLists();
    m_dirty = true;
}

void PositionInfo::releaseLists()
{
    // The slots and the free list hold plain pointers; m_ownedLists owns the lists. Each is
    // emptied before it is parked, because appendToHex takes it over as it is.
    for (IdList* list : m_hexLists) {
        if (list != nullptr) {
            list->clear();
            m_freeLists.push_back(list);
        }
    }
    m_hexLists.clear();
    m_listed.clear();
}

void PositionInfo::appendToHex(int32_t hexIndex, uint32_t id)
{
    // The index must lie inside m_hexLists; callers check that. A hex gets a list only when its
    // first entity arrives, so a null slot means that nothing was listed there.
    IdList*& slot = m_hexLists[static_cast<size_t>(hexIndex)];
    if (slot == nullptr) {
        if (!m_freeLists.empty()) {
            slot = m_freeLists.back();
            m_freeLists.pop_back();
        } else {
            m_ownedLists.push_back(std::make_unique<IdList>());
            slot = m_ownedLists.back().get();
        }
    }
    slot->push_back(id);
}

void PositionInfo::rebuild()
{
    if (m_world == nullptr)
        return;
    const auto count = static_cast<size_t>(m_world->hexCount());
    // Clearing keeps every list for reuse; only the slots are renewed.
    for (IdList* list : m_hexLists) {
        if (list != nullptr) {
            list->clear();
            m_freeLists.push_back(list);
        }
    }
    m_hexLists.assign(count, nullptr);
    m_listed.clear();

    // The holders in id order, each with its component, so no id is looked up again; the few
    // entities that occupy more than one hex are walked beside them in the same order.
    m_scratchPositions.clear();
    for (const auto& [id, component] : m_entities.componentsOfType(ComponentType::Position))
        m_scratchPositions.emplace_back(id, static_cast<const components::PositionComponent*>(component.get()));
    // The component table is not relied on for order. Sorting here is what makes each hex list and
    // m_listed increasing by id, as lower_bound and binary_search need.
    std::sort(m_scratchPositions.begin(), m_scratchPositions.end(),
        [](const auto& a, const auto& b) { return a.first < b.first; });
    m_scratchObstructions.clear();
    for (const auto& [id, component] : m_entities.componentsOfType(ComponentType::Obstruction)) {
        const auto occupied = static_cast<const components::ObstructionComponent&>(*component).occupiedSides;
        if (occupied != 0)
            m_scratchObstructions.emplace_back(id, occupied);
    }
    std::sort(m_scratchObstructions.begin(), m_scratchObstructions.end());

    auto obstruction = m_scratchObstructions.begin();
    for (const auto& [id, position] : m_scratchPositions) {
        // An entity off the map appears in no list and not in m_listed, so entityDestroyed later
        // has nothing to remove for it.
        const int32_t index = staticmodel::Hex::pointToHexIndex(*m_grid, ax::Vec2{position->position.x, position->position.y});
        if (index < 0)
            continue;
        appendToHex(index, id);
        m_listed.emplace_back(id, index);
        // Both sequences increase by id, so the iterator only moves forward. With obstructions 5
        // and 9 and positions 3, 5, 9, it waits at 5 during 3, matches 5, then steps to 9.
        // Obstructions without a listed position are jumped over.
        while (obstruction != m_scratchObstructions.end() && obstruction->first < id)
            ++obstruction;
        if (obstruction == m_scratchObstructions.end() || obstruction->first != id)
            continue;
        // One table entry cannot name several hexes, so the index is replaced by the marker, and
        // entityDestroyed then asks for a full rebuild.
        m_listed.back().second = kSpreadOut;
        const uint32_t occupied = obstruction->second;
        const int facing = facingOf(m_entities, id);
        const staticmodel::Hex* hex = m_world->hexAt(index);
        for (int bit = 0; bit < 6; ++bit) {
            if ((occupied & (1u << bit)) == 0)
                continue;
            // Bits count from the side the entity faces: facing 4 with bit 3 gives (4 + 3) % 6 =
            // 1. Appending keeps the neighbour's list sorted, because this id is the highest
            // handled so far.
            if (const staticmodel::Hex* neighbour = hex->neighbour((facing + bit) % 6))
                appendToHex(neighbour->index(), id);
        }
    }
    m_dirty = false;
}

void PositionInfo::entityDestroyed(uint32_t id)
{
    // While dirty, the lists will be built anew before their next use, so patching them would be
    // wasted work.
    if (m_dirty)
        return;
    // Ids were listed in increasing order, so each hex list and the table are sorted.
    const auto listed = std::lower_bound(m_listed.begin(), m_listed.end(), id,
        [](const std::pair<uint32_t, int32_t>& entry, uint32_t wanted) { return entry.first < wanted; });
    if (listed == m_listed.end() || listed->first != id || listed->second == kTakenOut)
        return;
    if (listed->second == kSpreadOut) {
        // The table does not say which neighbours hold the id, so the next list query rebuilds
        // everything.
        m_dirty = true;
        return;
    }
    IdList* list = m_hexLists[static_cast<size_t>(listed->second)];
    const auto at = std::lower_bound(list->begin(), list->end(), id);
    if (at != list->end() && *at == id)
        list->erase(at);
    // The entry is marked rather than erased, which keeps the table sorted without moving its
    // tail. A second call for the same id stops at this marker.
    listed->second = kTakenOut;
}

// ---- Direct queries ------------------------------------------------------------------------

int32_t PositionInfo::heightLevel(float z) const
{
    // The mod's own conversion goes first. Otherwise the height is divided by the hill height and
    // rounded: with hills of 0.5, a z of 0.9 gives 1.8 and so level 2. A hill height of 0 gives
    // level 0 instead of a division by zero.
    if (m_mod != nullptr)
        return m_mod->heightToHillLevel(z);
    const float hill = m_heightModel != nullptr ? m_heightModel->hillHeight() : 0.0f;
    return hill != 0.0f ? static_cast<int32_t>(std::nearbyint(z / hill)) : 0;
}

const staticmodel::Hex* PositionInfo::getHex(uint32_t id) const
{
    return m_world != nullptr ? m_world->hexAt(getHexIndex(id)) : nullptr;
}

const staticmodel::Hex* PositionInfo::getHexAndHeight(uint32_t id, int32_t& level) const
{
    const auto* position = m_entities.getComponent<components::PositionComponent>(id);
    if (position == nullptr) {
        level = 0;
        return nullptr;
    }
    // The level is set even if the entity lies off the map and null is returned; it is 0 when
    // there is no Position.
    level = heightLevel(position->position.z);
    return getHex(id);
}

int32_t PositionInfo::getHexIndex(uint32_t id) const
{
    if (m_grid == nullptr)
        return -1;
    const auto* position = m_entities.getComponent<components::PositionComponent>(id);
    if (position == nullptr)
        return -1;
    // Reads the component, not the lists, so the answer is right even while they are dirty.
    // MoveInfo can therefore call this after every action without causing a list rebuild.
    return staticmodel::Hex::pointToHexIndex(*m_grid, ax::Vec2{position->position.x, position->position.y});
}

bool PositionInfo::getOccupiedHexes(uint32_t id, std::set<int32_t>& out) const
{
    const staticmodel::Hex* hex = getHex(id);
    if (hex == nullptr)
        return false;
    // Adds to the set without clearing it, so a caller can gather the hexes of several entities.
    // The sides are turned by the facing exactly as in rebuild, and the two places must stay in
    // step.
    out.insert(hex->index());
    const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(id);
    if (obstruction != nullptr && obstruction->occupiedSides != 0) {
        const int facing = facingOf(m_entities, id);
        for (int bit = 0; bit < 6; ++bit) {
            if ((obstruction->occupiedSides & (1u << bit)) == 0)
                continue;
            if (const staticmodel::Hex* neighbour = hex->neighbour((facing + bit) % 6))
                out.insert(neighbour->index());
        }
    }
    return true;
}

ax::Vec3 PositionInfo::getPosition(uint32_t id) const
{
    const auto* position = m_entities.getComponent<components::PositionComponent>(id);
    // An entity without a Position gives the origin, which cannot be told from one really standing
    // there.
    return position != nullptr ? position->position : ax::Vec3{0.0f, 0.0f, 0.0f};
}

ax::Vec2 PositionInfo::getPosition2D(uint32_t id) const
{
    const ax::Vec3 p = getPosition(id);
    return {p.x, p.y};
}

bool PositionInfo::isAboveGround(uint32_t id) const
{
    const auto* position = m_entities.getComponent<components::PositionComponent>(id);
    if (position == nullptr || m_heightModel == nullptr)
        return false;
    const ax::Vec3& p = position->position;
    // Measured from the ground beneath the entity, not from zero: over ground at 1.0, a z of 1.1
    // is not above it and 1.3 is.
    return p.z >= m_heightModel->groundHeightAt(staticmodel::HeightScale::MapUnits, p.x, p.y) + kAirborneHeight;
}

ax::Vec2 PositionInfo::getExitPoint(uint32_t id) const
{
    const staticmodel::Hex* hex = getHex(id);
    if (m_grid == nullptr || hex == nullptr)
        return {-1.0f, -1.0f};
    const ax::Vec2 c = hex->centre();
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(id);
    const uint32_t side = allegiance != nullptr ? allegiance->side : 0xFFFFFFFFu;

    ax::Vec2 sum{0.0f, 0.0f};
    int count = 0;
    for (uint32_t other : m_entities.holdersInIdOrder(ComponentType::Allegiance)) {
        if (m_entities.getComponent<components::AllegianceComponent>(other)->side != side)
            continue;
        if (const staticmodel::Hex* at = getHex(other)) {
            sum.x += at->centre().x;
            sum.y += at->centre().y;
            ++count;
        }
    }
    // The average position of the side's entities that are on the map. If none is found, as can
    // happen for an entity without an Allegiance, its own hex centre stands in and the division by
    // zero is avoided.
    const ax::Vec2 centroid = count < 1 ? c : ax::Vec2{sum.x / static_cast<float>(count), sum.y / static_cast<float>(count)};

    const auto [minCorner, maxCorner] = gamerules::gridBounds(*m_grid);
    ax::Vec2 d{centroid.x - (minCorner.x + maxCorner.x) / 2.0f, centroid.y - (minCorner.y + maxCorner.y) / 2.0f};
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A centroid in the middle of the map gives no direction to normalise, so the way out is then
    // towards the smallest y.
    if (length <= kLengthEpsilon) {
        d = {0.0f, -1.0f};
        length = 1.0f;
    }
    d = {d.x / length, d.y / length};
    // Width plus height is no shorter than the diagonal, so the ray leaves the grid. For a grid
    // from (0, 0) to (20, 10), centroid (16, 5) and unit hex (12, 4), the direction is (1, 0) and
    // the reach 30; x = 42 is cut to 20.5 and y stays 4.
    const float reach = (maxCorner.x - minCorner.x) + (maxCorner.y - minCorner.y);
    return {std::clamp(c.x + reach * d.x, minCorner.x - 0.5f, maxCorner.x + 0.5f),
        std::clamp(c.y + reach * d.y, minCorner.y - 0.5f, maxCorner.y + 0.5f)};
}

// ---- List queries --------------------------------------------------------------------------

const PositionInfo::IdList* PositionInfo::hexList(int32_t hexIndex)
{
    // Null stands for no world, an index off the map, or a hex where nothing was listed; callers
    // treat all three as empty. The pointer must not be kept, since a later rebuild hands the
    // lists out anew.
    if (m_world == nullptr)
        return nullptr;
    if (m_dirty)
        rebuild();
    if (hexIndex < 0 || static_cast<size_t>(hexIndex) >= m_hexLists.size())
        return nullptr;
    return m_hexLists[static_cast<size_t>(hexIndex)];
}

void PositionInfo::findEntitiesInHex(int32_t hexIndex, uint64_t mask, std::vector<uint32_t>& out)
{
    const IdList* list = hexList(hexIndex);
    if (list == nullptr)
        return;
    // Results are appended in increasing id order and earlier contents of the vector stay.
    for (uint32_t id : *list) {
        if (m_entities.hasComponents(id, mask))
            out.push_back(id);
    }
}

void PositionInfo::findEntitiesInHexOf(const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out)
{
    if (hex != nullptr)
        findEntitiesInHex(hex->index(), mask, out);
}

void PositionInfo::collectEntitiesInHex(const staticmodel::Hex* hex, uint64_t mask, std::set<uint32_t>& out)
{
    if (hex == nullptr)
        return;
    const IdList* list = hexList(hex->index());
    if (list == nullptr)
        return;
    // The set keeps an entity that spreads over several hexes from being counted twice when the
    // callers gather more than one hex.
    for (uint32_t id : *list) {
        if (m_entities.hasComponents(id, mask))
            out.insert(id);
    }
}

void PositionInfo::findEntitiesInAndAroundHex(const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out)
{
    if (hex == nullptr)
        return;
    findEntitiesInHex(hex->index(), mask, out);
    findEntitiesAroundHex(hex, mask, out);
}

void PositionInfo::findEntitiesAroundHex(const staticmodel::Hex* hex, uint64_t mask, std::vector<uint32_t>& out)
{
    if (hex == nullptr)
        return;
    // An entity that covers two of these neighbours is appended twice; collectEntitiesAroundHex
    // gives each id once.
    for (int side = 0; side < 6; ++side)
        findEntitiesInHexOf(hex->neighbour(side), mask, out);
}

void PositionInfo::collectEntitiesAroundHex(const staticmodel::Hex* hex, uint64_t mask, std::set<uint32_t>& out)
{
    if (hex == nullptr)
        return;
    for (int side = 0; side < 6; ++side)
        collectEntitiesInHex(hex->neighbour(side), mask, out);
}

void PositionInfo::collectEntitiesAtDistanceTwo(const staticmodel::Hex* hex, uint64_t mask, std::set<uint32_t>& out)
{
    if (hex == nullptr)
        return;
    for (int side = 0; side < 6; ++side) {
        const staticmodel::Hex* neighbour = hex->neighbour(side);
        if (neighbour == nullptr)
            continue;
        // Going straight on and turning by one side from each neighbour gives two hexes per side,
        // so up to twelve in all: the ring at distance two without the inner ring.
        collectEntitiesInHex(neighbour->neighbour(side), mask, out);
        collectEntitiesInHex(neighbour->neighbour((side + 1) % 6), mask, out);
    }
}

bool PositionInfo::anyEntityInHexWithComponents(int32_t hexIndex, uint64_t mask)
{
    const IdList* list = hexList(hexIndex);
    if (list == nullptr)
        return false;
    return std::any_of(list->begin(), list->end(), [&](uint32_t id) { return m_entities.hasComponents(id, mask); });
}

bool PositionInfo::isHexEmpty(int32_t hexIndex)
{
    const IdList* list = hexList(hexIndex);
    // An index off the map also counts as empty. The second test is needed because entityDestroyed
    // can leave a list with nothing in it.
    return list == nullptr || list->empty();
}

bool PositionInfo::isEntityInHex(int32_t hexIndex, uint32_t id)
{
    const IdList* list = hexList(hexIndex);
    // True also for a neighbouring hex that the entity merely spreads into, not only for the one
    // its position lies in.
    return list != nullptr && std::binary_search(list->begin(), list->end(), id);
}

int32_t PositionInfo::getObstructionAnchorHex(const staticmodel::Hex* hex)
{
    if (hex == nullptr)
        return -1;
    const IdList* list = hexList(hex->index());
    if (list == nullptr)
        return -1;
    // The list includes entities that reach in from next door, so the result may be another hex:
    // if an entity standing in hex 11 also covers 12, asking for 12 gives 11. The lowest id
    // decides when there are several.
    for (uint32_t id : *list) {
        const auto* obstruction = m_entities.getComponent<components::ObstructionComponent>(id);
        if (obstruction != nullptr && obstruction->occupiedSides != 0)
            return getHexIndex(id);
    }
    return -1;
}

HexStackSummary PositionInfo::getStackSummary(int32_t hexIndex)
{
    HexStackSummary summary;
    std::vector<uint32_t> ids;
    findEntitiesInHex(hexIndex,
        componentBit(ComponentType::Allegiance) | componentBit(ComponentType::BehaviourTree) |
            componentBit(ComponentType::NapoleonicDefence),
        ids);
    for (uint32_t id : ids) {
        summary.units.push_back(id);
        const auto* quality = m_entities.getComponent<components::QualityComponent>(id);
        if (quality != nullptr && quality->l) {
            // An entity with l set is still among the units but skips the switch, so it never
            // becomes the troop or artillery id as well.
            summary.leaderId = id;
            continue;
        }
        const auto* defence = m_entities.getComponent<components::NapoleonicDefenceComponent>(id);
        // The mask above guarantees the component. If several units fit the same field, the
        // highest id stays, because the ids arrive in increasing order; other tt values appear in
        // units only.
        switch (static_cast<int>(defence->tt)) {
        case 0: case 5: case 6: case 7: case 8: summary.troopId = id; break;
        case 1: summary.artilleryId = id; break;
        default: break;
        }
    }
    return summary;
}

} // namespace logic
