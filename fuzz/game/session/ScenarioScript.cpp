// Fuzzes a scenario's script as a whole battle plays it. Each input is appended to the sample
// battle's script (the text a mod's scenario could hold beside its own triggers); the battle
// starts from its state file, every side played by the computer, and plays a few hundred frames
// at four steps a frame. Whatever the triggers do to the units or to the session (remove the
// unit that is acting, close, restart, resume or load the game), the battle must play on, end or
// stop with a message, never crash.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"
#include "SampleBattleGame.h"

#include "platform/FileUtils.h"
#include "core/session/Game.h"
#include "core/session/PlayerManager.h"
#include "core/session/Session.h"
#include "state/EntityManager.h"
#include "state/SaveFiles.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const char* const kQuatreBras = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";
const char* const kScript = "data/data-packs/core/scenarios/standard/quatre-bras/main.script";
constexpr int kFrames = 300;

struct ScriptedBattles {
    ScriptedBattles()
        : folder(vdl::fuzz::copySampleDataAsResources("scenario-script"))
        , script(vdl::utils::readTextFile(folder + "resources/" + kScript))
        , game(vdl::fuzz::makeComputerPlayedGame(folder, "ScenarioScript"))
    {
        if (script.empty()) {
            std::fprintf(stderr, "ScenarioScript fuzz target: the battle's script did not load\n");
            std::abort();
        }
    }

    std::string folder;
    std::string script; // the battle's own
    std::unique_ptr<core::Game> game;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScriptedBattles& battles = *new ScriptedBattles();
    const std::string text = battles.script + "\n" + std::string(reinterpret_cast<const char*>(data), size);
    vdl::fuzz::writeWholeFile(battles.folder + "resources/" + kScript, reinterpret_cast<const uint8_t*>(text.data()),
        text.size());
    core::Session& session = battles.game->session();
    bool started = false;
    session.startGame(kQuatreBras, "", state::StartOptions(), [&](bool ok) { started = ok; });
    for (int frame = 0; started && frame < kFrames && session.isScenarioLoaded(); ++frame) {
        if (battles.game->entities().isGameOver())
            break;
        battles.game->frame();
    }
    session.closeScenario();
    // A game a script saved is not the next input's to resume.
    vdl::fuzz::emptyFolder(state::savedGamesFolder());
    return 0;
}
