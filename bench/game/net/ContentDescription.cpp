// The description of the local content and the content check before a challenge game, on the
// sample mod: the scenario details text (target: at most 20 ms) and the check of the sample
// battle against a stored, current version list (target: at most 20 ms).
#include "net/Challenge.h"
#include "net/Client.h"
#include "net/ContentHash.h"
#include "net/ContentInfo.h"
#include "net/NetSession.h"
#include "net/PasswordStore.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "support/FakeService.h"
#include "support/SampleMod.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Times two jobs on the sample mod's content: writing the scenario details text, and checking a
// challenge's files before its game continues. For the second, the local hash is packed once; its
// bytes become the stored version list and its checksum goes to the fake service, so both agree
// with the local files. A client then logs in, and a session built on it runs the check in the
// timed loop, with a handler counting the passes. The window class here ignores every call, so the
// session can run without a user interface.
class NoWindows final : public net::SessionWindows {
public:
    void showWindow(const std::string&) override {}
    void showMessage(const std::string&, const std::string&) override {}
    void setArmiesListForceBuilderMode(bool) override {}
    void clearChooseAIArmyChoices() override {}
};

void BM_ScenarioDetailsOfTheSampleMod(benchmark::State& state)
{
    benchsupport::SampleMod sample;
    // Built once before the loop, so the figure covers repeated calls on one object, not its
    // construction.
    net::ContentInfo info(sample.mod, sample.sides, benchsupport::scratchFolder("vandrel-bench-content"));
    size_t length = 0;
    for (auto _ : state) {
        length = info.getScenarioDetailsJson().size();
        benchmark::DoNotOptimize(length);
    }
    if (length < 100)
        state.SkipWithError("no scenarios described");
}
BENCHMARK(BM_ScenarioDetailsOfTheSampleMod)->Unit(benchmark::kMillisecond);

void BM_ContentCheckWithAStoredList(benchmark::State& state)
{
    benchsupport::SampleMod sample;
    const std::string versions = benchsupport::scratchFolder("vandrel-bench-versions");
    net::ContentInfo info(sample.mod, sample.sides, versions);
    const net::ContentHash::Packed packed = info.getLocalContentHash().pack();
    const std::string version = sample.mod.getMultiplayerVersion().toString();
    // The stream is a temporary, so the file is flushed and closed when this statement ends,
    // before the client is pointed at the folder. The name is joined directly to the folder, which
    // must therefore end in a separator.
    std::ofstream(versions + "v" + version + ".bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.bytes), static_cast<std::streamsize>(packed.length));

    vdl::test::FakeService fake;
    vdl::test::ScopedServiceAddress address(fake);
    vdl::test::FramePump pump(fake);
    fake.addUser("anna", "secret");
    fake.setVersionChecksum(version, packed.checksum);
    net::Client client("bench", sample.mod.getMultiplayerVersion());
    client.setVersionsFolder(versions);
    bool loggedIn = false;
    client.logIn("anna", "secret", "", client.getVersion(), "", [&](bool ok, bool, const std::string&, int) { loggedIn = ok; });
    // The log-in answer arrives through the pump, and the callback writes to a local by reference,
    // so the wait has to finish before the session is built.
    if (!pump.runUntil([&] { return loggedIn; })) {
        state.SkipWithError("no log-in");
        return;
    }
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods(queries);
    scripting::CommandManager commands(methods);
    vdl::utils::PasswordStore passwords(sample.config, std::make_unique<vdl::utils::MemoryPasswordBackend>());
    NoWindows windows;
    net::NetSession session(client, sample.config, passwords, sample.mod, info, client.players(), commands, windows);
    int continued = 0;
    // Counts the checks that end in permission to continue the game.
    session.setContinueGameHandler([&](const net::Challenge&) { ++continued; });
    net::Challenge challenge;
    challenge.id = "c-1";
    challenge.scenarioPath = "data-packs/core/scenarios/standard/quatre-bras/state.json";
    challenge.version = sample.mod.getMultiplayerVersion();
    challenge.hasGameState = true;
    // Nothing pumps the service in this loop, so a round counts only if the check reaches the
    // handler without waiting for an answer.
    for (auto _ : state)
        session.checkFileIntegrity(challenge, net::ChallengeGame::Continue, net::ExpectedFiles::ChallengeVersion);
    // One pass is expected per round: 50 rounds must give 50 calls, and a single check that stalls
    // turns the result into an error.
    if (continued != static_cast<int>(state.iterations()))
        state.SkipWithError("the check did not pass without a download");
    std::filesystem::remove(versions + "v" + version + ".bin");
}
BENCHMARK(BM_ContentCheckWithAStoredList)->Unit(benchmark::kMillisecond);

} // namespace
