/*
 * Offers three ways to pick a scenario and passes the choice on towards a battle.
 * ChooseScenarioController opens the briefing for a path. SingleWindowChooseScenarioController
 * shows one pack at a time on numbered buttons and goes on to the difficulty window.
 * CombinedNewGameController has list, side and difficulty in one window and starts the game
 * itself. In the last two a selection is stored first and read again by the play command, which
 * does nothing while there is none. Layout controls may be missing, so their pointers are tested
 * before use.
 */
#include "wincontrollers/ScenarioChoiceControllers.h"

#include "2d/SpriteFrameCache.h"
#include "base/JsonReader.h"
#include "core/Config.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "platform/FileUtils.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "core/session/Session.h"
#include "scripting/TestCommands.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/WindowNames.h"
#include "studio/ComExtensionData.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"
#include "utils/Strings.h"
#include "wincontrollers/ListJump.h"
#include "wincontrollers/ChooseDifficultyController.h"
#include "wincontrollers/ScenarioBriefingController.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <cmath>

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

// The window has to be shown before its controller is asked for, since the scenario is filled into
// the controller of the open window. A scenario chosen this way has no campaign and is played at
// the standard level with loss smoothing on.
void ChooseScenarioController::chooseStandaloneScenario(const std::string& path)
{
    m_windows.showWindow(staticmodel::window::kScenarioBriefing);
    if (auto* briefing = m_windows.getController<ScenarioBriefingController>("scenario-briefing"))
        briefing->setScenario(path, nullptr, kStandard, false);
}


namespace scenariochoice {

// The scenario buttons of the window, "btnScenario1" on.
constexpr int32_t kScenarioButtons = 6;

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
    // The commands come before the first showPack, because showing a pack runs the script of a
    // button, and that script can reach selectScenario only once the command exists.
    m_commands.registerCommand("selectScenario", [this](const std::string& name) { selectScenario(name); }, "", this);
    m_commands.registerCommand("playSelectedScenario", [this] { playSelectedScenario(); }, "", this);
    m_commands.registerCommand("previousScenarioPack", [this] { previousScenarioPack(); }, "", this);
    m_commands.registerCommand("nextScenarioPack", [this] { nextScenarioPack(); }, "", this);
    if (m_pack != nullptr)
        showPack(m_pack);
}

SingleWindowChooseScenarioController::~SingleWindowChooseScenarioController() = default;

// The pack must not be null; the callers test it. The scenario itself is not chosen here but by
// the script of the first button that has one, so the layout decides which scenario a pack opens
// with.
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

// Finds the first button that carries a script and runs it as if it had been pressed. Numbers from
// 0 to 31 are tried and gaps are passed over, so a layout may begin at 0 or at 1 and leave some
// out.
void SingleWindowChooseScenarioController::pressFirstScenarioButton()
{
    for (int n = 0; n < 32; ++n) {
        ax::ui::Button* button = menuui::findChildButton(m_root, "btnScenario" + std::to_string(n));
        if (button == nullptr)
            continue;
        auto* data = dynamic_cast<studio::ComExtensionData*>(button->getComponent(studio::ComExtensionData::COMPONENT_NAME));
        // The script is the text kept as the button's custom property in the layout; a button
        // without one can't select anything and is passed over.
        if (data == nullptr || data->getCustomProperty().empty())
            continue;
        std::string error;
        if (!m_commands.runText(data->getCustomProperty(), error))
            logger_log(LOGGER_WARNING, "Can't run the script of 'btnScenario%d': %s", n, error.c_str());
        // The search ends with the first script that was run, even if it failed, so a broken
        // script is reported once and no other scenario is chosen in its place.
        return;
    }
}

// Makes a scenario of the current pack the selected one and redraws title, description, factions
// and buttons. The name is appended directly to the pack's folder, so the folder has to end in a
// slash: "packs/north/" and "ford.json" give "data/packs/north/ford.json".
void SingleWindowChooseScenarioController::selectScenario(const std::string& name)
{
    if (m_pack == nullptr)
        return;
    const std::string path = "data/" + m_pack->getDir() + name;
    // A missing file leaves the selection and the window as they were.
    if (!scenariochoice::resourceExists(path))
        return;
    // May be null when the file exists but the pack does not list it; the details are still shown,
    // no button is marked as chosen, and playSelectedScenario then does nothing.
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
    // Sorts the sides' codes into the computer's and the player's. If several sides fall into one
    // group the last one is shown; a group without a side keeps an empty code, for which
    // showFaction clears the label.
    for (const uint32_t side : details.sideEntityIds()) {
        const auto code = details.sideCodes().find(side);
        if (code == details.sideCodes().end())
            continue;
        (details.aiSides().count(side) != 0 ? enemyCode : playerCode) = code->second;
    }
    const auto showFaction = [this](ax::ui::Text* text, const std::string& code, const char* panelName,
                                 const char* pattern) {
        // An empty or unknown code empties the text and leaves the panel's picture as it is.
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

    // Button n stands for the pack's scenario n, in the pack's order, whatever its folder is named.
    int32_t chosen = -1;
    // Buttons count from 1 and scenarios from 0, so the scenario at index 2 belongs to button 3.
    // With no match the value stays -1, which equals no button number.
    for (size_t i = 0; i < m_pack->scenarioCount(); ++i)
        if (m_pack->scenarioAt(i) == m_selected)
            chosen = static_cast<int32_t>(i) + 1;
    // Redraws each button for the current pack. With four scenarios whose files exist and the
    // second selected, button 2 is drawn pressed, 1, 3 and 4 can be pressed, and 5 and 6 are
    // disabled and captioned as coming soon.
    for (int32_t n = 1; n <= scenariochoice::kScenarioButtons; ++n) {
        ax::ui::Button* button = menuui::findChildButton(m_root, "btnScenario" + std::to_string(n));
        if (button == nullptr)
            continue;
        const staticmodel::PackScenario* scenario = m_pack->scenarioAt(static_cast<size_t>(n - 1));
        const std::string other = scenario != nullptr ? m_pack->scenarioPathOf(*scenario) : std::string();
        const bool playable = n == chosen || (!other.empty() && scenariochoice::resourceExists(other));
        // A button with no scenario behind it is drawn and kept as one that cannot be pressed; the
        // chosen one stays drawn pressed (enabling shows the normal face whatever the highlight).
        button->setHighlighted(false);
        button->setEnabled(playable);
        button->setHighlighted(n == chosen);
        ax::ui::Text* caption = menuui::findChildText(m_root, "textBtn" + std::to_string(n));
        if (caption == nullptr)
            continue;
        // The chosen scenario's details are already loaded; for the other playable ones the file
        // is read here just to get the title.
        caption->setString(n == chosen ? details.title()
                : playable ? staticmodel::ScenarioDetails(other, m_mod.getCampaignList()).title()
                : std::string(vdl::utils::translate("COMING SOON...")));
    }
}

void SingleWindowChooseScenarioController::playSelectedScenario()
{
    if (m_pack == nullptr || m_selected == nullptr)
        return;
    // Opening the difficulty window comes first so that its controller can be found, and the path
    // is taken before that. The first five characters, "data/", are cut off because setScenario
    // expects a path relative to that folder.
    const std::string path = m_pack->scenarioPathOf(*m_selected);
    m_windows.showWindow(staticmodel::window::kChooseDifficultyLevel);
    if (auto* choice = m_windows.getController<ChooseDifficultyController>("choose-difficulty-level"))
        choice->setScenario(path.substr(5), nullptr);
}

// Stops at the first pack instead of wrapping round. An index at or beyond the size means the
// current pack is not in the list, and then nothing changes.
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
    // Goes forward to the nearest pack that is not marked to be skipped: from pack 1 of 0 to 3,
    // with 2 marked, it shows 3. If no such pack follows, the current one stays.
    for (size_t next = index + 1; next < m_packs.size(); ++next) {
        if (!m_packs.at(next)->isSkippedOver()) {
            showPack(m_packs.at(next));
            return;
        }
    }
}

} // namespace wincontrollers

namespace wincontrollers {

namespace combinednewgame {

constexpr const char* kOwner = "CombinedNewGameController";

// Stops the parse at the top-level "title".
struct TitleHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TitleHandler> {
    // Any value but a string: the title, if that was its key, is not one.
    bool Default()
    {
        titleNext = false;
        return true;
    }
    // Returning false makes the parser stop, so the rest of a long scenario file is not parsed
    // once the title is known. The found flag tells this intended stop from a document without a
    // title.
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        if (depth == 1 && titleNext) {
            title.assign(text, length);
            found = true;
            return false;
        }
        titleNext = false;
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool)
    {
        // Depth 1 is the inside of the outermost object, so a "title" further in does not count.
        // In {"map":{"title":"A"},"title":"B"} the first key is met at depth 2 and ignored, the
        // second at depth 1, and the result is "B".
        titleNext = depth == 1 && std::string_view(text, length) == "title";
        return true;
    }
    bool StartObject() { return enter(); }
    bool StartArray() { return enter(); }
    bool EndObject(rapidjson::SizeType) { return leave(); }
    bool EndArray(rapidjson::SizeType) { return leave(); }
    bool enter()
    {
        // An object or array as the value of "title" is not a title either; without the reset a
        // string that follows could be taken for one.
        titleNext = false;
        ++depth;
        return true;
    }
    bool leave()
    {
        --depth;
        return true;
    }

    // 0 outside the document, 1 inside its outermost object or array; enter and leave have to stay
    // paired for the test in Key to hold.
    int depth = 0;
    bool titleNext = false;
    bool found = false;
    std::string title;
};

// Converts by number, so the level constants and the enumeration have to agree in their values.
components::AIDifficulty level(int32_t value) { return static_cast<components::AIDifficulty>(value); }

// The highlight goes into the chosen row, behind its title, so that it stands and scrolls with
// the row wherever the list lays its rows out: at the row's x less a row height, at its y.
void highlightRow(ax::ui::ImageView& highlight, ax::Node& row, float rowHeight)
{
    if (highlight.getParent() != &row) {
        // The old parent may hold the last reference, and removing the highlight from it would
        // then destroy it. The extra reference keeps it alive until the new row holds it.
        highlight.retain();
        highlight.removeFromParent();
        // Order 5 puts it below the row's label, which has order 10.
        row.addChild(&highlight, 5);
        highlight.release();
    }
    // With the anchor at its lower left corner, a row height of 36 places the highlight from x =
    // -36, so it begins one row height to the left of the row.
    highlight.setAnchorPoint(ax::Vec2::ZERO);
    highlight.setPosition(ax::Vec2(-rowHeight, 0.0f));
}

// Sets `text` in `label`, wrapped to the scroll view's width and scrolled to its top.
void showScrolledText(ax::ui::Text& label, ax::ui::ScrollView* view, const std::string& text)
{
    // Without a scroll view the label keeps the size and wrapping of the layout.
    if (view == nullptr) {
        label.setString(text);
        return;
    }
    const ax::Size size = view->getContentSize();
    // Height 0 lets the wrapped text take the height it needs, which is measured two lines below.
    // In a view of 300 by 200, a text 450 high gives a container of 300 by 450; one only 80 high
    // is raised to 200, so that the container fills the view.
    label.setTextAreaSize(ax::Size(size.width, 0.0f));
    label.setString(text);
    const float height = std::max(label.getContentSize().height, size.height);
    label.setTextAreaSize(ax::Size(size.width, height));
    view->setInnerContainerSize(ax::Size(size.width, height));
    view->jumpToTop();
}

} // namespace combinednewgame

// Reads the title without building the whole document in memory: the handler follows the parse and
// stops it at the title. Text without a top-level string "title" gives an empty string, and the
// row is then shown without a caption.
std::string scenarioTitle(const std::string& statePath)
{
    std::string text;
    vdl::utils::readDocumentFile(ax::FileUtils::getInstance()->fullPathForFilename(statePath), text);
    combinednewgame::TitleHandler handler;
    rapidjson::StringStream stream(text.c_str());
    // A stop at the title is the normal way out, so the parse result is looked at just for
    // excessive nesting, which is logged.
    if (ax::json::parse(stream, handler).tooDeep)
        logger_log(LOGGER_WARNING, "Can't read the title of '%s': %s", statePath.c_str(), ax::json::tooDeepReason().c_str());
    return handler.found ? handler.title : std::string();
}

// Builds one touchable row for each scenario, in the pack's order, so that a row's index is the
// scenario's index throughout. The returned pointers own nothing: they are valid as long as the
// list keeps its rows.
std::vector<ax::ui::Widget*> addScenarioRows(ax::ui::ListView& list, const staticmodel::ScenarioPack& pack,
    const ScenarioRowStyle& style, const std::function<void(uint32_t)>& touched)
{
    std::vector<ax::ui::Widget*> rows;
    // All measures follow from the font size. At size 20 the row is 36 high, the margin below the
    // label is 8 and the inset on either side is 12, so the label is 24 narrower than the list.
    const float rowHeight = std::round(style.fontSize * 1.8f);
    const float width = list.getContentSize().width;
    const float margin = std::round((rowHeight - style.fontSize) * 0.5f);
    // The title is inset as far on the right as on the left, so that it stays inside the list.
    const float inset = std::round(margin * 1.5f);
    for (size_t i = 0; i < pack.scenarioCount(); ++i) {
        ax::ui::Layout* row = ax::ui::Layout::create();
        row->setLayoutType(ax::ui::Layout::Type::ABSOLUTE);
        row->setTag(static_cast<int>(i));
        row->setContentSize(ax::Size(width, rowHeight));
        row->setTouchEnabled(true);
        // The callback is copied into each row because the rows outlive this call. It acts on
        // ENDED, that is when the touch is released on the row, and not on the press.
        row->setTouchCallback([touched, i](ax::Object*, ax::ui::Widget::TouchEventType type) {
            if (type == ax::ui::Widget::TouchEventType::ENDED)
                touched(static_cast<uint32_t>(i));
        });
        ax::ui::Text* label = ax::ui::Text::createWithText(scenarioTitle(pack.scenarioPath(i)), style.font, style.fontSize);
        label->setName("label");
        // Above the highlight, which is added to the chosen row with order 5 and would otherwise
        // cover the title.
        label->setLocalZOrder(10);
        label->setTextColor(ax::Color4B(style.colour.r, style.colour.g, style.colour.b, 255));
        label->setTextHorizontalAlignment(ax::TextHAlignment::CENTER);
        label->setTextVerticalAlignment(ax::TextVAlignment::CENTER);
        label->setAnchorPoint(ax::Vec2(0.0f, 0.0f));
        // The label keeps the size given next instead of shrinking to its text; centring the title
        // in the row depends on that.
        label->setIgnoreSize(false);
        label->setContentSize(ax::Size(std::max(0.0f, width - 2.0f * inset), style.fontSize));
        label->setPosition(ax::Vec2(inset, margin));
        row->addChild(label);
        list.addItem(row);
        rows.push_back(row);
    }
    // Lays the rows out at once, so that their positions are known when the constructor selects
    // the first scenario and scrolls to it.
    list.layoutNow();
    return rows;
}

// Finds the controls, fills the list and makes a first selection, so that "play" has a scenario
// and a level from the start. The order matters: rows before the selection that highlights one of
// them, and commands before the automatic run that uses them.
CombinedNewGameController::CombinedNewGameController(ax::Node* root, const staticmodel::Mod& mod,
    components::BlueprintManager& blueprints, scripting::CommandManager& commands, core::Config& config,
    menuui::WindowManager& windows, core::Session& game, scripting::TestCommands& tests, scripting::Timer& timer,
    staticmodel::SideSpecList& sides)
    : m_root(root)
    , m_mod(mod)
    , m_blueprints(blueprints)
    , m_commands(commands)
    , m_config(config)
    , m_windows(windows)
    , m_game(game)
    , m_tests(tests)
    , m_timer(timer)
    , m_sides(sides)
    , m_pack(mod.getScenarioPackList().at(0))
{
    using combinednewgame::kOwner;
    m_list = menuui::findChildListViewOrWarn(root, "scenarioList", kOwner);
    m_description = menuui::findChildTextOrWarn(root, "missionDescription", kOwner);
    m_title = menuui::findChildTextOrWarn(root, "missionTitle", kOwner);
    m_highlight = menuui::findChildImageViewOrWarn(root, "selectedHighlight", kOwner);
    m_casual = menuui::findChildCheckBoxOrWarn(root, "check-casual-ai", kOwner);
    m_standard = menuui::findChildCheckBoxOrWarn(root, "check-standard-ai", kOwner);
    m_hard = menuui::findChildCheckBoxOrWarn(root, "check-hard-ai", kOwner);
    m_proMode = menuui::findChildCheckBoxOrWarn(root, "check-pro-mode", kOwner);
    m_side0 = menuui::findChildCheckBoxOrWarn(root, "check-side-0", kOwner);
    m_side1 = menuui::findChildCheckBoxOrWarn(root, "check-side-1", kOwner);
    m_descriptionView = menuui::findChildScrollViewOrWarn(root, "scrollDescription", kOwner);
    m_playsFirst0 = menuui::findChildTextOrWarn(root, "label-plays-first-0", kOwner);
    m_playsFirst1 = menuui::findChildTextOrWarn(root, "label-plays-first-1", kOwner);
    // The box starts from the setting, but play reads the box, so the player's change counts for
    // this game.
    if (m_proMode != nullptr)
        m_proMode->setSelected(m_config.getBool("disable-loss-smoothing"));

    if (m_pack != nullptr && m_list != nullptr) {
        // A mod that sets no list font size (0 or less) gets the value of integerSetting instead.
        const int32_t listSize = mod.getScenarioListFontSize();
        const ScenarioRowStyle style{mod.getGeneralUIFont(),
            static_cast<float>(listSize > 0 ? listSize : mod.integerSetting()), mod.getGeneralUIFontColour()};
        // The same formula as in addScenarioRows; the two have to be changed together, or the
        // highlight no longer fits the rows.
        m_rowHeight = std::round(style.fontSize * 1.8f);
        m_rows = addScenarioRows(*m_list, *m_pack, style, [this](uint32_t row) { selectScenario(row); });
        // One row height wider than the list, because highlightRow moves it that far to the left;
        // its right edge then meets the right edge of the row.
        if (m_highlight != nullptr && !m_rows.empty())
            m_highlight->setContentSize(
                ax::Size(m_list->getContentSize().width + m_rowHeight, m_rowHeight * 1.1f));
        selectScenario(0);
        changeDifficultyLevel(1);
    }

    m_commands.registerCommand("changeDifficultyLevel", [this](uint32_t n) { changeDifficultyLevel(n); }, "", this);
    m_commands.registerCommand("selectScenario", [this](uint32_t row) { selectScenario(row); }, "", this);
    m_commands.registerCommand("selectSide", [this](uint32_t side) { selectSide(side); }, "", this);
    m_commands.registerCommand("play", [this] { play(); }, "", this);

    // Comes last because the timer runs "play();" as a command text, which has to be registered by
    // then. The pack is tested here since startAutomaticRun uses it without a test.
    if (m_config.getBool("auto-start-next-scenario") && m_pack != nullptr)
        startAutomaticRun();
}

CombinedNewGameController::~CombinedNewGameController() = default;

// Continues an unattended run with the scenario after the one loaded last. In a pack of three, if
// the last was index 1 then index 2 is played next; if it was index 2 the run is finished; if it
// is not in this pack the run begins at index 0. With no "data/" path in the setting nothing is
// started.
void CombinedNewGameController::startAutomaticRun()
{
    const std::string last = m_config.getString("last-loaded-scenario");
    if (!vdl::utils::startsWith(last, "data/"))
        return;
    const std::string wanted = last.substr(5);
    std::optional<size_t> match;
    for (size_t k = 0; k < m_pack->scenarioCount() && !match; ++k) {
        // The pack's folder and the scenario's state name form a path relative to data/, which is
        // why the prefix was cut off before the comparison.
        if (m_pack->getDir() + m_pack->scenarioAt(k)->state + ".json" == wanted)
            match = k;
    }
    size_t next = 0;
    if (match.has_value()) {
        if (*match + 1 >= m_pack->scenarioCount()) {
            m_tests.finishAutoLoadTest();
            return;
        }
        next = *match + 1;
    } else if (m_pack->scenarioCount() == 0) {
        // An empty pack has nothing to play, so the run ends here instead of waiting for a
        // scenario that never starts.
        m_tests.finishAutoLoadTest();
        return;
    }
    selectScenario(static_cast<uint32_t>(next));
    // Selects first and starts after a delay; the id is kept so that windowClosing or an earlier
    // press of "play" can cancel it.
    m_playTimer = m_timer.addFrameTimerCommand(10, "play();", this);
}

void CombinedNewGameController::windowClosing()
{
    // Otherwise the timer could still start a game after the player has closed the window.
    m_timer.cancel(m_playTimer);
    m_playTimer = -1;
}

// The list is asked first; the description gets the wheel when the list did not take it.
bool CombinedNewGameController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    if (m_list != nullptr && menuui::scrollOnMouseWheel(m_list, point, scroll.y))
        return true;
    return m_descriptionView != nullptr && menuui::scrollOnMouseWheel(m_descriptionView, point, scroll.y);
}

std::string CombinedNewGameController::selectedPath() const
{
    return m_pack != nullptr && m_selected.has_value() ? m_pack->scenarioPath(*m_selected) : std::string();
}

// Gives a side's box its pictures, each looked up under the side's own code and then under the
// fallback code of its specification. The normal and selected pictures are searched separately, so
// one may come from the code and the other from the fallback. A picture found under neither is
// logged and the box keeps what it had.
void CombinedNewGameController::setSideImages(ax::ui::CheckBox* box, const std::string& code)
{
    const std::string prefix = "core-start-4444/radio-button-";
    const staticmodel::SideSpec* spec = m_sides.get(code);
    const std::string fallback = spec != nullptr ? spec->fallbackCode : std::string();
    ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
    const auto pick = [&](const std::string& suffix) -> std::string {
        if (cache->getSpriteFrameByName(prefix + code + suffix) != nullptr)
            return prefix + code + suffix;
        if (!fallback.empty() && cache->getSpriteFrameByName(prefix + fallback + suffix) != nullptr)
            return prefix + fallback + suffix;
        return {};
    };
    const std::string normal = pick(".png");
    if (normal.empty())
        logger_log(LOGGER_WARNING, "Missing checkBox texture: %s", (prefix + code + ".png").c_str());
    else
        box->loadBackgroundImage(normal, ax::ui::Widget::TextureResType::PLIST);
    const std::string selected = pick("-selected.png");
    if (selected.empty()) {
        logger_log(LOGGER_WARNING, "Missing checkBox selected texture: %s", (prefix + code + "-selected.png").c_str());
    } else {
        box->loadSelectedBackgroundImage(selected, ax::ui::Widget::TextureResType::PLIST);
        // The cross is what a ticked box shows on top, so it gets the selected picture as well;
        // the selected background alone appears just while the box is pressed.
        box->loadCrossImage(selected, ax::ui::Widget::TextureResType::PLIST);
    }
}

// Takes over a row as the selection and refreshes all that depends on it: texts, highlight, side
// boxes and scroll position. It is called by a touched row, by the command and by the constructor,
// so a row beyond the pack is ignored and the old selection kept.
void CombinedNewGameController::selectScenario(uint32_t row)
{
    if (m_pack == nullptr || m_description == nullptr || row >= m_pack->scenarioCount())
        return;
    m_selected = row;
    staticmodel::ScenarioDetails details(m_pack->scenarioPath(row), m_mod.getCampaignList());
    // This general text stays visible when there are no side boxes or no text for a side;
    // otherwise selectSide(0) below replaces it.
    combinednewgame::showScrolledText(*m_description, m_descriptionView, details.defaultDescription());
    // Each side's own briefing, shown when the side is chosen.
    m_sideDescriptions.clear();
    for (size_t k = 0; k < 2 && k < details.sideEntityIds().size(); ++k)
        m_sideDescriptions.push_back(details.description(details.sideEntityIds()[k]));
    if (m_title != nullptr)
        m_title->setString(details.title());
    // The rows may be fewer than the scenarios, for instance when the layout has no list; the
    // selection then works without a highlight or scrolling.
    ax::ui::Widget* shown = row < m_rows.size() ? m_rows[row] : nullptr;
    if (m_highlight != nullptr && shown != nullptr)
        combinednewgame::highlightRow(*m_highlight, *shown, m_rowHeight);
    if (m_side0 != nullptr && m_side1 != nullptr) {
        const std::vector<uint32_t>& sides = details.sideEntityIds();
        if (sides.size() >= 2) {
            ax::ui::CheckBox* boxes[] = {m_side0, m_side1};
            for (size_t k = 0; k < 2; ++k) {
                const std::string code = details.sideCodes().at(sides[k]);
                setSideImages(boxes[k], code);
                if (ax::ui::Text* label = menuui::findChildText(m_root, "label-side-" + std::to_string(k))) {
                    const staticmodel::SideSpec* spec = m_sides.get(code);
                    label->setString(spec != nullptr ? spec->displayName : code);
                }
            }
        }
        // Sides are entity ids, not places on the screen.
        m_movesFirstWhenChosen.clear();
        for (size_t chosen = 0; chosen < 2; ++chosen) {
            // Entry k answers which box's side moves first if the player takes side k. For sides
            // {7, 3}, if side 3 moves first when 7 is chosen, entry 0 becomes 1. A first mover
            // that is not one of the two boxes' sides gives an empty entry.
            const uint32_t first = details.sideMovingFirst(chosen < sides.size() ? sides[chosen] : 0);
            const auto at = std::find(sides.begin(), sides.end(), first);
            m_movesFirstWhenChosen.push_back(
                at != sides.end() && at - sides.begin() < 2 ? std::optional<size_t>(at - sides.begin()) : std::nullopt);
        }
        // Has to come after both lists are filled, since selectSide reads the side's description
        // and the first mover from them. It also means that choosing another scenario sets the
        // side back to the first.
        selectSide(0);
    }
    if (m_list != nullptr && shown != nullptr)
        jumpListToItem(m_list, shown, ax::Vec2(0.0f, 0.5f), ax::Vec2(0.0f, 0.5f));
}

// Ticks one of the three boxes and clears the others, which makes them act as a group. Numbers
// above 2 count as hard. The boxes themselves hold the level: play reads it from them.
void CombinedNewGameController::changeDifficultyLevel(uint32_t level)
{
    if (m_casual == nullptr || m_standard == nullptr || m_hard == nullptr)
        return;
    m_casual->setSelected(level == 0);
    m_standard->setSelected(level == 1);
    m_hard->setSelected(level >= 2);
}

// Ticks the side's box, clears the other and shows that side's briefing and the mark for who moves
// first. A number above 1 clears both boxes.
void CombinedNewGameController::selectSide(uint32_t side)
{
    if (m_side0 == nullptr || m_side1 == nullptr)
        return;
    m_side0->setSelected(side == 0);
    m_side1->setSelected(side == 1);
    // "play" takes the second side unless the first is chosen.
    const size_t played = side == 0 ? 0 : 1;
    if (m_playsFirst0 != nullptr && m_playsFirst1 != nullptr) {
        const std::optional<size_t> first =
            played < m_movesFirstWhenChosen.size() ? m_movesFirstWhenChosen[played] : std::nullopt;
        // An empty value equals neither number, so both marks are hidden when the first mover is
        // unknown.
        m_playsFirst0->setVisible(first == 0u);
        m_playsFirst1->setVisible(first == 1u);
    }
    // A side without a briefing of its own leaves the text shown before.
    if (m_description != nullptr && side < m_sideDescriptions.size())
        combinednewgame::showScrolledText(*m_description, m_descriptionView, m_sideDescriptions[side]);
}

// Reads the choice back from the boxes and starts the game without the briefing window. The
// computer gets all sides but the player's. With sides {4, 9}, the second box and hard, the player
// has 9 and the options hold computerSides {4} and participants {4: Hard}. In an unattended run
// participants become {4: Casual, 9: Hard}, while 9 still stays out of computerSides.
void CombinedNewGameController::play()
{
    // The command may come from the player before the timer has run out; the cancel keeps it from
    // being run again.
    m_timer.cancel(m_playTimer);
    m_playTimer = -1;
    if (m_pack == nullptr || m_casual == nullptr || m_standard == nullptr || m_hard == nullptr ||
        !m_selected.has_value())
        return;
    // Hard is what remains when neither of the other two boxes is ticked.
    const int32_t chosen = m_casual->isSelected() ? kCasual : m_standard->isSelected() ? kStandard : kHard;
    const bool lossSmoothingOff = m_proMode != nullptr && m_proMode->isSelected();
    const std::string path = m_pack->scenarioPath(*m_selected);
    const staticmodel::ScenarioDetails details(path, m_mod.getCampaignList());
    const std::vector<uint32_t>& sides = details.sideEntityIds();
    // A scenario with fewer than two sides offers no choice, and the player's side is then 0.
    const uint32_t player = sides.size() >= 2 ? (m_side0 != nullptr && m_side0->isSelected() ? sides[0] : sides[1]) : 0;
    const bool autoStart = m_config.getBool("auto-start-next-scenario");
    state::StartOptions options;
    for (const uint32_t side : sides) {
        if (side == player)
            continue;
        options.computerSides.insert(side);
        options.participants[side] = combinednewgame::level(autoStart ? kCasual : chosen);
    }
    if (autoStart)
        options.participants[player] = components::AIDifficulty::Hard;
    options.turnFlag = lossSmoothingOff;
    options.kind = core::battlekind::kNewGame;
    m_windows.closeAllWindows();
    // The callback holds the window manager and not this controller, which may be gone with its
    // window when the start reports its result.
    menuui::WindowManager& windows = m_windows;
    m_game.startGame(path, "", options, [&windows](bool ok) { windows.showWindowUnlessLoaded(staticmodel::window::kStartMenu, ok); });
}

} // namespace wincontrollers
