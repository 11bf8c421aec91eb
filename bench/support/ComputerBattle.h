#pragma once
// Battles of the game's own scenarios played headless by the computer on every side, as
// `vandrel --startlocal ... --all-computer hard --seed 1` plays them, for the session benchmarks;
// and the resource folder a generated scenario is written into.

#include "core/session/Game.h"
#include "core/session/PlayerManager.h"
#include "core/session/Session.h"
#include "utils/Log.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace benchsupport {

inline std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game's resource folder: VANDREL_RESOURCE_DIR when set, else the source tree.
inline std::filesystem::path gameResources()
{
    const char* chosen = std::getenv("VANDREL_RESOURCE_DIR");
    return chosen != nullptr ? std::filesystem::path(chosen) : std::filesystem::path(VANDREL_SOURCE_DIR);
}

// A fresh resource folder `name` under the temporary folder made of links to the game's own files,
// data/'s entries linked one by one so that a generated scenario can be written beside them (a
// scenario must lie under the resource folder's data/). Returns the folder.
inline std::filesystem::path linkedResourceFolder(const std::string& name)
{
    namespace fs = std::filesystem;
    const fs::path source = gameResources();
    const fs::path root = fs::temp_directory_path() / name;
    fs::remove_all(root);
    fs::create_directories(root / "data");
    for (const auto& entry : fs::directory_iterator(source)) {
        if (entry.path().filename() != "data")
            fs::create_symlink(entry.path(), root / entry.path().filename());
    }
    for (const auto& entry : fs::directory_iterator(source / "data"))
        fs::create_symlink(entry.path(), root / "data" / entry.path().filename());
    return root;
}

// Points the game's documents at `home` (created) under the temporary folder, quietens the log
// and returns the path of the battle log there.
inline std::string useBenchHome(const std::string& home)
{
    namespace fs = std::filesystem;
    const fs::path documents = fs::temp_directory_path() / home / "Documents";
    fs::create_directories(documents);
    setenv("VANDREL_DOCUMENTS_DIR", (documents.string() + "/").c_str(), 1);
    fs::create_directories(documents.parent_path() / "Library");
    logger_setLevel(LOGGER_ERROR);
    return (documents.parent_path() / "Library" / "bench-gamelog.json").string();
}

// The scenario composed and started, seed 1, with every side, the scenario's own computer side
// included, played hard by the computer; `started` hears whether it started.
inline std::unique_ptr<core::Game> startComputerBattle(const std::string& scenario, const std::string& logFile,
                                                       std::function<void(bool)> started = nullptr)
{
    core::GameOptions options;
    options.seed = 1;
    options.logFilePath = logFile;
    auto game = std::make_unique<core::Game>(options);
    game->config().setInt("game-speed", 1);
    game->players().toggleAITest(2);
    game->players().setSideLevels({2});
    game->session().startGame(scenario, "", state::StartOptions(), std::move(started));
    return game;
}

} // namespace benchsupport
