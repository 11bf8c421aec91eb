// Who plays each side of the running game: the computer, a remote player (by user name) or the
// local player, and the identifier of the network game when there is one.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace core {

class PlayerManager {
public:
    // The players of a game that has just started or been loaded: AI sides with their difficulty
    // (0 Casual, 1 Standard, 2 Hard), remote sides with their user names, the network game's id.
    void setPlayers(std::map<uint32_t, int32_t> aiSides, std::map<uint32_t, std::string> netSides, std::string netInstanceID);
    // Forgets every player (the scenario closed).
    void clear();

    // Whether a computer player plays the side.
    bool isAI(uint32_t side) const { return m_aiSides.count(side) != 0; }
    // The user name of the side's remote player, empty when none.
    std::string getUserName(uint32_t side) const;
    // The running network game's identifier, empty when the game is not a network game.
    const std::string& netInstanceID() const { return m_netInstanceID; }

private:
    std::map<uint32_t, int32_t> m_aiSides;
    std::map<uint32_t, std::string> m_netSides;
    std::string m_netInstanceID;
};

} // namespace core
