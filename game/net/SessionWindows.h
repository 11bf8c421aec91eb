// What the multiplayer session and the launcher ask of the windows, which sit above them: open a
// window, show the message window (with a command to run once the player closes it), and set up
// the two army screens a launcher or a Force Builder challenge opens. The program's windows
// implement it; a run without windows ignores it.
#pragma once

#include <cstdint>
#include <string>

namespace net {

class SessionWindows {
public:
    virtual ~SessionWindows() = default;
    virtual void showWindow(const std::string& name) = 0;
    // The window "message" with `text`; a non-empty `followUp` ("exit();") runs when it closes.
    virtual void showMessage(const std::string& text, const std::string& followUp) = 0;
    // The open "armies-list" screen works for a Force Builder challenge (nothing when not open).
    virtual void setArmiesListForceBuilderMode(bool on) = 0;
    // The open "choose-ai-army" screen offers no player choices and no restrictions.
    virtual void clearChooseAIArmyChoices() = 0;
};

} // namespace net

namespace armies {

// What a Force Builder army must keep to: the nation, the era and the points limit. Empty texts
// and 0 points: none.
struct ForceBuilderRestrictions {
    std::string nation;
    std::string era;
    int32_t points = 0;
};

} // namespace armies
