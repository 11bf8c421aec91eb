// The parts of the program around a battle that the session drives but that are not rules: the
// windows, the in-game interface, the load screen, the army session and the launcher. A headless
// run has none of them drawn; its shell only notes what was asked.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace staticmodel {
class World;
}

namespace core {

class SessionShell {
public:
    virtual ~SessionShell() = default;
    virtual void showWindow(const std::string&) {}
    virtual void showWindowClosingOthers(const std::string&) {}
    virtual void closeAllWindows() {}
    // The art a battle needs, from the in-game interface and the map's representation.
    virtual void addRequiredResources(std::set<std::string>&, const staticmodel::World&, const std::string&) {}
    // Loads the art over the following frames, then calls `done`; headless: at once.
    virtual void loadResources(const std::vector<std::string>&, std::function<void()> done) { done(); }
    virtual void scenarioLoaded(const staticmodel::World&) {}
    virtual void scenarioClosed() {}
    virtual void startPlaying() {}
    virtual void stateReloaded() {}
    // The service acknowledged the turn that autosave sent.
    virtual void turnUploaded(bool /*gameOver*/) {}
    // True when the program was launched for one game and ends with it (the "exit" command ran).
    virtual bool exitIfLaunchedExternally() { return false; }
    // The director is to end: the program stops after this frame.
    virtual void endProgram() {}
};

} // namespace core
