// Where a value of a parsed JSON document stands in the document's text, for messages that must
// say "line %d, col %d" about a document that was read as a tree.
#pragma once

#include <rapidjson/fwd.h>

#include <string_view>

namespace staticmodel {

struct JsonLocation {
    int line = 1;
    int col = 1;
};

// The line and column of `target` (a value inside `root`, which was parsed from `text`). Lines
// count from 1; the column counts the characters before the value on its line. Line 1, col 1 when
// the value cannot be found.
JsonLocation locateJsonValue(std::string_view text, const rapidjson::Value& root, const rapidjson::Value* target);

// Line and column of a byte offset into `text`, counted the way every parser message of the game
// counts them: line 1, col 1; each character before the offset that is a newline adds a line and
// sets the column to 0, every other character adds 1 to the column (vdl::utils::textPosition).
JsonLocation locationOfOffset(std::string_view text, std::size_t offset);

} // namespace staticmodel
