// Fuzzes packed content-hash lists (version files and the service's version downloads): any bytes
// unpack to a list, possibly empty, which then compares with a scenario list, never a crash.
#include "../../QuietFuzzing.h"

#include "net/ContentHash.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        logger_setLevel(LOGGER_FATAL + 1);
        return true;
    }();
    (void)quiet;
    uint64_t checksum = 0;
    const net::ContentHash version(data, size, &checksum);
    const net::ContentHash scenario(data, size, nullptr);
    std::vector<std::string> differences;
    net::ContentHash::matchesVersion(scenario, version, differences);
    return 0;
}
