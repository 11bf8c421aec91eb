// One streaming parse of a JSON document over a stack of `JsonHandler`s.
//
// The root handler receives the first events; handlers push children for values they delegate.
// A handler that owns an object or array must pop itself inside the end event that closes it; one
// pushed for a scalar pops inside that value's event; the root pops at the end of the document.
// Failing that, the parse stops with "Did not find end of <handler name>".
//
// Errors are logged at warning level: "Can't open '<file>'", a file larger than
// kMaxJsonDocumentBytes by its name and size (refused unread), or "Can't parse '<name>': <reason>
// line <l>, col <c>", and then every suspended handler is told to `abandon`.
//
// The parser descends one call level per nested object or array, so a document nested deeper
// than kMaxNesting levels is refused rather than allowed to exhaust the stack.
#pragma once

#include "utils/DataSource.h"
#include "utils/JsonDepth.h"
#include "utils/JsonHandler.h"

#include <string>
#include <vector>

namespace vdl::utils {

class NestedJsonReader {
public:
    // The deepest nesting of objects and arrays a document may have.
    static constexpr int kMaxNesting = kMaxJsonNesting;

    NestedJsonReader();
    NestedJsonReader(const NestedJsonReader&) = delete;
    NestedJsonReader& operator=(const NestedJsonReader&) = delete;

    // Parses the document of `source` into `root`; true when it was whole and every handler accepted it.
    bool read(const DataSource& source, JsonHandler& root);
    // Reads the file at `path`, named in messages by the path relative to the executable folder.
    bool readFile(const std::string& path, JsonHandler& root);

    // The reason of the last handler refusal ("<handler name>: <text>"), empty if none.
    const std::string& errorMessage() const { return m_error; }

private:
    friend struct NestedJsonReaderSink;

    // ---- Event sink (called by the parser) ----
    bool onNull();
    bool onBool(bool value);
    bool onInt(int32_t value);
    bool onUint(uint32_t value);
    bool onInt64(int64_t value);
    bool onUint64(uint64_t value);
    bool onDouble(double value);
    bool onString(const char* chars, uint32_t length, bool copy);
    bool onStartObject();
    bool onEndObject(uint32_t memberCount);
    bool onStartArray();
    bool onEndArray(uint32_t elementCount);

    struct Frame {
        JsonHandler* handler;
        int depth;
    };

    void push(JsonHandler* child);
    void pop();
    void recordError(const std::string& text);
    bool afterEnd(bool result);
    // Parses NUL-terminated `text`, which is never written.
    bool parse(const char* text, size_t length, const std::string& name);
    // Parses the NUL-terminated bytes read from `path`, decoding strings in place; the file is read
    // again only to locate an error.
    bool parseFile(char* bytes, size_t length, const std::string& name, const std::string& path);
    // Logs the parse's error (line and column of its offset counted on `text` when given), abandons
    // the suspended handlers and returns false.
    bool failed(const ax::json::ParseOutcome& result, const char* text, size_t length, const std::string& name);

    JsonHandler* m_current = nullptr;
    int m_depth = 0;
    std::vector<Frame> m_stack;
    std::string m_error;
    JsonHandler::Callbacks m_callbacks;
};

} // namespace vdl::utils
