/*
 * Shows the forces of a campaign scenario, a core and its optional supports, and passes the chosen
 * ones on to the difficulty window. setCampaignScenario has to come first: it stores the campaign,
 * entry and save name that the other methods read, fills the unit panels and selects support 0.
 * selectSupport changes the choice, and confirmForcesChoice gathers the units through
 * chosenForces, with the core from a fixed army for the first scenario and from the save's history
 * for later ones.
 */
#include "wincontrollers/ChooseForceController.h"

#include "armies/FixedArmies.h"
#include "components/Blueprint.h"
#include "components/SelectableComponent.h"
#include "core/Config.h"
#include "logic/EntityInfo.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "state/SaveFiles.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/SideSpec.h"
#include "wincontrollers/CampaignProgress.h"
#include "wincontrollers/ChooseDifficultyController.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace wincontrollers {

namespace chooseforce {

constexpr float kPictureWidth = 140.0f;

const armies::FixedArmy* fixedArmy(armies::FixedArmies& armies, vdl::utils::StringPool::Handle name)
{
    // A null handle has no text to read, so it gives null, which the callers take as no army to
    // show or carry.
    return name != nullptr ? armies.get(*name->text) : nullptr;
}

} // namespace chooseforce

ChooseForceController::ChooseForceController(ax::Node* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, armies::FixedArmies& fixedArmies, components::BlueprintManager& blueprints,
    core::Config& config, scripting::Timer& timer, const logic::HelpImageSource* images)
    : m_root(root)
    , m_windows(windows)
    , m_fixedArmies(fixedArmies)
    , m_blueprints(blueprints)
    , m_timer(timer)
    , m_images(images)
{
    commands.registerCommand("selectSupport", [this](uint32_t index) { selectSupport(index); }, "", this);
    commands.registerCommand("confirmForcesChoice", [this] { confirmForcesChoice(); }, "", this);
    // The command waits 10 frames, by which time setCampaignScenario must have set an entry;
    // otherwise confirmForcesChoice returns without effect.
    if (config.getBool("auto-start-next-scenario"))
        m_autoConfirm = m_timer.addFrameTimerCommand(10, "confirmForcesChoice();");
}

ChooseForceController::~ChooseForceController()
{
    windowClosing();
}

// A timer still pending would fire the command after the window is gone. The -1 marks that none is
// left, so closing the window and later destroying the controller cancels it once.
void ChooseForceController::windowClosing()
{
    if (m_autoConfirm >= 0)
        m_timer.cancel(m_autoConfirm);
    m_autoConfirm = -1;
}

size_t ChooseForceController::optionalForceCount() const
{
    return m_entry != nullptr ? m_entry->optionalForces.size() : 0;
}

// Compares addresses, so m_entry has to be the campaign's own element; a copy with the same
// content gives -1, and so does having no campaign.
int32_t ChooseForceController::entryIndex() const
{
    for (size_t i = 0; m_campaign != nullptr && i < m_campaign->scenarioCount(); ++i) {
        if (m_campaign->scenarioAt(i) == m_entry)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void ChooseForceController::setCampaignScenario(const staticmodel::Campaign* campaign,
    const staticmodel::CampaignScenario* entry, const std::string& campaignSaveName)
{
    m_campaign = campaign;
    m_entry = entry;
    m_saveName = campaignSaveName;
    if (campaign == nullptr)
        return;
    if (ax::ui::Text* title = menuui::findChildText(m_root, "textCampaignTitle"))
        title->setString(campaign->getTitle());
    if (const staticmodel::SideSpec* side = campaign->getPrimaryHumanSide()) {
        if (ax::ui::Text* faction = menuui::findChildText(m_root, "textFactionTitle"))
            faction->setString(side->displayName);
        const std::string frame = sidePanelFrame(*side, true);
        menuui::setImageViewImage(menuui::findChildImageView(m_root, "imgCampaignFaction"), frame);
        menuui::setImageViewImage(menuui::findChildImageView(m_root, "imgFactionFaction"), frame);
    }
    if (const armies::FixedArmy* core = m_fixedArmies.get(campaign->getCoreForceName()))
        fillForce(*core, "Core");
    // With a null `entry` the count is 0, so the loop does not touch it. The index k in the widget
    // names is the one selectSupport takes.
    for (size_t k = 0; k < optionalForceCount(); ++k) {
        if (const armies::FixedArmy* support = chooseforce::fixedArmy(m_fixedArmies, entry->optionalForces[k]))
            fillForce(*support, "Support" + std::to_string(k));
    }
    selectSupport(0);
}

// Group i of the army goes to the widgets numbered i: prefix "Core" and group 0 give
// "panelCoreUnit0", "imgCoreUnit0", "textCoreUnit0Qty" and "textCoreUnit0Name". Widgets the layout
// lacks are skipped.
void ChooseForceController::fillForce(const armies::FixedArmy& army, const std::string& prefix)
{
    int32_t i = 0;
    for (; i < army.blueprintGroupCount(); ++i) {
        int32_t count = 0;
        const components::Blueprint* blueprint = army.blueprintGroupAt(i, count);
        const std::string unit = prefix + "Unit" + std::to_string(i);
        if (ax::ui::ImageView* panel = menuui::findChildImageView(m_root, "panel" + unit))
            panel->setVisible(true);
        if (ax::Sprite* picture = menuui::findChildSprite(m_root, "img" + unit)) {
            ax::SpriteFrame* frame = m_images != nullptr && blueprint != nullptr ? m_images->findForBlueprint(*blueprint)
                                                                                 : nullptr;
            picture->setVisible(frame != nullptr);
            if (frame != nullptr) {
                picture->setSpriteFrame(frame);
                const ax::Size size = frame->getOriginalSize();
                // Scales to the fixed width in proportion: a 280 by 200 frame becomes 140 by 100.
                // The test avoids dividing by a zero width. The size is set after setSpriteFrame,
                // which applies the frame's own size.
                if (size.width > 0.0f)
                    picture->setContentSize(
                        ax::Size(chooseforce::kPictureWidth, size.height * chooseforce::kPictureWidth / size.width));
            }
        }
        if (ax::ui::Text* quantity = menuui::findChildText(m_root, "text" + unit + "Qty"))
            quantity->setString("x" + std::to_string(count));
        const auto* selectable = blueprint != nullptr ? blueprint->component<components::SelectableComponent>() : nullptr;
        ax::ui::Text* name = menuui::findChildText(m_root, "text" + unit + "Name");
        if (selectable != nullptr && name != nullptr)
            name->setString(selectable->name);
    }
    // Hides the panels beyond the army's last group, up to the first number the layout lacks. With
    // 3 groups and 5 panels, 3 and 4 are hidden and 5 ends the loop, so panels must be numbered
    // without gaps.
    for (;; ++i) {
        ax::ui::ImageView* panel = menuui::findChildImageView(m_root, "panel" + prefix + "Unit" + std::to_string(i));
        if (panel == nullptr)
            break;
        panel->setVisible(false);
    }
}

void ChooseForceController::selectSupport(uint32_t index)
{
    if (m_campaign == nullptr || m_entry == nullptr || index >= optionalForceCount())
        return;
    for (size_t i = 0; i < optionalForceCount(); ++i) {
        ax::ui::Button* button = menuui::findChildButton(m_root, "btnSupport" + std::to_string(i));
        if (button == nullptr)
            continue;
        const bool chosen = i == index;
        button->setTitleColor(chosen ? ax::Color3B(255, 255, 255) : ax::Color3B(142, 142, 142));
        button->setHighlighted(chosen);
    }
    m_selected = index;
}

// Expects a campaign, an entry and an m_selected in range, which confirmForcesChoice checks first.
ChooseForceController::Forces ChooseForceController::chosenForces() const
{
    Forces forces;
    const int32_t index = entryIndex();
    if (index == 0) {
        // The core gets a value even when its fixed army is not found, since the difficulty window
        // passes forces on only if both parts are present.
        forces.core.emplace();
        if (const armies::FixedArmy* core = m_fixedArmies.get(m_campaign->getCoreForceName()))
            armies::carriedUnitsFromFixedArmy(*forces.core, *core);
    } else if (index > 0 && !m_saveName.empty()) {
        const armies::ArmyHistory history(state::campaignPath(m_saveName), m_blueprints);
        // The units for index 2 are those the history holds under the path of scenario 1. Without
        // such a record the core stays without a value.
        if (const armies::CarriedUnits* units = history.find(m_campaign->scenarioPath(static_cast<size_t>(index) - 1)))
            forces.core = *units;
    }
    if (const armies::FixedArmy* support = chooseforce::fixedArmy(m_fixedArmies, m_entry->optionalForces[m_selected]))
        armies::carriedUnitsFromFixedArmy(forces.support, *support);
    return forces;
}

void ChooseForceController::confirmForcesChoice()
{
    if (m_campaign == nullptr || m_entry == nullptr || m_selected >= optionalForceCount())
        return;
    const char* window = "choose-difficulty-level-army-builder";
    m_windows.showWindow(window);
    auto* choice = m_windows.getController<ChooseDifficultyController>(window);
    if (choice == nullptr)
        return;
    std::string path = m_campaign->scenarioPathOf(*m_entry);
    // setScenario takes the path relative to data/, so "data/a/b" becomes "a/b"; a path without
    // the prefix passes unchanged.
    if (path.size() > 5 && path.rfind("data/", 0) == 0)
        path.erase(0, 5);
    Forces forces = chosenForces();
    choice->setForces(std::move(forces.core), std::move(forces.support), m_saveName);
    choice->setScenario(path, m_campaign);
}

} // namespace wincontrollers
