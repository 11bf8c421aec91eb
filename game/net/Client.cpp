/*
 * Sends the game's requests to the web service and passes the answers on through callbacks. An
 * operation puts its callback into a member slot, takes a Request from the pool, sets its address,
 * body and handler, and sends it; the handler reads the answer, updates client state where needed
 * and calls what the slot holds. Starting the same operation again before its answer replaces the
 * waiting callback. Log-in supplies the session identifier and the challenge lists, so it comes
 * before the calls that need them; log-out clears both and the cached challenges. Synced files
 * must be listed before a download is accepted.
 */
#include "net/Client.h"

#include "core/LaunchParameters.h"
#include "net/Answers.h"
#include "net/ChallengeCache.h"
#include "net/ContentHash.h"
#include "net/PathRules.h"
#include "net/ServiceResult.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpecList.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/Strings.h"
#include "wrappers/WHttpClient.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <initializer_list>

namespace net {

namespace client {

// The service's address from the launch parameter (an https address, ending with "/"); empty
// without one. The service host is configuration and this build has none built in: without an
// address every request fails at once, before any connection is opened.
std::string serviceAddress()
{
    std::string address = core::launchParameters().serviceAddress;
    if (!address.empty()) {
        constexpr std::string_view scheme = "https://";
        // The scheme is 8 characters long, so an address of 8 or fewer has no host and is refused
        // by the size test alone. The comparison is case-sensitive.
        if (address.size() <= scheme.size() || address.compare(0, scheme.size(), scheme) != 0) {
            logger_log(LOGGER_WARNING, "Client: the service address must be an https address; no service is used");
            address.clear();
        } else if (address.back() != '/') {
            // Requests append paths such as "GameSession/login" straight to the address, so the
            // slash has to be there already.
            address += '/';
        }
    }
    return address;
}

// A compact JSON object of string members, in the order given (absent members left out).
struct Member {
    const char* name;
    // Only a view: the text behind it must live until jsonObject() returns, which is why callers
    // keep version strings in named locals.
    std::string_view value;
    // False leaves the key out of the object altogether, while an empty value that is present is
    // written as "".
    bool present = true;
};

std::string jsonObject(std::initializer_list<Member> members)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const Member& member : members) {
        if (!member.present)
            continue;
        writer.Key(member.name);
        // The length is passed because a string_view need not end with a zero. The writer escapes
        // quotes and control characters, so user text can't break the JSON.
        writer.String(member.value.data(), static_cast<rapidjson::SizeType>(member.value.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Takes the callback out of its slot, so that calling it may start the same operation again.
template <typename Callback>
Callback take(Callback& slot)
{
    Callback taken = std::move(slot);
    // Moving from a callback need not empty it, so the slot is set to null explicitly; otherwise
    // it could still test as waiting.
    slot = nullptr;
    return taken;
}

} // namespace client

// ---- Construction and the request layer ----

Client::Client()
    : Client(std::string(), vdl::utils::VersionNumber())
{
}

// A challenge cache over no campaigns and frame timers of the client's own.
struct Client::OwnParts {
    // The declaration order matters: campaigns is built from noCampaigns and sides, cache from
    // campaigns, and timer from commands, which needs methods, which needs queries. Members are
    // built top to bottom and destroyed in reverse.
    rapidjson::Document noCampaigns{rapidjson::kArrayType};
    staticmodel::SideSpecList sides;
    staticmodel::CampaignList campaigns{noCampaigns, sides};
    ChallengeCache cache{campaigns};
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    scripting::Timer timer{commands};
};

// Whatever the caller leaves null comes from the client itself. OwnParts is made unless both cache
// and timer are given: with a cache but no timer it is still created, and only its timer is used.
// With both given, m_own stays null and neither choice touches it. The batch callback captures
// this, so the client must stay at one address for its whole life.
Client::Client(std::string product, vdl::utils::VersionNumber version, PlayerList* players, ChallengeCache* cache,
    scripting::Timer* timer)
    : m_product(std::move(product))
    , m_version(version)
    , m_players(players ? players : &m_ownPlayers)
    , m_baseAddress(client::serviceAddress())
    , m_own(cache != nullptr && timer != nullptr ? nullptr : std::make_unique<OwnParts>())
    , m_cache(cache != nullptr ? cache : &m_own->cache)
    , m_timers(timer != nullptr ? *timer : m_own->timer)
    , m_steps(timer != nullptr ? *timer : m_own->timer,
          [this](int32_t number, const OutgoingStepBatch& batch) { postStepBatch(number, batch); })
{
}

Client::~Client() = default;

// Reuses the first finished request, or adds one when all are still running, so three requests in
// flight at once need three pool entries. The pool holds pointers, so a returned reference stays
// valid when the pool grows. The caller still has to set the address, body and handler before
// sending.
Request& Client::createRequest()
{
    for (const std::unique_ptr<Request>& request : m_requestPool) {
        if (request->isDone()) {
            request->reset();
            return *request;
        }
    }
    // The shared connection and its two header lists are made on the first request and then serve
    // every request in the pool.
    if (!m_connection) {
        wrappers::WHttpClient* http = wrappers::WHttpClient::getInstance();
        m_connection = http->createSharedConnection();
        m_jsonHeaderList = http->addHeaderList(m_connection, {"Content-Type: application/json"});
        m_formHeaderList = http->addHeaderList(m_connection, {"Content-Type: multipart/form-data"});
    }
    m_requestPool.push_back(std::make_unique<Request>(m_connection, m_jsonHeaderList, m_formHeaderList));
    return *m_requestPool.back();
}

// ---- Accounts and log-in ----

void Client::registerUser(std::string_view userName, std::string_view password, std::string_view email, RegisterCallback callback)
{
    m_registerCallback = std::move(callback);
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "GameSession/register");
    const std::string version = m_version.toString();
    request.setJsonBody(client::jsonObject({{"UserName", userName}, {"Password", password}, {"Email", email},
        {"MultiplayerProduct", m_product}, {"Version", version}}));
    request.setJsonHandler("register", [this](int64_t, const rapidjson::Value* value, int result, const std::string&) {
        const bool isObject = value && value->IsObject();
        const bool ok = isObject && result == 0;
        // The service's own text is passed on only when it refused the registration with a JSON
        // object; a failure without one reaches the callback with an empty message.
        const std::string message = isObject && result != 0 ? stringMember(*value, "message") : std::string();
        if (RegisterCallback callback = client::take(m_registerCallback))
            callback(ok, message);
    });
    request.send();
}

void Client::logIn(const std::string& userName, const std::string& password, const std::string& altAuth,
    const vdl::utils::VersionNumber& version, const std::string& singleChallenge, LogInCallback callback)
{
    // Held apart from m_userName until the service accepts the log-in, so a refused attempt
    // doesn't change the current user name.
    m_pendingUserName = userName;
    m_logInCallback = std::move(callback);
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "GameSession/login");
    const std::string versionText = version.toString();
    // With altAuth "1" the password is replaced by ".", so the one typed in isn't sent. Empty
    // altAuth and singleChallenge values are left out of the body.
    request.setJsonBody(client::jsonObject({{"UserName", userName}, {"Password", altAuth == "1" ? std::string_view(".") : password},
        {"AltAuth", altAuth, !altAuth.empty()}, {"MultiplayerProduct", m_product}, {"Version", versionText},
        {"SingleChallenge", singleChallenge, !singleChallenge.empty()}}));
    // An answer to a log-in sent before a log-out belongs to the account that left: dropped.
    const uint32_t logOuts = m_logOutCount;
    request.setJsonHandler("login", [this, logOuts](int64_t status, const rapidjson::Value* value, int result,
                                        const std::string& error) {
        // For example, a log-in sent at count 0 and answered after a log-out finds 0 against 1 and
        // returns before any session, list or callback is touched.
        if (logOuts != m_logOutCount) {
            logger_log(LOGGER_INFO, "Client: log-in answer after log-out ignored");
            return;
        }
        logInResponse(status, value, result, error);
    });
    request.send();
}

// The session, user name, users, version checksums and challenge lists are all updated before the
// callback runs, so the callback can already use them. A refused log-in changes none of them.
void Client::logInResponse(int64_t status, const rapidjson::Value* value, int result, const std::string& error)
{
    const LogInAnswer answer = readLogInAnswer(value, result);
    const bool ok = answer.ok;
    const bool versionMissing = answer.versionMissing;
    const std::string& failure = answer.failure;
    if (ok) {
        m_sessionId = answer.sessionId;
        m_userName = m_pendingUserName;
        m_pendingUserName.clear();
        readUsers(*value);
        readVersionChecks(*value);
        // The answer may come without challenges, so the member is looked up first; indexing a
        // missing member is an error in RapidJSON.
        auto challenges = value->FindMember("challenges");
        if (challenges != value->MemberEnd())
            readChallengeLists(challenges->value);
    }
    if (!m_logInCallback)
        return;
    // The first text available wins: the request's own error, then the fixed text for a wrong name
    // or password, then the service's reason, and last the status, as in "Sorry, can't log in.
    // HTTP 503".
    std::string message = error;
    if (!ok && message.empty()) {
        if (result == static_cast<int>(ServiceResult::UnknownUsernameOrPassword))
            message = "Unknown username or password";
        else if (!failure.empty())
            message = "Sorry, can't log in. " + failure;
        else
            message = "Sorry, can't log in. HTTP " + std::to_string(status);
    }
    m_logInCallback(ok, versionMissing, message, result);
    m_logInCallback = nullptr;
}

void Client::readUsers(const rapidjson::Value& answer)
{
    // The net:: prefix is needed: without it the name would find this one-argument member first,
    // and the call would not compile.
    net::readUsers(answer, *m_players);
}

void Client::readVersionChecks(const rapidjson::Value& answer)
{
    net::readVersionChecks(answer, m_versionChecks);
}

// Ends the session locally at once, without waiting for the service to answer. Raising
// m_logOutCount makes log-in answers still on their way be ignored, and the cleared slots keep
// answers that arrive late from calling back into screens of the old account.
void Client::logOut()
{
    m_pendingUserName.clear();
    m_userName.clear();
    m_logInCallback = nullptr;
    ++m_logOutCount;
    // Without a session there is nothing to tell the service. The body is built from m_sessionId,
    // so the identifier is cleared only after the request has been made.
    if (!m_sessionId.empty()) {
        Request& request = createRequest();
        request.setUrl(m_baseAddress + "GameSession/logout");
        request.setJsonBody(client::jsonObject({{"SessionID", m_sessionId}}));
        request.setJsonHandler("logout", [](int64_t, const rapidjson::Value*, int, const std::string&) {});
        request.send();
        m_sessionId.clear();
    }
    m_loggedOut = true;
    m_registerCallback = nullptr;
    m_versionDownloadCallback = nullptr;
    clearCallbacks();
    m_sendTurnCallback = nullptr;
    m_checkMessagesCallback = nullptr;
    clearChallengeLists();
    m_steps.clear();
    // The cached challenges belonged to the account that just left: nothing may point at them.
    setActiveChallenge(nullptr);
    m_pendingDownloadChallenge = nullptr;
    // This deletes the challenge objects, so it comes after the lists, the active challenge and
    // the pending download have let go of their pointers.
    m_cache->clear();
}

// A filled slot stands for an operation still waiting for its answer. Registration, version
// transfers, content information, synced files, turns and message checks don't count as busy.
// clearCallbacks() empties the slots tested here, so the client is not busy right after it.
bool Client::isBusy() const
{
    return m_logInCallback || m_listCallbacks[0] || m_listCallbacks[1] || m_listCallbacks[2] || m_issueCallback ||
        m_joinCallback || m_cancelCallback || m_downloadStateCallback;
}

void Client::clearCallbacks()
{
    m_logInCallback = nullptr;
    for (DoneCallback& callback : m_listCallbacks)
        callback = nullptr;
    m_issueCallback = nullptr;
    m_joinCallback = nullptr;
    m_cancelCallback = nullptr;
    m_downloadStateCallback = nullptr;
}

void Client::setActiveChallenge(Challenge* challenge)
{
    m_activeChallenge = challenge;
    // The flag describes the active challenge only. Left set, it would make hasServerState()
    // answer true for a newly opened challenge that has no state on the service.
    m_turnSent = false;
    // A challenge opened anew sends its steps again, even one whose steps were refused before.
    m_steps.forgetRefusal(challenge);
}

bool Client::isActiveChallengeComplete() const
{
    return m_activeChallenge != nullptr && m_activeChallenge->stage == ServerChallengeStage::Complete;
}

bool Client::hasResignedInActiveChallenge(uint32_t side) const
{
    return m_activeChallenge != nullptr && m_activeChallenge->isResigned(side);
}

// True when the challenge's record reports a game state, or when m_turnSent has been set since the
// challenge became active, because the record held here may be older than that turn.
bool Client::hasServerState() const
{
    return m_activeChallenge != nullptr && (m_activeChallenge->hasGameState || m_turnSent);
}

// ---- Versions and content information ----

std::string Client::versionFilePath(const vdl::utils::VersionNumber& version) const
{
    // A folder set in m_versionsFolder must end with a slash, because "v" is appended directly:
    // "lists" would give a file name starting with "listsv" beside the folder.
    const std::string folder = m_versionsFolder.empty() ? vdl::utils::getLibraryDirectory() + "versions/" : m_versionsFolder;
    return folder + "v" + version.toString() + ".bin";
}

uint64_t Client::getVersionChecksum(const std::string& version) const
{
    auto found = m_versionChecks.find(version);
    // 0 stands for no checksum reported, and storeVersionList() refuses such a version.
    return found == m_versionChecks.end() ? 0 : found->second;
}

void Client::addVersion(const vdl::utils::VersionNumber& version, const uint8_t* packed, size_t length, uint64_t checksum,
    VersionUploadCallback callback)
{
    m_versionUploadCallback = std::move(callback);
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "GameVersion/add");
    request.setFormBuffer("Content", packed, length,
        {{"SessionID", m_sessionId}, {"MultiplayerProduct", m_product}, {"Version", version.toString()},
            {"Checksum", std::to_string(checksum)}});
    request.setJsonHandler("add-version", [this](int64_t, const rapidjson::Value* value, int result, const std::string& error) {
        // The checksums are refreshed before the callback runs, so it can already look up any that
        // the answer brought.
        if (result == 0 && value && value->IsObject())
            readVersionChecks(*value);
        if (VersionUploadCallback callback = client::take(m_versionUploadCallback))
            callback(result == 0, error);
    });
    request.send();
}

void Client::downloadVersion(const vdl::utils::VersionNumber& version, VersionDownloadCallback callback)
{
    m_versionDownloadCallback = std::move(callback);
    Request& request = createRequest();
    const std::string versionText = version.toString();
    request.setUrl(m_baseAddress + "GameVersion/download/" + m_sessionId + "/" + m_product + "/" + versionText);
    request.setGet();
    // The version text travels as the tag, so the handler knows which checksum and file name the
    // body belongs to.
    request.setRawHandler(versionText, [this](int64_t status, const std::string& tag, const uint8_t* body, size_t length,
                                           const std::string&) {
        // Log-out empties this slot, so a list that arrives afterwards is neither checked nor
        // written to disk.
        if (!m_versionDownloadCallback)
            return;
        m_versionDownloadCallback(storeVersionList(status, tag, body, length));
        m_versionDownloadCallback = nullptr;
    });
    request.send();
}

// Failed means no usable body arrived or the file could not be written; Unchecked means a body
// arrived but did not match the reported checksum, and nothing was written.
VersionDownload Client::storeVersionList(int64_t status, const std::string& version, const uint8_t* body,
    size_t length) const
{
    if (status != 200 || !body || length == 0)
        return VersionDownload::Failed;
    // Only a list the service vouches for reaches the disk: anything else would stand in for the
    // version's files at the next check.
    const uint64_t expected = getVersionChecksum(version);
    const uint64_t received = ContentHash::checksumOf(body, length);
    // The test for 0 comes on top of the comparison, so that a version without a reported checksum
    // is refused even if the body's own checksum happened to be 0.
    if (expected == 0 || received != expected) {
        logger_log(LOGGER_WARNING, "Client: the list of version %s does not have the checksum the service reported; not kept",
            version.c_str());
        return VersionDownload::Unchecked;
    }
    const std::string path = versionFilePath(vdl::utils::VersionNumber(version));
    // A folder that can't be created is not reported here, since the write below then fails and
    // gives Failed.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    if (!vdl::utils::replaceFileContents(path, body, length)) {
        logger_log(LOGGER_WARNING, "Client: can't write the version list '%s'", path.c_str());
        return VersionDownload::Failed;
    }
    return VersionDownload::Stored;
}

// Shares the m_infoCallback slot with sendForceBuilderInfo(), so one should be answered before the
// other starts. The JSON text is sent as a string member, escaped, not as a nested object.
void Client::sendContentInfo(const std::string& json, InfoCallback callback)
{
    m_infoCallback = std::move(callback);
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "GameVersion/content-info");
    request.setJsonBody(client::jsonObject({{"ContentInfoJson", json}}));
    request.setJsonHandler("content-info", [this](int64_t status, const rapidjson::Value*, int result, const std::string& error) {
        infoResponse(status, result, error);
    });
    request.send();
}

void Client::sendForceBuilderInfo(const std::string& json, InfoCallback callback)
{
    m_infoCallback = std::move(callback);
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "GameVersion/forcebuilder-info");
    request.setJsonBody(client::jsonObject({{"ForceBuilderInfoJson", json}}));
    request.setJsonHandler("forcebuilder-info", [this](int64_t status, const rapidjson::Value*, int result, const std::string& error) {
        infoResponse(status, result, error);
    });
    request.send();
}

// Builds one line of text for the callback, which gets no separate success flag. Status 200 with
// result 0 gives "Status Code: [200], Result: [0], Error Message: [], sent content info update
// successfully."
void Client::infoResponse(int64_t status, int result, const std::string& error)
{
    std::string message = "Status Code: [" + std::to_string(status) + "], Result: [" + std::to_string(result)
        + "], Error Message: [" + error + "]";
    // The result is judged before the status, so the timeout and no-response texts appear only for
    // results other than 0 and NoContent.
    if (result == 0)
        message += ", sent content info update successfully.";
    else if (result == static_cast<int>(ServiceResult::NoContent))
        message += ", sent content info and received response, External Launcher was configured on, but received erroneous response.";
    else if (status == 500)
        message += ", possible timeout on server call to external launcher.";
    else if (status == -1)
        message += ", possibly no response from server.";
    else
        message += ", " + resultName(result);
    if (InfoCallback callback = client::take(m_infoCallback))
        callback(message);
    else
        logger_log(LOGGER_WARNING, "Null callback, message: [%s]", message.c_str());
}

// ---- Synced files ----

std::string Client::syncedFileUrl(const std::string& relativePath) const
{
    // Download and delete use this same address and differ only in the request method, so a change
    // here affects both.
    return m_baseAddress + "SyncedFiles/" + m_sessionId + "/" + m_product + "/" + vdl::utils::urlEncode(relativePath);
}

void Client::listSyncedFiles(ListingCallback callback)
{
    m_listingCallback = std::move(callback);
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "SyncedFiles/list/" + m_sessionId + "/" + m_product);
    request.setGet();
    request.setJsonHandler("list-synced-files", [this](int64_t, const rapidjson::Value* value, int, const std::string&) {
        listingResponse(value);
    });
    request.send();
}

void Client::listingResponse(const rapidjson::Value* value)
{
    // The listing is kept in m_syncedFiles because downloadResponse() looks up each received file
    // there.
    const bool ok = readSyncedFileListing(value, m_syncedFiles);
    if (m_listingCallback) {
        // The callback gets a copy, so it can keep or change its map without altering the one
        // downloads are checked against.
        m_listingCallback(ok, SyncedFileMap(m_syncedFiles));
        m_listingCallback = nullptr;
    }
}

void Client::uploadFile(OutboundFile& file, FileCallback callback)
{
    m_uploadCallback = std::move(callback);
    const std::string& relativePath = file.getRelativePath();
    // An empty file is refused as well, but without a warning. In both cases the callback runs
    // before uploadFile() returns, so callers must be ready for it at once.
    if (!isSyncedRelativePath(relativePath) || file.getLength() <= 0) {
        if (!isSyncedRelativePath(relativePath))
            logger_log(LOGGER_WARNING, "Client: upload of '%s' refused", relativePath.c_str());
        if (FileCallback refused = client::take(m_uploadCallback))
            refused(false, relativePath);
        return;
    }
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "SyncedFiles/upload");
    request.setFormCopy("File", file.getData(), static_cast<size_t>(file.getLength()),
        {{"SessionID", m_sessionId}, {"RelativePath", relativePath}, {"MultiplayerProduct", m_product},
            {"LastChangedTime", file.getLastChangedTime()}, {"Checksum", std::to_string(file.getChecksum())}});
    // The path travels as the tag, so the handler can name the file without holding a reference to
    // the caller's OutboundFile.
    request.setTaggedJsonHandler(relativePath, "upload-file",
        [this](int64_t, const std::string& tag, const rapidjson::Value*, int result, const std::string&) {
            if (FileCallback done = client::take(m_uploadCallback))
                done(result == 0, tag);
        });
    request.send();
}

// The two paths have different uses: relativePath makes the address, while serverRelativePath
// travels as the tag from which the answer's listing key is taken. Both must pass their path rule,
// or the callback gets false before this returns and no request is made.
void Client::downloadFile(const std::string& relativePath, const std::string& serverRelativePath, FileCallback callback)
{
    m_downloadCallback = std::move(callback);
    if (!isSyncedRelativePath(relativePath) || !isServerRelativePath(serverRelativePath)) {
        logger_log(LOGGER_WARNING, "Client: download of '%s' refused", serverRelativePath.c_str());
        if (FileCallback refused = client::take(m_downloadCallback))
            refused(false, relativePath);
        return;
    }
    Request& request = createRequest();
    request.setUrl(syncedFileUrl(relativePath));
    request.setGet();
    request.setRawHandler(serverRelativePath, [this](int64_t status, const std::string& tag, const uint8_t* body,
                                                  size_t length, const std::string&) {
        downloadResponse(status, tag, body, length);
    });
    request.send();
}

void Client::downloadResponse(int64_t status, const std::string& tag, const uint8_t* body, size_t length)
{
    // The callback receives this key, not the full tag, and the listing is searched by the same
    // key.
    const std::string key = vdl::utils::pathAfterFirstSlash(tag);
    FileCallback callback = client::take(m_downloadCallback);
    // Records whether the callback has had its answer, so that a bad status, an empty body and an
    // unlisted file all end in the single failure call at the bottom, and a listed file isn't
    // reported twice.
    bool called = false;
    if (status != 200 || !body || length == 0) {
        logger_log(LOGGER_INFO, "Failed on download-file for %s (code=%ld)", tag.c_str(), static_cast<long>(status));
    } else if (callback) {
        auto listed = m_syncedFiles.find(key);
        if (listed != m_syncedFiles.end()) {
            // The listing entry goes in with the body, and isOk() decides what the callback hears;
            // a body that arrived with status 200 can still be reported as failed.
            const InboundFile file(tag, body, length, listed->second, m_dataFolder);
            callback(file.isOk(), key);
            called = true;
        } else {
            logger_log(LOGGER_WARNING, "Got download-file response for unexpected serverRelativePath %s", tag.c_str());
        }
    }
    if (callback && !called)
        callback(false, key);
}

// Success is result 0 from the service. The entry in m_syncedFiles is not removed here, so list
// the files again to see the change.
void Client::deleteFile(const std::string& relativePath, FileCallback callback)
{
    m_deleteCallback = std::move(callback);
    if (!isSyncedRelativePath(relativePath)) {
        logger_log(LOGGER_WARNING, "Client: deletion of '%s' refused", relativePath.c_str());
        if (FileCallback refused = client::take(m_deleteCallback))
            refused(false, relativePath);
        return;
    }
    Request& request = createRequest();
    request.setUrl(syncedFileUrl(relativePath));
    request.setDelete();
    request.setTaggedJsonHandler(relativePath, "delete-file",
        [this](int64_t, const std::string& tag, const rapidjson::Value*, int result, const std::string&) {
            if (FileCallback done = client::take(m_deleteCallback))
                done(result == 0, tag);
        });
    request.send();
}

// ---- The challenge lists ----

Challenge* Client::at(const std::vector<Challenge*>& list, int32_t index)
{
    // In a list of three, index 2 gives the last challenge, while 3 and -1 give null.
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : nullptr;
}

int32_t Client::playingChallengeCount(bool myTurn) const
{
    return static_cast<int32_t>((myTurn ? m_myTurnChallenges : m_theirTurnChallenges).size());
}

Challenge* Client::playingChallenge(bool myTurn, int32_t index) const
{
    // The index counts within one of the two lists, so use the same myTurn value as for
    // playingChallengeCount().
    return at(myTurn ? m_myTurnChallenges : m_theirTurnChallenges, index);
}

// Searches the pregame, playing and complete lists in that order, not the cache, so a cached
// challenge that is in none of them gives null.
Challenge* Client::findChallenge(const std::string& id) const
{
    for (const std::vector<Challenge*>* list : {&m_pregameChallenges, &m_playingChallenges, &m_completeChallenges})
        for (Challenge* challenge : *list)
            if (challenge && challenge->id == id)
                return challenge;
    return nullptr;
}

void Client::clearChallengeLists()
{
    // The lists only point at challenges owned by the cache, so emptying them deletes no
    // challenge. A new list has to be added here too, or log-out would leave it pointing at
    // deleted objects.
    for (std::vector<Challenge*>* list : {&m_pregameChallenges, &m_ownOpenChallenges, &m_othersOpenChallenges,
             &m_playingChallenges, &m_myTurnChallenges, &m_theirTurnChallenges, &m_completeChallenges})
        list->clear();
}

} // namespace net
