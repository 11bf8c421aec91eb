// Challenge operations of net::Client: issue, list by stage, join, initialise, cancel, move to
// this version, and the Force Builder armies of a challenge. List answers refresh the challenge
// cache and the seven lists; only the answer to the latest list call reaches its callback.
#include "net/Client.h"

#include "net/ChallengeCache.h"
#include "net/ServiceResult.h"
#include "utils/Files.h"
#include "utils/JsonWriter.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

#include <charconv>
#include <utility>

namespace net {

namespace client_challenges {

// A compact JSON object of the session and a challenge identifier, then `version` when given.
std::string challengeBody(const std::string& sessionId, const std::string& challengeId, const std::string* version = nullptr)
{
    // Keys and values alternate in the writer, and takeText is called only once the object is
    // closed. A null `version` leaves the "Version" key out entirely instead of sending it empty.
    vdl::utils::JsonWriter writer;
    writer.startObject();
    writer.key("SessionID");
    writer.string(sessionId);
    writer.key("ChallengeID");
    writer.string(challengeId);
    if (version != nullptr) {
        writer.key("Version");
        writer.string(*version);
    }
    writer.endObject();
    return writer.takeText();
}

} // namespace client_challenges

// Shared by the operations here that carry a JSON body; the listing builds its own request because
// it is a GET with a tag. `path` has no leading slash, since the base address already ends with
// one. The request is filled completely before `send`, and `handler` is moved into it.
void Client::sendChallengeRequest(const std::string& path, const std::string& body, const std::string& operation,
    JsonHandler handler)
{
    Request& request = createRequest();
    request.setUrl(m_baseAddress + path);
    request.setJsonBody(body);
    request.setJsonHandler(operation, std::move(handler));
    request.send();
}

// The callback goes into its slot before the request is sent, so it is already there when the
// answer arrives. The same order is kept by the other operations below.
void Client::issueChallenge(int32_t challengerSideIndex, int32_t phasingSideIndex, const std::string& scenarioPath,
    DoneCallback callback)
{
    m_issueCallback = std::move(callback);
    vdl::utils::JsonWriter writer;
    writer.startObject();
    writer.key("SessionID");
    writer.string(m_sessionId);
    writer.key("ChallengerSideIndex");
    writer.int32(challengerSideIndex);
    writer.key("PhasingSideIndex");
    writer.int32(phasingSideIndex);
    writer.key("SideCount");
    // A challenge is always issued for two sides, so the two side indices above have to refer to a
    // two-sided scenario.
    writer.int32(2);
    writer.key("ScenarioPath");
    writer.string(scenarioPath);
    writer.key("MultiplayerProduct");
    writer.string(m_product);
    writer.key("Version");
    writer.string(m_version.toString());
    writer.endObject();
    sendChallengeRequest("GameChallenge/issue", writer.takeText(), "issue-challenge",
        [this](int64_t, const rapidjson::Value*, int, const std::string&) {
            // The exchange empties the slot before the call, so a callback that issues another
            // challenge can store its new callback without having it wiped afterwards. An answer
            // that finds the slot empty calls nothing. Status and result are not passed on: the
            // callback learns that the request is over, not whether it succeeded.
            if (DoneCallback done = std::exchange(m_issueCallback, nullptr))
                done();
        });
}

void Client::getForceBuilder(const Challenge& challenge, ForceBuilderCallback callback)
{
    m_getForceCallback = std::move(callback);
    sendChallengeRequest("GameChallenge/getforce", client_challenges::challengeBody(m_sessionId, challenge.id), "getforce",
        [this](int64_t, const rapidjson::Value* value, int result, const std::string& error) {
            getForceBuilderResponse(value, result, error);
        });
}

// The caller gets two separate signals: `result` is passed through untouched, while `message`
// stays empty only if the record was found and the cache accepted it. A result of 0 without an
// "fbChallenge" member therefore still arrives with a message.
void Client::getForceBuilderResponse(const rapidjson::Value* value, int result, const std::string& error)
{
    std::string message;
    const rapidjson::Value* record = nullptr;
    // FindMember may only be used on a JSON object, so null and other kinds of value are ruled out
    // first. They then count as a missing record.
    if (value != nullptr && value->IsObject()) {
        const auto found = value->FindMember("fbChallenge");
        if (found != value->MemberEnd())
            record = &found->value;
    }
    if (record == nullptr) {
        message = "Got a getForce response with no ForceBuilderChallenge. " + error;
    } else if (m_cache->storeForceBuilderChallenge(*record)) {
        logger_log(LOGGER_INFO, "Got a valid ForceBuilderChallenge response");
    } else {
        message = "Got an invalid ForceBuilderChallenge reponse. " + error;
    }
    if (ForceBuilderCallback callback = std::exchange(m_getForceCallback, nullptr))
        callback(result, message);
}

void Client::uploadForceBuilder(const std::string& challengeId, const std::string& armyFilePath, ResultCallback callback)
{
    m_uploadForceCallback = std::move(callback);
    // The army file's text is sent as one JSON string under "ForceJSON", not as a nested object,
    // so the writer has to escape it and the service receives it as text.
    std::string armyText;
    vdl::utils::readDocumentFile(armyFilePath, armyText);
    vdl::utils::JsonWriter writer;
    writer.startObject();
    writer.key("SessionID");
    writer.string(m_sessionId);
    writer.key("ChallengeID");
    writer.string(challengeId);
    writer.key("ForceJSON");
    writer.string(armyText);
    writer.endObject();
    sendChallengeRequest("GameChallenge/uploadforce", writer.takeText(), "uploadforce",
        [this](int64_t, const rapidjson::Value*, int result, const std::string&) {
            if (ResultCallback done = std::exchange(m_uploadForceCallback, nullptr))
                done(result);
        });
}

void Client::listChallenges(DoneCallback callback, int32_t stage)
{
    // `m_listCallbacks` has three slots, one for each stage from 0 to 2. A stage outside that
    // range is mapped to slot 0, so the array is never indexed out of bounds.
    const int32_t slot = stage >= 0 && stage <= 2 ? stage : 0;
    m_listCallbacks[static_cast<size_t>(slot)] = std::move(callback);
    // Compared when an answer arrives, to decide whether its callback is still wanted.
    m_lastListedStage = stage;
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "GameChallenge/list/" + m_sessionId + "/" + m_product + "/" + std::to_string(stage));
    request.setGet();
    // The stage travels as the request's tag because listings of different stages can be pending
    // together; the answer is then sorted by its own stage, not by the last one asked for.
    request.setTaggedJsonHandler(std::to_string(stage), std::string("list-challenges ") + stageName(stage),
        [this](int64_t, const std::string& tag, const rapidjson::Value* value, int, const std::string&) {
            listChallengesResponse(tag, value);
        });
    request.send();
}

// Divides a stage's full list by comparing names with `m_userName`, which must already be the
// current user's. Stage 0 separates own from others' open challenges by challenger; stage 1
// separates my turn from theirs by the phasing user. Stage 2 has no division. It only appends, so
// the target lists must be emptied beforehand or entries would appear twice.
void Client::splitChallengeLists(int32_t stage)
{
    if (stage == 0) {
        for (Challenge* challenge : m_pregameChallenges)
            (challenge->getChallengerUserName() != m_userName ? m_othersOpenChallenges : m_ownOpenChallenges).push_back(challenge);
    } else if (stage == 1) {
        for (Challenge* challenge : m_playingChallenges)
            (challenge->getPhasingUserName() != m_userName ? m_theirTurnChallenges : m_myTurnChallenges).push_back(challenge);
    }
}

// The order matters: the old entries go first because the split appends, and the cache fills the
// stage lists before they are divided.
void Client::readChallengeLists(const rapidjson::Value& challenges)
{
    clearChallengeLists();
    m_cache->storeAll(challenges, m_pregameChallenges, m_playingChallenges, m_completeChallenges);
    splitChallengeLists(0);
    splitChallengeLists(1);
}

// Refreshes one stage and leaves the lists of the other two alone. The tag must be a whole number
// from 0 to 2; "1" selects the playing lists, while "7" or "1x" falls back to stage 0.
void Client::listChallengesResponse(const std::string& tag, const rapidjson::Value* value)
{
    int32_t stage = 0;
    const char* end = tag.data() + tag.size();
    if (std::from_chars(tag.data(), end, stage).ptr != end || stage < 0 || stage > 2)
        stage = 0;
    // The stage's lists, including the divided ones, are emptied before the answer is examined. An
    // answer without "challenges" thus leaves them empty instead of showing old entries.
    if (stage == 0) {
        m_pregameChallenges.clear();
        m_ownOpenChallenges.clear();
        m_othersOpenChallenges.clear();
    } else if (stage == 1) {
        m_playingChallenges.clear();
        m_myTurnChallenges.clear();
        m_theirTurnChallenges.clear();
    } else {
        m_completeChallenges.clear();
    }
    if (value != nullptr && value->IsObject()) {
        const auto challenges = value->FindMember("challenges");
        if (challenges != value->MemberEnd()) {
            std::vector<Challenge*>& list = stage == 0 ? m_pregameChallenges : stage == 1 ? m_playingChallenges : m_completeChallenges;
            // The divided lists are built from `list`, so it has to be filled first. Users and
            // version checks are read only from an answer that has "challenges".
            m_cache->storeStage(challenges->value, stage, list);
            splitChallengeLists(stage);
            readUsers(*value);
            readVersionChecks(*value);
        }
    }
    // The callback leaves its slot even if it will not be called. If stage 0 is listed and then
    // stage 1, the answer for stage 0 still refreshes its lists, but its callback is dropped and
    // only the one for stage 1 is heard.
    DoneCallback callback = std::exchange(m_listCallbacks[static_cast<size_t>(stage)], nullptr);
    if (callback && stage == m_lastListedStage)
        callback();
}

// With client version 1.2.0 and a challenge at 1.3.0, "1.3.0" is sent; with a client at 1.4.0,
// "1.4.0" is sent. A challenge without a version is joined with the client's own.
void Client::joinChallenge(const Challenge& challenge, DoneCallback callback)
{
    m_joinCallback = std::move(callback);
    logger_log(LOGGER_INFO, "About to join challenge '%s'", challenge.id.c_str());
    // The later of the two versions: a newer client moves the challenge up when it joins.
    const vdl::utils::VersionNumber joined = challenge.version && m_version < *challenge.version ? *challenge.version : m_version;
    const std::string version = joined.toString();
    sendChallengeRequest("GameChallenge/join", client_challenges::challengeBody(m_sessionId, challenge.id, &version),
        "join-challenge", [this](int64_t, const rapidjson::Value*, int, const std::string&) {
            if (DoneCallback done = std::exchange(m_joinCallback, nullptr))
                done();
        });
}

// Unlike joining, this sends the client's own version whatever the challenge's is, and hands the
// service's result to the callback.
void Client::initialiseChallenge(const Challenge& challenge, ResultCallback callback)
{
    m_initialiseCallback = std::move(callback);
    logger_log(LOGGER_INFO, "About to initialise challenge '%s'", challenge.id.c_str());
    const std::string version = m_version.toString();
    sendChallengeRequest("GameChallenge/initialise", client_challenges::challengeBody(m_sessionId, challenge.id, &version),
        "initialise-challenge", [this](int64_t, const rapidjson::Value*, int result, const std::string&) {
            if (ResultCallback done = std::exchange(m_initialiseCallback, nullptr))
                done(result);
        });
}

// The body has no version here, and the callback runs on any answer, including a refusal.
void Client::cancelChallenge(const Challenge& challenge, DoneCallback callback)
{
    m_cancelCallback = std::move(callback);
    sendChallengeRequest("GameChallenge/cancel", client_challenges::challengeBody(m_sessionId, challenge.id),
        "cancel-challenge", [this](int64_t, const rapidjson::Value*, int, const std::string&) {
            if (DoneCallback done = std::exchange(m_cancelCallback, nullptr))
                done();
        });
}

void Client::updateChallengeVersion(Challenge& challenge, VersionUpdateCallback callback)
{
    m_versionUpdateCallback = std::move(callback);
    logger_log(LOGGER_INFO, "About to update version for challenge '%s'", challenge.id.c_str());
    const std::string version = m_version.toString();
    // The handler runs later and captures this copy, so it does not depend on the caller's
    // `challenge` reference still being valid by then.
    const std::string id = challenge.id;
    sendChallengeRequest("GameChallenge/updateversion", client_challenges::challengeBody(m_sessionId, id, &version),
        "update-challenge-version", [this, id](int64_t, const rapidjson::Value*, int result, const std::string& error) {
            std::string message;
            // Result 0 is success: the cached challenge gets the new version and `message` stays
            // empty, which is how the callback recognises success. Otherwise the service's error
            // text is used, or the result's name when there is none.
            if (result == 0)
                m_cache->setVersion(id, m_version);
            else
                message = "Could not update challenge version: " + (error.empty() ? resultName(result) : error);
            // The challenge is looked up again by identifier, after the version was set, so the
            // callback sees the cache's present entry.
            if (VersionUpdateCallback done = std::exchange(m_versionUpdateCallback, nullptr))
                done(message, m_cache->findChallenge(id));
        });
}

} // namespace net
