// Packing a full batch: sixteen encoded steps (a typical 40-byte step each) written as batch
// content, alone and through the outgoing queue (fifteen wait behind an unacknowledged batch,
// the sixteenth packs and posts them, the answer acknowledges).
#include "net/Challenge.h"
#include "net/StepBatches.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr size_t kTypicalStepBytes = 40;

void BM_PackSixteenSteps(benchmark::State& state)
{
    net::Challenge challenge;
    std::vector<net::OutgoingStep> steps(net::kStepsPerBatch);
    for (size_t i = 0; i < steps.size(); ++i)
        steps[i] = {&challenge, std::vector<uint8_t>(kTypicalStepBytes, static_cast<uint8_t>(i)), static_cast<int32_t>(i)};
    for (auto _ : state) {
        std::vector<uint8_t> content;
        net::packStepBatch(steps.data(), steps.size(), content);
        benchmark::DoNotOptimize(content.data());
    }
}
BENCHMARK(BM_PackSixteenSteps);

void BM_QueueAndFlushSixteenSteps(benchmark::State& state)
{
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    scripting::Timer timer{commands};
    net::Challenge challenge;
    int32_t lastPosted = -1;
    net::StepBatches batches(timer, [&](int32_t number, const net::OutgoingStepBatch& batch) {
        lastPosted = number;
        benchmark::DoNotOptimize(batch.bytes.data());
    });
    std::vector<std::vector<uint8_t>> encoded(net::kStepsPerBatch, std::vector<uint8_t>(kTypicalStepBytes, 0x5A));
    int32_t stepIndex = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // One batch in flight, so that the steps gather.
        batches.queueStep(&challenge, encoded[0], ++stepIndex);
        const int32_t inFlight = lastPosted;
        std::vector<std::vector<uint8_t>> copies = encoded;
        state.ResumeTiming();
        for (std::vector<uint8_t>& bytes : copies)
            batches.queueStep(&challenge, std::move(bytes), ++stepIndex);
        state.PauseTiming();
        batches.batchAnswered(inFlight, 0);
        batches.batchAnswered(lastPosted, 0);
        while (timer.pendingFrameTimers() > 0)
            timer.tickFrameTimers();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QueueAndFlushSixteenSteps);

} // namespace
