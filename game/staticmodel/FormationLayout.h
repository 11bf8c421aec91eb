// Where the figures of a unit stand and which of them fight ("data/formations/<name>.json").
#pragma once

#include "base/Vec3.h"

#include <string>
#include <vector>

namespace staticmodel {

struct FormationFigure {
    ax::Vec3 position;
    bool rangedCombat = false;
    bool closeCombat = false;
    float facing = 1.5707964f; // radians
};

struct FormationLayout {
    std::vector<FormationFigure> figures;
    std::string name;
    std::string baseName;
    // Some figure faces otherwise than pi/2.
    bool customFacings = false;
};

} // namespace staticmodel
