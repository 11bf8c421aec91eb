// ax::Particle3D: the engine's particle record, moved between the lists of a DataPool; the
// script-driven particle adds its own fields on top.
#pragma once

#include <string>

#include <tsl/robin_map.h>

#include "base/Quaternion.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

namespace ax {

struct Particle3D {
    virtual ~Particle3D() = default;

    Vec3 position;
    Quaternion orientation;
    Vec4 color{1, 1, 1, 1};
    Vec2 uvLeftBottom{0, 0};  // texture coordinates of the quad's corners
    Vec2 uvRightTop{1, 1};
    float width = 1;
    float height = 1;
    float depth = 1;
    tsl::robin_map<std::string, void*> userValues;  // not owned
};

}  // namespace ax
