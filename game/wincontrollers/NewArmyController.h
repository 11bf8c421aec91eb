// The new-army window ("new-army"): the player picks an era, a nation with army specifications in
// it, a force size and one of the specifications; the pick opens the army editor with a new army
// of that specification and size. Inert until `setup`, which the armies list calls with its
// Force Builder restrictions.
#pragma once

#include "menuui/WindowController.h"
#include "net/SessionWindows.h"
#include "wincontrollers/ArmyScreens.h"
#include "wincontrollers/Forward.h"

#include <memory>

namespace wincontrollers {

class NewArmyController final : public WindowController {
public:
    NewArmyController(ax::Node* root, scripting::CommandManager& commands, armies::ArmySpecList& specs,
        menuui::WindowManager& windows, const staticmodel::Mod& mod, net::NetSession& session);
    ~NewArmyController() override;

    void windowClosing() override {}
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;
    ax::Node* getRootNode() override { return m_root; }

    // Once: the lists for `restrictions` (none given: the session's Force Builder restrictions).
    void setup(const armies::ForceBuilderRestrictions& restrictions);
    void chooseSpec(int32_t index);

    ArmyPicker& picker() { return m_picker; }
    const armies::ForceBuilderRestrictions& restrictions() const { return m_restrictions; }

private:
    ax::Node* m_root;
    menuui::WindowManager& m_windows;
    net::NetSession& m_session;
    armies::ForceBuilderRestrictions m_restrictions;
    ArmyPicker m_picker;
};

} // namespace wincontrollers
