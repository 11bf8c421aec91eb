// Fuzzes the script scanner: any bytes, in every mode the input leads it into, must give tokens
// up to the end token, never a crash or a hang. The token texts of strings are unescaped too.
#include "../../QuietFuzzing.h"
#include "scripting/Scanner.h"
#include "utils/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    logger_setLevel(LOGGER_FATAL);
    const std::string text(reinterpret_cast<const char*>(data), size);
    scripting::Scanner scanner;
    scanner.scanString(text);
    size_t tokens = 0;
    for (scripting::TokenType type; (type = scanner.next()) != scripting::TokenType::End; ++tokens) {
        const scripting::Token token = scanner.token(type);
        (void)token;
        // Every token consumes at least one byte.
        if (tokens > size)
            __builtin_trap();
    }
    return 0;
}
