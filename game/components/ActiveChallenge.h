// What the Side and TurnCounter readers ask of the multiplayer challenge being played: whether
// one is loaded, whether it is over, and whether a side's player has resigned. The entity layer
// asks; the network client answers; the composition hands the client to the component factories.
#pragma once

#include <cstdint>

namespace components {

class ActiveChallenge {
public:
    // Whether a challenge is loaded; without one the other two answer false.
    virtual bool hasActiveChallenge() const = 0;
    // The loaded challenge's stage is Complete (it ended on the service).
    virtual bool isActiveChallengeComplete() const = 0;
    // The participant playing side entity `side` in the loaded challenge has resigned; false when
    // nobody plays it.
    virtual bool hasResignedInActiveChallenge(uint32_t side) const = 0;

protected:
    ~ActiveChallenge() = default;
};

} // namespace components
