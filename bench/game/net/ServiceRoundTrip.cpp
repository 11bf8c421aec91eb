// One step batch's round trip to the loopback fake service on the client's shared connection: a
// form post of 16 steps to "GameMessage/send", its answer parsed and delivered on the main thread
// (target: at most 5 ms).
#include "net/Client.h"
#include "support/FakeService.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_BatchRoundTrip(benchmark::State& state)
{
    vdl::test::FakeService fake;
    vdl::test::ScopedServiceAddress address(fake);
    vdl::test::FramePump pump(fake);
    fake.addUser("anna", "secret");
    fake.setVersionChecksum("1.0.0", 1);
    fake.putChallenge("c-1", "{\"id\":\"c-1\",\"stage\":1}");
    net::Client client("bench", vdl::utils::VersionNumber(1, 0, 0));
    bool loggedIn = false;
    client.logIn("anna", "secret", "", client.getVersion(), "", [&](bool ok, bool, const std::string&, int) { loggedIn = ok; });
    if (!pump.runUntil([&] { return loggedIn; })) {
        state.SkipWithError("no log-in");
        return;
    }
    // Sixteen steps of 40 bytes each, with their index and length in front.
    std::vector<uint8_t> batch;
    int32_t nextStep = 1;
    for (auto _ : state) {
        state.PauseTiming();
        batch.clear();
        for (int i = 0; i < 16; ++i, ++nextStep) {
            for (int b = 0; b < 4; ++b)
                batch.push_back(static_cast<uint8_t>(nextStep >> (8 * b)));
            batch.push_back(40);
            batch.push_back(0);
            batch.insert(batch.end(), 40, static_cast<uint8_t>(i));
        }
        state.ResumeTiming();
        bool acknowledged = false;
        net::Request& request = client.createRequest();
        request.setUrl(client.getBaseAddress() + "GameMessage/send");
        request.setFormCopy("Content", batch.data(), batch.size(),
            {{"SessionID", fake.sessionOf("anna")}, {"ChallengeID", "c-1"}});
        request.setTaggedJsonHandler("0", "send-batch 0", [&](int64_t, const std::string&, const rapidjson::Value*, int result, const std::string&) {
            acknowledged = result == 0;
        });
        request.send();
        if (!pump.runUntil([&] { return acknowledged; }, 10)) {
            state.SkipWithError("no acknowledgement");
            return;
        }
    }
}
BENCHMARK(BM_BatchRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
