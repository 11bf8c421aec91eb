// A reveal walks every hex of the map once. The test whether the own side already sees a hex
// comes first, and a line of sight is traced only for hexes within one of the two ranges, once
// per hex. Sides are visited in ascending identifier order, so the order of the events does not
// depend on the entity store's hash order.
#include "systems/FogOfWarSystem.h"

#include "components/AllegianceComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VisionComponent.h"
#include "gamerules/HexGeometry.h"
#include "gamerules/SightQuery.h"
#include "logic/PositionInfo.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "systems/Airborne.h"
#include "utils/Log.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace systems {

using components::ComponentType;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

// The side's flags, sized to the map.
std::vector<bool>& flagsOf(components::SideComponent& side, int32_t hexCount)
{
    // A resize keeps the flags already set and adds new hexes as hidden. Callers index these flags
    // by hex number without a check, so they must come through here first.
    if (side.hexVisibility.size() != static_cast<size_t>(hexCount))
        side.hexVisibility.resize(static_cast<size_t>(hexCount), false);
    return side.hexVisibility;
}

void fireFogChange(scripting::EventManager& events, uint32_t side)
{
    events.fire(EventData::make(EventTypeId::FogOfWarChange, side));
}

} // namespace

// The handlers capture this and may call back until the destructor unsubscribes them. An unset
// sightLine is accepted and means that nothing blocks the view.
FogOfWarSystem::FogOfWarSystem(state::EntityManager& entities, scripting::EventManager& events,
    logic::PositionInfo& positions, const staticmodel::Mod& mod, SightLine sightLine)
    : m_entities(entities)
    , m_events(events)
    , m_positions(positions)
    , m_mod(mod)
    , m_sightLine(std::move(sightLine))
{
    m_events.subscribe(EventTypeId::StartGame, this, [this] { resetFogOfWar(); });
    m_events.subscribe(EventTypeId::StartTurn, this, [this] { resetFogOfWar(); });
    m_events.subscribe(EventTypeId::EnterDeployment, this, [this](uint32_t) { resetFogOfWar(); });
    m_events.subscribe(EventTypeId::EntitySpawned, this, [this](uint32_t entity, uint32_t) { onEntityPlaced(entity); });
    m_events.subscribe(EventTypeId::ChangeSides, this, [this](uint32_t entity) { onEntityPlaced(entity); });
    // The reveal uses the hex carried by the event rather than looking up the entity's hex. The
    // old hex is not needed, because leaving it hides nothing before the next reset.
    m_events.subscribe(EventTypeId::ChangeHexes, this,
        [this](uint32_t entity, int32_t, int32_t newHex) { revealFromEntity(entity, newHex, maxRange(), true); });
    // Second handler for EnterDeployment, registered after the reset. The reveal has to land on
    // top of the reset flags, since a reset running later would fill them with false again.
    m_events.subscribe(EventTypeId::EnterDeployment, this, [this](uint32_t side) { revealAllForDeployingSide(side); });
    m_events.subscribe(EventTypeId::Deployment, this, [this](uint32_t entity, uint32_t) { onEntityPlaced(entity); });
    m_events.subscribe(EventTypeId::GameOver, this, [this] { revealAllOnGameOver(); });
}

FogOfWarSystem::~FogOfWarSystem()
{
    // An event type subscribed in the constructor must be listed here too, or its handler would
    // keep a dangling this.
    for (EventTypeId event : {EventTypeId::StartGame, EventTypeId::StartTurn, EventTypeId::EnterDeployment,
             EventTypeId::EntitySpawned, EventTypeId::ChangeSides, EventTypeId::ChangeHexes, EventTypeId::Deployment,
             EventTypeId::GameOver})
        m_events.unsubscribe(event, this);
}

int32_t FogOfWarSystem::maxRange() const
{
    return gamerules::turnSightRange(m_entities);
}

// Rebuilds the flags of all sides from nothing: clear them, add the always-visible areas, then let
// each entity with vision reveal from its hex. This is the only place where a seen hex becomes
// hidden again; between resets the flags only gain.
void FogOfWarSystem::resetFogOfWar()
{
    if (m_world == nullptr)
        return;
    const auto started = std::chrono::steady_clock::now();
    const int32_t range = maxRange();
    const int32_t hexCount = m_world->hexCount();
    const std::vector<uint32_t> sides = m_entities.holdersInIdOrder(ComponentType::Side);

    // With action points there is no fog. All flags are true, so later reveals skip every hex and
    // fire nothing.
    if (m_mod.usesActionPoints()) {
        for (uint32_t side : sides) {
            std::vector<bool>& flags = flagsOf(*m_entities.getComponent<components::SideComponent>(side), hexCount);
            std::fill(flags.begin(), flags.end(), true);
        }
    } else {
        for (uint32_t side : sides) {
            std::vector<bool>& flags = flagsOf(*m_entities.getComponent<components::SideComponent>(side), hexCount);
            std::fill(flags.begin(), flags.end(), false);
            // The area is looked up by side identifier, so side 2 uses "always-visible-2". A side
            // without such an area just starts fully hidden.
            if (const staticmodel::Area* area = m_world->findArea("always-visible-" + std::to_string(side))) {
                for (int32_t hex : area->hexes()) {
                    // An area may list hexes outside the map; they are dropped, as they would
                    // index past the flags.
                    if (hex >= 0 && hex < hexCount)
                        flags[static_cast<size_t>(hex)] = true;
                }
            }
        }
        // This must follow the clearing of all sides, because one entity's reveal can also set
        // flags of the other sides. Announcing is off, so enemies in view at a reset do not raise
        // EnemySpotted.
        for (uint32_t entity : m_entities.holdersInIdOrder(ComponentType::Vision)) {
            if (!m_entities.hasComponents(entity,
                    components::componentBit(ComponentType::Position) | components::componentBit(ComponentType::Allegiance)))
                continue;
            const int32_t hex = m_positions.getHexIndex(entity);
            if (hex >= 0)
                revealFromEntity(entity, hex, range, false);
        }
    }
    // Sent to each side whether or not its flags differ from before, and only once the rebuild is
    // complete.
    for (uint32_t side : sides)
        fireFogChange(m_events, side);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    logger_log(LOGGER_DEBUG, "FogOfWarSystem: Reset Fog of War took %lldms", static_cast<long long>(elapsed.count()));
}

// Sets one bit in the record's mask for each of the six neighbours that is at least as high as the
// record's level. At level 2, a neighbour of height 2 or 3 sets its bit and one of height 1 does
// not. Bits are only added, so those already in the mask stay.
void hillEdgeMask(HillOutline& record, const staticmodel::World& world, const OutlineTileLevel& offMapTile)
{
    // Indexed by the side number given to stepPoint; the bits are rotated by two places, so side 0
    // sets 4 and side 4 wraps round to 1.
    static constexpr uint8_t kSideBits[6] = {4, 8, 16, 32, 1, 2};
    for (int side = 0; side < 6; ++side) {
        ax::Vec2 point = record.point;
        gamerules::stepPoint(point, side);
        const staticmodel::Hex* hex = world.hexAtPoint(point);
        bool closed = false;
        if (hex != nullptr) {
            closed = hex->height() >= record.level;
        } else {
            const int32_t tile = offMapTile ? offMapTile(point) : -1;
            // Beyond the map the level comes from the callback. Without a callback, or with a
            // negative answer, the side counts as closed.
            closed = tile < 0 || tile >= record.level;
        }
        if (closed)
            record.mask = static_cast<uint8_t>(record.mask | kSideBits[side]);
    }
}

void FogOfWarSystem::revealFromEntity(uint32_t entity, int32_t hexIndex, int32_t maxRange, bool announce)
{
    if (m_world == nullptr)
        return;
    const auto* position = m_entities.getComponent<components::PositionComponent>(entity);
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity);
    const auto* vision = m_entities.getComponent<components::VisionComponent>(entity);
    if (position == nullptr || allegiance == nullptr || vision == nullptr)
        return;
    const uint32_t ownSide = allegiance->side;
    auto* ownComponent = m_entities.getComponent<components::SideComponent>(ownSide);
    if (ownComponent == nullptr)
        return;
    const staticmodel::Hex* from = m_world->hexAt(hexIndex);
    if (from == nullptr)
        return;
    const int32_t hexCount = m_world->hexCount();

    struct Other {
        uint32_t id;
        std::vector<bool>* flags;
    };
    // The pointers stay valid through the walk because each side's flags get their final size
    // here, before the first hex is visited.
    std::vector<Other> others;
    for (uint32_t side : m_entities.holdersInIdOrder(ComponentType::Side)) {
        if (side != ownSide)
            others.push_back({side, &flagsOf(*m_entities.getComponent<components::SideComponent>(side), hexCount)});
    }
    std::vector<bool>& own = flagsOf(*ownComponent, hexCount);

    // Taken from the entity's own height, not from the hex it stands in, whereas the target end of
    // the line uses the hex height.
    const int32_t observerLevel = m_mod.heightToHillLevel(position->position.z);
    // The turn's range caps both values: with r 8, er 3 and a cap of 5, the own side sees 5 hexes
    // far and the other sides are shown 3.
    const int32_t sight = std::min(vision->r, maxRange);
    const int32_t shared = std::min(vision->er, maxRange);
    const bool sightIgnored = isAboveGround(m_entities, *m_world, entity) && !m_mod.uses3DLineOfSight();

    // Changes are collected and fired after the walk, so handlers never run while flags are half
    // updated. The sets also drop duplicates and keep identifier order.
    std::set<uint32_t> changedSides;
    std::set<uint32_t> spotted;
    std::vector<uint32_t> inHex;
    // Allegiance must stay in this mask, because the loop over the found entities reads that
    // component without a null check.
    const uint64_t targetMask = components::componentBit(ComponentType::Position)
        | components::componentBit(ComponentType::Allegiance) | components::componentBit(ComponentType::HitPoints);

    for (int32_t i = 0; i < hexCount; ++i) {
        if (own[static_cast<size_t>(i)])
            continue;
        const staticmodel::Hex& hex = *m_world->hexAt(i);
        const int32_t d = from->distanceTo(hex);
        const bool inSight = d <= sight;
        const bool inShared = d <= shared;
        if (!inSight && !inShared)
            continue;
        // The cheap conditions come first, so the line is traced only when it can matter.
        const bool clear = sightIgnored || !m_sightLine || m_sightLine(hexIndex, observerLevel, i, hex.height());
        if (!clear)
            continue;
        if (inSight) {
            own[static_cast<size_t>(i)] = true;
            if (announce) {
                changedSides.insert(ownSide);
                inHex.clear();
                m_positions.findEntitiesInHex(i, targetMask, inHex);
                for (uint32_t other : inHex) {
                    const auto* otherAllegiance = m_entities.getComponent<components::AllegianceComponent>(other);
                    if (otherAllegiance->side != ownSide)
                        spotted.insert(other);
                }
            }
        }
        if (inShared) {
            for (Other& other : others) {
                // Only a flag that really flips counts as a change for that side.
                if (!(*other.flags)[static_cast<size_t>(i)]) {
                    (*other.flags)[static_cast<size_t>(i)] = true;
                    changedSides.insert(other.id);
                }
            }
        }
    }
    for (uint32_t side : changedSides)
        fireFogChange(m_events, side);
    for (uint32_t enemy : spotted)
        m_events.fire(EventData::make(EventTypeId::EnemySpotted, entity, enemy));
}

// Shared by spawning, deployment and changing sides. A negative hex index means there is no hex to
// reveal from.
void FogOfWarSystem::onEntityPlaced(uint32_t entity)
{
    if (m_world == nullptr || m_entities.getComponent<components::PositionComponent>(entity) == nullptr)
        return;
    const int32_t hex = m_positions.getHexIndex(entity);
    if (hex >= 0)
        revealFromEntity(entity, hex, maxRange(), true);
}

void FogOfWarSystem::revealAllForDeployingSide(uint32_t side)
{
    if (m_world == nullptr)
        return;
    const auto* counter = state::turnCounter(m_entities);
    // A missing turn counter is treated like the pregame stage. In later stages the deploying side
    // keeps the fog left by the reset.
    if (counter != nullptr && counter->stage != components::TurnCounterStage::Pregame)
        return;
    if (auto* component = m_entities.getComponent<components::SideComponent>(side)) {
        std::vector<bool>& flags = flagsOf(*component, m_world->hexCount());
        std::fill(flags.begin(), flags.end(), true);
    }
}

void FogOfWarSystem::revealAllOnGameOver()
{
    if (m_world == nullptr)
        return;
    for (uint32_t side : m_entities.holdersInIdOrder(ComponentType::Side)) {
        std::vector<bool>& flags = flagsOf(*m_entities.getComponent<components::SideComponent>(side), m_world->hexCount());
        // Must be read before the fill, which would erase the difference. A side that already saw
        // the whole map gets no event.
        const bool gained = std::find(flags.begin(), flags.end(), false) != flags.end();
        std::fill(flags.begin(), flags.end(), true);
        if (gained)
            fireFogChange(m_events, side);
    }
}

} // namespace systems
