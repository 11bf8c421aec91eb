// JSON texts nested deeper than any reader may follow, for the tests of the nesting bound.
#pragma once

#include <string>
#include <string_view>

namespace vdl::test {

// `open` repeated `levels` times, then `close` as often ("[[[]]]", or objects with "{\"a\":", "}").
inline std::string nestedJson(int levels, std::string_view open, std::string_view close)
{
    std::string text;
    text.reserve((open.size() + close.size()) * static_cast<std::size_t>(levels));
    for (int i = 0; i < levels; ++i)
        text += open;
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

// Arrays nested 300,000 deep: far past the stack of any parser that would follow them.
inline std::string hostileJson()
{
    return nestedJson(300000, "[", "]");
}

} // namespace vdl::test
