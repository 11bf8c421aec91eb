// The campaign force choice ("choose-campaign-force"): the core force carried through a campaign
// and the scenario's optional support forces, unit by unit; one support force is chosen and both
// go on to the army-builder difficulty window.
#pragma once

#include "armies/ArmyHistory.h"
#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <optional>
#include <string>

namespace wincontrollers {

class ChooseForceController final : public WindowController {
public:
    // `images` may be null (the unit pictures are then hidden).
    ChooseForceController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
        armies::FixedArmies& fixedArmies, components::BlueprintManager& blueprints, core::Config& config,
        scripting::Timer& timer, const logic::HelpImageSource* images);
    ~ChooseForceController() override;

    ax::Node* getRootNode() override { return m_root; }
    // The automatic confirmation must not outlive the window.
    void windowClosing() override;

    void setCampaignScenario(const staticmodel::Campaign* campaign, const staticmodel::CampaignScenario* entry,
        const std::string& campaignSaveName);
    void selectSupport(uint32_t index);
    void confirmForcesChoice();

    uint32_t selectedSupport() const { return m_selected; }
    const std::string& campaignSaveName() const { return m_saveName; }

    // The forces a confirmation hands on: the core (none when a later scenario has no record of
    // the one before) and the chosen support force.
    struct Forces {
        std::optional<armies::CarriedUnits> core;
        armies::CarriedUnits support;
    };
    Forces chosenForces() const;

private:
    void fillForce(const armies::FixedArmy& army, const std::string& prefix);
    size_t optionalForceCount() const;
    int32_t entryIndex() const;

    ax::Node* m_root;
    menuui::WindowManager& m_windows;
    armies::FixedArmies& m_fixedArmies;
    components::BlueprintManager& m_blueprints;
    scripting::Timer& m_timer;
    const logic::HelpImageSource* m_images;
    const staticmodel::Campaign* m_campaign = nullptr;
    const staticmodel::CampaignScenario* m_entry = nullptr;
    std::string m_saveName;
    uint32_t m_selected = 0;
    int32_t m_autoConfirm = -1;
};

} // namespace wincontrollers
