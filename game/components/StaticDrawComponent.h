// Up to three still images drawn for the entity on the bottom, middle and top static layers of
// the map (the StaticDraw component).
#pragma once

#include "components/Component.h"
#include "utils/StringPool.h"

namespace components {

class StaticDrawComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::StaticDraw;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Compares the three names (identity) and `hidden`.
    bool equals(const Component& other) const override;

    bool changed = true;                                  // the images must be redrawn
    bool hidden = false;                                  // "h"
    vdl::utils::StringPool::Handle bottomImage = nullptr; // "b"
    vdl::utils::StringPool::Handle middleImage = nullptr; // "m"
    vdl::utils::StringPool::Handle topImage = nullptr;    // "t"
};

} // namespace components
