/*
 * Takes the forces chosen for an army-builder game through two list windows and starts the game
 * with them. The first window fills its rows once, in its constructor, and on confirmation passes
 * the choices, the kind's folder and the challenge flag to ChooseMapController::setup, which
 * stores them and scans for that kind's maps. Both windows lay their rows with layRows and move
 * one highlight image into the selected row. A touch goes through select to updateSelection, and
 * the confirm commands read the same m_selectedIndex. Confirming a map yields a path under "data/"
 * for startLocalGame, which gives the choices their sides and launches.
 */
#include "wincontrollers/ArmyBuilderScenarioControllers.h"

#include "armies/ArmyBuilderScenarioList.h"
#include "armies/ArmySession.h"
#include "art/Frames.h"
#include "menuui/MessageWindows.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "core/session/Session.h"
#include "state/StateBuilder.h"
#include "staticmodel/ScenarioDetails.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"

#include "2d/Sprite.h"
#include "platform/FileUtils.h"
#include "2d/SpriteFrameCache.h"
#include "staticmodel/WindowNames.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <algorithm>

namespace wincontrollers {

namespace armybuilderscenario {

// Places `count` rows from the top of the list down (Part of both screens' look): the template is
// row 0, the others clones; each shows its title and selects itself on a touch that ended.
void layRows(TopDownRows& rows, size_t count, const std::function<std::string(size_t)>& title,
    const std::function<void(int32_t)>& touched)
{
    // Without a list or template no row is made, so rows.rows stays empty and the controllers'
    // select refuses any index.
    if (rows.list == nullptr || rows.model == nullptr)
        return;
    const float h = rows.model->getContentSize().height;
    const ax::Vec2 origin = rows.model->getPosition();
    const float listHeight = rows.list->getContentSize().height;
    // The count becomes a float before 1 is taken off, so an empty list gives -h, which the list
    // height outweighs, instead of a wrapped size_t. With h = 40, a list 200 high and 10 rows the
    // span is 360 and the container 440; with 3 rows the span is the list's own 200.
    const float span = std::max(h * (static_cast<float>(count) - 1.0f), listHeight);
    rows.list->setInnerContainerSize(ax::Size(rows.list->getContentSize().width, span + 2.0f * h));
    for (size_t i = 0; i < count; ++i) {
        ax::ui::Layout* row = nullptr;
        // Rows made by an earlier call are reused with a new title and callback, so a second setup
        // of the map list clones just the rows it lacks.
        if (i < rows.rows.size()) {
            row = rows.rows[i];
        } else {
            row = i == 0 ? rows.model : static_cast<ax::ui::Layout*>(rows.model->clone());
            // The template was found inside the list and already has its parent, so just the
            // clones are added.
            if (i != 0)
                rows.list->addItem(row);
            rows.rows.push_back(row);
        }
        // Row 0 goes highest and each next row h lower: with h = 40 and a span of 360, row 0 lies
        // at origin.y + 400 and row 9 at origin.y + 40.
        row->setPosition(ax::Vec2(origin.x, origin.y + h + span - static_cast<float>(i) * h));
        if (ax::ui::Text* label = menuui::findChildText(row, "lblTitle")) {
            label->setString(title(i));
            // The highlight becomes a child of the same row at order 5, so the title needs a
            // higher order to be drawn over it.
            label->setLocalZOrder(10);
        }
        const int32_t index = static_cast<int32_t>(i);
        row->setTouchEnabled(true);
        // The callback outlives this call, so it holds copies of the handler and the row number.
        // The title function runs just inside this loop and may refer to the caller's locals.
        row->setTouchCallback([touched, index](ax::Object*, ax::ui::Widget::TouchEventType type) {
            if (type == ax::ui::Widget::TouchEventType::ENDED)
                touched(index);
        });
    }
}

// Moves the highlight into the selected row.
void highlightRow(ax::ui::ImageView* highlight, ax::ui::Layout* row)
{
    if (highlight->getParent() != row) {
        // The old parent may hold the last reference, and removeFromParent would then destroy the
        // image. The extra reference keeps it alive until addChild has taken one for the new
        // parent, so the release must come last.
        highlight->retain();
        highlight->removeFromParent();
        row->addChild(highlight);
        highlight->release();
    }
    highlight->setVisible(true);
    highlight->setAnchorPoint(ax::Vec2::ZERO);
    highlight->setLocalZOrder(5);
    highlight->setPosition(ax::Vec2(0.0f, 5.0f));
}

} // namespace armybuilderscenario

ChooseArmyBuilderScenarioController::ChooseArmyBuilderScenarioController(ax::Node* root,
    armies::ArmyBuilderScenarioList& types, components::BlueprintManager&, const staticmodel::CampaignList&,
    scripting::CommandManager& commands, menuui::WindowManager& windows)
    : m_root(root)
    , m_types(types)
    , m_windows(windows)
{
    constexpr const char* kContext = "ChooseArmyBuilderScenario";
    m_highlight = menuui::findChildImageViewOrWarn(root, "selectedBackground", kContext);
    // Without the highlight image the constructor stops here: m_offered stays empty, no row is
    // laid and the confirm command is not registered.
    if (m_highlight == nullptr)
        return;
    // Only the kinds some data pack has a map of: a kind without one could not be played.
    const staticmodel::DataPackList packs;
    for (const armies::ArmyBuilderScenarioType& type : m_types.all()) {
        std::vector<std::string> maps;
        staticmodel::scanScenarioFolders(packs, maps, type.dir);
        if (!maps.empty())
            m_offered.push_back(type);
    }
    const std::vector<armies::ArmyBuilderScenarioType>& all = m_offered;
    m_rows.list = menuui::findChildListViewOrWarn(root, "listScenario", kContext);
    m_description = menuui::findChildTextOrWarn(root, "lblDesc", kContext);
    m_rows.model = m_rows.list != nullptr ? menuui::findChildLayoutOrWarn(m_rows.list, "entry0", kContext) : nullptr;
    // The title function may hold `all` by reference because layRows calls it before returning;
    // the touch handler is kept by the rows and works through `this`.
    armybuilderscenario::layRows(m_rows, all.size(), [&all](size_t i) { return all[i].title; },
        [this](int32_t index) { select(index); });
    // The highlight covers one row: as wide as the list and as high as the template.
    if (m_rows.list != nullptr && m_rows.model != nullptr)
        m_highlight->setContentSize(ax::Size(m_rows.list->getContentSize().width, m_rows.model->getContentSize().height));
    updateSelection();
    commands.registerCommand("confirmScenarioChoice", [this] { confirmScenarioChoice(); }, "", this);
}

ChooseArmyBuilderScenarioController::~ChooseArmyBuilderScenarioController() = default;

void ChooseArmyBuilderScenarioController::setPlayerChoices(const std::vector<armies::PlayerChoice>& choices)
{
    // The caller may pass the reference that playerChoices() returned; copying the list onto
    // itself is then skipped.
    if (&choices != &m_playerChoices)
        m_playerChoices = choices;
    // This and setChallengeArmy overwrite each other's choices and flag, so the later call decides
    // what confirmScenarioChoice passes on.
    m_challengeMode = false;
}

void ChooseArmyBuilderScenarioController::setChallengeArmy(const std::string& armyName)
{
    m_playerChoices = {armies::PlayerChoice{armyName, std::string(), 100}};
    m_challengeMode = true;
}

void ChooseArmyBuilderScenarioController::select(int32_t index)
{
    // An index without a row leaves the previous selection and its description in place.
    if (index < 0 || index >= static_cast<int32_t>(m_rows.rows.size()))
        return;
    m_selectedIndex = index;
    updateSelection();
}

void ChooseArmyBuilderScenarioController::updateSelection()
{
    if (m_rows.list == nullptr || m_highlight == nullptr)
        return;
    const std::vector<armies::ArmyBuilderScenarioType>& all = m_offered;
    // The index is checked against the rows and the kinds separately, since both are indexed with
    // it below.
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int32_t>(m_rows.rows.size()) ||
        m_selectedIndex >= static_cast<int32_t>(all.size()))
        return;
    armybuilderscenario::highlightRow(m_highlight, m_rows.rows[static_cast<size_t>(m_selectedIndex)]);
    if (m_description == nullptr)
        return;
    const std::string text = vdl::utils::translate(all[static_cast<size_t>(m_selectedIndex)].description.c_str());
    auto* view = menuui::findChildScrollViewOrWarn(m_root, "descriptionScrollView", "ChooseArmyBuilderScenario");
    if (view == nullptr) {
        m_description->setString(text);
        return;
    }
    const ax::Size viewSize = view->getContentSize();
    // A height of 0 lets the text grow as tall as it needs at the view's width, so the content
    // size read after setString is the wrapped text's true height.
    m_description->setTextAreaSize(ax::Size(viewSize.width, 0.0f));
    m_description->setString(text);
    const ax::Size size = m_description->getContentSize();
    // In a view 200 high, a text of 260 gets a container of 260 and scrolls from the top. A text
    // of 120 gets 200, and the block below centres it in the view.
    const float inner = std::max(size.height, viewSize.height);
    m_description->setTextAreaSize(ax::Size(size.width, inner));
    view->setInnerContainerSize(ax::Size(size.width, inner));
    view->jumpToTop();
    if (size.height <= viewSize.height) {
        m_description->setTextAreaSize(viewSize);
        m_description->setTextVerticalAlignment(ax::TextVAlignment::CENTER);
    }
}

bool ChooseArmyBuilderScenarioController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    ax::ui::ListView* list = m_rows.list;
    if (scroll.y != 0.0f && list != nullptr) {
        const float listHeight = list->getContentSize().height;
        const float content = list->getInnerContainerSize().height;
        const ax::Vec2 local = list->convertToNodeSpace(point);
        // Only the pointer's x is compared with the list. With content no taller than the list
        // there is nothing to scroll, and `lowest`, the divisor below, would not be negative.
        if (content > listHeight && local.x >= 0.0f && local.x <= list->getContentSize().width) {
            const float lowest = listHeight - content;
            const float y = std::max(list->getInnerContainer()->getPositionY() + scroll.y, lowest);
            // The container's y runs from `lowest` at the top to 0 at the bottom, and is turned
            // into a percentage from the top. With a list of 200 and content of 440, lowest is
            // -240; scrolling by 60 from the top gives y = -180 and 100 - 75 = 25 percent. The min
            // and max keep the result between 0 and 100.
            list->jumpToPercentVertical(100.0f + 100.0f * -std::min(y, 0.0f) / lowest);
            return true;
        }
    }
    menuui::scrollOnMouseWheel(menuui::findChildScrollView(m_root, "descriptionScrollView"), point, scroll.y);
    return false;
}

void ChooseArmyBuilderScenarioController::confirmScenarioChoice()
{
    const std::vector<armies::ArmyBuilderScenarioType>& all = m_offered;
    // The index starts at 0, so with no kind offered 0 >= 0 holds and the user gets the message
    // instead of a map window.
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int32_t>(all.size())) {
        // With no kind of scenario there is nothing to pass on.
        logger_log(LOGGER_WARNING, "ChooseArmyBuilderScenario: no scenario type to confirm");
        MessageController::showMessage(m_windows, "There is no kind of scenario to choose.");
        return;
    }
    m_windows.showWindow(staticmodel::window::kChooseMap);
    // The map window is shown first and its controller filled afterwards; setup copies the
    // choices, so the two windows do not share a list.
    if (auto* maps = m_windows.getController<ChooseMapController>("choose-map"))
        maps->setup(m_playerChoices, all[static_cast<size_t>(m_selectedIndex)].dir, m_challengeMode);
}

ChooseMapController::ChooseMapController(ax::Node* root, components::BlueprintManager& blueprints,
    const staticmodel::CampaignList& campaigns, scripting::CommandManager& commands, menuui::WindowManager& windows,
    const art::Frames& frames, core::Session& session, armies::ArmySession& armySession)
    : m_root(root)
    , m_blueprints(blueprints)
    , m_campaigns(campaigns)
    , m_commands(commands)
    , m_windows(windows)
    , m_frames(frames)
    , m_session(session)
    , m_armySession(armySession)
{
    // The rows wait for setup, because the kind of scenario, and with it the list of maps, is not
    // known yet.
    m_highlight = menuui::findChildImageViewOrWarn(root, "selectedBackground", "ChooseMapController");
}

ChooseMapController::~ChooseMapController() = default;

void ChooseMapController::setup(const std::vector<armies::PlayerChoice>& choices, const std::string& scenarioType,
    bool challengeMode)
{
    if (&choices != &m_playerChoices)
        m_playerChoices = choices;
    m_scenarioType = scenarioType;
    m_challengeMode = challengeMode;
    // The choices, kind and flag are stored by now even when the highlight is missing, but no maps
    // are scanned and no command is registered.
    if (m_highlight == nullptr)
        return;
    // The window can be set up again for another kind, so the last kind's entries go before the
    // scan.
    m_mapEntries.clear();
    staticmodel::scanScenarioFolders(m_packs, m_mapEntries, scenarioType);
    constexpr const char* kContext = "ChooseMap";
    m_preview = menuui::findChildSpriteOrWarn(m_root, "mapPreview", kContext);
    m_rows.list = menuui::findChildListViewOrWarn(m_root, "listMap", kContext);
    m_description = menuui::findChildTextOrWarn(m_root, "lblDesc", kContext);
    m_size = menuui::findChildTextOrWarn(m_root, "lblSize", kContext);
    m_rows.model = m_rows.list != nullptr ? menuui::findChildLayoutOrWarn(m_rows.list, "entry0", kContext) : nullptr;
    // Each row names its map by the scenario's title; the entry (pack and folder) when it has none.
    armybuilderscenario::layRows(m_rows, m_mapEntries.size(),
        [this](size_t i) {
            // "state.json" is appended directly, so the folder has to end in a slash;
            // confirmMapChoice relies on the same.
            const std::string folder = staticmodel::ScenarioLocator(m_packs).scenarioFolder(m_mapEntries[i], m_scenarioType);
            const std::string title = staticmodel::ScenarioDetails(folder + "state.json", m_campaigns).title();
            return title.empty() ? m_mapEntries[i] : vdl::utils::translate(title.c_str());
        },
        [this](int32_t index) { select(index); });
    if (m_rows.list != nullptr && m_rows.model != nullptr)
        m_highlight->setContentSize(ax::Size(m_rows.list->getContentSize().width, m_rows.model->getContentSize().height));
    updateSelection();
    m_commands.registerCommand("confirmMapChoice", [this] { confirmMapChoice(); }, "", this);
}

void ChooseMapController::select(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_rows.rows.size()))
        return;
    m_selectedIndex = index;
    updateSelection();
}

void ChooseMapController::updateSelection()
{
    // Rows are kept from one setup to the next while m_mapEntries is rebuilt, so the two can
    // differ in length and the index must fit both.
    if (m_rows.list == nullptr || m_highlight == nullptr || m_mapEntries.empty() || m_selectedIndex < 0 ||
        m_selectedIndex >= static_cast<int32_t>(m_rows.rows.size()) ||
        m_selectedIndex >= static_cast<int32_t>(m_mapEntries.size()))
        return;
    armybuilderscenario::highlightRow(m_highlight, m_rows.rows[static_cast<size_t>(m_selectedIndex)]);
    const std::string& entry = m_mapEntries[static_cast<size_t>(m_selectedIndex)];
    const std::string folder = staticmodel::ScenarioLocator(m_packs).scenarioFolder(entry, m_scenarioType);
    staticmodel::ScenarioDetails details(folder + "state.json", m_campaigns);
    if (m_description != nullptr)
        m_description->setString(details.title());
    if (m_size != nullptr)
        m_size->setString(std::to_string(details.loadMapInfo()));
    showPreview(entry, details.worldFolderName());
}

void ChooseMapController::showPreview(const std::string& entry, const std::string& worldFolder)
{
    const staticmodel::DataPack* pack = staticmodel::ScenarioLocator(m_packs).dataPackOf(entry);
    if (pack == nullptr || m_preview == nullptr)
        return;
    // A pack can name the preview for a kind and world itself. Otherwise the name is built: pack
    // "base" and world "hills" give "map-preview-random-map-base/hills.png".
    const auto listed = pack->previews.find(m_scenarioType + "/" + worldFolder);
    const std::string frame = listed != pack->previews.end()
        ? listed->second
        : "map-preview-random-map-" + pack->id + "/" + worldFolder + ".png";
    // The built name has text in it whatever the pack, so an empty one comes from the pack's own
    // table; the preview is then left as it is.
    if (frame.empty())
        return;
    ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
    const size_t slash = frame.find('/');
    if (slash != std::string::npos) {
        // The part before the slash names both the sheet's folder and its plist: "sheet/a.png" is
        // looked for in "sheet/sheet.plist". The sheet is read once, and just when the file
        // exists.
        const std::string sheet = frame.substr(0, slash);
        const std::string plist = sheet + "/" + sheet + ".plist";
        if (!cache->isSpriteFramesWithFileLoaded(plist) && ax::FileUtils::getInstance()->isFileExist(plist))
            cache->addSpriteFramesWithFile(plist);
    }
    ax::SpriteFrame* found = cache->findFrame(frame);
    if (found == nullptr) {
        logger_log(LOGGER_WARNING, "ChooseMap: Missing preview '%s'", frame.c_str());
        // Hidden, so that the preview of the map selected before does not stand beside this one's
        // title.
        m_preview->setVisible(false);
        return;
    }
    m_preview->setSpriteFrame(found);
    m_frames.applyScale(*m_preview);
    m_preview->setVisible(true);
    if (auto* border = menuui::findChildImageView(m_root, "imgBorder")) {
        const float scale = m_frames.getScale();
        const ax::Size size = m_preview->getContentSize();
        // A node's content size leaves out its scale, so the scale is multiplied in here. A 200 by
        // 150 preview at scale 0.5 gets a border of 110 by 85.
        border->setContentSize(ax::Size(size.width * scale + 10.0f, size.height * scale + 10.0f));
    }
}

bool ChooseMapController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    return menuui::scrollOnMouseWheel(m_rows.list, point, scroll.y);
}

void ChooseMapController::confirmMapChoice()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int32_t>(m_mapEntries.size())) {
        // No map of this kind: nothing to start.
        logger_log(LOGGER_WARNING, "ChooseMap: no map to start");
        MessageController::showMessage(m_windows, "There is no map of this kind to play.");
        return;
    }
    const std::string folder = staticmodel::ScenarioLocator(m_packs).scenarioFolder(
        m_mapEntries[static_cast<size_t>(m_selectedIndex)], m_scenarioType);
    std::string path = vdl::utils::relativeToExecutableDirectory(folder) + "state.json";
    // startLocalGame puts "data/" in front again, so a leading one is cut:
    // "data/maps/hills/state.json" becomes "maps/hills/state.json". The rfind from position 0
    // matches at the start alone.
    if (path.rfind("data/", 0) == 0)
        path.erase(0, 5);
    startLocalGame(path);
}

void ChooseMapController::startLocalGame(const std::string& path)
{
    logger_log(LOGGER_INFO, "Play scenario %s", path.c_str());
    // Choice i plays the scenario's i-th side, in side-number order.
    const staticmodel::ScenarioDetails details("data/" + path, m_campaigns);
    const std::vector<uint32_t>& sides = details.sideEntityIds();
    state::StartOptions options;
    // The shorter list sets the end: choices beyond the scenario's sides are dropped, and sides
    // beyond the choices get no entry in the options.
    for (size_t i = 0; i < m_playerChoices.size() && i < sides.size(); ++i) {
        options.participants[sides[i]] = components::AIDifficulty::Hard;
        // Every paired choice gets a participants entry, but a specification name is what makes
        // its side a computer side. With sides 3 and 7, a saved army and a computer force, both
        // are participants, 7 alone is a computer side, and the kind is kArmyBuilder.
        if (!m_playerChoices[i].aiSpecName.empty())
            options.computerSides.insert(sides[i]);
    }
    options.kind = options.computerSides.empty() ? core::battlekind::kHotSeat : core::battlekind::kArmyBuilder;
    m_windows.closeAllWindows();
    // startGame is not given the forces, so they go to the army session before it is called.
    m_armySession.setNextArmySpecChoice(m_playerChoices, nullptr);
    menuui::WindowManager& windows = m_windows;
    // The callback holds the window manager and not this controller, so it does not depend on the
    // controller still existing when the start has succeeded or failed.
    m_session.startGame("data/" + path, std::string(), options,
        [&windows](bool ok) { windows.showWindowUnlessLoaded(staticmodel::window::kStartMenu, ok); });
}

} // namespace wincontrollers
