// The multiplayer session between the service client and the screens. It logs the player in by
// itself with the stored user name and the password of the secret store, adds this build's
// version to the service when the service does not know it, tells its listeners how every log-in
// ended, opens the challenge an external launcher names, and before a challenge game starts or
// continues checks that the local files the scenario needs match the challenge's version,
// moving an older challenge to this version where its scenario still exists. In content
// information mode it only sends the description of the local content and ends the program.
//
// Built once by the composition; main thread only. Answers continue in the functions named after
// them; an answer that never comes leaves nothing pending here.
#pragma once

#include "core/Forward.h"
#include "net/SessionWindows.h"
#include "scripting/Forward.h"
#include "staticmodel/Forward.h"

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vdl::utils {
class PasswordStore;
}

namespace net {

class Challenge;
class Client;
enum class VersionDownload;
class ContentInfo;
class PlayerList;

// Which handler the content check hands a matching challenge to.
enum class ChallengeGame { Continue, StartNew };
// Whose version's file list the content check compares the local files with.
enum class ExpectedFiles { ChallengeVersion, ThisBuild };

class NetSession {
public:
    // (ok, message, result code: the service's, or -1 when the request failed)
    using Listener = std::function<void(bool ok, const std::string& message, int resultCode)>;
    using ChallengeHandler = std::function<void(const Challenge& challenge)>;

    NetSession(Client& client, core::Config& settings, vdl::utils::PasswordStore& passwords,
        const staticmodel::Mod& mod, ContentInfo& contentInfo, PlayerList& players,
        scripting::CommandManager& commands, SessionWindows& windows);
    ~NetSession();
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;

    // What the log-in and register windows say when the build names no service.
    static constexpr const char* kNoService =
        "No multiplayer service is configured for this build, so there is nothing to log in to.";

    // Whether a service address was given; without one nothing is ever sent.
    bool hasService() const;
    // The automatic log-in (nothing while the client is busy or logged in, without a stored user
    // name, or without a service), or in content information mode the upload of the description.
    void start();
    // A log-in the player typed: the user name and password become the stored ones only when the
    // service accepts them, so a failed attempt never changes the local player or their files.
    // Nothing without a service, while the client is busy or when someone is logged in.
    void logIn(const std::string& userName, const std::string& password);
    // The user name of the last typed log-in the service refused; empty after one it accepted.
    const std::string& refusedUserName() const { return m_refusedUserName; }
    // The answer to the log-in.
    void authenticated(bool ok, bool versionMissing, const std::string& message, int resultCode);
    void reportLoggedIn(const std::string& suffix);
    // Opens the launcher's challenge; true when it has taken over.
    bool autoLoadChallenge();
    void initialisedChallenge(int resultCode);

    // ---- The content check before a challenge game ----
    // Compares the files the challenge's scenario needs with the list of the expected version,
    // downloading that list first unless the stored one is current, then hands the challenge to
    // the start-new-game or continue-game handler.
    void checkFileIntegrity(const Challenge& challenge, ChallengeGame game, ExpectedFiles expected);
    // `list`: how the version's list came (`Stored` when the stored one was current already).
    void compareLocalFiles(VersionDownload list, const Challenge& challenge, ChallengeGame game,
        ExpectedFiles expected);
    // Empty when a move of the challenge to this version was started, else the player's message.
    std::string migrateChallengeFromOldVersion(const Challenge& challenge, const std::string& action,
        const std::vector<std::string>& differences);
    void updatedChallengeVersion(const std::string& error, const Challenge& challenge);

    // ---- Listeners and handlers ----
    // Nothing when `owner` is registered already.
    void addListener(Listener listener, const void* owner);
    void removeListener(const void* owner);
    void setStartNewGameHandler(ChallengeHandler handler) { m_startNewGameHandler = std::move(handler); }
    void setContinueGameHandler(ChallengeHandler handler) { m_continueGameHandler = std::move(handler); }

    const armies::ForceBuilderRestrictions& getForceBuilderRestrictions() const { return m_restrictions; }
    // Where the log-in's password is kept (the log-in window stores it there).
    vdl::utils::PasswordStore& passwords() { return m_passwords; }

private:
    void addedVersion(bool ok, const std::string& message);
    void receivedForceBuilder(int resultCode, const std::string& message);
    void tellListeners(bool ok, const std::string& message, int resultCode);
    // The message window; in a launcher run closing it ends the program.
    void showMessage(const std::string& text);
    void runExit();

    Client& m_client;
    core::Config& m_settings;
    vdl::utils::PasswordStore& m_passwords;
    const staticmodel::Mod& m_mod;
    scripting::CommandManager& m_commands;
    ContentInfo& m_contentInfo;
    PlayerList& m_players;
    SessionWindows& m_windows;
    std::vector<std::pair<Listener, const void*>> m_listeners;
    ChallengeHandler m_startNewGameHandler;
    ChallengeHandler m_continueGameHandler;
    armies::ForceBuilderRestrictions m_restrictions;
    // The typed log-in under way, kept until the answer.
    struct Credentials {
        std::string userName;
        std::string password;
    };
    std::optional<Credentials> m_typedLogIn;
    std::string m_refusedUserName;
};

} // namespace net
