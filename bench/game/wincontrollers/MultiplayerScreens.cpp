// Multiplayer speed: refreshing the challenges window's list from the client's 100 open
// challenges (each row titled from its scenario's state file, its opponent named), over the
// loopback fake of the service that the player logged in to once.
#include <benchmark/benchmark.h>

#include "support/FakeService.h"
#include "support/SourceTree.h"
#include "support/WindowScene.h"

#include "base/Director.h"
#include "base/Scene.h"
#include "menuui/KeyMap.h"
#include "menuui/WidgetHelpers.h"
#include "menuui/WindowManager.h"
#include "net/Client.h"
#include "net/NetSession.h"
#include "net/PasswordStore.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "renderer/StandardRenderServices.h"
#include "core/session/Game.h"
#include "ui/WidgetTypes.h"
#include "utils/Log.h"
#include "utils/ShaderManager.h"
#include "wincontrollers/MultiplayerController.h"
#include "wincontrollers/WindowControllerFactory.h"

#include <memory>
#include <string>

namespace {

// The fake service is declared first because the address and the pump are built on it. Members are
// destroyed in reverse, so the manager and the game go before the service they talked to.
struct MultiplayerScreens {
    MultiplayerScreens()
    {
        const std::string scratch = benchsupport::useSourceTree("vandrel-bench-multiplayer");
        scene = benchsupport::startWindowScene();
        // Added at the front, so a layout found here wins over one of the same name elsewhere. It
        // has to be in place before the window is shown.
        ax::FileUtils::getInstance()->addSearchPath(std::string(VANDREL_SAMPLE_LAYOUTS) + "ui/",
            ax::FileUtils::SearchPathPosition::Front);
        fake.addUser("anna", "secret", "Anna A.");
        fake.addUser("ben", "hunter2", "Ben B.");
        // Ids run from c-0 to c-99, even ones on Quatre Bras and odd ones on Ligny. In each, ben
        // holds side 0 and side 1 has no user name, so to anna all 100 are other people's open
        // challenges.
        for (int i = 0; i < 100; ++i) {
            const std::string id = "c-" + std::to_string(i);
            fake.putChallenge(id, R"({"id":")" + id + R"(","stage":0,"scenarioPath":")" +
                (i % 2 == 0 ? "data-packs/core/scenarios/standard/quatre-bras/state.json"
                            : "data-packs/core/scenarios/standard/ligny/state.json") +
                R"(","sideCount":2,"challengerSideIndex":0,"phasingSideIndex":0,"participants":)"
                R"([{"sideIndex":0,"userName":"ben"},{"sideIndex":1,"userName":""}]})");
        }
        game = std::make_unique<core::Game>(benchsupport::gameOptionsIn(scratch));
        // Needs the game built first, since the version the service is told about is read from the
        // game's own client.
        fake.setVersionChecksum(game->client().getVersion().toString(), 1);
        // The backend is swapped in before the password is set, so that the password goes to this
        // one. The name and password must match the user added to the fake above.
        game->netSession().passwords().setBackend(std::make_unique<vdl::utils::MemoryPasswordBackend>());
        game->netSession().passwords().setPassword("anna", "secret");
        game->config().setString("username", "anna");
        manager = std::make_unique<menuui::WindowManager>(
            benchsupport::windowServices(*game, scene, scene, keyNames, shaders));
        factory = std::make_unique<wincontrollers::WindowControllerFactory>(
            wincontrollers::WindowControllerServices{*game, *manager, keyNames, shaders});
        manager->setWindowControllerFactory(*factory);
        manager->showWindow("multiplayer");
        // Set before the wait below, so that the game advances a frame at a time while the pump
        // runs.
        pump.setPerFrame([this] { game->frame(); });
        controller = manager->getController<wincontrollers::MultiplayerController>("multiplayer");
        // A missing controller ends the test before any waiting. Otherwise the wait lasts until
        // all 100 challenges are counted and the client is idle, so no request is left running
        // into the timed loop.
        ready = controller != nullptr &&
                pump.runUntil([this] { return game->client().othersOpenChallengeCount() == 100 && !game->client().isBusy(); });
    }
    ~MultiplayerScreens()
    {
        // The callback uses the game, which is destroyed before the pump, so it is dropped first.
        // The closing run then goes on without game frames.
        pump.setPerFrame(nullptr);
        manager->closeAllWindows();
        pump.run(2);
    }

    vdl::test::FakeService fake;
    vdl::test::ScopedServiceAddress address{fake};
    vdl::test::FramePump pump{fake};
    ax::Scene* scene = nullptr;
    std::unique_ptr<core::Game> game;
    menuui::KeyMap keyNames;
    vdl::utils::ShaderManager shaders;
    std::unique_ptr<menuui::WindowManager> manager;
    std::unique_ptr<wincontrollers::WindowControllerFactory> factory;
    wincontrollers::MultiplayerController* controller = nullptr;
    bool ready = false;
};

void BM_RefreshChallengesOf100(benchmark::State& state)
{
    // Built anew on each call of the benchmark, before the timed loop starts, so login and listing
    // are not measured.
    MultiplayerScreens screens;
    if (!screens.ready) {
        state.SkipWithError("the 100 challenges were not listed");
        return;
    }
    for (auto _ : state) {
        screens.controller->statusSelectionChanged(false);
        benchmark::DoNotOptimize(screens.controller->challengeList());
    }
    // Checked once after the loop. Refreshes that added rows without removing the old ones would
    // show here as more than 100.
    if (screens.controller->challengeList()->rowCount() != 100)
        state.SkipWithError("not a row per challenge");
}
BENCHMARK(BM_RefreshChallengesOf100)->Unit(benchmark::kMillisecond);

} // namespace
