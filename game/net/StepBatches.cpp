/*
 * Gathers encoded steps into numbered batches and follows each batch until it is answered. The
 * first step goes straight out; later ones wait in the queue until a poll or a full batch flushes
 * them. Flushing moves steps from the queue into the map of sent batches, where their bytes stay
 * for resending until an acknowledgement, a refusal or a clear removes them. The queue and the map
 * together decide when polling ends and when a parked turn upload may go.
 */
#include "net/StepBatches.h"

#include "net/Challenge.h"
#include "net/ServiceResult.h"
#include "utils/Log.h"

#include <climits>

namespace net {

namespace step_batches {

// Four bytes of step index and two of length; packing and unpacking both rely on this layout.
constexpr size_t kStepHeaderBytes = 6;

} // namespace step_batches

bool isPermanentRefusal(int32_t result, int64_t status)
{
    if (result == static_cast<int32_t>(ServiceResult::OK) || result == static_cast<int32_t>(ServiceResult::DuplicateStep)
        || result == static_cast<int32_t>(ServiceResult::UnknownException))
        return false;
    // Without a result code the HTTP status decides: 403 is final, while 408 (timeout) and 429
    // (too many requests) pass with time. 500 and -1 lie outside the range, so they too lead to a
    // retry.
    if (result == kNoResult)
        return status >= 400 && status <= 499 && status != 408 && status != 429;
    return true;
}

void packStepBatch(const OutgoingStep* steps, size_t count, std::vector<uint8_t>& out)
{
    size_t total = out.size();
    for (size_t i = 0; i < count; ++i)
        total += steps[i].bytes.size() + step_batches::kStepHeaderBytes;
    out.reserve(total);
    for (size_t i = 0; i < count; ++i) {
        // The unsigned cast keeps the bits of a negative index, so -1 travels as FF FF FF FF.
        // Index 258 with 3 bytes of step gives the header 02 01 00 00 03 00, nine bytes in all.
        const auto index = static_cast<uint32_t>(steps[i].stepIndex);
        const auto length = static_cast<uint16_t>(steps[i].bytes.size());
        const uint8_t header[step_batches::kStepHeaderBytes] = {static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8),
            static_cast<uint8_t>(index >> 16), static_cast<uint8_t>(index >> 24), static_cast<uint8_t>(length),
            static_cast<uint8_t>(length >> 8)};
        out.insert(out.end(), header, header + step_batches::kStepHeaderBytes);
        out.insert(out.end(), steps[i].bytes.begin(), steps[i].bytes.end());
    }
}

bool unpackStepBatch(const uint8_t* bytes, size_t size, std::vector<StepMessage>& out)
{
    size_t at = 0;
    while (at < size) {
        if (size - at < step_batches::kStepHeaderBytes)
            return false;
        const uint32_t index = static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
            static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
        const size_t length = static_cast<size_t>(bytes[at + 4]) | static_cast<size_t>(bytes[at + 5]) << 8;
        at += step_batches::kStepHeaderBytes;
        // Two length bytes can announce up to 65,535, so the length is checked before any step
        // byte is read. `at` does not pass `size`, so the subtraction can't wrap around.
        if (length == 0 || length > kMaxStepLength || size - at < length)
            return false;
        StepMessage message;
        message.stepIndex = static_cast<int32_t>(index);
        message.bytes.assign(bytes + at, bytes + at + length);
        out.push_back(std::move(message));
        at += length;
    }
    return true;
}

StepBatches::StepBatches(scripting::Timer& timer, PostBatch post)
    : m_post(std::move(post))
    , m_timers(timer)
{
}

void StepBatches::queueStep(const Challenge* challenge, std::vector<uint8_t> bytes, int32_t stepIndex)
{
    if (isRefused(challenge)) {
        logger_log(LOGGER_INFO, "StepBatches: step %d not sent: the service refused this challenge's steps", stepIndex);
        return;
    }
    m_outgoing.push_back(OutgoingStep{challenge, std::move(bytes), stepIndex});
    // Sending sets m_batching, so the steps after the first gather here. The sixteenth waiting
    // step forces a flush even while earlier batches are unanswered.
    if (!m_batching || m_outgoing.size() >= kStepsPerBatch)
        flushSteps();
}

void StepBatches::flushSteps()
{
    // A pass that posts a batch returns. The loop goes round again only when every step of the
    // leading run was too long, so that such a run doesn't hold up the next challenge's steps.
    while (!m_outgoing.empty()) {
        const Challenge* challenge = m_outgoing.front().challenge;
        size_t run = 0;
        while (run < m_outgoing.size() && m_outgoing[run].challenge == challenge)
            ++run;
        if (run < m_outgoing.size())
            logger_log(LOGGER_WARNING, "Found outgoing steps for more than one Challenge. This is not supported; "
                                       "sending the first challenge's %zu steps first", run);
        // Steps too long for the batch format can never be sent: dropped, so the queue moves on.
        std::vector<OutgoingStep> packed;
        packed.reserve(run);
        for (size_t i = 0; i < run; ++i) {
            OutgoingStep& step = m_outgoing[i];
            if (step.bytes.size() > kMaxStepLength) {
                logger_log(LOGGER_ERROR, "Step length too long! Step %d of %zu bytes dropped", step.stepIndex,
                    step.bytes.size());
                continue;
            }
            packed.push_back(std::move(step));
        }
        m_outgoing.erase(m_outgoing.begin(), m_outgoing.begin() + static_cast<std::ptrdiff_t>(run));
        if (packed.empty())
            continue;
        OutgoingStepBatch batch;
        batch.challenge = challenge;
        packStepBatch(packed.data(), packed.size(), batch.bytes);
        const int32_t number = m_nextBatchNumber;
        m_nextBatchNumber = number == INT_MAX ? 0 : number + 1;
        // Stored before posting, because sendStepBatch and the later answer both find the batch by
        // its number.
        m_sent[number] = std::move(batch);
        sendStepBatch(number);
        return;
    }
}

void StepBatches::sendStepBatch(int32_t number)
{
    // A resend timer can fire after its batch was refused or cleared; the lookup then finds
    // nothing and no post is made.
    const auto it = m_sent.find(number);
    if (it == m_sent.end() || it->second.challenge == nullptr)
        return;
    m_batching = true;
    m_post(number, it->second);
    m_timers.add(kBatchPollFrames, [this] { nextBatch(); });
}

void StepBatches::nextBatch()
{
    if (m_outgoing.empty()) {
        if (m_sent.empty())
            m_batching = false;
        else
            m_timers.add(kBatchPollFrames, [this] { nextBatch(); });
        return;
    }
    // An empty map lets even a single waiting step go. With 5 steps waiting and one batch
    // unacknowledged, only the poll is renewed below; a flush that posts gets its new poll from
    // sendStepBatch.
    if (m_outgoing.size() >= kStepsPerBatch || m_sent.empty()) {
        flushSteps();
        return;
    }
    m_batching = true;
    m_timers.add(kBatchPollFrames, [this] { nextBatch(); });
}

bool StepBatches::batchAnswered(int32_t number, int32_t result, int64_t status)
{
    bool acknowledged = false;
    if (const auto sent = m_sent.find(number); sent != m_sent.end()) {
        if (result == 0 || result == 9) {
            m_sent.erase(sent);
            acknowledged = true;
        } else if (isPermanentRefusal(result, status)) {
            const std::string reason = result == kNoResult ? "HTTP " + std::to_string(status) : resultName(result);
            logger_log(LOGGER_WARNING, "StepBatches: the service refused batch %d (%s); its challenge's steps are not sent",
                number, reason.c_str());
            // Another challenge's turn parked behind these steps may go out below.
            refuse(sent->second.challenge, reason);
        } else {
            // The batch stays in the map meanwhile, which keeps a parked upload waiting. Only the
            // number is captured, so the timer looks the batch up afresh.
            m_timers.add(kBatchRetryFrames, [this, number] {
                logger_log(LOGGER_INFO, "Retrying sending batch %d", number);
                sendStepBatch(number);
            });
        }
    }
    if (m_outgoing.empty() && m_sent.empty() && m_parkedUpload) {
        // Emptied before the call, so that an upload parked by `send` itself is not wiped
        // afterwards. A moved-from std::function has no specified state, hence the explicit null.
        auto send = std::move(m_parkedUpload);
        m_parkedUpload = nullptr;
        send();
    }
    return acknowledged;
}

void StepBatches::sendWhenAcknowledged(std::string challengeId, std::function<void()> send)
{
    if (hasPendingSteps()) {
        m_parkedUpload = std::move(send);
        m_parkedChallenge = std::move(challengeId);
        return;
    }
    send();
}

bool StepBatches::isRefused(const Challenge* challenge) const
{
    return challenge != nullptr && m_refused.contains(challenge->id);
}

void StepBatches::forgetRefusal(const Challenge* challenge)
{
    if (challenge != nullptr)
        m_refused.erase(challenge->id);
}

void StepBatches::refuse(const Challenge* challenge, const std::string& reason)
{
    if (challenge != nullptr)
        m_refused.insert(challenge->id);
    // Every queued step and sent batch of the challenge goes, not just the answered batch. This
    // invalidates the map iterator batchAnswered holds, so it must not be used after this call.
    std::erase_if(m_outgoing, [challenge](const OutgoingStep& step) { return step.challenge == challenge; });
    std::erase_if(m_sent, [challenge](const auto& sent) { return sent.second.challenge == challenge; });
    // The turn behind the refused steps would reach the service without them.
    if (m_parkedUpload && (challenge == nullptr || m_parkedChallenge == challenge->id)) {
        logger_log(LOGGER_WARNING, "StepBatches: the turn waiting for the refused steps is not sent");
        m_parkedUpload = nullptr;
    }
    if (m_refusalListener)
        m_refusalListener(reason);
}

const OutgoingStepBatch* StepBatches::findBatch(int32_t number) const
{
    const auto it = m_sent.find(number);
    return it != m_sent.end() ? &it->second : nullptr;
}

void StepBatches::clear()
{
    // Since the numbers are not reset, a late answer to a cleared batch doesn't match a new one
    // made soon after. m_batching stays as it is; a poll still due turns it off if nothing has
    // been queued by then.
    m_outgoing.clear();
    m_sent.clear();
    m_parkedUpload = nullptr;
    m_refused.clear();
}

} // namespace net
