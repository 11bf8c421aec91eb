// What the whole-battle fuzz targets share: a private copy of the sample data made the program's
// resource folder (so an input may rewrite a battle's files), and a game over it with every side
// played by the computer at four steps a frame.
#pragma once

#include "../../FuzzFiles.h"

#include "platform/FileUtils.h"
#include "core/session/Game.h"
#include "core/session/PlayerManager.h"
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

// A seeded game on the game clock whose settings live in `folder`; aborts naming `target` when the
// sample mod does not load.
inline std::unique_ptr<core::Game> makeComputerPlayedGame(const std::string& folder, const char* target)
{
    core::GameOptions options;
    options.settingsFolder = folder;
    options.logFilePath = folder + "gamelog.json";
    options.seed = 1;
    options.gameClock = true;
    auto game = std::make_unique<core::Game>(options);
    if (!game->isBuilt()) {
        std::fprintf(stderr, "%s fuzz target: the sample mod did not load\n", target);
        std::abort();
    }
    game->config().setInt("game-speed", 3);
    game->players().toggleAITest(2);
    return game;
}

} // namespace vdl::fuzz
