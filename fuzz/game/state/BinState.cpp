// Fuzzes the loader of ".bin" saves: any bytes must decode to text of the declared length or
// fail with a logged reason, never crash or read past the buffer; text that decodes must encode
// back to a file that decodes to the same text.
#include "../../QuietFuzzing.h"
#include "state/SaveFiles.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    logger_setLevel(LOGGER_FATAL + 1);
    std::string text;
    if (!state::decodeBinState(data, size, "fuzz.bin", text))
        return 0;
    std::vector<unsigned char> file;
    if (!state::encodeBinState(text, file))
        std::abort();
    std::string back;
    if (!state::decodeBinState(file.data(), file.size(), "fuzz.bin", back) || back != text)
        std::abort();
    return 0;
}
