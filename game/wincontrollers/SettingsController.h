// The settings windows ("settings" and "settings-general"): check boxes for six on/off settings,
// buttons that step through the texture size, the game speed and the detail threshold, and the
// graphics check boxes that choose the texture size directly. Every command reads its controls and
// writes the settings at once (each write saves config.json). Controls that a layout lacks are
// skipped. The texture size is read only at start-up, so a change shows after the next start.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <array>
#include <cstdint>

namespace wincontrollers {

class SettingsController final : public WindowController {
public:
    // The on/off settings, each with the check box "check-" + key.
    static constexpr std::array<const char*, 6> kBoolKeys = {"sound-enabled", "music-enabled",
        "combat-analysis-enabled", "confirm-end-turn-enabled", "unlock-all-scenarios", "disable-loss-smoothing"};

    // Shows the settings, registers "settingsCheckBox", "changeGraphicsSize", "changeGameSpeed",
    // "graphicsCheckBox" and "changeDetailThreshold", and hides the buttons of the screen-size,
    // mouse and keyboard windows.
    SettingsController(ax::Node* root, scripting::CommandManager& commands, core::Config& config);
    ~SettingsController() override;

    ax::Node* getRootNode() override { return m_root; }

    // The commands.
    void settingsCheckBox();
    void changeGraphicsSize();
    void changeGameSpeed();
    void changeDetailThreshold();
    void graphicsCheckBox(uint32_t index);

private:
    // Steps an integer setting 0..3 and titles its button; negative values are left alone.
    void stepSetting(const char* key, ax::ui::Button* button, const std::array<const char*, 4>& titles);

    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    core::Config& m_config;
    ax::ui::Button* m_graphicsSizeButton = nullptr;
    ax::ui::Layout* m_graphicsPanel = nullptr;
    ax::ui::Button* m_gameSpeedButton = nullptr;
    ax::ui::Button* m_detailThresholdButton = nullptr;
};

} // namespace wincontrollers
