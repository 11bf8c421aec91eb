// The parts of the program around a battle that the session drives but that are not rules: the
// windows, the in-game interface, the load screen, the army session and the launcher. A headless
// run has none of them drawn; its shell only notes what was asked.
#pragma once

#include "net/SessionWindows.h"
#include "staticmodel/Forward.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace core {

// It is also what the multiplayer session and the launcher open windows and messages through.
class SessionShell : public net::SessionWindows {
public:
    ~SessionShell() override = default;
    void showWindow(const std::string&) override {}
    void showMessage(const std::string&, const std::string&) override {}
    void setArmiesListForceBuilderMode(bool) override {}
    void clearChooseAIArmyChoices() override {}
    // Says something that asks nothing of the person (a save they did not ask for has failed): a
    // shell that can says it without stopping them; this one as a message.
    virtual void showNotice(const std::string& text) { showMessage(text, std::string()); }
    virtual void showWindowClosingOthers(const std::string&) {}
    virtual void closeAllWindows() {}
    // The art a battle needs, from the in-game interface and the map's representation.
    virtual void addRequiredResources(std::set<std::string>&, const staticmodel::World&, const std::string&) {}
    // Loads each name through `loadOne` and then calls `done`: here at once; a shell with a loading
    // screen spreads the names over the following frames behind its progress bar.
    virtual void loadResources(const std::vector<std::string>& names, std::function<void(const std::string&)> loadOne,
        std::function<void()> done)
    {
        if (loadOne)
            for (const std::string& name : names)
                loadOne(name);
        done();
    }
    // Loads the names at once, behind no loading screen: the art of units that join a battle after
    // its load gathered the art it needs.
    virtual void loadResourcesAtOnce(const std::vector<std::string>&) {}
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
