// Makes each window's controller from the window's logical name (before the device's variant, so
// "settings" and "settings-small" share one controller) with the services it needs, then gives it
// the window's continue and cancel actions from the root's property and a tooltip collection.
// A name no row matches gets the standard window controller. Built once by the composition and
// handed to the window manager.
#pragma once

#include "armies/ArmyBuilderScenarioList.h"
#include "menuui/KeyDescriptions.h"
#include "menuui/WindowManager.h"
#include "wincontrollers/Forward.h"
#include "wincontrollers/StartMenuController.h"

#include <memory>
#include <string>
#include <vector>

namespace wincontrollers {

struct MapOverlayParts;

// The services the controllers are built with; all outlive the factory. The game's composition
// answers for the session, the rules' services, the settings, the mod, the scripting and the art.
struct WindowControllerServices {
    core::Game& game;
    menuui::WindowManager& windows;
    const menuui::KeyMap& keyNames;
    vdl::utils::ShaderManager& shaders;
    // Optional: the keyboard settings window edits the battle screen's bindings through these.
    menuui::KeyHandler* keyHandler = nullptr;
    vdl::utils::KeyDescriptions* inGameBindings = nullptr;
    const std::vector<vdl::utils::ConfigurableKey>* configurableKeys = nullptr;
    // Optional: the unit pictures of the unit information window (left as the layout has them
    // without them).
    const logic::HelpImageSource* helpImages = nullptr;
    // Optional: the battle screen's parts the map overlay hands its input to; without them the
    // overlay gets the standard controller.
    const MapOverlayParts* mapOverlay = nullptr;
    // The start menu's site and store; none by default (no news request, no link opens).
    StartMenuLinks links{};
    // The army builder's kinds of scenario; the factory's own when null.
    armies::ArmyBuilderScenarioList* scenarioTypes = nullptr;
};

class WindowControllerFactory final : public menuui::WindowControllerMaker {
public:
    explicit WindowControllerFactory(const WindowControllerServices& services);

    // Never null.
    std::unique_ptr<WindowController> createController(const std::string& name, ax::Node* root, bool variant,
        bool mobile) override;

    const WindowControllerServices& services() const { return m_services; }

private:
    WindowControllerServices m_services;
    armies::ArmyBuilderScenarioList m_scenarioTypes;
};

} // namespace wincontrollers
