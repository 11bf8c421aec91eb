// The client of the multiplayer web service. Every service operation is one method; each builds a
// `net::Request` from the client's pool, sends it through the HTTP client on one shared
// connection and gets the answer on the main thread. Each operation keeps one pending callback,
// which a newer call of the same operation replaces (the older one is then never called).
//
// It also holds the challenge the player is playing, if any, and answers the game state readers'
// question (`components::ActiveChallenge`) whether the server already knows of a resignation or
// an end.
//
// Sections: the request layer; accounts and log-in; versions and content information; synced
// files; the challenge lists and the active challenge; the step exchange; challenge operations;
// turns, states and resynchronisation.
//
// The service is reached at the launch parameter `serviceAddress` when it is an https address;
// there is no built-in address, so without one every request fails at once and no connection is
// opened. Session identifiers and passwords are never logged.
#pragma once

#include "components/ActiveChallenge.h"
#include "net/Challenge.h"
#include "net/FrameTimers.h"
#include "net/PlayerList.h"
#include "net/Request.h"
#include "net/StepBatches.h"
#include "net/StepMessage.h"
#include "net/SyncedFile.h"
#include "scripting/Forward.h"
#include "utils/VersionNumber.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <functional>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace wrappers {
struct SharedConnection;
}

namespace net {

class ChallengeCache;

// What became of a version list download: no list came, the list did not have the checksum the
// service reported for the version (nothing written), or it was checked and stored.
enum class VersionDownload { Failed, Unchecked, Stored };

class Client final : public components::ActiveChallenge {
public:
    using RegisterCallback = std::function<void(bool ok, const std::string& message)>;
    using LogInCallback = std::function<void(bool ok, bool versionMissing, const std::string& message, int result)>;
    using VersionUploadCallback = std::function<void(bool ok, const std::string& error)>;
    using VersionDownloadCallback = std::function<void(VersionDownload outcome)>;
    using InfoCallback = std::function<void(const std::string& message)>;
    using ListingCallback = std::function<void(bool ok, const SyncedFileMap& files)>;
    using FileCallback = std::function<void(bool ok, const std::string& relativePath)>;

    // Without a product or version (tests and headless runs that never reach the service).
    Client();
    // `product` and `version`: the mod's "multiplayerProduct" and "multiplayerVersion".
    // `players`: the run's user list; `cache`: the challenge cache; `timer`: the frame timers of
    // the step exchange and the retries. The client keeps its own of any that is null.
    Client(std::string product, vdl::utils::VersionNumber version, PlayerList* players = nullptr,
        ChallengeCache* cache = nullptr, scripting::Timer* timer = nullptr);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // ---- The request layer ----
    // A request ready to be filled: a pooled one whose answer was handled, else a new one.
    Request& createRequest();
    // The address every operation path is appended to, ending with "/"; empty without a service.
    const std::string& getBaseAddress() const { return m_baseAddress; }
    const std::string& getProduct() const { return m_product; }
    const vdl::utils::VersionNumber& getVersion() const { return m_version; }
    PlayerList& players() { return *m_players; }

    // ---- Accounts and log-in ----
    void registerUser(std::string_view userName, std::string_view password, std::string_view email, RegisterCallback callback);
    // `altAuth` "1": the user name came from an external launcher and no password is sent.
    // `singleChallenge`: the one challenge the service should answer for ("" for all).
    void logIn(const std::string& userName, const std::string& password, const std::string& altAuth,
        const vdl::utils::VersionNumber& version, const std::string& singleChallenge, LogInCallback callback);
    void logOut();
    const std::string& getUserName() const { return m_userName; }
    bool isLoggedIn() const { return !m_sessionId.empty(); }
    bool isLoggedOut() const { return m_loggedOut; }
    void clearLoggedOut() { m_loggedOut = false; }
    // Whether a log-in answer or one of the screens' operations is pending.
    bool isBusy() const;
    // Drops the pending callbacks of `isBusy` without calling them.
    void clearCallbacks();

    // ---- Versions and content information ----
    // Uploads this version's packed hash list; `packed` must stay alive until the answer.
    void addVersion(const vdl::utils::VersionNumber& version, const uint8_t* packed, size_t length, uint64_t checksum,
        VersionUploadCallback callback);
    // Downloads a version's list into "versions/v<version>.bin" of the library folder, once its
    // checksum is the one the service reported for the version; any other answer leaves the file
    // there as it was.
    void downloadVersion(const vdl::utils::VersionNumber& version, VersionDownloadCallback callback);
    void sendContentInfo(const std::string& json, InfoCallback callback);
    void sendForceBuilderInfo(const std::string& json, InfoCallback callback);
    // The checksum the service reported for `version` ("major.minor.patch"), or 0.
    uint64_t getVersionChecksum(const std::string& version) const;
    // The versions folder (library folder + "versions/"); tests move it.
    void setVersionsFolder(std::string folder) { m_versionsFolder = std::move(folder); }
    // "" for the library folder's "versions/".
    const std::string& getVersionsFolder() const { return m_versionsFolder; }
    std::string versionFilePath(const vdl::utils::VersionNumber& version) const;

    // ---- Synced files ----
    void listSyncedFiles(ListingCallback callback);
    // Nothing is sent (and the callback hears false) for a path other than "armies/" + a plain
    // name, or a file whose body could not be prepared.
    void uploadFile(OutboundFile& file, FileCallback callback);
    void downloadFile(const std::string& relativePath, const std::string& serverRelativePath, FileCallback callback);
    void deleteFile(const std::string& relativePath, FileCallback callback);
    const SyncedFileMap& syncedFiles() const { return m_syncedFiles; }
    // Where downloaded files are written (the writable data folder by default; tests move it).
    void setDataFolder(std::string folder) { m_dataFolder = std::move(folder); }

    // ---- The challenge lists ----
    int32_t ownOpenChallengeCount() const { return static_cast<int32_t>(m_ownOpenChallenges.size()); }
    Challenge* ownOpenChallenge(int32_t index) const { return at(m_ownOpenChallenges, index); }
    int32_t othersOpenChallengeCount() const { return static_cast<int32_t>(m_othersOpenChallenges.size()); }
    Challenge* othersOpenChallenge(int32_t index) const { return at(m_othersOpenChallenges, index); }
    int32_t playingChallengeCount(bool myTurn) const;
    Challenge* playingChallenge(bool myTurn, int32_t index) const;
    int32_t completeChallengeCount() const { return static_cast<int32_t>(m_completeChallenges.size()); }
    Challenge* completeChallenge(int32_t index) const { return at(m_completeChallenges, index); }
    // Searches the pregame, playing and complete lists, in that order; null when none matches.
    Challenge* findChallenge(const std::string& id) const;

    // ---- The active challenge ----
    // The challenge being played (a challenge of the cache), or null when none is loaded.
    Challenge* getActiveChallenge() const { return m_activeChallenge; }
    // Makes `challenge` the one being played (null: none); no turn has been sent for it yet.
    void setActiveChallenge(Challenge* challenge);
    // Leaves the active challenge; afterwards no challenge is loaded.
    void clearActiveChallenge() { setActiveChallenge(nullptr); }
    // What the state readers ask of the active challenge.
    bool hasActiveChallenge() const override { return m_activeChallenge != nullptr; }
    bool isActiveChallengeComplete() const override;
    bool hasResignedInActiveChallenge(uint32_t side) const override;
    // Whether the service holds a state of the active challenge (its own, or a turn sent since).
    bool hasServerState() const;
    ChallengeCache& challengeCache() { return *m_cache; }

    // ---- Step exchange (the active challenge's steps) ----
    using MessagesCallback = std::function<void(const std::vector<StepMessage>& messages, bool opponentOnNewerVersion)>;
    // Queues one encoded step of the active challenge under `stepIndex` (nothing without one).
    void queueStep(std::vector<uint8_t> encodedStep, int32_t stepIndex);
    // Steps queued or batches unacknowledged: the opponent's steps are not fetched meanwhile.
    bool hasPendingSteps() const { return m_steps.hasPendingSteps(); }
    // Asks for the opponent's steps from `stepIndex` on; the callback gets them (or an empty
    // list when the request failed). Nothing happens, and nothing is called, without a challenge.
    void checkMessages(int32_t stepIndex, MessagesCallback callback);
    StepBatches& stepBatches() { return m_steps; }
    // Told when the service refuses the active challenge's steps for good (the reason, as
    // "5 ChallengeHasEnded"): they and the turn behind them are not sent. Null: nobody.
    void setStepRefusalListener(StepBatches::RefusalListener listener) { m_steps.setRefusalListener(std::move(listener)); }

    // ---- Challenge operations ----
    using DoneCallback = std::function<void()>;
    using ResultCallback = std::function<void(int result)>;
    using ForceBuilderCallback = std::function<void(int result, const std::string& message)>;
    using VersionUpdateCallback = std::function<void(const std::string& error, Challenge* challenge)>;
    void issueChallenge(int32_t challengerSideIndex, int32_t phasingSideIndex, const std::string& scenarioPath,
        DoneCallback callback);
    void getForceBuilder(const Challenge& challenge, ForceBuilderCallback callback);
    void uploadForceBuilder(const std::string& challengeId, const std::string& armyFilePath, ResultCallback callback);
    void listChallenges(DoneCallback callback, int32_t stage);
    void joinChallenge(const Challenge& challenge, DoneCallback callback);
    void initialiseChallenge(const Challenge& challenge, ResultCallback callback);
    void cancelChallenge(const Challenge& challenge, DoneCallback callback);
    void updateChallengeVersion(Challenge& challenge, VersionUpdateCallback callback);

    // ---- Turns, states and resynchronisation ----
    using TurnCallback = std::function<void(const std::string& challengeId)>;
    using StateCallback = std::function<void(const std::string& fileName)>;
    using ResyncCallback = std::function<void(int32_t result, const std::string& text)>;
    // The result of a resync request that brought neither a state nor another step to ask for.
    static constexpr int32_t kResyncFailed = -1;
    // Uploads a finished turn with its state file (a path); held back while steps are queued or
    // unacknowledged. The callback hears the challenge identifier once the service has it.
    void sendTurn(const std::string& turnFile, const std::string& challengeId, int32_t phasingSideIndex,
        int32_t turnNumber, int32_t winnerSideIndex, bool draw, int32_t stepIndex, const std::vector<float>& scores,
        const std::vector<bool>& resigned, TurnCallback callback);
    // Downloads the state of `stepIndex` (-1: the challenge's old game state) into
    // "instance_<id>_<step>_download.bin" of the saved-games folder; the callback gets that name.
    void downloadState(Challenge& challenge, StateCallback callback, int32_t stepIndex);
    // Uploads this side's state of `stepIndex` for the opponent's resynchronisation.
    void sendResyncData(int32_t stepIndex);
    // Fetches the opponent's state of `stepIndex` ("resync-<id>-<step>.bin"; result 0 and the
    // name) or a suggested other step (result 25 and the index). Asks again while the service
    // has no state yet, and up to eight times in all when no answer came; any other answer calls
    // back with `kResyncFailed` and the reason.
    void requestResync(int32_t stepIndex, ResyncCallback callback);
    void downloadResync();
    int32_t getResyncStepIndex() const { return m_resyncStepIndex; }
    // Where states are written and read: the library folder's "savedgames/", made when missing
    // (tests move it; "" for the default).
    void setSavedGamesFolder(std::string folder) { m_savedGamesFolder = std::move(folder); }

private:
    struct OwnParts;
    static Challenge* at(const std::vector<Challenge*>& list, int32_t index);
    // The path of a state file in the saved-games folder, which is made first when missing.
    std::string savedGamePath(const std::string& fileName) const;
    void logInResponse(int64_t status, const rapidjson::Value* value, int result, const std::string& error);
    // Reads "users" and "versionChecks" of a log-in, listing or version answer.
    void readUsers(const rapidjson::Value& answer);
    void readVersionChecks(const rapidjson::Value& answer);
    // The log-in answer's "challenges": empties the seven lists and refills them.
    void readChallengeLists(const rapidjson::Value& challenges);
    void clearChallengeLists();
    void infoResponse(int64_t status, int result, const std::string& error);
    // Writes a downloaded version list when its checksum is the service's.
    VersionDownload storeVersionList(int64_t status, const std::string& version, const uint8_t* body, size_t length) const;
    void listingResponse(const rapidjson::Value* value);
    void downloadResponse(int64_t status, const std::string& tag, const uint8_t* body, size_t length);
    // "SyncedFiles/" + session + "/" + product + "/" + the encoded relative path.
    std::string syncedFileUrl(const std::string& relativePath) const;

    std::string m_product;
    vdl::utils::VersionNumber m_version;
    PlayerList m_ownPlayers;
    PlayerList* m_players;
    std::string m_baseAddress;
    std::string m_sessionId;
    std::string m_pendingUserName;
    std::string m_userName;
    bool m_loggedOut = false;
    uint32_t m_logOutCount = 0;

    wrappers::SharedConnection* m_connection = nullptr;
    int32_t m_jsonHeaderList = -1;
    int32_t m_formHeaderList = -1;
    std::vector<std::unique_ptr<Request>> m_requestPool;

    // Callback slots.
    RegisterCallback m_registerCallback;
    LogInCallback m_logInCallback;
    VersionUploadCallback m_versionUploadCallback;
    VersionDownloadCallback m_versionDownloadCallback;
    InfoCallback m_infoCallback;
    ListingCallback m_listingCallback;
    FileCallback m_uploadCallback;
    FileCallback m_downloadCallback;
    FileCallback m_deleteCallback;

    std::unordered_map<std::string, uint64_t> m_versionChecks;
    SyncedFileMap m_syncedFiles;
    std::string m_versionsFolder;
    std::string m_dataFolder;

    std::vector<Challenge*> m_pregameChallenges;
    std::vector<Challenge*> m_ownOpenChallenges;
    std::vector<Challenge*> m_othersOpenChallenges;
    std::vector<Challenge*> m_playingChallenges;
    std::vector<Challenge*> m_myTurnChallenges;
    std::vector<Challenge*> m_theirTurnChallenges;
    std::vector<Challenge*> m_completeChallenges;

    // ---- Challenges, steps, turns (see ClientChallenges.cpp, ClientSteps.cpp, ClientTurns.cpp) ----
    void splitChallengeLists(int32_t stage);
    void sendChallengeRequest(const std::string& path, const std::string& body, const std::string& operation,
        JsonHandler handler);
    void getForceBuilderResponse(const rapidjson::Value* value, int result, const std::string& error);
    void listChallengesResponse(const std::string& tag, const rapidjson::Value* value);
    void postStepBatch(int32_t number, const OutgoingStepBatch& batch);
    void sendStepBatchResponse(int64_t status, const std::string& tag, const rapidjson::Value* value, int result,
        const std::string& error);
    void checkMessagesResponse(int64_t status, const std::string& tag, const rapidjson::Value* value, int result,
        const std::string& error);
    void postTurn(const std::string& turnFile, const FormFields& fields, const std::string& challengeId, uint32_t generation);
    void sendTurnResponse(const std::string& tag, int result, const std::string& turnFile, const FormFields& fields,
        uint32_t generation);
    void downloadStateResponse(int64_t status, const std::string& tag, const uint8_t* body, size_t length);
    void sendResyncDataResponse(int64_t status, const std::string& tag, int result, const std::string& error);
    void retryResyncDownload();
    // Ends the resync request: its callback hears `kResyncFailed` and `reason`.
    void failResync(const std::string& reason);
    void downloadResyncResponse(int64_t status, const std::string& tag, const uint8_t* body, size_t length,
        const std::string& error);

    // What the client keeps of its own when the composition hands it none (tests, tools).
    std::unique_ptr<OwnParts> m_own;
    ChallengeCache* m_cache;
    FrameTimers m_timers;
    StepBatches m_steps;
    Challenge* m_activeChallenge = nullptr;
    bool m_turnSent = false;
    uint32_t m_turnGeneration = 0; // which turn upload an answer or a retry belongs to
    Challenge* m_pendingDownloadChallenge = nullptr;
    int32_t m_pendingDownloadStep = 0;
    int32_t m_resyncStepIndex = -1;
    int32_t m_resyncDownloadTimer = -1;
    int32_t m_resyncDownloadFailures = 0; // downloads of the pending resync that got no answer
    int32_t m_resyncUploadTimer = -1;
    int32_t m_lastListedStage = 0;
    std::string m_savedGamesFolder;

    MessagesCallback m_checkMessagesCallback;
    DoneCallback m_issueCallback;
    ForceBuilderCallback m_getForceCallback;
    ResultCallback m_uploadForceCallback;
    std::array<DoneCallback, 3> m_listCallbacks;
    DoneCallback m_joinCallback;
    ResultCallback m_initialiseCallback;
    DoneCallback m_cancelCallback;
    VersionUpdateCallback m_versionUpdateCallback;
    TurnCallback m_sendTurnCallback;
    StateCallback m_downloadStateCallback;
    ResyncCallback m_resyncCallback;
};

} // namespace net
