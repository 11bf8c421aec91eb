// The step exchange of net::Client: the active challenge's steps go out through the outgoing
// step batches ("GameMessage/send", acknowledged per batch), and the opponent's come in through
// "GameMessage/check". An acknowledgement may ask for this side's state of a step, which starts
// a resynchronisation upload.
#include "net/Client.h"

#include "base/Base64.h"
#include "utils/JsonValueReaders.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <rapidjson/document.h>

#include <charconv>
#include <utility>

namespace net {

namespace client_steps {

// A decimal request tag; false for anything else.
bool parseTag(const std::string& tag, int32_t& value)
{
    // The whole tag must be consumed: "12" gives 12, while "12x" stops at the "x" and is refused,
    // as is an empty or overflowing tag. After a refusal `value` may still have been written, so
    // callers that need a valid number must check the return value.
    const char* end = tag.data() + tag.size();
    const auto [at, error] = std::from_chars(tag.data(), end, value);
    return error == std::errc() && at == end && !tag.empty();
}

} // namespace client_steps

void Client::queueStep(std::vector<uint8_t> encodedStep, int32_t stepIndex)
{
    if (m_activeChallenge == nullptr)
        return;
    // The step is queued together with the challenge it belongs to, and `postStepBatch` later
    // takes the identifier from the batch rather than from the active challenge.
    m_steps.queueStep(m_activeChallenge, std::move(encodedStep), stepIndex);
}

void Client::postStepBatch(int32_t number, const OutgoingStepBatch& batch)
{
    Request& request = createRequest();
    request.setUrl(m_baseAddress + "GameMessage/send");
    request.setFormCopy("Content", batch.bytes.data(), batch.bytes.size(),
        FormFieldMap{{"SessionID", m_sessionId}, {"ChallengeID", batch.challenge->id}});
    // The batch number goes out as the tag, which is how the answer is matched to its batch when
    // several are under way.
    const std::string tag = std::to_string(number);
    request.setTaggedJsonHandler(tag, "send-batch " + tag,
        [this](int64_t status, const std::string& answeredTag, const rapidjson::Value* value, int result,
            const std::string& error) { sendStepBatchResponse(status, answeredTag, value, result, error); });
    request.send();
}

void Client::sendStepBatchResponse(int64_t status, const std::string& tag, const rapidjson::Value* value, int result,
    const std::string&)
{
    int32_t number = -1;
    if (!client_steps::parseTag(tag, number))
        return;
    // The batches hear of the answer first, including a failed one. If they return false, the rest
    // of the answer is ignored and no resynchronisation starts.
    if (!m_steps.batchAnswered(number, result, status))
        return;
    if (value == nullptr || !value->IsObject())
        return;
    // A missing "resyncStep" reads as 0, which means no request. A value of 12 uploads this side's
    // state of step 12.
    const int32_t resyncStep = vdl::utils::readJsonInt(*value, "resyncStep", 0);
    if (resyncStep > 0) {
        logger_log(LOGGER_INFO, "Received resync request for step %i", resyncStep);
        sendResyncData(resyncStep);
    }
}

void Client::checkMessages(int32_t stepIndex, MessagesCallback callback)
{
    if (m_activeChallenge == nullptr) {
        logger_log(LOGGER_WARNING, "Can't check messages as no challenge is loaded.");
        return;
    }
    // Stored only after the challenge check, so a call without a challenge leaves an earlier
    // pending callback in place.
    m_checkMessagesCallback = std::move(callback);
    Request& request = createRequest();
    const std::string index = std::to_string(stepIndex);
    // The identifier is a segment of the path, so it is encoded to keep special characters from
    // changing the address.
    request.setUrl(m_baseAddress + "GameMessage/check/" + m_sessionId + "/" + vdl::utils::urlEncode(m_activeChallenge->id) +
        "/" + index + "/" + m_version.toString());
    request.setGet();
    request.setTaggedJsonHandler(index, "check-messages " + index,
        [this](int64_t status, const std::string& tag, const rapidjson::Value* value, int result, const std::string& error) {
            checkMessagesResponse(status, tag, value, result, error);
        });
    request.send();
}

// An array is the normal answer; anything else, null included, gives an empty list. Unusable
// elements are skipped one by one and the rest still delivered, in the order the service sent
// them, without sorting or a check for gaps.
void Client::checkMessagesResponse(int64_t, const std::string& tag, const rapidjson::Value* value, int result,
    const std::string&)
{
    int32_t wanted = 0;
    client_steps::parseTag(tag, wanted);
    std::vector<StepMessage> messages;
    bool newerVersion = false;
    if (value != nullptr && value->IsArray()) {
        for (const rapidjson::Value& element : value->GetArray()) {
            if (!element.IsObject())
                continue;
            // With step 7 asked for, elements for 6, 7 and 8 yield only 7 and 8. A missing index
            // reads as -1 and so falls below any wanted step from 0 up.
            const int32_t stepIndex = vdl::utils::readJsonInt(element, "stepIndex", -1);
            if (stepIndex < wanted)
                continue;
            const std::string content = vdl::utils::readJsonString(element, "content");
            if (content.empty())
                continue;
            const ax::PodByteBuffer decoded = ax::utils::base64Decode(content);
            if (decoded.size() < 1) {
                logger_log(LOGGER_WARNING, "Message response: invalid content at index %i", stepIndex);
                continue;
            }
            messages.push_back(StepMessage{stepIndex, std::vector<uint8_t>(decoded.data(), decoded.data() + decoded.size())});
        }
    } else {
        // Result 21 is what marks the opponent as being on a newer version. It is looked at only
        // when no array came, so delivered messages always go with false.
        newerVersion = result == 21;
    }
    // Taken out first, so that the callback may ask again.
    if (MessagesCallback callback = std::exchange(m_checkMessagesCallback, nullptr))
        callback(messages, newerVersion);
}

} // namespace net
