// The two windows between the armies list and the scenario choice. "armies-play" shows the one or
// two armies picked and offers the ways to play them: against the computer, hot seat, or as a
// challenge on the service. "choose-ai-army" picks the computer's force (era, nation, size and
// specification, as the new-army window does); a launch with two computer sides collects two in a
// row. Both hand lists of `armies::PlayerChoice` on: a saved army as (name, "", 100), a computer
// force as ("", specification, points).
#pragma once

#include "armies/ArmySession.h"
#include "menuui/WindowController.h"
#include "net/SessionWindows.h"
#include "wincontrollers/ArmyScreens.h"
#include "wincontrollers/Forward.h"

#include <string>
#include <vector>

namespace wincontrollers {

class ArmiesPlayController final : public WindowController {
public:
    ArmiesPlayController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
        armies::ArmySpecList& specs, const staticmodel::Mod& mod, net::PlayerContent& content, net::Client& client,
        net::NetSession& session, net::LauncherHandler& launcher);
    ~ArmiesPlayController() override;

    void windowClosing() override;
    ax::Node* getRootNode() override { return m_root; }

    void setPlayerChoices(const std::vector<armies::PlayerChoice>& choices);
    void playAI();
    void playHotSeat();
    void issueChallenge();

    const std::vector<armies::PlayerChoice>& choices() const { return m_choices; }
    // The widgets of each army's row, in order.
    const std::vector<ArmyRowWidgets>& rows() const { return m_rows; }

private:
    bool complete() const;

    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    menuui::WindowManager& m_windows;
    armies::ArmySpecList& m_specs;
    const staticmodel::Mod& m_mod;
    net::NetSession& m_session;
    net::LauncherHandler& m_launcher;
    ArmyRowWidgets m_first;
    ax::ui::Button* m_issueChallengeButton = nullptr;
    ax::ui::Button* m_playAIButton = nullptr;
    ax::ui::Button* m_playHotSeatButton = nullptr;
    std::vector<armies::PlayerChoice> m_choices;
    std::vector<ArmyRowWidgets> m_rows;
};

class ChooseAIArmyController final : public WindowController {
public:
    ChooseAIArmyController(ax::Node* root, armies::ArmySpecList& specs, menuui::WindowManager& windows,
        net::PlayerContent& content, const staticmodel::Mod& mod, scripting::CommandManager& commands,
        net::LauncherHandler& launcher);
    ~ChooseAIArmyController() override;

    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;
    ax::Node* getRootNode() override { return m_root; }

    void setPlayerChoices(const std::vector<armies::PlayerChoice>& choices,
        const armies::ForceBuilderRestrictions& restrictions);
    // A launch with two computer sides: no player's army, no restrictions.
    void startWithoutPlayers() { setPlayerChoices({}, {}); }
    void chooseSpec(int32_t index);
    void back();

    ArmyPicker& picker() { return m_picker; }
    const std::vector<armies::PlayerChoice>& choices() const { return m_choices; }
    bool choosingSecondAI() const { return m_choosingSecondAI; }

private:
    ax::Node* m_root;
    menuui::WindowManager& m_windows;
    scripting::CommandManager& m_commands;
    net::LauncherHandler& m_launcher;
    ArmyPicker m_picker;
    std::vector<armies::PlayerChoice> m_choices;
    armies::ForceBuilderRestrictions m_restrictions;
    ax::ui::Text* m_titleLabel = nullptr;
    bool m_choosingSecondAI = false;
    std::string m_savedTitle;
};

} // namespace wincontrollers
