// Fuzz target: batch content (the packed list of steps a "GameMessage/send" carries). Content
// that unpacks must pack back to the same bytes; anything else must be refused, never overread.
#include "../../QuietFuzzing.h"
#include "net/StepBatches.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<net::StepMessage> messages;
    if (!net::unpackStepBatch(data, size, messages))
        return 0;
    std::vector<net::OutgoingStep> steps(messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
        steps[i].stepIndex = messages[i].stepIndex;
        steps[i].bytes = messages[i].bytes;
    }
    std::vector<uint8_t> packed;
    net::packStepBatch(steps.data(), steps.size(), packed);
    if (packed.size() != size || (size != 0 && std::memcmp(packed.data(), data, size) != 0))
        std::abort();
    return 0;
}
