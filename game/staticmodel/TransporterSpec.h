// How many units a carrier holds and where they board ("data/transporter-specs/<name>.json").
#pragma once

#include "base/Vec3.h"

#include <cstdint>
#include <string>

namespace staticmodel {

struct TransporterSpec {
    int32_t capacity = 0;
    bool contentsVisible = false;
    ax::Vec3 forwardLoadingPoint;
    ax::Vec3 aftLoadingPoint;
    bool containedUnitsCanShoot = false;
    bool destroysContainedUnits = false;
    bool containedUnitsCannotLeave = false;
    bool leaveMapOnUnload = false;
    std::string name;
};

} // namespace staticmodel
