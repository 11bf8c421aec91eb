// The testers' screen ("test-scenario"), built in code on the window's root: a file list browsing
// the scenario folders under data/scenarios-test/ (and upwards within data/), the chosen
// scenario's facts, a computer level per side chosen by tapping its line, the optional force of a
// campaign scenario, and Play (or a double tap on the scenario) to start it.
#pragma once

#include "menuui/WindowController.h"
#include "staticmodel/ScenarioDetails.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wincontrollers {

class TestScenarioController final : public WindowController {
public:
    // Milliseconds of a monotonic clock, for the double tap.
    using Clock = std::function<int64_t()>;

    TestScenarioController(ax::Node* root, core::Session& game, scripting::CommandManager& commands,
        menuui::WindowManager& windows, components::BlueprintManager& blueprints,
        const staticmodel::CampaignList& campaigns, const staticmodel::Mod& mod, armies::ArmySession& armies,
        armies::FixedArmies& fixedArmies, Clock clock = {});
    ~TestScenarioController() override;

    ax::Node* getRootNode() override { return m_root; }
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;

    // The touch handlers of a file line and a details line, by the line's text.
    void fileTouched(const std::string& entry);
    void detailTouched(const std::string& line);
    void playCallback();

    const std::string& currentFolder() const { return m_folder; }
    const std::string& selectedScenario() const { return m_selected; }
    // The texts of the two lists, in order.
    std::vector<std::string> fileEntries() const;
    std::vector<std::string> detailLines() const;
    bool playShown() const;
    const std::map<uint32_t, int32_t>& aiTable() const { return m_ai; }

private:
    void fillFiles();
    void fillDetails();
    void clearDetails();
    // The campaign holding the chosen scenario when its scenarios have optional forces, and the
    // scenario's entry in it (null when none).
    const staticmodel::Campaign* optionalForceCampaign(const staticmodel::CampaignScenario** entry) const;
    ax::Node* addLine(ax::ui::ListView* list, const std::string& text, float width, bool folderColour,
        std::function<void(const std::string&)> touched);

    ax::Node* m_root;
    core::Session& m_game;
    menuui::WindowManager& m_windows;
    components::BlueprintManager& m_blueprints;
    const staticmodel::CampaignList& m_campaigns;
    const staticmodel::Mod& m_mod;
    armies::ArmySession& m_armies;
    armies::FixedArmies& m_fixedArmies;
    Clock m_clock;
    std::string m_executableFolder;
    std::string m_folder;
    std::string m_selected;
    std::unique_ptr<staticmodel::ScenarioDetails> m_details;
    std::map<uint32_t, int32_t> m_ai;
    size_t m_optionalForce = 0;
    int64_t m_lastClick = 0;
    std::string m_font;
    float m_fontSize = 0.0f;
    ax::ui::Button* m_back = nullptr;
    ax::ui::Button* m_play = nullptr;
    ax::ui::ListView* m_files = nullptr;
    ax::ui::ListView* m_detailsList = nullptr;
};

} // namespace wincontrollers
