// The score windows ("score-screen-victory", "-defeat", "-draw"): the outcome's music, the local
// player's score recorded, every side's score and the outcome picture of the player's side, and
// "scoreScreenContinue" leading on to the campaign, the scenario pack, the multiplayer list or the
// start menu. The objectives window opens one and hands it the finished battle's report.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <memory>

namespace wincontrollers {

// Where a campaign goes on after one of its scenarios: once it is finished, its victory window,
// handed the campaign; otherwise its own window, which reads the forces carried over from the
// autosaved history when the campaign carries any.
void showCampaignWindow(menuui::WindowManager& windows, const staticmodel::Campaign& campaign, bool finished);

class ScoreScreenController final : public WindowController {
public:
    // `music` may be null (no audio).
    ScoreScreenController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
        const scores::LocalPlayerSource& localPlayers, const staticmodel::Mod& mod, sound::MusicPlayer* music,
        scores::AchievementManager& achievements, const art::Frames& frames, core::Config& config,
        scripting::Timer& timer, core::Session& game, core::PlayerManager& players, state::EntityManager& entities,
        core::ResourceManager& resources);
    ~ScoreScreenController() override;

    ax::Node* getRootNode() override { return m_root; }
    void windowClosing() override {}

    void setBattleReport(std::unique_ptr<scores::BattleReport> report);
    void scoreScreenContinue();
    void scoreScreenViewMap();

    const staticmodel::Campaign* campaign() const { return m_campaign; }
    const staticmodel::ScenarioPack* scenarioPack() const { return m_scenarioPack; }
    bool victoryRecorded() const { return m_victoryRecorded; }

private:
    void showAIGameResult(const scores::BattleReport& report);
    void showHumanGameResult(const scores::BattleReport& report);
    void showSideScores(const scores::BattleReport& report);

    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    menuui::WindowManager& m_windows;
    const scores::LocalPlayerSource& m_localPlayers;
    const staticmodel::Mod& m_mod;
    sound::MusicPlayer* m_music;
    scores::AchievementManager& m_achievements;
    const art::Frames& m_frames;
    core::Session& m_game;
    core::PlayerManager& m_players;
    state::EntityManager& m_entities;
    core::ResourceManager& m_resources;

    const staticmodel::Campaign* m_campaign = nullptr;
    const staticmodel::ScenarioPack* m_scenarioPack = nullptr;
    uint64_t m_campaignIndex = 0;
    bool m_victoryRecorded = false;
    bool m_networkGame = false;
};

} // namespace wincontrollers
