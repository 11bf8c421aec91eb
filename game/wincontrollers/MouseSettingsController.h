// The mouse window ("settings-mouse"): check boxes for inverting the two scroll directions and for
// zooming with the wheel, written at once by "mouseSettingsCheckBox"; two sliders for the scroll
// sensitivities (1 to 100, shown as slider percents), written when the window closes, and only
// for a slider that was moved, so that looking at the window never changes a stored value.
// "mouseSettingsReset" restores the defaults of everything but the wheel zoom.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <cstdint>

namespace wincontrollers {

class MouseSettingsController final : public WindowController {
public:
    // The slider percent that shows a sensitivity: 100 above 100, else (s - 1) / 99 x 100 to the
    // nearest integer (ties to even), with s at least 1.
    static int32_t percentForSensitivity(float sensitivity);
    // The sensitivity a slider percent stores: p / 100 x 99 + 1.
    static float sensitivityForPercent(int32_t percent);

    MouseSettingsController(ax::Node* root, scripting::CommandManager& commands, core::Config& config);
    ~MouseSettingsController() override;

    ax::Node* getRootNode() override { return m_root; }
    // Writes back the sensitivity of each slider that moved since the window showed it.
    void windowClosing() override;

    void mouseSettingsCheckBox();
    void mouseSettingsReset();

private:
    void refresh();

    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    core::Config& m_config;
    ax::ui::CheckBox* m_invertXCheckBox = nullptr;
    ax::ui::CheckBox* m_invertYCheckBox = nullptr;
    ax::ui::CheckBox* m_wheelZoomCheckBox = nullptr;
    ax::ui::Slider* m_sliderX = nullptr;
    ax::ui::Slider* m_sliderY = nullptr;
    // The percents the sliders were last set to from the settings.
    int32_t m_shownX = -1;
    int32_t m_shownY = -1;
};

} // namespace wincontrollers
