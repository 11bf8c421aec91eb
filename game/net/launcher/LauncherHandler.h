// What an external launcher asked of this run: play one multiplayer challenge, start one local
// scenario, build a Force Builder force or refresh the content description the service holds.
// The launch parameters carry the wishes; at start-up the composition asks `start` whether the
// launcher opened the first window, screens ask whether the run was launched for one purpose (and
// so ends instead of returning to a menu), and at exit the handler leaves the launcher a file
// saying when the challenge was closed.
//
// Without launch parameters (the normal case) `start` returns false and the start menu opens.
#pragma once

#include "core/Forward.h"
#include "scripting/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <set>
#include <string>

namespace armies {
class ArmySession;
class FixedArmies;
} // namespace armies
namespace net {

class GameStarter;
class SessionWindows;

class LauncherHandler {
public:
    LauncherHandler(SessionWindows& windows, scripting::CommandManager& commands, const staticmodel::Mod& mod,
        armies::ArmySession& armySession, armies::FixedArmies& fixedArmies);

    // Opens the first window the launch asks for; false when the launch asks for none.
    bool start();
    // Starts a local game of `path` (with the leading "data/"); the start menu opens when it fails.
    void startGame(const std::string& path);
    // Runs "exit();" and returns true when the run was launched for one purpose.
    bool exitIfLaunchedExternally();
    bool isLaunchedExternally() const;
    bool isAISide(int32_t side) const { return m_aiSides.count(side) != 0; }
    const std::set<int32_t>& aiSides() const { return m_aiSides; }
    // Who starts a local game (the session); without one `startGame` opens the start menu.
    void setGameStarter(GameStarter* starter) { m_starter = starter; }

    // Writes "challenge-close-times/<challenge>.txt" in `dataFolder` (the writable data folder
    // when empty) with the local time; nothing without a launcher's challenge or when the
    // challenge's identifier is not a plain file name.
    static void writeChallengeCloseTimes(const std::string& dataFolder = std::string());

private:
    SessionWindows& m_windows;
    scripting::CommandManager& m_commands;
    const staticmodel::Mod& m_mod;
    GameStarter* m_starter = nullptr;
    armies::ArmySession& m_armySession;
    armies::FixedArmies& m_fixedArmies;
    std::set<int32_t> m_aiSides;
};

} // namespace net
