// The battle screen of the program: the camera handler, the in-game UI with the HUD pieces it is
// handed (facing view, stack manager, action points, the event log, the deployment view and the
// help unit pictures, each made once for the process), the input handler that drives each frame
// (its simulation steps, then the in-game UI), the map camera, and the input handler's seam to what
// surrounds the map (the in-game UI and its taps, the window manager, the key handler and the
// session), each call passed to its owner. Built with the program's windows; the session reaches
// the in-game UI through the window shell.
#pragma once

#include "gameui/input/MapInputPort.h"
#include "gameui/common/CombatServices.h"
#include "gameui/common/Forward.h"
#include "utils/ScopedLink.h"

#include "base/RefPtr.h"

#include <memory>
#include <optional>

namespace core {
class Game;
} // namespace core
namespace menuui {
class KeyHandler;
}
namespace systems {
class ReplayStatus;
}

class BattleScreen final : public gameui::MapInputPort {
public:
    // `shaders` and the managers outlive the screen. Runs the game's frames from now on.
    BattleScreen(core::Game& game, menuui::WindowManager& windows, menuui::KeyHandler& keys,
        vdl::utils::ShaderManager& shaders);
    ~BattleScreen();
    BattleScreen(const BattleScreen&) = delete;
    BattleScreen& operator=(const BattleScreen&) = delete;

    gameui::InGameUI& inGameUI() { return *m_inGameUI; }
    gameui::InputHandler& input() { return *m_input; }
    gameui::CameraHandler& camera() { return *m_camera; }
    gameui::EventLogView& eventLog() { return *m_eventLog; }
    gameui::DeploymentView& deployment() { return *m_deployment; }
    // The unit pictures, which the unit information window and the force choice show too.
    gameui::HelpUnitImages& helpImages() { return *m_helpImages; }
    // The camera the map draws through.
    ax::Camera& mapCamera() { return *m_mapCamera; }

private:
    // gameui::MapInputPort: the in-game UI and its taps, the windows, the keys and the session.
    void update(float dt) override;
    void mouseHover(ax::Vec2 layerPoint) override;
    void mapTouched(ax::Vec2 layerPoint, gameui::TouchMotion motion, gameui::TouchSource source, float held) override;
    void gesture(ax::Vec2 point, float scale) override;
    void mouseMoved(ax::Vec2 point) override;
    bool mouseScrolled(ax::Vec2 point, ax::Vec2 delta) override;
    bool isKeyDown(ax::EventKeyboard::KeyCode key) const override;
    int32_t loadState() const override;
    void stepSimulation(float dt, bool active) override;
    void zoomChanged() override;

    core::Game& m_game;
    menuui::WindowManager& m_windows;
    menuui::KeyHandler& m_keys;
    ax::RefPtr<ax::Camera> m_mapCamera; // made first, released last: the input handler moves it
    std::unique_ptr<vdl::utils::PerformanceMonitor> m_monitor;
    std::unique_ptr<gameui::CombatServices> m_combat;
    std::unique_ptr<gameui::CameraHandler> m_camera;
    std::unique_ptr<gameui::FacingView> m_facing;
    std::unique_ptr<gameui::StackManager> m_stacks;
    std::unique_ptr<gameui::ActionPointsView> m_actionPoints;
    std::unique_ptr<gameui::SpaceRangedAnalysis> m_rangedAnalysis;
    std::unique_ptr<gameui::SpaceCloseAnalysis> m_closeAnalysis;
    std::unique_ptr<gameui::EventLogView> m_eventLog;
    std::unique_ptr<gameui::DeploymentView> m_deployment;
    std::unique_ptr<gameui::HelpUnitImages> m_helpImages;
    std::unique_ptr<gameui::InGameUI> m_inGameUI;
    std::unique_ptr<gameui::InputHandler> m_input;
    // What the screen lends the camera handler and the game (which outlives it), set once the lent
    // parts are made.
    std::optional<vdl::utils::ScopedLink<gameui::InputHandler>> m_inputLink;
    std::optional<vdl::utils::ScopedLink<gameui::ActionPointsView>> m_actionPointsLink;
    std::optional<vdl::utils::ScopedLink<gameui::InGameUI>> m_replayLink;
    std::optional<vdl::utils::ScopedLink<systems::ReplayStatus>> m_replayStatusLink;
    std::optional<vdl::utils::ScopedLink<gameui::EventLogView>> m_eventLogLink;
};
