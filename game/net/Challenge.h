// A multiplayer challenge being started or played: its sides, the participants playing them and
// how far the game has come on the server.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace net {

enum class ServerChallengeStage : int32_t {
    Pregame = 0,
    Playing = 1,
    Complete = 2,
};

class Challenge {
public:
    struct Participant {
        std::string userName;
        uint32_t side = 0xFFFFFFFFu; // the side number (entity identifier) this participant plays
        bool resigned = false;
    };

    // ---- Contents ----
    std::string id;
    ServerChallengeStage stage = ServerChallengeStage::Pregame;
    std::vector<uint32_t> sides;
    std::vector<Participant> participants;

    // ---- Questions about one side ----
    // The user name of the participant playing `side`; empty when nobody plays it.
    std::string getParticipantUserName(uint32_t side) const;
    // Whether the participant playing `side` has resigned; false when nobody plays it.
    bool hasResigned(uint32_t side) const;

private:
    const Participant* findParticipant(uint32_t side) const;
};

} // namespace net
