// A place on the map that sides capture. The controlling side is the entity's allegiance; the
// base names here are what the control point rules build the entity's art names from.
#pragma once

#include "components/KeyedComponent.h"
#include "utils/StringPool.h"

namespace components {

class ControlPointComponent final : public keyed::KeyedComponent<ControlPointComponent, ComponentType::ControlPoint> {
public:
    // The keys of the saved form, in written order.
    static const keyed::Table<ControlPointComponent>& keys();
    // Never equal: control points are written in every save.
    bool equals(const Component&) const override { return false; }

    vdl::utils::StringPool::Handle baseModelName = nullptr;         // "bmn"
    vdl::utils::StringPool::Handle baseStaticDrawName = nullptr;    // "bsdn": middle image layer
    vdl::utils::StringPool::Handle baseTopStaticDrawName = nullptr; // "btlsdn": top image layer
    bool neutralWhenVacated = false;     // "nwv": reverts to no side when nobody stands on it
    bool capturedByTriggersOnly = false; // "cbt": only commands change its control
};

} // namespace components
