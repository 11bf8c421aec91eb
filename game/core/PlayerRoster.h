// Who plays each side of the running game: the computer, a remote player (by user name) or the
// local player, and the identifier of the network game when there is one.
//
// Every layer asks these questions (the rules, orders, computer players, systems, the battle
// log); the roster is kept here, at the bottom of the game, so each can take it by reference.
// The session's player manager derives from it and answers the questions that need the loaded
// scenario (the local player above all).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace core {

class PlayerRoster {
public:
    static constexpr uint32_t kNoPlayer = 0xFFFFFFFFu;

    virtual ~PlayerRoster() = default;

    // The players of a game that has just started or been loaded: AI sides with their difficulty
    // (0 Casual, 1 Standard, 2 Hard), remote sides with their user names, the network game's id.
    void setPlayers(std::map<uint32_t, int32_t> aiSides, std::map<uint32_t, std::string> netSides, std::string netInstanceID);
    // Forgets every player (the scenario closed).
    void clear();
    // The user name logged in to the multiplayer service on this device, empty when none.
    void setLoggedInUserName(std::string name) { m_loggedInUserName = std::move(name); }
    const std::string& loggedInUserName() const { return m_loggedInUserName; }

    // The side the user of this device plays, kNoPlayer when none. The roster alone knows no
    // local player; the session's player manager does.
    virtual uint32_t getLocalPlayer() const { return kNoPlayer; }
    // Whether a computer player plays the side.
    virtual bool isAI(uint32_t side) const { return m_aiSides.count(side) != 0; }
    // Whether the computer plays the side for any reason (the scenario's or a tester's choice).
    virtual bool isComputerPlayed(uint32_t side) const { return isAI(side); }
    // A side that no computer plays, whose user name is known and is not the logged-in user's.
    virtual bool isRemoteHuman(uint32_t side) const;
    // At least one side has a user name.
    virtual bool isNetworkGame() const { return !m_netSides.empty(); }
    // The user name of the side's remote player, empty when none.
    virtual std::string getUserName(uint32_t side) const;
    // The running network game's identifier, empty when the game is not a network game.
    const std::string& netInstanceID() const { return m_netInstanceID; }
    const std::string& getNetInstanceId() const { return m_netInstanceID; }

    // The AI sides with their difficulties, as the scenario named them.
    const std::map<uint32_t, int32_t>& aiSides() const { return m_aiSides; }
    const std::map<uint32_t, std::string>& netSides() const { return m_netSides; }

private:
    std::map<uint32_t, int32_t> m_aiSides;
    std::map<uint32_t, std::string> m_netSides;
    std::string m_netInstanceID;
    std::string m_loggedInUserName;
};

} // namespace core
