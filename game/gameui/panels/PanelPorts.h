// What the information panels ask of the HUD pieces beside them, declared here so the panels are
// built and tested without them.
#pragma once

#include "gameui/Forward.h"

#include <cstdint>

namespace gameui {

// The HUD's weapon choice, as the statistics views' weapon tabs change it.
class WeaponChoicePort {
public:
    // Makes that weapon of the unit (or of a unit it carries) the chosen weapon.
    virtual void selectWeaponByName(int32_t entity, const staticmodel::RangedWeaponSpec* weapon) = 0;
    // Makes the unit's first close-combat weapon the chosen weapon; nothing when it has none.
    virtual void selectFirstCloseWeapon() = 0;

protected:
    ~WeaponChoicePort() = default;
};

} // namespace gameui
