// The entity's animated model and the drawing system's per-entity state (the ModelDraw component).
#pragma once

#include "base/Vec3.h"
#include "components/KeyedComponent.h"

#include <cfloat>
#include <cstdint>

namespace art {
class ModelResources;
}

namespace components {

class ModelDrawComponent final : public keyed::KeyedComponent<ModelDrawComponent, ComponentType::ModelDraw> {
public:
    // "s" (the model's specification name, always), "vfow": true when set.
    static const keyed::Table<ModelDrawComponent>& keys();
    // Compares the model (identity), `visibleInFogOfWar`, `changed` and `hidden`.
    bool equals(const Component& other) const override;

    const art::ModelResources* model = nullptr;        // "s"
    bool changed = true;                               // the drawing system must rebuild the sprite
    uint64_t drawingState = 0;                         // kept for the drawing system
    bool visibleInFogOfWar = false;                    // "vfow": stays drawn where its side cannot see
    ax::Vec3 drawnPosition{FLT_MAX, 0.0f, 0.0f};       // FLT_MAX in x: not yet set; a member whose
                                                       // offset only orders drawing keeps its slot here
    bool hidden = false;                               // linked inside another entity, not drawn
    float walked = 0.0f;                               // distance a formation member walked (its walk animation)
};

} // namespace components
