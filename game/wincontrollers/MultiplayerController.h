// The multiplayer window ("multiplayer"): the player's challenges on the service in five lists
// chosen by a status list (open, sent, my turn, opponent's turn, results), the selected
// challenge's scenario, sides and turn, one action button whose meaning follows the status
// (accept, cancel, play, view), log-out and the issue-challenge panel. The lists are asked for
// again 300 frames after each answer while the window is open. Service traffic goes through the
// client and the network session; games start through the session.
#pragma once

#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <memory>
#include <string>

namespace wincontrollers {

class IssueChallengeView;

class MultiplayerController final : public WindowController {
public:
    enum Status : int32_t { OpenChallenges, SentChallenges, MyTurn, OpponentsTurn, Results };
    static constexpr int32_t kRefreshFrames = 300;

    MultiplayerController(ax::Node* root, scripting::CommandManager& commands, menuui::WindowManager& windows,
        net::Client& client, core::Config& config, components::BlueprintManager& blueprints,
        const staticmodel::Mod& mod, net::PlayerList& players, core::Session& session,
        staticmodel::SideSpecList& sides, scripting::Timer& timer, art::FrameAnimationManager& animations,
        vdl::utils::PasswordStore& passwords, net::NetSession& netSession, armies::ArmySession& armySession,
        net::PlayerContent& content);
    ~MultiplayerController() override;

    void windowClosing() override;
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;
    ax::Node* getRootNode() override { return m_root; }
    void update(float dt) override;

    void statusSelectionChanged(bool request);
    void statusRowTouched(int32_t row);
    void challengeRowTouched(int32_t row);
    void resultRowTouched(int32_t row);
    void play();
    void startGame(const net::Challenge& challenge);
    void continueGame(const net::Challenge& challenge);
    void downloadedState(const std::string& fileName);
    void startForceBuilder(const net::Challenge& challenge, const std::string& message);
    void authenticationChanged(bool loggedIn, const std::string& message, int resultCode);
    void challengeIssued();
    void logOut();
    void refresh();

    int32_t selectedStatus() const;
    // The challenge whose details are shown (by identifier: the lists are refilled under it).
    const std::string& selectedChallengeId() const { return m_selectedId; }
    menuui::SelectionList* challengeList() const { return m_challenges.get(); }
    menuui::SelectionList* resultList() const { return m_results.get(); }
    IssueChallengeView* issueView() const { return m_issueView.get(); }
    int32_t refreshTimer() const { return m_refreshTimer; }

private:
    void fillOpenChallenges();
    void fillSentChallenges();
    void fillGamesInPlay();
    void fillResults();
    void fill(int32_t status);
    void fillList(int32_t status);
    // Fills a row's widget with challenge `i` of the list of `status`.
    void fillRow(ax::ui::Widget* row, int32_t status, int32_t i);
    void requestStage(int32_t status);
    void setDetailsVisible(bool visible);
    void showChallengeDetails(const net::Challenge& challenge);
    void scheduleRefresh();
    void cancelRefresh();
    // Takes back the callbacks and handlers handed to the client and the net session.
    void releaseServices();
    // The challenge in the list's selected row, from one of the client's challenge lists (null,
    // with a warning, when the row holds none).
    const net::Challenge* selectedChallenge(net::Challenge* (net::Client::*list)(int32_t) const) const;
    void accept();
    void cancel();
    net::Challenge* challengeAt(int32_t status, int32_t index) const;
    int32_t challengeCount(int32_t status) const;
    void pendingViewCheck();
    // A callback of the client that does nothing once this window is gone.
    template <typename F>
    auto guarded(F&& function);

    ax::Node* m_root;
    menuui::WindowManager& m_windows;
    net::Client& m_client;
    core::Config& m_config;
    components::BlueprintManager& m_blueprints;
    const staticmodel::Mod& m_mod;
    net::PlayerList& m_players;
    core::Session& m_session;
    staticmodel::SideSpecList& m_sides;
    scripting::Timer& m_timer;
    net::NetSession& m_netSession;
    armies::ArmySession& m_armySession;
    const staticmodel::CampaignList& m_campaigns;
    const staticmodel::ScenarioPackList& m_packs;

    ax::ui::Layout* m_challengePanel = nullptr;
    ax::ui::Layout* m_resultPanel = nullptr;
    ax::ui::Button* m_play = nullptr;
    ax::ui::Button* m_logOut = nullptr;
    std::unique_ptr<menuui::SelectionList> m_statuses;
    std::unique_ptr<menuui::SelectionList> m_challenges;
    std::unique_ptr<menuui::SelectionList> m_results;
    std::unique_ptr<IssueChallengeView> m_issueView;
    std::unique_ptr<menuui::AnimatedSprite> m_spinner;
    float m_spinnerTime = 0.0f;
    int32_t m_lastShownStatus = 0;
    std::string m_selectedId;
    std::string m_pendingViewId;
    int32_t m_refreshTimer = -1;
    // A state download is under way; its end without a state is reported.
    bool m_awaitingState = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace wincontrollers
