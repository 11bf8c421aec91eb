// The main thread's work on a list of 10,000 challenges from the service: the answer's JSON
// parsed and every record read into the challenge cache, each checked against its local
// scenario (target: at most 33 ms, two frames at 60 Hz). Records naming the sample battle share
// one read of its state file; the second case names 10,000 scenarios that do not exist, as a
// hostile service might.
#include "net/Answers.h"
#include "net/ChallengeCache.h"
#include "staticmodel/CampaignList.h"
#include "staticmodel/SideSpecList.h"
#include "support/SourceTree.h"

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace {

constexpr int kRecords = 10000;

// A log-in answer of `kRecords` open challenges; `scenario` gives each record's scenario path.
template <typename Scenario>
std::string listAnswer(Scenario scenario)
{
    std::string json = R"({"result":0,"challenges":[)";
    for (int i = 0; i < kRecords; ++i) {
        json += (i ? "," : "") + std::string(R"({"id":"c-)") + std::to_string(i) + R"(","stage":0,"scenarioPath":")"
            + scenario(i) + R"(","sideCount":2,"challengerSideIndex":0,"phasingSideIndex":0,"turnNumber":3,)"
            + R"("lastUpdate":"2026-12-01T10:20:30Z","version":"1.0.0","participants":[)"
            + R"({"sideIndex":0,"userName":"ben"},{"sideIndex":1,"userName":""}]})";
    }
    return json + "]}";
}

void readList(benchmark::State& state, const std::string& answer, size_t expected)
{
    benchsupport::useSourceTree();
    rapidjson::Document noCampaigns(rapidjson::kArrayType);
    staticmodel::SideSpecList sides;
    staticmodel::CampaignList campaigns(noCampaigns, sides);
    net::ChallengeCache cache(campaigns);
    size_t listed = 0;
    for (auto _ : state) {
        net::ServiceAnswer parsed;
        net::parseServiceAnswer(reinterpret_cast<const uint8_t*>(answer.data()), answer.size(), "login", parsed);
        std::vector<net::Challenge*> pregame, playing, complete;
        cache.storeAll((*parsed.value)["challenges"], pregame, playing, complete);
        listed = pregame.size();
        benchmark::DoNotOptimize(listed);
    }
    if (listed != expected)
        state.SkipWithError("the list is not the expected one");
    state.counters["bytes"] = static_cast<double>(answer.size());
}

void BM_ListOf10000ChallengesOfTheSampleBattle(benchmark::State& state)
{
    readList(state, listAnswer([](int) { return std::string("data-packs/core/scenarios/standard/quatre-bras/state.json"); }),
        kRecords);
}
BENCHMARK(BM_ListOf10000ChallengesOfTheSampleBattle)->Unit(benchmark::kMillisecond);

void BM_ListOf10000ChallengesOfMissingScenarios(benchmark::State& state)
{
    readList(state, listAnswer([](int i) { return "data-packs/none-" + std::to_string(i) + "/state.json"; }), 0);
}
BENCHMARK(BM_ListOf10000ChallengesOfMissingScenarios)->Unit(benchmark::kMillisecond);

} // namespace
