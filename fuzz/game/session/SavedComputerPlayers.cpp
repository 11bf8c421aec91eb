// Fuzzes the computer players' memory in a saved game (its "computerPlayers" member), which in a
// network game comes from the opponent. The sample battle is started and saved once; each input
// becomes that member of the save, which the session loads through its own reader, and a few
// frames are played so the computer players act on what they took back. Any input must load and
// play or fail the load with a message, never crash.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"

#include "core/session/Game.h"
#include "core/session/PlayerManager.h"
#include "core/session/Session.h"
#include "state/SaveFiles.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

const char* const kQuatreBras = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";

struct SavedBattle {
    SavedBattle()
        : folder(prepare())
    {
        core::GameOptions options;
        options.settingsFolder = folder;
        options.logFilePath = folder + "gamelog.json";
        options.seed = 5;
        game = std::make_unique<core::Game>(options);
        bool started = false;
        game->session().startGame(kQuatreBras, "", state::StartOptions(), [&](bool ok) { started = ok; });
        if (!started) {
            std::fprintf(stderr, "SavedComputerPlayers fuzz target: the sample battle did not start\n");
            std::abort();
        }
        game->players().toggleAITest(2);
        for (int frame = 0; frame < 60; ++frame)
            game->frame();
        // A save waits for a quiet moment of the battle.
        game->session().saveGame("seed.json");
        for (int frame = 0; frame < 600 && !state::savedGameExists("seed.json"); ++frame)
            game->frame();
        const std::string text = vdl::utils::readTextFile(state::savedGamePath("seed.json"));
        const size_t at = text.find("\"computerPlayers\"");
        if (at == std::string::npos) {
            std::fprintf(stderr, "SavedComputerPlayers fuzz target: the save holds no computer players' memory\n");
            std::abort();
        }
        before = text.substr(0, at) + "\"computerPlayers\": ";
    }
    static std::string prepare()
    {
        logger_setLevel(LOGGER_FATAL + 1);
        setenv("VANDREL_RESOURCE_DIR", VANDREL_SOURCE_DIR, 0);
        const std::string made = vdl::fuzz::privateFolder("computer-players");
        setenv("VANDREL_DOCUMENTS_DIR", (made + "Documents/").c_str(), 1);
        return made;
    }

    std::string folder;
    std::unique_ptr<core::Game> game;
    std::string before; // the save up to the member's value
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SavedBattle& battle = *new SavedBattle();
    const std::string text = battle.before + std::string(reinterpret_cast<const char*>(data), size) + "}";
    vdl::fuzz::writeWholeFile(state::savedGamePath("input.json"), reinterpret_cast<const uint8_t*>(text.data()),
        text.size());
    bool loaded = false;
    battle.game->session().loadSavedGame("input.json", [&](bool ok) { loaded = ok; });
    if (loaded) {
        for (int frame = 0; frame < 8; ++frame)
            battle.game->frame();
    }
    return 0;
}
