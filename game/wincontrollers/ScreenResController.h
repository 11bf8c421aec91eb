// The screen-size window ("screen-res"): the full-screen check box retitles the window between
// "Screen Resolution" and "Window Size", OK writes "screen-res" and "full-screen" when either
// changed (and closes the window when nothing did), Cancel closes it. The window starts from the
// stored settings. What a new size does to the window is the platform layer's business.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <string>

namespace wincontrollers {

class ScreenResController final : public WindowController {
public:
    struct Size {
        int width = 1280;
        int height = 800;
        bool operator==(const Size&) const = default;
    };

    // Controls: the check box "check-full-screen" and the title "txtTitle" (both optional).
    // Registers "screenResOK", "screenResCancel" and "fullScreenCheckBox".
    ScreenResController(const staticmodel::Mod& mod, ax::Node* root, scripting::CommandManager& commands,
                        menuui::WindowManager& windows, core::Config& config);
    ~ScreenResController() override;

    ax::Node* getRootNode() override { return m_root; }
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;

    void screenResOK();
    void fullScreenCheckBox();
    const Size& chosenSize() const { return m_chosenSize; }

    // "1280x800" -> {1280, 800}; false (and `size` unchanged) when the text is not two positive
    // decimals around an "x".
    static bool parseSize(const std::string& text, Size& size);

private:
    const staticmodel::Mod& m_mod;
    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    menuui::WindowManager& m_windows;
    ax::ui::Widget* m_resolutionList = nullptr;
    ax::ui::CheckBox* m_fullScreenCheckBox = nullptr;
    ax::ui::Text* m_titleText = nullptr;
    Size m_currentSize;
    Size m_chosenSize;
    bool m_currentFullScreen = true;
    core::Config& m_config;
    ax::ui::Slider* m_slider = nullptr;
};

} // namespace wincontrollers
