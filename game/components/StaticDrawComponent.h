// Up to three still images drawn for the entity on the bottom, middle and top static layers of
// the map (the StaticDraw component).
#pragma once

#include "components/KeyedComponent.h"
#include "utils/StringPool.h"

namespace components {

class StaticDrawComponent final : public keyed::KeyedComponent<StaticDrawComponent, ComponentType::StaticDraw> {
public:
    // "b", "m", "t" each when set, "h": true when set; compares the names (identity) and `hidden`.
    static const keyed::Table<StaticDrawComponent>& keys();

    bool changed = true;                                  // the images must be redrawn
    bool hidden = false;                                  // "h"
    vdl::utils::StringPool::Handle bottomImage = nullptr; // "b": sprite frame on the bottom static layer
    vdl::utils::StringPool::Handle middleImage = nullptr; // "m"
    vdl::utils::StringPool::Handle topImage = nullptr;    // "t"
};

} // namespace components
