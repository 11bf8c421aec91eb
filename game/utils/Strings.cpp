/*
 * Splits, joins, searches, recases and escapes byte strings. The functions share no state and
 * return new strings, so the views passed in need to live only for the call. Letter tests are
 * plain ASCII range checks, which leaves the bytes of UTF-8 sequences untouched and the results
 * independent of the locale.
 */
#include "utils/Strings.h"

#include <algorithm>

namespace vdl::utils {

namespace {

bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

char toLower(char c)
{
    return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

enum class CaseRule { Lower, Keep };

// The camel-case converters differ only in the separator and whether letters are lowered.
std::string splitCamel(std::string_view identifier, char separator, CaseRule rule)
{
    std::string result;
    result.reserve(identifier.size() + 4);
    for (size_t i = 0; i < identifier.size(); ++i) {
        char c = identifier[i];
        if (isUpper(c) && i > 0)
            result += separator;
        result += rule == CaseRule::Lower ? toLower(c) : c;
    }
    return result;
}

} // namespace

// Empty pieces are kept: "a,,b" gives "a", "" and "b". After a trailing delimiter start equals the
// text's size, which substr accepts, so "a," gives "a" and "".
std::vector<std::string> splitString(std::string_view text, char delimiter)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string joinStrings(const std::vector<std::string>& list, std::string_view separator, size_t first, size_t end)
{
    std::string result;
    // Lets a caller pass any large end to mean the rest of the list.
    end = std::min(end, list.size());
    for (size_t i = first; i < end; ++i) {
        if (i > first)
            result += separator;
        result += list[i];
    }
    return result;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size test must come first: without it the unsigned subtraction would wrap for a suffix
    // longer than the text.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string camelToKebab(std::string_view identifier)
{
    return splitCamel(identifier, '-', CaseRule::Lower);
}

std::string camelToLowerWords(std::string_view identifier)
{
    return splitCamel(identifier, ' ', CaseRule::Lower);
}

std::string camelToWords(std::string_view identifier)
{
    return splitCamel(identifier, ' ', CaseRule::Keep);
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string result(text);
    // An empty pattern matches at every position, so the loop below would never end.
    if (from.empty())
        return result;
    size_t at = 0;
    while ((at = result.find(from, at)) != std::string::npos) {
        result.replace(at, from.size(), to);
        // Skipping the inserted text keeps a `to` that contains `from` from being replaced again.
        // It also means new matches formed across the seam are not taken: "aaa" with "aa" to "a"
        // gives "aa".
        at += to.size();
    }
    return result;
}

std::string toUpperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string toLowerAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string urlEncode(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '!' ||
                    c == '(' || c == ')' || c == '*' || c == '-' || c == '.' || c == '_';
        if (keep) {
            result += c;
        } else {
            // char may be signed; as an unsigned byte the shift gives an index from 0 to 15. The
            // byte 0xC3 becomes "%C3".
            auto byte = static_cast<unsigned char>(c);
            result += '%';
            result += kHex[byte >> 4];
            result += kHex[byte & 15];
        }
    }
    return result;
}

std::string oneLineText(std::string_view text)
{
    static const char kHex[] = "0123456789abcdef";
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The continue statements go on to the next character of the loop, past the hex step
        // below. Doubling the backslash keeps a literal backslash and n in the data distinct from
        // a real line end.
        switch (c) {
        case '\n': result += "\\n"; continue;
        case '\t': result += "\\t"; continue;
        case '\r': result += "\\r"; continue;
        case '\0': result += "\\0"; continue;
        case '\\': result += "\\\\"; continue;
        default: break;
        }
        // The comparison uses the unsigned byte, since UTF-8 bytes held in a signed char would be
        // negative and count as control bytes. Escape, 0x1b, comes out as "\x1b".
        if (byte < 0x20 || byte == 0x7f) {
            result += "\\x";
            result += kHex[byte >> 4];
            result += kHex[byte & 15];
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace vdl::utils
