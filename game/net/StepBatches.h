// The local side's steps on their way to the service: queued in encoded form, packed into
// numbered batches of one challenge each, posted, and kept until the service acknowledges them.
//
// Batch content: per step, its step index (signed 32-bit little-endian), its length L (16-bit
// little-endian, at most 32,767) and its L bytes. A post that got no answer, or a passing failure
// of the service, is repeated, unchanged and under the same number, 120 frames later until the
// service takes it (result 0, or 9 for a step it already has). Any other answer refuses the batch
// for good: sending it again would only be refused again, so the challenge's steps stop there
// (what waits is dropped, turn upload included) and the refusal listener is told. While batches
// are in flight a poll every 30 frames sends what has gathered once they are all acknowledged, or
// at once when 16 steps wait. A turn upload may be parked here; it goes out when nothing is
// queued or unacknowledged, so the service never sees a turn before the steps that lead to it.
#pragma once

#include "net/FrameTimers.h"
#include "net/StepMessage.h"
#include "scripting/Forward.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace net {

class Challenge;

// ---- Batch content ----
// The longest step a batch can carry (its length travels in 15 bits).
constexpr size_t kMaxStepLength = 0x7FFF;
// Steps waiting that start packing at once, even while batches are unacknowledged.
constexpr size_t kStepsPerBatch = 16;
// Frames between polls while batches are in flight, and before a failed batch is sent again.
constexpr int32_t kBatchPollFrames = 30;
constexpr int32_t kBatchRetryFrames = 120;

struct OutgoingStep {
    const Challenge* challenge = nullptr;
    std::vector<uint8_t> bytes; // one encoded step
    int32_t stepIndex = 0;
};

struct OutgoingStepBatch {
    const Challenge* challenge = nullptr;
    std::vector<uint8_t> bytes; // the batch content
};

// Whether the service's answer to a batch refuses it for good: every answer but an acceptance (0,
// 9), no answer at all (-1, unless the HTTP status says the request itself is wrong) and the
// service's own passing failure (19).
bool isPermanentRefusal(int32_t result, int64_t status);

// Appends `count` steps as batch content to `out`; every step must be at most kMaxStepLength long.
void packStepBatch(const OutgoingStep* steps, size_t count, std::vector<uint8_t>& out);
// The steps of batch content, in order; false (leaving what was read) when the content ends
// inside a step or a step is longer than kMaxStepLength or empty.
bool unpackStepBatch(const uint8_t* bytes, size_t size, std::vector<StepMessage>& out);

// ---- The outgoing queue ----
class StepBatches {
public:
    // Posts one batch to the service; the answer comes back through batchAnswered.
    using PostBatch = std::function<void(int32_t batchNumber, const OutgoingStepBatch& batch)>;
    // Told once per refused challenge, with the refusal ("5 ChallengeHasEnded", "HTTP 403").
    using RefusalListener = std::function<void(const std::string& reason)>;

    StepBatches(scripting::Timer& timer, PostBatch post);
    StepBatches(const StepBatches&) = delete;
    StepBatches& operator=(const StepBatches&) = delete;

    void setRefusalListener(RefusalListener listener) { m_refusalListener = std::move(listener); }

    // Queues an encoded step of `challenge`; packs at once when nothing is in flight or 16 wait.
    // A step of a challenge whose batch was refused is dropped.
    void queueStep(const Challenge* challenge, std::vector<uint8_t> bytes, int32_t stepIndex);
    // Packs the leading run of the first queued step's challenge into the next batch and posts
    // it. Steps of another challenge stay queued for the next batch; a step too long to travel
    // is dropped with an error (the opponent's resynchronisation repairs the game).
    void flushSteps();
    // The 30-frame poll while batches are in flight.
    void nextBatch();
    // Posts the stored batch `number` (again), if it is still unacknowledged, and starts a poll.
    void sendStepBatch(int32_t number);
    // The service's answer to batch `number` (`status`: the HTTP status, -1 without one): 0 and 9
    // acknowledge it, a permanent refusal (`isPermanentRefusal`) ends its challenge's exchange,
    // anything else posts it again 120 frames later. Then a parked turn upload goes out if nothing
    // is left queued or unacknowledged. True when this answer acknowledged the batch.
    bool batchAnswered(int32_t number, int32_t result, int64_t status = 200);
    // Holds `send`, the turn upload of the challenge `challengeId`, until every step is
    // acknowledged (replacing one held before), or runs it now when nothing is queued or
    // unacknowledged. A refusal of that challenge's steps drops it; another challenge's does not.
    void sendWhenAcknowledged(std::string challengeId, std::function<void()> send);

    // Steps queued or batches unacknowledged.
    bool hasPendingSteps() const { return !m_outgoing.empty() || !m_sent.empty(); }
    bool isBatching() const { return m_batching; }
    int32_t nextBatchNumber() const { return m_nextBatchNumber; }
    size_t queuedSteps() const { return m_outgoing.size(); }
    size_t unacknowledgedBatches() const { return m_sent.size(); }
    // The unacknowledged batch `number`, or null.
    const OutgoingStepBatch* findBatch(int32_t number) const;
    bool hasParkedUpload() const { return static_cast<bool>(m_parkedUpload); }
    // Empties the queue, the unacknowledged batches and a parked upload (log-out), and forgets a
    // refusal; batch numbers keep counting.
    void clear();
    // Whether the service refused a batch of the challenge's steps.
    bool isRefused(const Challenge* challenge) const;
    // Steps of a refused challenge may be sent again (it was opened anew).
    void forgetRefusal(const Challenge* challenge);

    // Makes the next batch number `number` (a process that has posted for years wraps at INT_MAX).
    void setNextBatchNumber(int32_t number) { m_nextBatchNumber = number; }

private:
    // Drops everything waiting for `challenge` and tells the listener.
    void refuse(const Challenge* challenge, const std::string& reason);

    PostBatch m_post;
    RefusalListener m_refusalListener;
    // The ids of the challenges whose steps the service refused.
    std::set<std::string> m_refused;
    std::vector<OutgoingStep> m_outgoing;
    bool m_batching = false;
    int32_t m_nextBatchNumber = 0;
    // Ordered so that a resend after log-in walks the batches in the order they were made.
    std::map<int32_t, OutgoingStepBatch> m_sent;
    std::function<void()> m_parkedUpload;
    std::string m_parkedChallenge;
    FrameTimers m_timers; // polls and resends, cancelled with the object
};

} // namespace net
