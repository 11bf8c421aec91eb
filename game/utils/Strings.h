// Byte-string functions shared by the whole game. Only ASCII letters count as letters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vdl::utils {

// Every piece between delimiters, always including the piece after the last one ("" gives {""}).
std::vector<std::string> splitString(std::string_view text, char delimiter);

// Elements [first, end) of `list` joined by `separator`; empty when first >= end.
std::string joinStrings(const std::vector<std::string>& list, std::string_view separator, size_t first, size_t end);

// Byte-wise prefix test; false when the prefix is longer than the text.
bool startsWith(std::string_view text, std::string_view prefix);

// Byte-wise suffix test; an empty suffix gives true.
bool endsWith(std::string_view text, std::string_view suffix);

// "EndTurn" -> "end-turn": '-' before every upper-case letter but the first character, all lowered.
std::string camelToKebab(std::string_view identifier);

// "EndTurn" -> "end turn".
std::string camelToLowerWords(std::string_view identifier);

// "EndTurn" -> "End Turn": a space before every upper-case letter but the first character.
std::string camelToWords(std::string_view identifier);

// Replaces every `from` left to right, resuming after the inserted text; an empty `from` changes nothing.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Every ASCII letter in upper (or lower) case; other bytes unchanged.
std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);

// Percent-encodes every byte but ASCII letters, digits and ! ( ) * - . _ (upper-case hex digits).
std::string urlEncode(std::string_view text);

// Text from data shown on one line of the program's own output: every control byte (newline, NUL,
// escape, DEL, ...) as \n, \t, \r, \0 or \xNN and a backslash doubled, so no text can begin a
// line of its own or cut one short; other bytes (UTF-8 included) unchanged.
std::string oneLineText(std::string_view text);

} // namespace vdl::utils
