/*
 * Runs the start menu: resuming the autosave, opening web addresses, marking fresh news and
 * showing the change log after an update. The constructor binds the commands, sends the news
 * request and leaves the change log check to a timer. The news answer arrives later through a
 * callback that uses this controller, so the request pointer is kept until the answer or the
 * destructor releases it. The configuration remembers the last news ids and the last version run,
 * so that neither is announced twice.
 */
#include "wincontrollers/StartMenuController.h"

#include "wincontrollers/CampaignMenuController.h"

#include "armies/ArmyHistory.h"
#include "base/JsonReader.h"
#include "core/Config.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "platform/Application.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "core/session/Session.h"
#include "sound/MusicPlayer.h"
#include "state/SaveFiles.h"
#include "staticmodel/Campaign.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/WindowNames.h"
#include "ui/Button.h"
#include "ui/Text.h"
#include "utils/AppVersion.h"
#include "utils/Log.h"
#include "utils/VersionNumber.h"
#include "wincontrollers/ChangeLog.h"
#include "wincontrollers/ChangeLogController.h"
#include "menuui/MessageWindows.h"
#include "wrappers/WHttpClient.h"

#include <rapidjson/document.h>

namespace wincontrollers {

namespace startmenu {

constexpr const char* kOwner = "StartMenuController";
constexpr const char* kNewsTag = "newsfeed";

void setVisible(ax::Node* root, const char* name, bool visible)
{
    if (ax::ui::Button* button = menuui::findChildButton(root, name))
        button->setVisible(visible);
}

} // namespace startmenu

StartMenuController::StartMenuController(ax::Node* root, core::Session& game, scripting::CommandManager& commands,
    scripting::Timer& timer, menuui::WindowManager& windows, sound::MusicPlayer* music, core::Config& config,
    components::BlueprintManager& blueprints, const staticmodel::CampaignList& campaigns, const staticmodel::Mod& mod,
    const StartMenuLinks& links)
    : m_root(root)
    , m_game(game)
    , m_commands(commands)
    , m_timer(timer)
    , m_windows(windows)
    , m_music(music)
    , m_config(config)
    , m_blueprints(blueprints)
    , m_campaigns(campaigns)
    , m_mod(mod)
    , m_links(links)
{
    // The rest of the setup depends on this button: without it no command is registered, no news
    // is requested and no timer is started.
    ax::ui::Button* resume = menuui::findChildButtonOrWarn(m_root, "resumeGameButton", startmenu::kOwner);
    if (resume == nullptr)
        return;
    resume->setEnabled(state::savedGameExists(state::autosaveFileName()));

    m_commands.registerCommand("startMenuResume", [this] { startMenuResume(); }, "", this);
    m_commands.registerCommand("startMenuMoreGames", [this] { openURL(m_links.moreGames); }, "", this);
    m_commands.registerCommand("startMenuMoreGamesURL", [this](const std::string& url) { openURL(url); }, "", this);
    m_commands.registerCommand("startMenuNewsfeed", [this] { openNewsSite(); }, "", this);

    // Music that is already playing is left alone, so coming back to the menu does not restart it.
    if (m_music != nullptr && !m_music->isPlaying())
        m_music->play("ingame");

    // Without a site there is nothing to ask.
    if (!m_links.site.empty()) {
        // Stored in the member before sending, so that the destructor can still reach the request
        // and replace its callback, which captures this controller.
        m_newsRequest = new wrappers::WHttpRequest();
        m_newsRequest->type = wrappers::WHttpRequest::Type::Get;
        m_newsRequest->url = m_links.site + "news-feed/?json=1";
        m_newsRequest->tag = startmenu::kNewsTag;
        m_newsRequest->callback = [this](wrappers::WHttpClient* client, wrappers::WHttpResponse* response) {
            onNewsfeedResponse(client, response);
        };
        wrappers::WHttpClient::getInstance()->send(m_newsRequest);
    }
    startmenu::setVisible(m_root, "newsfeedButton", true);
    startmenu::setVisible(m_root, "newsfeedButtonNotify", false);

    // The check can open another window, so it runs from the timer and not while this one is still
    // being constructed.
    m_timer.addFrameTimer(1, [this] { showChangeLogIfUpdated(); }, this);

    if (ax::ui::Text* label = menuui::findChildText(m_root, "versionLabel")) {
        const std::string version = vdl::utils::getAppVersionString();
        // An empty version gives an empty label and not a lone "v".
        label->setString(version.empty() ? std::string() : "v" + version);
    }
}

StartMenuController::~StartMenuController()
{
    // A response that comes later is dropped, never handed to this controller.
    if (m_newsRequest != nullptr) {
        // The callback has to be replaced before the release, since the pointer must not be used
        // once this reference is given up.
        m_newsRequest->callback = [](wrappers::WHttpClient*, wrappers::WHttpResponse*) {};
        m_newsRequest->release();
    }
}

void StartMenuController::openURL(const std::string& url) const
{
    if (url.empty()) {
        logger_log(LOGGER_INFO, "StartMenuController: no address to open");
        return;
    }
    if (ax::Application* application = ax::Application::getInstance())
        application->openURL(url);
}

void StartMenuController::openNewsSite()
{
    // A button that does nothing would leave the player guessing.
    if (m_links.site.empty()) {
        MessageController::showMessage(m_windows, kNoNewsSite);
        return;
    }
    openURL(m_links.site);
}

void StartMenuController::startMenuResume()
{
    const char* autosave = state::autosaveFileName();
    // A saved battle takes precedence; the campaign autosave below is only tried when there is
    // none.
    if (state::savedGameExists(autosave)) {
        menuui::WindowManager& windows = m_windows;
        // The menu may be gone when a refusal comes back: only the window manager is kept. The
        // session tells why over it; the file stays.
        m_game.loadSavedGame(autosave, [&windows](bool ok) { windows.showWindowUnlessLoaded(staticmodel::window::kStartMenu, ok); });
        return;
    }
    if (!state::campaignExists(autosave))
        return;
    const armies::ArmyHistory history(state::campaignPath(autosave), m_blueprints);
    // The history's first key identifies a scenario, and the campaign containing it decides which
    // window to open. An empty history or an unknown scenario ends the command without opening
    // anything.
    const std::string first = history.firstKey();
    if (first.empty())
        return;
    const auto found = m_campaigns.findScenarioCampaign(first);
    if (!found.has_value() || found->first == nullptr)
        return;
    m_windows.showWindow(found->first->getWindow());
    // The window has to be shown first, so that its controller can be looked up and given the save
    // name.
    if (auto* menu = m_windows.getController<CampaignMenuController>(found->first->getWindow()))
        menu->setCampaignSaveName(autosave);
}

void StartMenuController::onNewsfeedResponse(wrappers::WHttpClient* /*client*/, wrappers::WHttpResponse* response)
{
    wrappers::WHttpRequest* request = m_newsRequest;
    // Cleared at once, so the destructor will not release the request a second time. Each path
    // below releases it through the local pointer.
    m_newsRequest = nullptr;
    if (response == nullptr) {
        if (request != nullptr)
            request->release();
        return;
    }
    // Only an answer of 2xx carries the feed; an error page is not news.
    if (!response->succeeded) {
        logger_log(LOGGER_WARNING, "StartMenuController: news feed answered with status %lld%s%s",
            static_cast<long long>(response->statusCode), response->errorText.empty() ? "" : ": ",
            response->errorText.c_str());
    } else {
        // Without a request the tag is empty, and the tag check in newsfeedArrived then discards
        // the answer.
        const std::string tag = response->request != nullptr ? response->request->tag : std::string();
        newsfeedArrived(tag, std::string(response->body.begin(), response->body.end()));
    }
    if (request != nullptr)
        request->release();
}

void StartMenuController::newsfeedArrived(const std::string& tag, const std::string& body)
{
    rapidjson::Document document;
    const ax::json::ParseOutcome parsed = ax::json::parseDocument(document, body.c_str(), body.size());
    if (!parsed) {
        logger_log(LOGGER_WARNING, "StartMenuController: Error parsing http response: %d%s",
            static_cast<int>(parsed.code), parsed.tooDeepNote(" ").c_str());
        return;
    }
    // FindMember may only be called on an object, so this test has to come before the lookups.
    if (tag != startmenu::kNewsTag || !document.IsObject())
        return;
    const auto latest = document.FindMember("latest_id");
    const auto popup = document.FindMember("popup_id");
    if (latest == document.MemberEnd() || popup == document.MemberEnd() || !latest->value.IsInt() ||
        !popup->value.IsInt())
        return;
    // With 5 stored and 7 in the feed, the notify button replaces the plain one and 7 is stored.
    // The next menu that receives 7 keeps the plain button.
    if (m_config.getInt("latest_id") < latest->value.GetInt()) {
        startmenu::setVisible(m_root, "newsfeedButton", false);
        startmenu::setVisible(m_root, "newsfeedButtonNotify", true);
        m_config.setInt("latest_id", latest->value.GetInt());
    }
    if (m_config.getInt("popup_id") < popup->value.GetInt())
        m_config.setInt("popup_id", popup->value.GetInt());
}

void StartMenuController::showChangeLogIfUpdated()
{
    // Leaving here does not store the version, so the update can still be announced once the
    // window exists.
    if (!m_windows.windowExists(staticmodel::window::kChangeLog))
        return;
    const vdl::utils::VersionNumber current = vdl::utils::getAppVersion();
    const std::string stored = m_config.getString("last-run-version");
    // With no stored version "-1" is compared instead; the test of the major number below is there
    // to tell this case from a real update.
    const vdl::utils::VersionNumber last(stored.empty() ? std::string("-1") : stored);
    // Running an older version than the stored one also ends here and keeps the higher number.
    if (!(last < current))
        return;
    if (last.getMajor() >= 0) {
        const ChangeLog changeLog;
        // The window opens only if the change log reaches the running version: at 1.5 with a
        // newest entry of 1.4 it stays closed.
        if (!(changeLog.latestVersion() < current)) {
            m_windows.showWindow(staticmodel::window::kChangeLog);
            if (auto* window = m_windows.getController<ChangeLogController>("changelog"))
                window->setUpdatedTo("v" + current.toString());
        }
    }
    // Stored whether or not the window was shown, so the same update is not considered again at
    // the next start.
    m_config.setString("last-run-version", current.toString());
}

} // namespace wincontrollers
