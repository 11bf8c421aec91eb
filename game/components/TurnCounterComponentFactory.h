// Reads and writes the turn counter. A multiplayer challenge the server has completed overrides
// the stage read; after a load, the phasing side and the first side must exist.
#pragma once

#include "components/KeyedFactory.h"
#include "components/TurnCounterComponent.h"

namespace components {

class ActiveChallenge;

class TurnCounterComponentFactory final : public keyed::KeyedFactory<TurnCounterComponent> {
public:
    // `challenge` may be null (tools, tests): then no challenge is consulted.
    explicit TurnCounterComponentFactory(const ActiveChallenge* challenge);

    // ---- Component model ----
    // A state holds exactly one turn counter.
    bool isUnique() const override { return true; }
    // The phasing side and the first side must be entities with a Side component; false (warning)
    // fails the load.
    bool validateAll(const EntityAccess& entities) const override;

    // ---- Used while reading ----
    // Ends the game (logged) when the stage read is not over but the active challenge is complete.
    void applyChallengeStage(TurnCounterComponent& counter) const;
    // Every string is a key, even while a key waits for its value.
    bool onString(const char* chars, uint32_t length, bool copy) override;

private:
    const ActiveChallenge* m_challenge;
};

} // namespace components
