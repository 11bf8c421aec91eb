// The check the army layer makes of a freshly read scenario start; the army session, which lives
// above the state library, implements it.
#pragma once

#include "components/SideComponent.h"

#include <cstdint>
#include <map>

namespace state {

class ParticipantValidator {
public:
    // The participants of the start (side number to computer level); called once per scenario
    // start, before the computer sides are settled.
    virtual void validateParticipants(const std::map<uint32_t, components::AIDifficulty>& participants) = 0;

protected:
    ~ParticipantValidator() = default;
};

} // namespace state
