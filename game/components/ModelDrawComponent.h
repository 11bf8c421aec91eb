// The entity's animated model and the drawing system's per-entity state (the ModelDraw component).
#pragma once

#include "base/Vec3.h"
#include "components/Component.h"

#include <cfloat>
#include <cstdint>

namespace art {
class ModelResources;
}

namespace components {

class ModelDrawComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::ModelDraw;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Compares the model (identity), `visibleInFogOfWar`, `changed` and `hidden`.
    bool equals(const Component& other) const override;

    const art::ModelResources* model = nullptr;        // "s", written as its specification's name
    bool changed = true;                               // the drawing system must rebuild the sprite
    uint64_t drawingState = 0;                         // kept for the drawing system
    bool visibleInFogOfWar = false;                    // "vfow"
    ax::Vec3 drawnPosition{FLT_MAX, 0.0f, 0.0f};       // FLT_MAX in x: not yet set
    bool hidden = false;                               // linked inside another entity, not drawn
};

} // namespace components
