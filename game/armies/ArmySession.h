// The army layer's view of the game being started: who takes part, and whether the local user
// may start it with those participants.
#pragma once

#include "components/SideComponent.h"

#include <cstdint>
#include <map>

namespace armies {

class ArmySession {
public:
    // Checks the participants of a scenario start (side number to AI difficulty) against
    // the local user, reporting its own errors. Called once per start, before AI sides are settled.
    // Only the start itself is recorded so far: army ownership arrives with the army builder.
    void validateParticipants(const std::map<uint32_t, components::AIDifficulty>& participants);

    // How many scenario starts were checked.
    uint32_t validatedStarts() const { return m_validatedStarts; }

private:
    uint32_t m_validatedStarts = 0;
};

} // namespace armies
