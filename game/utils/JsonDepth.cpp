#include "utils/JsonDepth.h"

namespace vdl::utils {

TextPosition textPosition(std::string_view text, std::size_t offset)
{
    TextPosition position;
    if (offset > text.size())
        return position;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++position.line;
            position.col = 0;
        } else {
            ++position.col;
        }
    }
    return position;
}

} // namespace vdl::utils
