/*
 * Fills the briefing window and starts the battle from it. An opener calls setScenario, which
 * stores the choice, reads the scenario's details and then draws title, description and map
 * preview from them. setForces and setChallenge add what playScenario later hands on. playScenario
 * turns the stored choice into start options, closes the windows, passes the forces to the army
 * session and asks the game session to start. Forces still held when the controller is destroyed
 * go back to the difficulty window, so playScenario has to empty them once they are handed over.
 */
#include "wincontrollers/ScenarioBriefingController.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "armies/ArmySession.h"
#include "art/Frames.h"
#include "core/Config.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "net/Challenge.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "core/session/Session.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/ScenarioPackList.h"
#include "staticmodel/WindowNames.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"
#include "utils/Log.h"
#include "utils/MessageCatalogue.h"
#include "utils/StringPool.h"
#include "wincontrollers/ChooseDifficultyController.h"

#include <algorithm>

namespace wincontrollers {

namespace scenariobriefing {

constexpr const char* kOwner = "ScenarioBriefing";

// The side the player takes: the campaign entry's human side, else the first side the computer
// does not play (0 when it plays them all).
uint32_t playerSide(const staticmodel::ScenarioDetails& details, const std::string& path,
    const staticmodel::Campaign* campaign)
{
    // A campaign decides alone: when it has no entry for the path the answer is 0, and the
    // computer's sides in the details are not consulted.
    if (campaign != nullptr) {
        const staticmodel::CampaignScenario* entry = campaign->findScenario(path);
        return entry != nullptr ? entry->humanSide : 0;
    }
    for (const uint32_t side : details.sideEntityIds()) {
        if (details.aiSides().count(side) == 0)
            return side;
    }
    return 0;
}

} // namespace scenariobriefing

// Sorts the sides into those the computer plays (computerSides) and the level of each
// (participants). With sides 3 and 7, human side 3 and difficulty 2, the result is computerSides
// {7} and participants {7: Hard}. With autoStart it is computerSides {7} and participants {3:
// Hard, 7: Casual}: the human side gets a level too but stays out of computerSides, and the chosen
// difficulty is not used.
state::StartOptions briefingStartOptions(const staticmodel::ScenarioDetails& details, const std::string& path,
    const staticmodel::Campaign* campaign, AIDifficulty difficulty, bool lossSmoothingOff, bool autoStart)
{
    state::StartOptions options;
    // The cast goes by number, so both enumerations have to number their levels alike.
    const auto level = [](AIDifficulty value) { return static_cast<components::AIDifficulty>(value); };
    if (campaign != nullptr) {
        // A campaign without an entry for the path leaves both collections empty, so no side is
        // given to the computer here.
        if (const staticmodel::CampaignScenario* entry = campaign->findScenario(path)) {
            for (const uint32_t side : details.sideEntityIds()) {
                if (side == entry->humanSide) {
                    if (autoStart)
                        options.participants[side] = components::AIDifficulty::Hard;
                    continue;
                }
                options.computerSides.insert(side);
                options.participants[side] = autoStart ? components::AIDifficulty::Casual : level(difficulty);
            }
        }
    } else {
        // Outside a campaign the scenario's own list of computer sides takes the place of the
        // human side, so several sides may be left to players.
        for (const uint32_t side : details.sideEntityIds()) {
            if (details.aiSides().count(side) != 0) {
                options.computerSides.insert(side);
                options.participants[side] = autoStart ? components::AIDifficulty::Casual : level(difficulty);
            } else if (autoStart) {
                options.participants[side] = components::AIDifficulty::Hard;
            }
        }
    }
    options.turnFlag = lossSmoothingOff;
    return options;
}

// Registers the two commands and, in an unattended run, the timer that presses "play" by itself.
// Nothing is shown yet: the labels and the preview stay as the layout has them until setScenario
// is called.
ScenarioBriefingController::ScenarioBriefingController(ax::Node* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, components::BlueprintManager& blueprints, core::Session& game,
    core::Config& config, scripting::Timer& timer, const staticmodel::CampaignList& campaigns,
    const staticmodel::ScenarioPackList& packs, armies::ArmySession& armies, const art::Frames& frames)
    : m_root(root)
    , m_commands(commands)
    , m_windows(windows)
    , m_blueprints(blueprints)
    , m_game(game)
    , m_config(config)
    , m_timer(timer)
    , m_campaigns(campaigns)
    , m_packs(packs)
    , m_armies(armies)
    , m_frames(frames)
{
    // Both commands carry this controller as their owner, which is what lets windowClosing remove
    // them with a single call.
    m_commands.registerCommand("playScenario", [this] { playScenario(); }, "", this);
    m_commands.registerCommand("backFromScenarioBriefing", [this] { backFromScenarioBriefing(); }, "", this);
    // The start is put off because the scenario is not known yet: setScenario can be called only
    // after construction, and playScenario run from here would use an empty path. The timer runs
    // the command by its text, so the command has to be registered first.
    if (m_config.getBool("auto-start-next-scenario"))
        m_autoStartTimer = m_timer.addFrameTimerCommand(10, "playScenario();", this);
}

ScenarioBriefingController::~ScenarioBriefingController()
{
    // Keeps a pending automatic start from outliving the controller. The id is -1 when no timer is
    // set.
    m_timer.cancel(m_autoStartTimer);
    // Forces of a game not started go back to the level choice, so that another level passes them on.
    if (!holdsForces())
        return;
    // If that window has no controller, the forces are dropped together with this one.
    if (auto* choice = m_windows.getController<ChooseDifficultyController>("choose-difficulty-level-army-builder"))
        choice->setForces(std::move(m_core), std::move(m_support), m_campaignSaveName);
}

// The commands' functions hold a plain pointer to this controller, so they have to be gone before
// it is.
void ScenarioBriefingController::windowClosing() { m_commands.unregisterOwner(this); }

bool ScenarioBriefingController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    // The view is found by showDescription, so until setScenario has run, or in a layout without a
    // scroll view, the wheel is left to others.
    if (m_descriptionView == nullptr)
        return false;
    return menuui::scrollOnMouseWheel(m_descriptionView, point, scroll.y);
}

// The fields are stored before anything is drawn because showPreview reads the path and campaign
// from them, and playScenario later reads them all. The campaign is kept as a plain pointer and
// has to outlive its use here.
void ScenarioBriefingController::setScenario(const std::string& path, const staticmodel::Campaign* campaign,
    AIDifficulty difficulty, bool lossSmoothingOff)
{
    m_path = path;
    m_campaign = campaign;
    m_difficulty = difficulty;
    m_lossSmoothingOff = lossSmoothingOff;
    // The details are replaced before the title, the player's side and the description are taken
    // from them; in another order the window would show the previous scenario's text.
    m_details = staticmodel::ScenarioDetails("data/" + path, m_campaigns);
    if (m_details.title().empty())
        logger_log(LOGGER_WARNING, "ScenarioBriefing: '%s' has no title", path.c_str());

    const std::string title = vdl::utils::translate(m_details.title().c_str());
    // The title may be a bitmap-font label or a plain text of the same name, so both kinds are
    // looked up and whichever exists is filled.
    if (ax::ui::TextBMFont* label = menuui::findChildTextBMFont(m_root, "titleLabel"))
        label->setString(title);
    if (ax::ui::Text* label = menuui::findChildText(m_root, "titleLabel"))
        label->setString(title);

    const uint32_t side = scenariobriefing::playerSide(m_details, path, campaign);
    showDescription(vdl::utils::translate(m_details.description(side).c_str()));
    showPreview();
}

// Fits the label and the scroll area to the text in two passes: first the text is wrapped to the
// view's width and measured, then label and container are fixed to the measured size. A short text
// is centred in the view instead of scrolling.
void ScenarioBriefingController::showDescription(const std::string& text)
{
    ax::ui::Text* label = menuui::findChildTextOrWarn(m_root, "descriptionLabel", scenariobriefing::kOwner);
    if (label == nullptr)
        return;
    m_descriptionView = menuui::findChildScrollView(m_root, "scroll");
    m_slider = menuui::findChildSlider(m_root, "mainSlider");
    if (m_descriptionView == nullptr) {
        label->setString(text);
        return;
    }
    const ax::Size view = m_descriptionView->getContentSize();
    // Height 0 leaves the height open, so that the text wraps at the view's width and grows as far
    // down as it needs. Together with the ignored size this makes getContentSize below return the
    // size of the text itself.
    label->setTextAreaSize(ax::Size(view.width, 0.0f));
    label->setIgnoreSize(true);
    label->setString(text);
    // The area is never lower than the view. In a view 300 high, a text of 520 gives 520 and
    // scrolls; a text of 120 gives 300 and is centred below.
    const float height = std::max(label->getContentSize().height, view.height);
    // Has to follow the measuring: from here on the label keeps the size it is given instead of
    // following its text.
    label->setIgnoreSize(false);
    const ax::Size area(label->getContentSize().width, height);
    label->setTextAreaSize(area);
    m_descriptionView->setInnerContainerSize(area);
    m_descriptionView->scrollToTopLeft(0.0f, false);
    if (m_slider != nullptr)
        m_slider->setVisible(false);
    if (view.height >= m_descriptionView->getInnerContainerSize().height) {
        label->setTextAreaSize(view);
        label->setTextVerticalAlignment(ax::TextVAlignment::CENTER);
    }
}

// Looks up the picture's name, makes sure its sprite sheet is loaded and puts the frame into the
// sprite. A scenario without a preview leaves the sprite untouched, while a named frame that can't
// be found hides it.
void ScenarioBriefingController::showPreview()
{
    ax::Sprite* sprite = menuui::findChildSprite(m_root, "spriteMapPreview");
    if (sprite == nullptr)
        return;
    vdl::utils::StringPool::Handle preview = nullptr;
    // With a campaign only its own entry counts; the scenario packs are searched when there is
    // none. Campaign entries are found by the path relative to data/, pack entries by the path
    // with "data/" in front.
    if (m_campaign != nullptr) {
        if (const staticmodel::CampaignScenario* entry = m_campaign->findScenario(m_path))
            preview = entry->preview;
    } else if (const staticmodel::ScenarioPack* pack = m_packs.findScenarioPack("data/" + m_path)) {
        if (const staticmodel::PackScenario* entry = pack->findScenario("data/" + m_path))
            preview = entry->preview;
    }
    if (preview == nullptr)
        return;
    const std::string picture = vdl::utils::StringPool::c_str(preview);
    if (picture.empty())
        return;
    const std::string frameName = picture + ".png";
    ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
    // The part before the first slash names both the folder and the sheet: "alps/pass" loads
    // "alps/alps.plist" and then looks for the frame "alps/pass.png". A name without a slash loads
    // nothing, so its frame has to be in the cache already.
    if (const size_t slash = picture.find('/'); slash != std::string::npos) {
        const std::string sheet = picture.substr(0, slash);
        cache->addSpriteFramesWithFile(sheet + "/" + sheet + ".plist");
    }
    ax::SpriteFrame* frame = cache->getSpriteFrameByName(frameName);
    if (frame == nullptr) {
        logger_log(LOGGER_WARNING, "ScenarioBriefing: Missing preview '%s'", frameName.c_str());
        sprite->setVisible(false);
        return;
    }
    sprite->setSpriteFrame(frame);
    m_frames.applyScale(*sprite);
    sprite->setVisible(true);
    if (ax::ui::ImageView* border = menuui::findChildImageView(m_root, "imgBorder")) {
        // The content size does not include the sprite's scale, so the border multiplies it in and
        // adds 10 for its edge. A frame of 200 by 100 at scale 2 gets a border of 410 by 210.
        const float scale = m_frames.getScale();
        const ax::Size size = sprite->getContentSize();
        border->setContentSize(ax::Size(size.width * scale + 10.0f, size.height * scale + 10.0f));
    }
}

// Takes the forces over until playScenario passes them on or the destructor returns them. Either
// may be empty; holdsForces is true as soon as one is present.
void ScenarioBriefingController::setForces(std::optional<armies::CarriedUnits> core,
    std::optional<armies::CarriedUnits> support, const std::string& campaignSaveName)
{
    m_core = std::move(core);
    m_support = std::move(support);
    m_campaignSaveName = campaignSaveName;
}

// Everything the start needs is gathered into options before the windows close. The army session
// gets its forces before startGame, so that they are in place when the game is set up.
void ScenarioBriefingController::playScenario()
{
    // A player may press "play" before the timer runs out; without the cancel the command would be
    // run a second time.
    m_timer.cancel(m_autoStartTimer);
    m_autoStartTimer = -1;
    logger_log(LOGGER_INFO, "Play scenario %s", m_path.c_str());
    state::StartOptions options = briefingStartOptions(m_details, m_path, m_campaign, m_difficulty,
        m_lossSmoothingOff, m_config.getBool("auto-start-next-scenario"));
    if (m_challenge != nullptr)
        options.challenge = state::ChallengeStart{m_challenge->id, m_challenge->userNamesBySide()};
    options.kind = m_campaign != nullptr ? core::battlekind::kCampaign : core::battlekind::kQuickBattle;
    m_windows.closeAllWindows();
    m_armies.setCarryOverForces(std::move(m_core), std::move(m_support), m_campaignSaveName);
    // Moving from an optional leaves it holding a moved-from value, so without the resets
    // holdsForces would stay true and the destructor would hand empty forces back to the
    // difficulty window.
    m_core.reset();
    m_support.reset();
    m_armies.setNextArmySpecChoice({}, nullptr);
    // The callback may run after this controller is gone with its window, so it captures the
    // window manager and not the controller.
    menuui::WindowManager& windows = m_windows;
    m_game.startGame("data/" + m_path, m_campaign != nullptr ? m_campaign->getUniqueId() : std::string(), options,
        [&windows](bool ok) { windows.showWindowUnlessLoaded(staticmodel::window::kStartMenu, ok); });
}

void ScenarioBriefingController::backFromScenarioBriefing() { m_windows.closeCurrentWindow(); }

} // namespace wincontrollers
