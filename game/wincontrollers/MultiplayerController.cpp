/*
 * Runs the window that lists a player's multiplayer challenges by status and lets them accept,
 * cancel, play or view the chosen one. Choosing a status shows what the client already holds and,
 * where needed, asks the service for that stage; the answer fills the list again, and filling it
 * starts the timer for the next refresh. Games in play pass the net session's file check, and the
 * handlers set in the constructor take up a new or continued game. Service answers go through
 * guarded(), so they do nothing once the controller is gone. Without a known user the constructor
 * starts a log-in or leads to the log-in window.
 */
#include "wincontrollers/MultiplayerController.h"

#include "armies/ArmySession.h"
#include "core/Config.h"
#include "core/LaunchParameters.h"
#include "menuui/MessageWindows.h"
#include "menuui/UILookup.h"
#include "menuui/WidgetHelpers.h"
#include "menuui/WindowManager.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/ForceBuilderChallenge.h"
#include "net/NetSession.h"
#include "net/PlayerList.h"
#include "scripting/CommandManager.h"
#include "scripting/Timer.h"
#include "core/session/Session.h"
#include "state/StateBuilder.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ScenarioDetails.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Dates.h"
#include "utils/Log.h"
#include "wincontrollers/ArmyScreens.h"
#include "wincontrollers/IssueChallengeView.h"
#include "wincontrollers/LogInController.h"
#include "wincontrollers/ScenarioBriefingController.h"
#include "wincontrollers/ScenarioChoiceControllers.h"

#include "2d/SpriteFrameCache.h"
#include "staticmodel/WindowNames.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"

#include <fmt/format.h>

#include <cmath>

namespace wincontrollers {

namespace multiplayer {

// Indexed by status, which is also the row in the status list, so these three arrays and the
// status values must keep one order. Row 2, for example, is "My Turn", with the button title
// "Play" and stage 1.
constexpr const char* kStatusNames[] = {"Open Challenges", "Sent Challenges", "My Turn", "Opponent's Turn", "Results"};
constexpr const char* kPlayTitles[] = {"Accept", "Cancel", "Play", "View", "View"};
// The stage the service is asked for. Open and sent challenges come with stage 0 and both kinds of
// game in play with stage 1, so one answer can serve two lists.
constexpr int32_t kStages[] = {0, 0, 1, 1, 2};


// A row without the named label is left as it is. The raised z-order draws the text over the row's
// children of lower order.
void setRowText(ax::ui::Widget* row, const char* name, const std::string& text)
{
    if (ax::ui::Text* label = menuui::findChildText(row, name)) {
        menuui::setTextWithinParent(label, text);
        label->setLocalZOrder(10);
    }
}

void setVisible(ax::Node* root, const char* name, bool visible)
{
    if (ax::Node* node = menuui::findChildByName(root, name))
        node->setVisible(visible);
}

} // namespace multiplayer

// Wraps a callback for a service that may answer after the controller is gone; the arguments are
// passed on unchanged, so it fits callbacks of different signatures. Its return type is deduced,
// so the definition must stand above the first use.
template <typename F>
auto MultiplayerController::guarded(F&& function)
{
    // The weak pointer expires when the controller's m_alive is destroyed. Capturing the shared
    // pointer itself would keep the flag alive and the test would always pass.
    return [alive = std::weak_ptr<bool>(m_alive), function = std::forward<F>(function)](auto&&... arguments) {
        if (!alive.expired())
            function(std::forward<decltype(arguments)>(arguments)...);
    };
}

MultiplayerController::MultiplayerController(ax::Node* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, net::Client& client, core::Config& config, components::BlueprintManager& blueprints,
    const staticmodel::Mod& mod, net::PlayerList& players, core::Session& session, staticmodel::SideSpecList& sides,
    scripting::Timer& timer, art::FrameAnimationManager& animations, vdl::utils::PasswordStore&,
    net::NetSession& netSession, armies::ArmySession& armySession, net::PlayerContent&)
    : m_root(root)
    , m_windows(windows)
    , m_client(client)
    , m_config(config)
    , m_blueprints(blueprints)
    , m_mod(mod)
    , m_players(players)
    , m_session(session)
    , m_sides(sides)
    , m_timer(timer)
    , m_netSession(netSession)
    , m_armySession(armySession)
    , m_campaigns(mod.getCampaignList())
    , m_packs(mod.getScenarioPackList())
{
    // A launch with a challenge argument keeps the window out of sight; authenticationChanged()
    // then ends the program on a failed log-in instead of offering the log-in window.
    if (!core::launchChallengeArgument().empty())
        root->setVisible(false);
    // The switch waits one frame, so that it does not happen in the middle of this constructor.
    // Returning here leaves the lists and the play button unset, which is why the other methods
    // test them for null.
    if (m_client.isLoggedOut()) {
        m_timer.addFrameTimer(1, [this] { m_windows.switchWindow(staticmodel::window::kMultiplayerLogin); }, this);
        return;
    }
    m_challengePanel = menuui::findChildLayout(root, "panelChallengeListBackground");
    m_resultPanel = menuui::findChildLayout(root, "panelResultListBackground");
    if (m_challengePanel == nullptr || m_resultPanel == nullptr)
        return;
    // The session keeps these two handlers until releaseServices() clears them, so they are
    // guarded like the client's callbacks.
    m_netSession.setStartNewGameHandler(guarded([this](const net::Challenge& challenge) { startGame(challenge); }));
    m_netSession.setContinueGameHandler(guarded([this](const net::Challenge& challenge) { continueGame(challenge); }));
    m_statuses = std::make_unique<menuui::SelectionList>(root, "listChallengeStatus", "panelChallengeStatus",
        "selectedBackgroundStatus");
    m_play = menuui::findChildButton(root, "btnPlay");
    m_logOut = menuui::findChildButton(root, "btnLogOut");
    if (m_logOut != nullptr)
        m_logOut->setVisible(false);

    commands.registerCommand("play", [this] { play(); }, "", this);
    commands.registerCommand("showCurrentGames", [this] {
        if (m_issueView != nullptr)
            m_issueView->hide();
        scheduleRefresh();
    }, "", this);
    // The timed refresh is stopped while the player puts a challenge together; "showCurrentGames"
    // starts it again.
    commands.registerCommand("showIssueChallengeUI", [this] {
        cancelRefresh();
        if (m_issueView != nullptr)
            m_issueView->show();
    }, "", this);
    commands.registerCommand("logOut", [this] { logOut(); }, "", this);
    // Deleting a challenge is not offered by this window.
    commands.registerCommand("deleteChallenge", [](uint32_t) {}, "", this);

    m_statuses->setRows(5, [this](ax::ui::Widget* row, int32_t i) {
        multiplayer::setRowText(row, "textChallengeStatus", multiplayer::kStatusNames[i]);
        issuechallenge::stripe(row, i);
        issuechallenge::onTouchEnded(row, [this](int32_t tag) { statusRowTouched(tag); });
    });
    // This only moves the selection. statusSelectionChanged() needs m_challenges, which is created
    // below, and is therefore called further down.
    if (m_statuses->isValid())
        m_statuses->select(0);
    m_challenges = std::make_unique<menuui::SelectionList>(m_challengePanel, "listChallenges", "panelChallenge",
        "selectedBackgroundChallenge");
    m_results = std::make_unique<menuui::SelectionList>(m_resultPanel, "listResults", "panelResult",
        "selectedBackgroundResult");

    auto* lists = menuui::findChildImageView(root, "imgListsBackground");
    auto* issue = menuui::findChildImageView(root, "imgIssueChallengeBackground");
    if (lists != nullptr && issue != nullptr) {
        // Both panels take the same place, and showing one goes with hiding the other.
        issue->setPosition(lists->getPosition());
        lists->setVisible(true);
        issue->setVisible(false);
        m_issueView = std::make_unique<IssueChallengeView>(issue, m_campaigns, m_packs, m_sides, m_blueprints,
            commands, m_client, guarded([this] { challengeIssued(); }));
    }
    // Fills from what the client already holds, without a request, since it is not yet settled
    // whether a user is logged in.
    statusSelectionChanged(false);
    multiplayer::setVisible(root, "textDisplayName", false);
    // Filling may have shown the details of a row the client already held; they are hidden until
    // the next filling or a touch shows them.
    setDetailsVisible(false);
    m_spinner = std::make_unique<menuui::AnimatedSprite>(root, "spriteSpinner", animations);
    // Registered with this as the owner, which is what removeListener(this) goes by later.
    m_netSession.addListener(guarded([this](bool ok, const std::string& message, int result) {
        authenticationChanged(ok, message, result);
    }), this);

    // A known user name means the log-in is already done: the name and the log-out button appear,
    // and stage 0 is requested because the first status, the open challenges, is selected.
    const std::string& userName = m_client.getUserName();
    if (!userName.empty()) {
        if (auto* name = menuui::findChildText(root, "textDisplayName")) {
            name->setString(m_players.getDisplayName(userName));
            name->setVisible(true);
        }
        if (m_logOut != nullptr)
            m_logOut->setVisible(true);
        m_client.listChallenges(guarded([this] { fillOpenChallenges(); }), 0);
        return;
    }
    // A busy client is left alone, so that no log-in is started on top of what it is doing.
    if (!m_client.isBusy()) {
        std::string name = m_config.getString("username");
        const std::string& launched = core::launchParameters().userName;
        // The name from the launch parameters counts only when the settings hold none, and is then
        // stored, so that later visits find it there.
        if (name.empty() && !launched.empty()) {
            name = launched;
            m_config.setString("username", name);
        }
        // Without a service the log-in window says so.
        if (!name.empty() && !m_client.isLoggedOut() && m_netSession.hasService())
            m_netSession.start();
        else
            m_timer.addFrameTimer(1, [this] { m_windows.switchWindow(staticmodel::window::kMultiplayerLogin); }, this);
    }
    // The filling above may have scheduled a refresh, which has no use before a log-in. A
    // successful one starts the timer again by way of fillOpenChallenges().
    cancelRefresh();
}

MultiplayerController::~MultiplayerController()
{
    *m_alive = false;
    // The timer callbacks capture this without a guard, so they have to be cancelled before the
    // controller goes.
    m_timer.cancelOwner(this);
    // Repeats what windowClosing() does, for the case that the controller is destroyed without
    // that call.
    releaseServices();
}

void MultiplayerController::windowClosing()
{
    releaseServices();
    cancelRefresh();
    // With the callbacks cleared, downloadedState() is not going to reset this flag; left set, it
    // would make update() report a failed download.
    m_awaitingState = false;
}

void MultiplayerController::releaseServices()
{
    m_client.clearCallbacks();
    m_netSession.removeListener(this);
    m_netSession.setStartNewGameHandler(nullptr);
    m_netSession.setContinueGameHandler(nullptr);
}

// Without a list or a selection the first status counts, so a selected() of -1 becomes 0 and the
// result can still index the status arrays.
int32_t MultiplayerController::selectedStatus() const
{
    return m_statuses != nullptr && m_statuses->isValid() ? std::max(m_statuses->selected(), 0) : 0;
}

// Must name the same client list as challengeAt() for each status, as fillList() counts with one
// and reads with the other. The flag of the playing lists is true for the user's own turn.
int32_t MultiplayerController::challengeCount(int32_t status) const
{
    switch (status) {
    case OpenChallenges: return m_client.othersOpenChallengeCount();
    case SentChallenges: return m_client.ownOpenChallengeCount();
    case MyTurn: return m_client.playingChallengeCount(true);
    case OpponentsTurn: return m_client.playingChallengeCount(false);
    case Results: return m_client.completeChallengeCount();
    default: return 0;
    }
}

// The result may be null, for instance when the client's list has changed since the row was made,
// so callers test it.
net::Challenge* MultiplayerController::challengeAt(int32_t status, int32_t index) const
{
    switch (status) {
    case OpenChallenges: return m_client.othersOpenChallenge(index);
    case SentChallenges: return m_client.ownOpenChallenge(index);
    case MyTurn: return m_client.playingChallenge(true, index);
    case OpponentsTurn: return m_client.playingChallenge(false, index);
    case Results: return m_client.completeChallenge(index);
    default: return nullptr;
    }
}

// Both kinds of game in play go to fillGamesInPlay(), which picks the list by the selection at the
// time of the answer, not at the time of the request.
void MultiplayerController::fill(int32_t status)
{
    if (status == Results)
        fillResults();
    else if (status == OpenChallenges)
        fillOpenChallenges();
    else if (status == SentChallenges)
        fillSentChallenges();
    else
        fillGamesInPlay();
}

void MultiplayerController::requestStage(int32_t status)
{
    m_client.listChallenges(guarded([this, status] { fill(status); }), multiplayer::kStages[status]);
}

// Shows the lists at once from what the client holds; with `request` set, the service is asked as
// well and its answer fills them a second time.
void MultiplayerController::statusSelectionChanged(bool request)
{
    if (m_play == nullptr || m_challenges == nullptr || !m_challenges->isValid())
        return;
    // Has to come before fill(): filling the opponent's-turn list runs pendingViewCheck(), which
    // would otherwise open a game chosen before the status changed.
    m_pendingViewId.clear();
    const int32_t status = selectedStatus();
    m_challengePanel->setVisible(status != Results);
    m_resultPanel->setVisible(status == Results);
    fill(status);
    if (request)
        requestStage(status);
    m_play->setTitleText(multiplayer::kPlayTitles[status]);
}

void MultiplayerController::statusRowTouched(int32_t row)
{
    if (m_statuses == nullptr || !m_statuses->isValid() || row == selectedStatus())
        return;
    // Read before select() changes it. Moving between "My Turn" and "Opponent's Turn" needs no
    // request, because the stage 1 answer already holds both; a move from row 0 to row 1 does ask
    // again.
    const int32_t before = selectedStatus();
    m_statuses->select(row);
    const bool sameStage = (before == MyTurn && row == OpponentsTurn) || (before == OpponentsTurn && row == MyTurn);
    statusSelectionChanged(!sameStage);
}

void MultiplayerController::fillOpenChallenges()
{
    fillList(OpenChallenges);
}

void MultiplayerController::fillSentChallenges()
{
    fillList(SentChallenges);
}

void MultiplayerController::fillGamesInPlay()
{
    // One answer serves both lists of games in play: the one shown is filled.
    fillList(selectedStatus() == MyTurn ? MyTurn : OpponentsTurn);
}

void MultiplayerController::fillResults()
{
    fillList(Results);
}

// Every list is filled alike; the results list has its own rows and no default selection, the
// lists of games in play show the last update, and only "My Turn" rows show their delete button.
void MultiplayerController::fillList(int32_t status)
{
    const bool results = status == Results;
    const bool inPlay = status == MyTurn || status == OpponentsTurn;
    menuui::SelectionList* list = results ? m_results.get() : m_challenges.get();
    ax::Node* heading = menuui::findChildByName(m_root, "textLastUpdateHeading");
    // The heading is required for the challenge lists only, as the results list does not use it.
    // Returning here also skips scheduleRefresh(), so the timed refreshes end.
    if (list == nullptr || !list->isValid() || menuui::findChildText(m_root, "textScenario") == nullptr ||
        menuui::findChildText(m_root, "textOpponent") == nullptr || (!results && heading == nullptr)) {
        logger_log(LOGGER_WARNING, "MultiplayerController: missing UI elements");
        return;
    }
    const int32_t count = challengeCount(status);
    // -1 selects nothing, 0 the first row.
    int32_t chosen = results ? -1 : 0;
    // Finds the earlier selection again by its id, since rows can shift between two answers: a
    // challenge at row 2 that now has two more rows before it is selected at row 4. If it is gone,
    // or another status was shown last, the default stays.
    for (int32_t i = 0; i < count && m_lastShownStatus == status; ++i) {
        const net::Challenge* challenge = challengeAt(status, i);
        if (challenge != nullptr && challenge->id == m_selectedId) {
            chosen = i;
            break;
        }
    }
    // Only the rows in view are filled, as they come into view: a long list costs what a screenful does.
    list->setRows(count, [this, status](ax::ui::Widget* row, int32_t i) { fillRow(row, status, i); });
    if (heading != nullptr && !results)
        heading->setVisible(inPlay);
    if (count >= 1) {
        list->select(chosen);
        const net::Challenge* challenge = chosen >= 0 ? challengeAt(status, chosen) : nullptr;
        if (challenge != nullptr)
            showChallengeDetails(*challenge);
        // Open and sent challenges keep their details whenever there is a row. Results without an
        // earlier choice, where chosen is -1, hide them and so disable the play button too.
        setDetailsVisible(challenge != nullptr || !(inPlay || results));
    } else if (!inPlay) {
        setDetailsVisible(false);
    }
    // Set after the search above, which compares with the status of the previous filling.
    m_lastShownStatus = status;
    // A view waits only for a game on the opponent's turn, so this is the filling that can settle
    // it.
    if (status == OpponentsTurn)
        pendingViewCheck();
    // Keeps the cycle going: the timer calls refresh(), which requests the stage, and the answer
    // fills the list and comes back here.
    scheduleRefresh();
}

void MultiplayerController::fillRow(ax::ui::Widget* row, int32_t status, int32_t i)
{
    const bool results = status == Results;
    const net::Challenge* challenge = challengeAt(status, i);
    // Rows are filled as they come into view, which can be after the client's list has changed, so
    // the index may no longer lead to a challenge.
    if (challenge == nullptr) {
        logger_log(LOGGER_WARNING, "Null challenge at index %d", i);
        return;
    }
    const std::string& userName = m_client.getUserName();
    // A row needs the title only: the state file is read up to its "title".
    const std::string title = scenarioTitle("data/" + challenge->scenarioPath);
    const std::string opponent = m_players.getDisplayName(challenge->getOpponentUserName(userName));
    if (results) {
        multiplayer::setRowText(row, "textResultScenario", title);
        multiplayer::setRowText(row, "textResultOpponent", opponent);
        // The draw is tested first, so the winner is looked at only for a game that has one.
        multiplayer::setRowText(row, "textResult", challenge->draw ? "Draw"
                : challenge->getWinnerUserName() == userName         ? "Victory"
                                                                      : "Defeat");
    } else {
        const bool inPlay = status == MyTurn || status == OpponentsTurn;
        multiplayer::setRowText(row, "textChallengeScenario", title);
        multiplayer::setRowText(row, "textChallengeOpponent", status == SentChallenges ? std::string() : opponent);
        multiplayer::setRowText(row, "textLastUpdate",
            inPlay ? vdl::utils::formatRelativeDate(challenge->lastUpdate) : std::string());
        multiplayer::setVisible(row, "btnDelete", status == MyTurn);
    }
    issuechallenge::stripe(row, i);
    issuechallenge::onTouchEnded(row, [this, results](int32_t tag) {
        if (results)
            resultRowTouched(tag);
        else
            challengeRowTouched(tag);
    });
}

// Second half of viewing a game that had no state when play() was pressed: the list has been
// fetched again, and the game either has a state now or the player is told that it has not
// started.
void MultiplayerController::pendingViewCheck()
{
    if (m_pendingViewId.empty())
        return;
    // Looked up by id, because the new answer may hold the challenge at another row. One that has
    // disappeared leads to the same message as one without a state.
    const net::Challenge* challenge = m_client.findChallenge(m_pendingViewId);
    // Cleared before acting, so that later fillings do not open the game or show the message
    // again.
    m_pendingViewId.clear();
    if (challenge != nullptr && challenge->hasGameState) {
        m_netSession.checkFileIntegrity(*challenge, net::ChallengeGame::Continue, net::ExpectedFiles::ChallengeVersion);
        return;
    }
    const char* text = "Can't view challenge: the game has not yet started, and it is your opponent's turn.";
    logger_log(LOGGER_INFO, "%s", text);
    MessageController::showMessage(m_windows, text);
}

// The selection moves first, then the details follow it. A row without a challenge hides them,
// which also disables the play button.
void MultiplayerController::challengeRowTouched(int32_t row)
{
    if (m_challenges == nullptr || !m_challenges->isValid())
        return;
    m_challenges->select(row);
    const int32_t status = selectedStatus();
    const net::Challenge* challenge = status != Results ? challengeAt(status, row) : nullptr;
    if (challenge == nullptr) {
        logger_log(LOGGER_WARNING, "Null challenge at index %d", row);
        setDetailsVisible(false);
        return;
    }
    showChallengeDetails(*challenge);
    setDetailsVisible(true);
}

void MultiplayerController::resultRowTouched(int32_t row)
{
    if (m_results == nullptr || !m_results->isValid())
        return;
    m_results->select(row);
    const net::Challenge* challenge = m_client.completeChallenge(row);
    if (challenge == nullptr) {
        logger_log(LOGGER_WARNING, "Null challenge at index %d", row);
        setDetailsVisible(false);
        return;
    }
    showChallengeDetails(*challenge);
    setDetailsVisible(true);
}

void MultiplayerController::setDetailsVisible(bool visible)
{
    // The play button acts on the challenge whose details are shown, so the two are switched
    // together.
    if (m_play != nullptr)
        m_play->setEnabled(visible);
    for (const char* name : {"textSideYou", "textSideOpponent", "imageSideYou", "imageSideOpponent"})
        multiplayer::setVisible(m_root, name, visible);
    // The turn texts are only hidden here. showChallengeDetails() shows them for the statuses that
    // have a turn number, which open and sent challenges do not.
    if (!visible)
        for (const char* name : {"textTurnLabel", "textTurn"})
            multiplayer::setVisible(m_root, name, false);
}

// Works out which side is the user's and which the opponent's, fills the texts and flags from
// that, and remembers the challenge for the next filling of the list.
void MultiplayerController::showChallengeDetails(const net::Challenge& challenge)
{
    const staticmodel::ScenarioDetails details("data/" + challenge.scenarioPath, m_campaigns);
    const std::vector<uint32_t>& sides = details.sideEntityIds();
    const std::string& userName = m_client.getUserName();
    const int32_t status = selectedStatus();
    uint32_t local = 0;
    uint32_t opponent = 0;
    // Gives the first side that differs from the one passed: with sides 7 and 9, 7 gives 9 and 9
    // gives 7. It gives 0 when there is no other side.
    const auto otherThan = [&sides](uint32_t side) {
        for (const uint32_t candidate : sides)
            if (candidate != side)
                return candidate;
        return 0u;
    };
    if (status == MyTurn || status == OpponentsTurn || status == Results) {
        const uint32_t phasing = challenge.getPhasingSideEntity();
        // Once a game has participants, the phasing side is the fixed point: if 9 is phasing and
        // belongs to someone else, the opponent is 9 and the user 7. Before that the challenger's
        // side decides, which is the user's own for a sent challenge and the opponent's for an
        // open one.
        if (challenge.getParticipantUserName(phasing) != userName) {
            opponent = phasing;
            local = otherThan(phasing);
        } else {
            local = phasing;
            opponent = otherThan(phasing);
        }
        multiplayer::setVisible(m_root, "textTurnLabel", true);
        if (auto* turn = menuui::findChildText(m_root, "textTurn")) {
            turn->setString(std::to_string(challenge.turnNumber));
            turn->setVisible(true);
        }
    } else if (status == SentChallenges) {
        local = challenge.getChallengerSideEntity();
        opponent = otherThan(local);
    } else {
        opponent = challenge.getChallengerSideEntity();
        local = otherThan(opponent);
    }
    if (auto* scenario = menuui::findChildText(m_root, "textScenario"))
        scenario->setString(details.title());
    if (auto* name = menuui::findChildText(m_root, "textOpponent"))
        name->setString(m_players.getDisplayName(challenge.getOpponentUserName(userName)));
    const auto showSide = [&](uint32_t side, const char* image, const char* text) {
        const auto code = details.sideCodes().find(side);
        // A side without a code gives an empty string and so an empty label; a code without a side
        // spec is shown as it stands.
        const std::string sideCode = code != details.sideCodes().end() ? code->second : std::string();
        if (auto* label = menuui::findChildText(m_root, text)) {
            const staticmodel::SideSpec* spec = sideCode.empty() ? nullptr : m_sides.get(sideCode);
            label->setString(spec != nullptr ? spec->displayName : sideCode);
        }
        const std::string frame = flagFrameName(m_mod, sideCode);
        // Comes before the search, as findFrame() knows only frames that are already in the cache.
        loadFlagSheet(m_mod);
        if (ax::SpriteFrameCache::getInstance()->findFrame(frame) != nullptr) {
            if (auto* flag = menuui::findChildImageView(m_root, image))
                flag->loadImage(frame, ax::ui::Widget::TextureResType::PLIST);
        } else {
            logger_log(LOGGER_WARNING, "Missing frame '%s'", frame.c_str());
        }
    };
    showSide(local, "imageSideYou", "textSideYou");
    showSide(opponent, "imageSideOpponent", "textSideOpponent");
    // fillList() looks for this id to keep the selection when the list is filled again.
    m_selectedId = challenge.id;
}

void MultiplayerController::scheduleRefresh()
{
    // Cancelling first leaves one refresh pending at most, however often the list is filled, and
    // restarts the wait.
    cancelRefresh();
    m_refreshTimer = m_timer.addFrameTimer(kRefreshFrames, [this] {
        // The timer has fired, so its id is given up before refresh() runs; otherwise a later
        // cancelRefresh() would try to cancel a timer that is over. -1 stands for no timer.
        m_refreshTimer = -1;
        refresh();
    }, this);
}

void MultiplayerController::cancelRefresh()
{
    if (m_refreshTimer >= 0)
        m_timer.cancel(m_refreshTimer);
    m_refreshTimer = -1;
}

// Only asks for the selected status. The next refresh is scheduled by fillList() when the answer
// arrives.
void MultiplayerController::refresh()
{
    if (m_play == nullptr || m_challenges == nullptr || !m_challenges->isValid())
        return;
    m_pendingViewId.clear();
    requestStage(selectedStatus());
}

// The button's action depends on the status, matching its title. The timed refresh is stopped
// first, so that it does not change the list or send a request while the action is starting.
void MultiplayerController::play()
{
    cancelRefresh();
    m_pendingViewId.clear();
    const int32_t status = selectedStatus();
    if (status == OpenChallenges)
        return accept();
    if (status == SentChallenges)
        return cancel();
    if (status == Results) {
        net::Challenge* game = m_results != nullptr ? m_client.completeChallenge(m_results->selected()) : nullptr;
        if (game != nullptr && game->hasGameState)
            continueGame(*game);
        return;
    }
    net::Challenge* game = m_challenges != nullptr ? challengeAt(status, m_challenges->selected()) : nullptr;
    if (game == nullptr)
        return;
    // A game without a state has not begun yet, so the user's first move starts it and later ones
    // continue it.
    if (status == MyTurn) {
        m_netSession.checkFileIntegrity(*game,
            game->hasGameState ? net::ChallengeGame::Continue : net::ChallengeGame::StartNew,
            net::ExpectedFiles::ChallengeVersion);
    } else if (game->hasGameState) {
        m_netSession.checkFileIntegrity(*game, net::ChallengeGame::Continue, net::ExpectedFiles::ChallengeVersion);
    } else {
        // The held entry may be out of date, so the list is fetched again before the player is
        // refused. The id is noted first; the answer runs fillGamesInPlay(), fillList() and then
        // pendingViewCheck(), which opens the game or shows the message.
        m_pendingViewId = game->id;
        m_client.listChallenges(guarded([this] { fillGamesInPlay(); }), 1);
    }
}

// `list` is the client's getter for one list, so accept() and cancel() share the same tests. It
// must be the list m_challenges is showing, because the selected row is used as its index.
const net::Challenge* MultiplayerController::selectedChallenge(
    net::Challenge* (net::Client::*list)(int32_t) const) const
{
    if (m_challenges == nullptr || !m_challenges->isValid())
        return nullptr;
    const int32_t row = m_challenges->selected();
    const net::Challenge* challenge = (m_client.*list)(row);
    if (challenge == nullptr)
        logger_log(LOGGER_WARNING, "Null challenge at index %d", row);
    return challenge;
}

void MultiplayerController::accept()
{
    const net::Challenge* challenge = selectedChallenge(&net::Client::othersOpenChallenge);
    if (challenge == nullptr)
        return;
    // Also disables the play button, so that the same challenge is not sent again while the answer
    // is awaited.
    setDetailsVisible(false);
    // The inner callback needs a guard of its own, as the controller can go between the two
    // answers.
    m_client.joinChallenge(*challenge, guarded([this] {
        m_client.listChallenges(guarded([this] { fillOpenChallenges(); }), 0);
    }));
}

void MultiplayerController::cancel()
{
    const net::Challenge* challenge = selectedChallenge(&net::Client::ownOpenChallenge);
    if (challenge == nullptr)
        return;
    setDetailsVisible(false);
    // Runs like accept(): the list is requested after the service has answered, so that it no
    // longer rests on the state before the cancelling.
    m_client.cancelChallenge(*challenge, guarded([this] {
        m_client.listChallenges(guarded([this] { fillSentChallenges(); }), 0);
    }));
}

void MultiplayerController::challengeIssued()
{
    if (m_statuses == nullptr || !m_statuses->isValid())
        return;
    if (m_issueView != nullptr)
        m_issueView->hide();
    // Selected before the call below, which reads the selection and then requests the list that
    // should hold the new challenge.
    m_statuses->select(SentChallenges);
    statusSelectionChanged(true);
}

void MultiplayerController::startGame(const net::Challenge& challenge)
{
    net::Challenge* cached = m_client.findChallenge(challenge.id);
    m_client.setActiveChallenge(cached);
    if (challenge.isForceBuilderChallenge()) {
        // Only the id is kept, because the reference need not last until the answer. The challenge
        // is looked up again then, and if it is gone nothing starts.
        const std::string id = challenge.id;
        m_client.getForceBuilder(challenge, guarded([this, id](int, const std::string& message) {
            if (const net::Challenge* found = m_client.findChallenge(id))
                startForceBuilder(*found, message);
        }));
        return;
    }
    // The window is shown first, so that its controller exists when it is asked for.
    m_windows.showWindow(staticmodel::window::kScenarioBriefing);
    if (auto* briefing = m_windows.getController<ScenarioBriefingController>("scenario-briefing")) {
        briefing->setChallenge(cached != nullptr ? cached : &challenge);
        briefing->setScenario(challenge.scenarioPath, nullptr, kStandard, false);
    }
}

void MultiplayerController::continueGame(const net::Challenge& challenge)
{
    net::Challenge* cached = m_client.findChallenge(challenge.id);
    if (cached == nullptr)
        return;
    // Set before the download starts, since downloadedState() clears it. If the client falls idle
    // with the flag still set, update() knows that no state came.
    m_awaitingState = true;
    m_client.downloadState(*cached, guarded([this](const std::string& fileName) { downloadedState(fileName); }), 0);
}

void MultiplayerController::downloadedState(const std::string& fileName)
{
    m_awaitingState = false;
    // The callback uses nothing of the controller, so it needs no guard.
    m_session.loadSavedGame(fileName, [](bool ok) {
        logger_log(LOGGER_INFO, "Loaded multiplayer state, success=%d", ok ? 1 : 0);
    });
}

// Starts the battle once both sides have made their choice. The tests run in order: the force
// builder data must be there before getSide() can be called on it, and the sides are looked at
// only when it is the user's turn.
void MultiplayerController::startForceBuilder(const net::Challenge& challenge, const std::string& message)
{
    std::string error;
    if (challenge.forceBuilder == nullptr) {
        error = fmt::format("Could not start Force Builder game. {}", message);
    } else if (challenge.getPhasingUserName() != m_client.getUserName()) {
        error = "Could not start Force Builder game. It is not the local player's turn.";
    } else {
        // The message of the later index stays: if both sides lack a choice, it names index 1.
        for (int32_t index = 0; index < 2; ++index) {
            const net::ForceBuilderSide* side = challenge.forceBuilder->getSide(index);
            if (side == nullptr)
                error = fmt::format("Could not start Force Builder game. No participant at index {}.", index);
            else if (side->choice == nullptr)
                error = fmt::format(
                    "Could not start Force Builder game. Participant at index {} has no Force Builder Choice.", index);
        }
    }
    if (!error.empty()) {
        logger_log(LOGGER_ERROR, "%s", error.c_str());
        MessageController::showMessageThenRun(m_windows, error, "exit();");
        return;
    }
    // Handed over before startGame(), so that the army session has the challenge when the game is
    // set up.
    m_armySession.setNextArmySpecChoice({}, &challenge);
    logger_log(LOGGER_INFO, "Force Builder Multplayer: Play scenario %s", challenge.scenarioPath.c_str());
    state::StartOptions options;
    options.challenge = state::ChallengeStart{challenge.id, challenge.userNamesBySide()};
    // The callback takes the window manager rather than this, because the controller may be gone
    // by the time the game has loaded.
    menuui::WindowManager& windows = m_windows;
    m_session.startGame("data/" + challenge.scenarioPath, std::string(), options,
        [&windows](bool ok) { windows.showWindowUnlessLoaded(staticmodel::window::kStartMenu, ok); });
}

void MultiplayerController::authenticationChanged(bool loggedIn, const std::string& message, int resultCode)
{
    if (loggedIn) {
        // Shows what the client holds and, through fillList(), schedules the refresh that requests
        // the list.
        fillOpenChallenges();
        if (auto* name = menuui::findChildText(m_root, "textDisplayName")) {
            name->setString(m_players.getDisplayName(m_client.getUserName()));
            name->setVisible(true);
        }
        if (m_logOut != nullptr)
            m_logOut->setVisible(true);
        return;
    }
    // In this case the constructor has hidden the window, so there is nothing to return to and the
    // program ends after the message.
    if (!core::launchChallengeArgument().empty()) {
        MessageController::showMessageThenRun(m_windows, message, "exit();");
        return;
    }
    // Switched first, because the failure is shown by the controller of the window that opens.
    m_windows.switchWindow(staticmodel::window::kMultiplayerLogin);
    if (auto* logIn = m_windows.getController<LogInController>("multiplayer-login"))
        logIn->showLogInFailure(message, resultCode);
}

void MultiplayerController::logOut()
{
    // Stopped first, so that no list is requested once the user is logged out.
    cancelRefresh();
    m_client.logOut();
    m_windows.showWindowClosingOthers(staticmodel::window::kStartMenu);
}

void MultiplayerController::update(float dt)
{
    if (m_awaitingState && !m_client.isBusy()) {
        // The download ended without a state (no answer, an error or a body that is no state).
        m_awaitingState = false;
        MessageController::showMessage(m_windows, "Could not download the game. Please try again.");
    }
    if (m_spinner == nullptr)
        return;
    const bool busy = m_client.isBusy();
    if (busy) {
        // The spinner stays transparent for the first second and fades in over the next half, so
        // short requests do not make it flash. At 1.25 seconds the opacity is 0.25 x 2 x 255 =
        // 127.5, rounded to 128.
        m_spinnerTime += dt;
        const float opacity = m_spinnerTime < 1.0f ? 0.0f
            : m_spinnerTime < 1.5f                ? (m_spinnerTime - 1.0f) * 2.0f * 255.0f
                                                  : 255.0f;
        m_spinner->setOpacity(std::round(opacity));
    } else {
        // Starts the delay afresh for the next request.
        m_spinnerTime = 0.0f;
    }
    m_spinner->setVisible(busy);
    m_spinner->update(dt);
}

bool MultiplayerController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    // The issue view is asked first; if it does not take the wheel, the list of the selected
    // status gets it.
    if (m_issueView != nullptr && m_issueView->mouseScrolled(point, scroll))
        return true;
    menuui::SelectionList* list = selectedStatus() == Results ? m_results.get() : m_challenges.get();
    return list != nullptr && list->mouseScrolled(point, scroll);
}

} // namespace wincontrollers
