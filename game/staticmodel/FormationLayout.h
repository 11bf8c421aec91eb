// Where the figures of a unit stand and which of them fight ("data/formations/<name>.json").
#pragma once

#include "base/Vec3.h"

#include <string>
#include <vector>

namespace staticmodel {

// One figure of a layout, a plain value copied into the layout's list.
struct FormationSlot {
    FormationSlot() = default;
    FormationSlot(const ax::Vec3& position_, bool rangedCombat_, bool closeCombat_, float facing_)
        : position(position_), rangedCombat(rangedCombat_), closeCombat(closeCombat_), facing(facing_)
    {
    }

    ax::Vec3 position;
    bool rangedCombat = false;
    bool closeCombat = false;
    float facing = 1.5707964f; // radians; pi/2 when the file gives none
};

struct FormationLayout {
    std::vector<FormationSlot> figures;
    std::string name;
    std::string baseName;
    // Some figure faces otherwise than pi/2.
    bool customFacings = false;
};

} // namespace staticmodel
