/*
 * Answers whether a side sees an aircraft, from a set of seen units cached per side. A question
 * finds or makes the side's record, update refills it if it is dirty, and the answer is a lookup
 * in the set. Spawn, side-change and hex-change events only set the dirty flags, so a burst of
 * them costs one recomputation for a side that is asked about. A World must be attached before any
 * answer can be true; attaching or closing drops the cached sets.
 */
#include "logic/VisionInfo.h"

#include "components/AllegianceComponent.h"
#include "components/SideComponent.h"
#include "components/VisionComponent.h"
#include "gamerules/SightQuery.h"
#include "logic/PositionInfo.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>

namespace logic {

using components::ComponentType;
using scripting::EventTypeId;

VisionInfo::VisionInfo(const state::EntityManager& entities, PositionInfo& positions, const staticmodel::Mod& mod,
    scripting::EventManager& events)
    : m_entities(entities)
    , m_positions(positions)
    , m_mod(mod)
    , m_events(events)
{
    // The callbacks capture this, and the destructor unsubscribes under the same key, so the event
    // manager must outlive this object.
    events.subscribe(EventTypeId::EntitySpawned, this, [this](uint32_t, uint32_t) { markAllDirty(); });
    events.subscribe(EventTypeId::ChangeSides, this, [this](uint32_t) { markAllDirty(); });
    events.subscribe(EventTypeId::ChangeHexes, this, [this](uint32_t, int32_t, int32_t) { markAllDirty(); });
}

VisionInfo::~VisionInfo()
{
    for (EventTypeId event : {EventTypeId::EntitySpawned, EventTypeId::ChangeSides, EventTypeId::ChangeHexes})
        m_events.unsubscribe(event, this);
}

void VisionInfo::attachWorld(const staticmodel::World& world)
{
    m_world = &world;
    reset();
}

void VisionInfo::closeScenario()
{
    m_world = nullptr;
    reset();
}

void VisionInfo::reset()
{
    // Emptied records wait in m_spare for reuse. The move leaves null pointers in the map, so the
    // clear below must follow before anything walks m_sides again.
    for (auto& entry : m_sides) {
        entry.second->seen.clear();
        entry.second->dirty = true;
        m_spare.push_back(std::move(entry.second));
    }
    m_sides.clear();
}

void VisionInfo::markAllDirty()
{
    for (auto& entry : m_sides)
        entry.second->dirty = true;
}

bool VisionInfo::canSideSeeAirborne(uint32_t side, uint32_t id)
{
    if (m_world == nullptr)
        return false;
    auto it = m_sides.find(side);
    if (it == m_sides.end()) {
        std::unique_ptr<SideRecord> record;
        if (!m_spare.empty()) {
            record = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            record = std::make_unique<SideRecord>();
        }
        record->dirty = true;
        it = m_sides.emplace(side, std::move(record)).first;
    }
    update(side, *it->second);
    // The side's own units and units on the ground are never candidates in update, so the answer
    // for them is false.
    return it->second->seen.count(id) != 0;
}

void VisionInfo::update(uint32_t side, SideRecord& record)
{
    if (!record.dirty)
        return;
    record.seen.clear();
    // Without a Side the set stays empty and the record stays dirty, so the next question checks
    // again.
    if (m_entities.getComponent<components::SideComponent>(side) == nullptr)
        return;

    std::vector<uint32_t> candidates;
    const std::vector<uint32_t> allegiant = m_entities.holdersInIdOrder(ComponentType::Allegiance);
    for (uint32_t id : allegiant) {
        if (m_entities.getComponent<components::AllegianceComponent>(id)->side != side && m_positions.isAboveGround(id))
            candidates.push_back(id);
    }
    const int32_t limit = gamerules::turnSightRange(m_entities);

    // Low sight blocks and smoke do not hide aircraft.
    const gamerules::SightQuery sight(m_mod, *m_world, m_entities, m_positions);
    for (uint32_t observer : allegiant) {
        if (candidates.empty())
            break;
        if (m_entities.getComponent<components::AllegianceComponent>(observer)->side != side)
            continue;
        const auto* vision = m_entities.getComponent<components::VisionComponent>(observer);
        if (vision == nullptr)
            continue;
        int32_t observerLevel = 0;
        const staticmodel::Hex* from = m_positions.getHexAndHeight(observer, observerLevel);
        if (from == nullptr)
            continue;
        // The turn's limit is a cap: the lower of the two values counts.
        const gamerules::SightEye eye{from->index(), observerLevel, std::min(limit, vision->r)};
        std::vector<uint32_t> unseen;
        // Each observer tests only what no earlier one saw: with candidates 7 and 9, if the first
        // observer sees 7, the next tests only 9, and once both are seen the outer loop ends.
        for (uint32_t candidate : candidates) {
            int32_t level = 0;
            const staticmodel::Hex* at = m_positions.getHexAndHeight(candidate, level);
            const bool seen = at != nullptr && sight.sees(eye, at->index(), level);
            if (seen)
                record.seen.insert(candidate);
            else
                unseen.push_back(candidate);
        }
        candidates.swap(unseen);
    }
    record.dirty = false;
}

} // namespace logic
