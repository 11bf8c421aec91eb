// Who plays a side, as far as the rules ask: a computer side's difficulty softens the dice of the
// Space rules. Implemented by the player manager.
#pragma once

#include <cstdint>

namespace gamerules {

class PlayerRoles {
public:
    virtual ~PlayerRoles() = default;
    // Whether a computer player plays `side`.
    virtual bool isAI(uint32_t side) const = 0;
};

} // namespace gamerules
