#include "wincontrollers/ScenarioChoiceControllers.h"

#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "platform/FileUtils.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpecList.h"
#include "studio/ComExtensionData.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ScenarioBriefingController.h"

namespace wincontrollers {

ChooseScenarioController::ChooseScenarioController(ax::Node* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows)
    : m_root(root)
    , m_windows(windows)
{
    commands.registerCommand("chooseStandaloneScenario",
        [this](const std::string& path) { chooseStandaloneScenario(path); }, "", this);
}

ChooseScenarioController::~ChooseScenarioController() = default;

void ChooseScenarioController::chooseStandaloneScenario(const std::string& path)
{
    m_windows.showWindow("scenario-briefing");
    if (auto* briefing = m_windows.getController<ScenarioBriefingController>("scenario-briefing"))
        briefing->setScenario(path, nullptr, kStandard, false);
}


namespace scenariochoice {

// The leading decimal number of `text`; -1 when it does not begin with a digit.
int32_t leadingNumber(const std::string& text)
{
    int32_t number = -1;
    for (const char c : text) {
        if (c < '0' || c > '9' || number > 100000)
            break;
        number = (number < 0 ? 0 : number * 10) + (c - '0');
    }
    return number;
}

bool resourceExists(const std::string& path) { return ax::FileUtils::getInstance()->isFileExist(path); }

} // namespace scenariochoice

SingleWindowChooseScenarioController::SingleWindowChooseScenarioController(ax::Node* root,
    scripting::CommandManager& commands, menuui::WindowManager& windows, const staticmodel::Mod& mod,
    components::BlueprintManager& blueprints, staticmodel::SideSpecList& sides)
    : m_root(root)
    , m_commands(commands)
    , m_windows(windows)
    , m_mod(mod)
    , m_blueprints(blueprints)
    , m_sides(sides)
    , m_packs(mod.getScenarioPackList())
    , m_pack(m_packs.at(0))
{
    m_commands.registerCommand("selectScenario", [this](const std::string& name) { selectScenario(name); }, "", this);
    m_commands.registerCommand("playSelectedScenario", [this] { playSelectedScenario(); }, "", this);
    m_commands.registerCommand("previousScenarioPack", [this] { previousScenarioPack(); }, "", this);
    m_commands.registerCommand("nextScenarioPack", [this] { nextScenarioPack(); }, "", this);
    if (m_pack != nullptr)
        showPack(m_pack);
}

SingleWindowChooseScenarioController::~SingleWindowChooseScenarioController() = default;

void SingleWindowChooseScenarioController::showPack(const staticmodel::ScenarioPack* pack)
{
    m_pack = pack;
    if (ax::ui::Text* title = menuui::findChildText(m_root, "textTitle"))
        title->setString(pack->getTitle());
    pressFirstScenarioButton();
}

void SingleWindowChooseScenarioController::setScenarioPack(const staticmodel::ScenarioPack* pack)
{
    if (pack != nullptr)
        showPack(pack);
}

void SingleWindowChooseScenarioController::pressFirstScenarioButton()
{
    for (int n = 0; n < 32; ++n) {
        ax::ui::Button* button = menuui::findChildButton(m_root, "btnScenario" + std::to_string(n));
        if (button == nullptr)
            continue;
        auto* data = dynamic_cast<studio::ComExtensionData*>(button->getComponent(studio::ComExtensionData::COMPONENT_NAME));
        if (data == nullptr || data->getCustomProperty().empty())
            continue;
        std::string error;
        if (!m_commands.runText(data->getCustomProperty(), error))
            logger_log(LOGGER_WARNING, "Can't run the script of 'btnScenario%d': %s", n, error.c_str());
        return;
    }
}

void SingleWindowChooseScenarioController::selectScenario(const std::string& name)
{
    if (m_pack == nullptr)
        return;
    const std::string path = "data/" + m_pack->getDir() + name;
    if (!scenariochoice::resourceExists(path))
        return;
    m_selected = m_pack->findScenario(path);
    const staticmodel::ScenarioDetails details(path, m_mod.getCampaignList());
    if (ax::ui::Text* title = menuui::findChildText(m_root, "textScenarioTitle"))
        title->setString(details.title());
    if (ax::ui::Text* description = menuui::findChildText(m_root, "textScenarioDesc"))
        description->setString(details.defaultDescription());

    ax::ui::Text* friendly = menuui::findChildText(m_root, "textFactionFriendly");
    ax::ui::Text* enemy = menuui::findChildText(m_root, "textFactionEnemy");
    if (friendly == nullptr || enemy == nullptr)
        return;
    std::string playerCode;
    std::string enemyCode;
    for (const uint32_t side : details.sideEntityIds()) {
        const auto code = details.sideCodes().find(side);
        if (code == details.sideCodes().end())
            continue;
        (details.aiSides().count(side) != 0 ? enemyCode : playerCode) = code->second;
    }
    const auto showFaction = [this](ax::ui::Text* text, const std::string& code, const char* panelName,
                                 const char* pattern) {
        const staticmodel::SideSpec* spec = code.empty() ? nullptr : m_sides.get(code);
        if (spec == nullptr) {
            text->setString("");
            return;
        }
        text->setString(spec->displayName);
        if (ax::ui::ImageView* panel = menuui::findChildImageView(m_root, panelName))
            menuui::setImageViewImage(panel, std::string(pattern) + code + ".png");
    };
    showFaction(friendly, playerCode, "panelPlayerSide", "core-start-4444/panel-player-");
    showFaction(enemy, enemyCode, "panelEnemySide", "core-start-4444/panel-enemy-");

    const int32_t chosen = scenariochoice::leadingNumber(name);
    if (chosen >= 0) {
        if (ax::ui::Button* button = menuui::findChildButton(m_root, "btnScenario" + std::to_string(chosen))) {
            button->setHighlighted(true);
            if (ax::ui::Text* caption = menuui::findChildText(m_root, "textBtn" + std::to_string(chosen)))
                caption->setString(details.title());
        }
    }
    for (int32_t n = 1; n <= 6; ++n) {
        if (n == chosen)
            continue;
        ax::ui::Button* button = menuui::findChildButton(m_root, "btnScenario" + std::to_string(n));
        if (button == nullptr)
            continue;
        button->setHighlighted(false);
        ax::ui::Text* caption = menuui::findChildText(m_root, "textBtn" + std::to_string(n));
        if (caption == nullptr)
            continue;
        const std::string other = "data/" + m_pack->getDir() + "00" + std::to_string(n) + "/state.json";
        caption->setString(scenariochoice::resourceExists(other)
                ? staticmodel::ScenarioDetails(other, m_mod.getCampaignList()).title()
                : std::string(vdl::utils::translate("COMING SOON...")));
    }
}

void SingleWindowChooseScenarioController::playSelectedScenario()
{
    if (m_pack == nullptr || m_selected == nullptr)
        return;
    const std::string path = m_pack->scenarioPathOf(*m_selected);
    m_windows.showWindow("choose-difficulty-level");
    if (auto* choice = m_windows.getController<ChooseDifficultyController>("choose-difficulty-level"))
        choice->setScenario(path.substr(5), nullptr);
}

void SingleWindowChooseScenarioController::previousScenarioPack()
{
    const uint32_t index = m_packs.indexOf(m_pack);
    if (m_pack == nullptr || index == 0 || index >= m_packs.size())
        return;
    showPack(m_packs.at(index - 1));
}

void SingleWindowChooseScenarioController::nextScenarioPack()
{
    const uint32_t index = m_packs.indexOf(m_pack);
    if (m_pack == nullptr || index >= m_packs.size())
        return;
    for (size_t next = index + 1; next < m_packs.size(); ++next) {
        if (!m_packs.at(next)->isSkippedOver()) {
            showPack(m_packs.at(next));
            return;
        }
    }
}

} // namespace wincontrollers
