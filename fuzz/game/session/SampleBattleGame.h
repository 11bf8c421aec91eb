// What the whole-battle fuzz targets share: a private copy of the sample data made the program's
// resource folder (so an input may rewrite a battle's files), and a game over it with every side
// played by the computer at four steps a frame.
#pragma once

#include "../../FuzzFiles.h"

#include "platform/FileUtils.h"
#include "core/session/Game.h"
#include "core/session/PlayerManager.h"
#include "core/session/Session.h"
#include "state/EntityManager.h"
#include "state/SaveFiles.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace vdl::fuzz {

// Copies data/ into a folder of the process's own and makes it the resource folder; returns the
// folder (its "resources/" holds the copy).
inline std::string copySampleDataAsResources(const std::string& purpose)
{
    logger_setLevel(LOGGER_FATAL + 1);
    const std::string made = privateFolder(purpose);
    std::filesystem::create_directories(made + "resources");
    std::filesystem::copy(std::string(VANDREL_SOURCE_DIR) + "data", made + "resources/data",
        std::filesystem::copy_options::recursive);
    // Read by the file utilities when they are first made.
    setenv("VANDREL_RESOURCE_DIR", (made + "resources/").c_str(), 1);
    ax::FileUtils::destroyInstance();
    setenv("VANDREL_DOCUMENTS_DIR", (made + "Documents/").c_str(), 1);
    return made;
}

// A seeded game whose settings live in `folder`, every side played by the
// computer; it may not be built (a mod that does not load).
inline std::unique_ptr<core::Game> makeGameOfMod(const std::string& folder)
{
    core::GameOptions options;
    options.settingsFolder = folder;
    options.logFilePath = folder + "gamelog.json";
    options.seed = 1;
    auto game = std::make_unique<core::Game>(options);
    if (game->isBuilt()) {
        game->config().setInt("game-speed", 3);
        game->players().toggleAITest(2);
    }
    return game;
}

// The same for the sample mod; aborts naming `target` when it does not load.
inline std::unique_ptr<core::Game> makeComputerPlayedGame(const std::string& folder, const char* target)
{
    auto game = makeGameOfMod(folder);
    if (!game->isBuilt()) {
        std::fprintf(stderr, "%s fuzz target: the sample mod did not load\n", target);
        std::abort();
    }
    return game;
}

// Starts the scenario `statePath` and plays it for `frames` frames, or to its end or close, then
// closes it; a game a script saved is not the next input's to resume.
inline void playScenario(core::Game& game, const char* statePath, int frames)
{
    core::Session& session = game.session();
    bool started = false;
    session.startGame(statePath, "", state::StartOptions(), [&](bool ok) { started = ok; });
    for (int frame = 0; started && frame < frames && session.isScenarioLoaded(); ++frame) {
        if (game.entities().isGameOver())
            break;
        game.frame();
    }
    session.closeScenario();
    emptyFolder(state::savedGamesFolder());
}

// The sample battle over a private copy of the data, played with text appended to its script:
// the text a mod's scenario could hold beside the battle's own triggers.
class ScriptedSampleBattle {
public:
    // `purpose` names the private folder, `target` the fuzz target in messages.
    ScriptedSampleBattle(const std::string& purpose, const char* target)
        : m_folder(copySampleDataAsResources(purpose))
        , m_script(vdl::utils::readTextFile(m_folder + "resources/" + kScript))
        , m_game(makeComputerPlayedGame(m_folder, target))
    {
        if (m_script.empty()) {
            std::fprintf(stderr, "%s fuzz target: the battle's script did not load\n", target);
            std::abort();
        }
    }

    // Starts the battle with `appended` after its own script and plays it for `frames` frames, or
    // to its end or close, then closes it.
    void play(const std::string& appended, int frames)
    {
        const std::string text = m_script + "\n" + appended;
        writeWholeFile(m_folder + "resources/" + kScript, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        playScenario(*m_game, kState, frames);
    }

private:
    static constexpr const char* kState = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";
    static constexpr const char* kScript = "data/data-packs/core/scenarios/standard/quatre-bras/main.script";

    std::string m_folder;
    std::string m_script; // the battle's own
    std::unique_ptr<core::Game> m_game;
};

} // namespace vdl::fuzz
