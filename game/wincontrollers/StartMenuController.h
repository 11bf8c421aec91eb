// The start menu ("start-menu"), the first window of a launch: its layout's buttons lead to the
// other screens; this controller adds the resume button (the battle's autosave, else the campaign
// autosave), the news-feed indicator fed by one request to the game's site, the site and store
// links, the version label, the change-log window after an update and the menu music.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <string>

namespace wincontrollers {

// Where the start menu's links and news feed go; empty addresses open nothing and ask nothing.
struct StartMenuLinks {
    std::string site;      // the game's web site, "https://host/" (the feed is "news-feed/?json=1" on it)
    std::string moreGames; // the store's page of the maker's other games
};

class StartMenuController final : public WindowController {
public:
    // What the news button says when this build names no web site.
    static constexpr const char* kNoNewsSite = "No news site is configured for this build.";

    // `music` may be null (no audio).
    StartMenuController(ax::Node* root, core::Session& game, scripting::CommandManager& commands,
        scripting::Timer& timer, menuui::WindowManager& windows, sound::MusicPlayer* music, core::Config& config,
        components::BlueprintManager& blueprints, const staticmodel::CampaignList& campaigns,
        const staticmodel::Mod& mod, const StartMenuLinks& links);
    ~StartMenuController() override;

    ax::Node* getRootNode() override { return m_root; }

    void startMenuResume();
    // The news request's completion (main thread).
    void onNewsfeedResponse(wrappers::WHttpClient* client, wrappers::WHttpResponse* response);
    // The feed's body of a 2xx answer, tagged as the request was.
    void newsfeedArrived(const std::string& tag, const std::string& body);
    void showChangeLogIfUpdated();
    void openNewsSite();

    bool newsRequestPending() const { return m_newsRequest != nullptr; }

private:
    void openURL(const std::string& url) const;

    ax::Node* m_root;
    core::Session& m_game;
    scripting::CommandManager& m_commands;
    scripting::Timer& m_timer;
    menuui::WindowManager& m_windows;
    sound::MusicPlayer* m_music;
    core::Config& m_config;
    components::BlueprintManager& m_blueprints;
    const staticmodel::CampaignList& m_campaigns;
    const staticmodel::Mod& m_mod;
    StartMenuLinks m_links;
    wrappers::WHttpRequest* m_newsRequest = nullptr; // retained while pending
};

} // namespace wincontrollers
