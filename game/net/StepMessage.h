// One remote step as the service lists it for the opponent: the step index it was posted under
// and the bytes of the encoded step (state hash and order). The bytes come from the other player
// and are decoded only by the remote step queue, which trusts nothing in them.
#pragma once

#include <cstdint>
#include <vector>

namespace net {

struct StepMessage {
    int32_t stepIndex = 0;
    std::vector<uint8_t> bytes;
};

} // namespace net
