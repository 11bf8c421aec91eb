// The two controllers every window set needs. The message window ("message") shows one line to
// the player and may run a command once the player closes it; whoever raises it names the window
// manager to open it through. The standard controller drives every window the factory has
// no controller for: it only scrolls the window's "mainScrollView" with the wheel.
#pragma once

#include "menuui/Forward.h"
#include "menuui/WindowController.h"

#include "base/Size.h"

#include <string>

namespace wincontrollers {

class MessageController final : public WindowController {
public:
    MessageController(ax::Node* root, scripting::Timer& timer);

    // Shows "message" through `windows` with the (already translated) text and no follow-up command.
    static void showMessage(menuui::WindowManager& windows, const std::string& text);
    // The same, and `command` runs one frame after the window closes (e.g. "exit();").
    static void showMessageThenRun(menuui::WindowManager& windows, const std::string& text,
        const std::string& command);

    // Sets "titleLabel" as it is (no translation), wrapped in the label's laid-out area; a text
    // too long for it at the laid-out size is set smaller, down to kSmallestFontSize.
    void setMessage(const std::string& text);
    static constexpr float kSmallestFontSize = 12.0f;
    void setFollowUp(const std::string& command) { m_followUp = command; }

    ax::Node* getRootNode() override { return m_root; }
    void windowClosing() override;

private:
    ax::Node* m_root;
    scripting::Timer& m_timer;
    std::string m_followUp;
    // The label's area and type size as laid out.
    ax::Size m_area;
    float m_fontSize = 0.0f;
};

class StandardWindowController final : public WindowController {
public:
    explicit StandardWindowController(ax::Node* root);

    ax::Node* getRootNode() override { return m_root; }
    // Scrolls "mainScrollView" wherever the pointer is; false without one or when its content fits.
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;

private:
    ax::Node* m_root;
    ax::ui::ScrollView* m_mainScrollView = nullptr;
    ax::ui::Slider* m_mainSlider = nullptr;
};

} // namespace wincontrollers
