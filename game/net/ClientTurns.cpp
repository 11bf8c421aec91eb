// Turns, states and resynchronisation of net::Client. A finished turn goes up with its state file
// once every step batch is acknowledged; a challenge's state comes down into the saved-games
// folder; when two games disagree, the service asks the side that holds the state to upload it
// ("resyncStep" in a batch acknowledgement) and the other side fetches it, retrying every 240
// frames while the service has none yet or (a few times) the answer did not come. Any other answer
// that brings no state fails the request, and its caller hears why.
//
// Challenge identifiers from the service become file names only when they are plain names;
// downloaded bytes are written through a temporary file that replaces the target, and a failed
// write is a failed download. Session identifiers never reach the log.
#include "net/Client.h"
#include "base/JsonReader.h"

#include "net/PathRules.h"
#include "net/ServiceResult.h"
#include "utils/Files.h"
#include "utils/JsonValueReaders.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <charconv>
#include <utility>

namespace net {

namespace client_turns {

constexpr int32_t kResyncRetryFrames = 240;
// Downloads of one resync that may fail (no answer, a failure status) before it counts as failed:
// about half a minute at 240 frames apart.
constexpr int32_t kResyncDownloadTries = 8;
constexpr int32_t kTurnRetryFrames = 120;
// The compressed state form starts with its text length, 1 to 4 MiB.
constexpr uint32_t kMaxStateLength = 0x400000u;
// An answer shorter than this may be a JSON result instead of a state.
constexpr size_t kLongestResultAnswer = 4096;

// Splits "id,step" at its last comma (an identifier never holds one, but a step index never does).
bool splitTag(const std::string& tag, std::string& id, std::string& step)
{
    const size_t comma = tag.rfind(',');
    if (comma == std::string::npos)
        return false;
    id = tag.substr(0, comma);
    step = tag.substr(comma + 1);
    return true;
}

// A decimal step index; -1 with "Can't parse step index: %s" otherwise.
int32_t parseStepIndex(const std::string& text)
{
    int32_t value = -1;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) {
        logger_log(LOGGER_WARNING, "Can't parse step index: %s", text.empty() ? "empty text" : "not a decimal number");
        return -1;
    }
    return value;
}

bool looksLikeState(const uint8_t* body, size_t length)
{
    if (length < 5)
        return false;
    const uint32_t size = static_cast<uint32_t>(body[0]) | static_cast<uint32_t>(body[1]) << 8 |
        static_cast<uint32_t>(body[2]) << 16 | static_cast<uint32_t>(body[3]) << 24;
    return size >= 1 && size <= kMaxStateLength;
}

// The form's text fields, one per line, names right-aligned; the session identifier hidden.
std::string describeFields(const FormFields& fields)
{
    size_t widest = 0;
    for (const auto& field : fields)
        widest = std::max(widest, field.first.size());
    std::string text;
    for (const auto& [name, value] : fields)
        text += std::string(widest - name.size(), ' ') + name + ": " + (name == "SessionID" ? "(hidden)" : value) + "\n";
    return text;
}

} // namespace client_turns

void Client::sendTurn(const std::string& turnFile, const std::string& challengeId, int32_t phasingSideIndex,
    int32_t turnNumber, int32_t winnerSideIndex, bool draw, int32_t stepIndex, const std::vector<float>& scores,
    const std::vector<bool>& resigned, TurnCallback callback)
{
    m_sendTurnCallback = std::move(callback);
    FormFields fields = {{"SessionID", m_sessionId}, {"ChallengeID", challengeId},
        {"PhasingSideIndex", std::to_string(phasingSideIndex)}, {"TurnNumber", std::to_string(turnNumber)},
        {"StepIndex", std::to_string(stepIndex)}, {"WinnerSideIndex", std::to_string(winnerSideIndex)},
        {"Draw", draw ? "1" : "0"}};
    for (size_t i = 0; i < scores.size(); ++i)
        fields.emplace_back("Scores[" + std::to_string(i) + "]", fmt::format("{:.6f}", scores[i]));
    for (size_t j = 0; j < resigned.size(); ++j)
        fields.emplace_back("Resigned[" + std::to_string(j) + "]", resigned[j] ? "true" : "false");
    if (m_activeChallenge != nullptr && m_activeChallenge->id != challengeId)
        logger_log(LOGGER_WARNING, "Sending turn for a challenge other than the loaded one");
    else if (m_activeChallenge == nullptr)
        logger_log(LOGGER_WARNING, "Sending turn without loaded challenge");
    m_turnSent = true;
    const uint32_t generation = ++m_turnGeneration;
    m_steps.sendWhenAcknowledged(challengeId, [this, turnFile, fields = std::move(fields), challengeId, generation] {
        postTurn(turnFile, fields, challengeId, generation);
    });
}

void Client::postTurn(const std::string& turnFile, const FormFields& fields, const std::string& challengeId,
    uint32_t generation)
{
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "GameChallenge/upload");
    request.setFormFile("File", turnFile, fields);
    request.setTaggedJsonHandler(challengeId, "send-turn",
        [this, turnFile, fields, generation](int64_t, const std::string& tag, const rapidjson::Value*, int result,
            const std::string&) { sendTurnResponse(tag, result, turnFile, fields, generation); });
    request.send();
}

void Client::sendTurnResponse(const std::string& tag, int result, const std::string& turnFile, const FormFields& fields,
    uint32_t generation)
{
    // A turn whose upload got no answer may not have reached the service: it goes up again, as a
    // step batch does, until the service answers, a newer turn replaces it or the user logs out.
    if (result == kNoResult) {
        if (generation != m_turnGeneration || m_sessionId.empty())
            return;
        m_timers.add(client_turns::kTurnRetryFrames, [this, tag, turnFile, fields, generation] {
            if (generation != m_turnGeneration || m_sessionId.empty())
                return;
            logger_log(LOGGER_INFO, "Retrying sending turn for %s", tag.c_str());
            postTurn(turnFile, fields, tag, generation);
        });
        return;
    }
    if (generation != m_turnGeneration)
        return;
    TurnCallback callback = std::exchange(m_sendTurnCallback, nullptr);
    if (result == 0 && callback)
        callback(tag);
}

void Client::downloadState(Challenge& challenge, StateCallback callback, int32_t stepIndex)
{
    m_downloadStateCallback = std::move(callback);
    m_pendingDownloadChallenge = &challenge;
    m_pendingDownloadStep = stepIndex;
    const int32_t second = stepIndex == -1 ? challenge.oldGameStateStepIndex : -1;
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "GameChallenge/download/" + m_sessionId + "/" + vdl::utils::urlEncode(challenge.id) + "/" +
        std::to_string(stepIndex) + "/" + std::to_string(second));
    request.setGet();
    request.setRawHandler(challenge.id + "," + std::to_string(stepIndex),
        [this](int64_t status, const std::string& tag, const uint8_t* body, size_t length, const std::string&) {
            downloadStateResponse(status, tag, body, length);
        });
    request.send();
}

std::string Client::savedGamePath(const std::string& fileName) const
{
    return (m_savedGamesFolder.empty() ? vdl::utils::createdLibraryFolder("savedgames/") : m_savedGamesFolder) + fileName;
}

void Client::downloadStateResponse(int64_t status, const std::string& tag, const uint8_t* body, size_t length)
{
    // Taken out first: a callback that starts another download keeps its own callback.
    StateCallback callback = std::exchange(m_downloadStateCallback, nullptr);
    if (status != 200 || body == nullptr || length == 0) {
        logger_log(LOGGER_INFO, "Failed on download-state for %s (code=%ld)", tag.c_str(), static_cast<long>(status));
        return;
    }
    // A body that is no compressed state (an error page, a cut answer) is a failed download, not a save.
    if (!client_turns::looksLikeState(body, length)) {
        logger_log(LOGGER_WARNING, "Failed on download-state for %s: the answer is not a state", tag.c_str());
        return;
    }
    std::string id;
    std::string step;
    if (!client_turns::splitTag(tag, id, step) || !callback)
        return;
    const std::string fileName = "instance_" + id + "_" + step + "_download.bin";
    if (!isPlainName(fileName)) {
        logger_log(LOGGER_WARNING, "Client: refused to save the state of challenge '%s': not a plain file name", id.c_str());
        return;
    }
    if (!vdl::utils::replaceFileContents(savedGamePath(fileName), body, length)) {
        logger_log(LOGGER_WARNING, "Failed on download-state for %s: could not write '%s'", tag.c_str(), fileName.c_str());
        return;
    }
    setActiveChallenge(m_pendingDownloadChallenge);
    m_pendingDownloadChallenge = nullptr;
    callback(fileName);
}

void Client::sendResyncData(int32_t stepIndex)
{
    if (m_activeChallenge == nullptr) {
        logger_log(LOGGER_WARNING, "Tried to send resync data, but no loaded challenge.");
        m_resyncStepIndex = -1;
        return;
    }
    const std::string index = std::to_string(stepIndex);
    const FormFields fields = {{"SessionID", m_sessionId}, {"ChallengeID", m_activeChallenge->id}, {"StepIndex", index}};
    const std::string fileName = fmt::format("out-{}-{}.bin", m_activeChallenge->id, stepIndex);
    const std::string path = savedGamePath(fileName);
    if (!isPlainName(fileName) || vdl::utils::fileSize(path) == 0) {
        logger_log(LOGGER_WARNING, "sendResyncData: About to upload zero byte file '%s'\n%s", path.c_str(),
            client_turns::describeFields(fields).c_str());
        m_resyncStepIndex = -1;
        return;
    }
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "GameChallenge/uploadresync");
    request.setFormFile("File", path, fields);
    request.setTaggedJsonHandler(index, "send-resync-data",
        [this](int64_t status, const std::string& tag, const rapidjson::Value*, int result, const std::string& error) {
            sendResyncDataResponse(status, tag, result, error);
        });
    request.send();
}

void Client::sendResyncDataResponse(int64_t status, const std::string& tag, int result, const std::string& error)
{
    if (result == 0) {
        logger_log(LOGGER_INFO, "Sent resync data OK");
        return;
    }
    const int32_t stepIndex = client_turns::parseStepIndex(tag);
    logger_log(LOGGER_WARNING, "Failed to send resync data. StepIndex=%i, result=%i, status=%ld, error=%s", stepIndex, result,
        static_cast<long>(status), error.c_str());
    if (stepIndex >= 1 && m_activeChallenge != nullptr) {
        m_timers.cancel(m_resyncUploadTimer);
        m_resyncUploadTimer = m_timers.add(client_turns::kResyncRetryFrames, [this, stepIndex] {
            m_resyncUploadTimer = -1;
            sendResyncData(stepIndex);
        });
    }
}

void Client::requestResync(int32_t stepIndex, ResyncCallback callback)
{
    if (m_activeChallenge == nullptr) {
        logger_log(LOGGER_WARNING, "Tried to request resync, but no challenge loaded.");
        return;
    }
    m_resyncStepIndex = stepIndex;
    m_resyncDownloadFailures = 0;
    m_resyncCallback = std::move(callback);
    m_timers.cancel(m_resyncDownloadTimer);
    m_resyncDownloadTimer = -1;
    downloadResync();
}

void Client::downloadResync()
{
    if (m_activeChallenge == nullptr) {
        logger_log(LOGGER_WARNING, "Tried to download resync, but no loaded challenge.");
        return;
    }
    const std::string index = std::to_string(m_resyncStepIndex);
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "GameChallenge/downloadresync/" + m_sessionId + "/" +
        vdl::utils::urlEncode(m_activeChallenge->id) + "/" + index);
    request.setGet();
    request.setRawHandler(m_activeChallenge->id + "," + index,
        [this](int64_t status, const std::string& tag, const uint8_t* body, size_t length, const std::string& error) {
            downloadResyncResponse(status, tag, body, length, error);
        });
    logger_log(LOGGER_INFO, "Sending a download-resync request, challenge=%s, stepIndex=%i", m_activeChallenge->id.c_str(),
        m_resyncStepIndex);
    request.send();
}

void Client::retryResyncDownload()
{
    m_timers.cancel(m_resyncDownloadTimer);
    m_resyncDownloadTimer = m_timers.add(client_turns::kResyncRetryFrames, [this] {
        m_resyncDownloadTimer = -1;
        downloadResync();
    });
}

void Client::failResync(const std::string& reason)
{
    logger_log(LOGGER_WARNING, "Client: the resync of step %i failed: %s", m_resyncStepIndex, reason.c_str());
    m_resyncStepIndex = -1;
    if (ResyncCallback callback = std::exchange(m_resyncCallback, nullptr))
        callback(kResyncFailed, reason);
}

void Client::downloadResyncResponse(int64_t status, const std::string& tag, const uint8_t* body, size_t length,
    const std::string& error)
{
    if (m_activeChallenge == nullptr) {
        logger_log(LOGGER_WARNING, "Downloaded a resync but there was no loaded challenge");
        m_resyncStepIndex = -1;
        m_resyncCallback = nullptr;
        return;
    }
    if (status != 200 || body == nullptr || length == 0) {
        logger_log(LOGGER_INFO, "Failed on download-resync for %s (http status %ld, error \"%s\")", tag.c_str(),
            static_cast<long>(status), error.c_str());
        // A service that never answers holds the game as surely as a wrong answer: after a few
        // tries the caller hears it, and may ask again.
        if (++m_resyncDownloadFailures >= client_turns::kResyncDownloadTries)
            failResync("no answer from the service after " + std::to_string(m_resyncDownloadFailures) + " tries");
        else
            retryResyncDownload();
        return;
    }
    if (!m_resyncCallback)
        return;
    // From here on every answer that brings no state is told to the caller, who is waiting for it
    // with the game held: only "no state yet" and a failed write are asked again.
    std::string id;
    std::string step;
    if (!client_turns::splitTag(tag, id, step)) {
        failResync("the answer's tag '" + tag + "' is not understood");
        return;
    }
    // The answer to an earlier request, overtaken by the one now waiting: that one's answer
    // is still to come.
    const int32_t received = client_turns::parseStepIndex(step);
    if (received != m_resyncStepIndex) {
        logger_log(LOGGER_WARNING, "Requested step index %i but got %i", m_resyncStepIndex, received);
        return;
    }
    const bool state = client_turns::looksLikeState(body, length);
    if (length < client_turns::kLongestResultAnswer) {
        rapidjson::Document answer;
        const bool parsed = bool(ax::json::parseDocument(answer, reinterpret_cast<const char*>(body), length));
        const int32_t result = parsed && answer.IsObject() ? vdl::utils::readJsonInt(answer, "result", -1) : -1;
        if (result >= 0 && result <= 25) {
            if (result == 25) {
                const int32_t suggested = vdl::utils::readJsonInt(answer, "suggestedStepIndex", -1);
                if (suggested == m_resyncStepIndex) {
                    logger_log(LOGGER_WARNING, "Suggested different step index is not different to requested one (both %i)",
                        suggested);
                    failResync("the service suggested the step asked for");
                    return;
                }
                logger_log(LOGGER_INFO, "Will not be able to get requested resync state, but a different one has been suggested");
                m_resyncStepIndex = -1;
                if (ResyncCallback callback = std::exchange(m_resyncCallback, nullptr))
                    callback(25, std::to_string(suggested));
                return;
            }
            if (result == 24) {
                logger_log(LOGGER_INFO, "Do not yet have resync state");
                retryResyncDownload();
                return;
            }
            logger_log(LOGGER_WARNING, "Got unexpected resync request response, %i=%s", result,
                std::string(serviceResultName(result)).c_str());
            failResync("the service answered " + resultName(result));
            return;
        }
    }
    if (!state) {
        logger_log(LOGGER_WARNING, "Got resync request response but it appears to be invalid");
        failResync("the answer is not a state");
        return;
    }
    const std::string fileName = "resync-" + id + "-" + std::to_string(m_resyncStepIndex) + ".bin";
    if (!isPlainName(fileName)) {
        logger_log(LOGGER_WARNING, "Client: refused to save the resync state of challenge '%s': not a plain file name", id.c_str());
        failResync("the challenge's name can't name a file");
        return;
    }
    // A state that cannot be written is not there: asked for again, like a failed download.
    if (!vdl::utils::replaceFileContents(savedGamePath(fileName), body, length)) {
        logger_log(LOGGER_WARNING, "Could not write the downloaded resync '%s'; asking again", fileName.c_str());
        retryResyncDownload();
        return;
    }
    logger_log(LOGGER_INFO, "Saved the downloaded resync, step index %i", m_resyncStepIndex);
    m_resyncStepIndex = -1;
    if (ResyncCallback callback = std::exchange(m_resyncCallback, nullptr))
        callback(0, fileName);
}

} // namespace net
