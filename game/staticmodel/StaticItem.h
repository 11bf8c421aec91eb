// A scenery item placed on a world: its specification and position.
#pragma once

#include "base/Vec3.h"

namespace staticmodel {

class StaticItemSpec;

struct StaticItem {
    const StaticItemSpec* spec = nullptr;
    ax::Vec3 position;
};

} // namespace staticmodel
