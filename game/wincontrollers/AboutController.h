// The about window ("about"): the platform and version, closed by a tap; five alternating wheel
// turns or pinches reveal the recent log (after running "sysInfo();") as a scrolling text over the
// window's background picture. A tap on that text, lifted without a drag, closes the window on the
// next frame and shows "start-menu" when nothing else is open.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

namespace wincontrollers {

class AboutController final : public WindowController {
public:
    // Swings (changes of direction) that reveal the log.
    static constexpr int kSwingsToReveal = 5;

    // `logHistory` may be null (the revealed text is then empty).
    AboutController(ax::Node* root, const staticmodel::Mod& mod, scripting::CommandManager& commands,
                    menuui::WindowManager& windows, scripting::Timer& timer, const vdl::utils::LogHistory* logHistory);
    ~AboutController() override;

    ax::Node* getRootNode() override { return m_root; }
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;
    void gesture(const ax::Vec2& point, float scale) override;

    // The revealed text's touches: a tap closes the window.
    void touchCallback(ax::Object* sender, int touchType);
    // Runs "sysInfo();" and shows the log's info lines in a scroll view over the background.
    void sysInfo();
    ax::ui::ScrollView* sysInfoView() const { return m_sysInfoView; }

private:
    void swing(float direction);

    const staticmodel::Mod& m_mod;
    scripting::CommandManager& m_commands;
    const vdl::utils::LogHistory* m_logHistory;
    float m_lastSwing = 0.0f;
    int m_swingCount = 0;
    ax::Node* m_root;
    menuui::WindowManager& m_windows;
    scripting::Timer& m_timer;
    ax::ui::ScrollView* m_sysInfoView = nullptr;
    bool m_moved = false;
};

} // namespace wincontrollers
