// The choice of the computer players' level ("choose-difficulty-level", and
// "choose-difficulty-level-army-builder" after the campaign force choice): the best result so far
// against the computer, the loss-smoothing box, and "chooseDifficulty" opening the briefing filled
// with the level chosen.
#pragma once

#include "armies/ArmyHistory.h"
#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <optional>
#include <string>

namespace wincontrollers {

class ChooseDifficultyController final : public WindowController {
public:
    ChooseDifficultyController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
        const scores::LocalPlayerSource& localPlayers, core::Config& config, scripting::Timer& timer);
    ~ChooseDifficultyController() override;

    ax::Node* getRootNode() override { return m_root; }
    void windowClosing() override;

    // `path` is relative to data/; `campaign` may be null.
    void setScenario(const std::string& path, const staticmodel::Campaign* campaign);
    void setForces(std::optional<armies::CarriedUnits> core, std::optional<armies::CarriedUnits> support,
        const std::string& campaignSaveName);
    void chooseDifficulty(uint32_t level);

    bool holdsForces() const { return m_core.has_value() || m_support.has_value(); }
    const std::string& scenarioPath() const { return m_path; }
    const staticmodel::Campaign* campaign() const { return m_campaign; }
    const std::string& campaignSaveName() const { return m_campaignSaveName; }

private:
    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    menuui::WindowManager& m_windows;
    const scores::LocalPlayerSource& m_localPlayers;
    core::Config& m_config;
    scripting::Timer& m_timer;
    std::string m_path;
    const staticmodel::Campaign* m_campaign = nullptr;
    int32_t m_autoChoiceTimer = -1;
    std::optional<armies::CarriedUnits> m_core;
    std::optional<armies::CarriedUnits> m_support;
    std::string m_campaignSaveName;
};

} // namespace wincontrollers
