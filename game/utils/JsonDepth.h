// JSON read with a bound on nesting, and the line and column of a parse error.
//
// RapidJSON's recursive parser, and every reader that walks a parsed tree, descends one call per
// nested object or array: a file nested a few hundred thousand levels deep (a damaged or hostile
// mod, settings or scores file) would exhaust the stack. Every JSON text the game reads therefore
// goes through a handler that stops the parse past kMaxJsonNesting levels, or through RapidJSON's
// iterative parser into a handler that does not recurse.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vdl::utils {

// The deepest nesting of objects and arrays a JSON text may have.
inline constexpr int kMaxJsonNesting = 512;

// The reason given for a text nested deeper than kMaxJsonNesting.
std::string tooDeepJsonReason();

struct TextPosition {
    int line = 1;
    int col = 1;
};

// Line and column of a byte offset into `text`, as every parser message of the game counts them:
// line 1, col 1; each character before the offset that is a newline adds a line and sets the
// column to 0, every other character adds 1. An offset at the very end of the text (where a
// truncated file fails) counts every character; one beyond it gives line 1, col 1.
TextPosition textPosition(std::string_view text, std::size_t offset);

// Forwards RapidJSON's events to `Inner` and stops the parse (kParseErrorTermination) at the
// first object or array opened deeper than kMaxJsonNesting.
template <class Inner>
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(Inner& inner) : m_inner(inner) {}

    bool tooDeep() const { return m_tooDeep; }

    bool Null() { return m_inner.Null(); }
    bool Bool(bool b) { return m_inner.Bool(b); }
    bool Int(int i) { return m_inner.Int(i); }
    bool Uint(unsigned u) { return m_inner.Uint(u); }
    bool Int64(int64_t i) { return m_inner.Int64(i); }
    bool Uint64(uint64_t u) { return m_inner.Uint64(u); }
    bool Double(double d) { return m_inner.Double(d); }
    bool RawNumber(const char* str, rapidjson::SizeType length, bool copy) { return m_inner.RawNumber(str, length, copy); }
    bool String(const char* str, rapidjson::SizeType length, bool copy) { return m_inner.String(str, length, copy); }
    bool Key(const char* str, rapidjson::SizeType length, bool copy) { return m_inner.Key(str, length, copy); }
    bool StartObject() { return enter() && m_inner.StartObject(); }
    bool EndObject(rapidjson::SizeType count)
    {
        --m_depth;
        return m_inner.EndObject(count);
    }
    bool StartArray() { return enter() && m_inner.StartArray(); }
    bool EndArray(rapidjson::SizeType count)
    {
        --m_depth;
        return m_inner.EndArray(count);
    }

private:
    bool enter()
    {
        if (++m_depth <= kMaxJsonNesting)
            return true;
        m_tooDeep = true;
        return false;
    }

    Inner& m_inner;
    int m_depth = 0;
    bool m_tooDeep = false;
};

// The outcome of parsing a whole JSON text into a document.
struct JsonParseResult {
    rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
    std::size_t offset = 0; // where the parse stopped, in bytes from the start of the text
    bool tooDeep = false;

    explicit operator bool() const { return code == rapidjson::kParseErrorNone; }
    // RapidJSON's English text for the code, or the nesting reason.
    std::string reason() const;
};

// Parses `length` bytes of `text` (need not be terminated) into `document`, refusing nesting
// deeper than kMaxJsonNesting. On failure the document is left null.
JsonParseResult parseJsonDocument(rapidjson::Document& document, const char* text, std::size_t length);
inline JsonParseResult parseJsonDocument(rapidjson::Document& document, std::string_view text)
{
    return parseJsonDocument(document, text.data(), text.size());
}

} // namespace vdl::utils
