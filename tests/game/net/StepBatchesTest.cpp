// Step batching: when steps go out and in which batch, what an answer does, and what the batch
// content looks like. Frames are ticked by hand; nothing waits on a clock.
#include "support/LogCapture.h"
#include "net/Challenge.h"
#include "net/StepBatches.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// One call of the post callback, with the batch content already unpacked so that tests compare
// steps and not bytes. The challenge pointer is borrowed from the Batching object that recorded
// it.
struct Posted {
    int32_t number;
    const net::Challenge* challenge;
    std::vector<net::StepMessage> steps;
};

// A step queue wired to a hand-ticked timer and a callback that records posts instead of sending
// them. The declaration order matters: each scripting object refers to the one before it, and the
// queue comes last so that it is destroyed first, while its timer and the list it posts into still
// exist. The callback captures this, so the object must stay where it was built.
struct Batching {
    Batching()
    {
        // The ids are needed because a parked turn names its challenge by id, whereas steps name
        // theirs by pointer.
        alpha.id = "alpha";
        beta.id = "beta";
    }
    // A step of `size` bytes whose first byte names it.
    static std::vector<uint8_t> step(uint8_t tag, size_t size = 12)
    {
        // The size must be at least 1, since the tag is written into the first byte.
        std::vector<uint8_t> bytes(size, 0x5A);
        bytes[0] = tag;
        return bytes;
    }
    // Without a challenge the step belongs to alpha. The index also serves as the step's tag byte.
    void queue(int32_t index, const net::Challenge* challenge = nullptr)
    {
        batches.queueStep(challenge ? challenge : &alpha, step(static_cast<uint8_t>(index)), index);
    }
    void frames(int32_t count)
    {
        // Polls and resends run inside the tick, so what they post is already recorded when this
        // returns.
        for (int32_t i = 0; i < count; ++i)
            timer.tickFrameTimers();
    }
    // Reads the indexes in posting order. The checked at() throws for a post that never happened
    // instead of reading past the end.
    std::vector<int32_t> stepIndexes(size_t post) const
    {
        std::vector<int32_t> indexes;
        for (const net::StepMessage& message : posted.at(post).steps)
            indexes.push_back(message.stepIndex);
        return indexes;
    }

    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    scripting::Timer timer{commands};
    net::Challenge alpha;
    net::Challenge beta;
    std::vector<Posted> posted;
    // Unpacking here means that each post, resends included, is also checked for well-formed
    // content.
    net::StepBatches batches{timer, [this](int32_t number, const net::OutgoingStepBatch& batch) {
        Posted post{number, batch.challenge, {}};
        EXPECT_TRUE(net::unpackStepBatch(batch.bytes.data(), batch.bytes.size(), post.steps));
        posted.push_back(std::move(post));
    }};
};

TEST(StepBatchesTest, TheFirstStepGoesAloneAsBatchZeroAndLaterOnesWaitForTheAcknowledgement)
{
    Batching t;
    // Nothing is outstanding, so the step is posted inside queueStep, before any frame is ticked.
    t.queue(1);
    ASSERT_EQ(t.posted.size(), 1u);
    EXPECT_EQ(t.posted[0].number, 0);
    EXPECT_EQ(t.stepIndexes(0), std::vector<int32_t>{1});
    EXPECT_TRUE(t.batches.isBatching());
    for (int32_t index = 2; index <= 5; ++index)
        t.queue(index);
    // Ninety frames is three times the 30 that suffice further down, so the steps are held back by
    // the unanswered batch and not by a poll that has yet to come.
    t.frames(90);
    EXPECT_EQ(t.posted.size(), 1u) << "steps 2 to 5 wait while batch 0 is unacknowledged";
    EXPECT_TRUE(t.batches.hasPendingSteps());

    // A return of true means that the batch was acknowledged and is no longer held.
    EXPECT_TRUE(t.batches.batchAnswered(0, 0));
    EXPECT_EQ(t.posted.size(), 1u) << "the poll, not the answer, sends what waits";
    t.frames(30);
    ASSERT_EQ(t.posted.size(), 2u);
    EXPECT_EQ(t.posted[1].number, 1);
    EXPECT_EQ(t.stepIndexes(1), (std::vector<int32_t>{2, 3, 4, 5}));

    EXPECT_TRUE(t.batches.batchAnswered(1, 9)) << "DuplicateStep acknowledges like OK";
    EXPECT_FALSE(t.batches.hasPendingSteps());
    t.frames(60);
    EXPECT_FALSE(t.batches.isBatching()) << "a poll that finds nothing ends the sending";
    EXPECT_EQ(t.timer.pendingFrameTimers(), 0u);
    // Sending had ended, so step 6 is treated like the very first step and goes out without a
    // tick.
    t.queue(6);
    EXPECT_EQ(t.posted.size(), 3u) << "after a quiet spell a step goes out at once";
}

TEST(StepBatchesTest, TheSixteenthWaitingStepPacksAtOnce)
{
    Batching t;
    t.queue(1);
    // Steps 2 to 16 are fifteen waiting steps, one short of a full batch. Step 17 makes sixteen,
    // and they leave together as batch 1 although batch 0 is still unanswered, which gives two
    // batches in flight.
    for (int32_t index = 2; index <= 16; ++index)
        t.queue(index);
    EXPECT_EQ(t.posted.size(), 1u) << "fifteen wait";
    t.queue(17);
    ASSERT_EQ(t.posted.size(), 2u) << "the sixteenth does not wait for batch 0";
    EXPECT_EQ(t.posted[1].steps.size(), 16u);
    EXPECT_EQ(t.batches.unacknowledgedBatches(), 2u);
}

TEST(StepBatchesTest, AFailedBatchIsPostedAgainUnchangedUnderItsNumber)
{
    Batching t;
    t.queue(1);
    // A copy, taken before any failure, so that each resend can be compared with the bytes first
    // posted.
    const std::vector<uint8_t> first = t.batches.findBatch(0)->bytes;
    // The result is the service's own code, or -1 if none could be read; the status is the HTTP
    // code, or -1 if there was no answer at all.
    struct Answer {
        int32_t result;
        int64_t status;
    };
    // No answer (a cut connection, a server error, a time-out, a busy service, an answer that is
    // no JSON) and the service's own passing failure.
    for (const Answer answer : {Answer{-1, -1}, Answer{-1, 500}, Answer{-1, 503}, Answer{-1, 408}, Answer{-1, 429},
             Answer{-1, 200}, Answer{19, 200}}) {
        SCOPED_TRACE(std::to_string(answer.result) + " " + std::to_string(answer.status));
        // A fresh capture in each round, so that the retry line of an earlier round can't satisfy
        // the check.
        vdl::test::LogCapture log;
        const size_t before = t.posted.size();
        EXPECT_FALSE(t.batches.batchAnswered(0, answer.result, answer.status));
        // The resend comes exactly 120 frames after the failure: nothing at 119, then one post on
        // the next tick. The batch stays held throughout, so each round fails the same batch 0
        // again.
        t.frames(119);
        EXPECT_EQ(t.posted.size(), before);
        t.frames(1);
        EXPECT_TRUE(log.has("info: Retrying sending batch 0"));
        ASSERT_EQ(t.posted.size(), before + 1);
        EXPECT_EQ(t.posted.back().number, 0);
        EXPECT_EQ(t.batches.findBatch(0)->bytes, first);
    }
    // An acknowledgement arriving before a pending resend leaves nothing to resend.
    EXPECT_FALSE(t.batches.batchAnswered(0, -1));
    // The failure just above has scheduled a resend. The 200 frames below run well past its 120,
    // so a resend that survived the acknowledgement would show up as another post.
    EXPECT_TRUE(t.batches.batchAnswered(0, 0));
    const size_t before = t.posted.size();
    t.frames(200);
    EXPECT_EQ(t.posted.size(), before);
    EXPECT_FALSE(t.batches.batchAnswered(0, 0)) << "an answer for a batch no longer held does nothing";
}

TEST(StepBatchesTest, BatchNumbersWrapAfterIntMax)
{
    Batching t;
    // Starting at the largest int makes the second batch cross the edge. The number after
    // 2147483647 must be 0, not a negative one.
    t.batches.setNextBatchNumber(INT_MAX);
    t.queue(1);
    t.batches.batchAnswered(INT_MAX, 0);
    // In these frames a poll finds nothing waiting and ends the sending, which is why step 2 is
    // posted at once below.
    t.frames(30);
    t.queue(2);
    ASSERT_EQ(t.posted.size(), 2u);
    EXPECT_EQ(t.posted[0].number, INT_MAX);
    EXPECT_EQ(t.posted[1].number, 0);
}

// A batch names one challenge, so packing stops at the first step of another. Step 1 leaves alone,
// then the queue 2, 3, 40 (beta), 4 becomes batches {2, 3}, {40} and {4}. Step 4 isn't pulled
// forward to join alpha's earlier steps, which keeps the queue's order.
TEST(StepBatchesTest, ABatchTakesTheLeadingRunOfOneChallenge)
{
    Batching t;
    t.queue(1);
    t.queue(2);
    t.queue(3);
    t.queue(40, &t.beta);
    t.queue(4);
    // Opened after the queueing, so the message checked below comes from packing the mixed queue.
    vdl::test::LogCapture log;
    t.batches.batchAnswered(0, 0);
    t.frames(30);
    ASSERT_EQ(t.posted.size(), 2u);
    EXPECT_EQ(t.posted[1].challenge, &t.alpha);
    EXPECT_EQ(t.stepIndexes(1), (std::vector<int32_t>{2, 3}));
    EXPECT_TRUE(log.contains("Found outgoing steps for more than one Challenge"));
    t.batches.batchAnswered(1, 0);
    t.frames(30);
    ASSERT_EQ(t.posted.size(), 3u);
    EXPECT_EQ(t.posted[2].challenge, &t.beta);
    EXPECT_EQ(t.stepIndexes(2), std::vector<int32_t>{40});
    t.batches.batchAnswered(2, 0);
    t.frames(30);
    ASSERT_EQ(t.posted.size(), 4u);
    EXPECT_EQ(t.stepIndexes(3), std::vector<int32_t>{4});
    t.batches.batchAnswered(3, 0);
    EXPECT_FALSE(t.batches.hasPendingSteps()) << "nothing stays stuck in the queue";
}

TEST(StepBatchesTest, AStepTooLongToTravelIsDroppedWithAnError)
{
    Batching t;
    vdl::test::LogCapture log;
    // The dropped step is never queued and doesn't start the sending, which is why step 2 below
    // still goes out at once as a first step.
    t.batches.queueStep(&t.alpha, Batching::step(1, net::kMaxStepLength + 1), 1);
    EXPECT_TRUE(log.has("error: Step length too long! Step 1 of 32768 bytes dropped"));
    EXPECT_TRUE(t.posted.empty());
    EXPECT_FALSE(t.batches.hasPendingSteps());

    // 32,767 is the largest length accepted, so this step and the one above stand on either side
    // of the limit.
    t.batches.queueStep(&t.alpha, Batching::step(2, net::kMaxStepLength), 2);
    ASSERT_EQ(t.posted.size(), 1u) << "32,767 bytes still travel";
    EXPECT_EQ(t.posted[0].steps[0].bytes.size(), net::kMaxStepLength);
}

// Any other answer refuses the batch for good: posting it again would only be refused again. Its
// challenge's steps stop there (those waiting and those sent), the turn waiting behind them is not
// sent, nothing is posted again, the listener hears why once, and later steps of that challenge
// are not sent until it is opened anew.
TEST(StepBatchesTest, APermanentRefusalStopsTheChallengesStepsAndIsTold)
{
    // The expected reason is the service's code with its name if a result could be read, and the
    // HTTP status if the result is -1.
    struct Answer {
        int32_t result;
        int64_t status;
        const char* reason;
    };
    // Only -1 stands for "no result": -7 with status 200 is an unknown code and refuses the batch,
    // while -1 with 200 is retried. Likewise 400, 403 and 404 refuse, whereas 408 and 429 are
    // retried.
    const Answer answers[] = {
        {1, 200, "1 ChallengeNotFound"},
        {5, 200, "5 ChallengeHasEnded"},
        {8, 200, "8 FileTooLarge"},
        {10, 200, "10 TooManySteps"},
        {13, 200, "13 IdentityError"},
        {22, 200, "22 WrongStepIndex"},
        {24, 200, "24 AwaitingResyncState"},
        {99, 200, "99 (unrecognised)"},
        {-7, 200, "-7 (unrecognised)"},
        {-1, 400, "HTTP 400"},
        {-1, 403, "HTTP 403"},
        {-1, 404, "HTTP 404"},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.reason);
        Batching t;
        std::vector<std::string> told;
        t.batches.setRefusalListener([&](const std::string& reason) { told.push_back(reason); });
        // Step 1 is in flight as batch 0, while alpha's step 2, beta's step 3 and alpha's turn
        // wait behind it. The refusal thus meets sent steps, waiting steps, another challenge's
        // step and a parked turn at once.
        t.queue(1);
        t.queue(2);
        t.queue(3, &t.beta);
        int uploads = 0;
        t.batches.sendWhenAcknowledged("alpha", [&] { ++uploads; });
        vdl::test::LogCapture log;
        EXPECT_FALSE(t.batches.batchAnswered(0, answer.result, answer.status));
        EXPECT_EQ(told, std::vector<std::string>{answer.reason});
        EXPECT_TRUE(log.has(std::string("warning: StepBatches: the service refused batch 0 (") + answer.reason +
            "); its challenge's steps are not sent"));
        EXPECT_TRUE(log.has("warning: StepBatches: the turn waiting for the refused steps is not sent"));
        EXPECT_TRUE(t.batches.isRefused(&t.alpha));
        EXPECT_FALSE(t.batches.isRefused(&t.beta));
        // The refused batch is let go, so no later resend can find it.
        EXPECT_EQ(t.batches.findBatch(0), nullptr);
        EXPECT_FALSE(t.batches.hasParkedUpload());
        EXPECT_EQ(t.batches.queuedSteps(), 1u) << "another challenge's step stays";

        // Alpha is refused by now, so step 4 is not kept for later. The 600 frames are five times
        // the resend delay of 120, enough for a wrongly scheduled retry to appear.
        t.queue(4);
        t.frames(600);
        ASSERT_EQ(t.posted.size(), 2u) << "batch 0 once, then beta's step alone";
        EXPECT_EQ(t.posted[1].challenge, &t.beta);
        EXPECT_EQ(t.stepIndexes(1), std::vector<int32_t>{3});
        EXPECT_FALSE(log.contains("Retrying sending batch"));
        EXPECT_EQ(uploads, 0);
        EXPECT_EQ(told.size(), 1u);

        // Lifting the refusal doesn't bring back steps 2 and 4, so step 5 is the only one in the
        // next batch. Beta's batch 1 has to be acknowledged first, because waiting steps are held
        // while a batch is unanswered.
        t.batches.forgetRefusal(&t.alpha);
        t.batches.batchAnswered(1, 0);
        t.queue(5);
        t.frames(30);
        ASSERT_EQ(t.posted.size(), 3u) << "opened anew, the challenge sends again";
        EXPECT_EQ(t.stepIndexes(2), std::vector<int32_t>{5});
    }
}

// Refusals are kept per challenge: a second challenge's refusal leaves the first refused, and the
// turn of another challenge parked behind the refused steps goes out once nothing else waits.
TEST(StepBatchesTest, RefusalsAreKeptPerChallengeAndLeaveAnothersTurn)
{
    Batching t;
    t.queue(1, &t.beta);
    int uploads = 0;
    // Alpha has no steps of its own here, yet its turn is parked: any outstanding step holds it
    // back, whichever challenge the step belongs to.
    t.batches.sendWhenAcknowledged("alpha", [&] { ++uploads; });
    ASSERT_TRUE(t.batches.hasParkedUpload());
    // The refusal empties the queue, so alpha's turn goes out within this call and no frame is
    // needed.
    t.batches.batchAnswered(t.posted.back().number, 5);
    EXPECT_TRUE(t.batches.isRefused(&t.beta));
    EXPECT_FALSE(t.batches.isRefused(&t.alpha));
    EXPECT_EQ(uploads, 1) << "alpha's turn does not wait on beta's refused steps";
    t.queue(2);
    t.frames(30);
    ASSERT_EQ(t.posted.size(), 2u);
    EXPECT_EQ(t.posted.back().challenge, &t.alpha);
    t.batches.batchAnswered(t.posted.back().number, 5);
    EXPECT_TRUE(t.batches.isRefused(&t.alpha));
    EXPECT_TRUE(t.batches.isRefused(&t.beta)) << "a second refusal keeps the first";
    // Both challenges are refused now, so these two steps are discarded rather than left waiting,
    // which the empty queue below confirms.
    t.queue(3, &t.beta);
    t.queue(4);
    t.frames(300);
    EXPECT_EQ(t.batches.queuedSteps(), 0u);
    EXPECT_EQ(t.posted.size(), 2u) << "neither challenge's steps go out";
}

TEST(StepBatchesTest, AParkedUploadGoesOutAfterTheLastAcknowledgement)
{
    Batching t;
    int uploads = 0;
    t.batches.sendWhenAcknowledged("alpha", [&] { ++uploads; });
    EXPECT_EQ(uploads, 1) << "nothing outstanding: sent at once";
    t.queue(1);
    t.queue(2);
    // The amounts tell which uploads ran. The final 101 is the immediate 1 plus the 100 of the
    // last one parked; had both parked uploads run, the total would be 111.
    t.batches.sendWhenAcknowledged("alpha", [&] { uploads += 10; });
    t.batches.sendWhenAcknowledged("alpha", [&] { uploads += 100; }); // replaces the held one
    EXPECT_TRUE(t.batches.hasParkedUpload());
    // A failure that will be retried leaves the batch outstanding, so the turn stays parked.
    t.batches.batchAnswered(0, -1);
    EXPECT_EQ(uploads, 1);
    t.batches.batchAnswered(0, 0);
    EXPECT_EQ(uploads, 1) << "step 2 still waits";
    // The poll sends step 2 as batch 1. Acknowledging that batch leaves nothing outstanding, and
    // the turn goes out within that call.
    t.frames(30);
    t.batches.batchAnswered(1, 0);
    EXPECT_EQ(uploads, 101);
    EXPECT_FALSE(t.batches.hasParkedUpload());
}

TEST(StepBatchesTest, ClearingForgetsStepsButKeepsCounting)
{
    Batching t;
    t.queue(1);
    t.queue(2);
    t.batches.sendWhenAcknowledged("alpha", [] { FAIL() << "a parked upload does not outlive log-out"; });
    // Drops batch 0 in flight, the waiting step 2 and the parked turn together. The count isn't
    // reset: step 3 is posted as batch 1, so it doesn't reuse the number of a batch that was
    // already posted.
    t.batches.clear();
    EXPECT_FALSE(t.batches.hasPendingSteps());
    EXPECT_FALSE(t.batches.hasParkedUpload());
    t.frames(60);
    t.queue(3);
    ASSERT_EQ(t.posted.size(), 2u);
    EXPECT_EQ(t.posted[1].number, 1);
}

TEST(StepBatchesTest, BatchContentIsIndexLengthAndBytes)
{
    // Each step is a 4-byte signed index, a 2-byte length and the bytes, with the low byte first.
    // Index -2 becomes FE FF FF FF, and length 300, which is 0x012C, becomes 2C 01. The length 300
    // is chosen so that both length bytes are non-zero and a swapped order would show.
    std::vector<net::OutgoingStep> steps(2);
    steps[0].stepIndex = 7;
    steps[0].bytes = {0xAA, 0xBB};
    steps[1].stepIndex = -2;
    steps[1].bytes = std::vector<uint8_t>(300, 0x01);
    std::vector<uint8_t> content;
    net::packStepBatch(steps.data(), steps.size(), content);
    ASSERT_EQ(content.size(), 6u + 2u + 6u + 300u);
    EXPECT_EQ((std::vector<uint8_t>(content.begin(), content.begin() + 8)),
        (std::vector<uint8_t>{7, 0, 0, 0, 2, 0, 0xAA, 0xBB}));
    EXPECT_EQ((std::vector<uint8_t>(content.begin() + 8, content.begin() + 14)),
        (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 0x2C, 0x01}));

    // Reading back checks that the sign of the index and a length above 255 survive the trip.
    std::vector<net::StepMessage> back;
    ASSERT_TRUE(net::unpackStepBatch(content.data(), content.size(), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].stepIndex, -2);
    EXPECT_EQ(back[1].bytes, steps[1].bytes);

    // The length 00 80 is 0x8000, or 32,768, one more than a step may have. An empty step is
    // refused as well, although its header is complete.
    const std::vector<std::vector<uint8_t>> broken = {
        {7, 0, 0, 0, 2},                         // header cut short
        {7, 0, 0, 0, 3, 0, 0xAA, 0xBB},          // step cut short
        {7, 0, 0, 0, 0, 0},                      // empty step
        {7, 0, 0, 0, 0x00, 0x80, 1, 2, 3},       // longer than a step may be
    };
    for (const auto& bytes : broken) {
        std::vector<net::StepMessage> out;
        EXPECT_FALSE(net::unpackStepBatch(bytes.data(), bytes.size(), out));
    }
}

} // namespace

namespace {

// The timer outlives the queue here, the reverse of what happens when a session ends in one piece.
// The queue must therefore cancel its own timers when destroyed, or a later tick would call into
// freed memory.
TEST(StepBatchesTest, PollsAndResendsDoNotOutliveTheQueue)
{
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    scripting::Timer timer{commands};
    net::Challenge challenge;
    {
        net::StepBatches batches(timer, [](int32_t, const net::OutgoingStepBatch&) {});
        batches.queueStep(&challenge, {1, 2, 3}, 1);
        // Queueing started the poll, and this failure adds the resend, which accounts for the two
        // timers counted next.
        batches.batchAnswered(0, -1);
        EXPECT_EQ(timer.pendingFrameTimers(), 2u) << "a poll and a resend";
    }
    EXPECT_EQ(timer.pendingFrameTimers(), 0u);
    // 200 frames pass the points at which both the 30-frame poll and the 120-frame resend would
    // have fired.
    for (int32_t frame = 0; frame < 200; ++frame)
        timer.tickFrameTimers(); // nothing left to call into the gone queue
}

} // namespace
