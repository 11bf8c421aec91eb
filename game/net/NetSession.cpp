/*
 * Runs a multiplayer session as a chain of callbacks. An automatic or typed log-in ends in
 * authenticated(), which adds the local version first if the service lacks it, then opens the
 * launcher's challenge or tells the listeners. A challenge passes through checkFileIntegrity() and
 * compareLocalFiles() before a start or continue handler receives it. The launcher's id is looked
 * up afresh after each answer, and the file check holds copies, so no pointer to a client record
 * is kept between answers. The callbacks capture `this`, so the session must outlive the requests
 * it has sent.
 */
#include "net/NetSession.h"

#include "core/Config.h"
#include "core/LaunchParameters.h"
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/ContentHash.h"
#include "net/ContentInfo.h"
#include "net/ForceBuilderChallenge.h"
#include "net/PasswordStore.h"
#include "net/PlayerList.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WindowNames.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

namespace net {

namespace net_session {

// Given to the message window as its close action, and run directly by runExit().
constexpr const char* kExit = "exit();";

// The words are made to follow "Can't ", as in "Can't continue game: ...".
std::string actionText(ChallengeGame game)
{
    return game == ChallengeGame::StartNew ? "start new game" : "continue game";
}

// A challenge without a version counts as a default-constructed VersionNumber, so the comparisons
// and messages below have a value to work with.
vdl::utils::VersionNumber versionOf(const Challenge& challenge)
{
    return challenge.version.value_or(vdl::utils::VersionNumber());
}

} // namespace net_session

// Only references are stored, so the objects passed in must outlive the session. The initialisers
// follow the order of the members' declaration, which differs from the order of the parameters.
NetSession::NetSession(Client& client, core::Config& settings, vdl::utils::PasswordStore& passwords,
    const staticmodel::Mod& mod, ContentInfo& contentInfo, PlayerList& players, scripting::CommandManager& commands,
    SessionWindows& windows)
    : m_client(client)
    , m_settings(settings)
    , m_passwords(passwords)
    , m_mod(mod)
    , m_commands(commands)
    , m_contentInfo(contentInfo)
    , m_players(players)
    , m_windows(windows)
{
}

NetSession::~NetSession() = default;

// ---- Log-in ----

void NetSession::start()
{
    const core::LaunchParameters& launch = core::launchParameters();
    // This mode returns before any log-in, and the reply callback ends the program whatever the
    // reply says.
    if (launch.infoUpdate) {
        const auto done = [this](const std::string& reply) {
            logger_log(LOGGER_INFO, "%s", reply.c_str());
            runExit();
        };
        if (launch.forceBuilder)
            m_client.sendForceBuilderInfo(m_contentInfo.getForceBuilderDetailsJson(), done);
        else
            m_client.sendContentInfo(m_contentInfo.getScenarioDetailsJson(), done);
        return;
    }
    if (!hasService() || m_client.isBusy() || !m_client.getUserName().empty())
        return;
    std::string altAuth;
    // The launcher's name goes into the settings first because it is read back from there just
    // below. It stays there whatever the service answers, unlike a typed name.
    if (!launch.userName.empty()) {
        m_settings.setString("username", launch.userName);
        altAuth = "1";
    }
    const std::string userName = m_settings.getString("username");
    if (userName.empty())
        return;
    // m_typedLogIn is not set on this path, so authenticated() leaves the stored name and password
    // as they are.
    m_client.logIn(userName, m_passwords.getPassword(userName), altAuth, m_mod.getMultiplayerVersion(),
        launch.challenge, [this](bool ok, bool versionMissing, const std::string& message, int resultCode) {
            authenticated(ok, versionMissing, message, resultCode);
        });
}

bool NetSession::hasService() const
{
    return !m_client.getBaseAddress().empty();
}

void NetSession::logIn(const std::string& userName, const std::string& password)
{
    if (!hasService() || m_client.isBusy() || !m_client.getUserName().empty())
        return;
    // Set after the guards, so a call that is turned away does not overwrite the credentials of a
    // log-in under way, and before the request, so the answer finds them.
    m_typedLogIn = Credentials{userName, password};
    const core::LaunchParameters& launch = core::launchParameters();
    m_client.logIn(userName, password, std::string(), m_mod.getMultiplayerVersion(), launch.challenge,
        [this](bool ok, bool versionMissing, const std::string& message, int resultCode) {
            authenticated(ok, versionMissing, message, resultCode);
        });
}

// A refused log-in goes straight to the listeners. A success with an unknown version continues in
// addedVersion(). Any other success tries the launcher's challenge, and the listeners are told
// only if that does not take over.
void NetSession::authenticated(bool ok, bool versionMissing, const std::string& message, int resultCode)
{
    // The typed user becomes the local player before anyone hears of the log-in.
    if (std::optional<Credentials> typed = std::exchange(m_typedLogIn, std::nullopt)) {
        // The exchange has emptied m_typedLogIn, so the answer to a later automatic log-in cannot
        // store or refuse these credentials again.
        if (ok) {
            m_settings.setString("username", typed->userName);
            m_passwords.setPassword(typed->userName, typed->password);
            m_refusedUserName.clear();
        } else {
            m_refusedUserName = typed->userName;
        }
    }
    if (ok && versionMissing) {
        const ContentHash::Packed packed = m_contentInfo.getLocalContentHash().pack();
        m_client.addVersion(m_mod.getMultiplayerVersion(), packed.bytes, packed.length, packed.checksum,
            [this](bool added, const std::string& error) { addedVersion(added, error); });
        return;
    }
    if (ok && autoLoadChallenge())
        return;
    if (ok)
        reportLoggedIn("");
    tellListeners(ok, message, resultCode);
}

void NetSession::addedVersion(bool ok, const std::string& message)
{
    if (ok) {
        reportLoggedIn("(Added version.)");
        // The service's own message and code for the log-in are not carried to this step, so the
        // listeners get an empty message and 0.
        if (!autoLoadChallenge())
            tellListeners(true, std::string(), 0);
        return;
    }
    logger_log(LOGGER_WARNING, "NetSession: Authenticated, but failed to add version. %s", message.c_str());
    if (!core::launchChallengeArgument().empty())
        m_windows.showMessage("Couldn't add version.\n" + message, net_session::kExit);
}

void NetSession::reportLoggedIn(const std::string& suffix)
{
    const std::string& userName = m_client.getUserName();
    // For user 'u1' with display name 'Name', the log line reads: Now logged in as 'u1' ('Name').
    // (Added version.)
    const std::string display = m_players.contains(userName) ? " ('" + m_players.getDisplayName(userName) + "')" : "";
    logger_log(LOGGER_INFO, "NetSession: Now logged in as '%s'%s. %s", userName.c_str(), display.c_str(), suffix.c_str());
}

void NetSession::tellListeners(bool ok, const std::string& message, int resultCode)
{
    // A listener may remove itself (a screen closing): call a copy.
    const auto listeners = m_listeners;
    // Calling an empty std::function would throw, so those are skipped. Because the loop walks the
    // copy, adding or removing a listener takes effect from the next round.
    for (const auto& [listener, owner] : listeners)
        if (listener)
            listener(ok, message, resultCode);
}

void NetSession::addListener(Listener listener, const void* owner)
{
    // Owners are compared by address alone. To replace a listener, remove its owner first, since
    // the earlier entry wins.
    const bool known = std::any_of(m_listeners.begin(), m_listeners.end(), [owner](const auto& entry) { return entry.second == owner; });
    if (!known)
        m_listeners.emplace_back(std::move(listener), owner);
}

void NetSession::removeListener(const void* owner)
{
    std::erase_if(m_listeners, [owner](const auto& entry) { return entry.second == owner; });
}

// ---- The launcher's challenge ----

bool NetSession::autoLoadChallenge()
{
    const std::string& id = core::launchChallengeArgument();
    if (id.empty())
        return false;
    Challenge* challenge = m_client.findChallenge(id);
    if (challenge == nullptr) {
        logger_log(LOGGER_WARNING, "Auto-open challenge '%s' not found.", id.c_str());
        m_windows.showMessage("Challenge not found.", net_session::kExit);
        // False here too, so that the caller still tells the listeners about the log-in that
        // succeeded.
        return false;
    }
    reportLoggedIn("Have challenge to auto-load");
    // A challenge with game state is continued and checked against its own version's list. One
    // without is initialised first, then checked against this build's list as a new game.
    if (challenge->hasGameState)
        checkFileIntegrity(*challenge, ChallengeGame::Continue, ExpectedFiles::ChallengeVersion);
    else
        m_client.initialiseChallenge(*challenge, [this](int result) { initialisedChallenge(result); });
    return true;
}

// Code 23 leads to the force builder, 4 and 6 stop at a message whose close action ends the
// program, and any other code goes on to the file check.
void NetSession::initialisedChallenge(int resultCode)
{
    const std::string& id = core::launchChallengeArgument();
    Challenge* challenge = m_client.findChallenge(id);
    if (challenge == nullptr) {
        logger_log(LOGGER_WARNING, "Auto-open challenge '%s' not found after initialise.", id.c_str());
        m_windows.showMessage("Challenge not found after initialise.", net_session::kExit);
    } else if (resultCode == 23) {
        logger_log(LOGGER_INFO, "About to build a force for challenge '%s' before initialising it.", id.c_str());
        m_client.getForceBuilder(*challenge,
            [this](int result, const std::string& message) { receivedForceBuilder(result, message); });
    } else if (resultCode == 4 || resultCode == 6) {
        logger_log(LOGGER_INFO, "Exiting challenge '%s' as another player needs to build their force before playing.",
            id.c_str());
        m_windows.showMessage("Exiting challenge as another player needs to build their force before playing.",
            net_session::kExit);
    } else {
        checkFileIntegrity(*challenge, ChallengeGame::StartNew, ExpectedFiles::ThisBuild);
    }
}

// The result code is ignored: success is judged by whether the challenge now has its force builder
// data. The message serves only to explain a failure.
void NetSession::receivedForceBuilder(int /*resultCode*/, const std::string& message)
{
    const Challenge* challenge = m_client.findChallenge(core::launchChallengeArgument());
    if (challenge == nullptr || challenge->forceBuilder == nullptr) {
        logger_log(LOGGER_ERROR, "Force Builder Challenge not found. %s", message.c_str());
        m_windows.showMessage("Force Builder Challenge not found. " + message, net_session::kExit);
        return;
    }
    // A negative index means the local user does not take part. Otherwise the same index selects
    // the side in the force builder data.
    const int32_t side = challenge->findParticipantByUserName(m_client.getUserName());
    const ForceBuilderSide* entry = side < 0 ? nullptr : challenge->forceBuilder->getSide(side);
    if (entry == nullptr) {
        logger_log(LOGGER_ERROR, "Force Builder Challenge does not have local user as a participant.");
        m_windows.showMessage("Force Builder Challenge does not have local user as a participant. ", net_session::kExit);
        return;
    }
    // Filled before the window is shown, so that getForceBuilderRestrictions() already returns
    // this challenge's values. Points and era apply to the challenge, the nation only to the local
    // player's side.
    m_restrictions.points = challenge->forceBuilder->points;
    m_restrictions.era = challenge->forceBuilder->era;
    m_restrictions.nation = entry->nation;
    m_windows.showWindow(staticmodel::window::kArmiesList);
    m_windows.setArmiesListForceBuilderMode(true);
}

// ---- The content check ----

namespace net_session {

// The stored list of `version` when its checksum is the one the service reported. A list
// without checksum (a file of 8 bytes or fewer) never holds.
enum class StoredList { Holds, Corrupt, Missing };

StoredList storedList(const Client& client, const vdl::utils::VersionNumber& version,
    std::unique_ptr<ContentHash>* list = nullptr)
{
    uint64_t checksum = 0;
    std::unique_ptr<ContentHash> loaded = ContentHash::loadVersion(version, &checksum, client.getVersionsFolder());
    if (loaded == nullptr)
        return StoredList::Missing;
    // Zero marks a list without a checksum. It is refused explicitly, because a reported checksum
    // of 0 would otherwise compare equal and pass.
    const bool holds = loaded->checksum() != 0 && loaded->checksum() == client.getVersionChecksum(version.toString());
    // The caller gets the list even when it is corrupt; when it is missing, `list` is left
    // untouched.
    if (list != nullptr)
        *list = std::move(loaded);
    return holds ? StoredList::Holds : StoredList::Corrupt;
}

} // namespace net_session

void NetSession::checkFileIntegrity(const Challenge& challenge, ChallengeGame game, ExpectedFiles expected)
{
    // compareLocalFiles() derives the version again from the same `expected`. Both choices must
    // stay alike, or the list checked would not be the one downloaded.
    const vdl::utils::VersionNumber version = expected == ExpectedFiles::ThisBuild
        ? m_mod.getMultiplayerVersion()
        : net_session::versionOf(challenge);
    if (net_session::storedList(m_client, version) == net_session::StoredList::Holds) {
        compareLocalFiles(VersionDownload::Stored, challenge, game, expected);
        return;
    }
    // The cached record may be replaced while the list downloads: the check goes on with a copy.
    auto kept = std::make_shared<Challenge>(challenge);
    // A failed download takes this path too, as compareLocalFiles() does the reporting for every
    // outcome.
    m_client.downloadVersion(version, [this, kept, game, expected](VersionDownload list) {
        compareLocalFiles(list, *kept, game, expected);
    });
}

// Ends in one of three ways: the handler gets the challenge, an update of an older challenge is
// started, or a message is shown. An empty `message` at the end stands for the first two.
void NetSession::compareLocalFiles(VersionDownload list, const Challenge& challenge, ChallengeGame game,
    ExpectedFiles expected)
{
    const std::string action = net_session::actionText(game);
    const vdl::utils::VersionNumber local = m_mod.getMultiplayerVersion();
    const vdl::utils::VersionNumber challengeVersion = net_session::versionOf(challenge);
    const vdl::utils::VersionNumber version = expected == ExpectedFiles::ThisBuild ? local : challengeVersion;
    std::string message;
    if (list != VersionDownload::Failed) {
        // A downloaded list without the service's checksum was never written: it is reported as
        // the corrupt list it is, whatever older file the folder holds.
        std::unique_ptr<ContentHash> stored;
        // The list is loaded again even if checkFileIntegrity() has just accepted it, since that
        // call kept only the verdict. For an unchecked download `stored` stays null, and the
        // corrupt branch does not use it.
        const net_session::StoredList state = list == VersionDownload::Unchecked
            ? net_session::StoredList::Corrupt
            : net_session::storedList(m_client, version, &stored);
        switch (state) {
        case net_session::StoredList::Holds: {
            // Holds is returned only for a list that was loaded, so `stored` can be dereferenced
            // here.
            const ContentHash scenario("data/" + challenge.scenarioPath);
            std::vector<std::string> differences;
            if (ContentHash::matchesVersion(scenario, *stored, differences)) {
                const ChallengeHandler& handler =
                    game == ChallengeGame::StartNew ? m_startNewGameHandler : m_continueGameHandler;
                if (handler)
                    handler(challenge);
                break;
            }
            // An empty result means the update request is on its way and updatedChallengeVersion()
            // will finish the job, so nothing is shown now.
            message = migrateChallengeFromOldVersion(challenge, action, differences);
            if (!message.empty()) {
                // With a challenge at 1.4 and a local 1.3, the text is "Can't continue game: local
                // files do not match those expected for v1.4." and, on the next line, "Please
                // update to v1.4".
                const std::string text = fmt::format("Can't {}: local files do not match those expected for v{}.\n{}",
                    action, version.toString(), message);
                logger_log(LOGGER_WARNING, "%s", text.c_str());
                for (const std::string& difference : differences)
                    logger_log(LOGGER_WARNING, "  Difference: %s", difference.c_str());
            }
            break;
        }
        case net_session::StoredList::Corrupt:
            message = fmt::format("Can't {}: file was corrupt after getting version", action);
            logger_log(LOGGER_WARNING, "%s", message.c_str());
            break;
        case net_session::StoredList::Missing:
            message = fmt::format("Can't {}: couldn't open file after getting version", action);
            logger_log(LOGGER_WARNING, "%s", message.c_str());
            break;
        }
    } else {
        // Against a local 1.3, a challenge at 1.2 is called "old", one at 1.4 "future" and one at
        // 1.3 "current".
        const char* word = challengeVersion < local ? "old" : local < challengeVersion ? "future" : "current";
        message = fmt::format("Can't {}: unrecognised {} version {}", action, word, challengeVersion.toString());
        logger_log(LOGGER_WARNING, "%s", message.c_str());
    }
    if (!message.empty())
        showMessage(message);
}

// Only a challenge older than this build whose scenario file still exists reaches the update. With
// a local 1.3, a 1.4 challenge asks the player to update, a 1.3 one reports the mismatch, and a
// 1.2 one goes on to the file test.
std::string NetSession::migrateChallengeFromOldVersion(const Challenge& challenge, const std::string& action,
    const std::vector<std::string>& differences)
{
    const vdl::utils::VersionNumber local = m_mod.getMultiplayerVersion();
    const vdl::utils::VersionNumber made = net_session::versionOf(challenge);
    if (local < made)
        return "Please update to v" + made.toString();
    if (local == made)
        return "Can't " + action + ": local version is " + local.toString() +
            ", which matches the challenge, but local files do not match those expected for this version.";
    // No separator is added before "data/", so the executable directory is relied on to end with
    // one.
    if (!vdl::utils::fileExists(vdl::utils::getExecutableDirectory() + "data/" + challenge.scenarioPath))
        return "Can't " + action + ": the scenario no longer exists in v" + local.toString();
    logger_log(LOGGER_INFO, "Integrity check failed, but it is possible to attempt to update the challenge version.");
    for (const std::string& difference : differences)
        logger_log(LOGGER_INFO, "  Difference: %s", difference.c_str());
    logger_log(LOGGER_INFO, "Will now attempt to update challenge from old version %s to new version %s, and then %s.",
        made.toString().c_str(), local.toString().c_str(), action.c_str());
    // The callback shares ownership of the copy, which keeps it alive until the answer and gives a
    // challenge to go on with when no updated record comes back.
    auto kept = std::make_shared<Challenge>(challenge);
    m_client.updateChallengeVersion(*kept, [this, kept](const std::string& error, Challenge* updated) {
        updatedChallengeVersion(error, updated != nullptr ? *updated : *kept);
    });
    return std::string();
}

void NetSession::updatedChallengeVersion(const std::string& error, const Challenge& challenge)
{
    if (!error.empty()) {
        logger_log(LOGGER_WARNING, "NetSession: In updatedChallengeVersion: %s", error.c_str());
        showMessage(error);
        return;
    }
    // The kind of game is not passed along from the check. The updated record's own game state
    // picks the handler.
    const ChallengeHandler& handler = challenge.hasGameState ? m_continueGameHandler : m_startNewGameHandler;
    if (handler)
        handler(challenge);
}

// ---- Helpers ----

void NetSession::showMessage(const std::string& text)
{
    m_windows.showMessage(text, core::launchChallengeArgument().empty() ? "" : net_session::kExit);
}

void NetSession::runExit()
{
    // Exits through the script command, the same text the message windows use. If it cannot be
    // run, the failure is logged and the program carries on.
    std::string error;
    if (!m_commands.runText(net_session::kExit, error))
        logger_log(LOGGER_WARNING, "NetSession: %s", error.c_str());
}

} // namespace net
