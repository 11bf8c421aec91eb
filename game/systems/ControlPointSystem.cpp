/*
 * Keeps the side in a control point's Allegiance in step with the units on its hex, and the
 * point's model and sprites in step with that side. A ChangeHexes event first releases points in
 * the hex that was left and then tries to capture those in the hex that was entered, while
 * EntitySpawned only dresses the new point. Loading a scenario and removing a unit ask the
 * position index who stands in the hex and decide from that. setOwner does not touch the looks, so
 * the code that changes an owner calls updateControlPointAppearance after it. The stored world
 * serves just the height test in tryCapture.
 */
#include "systems/ControlPointSystem.h"

#include "art/ModelResourceManager.h"
#include "components/AllegianceComponent.h"
#include "components/ControlPointComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/PositionComponent.h"
#include "components/SideComponent.h"
#include "components/StaticDrawComponent.h"
#include "logic/PositionInfo.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/World.h"
#include "utils/StringPool.h"

#include <string>
#include <vector>

namespace systems {

using components::ComponentType;
using components::componentBit;
using scripting::EventTypeId;

namespace {

constexpr uint64_t kControlPointMask = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::ControlPoint);
// A control point with hit points matches this mask too, which is why the searches below leave out
// the point itself.
constexpr uint64_t kOccupierMask = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::HitPoints);
// Stricter than an occupier: an entity without a behaviour tree can give a point its owner at
// scenario load, yet does not stop a capture.
constexpr uint64_t kDefenderMask = kOccupierMask | componentBit(ComponentType::BehaviourTree);
constexpr uint64_t kMoverMask = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::Mobility);
constexpr uint64_t kSpawnedPointMask = componentBit(ComponentType::Position) | componentBit(ComponentType::ModelDraw)
    | componentBit(ComponentType::Allegiance) | componentBit(ComponentType::ControlPoint);

// "base-code" + suffix, or "base" + suffix without a code.
std::string colouredName(vdl::utils::StringPool::Handle base, const std::string* code, const char* suffix)
{
    std::string name = vdl::utils::StringPool::c_str(base);
    if (code != nullptr) {
        name += '-';
        name += *code;
    }
    // With base "flag", code "red" and suffix ".png" the result is "flag-red.png"; with a null
    // code it is "flag.png".
    return name + suffix;
}

} // namespace

ControlPointSystem::ControlPointSystem(state::EntityManager& entities, scripting::EventManager& events,
    staticmodel::ModelSpecManager& modelSpecs, art::ModelResourceManager& modelResources, logic::PositionInfo& positions)
    : m_entities(entities)
    , m_events(events)
    , m_modelSpecs(modelSpecs)
    , m_modelResources(modelResources)
    , m_positions(positions)
{
    // The handlers capture this, so the destructor has to drop both subscriptions under the same
    // key.
    m_events.subscribe(EventTypeId::ChangeHexes, this,
        [this](uint32_t entity, int32_t oldHex, int32_t newHex) { onUnitChangedHex(entity, oldHex, newHex); });
    m_events.subscribe(EventTypeId::EntitySpawned, this, [this](uint32_t entity, uint32_t) { onControlPointSpawned(entity); });
}

ControlPointSystem::~ControlPointSystem()
{
    m_events.unsubscribe(EventTypeId::ChangeHexes, this);
    m_events.unsubscribe(EventTypeId::EntitySpawned, this);
}

uint32_t ControlPointSystem::sideOf(uint32_t entity) const
{
    // An entity without Allegiance gives the same answer as a neutral one, so callers cannot tell
    // them apart.
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(entity);
    return allegiance != nullptr ? allegiance->side : components::kNoSide;
}

void ControlPointSystem::setOwner(uint32_t controlPoint, uint32_t side)
{
    // The entity must have an Allegiance component: there is no null check, and the callers test
    // for it or search with a mask that includes it.
    m_entities.getComponent<components::AllegianceComponent>(controlPoint)->side = side;
}

void ControlPointSystem::updateControlPointAppearance(uint32_t controlPoint)
{
    const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(controlPoint);
    const auto* point = m_entities.getComponent<components::ControlPointComponent>(controlPoint);
    if (allegiance == nullptr || point == nullptr)
        return;
    const std::string* code = nullptr;
    // A side is itself an entity. When the owner has no SideComponent or no spec, the code stays
    // null and the names without a colour are chosen.
    if (const auto* side = m_entities.getComponent<components::SideComponent>(allegiance->side)) {
        if (side->sideSpec != nullptr)
            code = &side->sideSpec->code;
    }
    if (point->baseModelName != nullptr) {
        // When no spec has this name, the point keeps the model it had.
        if (const staticmodel::ModelSpec* spec = m_modelSpecs.getModelSpec(colouredName(point->baseModelName, code, ""))) {
            if (auto* draw = m_entities.getComponent<components::ModelDrawComponent>(controlPoint)) {
                draw->model = m_modelResources.getResources(*spec);
                draw->changed = true;
            }
        }
    }
    auto* staticDraw = m_entities.getComponent<components::StaticDrawComponent>(controlPoint);
    if (staticDraw == nullptr)
        return;
    const auto restyle = [&](vdl::utils::StringPool::Handle base, vdl::utils::StringPool::Handle& image) {
        if (base == nullptr)
            return;
        // Interning gives a handle that can be compared with the stored one, so the sprite is
        // marked as changed only when its image differs.
        const auto wanted = vdl::utils::StringPool::intern(colouredName(base, code, ".png"));
        if (image != wanted) {
            image = wanted;
            staticDraw->changed = true;
        }
    };
    restyle(point->baseStaticDrawName, staticDraw->middleImage);
    restyle(point->baseTopStaticDrawName, staticDraw->topImage);
}

void ControlPointSystem::scenarioLoaded(const staticmodel::World& world)
{
    m_world = &world;
    std::vector<uint32_t> occupiers;
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::ControlPoint)) {
        if (!m_entities.hasComponents(id, componentBit(ComponentType::Position) | componentBit(ComponentType::Allegiance)))
            continue;
        const auto* point = m_entities.getComponent<components::ControlPointComponent>(id);
        const int32_t hex = m_positions.getHexIndex(id);
        // A negative hex index means the point is off the map. Such points, and those captured by
        // triggers, keep their owner but are still dressed below.
        if (!point->capturedByTriggersOnly && hex >= 0) {
            occupiers.clear();
            m_positions.findEntitiesInHex(hex, kOccupierMask, occupiers);
            uint32_t candidate = components::kNoSide;
            // The last occupier found, other than the point itself, decides. For occupiers 7, 9
            // and the point, in that order, the side of 9 is taken.
            for (auto it = occupiers.rbegin(); it != occupiers.rend(); ++it) {
                if (*it != id) {
                    candidate = sideOf(*it);
                    break;
                }
            }
            // Without a candidate a "neutral when vacated" point loses the owner the scenario gave
            // it, and other points keep theirs.
            if (candidate != components::kNoSide)
                setOwner(id, candidate);
            else if (point->neutralWhenVacated)
                setOwner(id, components::kNoSide);
        }
        updateControlPointAppearance(id);
    }
}

void ControlPointSystem::savedGameLoaded(const staticmodel::World& world)
{
    m_world = &world;
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::ControlPoint))
        updateControlPointAppearance(id);
}

void ControlPointSystem::entityWillBeRemoved(uint32_t entity, int)
{
    if (!m_entities.hasComponents(entity, componentBit(ComponentType::Position) | componentBit(ComponentType::Allegiance)))
        return;
    const int32_t hex = m_positions.getHexIndex(entity);
    if (hex < 0)
        return;
    const uint32_t side = sideOf(entity);
    std::vector<uint32_t> points;
    m_positions.findEntitiesInHex(hex, kControlPointMask, points);
    std::vector<uint32_t> occupiers;
    // The leaving entity may still be in this list, so the loop below skips it by id.
    m_positions.findEntitiesInHex(hex, kOccupierMask, occupiers);
    for (uint32_t point : points) {
        if (point == entity || !m_entities.getComponent<components::ControlPointComponent>(point)->neutralWhenVacated)
            continue;
        bool sideRemains = false;
        // If unit 12 of side 1 leaves while another side 1 occupier stays in the hex, the point is
        // left as it is.
        for (uint32_t occupier : occupiers)
            sideRemains = sideRemains || (occupier != entity && occupier != point && sideOf(occupier) == side);
        if (!sideRemains) {
            setOwner(point, components::kNoSide);
            updateControlPointAppearance(point);
        }
    }
}

void ControlPointSystem::onUnitChangedHex(uint32_t entity, int32_t oldHex, int32_t newHex)
{
    if (!m_entities.hasComponents(entity, kMoverMask))
        return;
    std::vector<uint32_t> points;
    m_positions.findEntitiesInHex(oldHex, kControlPointMask, points);
    for (uint32_t point : points) {
        // Who remains in the hex is not examined, so one unit leaving a stack is enough to make
        // the point neutral.
        if (m_entities.getComponent<components::ControlPointComponent>(point)->neutralWhenVacated) {
            setOwner(point, components::kNoSide);
            updateControlPointAppearance(point);
        }
    }
    // Emptied so that points of the old hex are not tried for capture.
    points.clear();
    m_positions.findEntitiesInHex(newHex, kControlPointMask, points);
    for (uint32_t point : points)
        tryCapture(entity, point);
}

void ControlPointSystem::tryCapture(uint32_t unit, uint32_t controlPoint)
{
    const auto* unitAllegiance = m_entities.getComponent<components::AllegianceComponent>(unit);
    const auto* pointAllegiance = m_entities.getComponent<components::AllegianceComponent>(controlPoint);
    const auto* point = m_entities.getComponent<components::ControlPointComponent>(controlPoint);
    const auto* position = m_entities.getComponent<components::PositionComponent>(unit);
    if (unitAllegiance == nullptr || pointAllegiance == nullptr || point == nullptr || position == nullptr)
        return;
    // A point already held by the unit's side raises no second capture event.
    if (unitAllegiance->side == pointAllegiance->side || point->capturedByTriggersOnly)
        return;
    if (m_world != nullptr) {
        const ax::Vec3& p = position->position;
        // A unit more than 0.1 above the ground cannot capture: over ground at 2.0, a unit at 2.05
        // passes and one at 2.5 does not. Without a world the test is skipped.
        if (p.z > m_world->groundHeightAt(ax::Vec2{p.x, p.y}, staticmodel::HeightScale::MapUnits) + 0.1f)
            return;
    }
    const uint32_t owner = pointAllegiance->side;
    std::vector<uint32_t> defenders;
    m_positions.findEntitiesInHex(m_positions.getHexIndex(controlPoint), kDefenderMask, defenders);
    for (uint32_t defender : defenders) {
        // One defender of the current owner is enough to hold the point. For a neutral point the
        // owner is kNoSide, so units that belong to a side do not defend it.
        if (defender != unit && defender != controlPoint && sideOf(defender) == owner)
            return;
    }
    setOwner(controlPoint, unitAllegiance->side);
    updateControlPointAppearance(controlPoint);
    // Fired last, so listeners already find the new owner and looks. The point comes first in the
    // event, the capturing unit second.
    m_events.fire(scripting::EventData::make(EventTypeId::ControlPointCapture, controlPoint, unit));
}

void ControlPointSystem::onControlPointSpawned(uint32_t entity)
{
    // Ownership is not worked out here; the spawned point is dressed for the side it came with.
    if (m_entities.hasComponents(entity, kSpawnedPointMask))
        updateControlPointAppearance(entity);
}

} // namespace systems
