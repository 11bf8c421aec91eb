// Whether an entity flies: its height is at least 0.2 above the ground under it.
#pragma once

#include "components/PositionComponent.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

#include <cstdint>

namespace systems {

// False without a Position.
inline bool isAboveGround(const state::EntityManager& entities, const staticmodel::World& world, uint32_t id)
{
    const auto* position = entities.getComponent<components::PositionComponent>(id);
    if (position == nullptr)
        return false;
    const ax::Vec3& p = position->position;
    return p.z >= world.groundHeightAt(ax::Vec2{p.x, p.y}, staticmodel::HeightScale::MapUnits) + 0.2f;
}

} // namespace systems
