// The client of the multiplayer web service. Holds the challenge the player is playing, if any;
// the game state readers ask it whether the server already knows of a resignation or an end.
#pragma once

#include "net/Challenge.h"

#include <memory>

namespace net {

class Client {
public:
    // ---- The active challenge ----
    // The challenge being played, or null when no multiplayer challenge is loaded.
    const Challenge* getActiveChallenge() const { return m_activeChallenge.get(); }
    // Makes `challenge` the one being played (null: none).
    void setActiveChallenge(std::unique_ptr<Challenge> challenge) { m_activeChallenge = std::move(challenge); }
    // Leaves the active challenge; afterwards no challenge is loaded.
    void clearActiveChallenge() { m_activeChallenge.reset(); }

private:
    std::unique_ptr<Challenge> m_activeChallenge;
};

} // namespace net
