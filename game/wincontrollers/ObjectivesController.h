// The objectives window ("objectives"): the local side's objectives with a picture of each one's
// state, and the gate between the battle and its end. During play it is a view closed again; once
// the game is over its continue builds the battle's report, records the campaign's survivors and
// opens the score window.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <string>

namespace wincontrollers {

// The frame of an objective's state picture: "core-ingame/objective-" + the state's lower-case
// name + ".png" (an unknown state: "[unknown objectivestate]").
std::string objectiveFrameName(uint32_t state);

class ObjectivesController final : public WindowController {
public:
    ObjectivesController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
        state::EntityManager& entities, core::Session& game, core::PlayerManager& players, const art::Frames& frames,
        core::Config& config, scripting::Timer& timer, armies::ArmySession& armies, core::ResourceManager& resources,
        systems::ReplaySystem& replay, const staticmodel::Mod& mod, replay::GameLog& log);
    ~ObjectivesController() override;

    ax::Node* getRootNode() override { return m_root; }
    void windowClosing() override;

    // At the start of a scenario: the continue button instead of the back button.
    void showContinueButton();
    void objectivesContinue();

private:
    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    menuui::WindowManager& m_windows;
    state::EntityManager& m_entities;
    core::Session& m_game;
    core::PlayerManager& m_players;
    scripting::Timer& m_timer;
    armies::ArmySession& m_armies;
    core::ResourceManager& m_resources;
    systems::ReplaySystem& m_replay;
    const staticmodel::Mod& m_mod;
    replay::GameLog& m_log;
    int32_t m_autoContinueTimer = -1;
    ax::ui::Button* m_viewReplayButton = nullptr;
    ax::ui::Button* m_skipReplayButton = nullptr;
};

} // namespace wincontrollers
