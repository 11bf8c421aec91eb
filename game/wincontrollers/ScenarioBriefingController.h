// The briefing ("scenario-briefing"), the last screen before a battle: the scenario's title, the
// description written for the player's side and a preview of the map. "playScenario" decides which
// sides the computer plays and how well, hands campaign forces on and asks the session to start;
// "backFromScenarioBriefing" returns to the screen that opened it. Openers show the window and
// fill it with setScenario.
#pragma once

#include "armies/ArmyHistory.h"
#include "menuui/WindowController.h"
#include "staticmodel/ScenarioDetails.h"
#include "state/StateBuilder.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <optional>
#include <string>

namespace wincontrollers {

// 0 Casual, 1 Standard, 2 Hard.
using AIDifficulty = int32_t;
constexpr AIDifficulty kCasual = 0;
constexpr AIDifficulty kStandard = 1;
constexpr AIDifficulty kHard = 2;

// Which sides the computer takes and at which level, for a scenario of `details` played in
// `campaign` (may be null); `autoStart` is the unattended run of one scenario after another.
state::StartOptions briefingStartOptions(const staticmodel::ScenarioDetails& details, const std::string& path,
    const staticmodel::Campaign* campaign, AIDifficulty difficulty, bool lossSmoothingOff, bool autoStart);

class ScenarioBriefingController final : public WindowController {
public:
    ScenarioBriefingController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
        components::BlueprintManager& blueprints, core::Session& game, core::Config& config, scripting::Timer& timer,
        const staticmodel::CampaignList& campaigns, const staticmodel::ScenarioPackList& packs,
        armies::ArmySession& armies, const art::Frames& frames);
    ~ScenarioBriefingController() override;

    ax::Node* getRootNode() override { return m_root; }
    void windowClosing() override;
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;

    // `path` is relative to data/; `campaign` may be null. May be called again: each call replaces
    // what is shown.
    void setScenario(const std::string& path, const staticmodel::Campaign* campaign, AIDifficulty difficulty,
        bool lossSmoothingOff);
    void setForces(std::optional<armies::CarriedUnits> core, std::optional<armies::CarriedUnits> support,
        const std::string& campaignSaveName);
    void setChallenge(const net::Challenge* challenge) { m_challenge = challenge; }

    void playScenario();
    void backFromScenarioBriefing();

    const std::string& scenarioPath() const { return m_path; }
    AIDifficulty difficulty() const { return m_difficulty; }
    bool lossSmoothingOff() const { return m_lossSmoothingOff; }
    bool holdsForces() const { return m_core.has_value() || m_support.has_value(); }

private:
    void showDescription(const std::string& text);
    void showPreview();

    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    menuui::WindowManager& m_windows;
    components::BlueprintManager& m_blueprints;
    core::Session& m_game;
    core::Config& m_config;
    scripting::Timer& m_timer;
    const staticmodel::CampaignList& m_campaigns;
    const staticmodel::ScenarioPackList& m_packs;
    armies::ArmySession& m_armies;
    const art::Frames& m_frames;

    std::string m_path;
    staticmodel::ScenarioDetails m_details;
    const staticmodel::Campaign* m_campaign = nullptr;
    AIDifficulty m_difficulty = kStandard;
    bool m_lossSmoothingOff = false;
    int32_t m_autoStartTimer = -1;
    std::optional<armies::CarriedUnits> m_core;
    std::optional<armies::CarriedUnits> m_support;
    std::string m_campaignSaveName;
    const net::Challenge* m_challenge = nullptr;
    ax::ui::ScrollView* m_descriptionView = nullptr;
    ax::ui::Slider* m_slider = nullptr;
};

} // namespace wincontrollers
