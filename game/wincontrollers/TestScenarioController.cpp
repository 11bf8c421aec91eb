/*
 * Builds a two-pane scenario browser from widgets and turns the choices made in it into the start
 * of a game. A tapped line comes back as its own text: fileTouched() either moves m_folder and
 * lists again, or loads m_details and resets the computer levels. detailTouched() then changes
 * m_ai or m_optionalForce and has fillDetails() rewrite the right pane from them, so the shown
 * lines follow the members. playCallback() reads the same members to fill the start options and
 * the carried forces. m_selected is the scenario's path relative to the executable's folder and is
 * the key for both the campaign lookup and the start.
 */
#include "wincontrollers/TestScenarioController.h"

#include "armies/ArmyHistory.h"
#include "armies/ArmySession.h"
#include "armies/FixedArmies.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "core/session/Session.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WindowNames.h"
#include "ui/Button.h"
#include "ui/ListView.h"
#include "ui/Text.h"
#include "utils/Files.h"
#include "utils/Strings.h"
#include "utils/StringPool.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace wincontrollers {

namespace testscenario {

// The gap must be below this value: a second tap after 399 ms counts as a double tap, one after
// 400 ms does not.
constexpr int64_t kDoubleTapMs = 400;
// Indexed by the levels 0 to 2 held in m_ai. playCallback() casts the same numbers to
// AIDifficulty, so the names, the levels and the enum must keep one order.
const char* const kLevelNames[] = {"Casual", "Standard", "Hard"};
// fillDetails() writes this prefix and detailTouched() both recognises the line by it and cuts it
// off by its length, so a change here has to reach both.
constexpr const char* kOptionalForce = "  Optional Force: ";

// A steady clock, so that setting the system time between two taps can neither fake a double tap
// nor lose one.
int64_t steadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

ax::ui::Button* makeButton(const std::string& title, const std::string& font, float size)
{
    ax::ui::Button* button =
        ax::ui::Button::create("Default/Button_Normal.png", "Default/Button_Press.png", "Default/Button_Disable.png");
    button->setTitleText(title);
    button->setTitleFontName(font);
    button->setTitleFontSize(size);
    button->setTitleColor(ax::Color3B(0, 0, 0));
    // The title's font grows with a large window's general scale and the images do not: the button
    // takes the larger of the two sizes, its images stretched to it.
    button->setScale9Enabled(true);
    button->setContentSize(button->getNormalSize());
    button->setAnchorPoint(ax::Vec2(0.0f, 0.0f));
    return button;
}

// The x is absolute while the width is a share of the parent, so the caller has to make the two
// agree: 0 with 0.4, and 0.4 of the root's width with 0.6, put the lists side by side.
ax::ui::ListView* makeList(const char* name, float x, float widthShare, const ax::Color3B& colour)
{
    ax::ui::ListView* list = ax::ui::ListView::create();
    list->setName(name);
    list->setAnchorPoint(ax::Vec2(0.0f, 0.0f));
    list->setPosition(ax::Vec2(x, 0.0f));
    list->setSizeType(ax::ui::Widget::SizeType::PERCENT);
    list->setSizePercent(ax::Vec2(widthShare, 1.0f));
    list->setBackGroundColorType(ax::ui::Layout::BackGroundColorType::SOLID);
    list->setBackGroundColor(colour);
    return list;
}

} // namespace testscenario

// An empty clock is replaced by the steady one. m_folder is built from m_executableFolder, which
// must therefore stay declared before it in the class. The font size is the smaller of two mod
// settings, enlarged by a fifth and rounded: 14 and 20 give 16.8, hence 17.
TestScenarioController::TestScenarioController(ax::Node* root, core::Session& game,
    scripting::CommandManager& /*commands*/, menuui::WindowManager& windows, components::BlueprintManager& blueprints,
    const staticmodel::CampaignList& campaigns, const staticmodel::Mod& mod, armies::ArmySession& armies,
    armies::FixedArmies& fixedArmies, Clock clock)
    : m_root(root)
    , m_game(game)
    , m_windows(windows)
    , m_blueprints(blueprints)
    , m_campaigns(campaigns)
    , m_mod(mod)
    , m_armies(armies)
    , m_fixedArmies(fixedArmies)
    , m_clock(clock ? std::move(clock) : Clock(testscenario::steadyMilliseconds))
    , m_executableFolder(vdl::utils::getExecutableDirectory())
    , m_folder(m_executableFolder + "data/scenarios-test/")
    , m_font(mod.getGeneralUIFont())
    , m_fontSize(std::round(static_cast<float>(std::min(mod.integerSetting(), mod.getHitPointsFontSize())) * 1.2f))
{
    const float width = root->getContentSize().width;
    m_back = testscenario::makeButton("    Back    ", m_font, m_fontSize);
    m_back->setPosition(ax::Vec2(0.0f, 0.0f));
    // The buttons lie over the lower edge of the lists; the high global order draws them after the
    // list content.
    m_back->setGlobalZOrder(100000.0f);
    // The touch callbacks capture this, so the controller has to live as long as its widgets can
    // be touched.
    m_back->setTouchCallback([this](ax::Object*, ax::ui::Widget::TouchEventType type) {
        if (type == ax::ui::Widget::TouchEventType::ENDED)
            m_windows.closeWindow(staticmodel::window::kTestScenario);
    });
    m_play = testscenario::makeButton("    Play    ", m_font, m_fontSize);
    m_play->setPosition(ax::Vec2(width * 0.4f, 0.0f));
    m_play->setGlobalZOrder(100001.0f);
    // Play stays hidden until fillDetails() has a scenario to show.
    m_play->setVisible(false);
    m_play->setTouchCallback([this](ax::Object*, ax::ui::Widget::TouchEventType type) {
        if (type == ax::ui::Widget::TouchEventType::ENDED)
            playCallback();
    });
    m_files = testscenario::makeList("listFiles", 0.0f, 0.4f, ax::Color3B(55, 55, 55));
    m_detailsList = testscenario::makeList("listDetails", width * 0.4f, 0.6f, ax::Color3B(63, 63, 63));
    root->addChild(m_files);
    root->addChild(m_detailsList);
    root->addChild(m_back);
    root->addChild(m_play);
    // Comes last because it fills m_files, which has to exist by then.
    fillFiles();
}

TestScenarioController::~TestScenarioController() = default;

bool TestScenarioController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    // The wheel is passed to the file list alone.
    return menuui::scrollOnMouseWheel(m_files, point, scroll.y);
}

ax::Node* TestScenarioController::addLine(ax::ui::ListView* list, const std::string& text, float width,
    bool folderColour, std::function<void(const std::string&)> touched)
{
    ax::ui::Text* line = ax::ui::Text::createWithText(text, m_font, m_fontSize);
    line->setTouchEnabled(true);
    // With its own size ignored no longer, the line can be stretched to the given width, so that a
    // tap to the right of a short text still hits it. The height stays that of the text.
    line->setIgnoreSize(false);
    line->setContentSize(ax::Size(std::floor(width), line->getContentSize().height));
    line->setTextColor(folderColour ? ax::Color4B(191, 191, 255, 255) : ax::Color4B(255, 255, 255, 255));
    // The handler gets the exact text shown, which is how fileTouched() and detailTouched() know
    // what was tapped; the wording of a line is thus part of their input.
    line->setTouchCallback([touched = std::move(touched), text](ax::Object*, ax::ui::Widget::TouchEventType type) {
        if (type == ax::ui::Widget::TouchEventType::ENDED)
            touched(text);
    });
    list->addItem(line);
    return line;
}

void TestScenarioController::fillFiles()
{
    std::vector<std::string> entries;
    const std::string dataFolder = m_executableFolder + "data/";
    // The way up is offered strictly below data/, so browsing cannot climb out of it.
    if (vdl::utils::startsWith(m_folder, dataFolder) && m_folder.size() > dataFolder.size())
        entries.push_back("..");
    for (const vdl::utils::DirectoryEntry& entry : vdl::utils::listDirectory(m_folder)) {
        if (!entry.isFolder)
            continue;
        bool stateFile = false;
        for (const vdl::utils::DirectoryEntry& file : vdl::utils::listDirectory(m_folder + entry.name)) {
            // A folder holding state files is listed once per such file instead of by its own
            // name: "a" with state.json and state2.json gives "a/state.json" and "a/state2.json",
            // while a folder without them gives "a/", which can be entered.
            if (!file.isFolder && vdl::utils::startsWith(file.name, "state") && vdl::utils::endsWith(file.name, ".json")) {
                entries.push_back(entry.name + "/" + file.name);
                stateFile = true;
            }
        }
        if (!stateFile)
            entries.push_back(entry.name + "/");
    }
    std::sort(entries.begin(), entries.end());
    // Added after the sort, because a space sorts before the other names and would land on top.
    // fileTouched() ignores this line.
    entries.push_back(" ");
    m_files->removeAllItems();
    const float width = m_root->getContentSize().width * 0.4f;
    for (const std::string& entry : entries)
        addLine(m_files, entry, width, vdl::utils::endsWith(entry, "/") || entry == "..",
            [this](const std::string& text) { fileTouched(text); });
}

void TestScenarioController::clearDetails()
{
    // Resets the widgets and leaves m_selected, m_details and m_ai as they are.
    m_detailsList->removeAllItems();
    m_play->setVisible(false);
}

void TestScenarioController::fileTouched(const std::string& entry)
{
    if (entry == " ")
        return;
    const std::string dataFolder = m_executableFolder + "data/";
    if (entry == "..") {
        if (vdl::utils::startsWith(m_folder, dataFolder) && m_folder.size() > dataFolder.size()) {
            std::string up = m_folder;
            if (!up.empty() && up.back() == '/')
                up.pop_back();
            // Cuts the last folder but keeps the slash before it: ".../data/scenarios-test"
            // becomes ".../data/". The slash is certain to be found, since the path was just
            // checked to lie below data/.
            up.erase(up.rfind('/') + 1);
            m_folder = up;
            fillFiles();
        }
        clearDetails();
        return;
    }
    const std::string path = m_folder + entry;
    if (vdl::utils::isDirectory(path)) {
        // m_folder must end in a slash, as entry names are appended to it directly.
        m_folder = vdl::utils::endsWith(path, "/") ? path : path + "/";
        fillFiles();
        clearDetails();
        // Without a selection playCallback() does nothing, and the next scenario tapped counts as
        // a new one and is loaded afresh.
        m_selected.clear();
        return;
    }
    const std::string dataPath =
        vdl::utils::startsWith(path, m_executableFolder) ? path.substr(m_executableFolder.size()) : path;
    const int64_t now = m_clock();
    // A first tap on a scenario loads it and a quick second tap on the same one plays it; two
    // quick taps on different scenarios just select the second.
    if (dataPath != m_selected) {
        m_selected = dataPath;
        m_details = std::make_unique<staticmodel::ScenarioDetails>(dataPath, m_campaigns);
        m_ai.clear();
        // Sides the scenario gives to the computer start at level 1, "Standard". A side missing
        // from m_ai is played by a person.
        for (const uint32_t side : m_details->aiSides())
            m_ai[side] = 1;
        m_optionalForce = 0;
        fillDetails();
    } else if (now - m_lastClick < testscenario::kDoubleTapMs) {
        playCallback();
    }
    m_lastClick = now;
}

// The two results are separate: the campaign can be returned while *entry is null, so callers that
// need the optional forces test both.
const staticmodel::Campaign* TestScenarioController::optionalForceCampaign(
    const staticmodel::CampaignScenario** entry) const
{
    *entry = nullptr;
    const auto found = m_campaigns.findScenarioCampaign(m_selected);
    if (!found.has_value() || found->first == nullptr || !found->first->hasOptionalForces())
        return nullptr;
    // The campaign's entries are looked up without the leading "data/", whose five characters are
    // dropped here.
    const std::string relative = vdl::utils::startsWith(m_selected, "data/") ? m_selected.substr(5) : m_selected;
    *entry = found->first->findScenario(relative);
    return found->first;
}

// Needs m_details to be loaded; fileTouched() sets it just before the call and detailTouched()
// checks it first.
void TestScenarioController::fillDetails()
{
    m_detailsList->removeAllItems();
    std::vector<std::string> lines{"Scenario: " + m_selected, m_details->title(), "Genre: " + m_details->getMapInfo()};
    std::vector<uint32_t> sides = m_details->sideEntityIds();
    std::sort(sides.begin(), sides.end());
    for (const uint32_t side : sides) {
        const auto code = m_details->sideCodes().find(side);
        std::string line = "Side " + std::to_string(side) + " '" +
                           (code != m_details->sideCodes().end() ? code->second : std::string()) + "' ";
        // The range check guards the index into the level names.
        if (const auto ai = m_ai.find(side); ai != m_ai.end() && ai->second >= 0 && ai->second <= 2)
            line += std::string(testscenario::kLevelNames[ai->second]) + " AI";
        lines.push_back(line);
    }
    const staticmodel::CampaignScenario* entry = nullptr;
    if (const staticmodel::Campaign* campaign = optionalForceCampaign(&entry)) {
        lines.push_back("  Core Force: " + campaign->getCoreForceName());
        if (entry != nullptr) {
            for (size_t i = 0; i < entry->optionalForces.size(); ++i)
                lines.push_back(testscenario::kOptionalForce +
                                std::string(vdl::utils::StringPool::c_str(entry->optionalForces[i])) +
                                (i == m_optionalForce ? " [*]" : ""));
        }
    }
    const float width = m_root->getContentSize().width * 0.6f;
    for (const std::string& line : lines)
        addLine(m_detailsList, line, width, false, [this](const std::string& text) { detailTouched(text); });
    m_play->setVisible(true);
}

void TestScenarioController::detailTouched(const std::string& line)
{
    if (m_details == nullptr)
        return;
    if (vdl::utils::startsWith(line, "Side ")) {
        const std::vector<std::string> pieces = vdl::utils::splitString(line, ' ');
        // The scenario's title is a line too and may begin with "Side ", so the second word must
        // be digits and name a known side. Nine digits at most keep the number at 999999999, which
        // fits uint32_t.
        if (pieces.size() < 2 || pieces[1].empty() ||
            !std::all_of(pieces[1].begin(), pieces[1].end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            pieces[1].size() > 9)
            return;
        const uint32_t side = static_cast<uint32_t>(std::stoul(pieces[1]));
        const std::vector<uint32_t>& sides = m_details->sideEntityIds();
        if (std::find(sides.begin(), sides.end(), side) == sides.end())
            return;
        const auto ai = m_ai.find(side);
        // Each tap moves the side one step round: person, Casual, Standard, Hard, and back to
        // person by erasing the entry.
        if (ai == m_ai.end())
            m_ai[side] = 0;
        else if (ai->second >= 2)
            m_ai.erase(ai);
        else
            ++ai->second;
        fillDetails();
        return;
    }
    if (vdl::utils::startsWith(line, testscenario::kOptionalForce)) {
        const staticmodel::CampaignScenario* entry = nullptr;
        if (optionalForceCampaign(&entry) == nullptr || entry == nullptr)
            return;
        const std::string rest = line.substr(std::string(testscenario::kOptionalForce).size());
        for (size_t i = 0; i < entry->optionalForces.size(); ++i) {
            // Compared as a prefix because the chosen force's line carries " [*]" after the name.
            if (vdl::utils::startsWith(rest, vdl::utils::StringPool::c_str(entry->optionalForces[i]))) {
                m_optionalForce = i;
                break;
            }
        }
        fillDetails();
    }
}

void TestScenarioController::playCallback()
{
    if (m_details == nullptr || m_selected.empty())
        return;
    state::StartOptions options;
    for (const uint32_t side : m_details->sideEntityIds()) {
        if (const auto ai = m_ai.find(side); ai != m_ai.end()) {
            options.computerSides.insert(side);
            options.participants[side] = static_cast<components::AIDifficulty>(ai->second);
        } else {
            // A side played by a person is still listed as a participant, with Casual as its
            // level, but stays out of computerSides.
            options.participants[side] = components::AIDifficulty::Casual;
        }
    }
    const staticmodel::CampaignScenario* entry = nullptr;
    if (const staticmodel::Campaign* campaign = optionalForceCampaign(&entry); campaign != nullptr && entry != nullptr) {
        std::optional<armies::CarriedUnits> core;
        std::optional<armies::CarriedUnits> support;
        if (const armies::FixedArmy* army = m_fixedArmies.get(campaign->getCoreForceName())) {
            core.emplace();
            armies::carriedUnitsFromFixedArmy(*core, *army);
        }
        // Also covers a scenario with no optional forces, where index 0 is already out of range.
        if (m_optionalForce < entry->optionalForces.size()) {
            if (const armies::FixedArmy* army =
                    m_fixedArmies.get(vdl::utils::StringPool::c_str(entry->optionalForces[m_optionalForce]))) {
                support.emplace();
                armies::carriedUnitsFromFixedArmy(*support, *army);
            }
        }
        // Passed on even when neither army was found; both optionals are then empty.
        m_armies.setCarryOverForces(std::move(core), std::move(support), "");
    }
    const auto found = m_campaigns.findScenarioCampaign(m_selected);
    const std::string campaignId = found.has_value() && found->first != nullptr ? found->first->getUniqueId() : "";
    m_windows.closeAllWindows();
    menuui::WindowManager& windows = m_windows;
    // The callback holds the window manager and not this controller, whose window has just been
    // closed. It hands the outcome on so that this screen can return.
    m_game.startGame(m_selected, campaignId, options,
        [&windows](bool ok) { windows.showWindowUnlessLoaded(staticmodel::window::kTestScenario, ok); });
}

std::vector<std::string> TestScenarioController::fileEntries() const
{
    std::vector<std::string> texts;
    // The cast holds because addLine() is what puts items in the list, and it adds Text widgets.
    for (ax::ui::Widget* item : m_files->getItems())
        texts.push_back(static_cast<ax::ui::Text*>(item)->getString());
    return texts;
}

std::vector<std::string> TestScenarioController::detailLines() const
{
    std::vector<std::string> texts;
    for (ax::ui::Widget* item : m_detailsList->getItems())
        texts.push_back(static_cast<ax::ui::Text*>(item)->getString());
    return texts;
}

bool TestScenarioController::playShown() const { return m_play->isVisible(); }

} // namespace wincontrollers
