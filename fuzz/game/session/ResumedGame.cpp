// Fuzzes a saved game as the start menu's Resume loads it: each input becomes "autosave.json",
// the session resumes it into an empty session and plays on, every side played by the computer,
// a few hundred frames at four steps a frame. The sample battle's folder holds, beside its own
// script, one script per seed of the scenario-script target (the sample script with that seed's
// triggers appended), so a saved game can name any of them under "script". Any input must play
// on, end, or be refused with a message, never crash.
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

namespace fs = std::filesystem;

const char* const kBattleFolder = "data/data-packs/core/scenarios/standard/quatre-bras/";
constexpr int kFrames = 200;

struct ResumedGames {
    ResumedGames()
        : folder(prepare())
        , game(vdl::fuzz::makeComputerPlayedGame(folder, "ResumedGame"))
    {
    }
    // A resource folder of its own: a copy of data/ with the scripts the seeds name.
    static std::string prepare()
    {
        const std::string made = vdl::fuzz::copySampleDataAsResources("resumed-game");
        const std::string battle = made + "resources/" + kBattleFolder;
        const std::string script = vdl::utils::readTextFile(battle + "main.script");
        const fs::path triggers = std::string(VANDREL_SOURCE_DIR) + "fuzz/corpus/fuzz_game_session_ScenarioScript";
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(triggers, error)) {
            const std::string text = script + "\n" + vdl::utils::readTextFile(entry.path().string());
            const std::string path = battle + entry.path().stem().string() + ".script";
            vdl::fuzz::writeWholeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        }
        return made;
    }

    std::string folder;
    std::unique_ptr<core::Game> game;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ResumedGames& games = *new ResumedGames();
    vdl::fuzz::emptyFolder(state::savedGamesFolder());
    vdl::fuzz::writeWholeFile(state::savedGamePath(state::autosaveFileName()), data, size);
    core::Session& session = games.game->session();
    session.resumeGame();
    for (int frame = 0; frame < kFrames && session.isScenarioLoaded(); ++frame) {
        if (games.game->entities().isGameOver())
            break;
        games.game->frame();
    }
    session.closeScenario();
    return 0;
}
