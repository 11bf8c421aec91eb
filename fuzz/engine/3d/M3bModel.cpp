// Binary models from outside (".m3b"): any bytes load or fail without reading outside the file or
// allocating beyond what it could describe, and every request gives records that hold together.
#include "../../QuietFuzzing.h"
#include "ModelChecks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    modelfuzz::loadEverything(data, size, "m3b");
    return 0;
}
