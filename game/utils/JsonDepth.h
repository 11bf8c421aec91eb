// JSON read with a bound on nesting, and the line and column of a parse error.
//
// The game's names for the engine's one JSON reader (base/JsonReader.h), which every JSON text
// goes through: RapidJSON's recursive parser, and every reader that walks a parsed tree, descends
// one call per nested object or array, so a text nested deeper than kMaxJsonNesting is refused
// rather than allowed to exhaust the stack.
#pragma once

#include "base/JsonReader.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vdl::utils {

// The deepest nesting of objects and arrays a JSON text may have.
inline constexpr int kMaxJsonNesting = ax::json::kMaxNesting;

// The reason given for a text nested deeper than kMaxJsonNesting.
inline std::string tooDeepJsonReason()
{
    return ax::json::tooDeepReason();
}

struct TextPosition {
    int line = 1;
    int col = 1;
};

// Line and column of a byte offset into `text`, as every parser message of the game counts them:
// line 1, col 1; each character before the offset that is a newline adds a line and sets the
// column to 0, every other character adds 1. An offset at the very end of the text (where a
// truncated file fails) counts every character; one beyond it gives line 1, col 1.
TextPosition textPosition(std::string_view text, std::size_t offset);

// Forwards RapidJSON's events to `Inner` and stops the parse at the first object or array opened
// deeper than kMaxJsonNesting.
template <class Inner>
using DepthLimitedHandler = ax::json::DepthLimitedHandler<Inner>;

// The outcome of parsing a whole JSON text: code, offset, tooDeep and reason().
using JsonParseResult = ax::json::ParseOutcome;

// Parses `length` bytes of `text` (need not be terminated) into `document` with the default flags,
// refusing nesting deeper than kMaxJsonNesting. On failure the document is left null.
inline JsonParseResult parseJsonDocument(rapidjson::Document& document, const char* text, std::size_t length)
{
    return ax::json::parseDocument(document, text, length);
}
inline JsonParseResult parseJsonDocument(rapidjson::Document& document, std::string_view text)
{
    return parseJsonDocument(document, text.data(), text.size());
}

} // namespace vdl::utils
