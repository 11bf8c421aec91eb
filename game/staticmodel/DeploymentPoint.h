// A named point of a world where forces deploy and reinforcements arrive.
#pragma once

#include "base/Vec2.h"
#include "base/Vec3.h"

#include <cstdint>
#include <string>

namespace staticmodel {

struct DeploymentPoint {
    int32_t id = -1;
    std::string name;
    ax::Vec3 position;
    ax::Vec2 facing{0.0f, 1.0f};
    int32_t al = -1;
};

} // namespace staticmodel
