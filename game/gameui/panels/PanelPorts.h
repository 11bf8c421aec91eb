// What the information panels ask of the HUD pieces beside them, declared here so the panels are
// built and tested without them.
#pragma once

#include "gameui/Forward.h"

#include <cstdint>
#include <set>
#include <string>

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

namespace gameui {

// The HUD's hex highlight, as the deployment list marks where a unit type stands.
class HexHighlightPort {
public:
    // Highlights those hexes; an empty set clears the highlight.
    virtual void highlight(const std::set<int32_t>& hexes) = 0;

protected:
    ~HexHighlightPort() = default;
};

} // namespace gameui
