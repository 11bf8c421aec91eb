// What the information panels ask of the HUD pieces beside them, declared here so the panels are
// built and tested without them; the HUD hands in its end-turn button, its name label and the
// notification view through these.
#pragma once

#include "gameui/Forward.h"

#include <cstdint>
#include <set>
#include <string>

namespace gameui {

// The HUD's end-turn button.
class EndTurnButtonPort {
public:
    // True puts the button back on screen, false moves it out of the way.
    virtual void show(bool onScreen) = 0;

protected:
    ~EndTurnButtonPort() = default;
};

// The background of the selected unit's name line.
class NameLabelPort {
public:
    virtual void setBackgroundVisible(bool visible) = 0;

protected:
    ~NameLabelPort() = default;
};

// The notification area.
class NotificationPort {
public:
    // Shows `message`; "clearLog" empties the area.
    virtual void addMessage(const std::string& message) = 0;

protected:
    ~NotificationPort() = default;
};

} // namespace gameui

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

// The unit information screen.
class UnitInfoPort {
public:
    // Opens the "unit-info" window and shows the unit in it.
    virtual void showUnitInfo(uint32_t entity) = 0;

protected:
    ~UnitInfoPort() = default;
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
