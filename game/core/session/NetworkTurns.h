// What the session's autosave needs of the multiplayer service in a network game: whether this
// challenge's turn has already gone up, who is logged in, and sending a finished turn. The
// multiplayer client implements it; without one a network game's autosave saves the outbound
// file and says that nothing was sent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace net {
class Challenge;
}

namespace core {

// One finished turn as the service takes it.
struct NetworkTurn {
    std::string outboundFile;   // the compressed state (".bin") in the saved-games folder
    std::string instanceId;     // the scenario's network instance identifier
    int32_t phasingIndex = 0;   // the challenge's index of the phasing side
    int32_t turnNumber = 0;
    int32_t winnerIndex = -1;   // -1: no winner (yet)
    bool draw = false;
    int32_t stepIndex = 0;
    std::vector<float> scores;  // per side entity, ascending id
    std::vector<bool> resigned; // likewise
};

class NetworkTurns {
public:
    virtual bool hasSentTurn(const net::Challenge& challenge) const = 0;
    virtual std::string userName() const = 0;
    // `uploaded` runs on the main thread with the challenge identifier once the service has the turn.
    virtual void sendTurn(const NetworkTurn& turn, std::function<void(const std::string&)> uploaded) = 0;

protected:
    ~NetworkTurns() = default;
};

} // namespace core
