// The protection an entity such as a building or a work offers to units in it.
#pragma once

#include "components/DefenceEnums.h"
#include "components/KeyedComponent.h"

namespace components {

class CoverComponent final : public keyed::KeyedComponent<CoverComponent, ComponentType::Cover> {
public:
    // The keys "s", "h", "ch"; every one is compared.
    static const keyed::Table<CoverComponent>& keys();

    TerrainCover s = TerrainCover::None; // first cover level
    TerrainCover h = TerrainCover::None; // second cover level
    bool ch = false;                     // per-entity flag
};

} // namespace components
