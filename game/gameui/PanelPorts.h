// What the information panels ask of the HUD pieces beside them, declared here so the panels are
// built and tested without them; the HUD hands in its end-turn button, its name label and the
// notification view through these.
#pragma once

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
