// The one JSON reader (header only, so that the build-time tools use it too): every JSON text the engine, the game, the tools and the fuzz targets read is
// parsed here, with a bound on how deeply objects and arrays may nest.
//
// RapidJSON's recursive parser, and every reader that walks a parsed tree, descends one call per
// nested object or array: a text nested a few hundred thousand levels deep (a damaged or hostile
// file, a saved game, a peer's answer) would exhaust the stack. Each parse below counts the
// nesting and stops at the first object or array opened deeper than kMaxNesting levels, reporting
// `tooDeep`. The parse flags and streams are the callers' own, passed through unchanged, so a text
// within the bound gives exactly the events, values and errors RapidJSON gives it directly.
//
// The test "json_parse_check" fails on a call of RapidJSON's parse entry points in any other file.
#pragma once

#include "base/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/error/error.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ax::json {

// The deepest nesting of objects and arrays a JSON text may have, unless its reader asks for another
// bound.
inline constexpr int kMaxNesting = 512;

// The reason given for a text nested deeper than `limit`: "Nested deeper than 512 levels".
inline std::string tooDeepReason(int limit = kMaxNesting)
{
    return "Nested deeper than " + std::to_string(limit) + " levels";
}

// The outcome of one parse.
struct ParseOutcome {
    rapidjson::ParseErrorCode code = rapidjson::kParseErrorNone;
    std::size_t offset = 0; // where the parse stopped, in bytes from the start of the text
    bool tooDeep = false;   // stopped by the nesting bound (code is then kParseErrorTermination)
    int limit = kMaxNesting; // the bound

    explicit operator bool() const { return code == rapidjson::kParseErrorNone; }
    // tooDeepReason() for a text nested too deeply, otherwise RapidJSON's English text for the code.
    std::string reason() const { return tooDeep ? tooDeepReason(limit) : std::string(rapidjson::GetParseError_En(code)); }
    // `lead` and tooDeepReason() for a text nested too deeply, otherwise nothing: for a message that
    // names other errors by RapidJSON's code alone, or not at all.
    std::string tooDeepNote(std::string_view lead) const
    {
        return tooDeep ? std::string(lead) + tooDeepReason(limit) : std::string();
    }
};

// For a reader that drops a text that does not parse without a word: logs "<reader>: can't read
// '<file>': Nested deeper than 512 levels" at warning level when the parse stopped at the bound.
inline void warnIfTooDeep(const ParseOutcome& outcome, std::string_view reader, std::string_view file)
{
    if (outcome.tooDeep)
        log(LogLevel::Warn, "{}{}: can't read '{}': {}\n", reader, file, outcome.reason());
}

// Forwards RapidJSON's events to `Inner` and stops the parse (kParseErrorTermination) at the first
// object or array opened deeper than `limit`.
template <class Inner>
class DepthLimitedHandler {
public:
    explicit DepthLimitedHandler(Inner& inner, int limit = kMaxNesting) : m_inner(inner), m_limit(limit) {}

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
        if (++m_depth <= m_limit)
            return true;
        m_tooDeep = true;
        return false;
    }

    Inner& m_inner;
    int m_limit;
    int m_depth = 0;
    bool m_tooDeep = false;
};

// Streams events of the text in `stream` to `handler` (RapidJSON's handler concept), as
// rapidjson::Reader::Parse<Flags> does, within the nesting bound. Every parse below takes the bound
// last: kMaxNesting unless a reader that neither parses nor walks by recursion needs more room.
template <unsigned Flags = rapidjson::kParseDefaultFlags, class Stream, class Handler>
ParseOutcome parse(Stream& stream, Handler& handler, int limit = kMaxNesting)
{
    DepthLimitedHandler<Handler> bounded(handler, limit);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result = reader.template Parse<Flags>(stream, bounded);
    return {result.Code(), result.Offset(), bounded.tooDeep(), limit};
}

namespace json_reader {

// Fills a document from one bounded parse of `stream`; Populate moves the root into place on success.
template <unsigned Flags, class Stream>
struct DocumentParse {
    Stream& stream;
    int limit;
    ParseOutcome& outcome;

    template <class Document>
    bool operator()(Document& document)
    {
        outcome = parse<Flags>(stream, document, limit);
        return bool(outcome);
    }
};

template <unsigned Flags, class Document, class Stream>
ParseOutcome parseDocumentFrom(Document& document, Stream& stream, int limit)
{
    ParseOutcome outcome;
    DocumentParse<Flags, Stream> fill{stream, limit, outcome};
    document.Populate(fill);
    // Unlike RapidJSON's own parse, a failed one leaves nothing of an earlier value: the document's
    // own error state is not set by this parse, so a caller must not mistake the old value for the
    // text's.
    if (!outcome)
        document.SetNull();
    return outcome;
}

} // namespace json_reader

// Parses `length` bytes at `text` (need not be terminated) into `document`: Document::Parse<Flags>
// (text, length) within the nesting bound. On failure the document is null; its own HasParseError()
// is not set, the outcome tells.
template <unsigned Flags = rapidjson::kParseDefaultFlags, class Document>
ParseOutcome parseDocument(Document& document, const char* text, std::size_t length, int limit = kMaxNesting)
{
    rapidjson::MemoryStream bytes(text != nullptr ? text : "", text != nullptr ? length : 0);
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(bytes);
    return json_reader::parseDocumentFrom<Flags>(document, stream, limit);
}

// Parses the NUL-terminated `text` into `document`: Document::Parse<Flags>(text) within the bound.
// (A name of its own: an overload of parseDocument would take a length for the bound.)
template <unsigned Flags = rapidjson::kParseDefaultFlags, class Document>
ParseOutcome parseTerminatedDocument(Document& document, const char* text, int limit = kMaxNesting)
{
    rapidjson::StringStream stream(text != nullptr ? text : "");
    return json_reader::parseDocumentFrom<Flags>(document, stream, limit);
}

// Parses the NUL-terminated `text` into `document`, decoding strings where they lie:
// Document::ParseInsitu<Flags>(text) within the bound. The document's strings point into `text`.
template <unsigned Flags = rapidjson::kParseDefaultFlags, class Document>
ParseOutcome parseDocumentInsitu(Document& document, char* text, int limit = kMaxNesting)
{
    rapidjson::InsituStringStream stream(text);
    return json_reader::parseDocumentFrom<Flags | rapidjson::kParseInsituFlag>(document, stream, limit);
}

} // namespace ax::json
