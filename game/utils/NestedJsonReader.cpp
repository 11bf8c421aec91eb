// The reader forwards RapidJSON's SAX events to the current handler and keeps, per handler, the
// depth of objects and arrays opened inside its part of the document. A push suspends the current
// handler with its depth on a stack; a pop resumes it. An end event that brings the current
// handler's depth to 0 without the handler popping means the handler lost track of its value.
#include "utils/NestedJsonReader.h"

#include "utils/Files.h"
#include "utils/JsonDepth.h"
#include "utils/Log.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstring>

namespace vdl::utils {

// RapidJSON's handler concept, bound to a reader.
struct NestedJsonReaderSink {
    NestedJsonReader& reader;

    bool Null() { return reader.onNull(); }
    bool Bool(bool b) { return reader.onBool(b); }
    bool Int(int i) { return reader.onInt(i); }
    bool Uint(unsigned u) { return reader.onUint(u); }
    bool Int64(int64_t i) { return reader.onInt64(i); }
    bool Uint64(uint64_t u) { return reader.onUint64(u); }
    bool Double(double d) { return reader.onDouble(d); }
    // Handlers are told the characters are theirs to copy, whether the parse decoded them in the
    // file's own buffer or in the parser's.
    bool RawNumber(const char* str, rapidjson::SizeType length, bool) { return reader.onString(str, length, true); }
    bool String(const char* str, rapidjson::SizeType length, bool) { return reader.onString(str, length, true); }
    bool Key(const char* str, rapidjson::SizeType length, bool) { return reader.onString(str, length, true); }
    bool StartObject() { return reader.onStartObject(); }
    bool EndObject(rapidjson::SizeType count) { return reader.onEndObject(count); }
    bool StartArray() { return reader.onStartArray(); }
    bool EndArray(rapidjson::SizeType count) { return reader.onEndArray(count); }
};

NestedJsonReader::NestedJsonReader()
{
    m_callbacks.context = this;
    m_callbacks.pushHandler = [](void* reader, JsonHandler* child) { static_cast<NestedJsonReader*>(reader)->push(child); };
    m_callbacks.popHandler = [](void* reader) { static_cast<NestedJsonReader*>(reader)->pop(); };
    m_callbacks.reportError = [](void* reader, const std::string& text) {
        static_cast<NestedJsonReader*>(reader)->recordError(text);
    };
}

void NestedJsonReader::push(JsonHandler* child)
{
    m_stack.push_back({m_current, m_depth});
    m_current = child;
    m_depth = 0;
}

void NestedJsonReader::pop()
{
    if (m_stack.empty()) {
        m_current = nullptr;
        return;
    }
    Frame frame = m_stack.back();
    m_stack.pop_back();
    JsonHandler* ending = m_current;
    frame.handler->childFinished(ending);
    m_current = frame.handler;
    m_depth = frame.depth;
}

void NestedJsonReader::recordError(const std::string& text)
{
    m_error = m_current != nullptr ? m_current->name() + ": " + text : text;
}

// ---- Event forwarding ----

bool NestedJsonReader::onNull() { return m_current != nullptr && m_current->onNull(); }
bool NestedJsonReader::onBool(bool value) { return m_current != nullptr && m_current->onBool(value); }
bool NestedJsonReader::onInt(int32_t value) { return m_current != nullptr && m_current->onInt(value); }
bool NestedJsonReader::onUint(uint32_t value) { return m_current != nullptr && m_current->onUint(value); }
bool NestedJsonReader::onInt64(int64_t value) { return m_current != nullptr && m_current->onInt64(value); }
bool NestedJsonReader::onUint64(uint64_t value) { return m_current != nullptr && m_current->onUint64(value); }
bool NestedJsonReader::onDouble(double value) { return m_current != nullptr && m_current->onDouble(value); }

bool NestedJsonReader::onString(const char* chars, uint32_t length, bool copy)
{
    return m_current != nullptr && m_current->onString(chars, length, copy);
}

bool NestedJsonReader::onStartObject()
{
    if (m_current == nullptr)
        return false;
    bool result = m_current->onStartObject();
    ++m_depth;
    return result;
}

bool NestedJsonReader::onStartArray()
{
    if (m_current == nullptr)
        return false;
    bool result = m_current->onStartArray();
    ++m_depth;
    return result;
}

bool NestedJsonReader::afterEnd(bool result)
{
    if (!result)
        return false;
    if (m_current != nullptr && m_depth <= 0) {
        recordError("Did not find end of " + m_current->name());
        return false;
    }
    return true;
}

bool NestedJsonReader::onEndObject(uint32_t memberCount)
{
    if (m_current == nullptr) {
        recordError("Ended object with no current handler");
        return false;
    }
    --m_depth;
    return afterEnd(m_current->onEndObject(memberCount));
}

bool NestedJsonReader::onEndArray(uint32_t elementCount)
{
    if (m_current == nullptr)
        return false;
    --m_depth;
    return afterEnd(m_current->onEndArray(elementCount));
}

// ---- Reading ----

bool NestedJsonReader::parse(const char* text, size_t length, const std::string& name)
{
    NestedJsonReaderSink sink{*this};
    rapidjson::StringStream stream(text);
    const ax::json::ParseOutcome result = ax::json::parse(stream, sink);
    return bool(result) || failed(result, text, length, name);
}

bool NestedJsonReader::parseFile(char* bytes, size_t length, const std::string& name, const std::string& path)
{
    // The bytes are our own copy of the file: strings are decoded where they lie instead of being
    // copied into the parser's buffer first.
    NestedJsonReaderSink sink{*this};
    rapidjson::InsituStringStream stream(bytes);
    const ax::json::ParseOutcome result = ax::json::parse<rapidjson::kParseInsituFlag>(stream, sink);
    if (result)
        return true;
    // Decoding in place may have written line feeds (from "\n") before the error: lines are
    // counted on the file as it stands.
    std::string original;
    const bool same = readDocumentFile(path, original) == DocumentRead::Read && original.size() == length;
    return failed(result, same ? original.c_str() : nullptr, length, name);
}

bool NestedJsonReader::failed(const ax::json::ParseOutcome& result, const char* text, size_t length,
    const std::string& name)
{
    const int code = result.code;
    if (result.tooDeep)
        m_error = tooDeepJsonReason();
    // A truncated text fails at its very end: that offset is counted too.
    const TextPosition where =
        text != nullptr ? textPosition(std::string_view(text, length), result.offset) : TextPosition{};
    const int line = where.line;
    const int column = where.col;
    if (code == rapidjson::kParseErrorTermination && !m_error.empty())
        logger_log(LOGGER_ERROR, "Can't parse '%s': %s   line %d, col %d", name.c_str(), m_error.c_str(), line,
                   column);
    else
        logger_log(LOGGER_ERROR, "Can't parse '%s': JSON error '%s'   line %d, col %d", name.c_str(),
                   rapidjson::GetParseError_En(static_cast<rapidjson::ParseErrorCode>(code)), line, column);

    for (auto frame = m_stack.rbegin(); frame != m_stack.rend(); ++frame)
        frame->handler->abandon();
    m_stack.clear();
    return false;
}

bool NestedJsonReader::read(const DataSource& source, JsonHandler& root)
{
    root.setCallbacks(&m_callbacks);
    m_current = &root;
    m_stack.clear();
    m_depth = 0;
    m_error.clear();

    if (!source.path.empty()) {
        std::string bytes;
        const DocumentRead outcome = readDocumentFile(source.path, bytes);
        if (outcome == DocumentRead::Read)
            return parseFile(bytes.data(), bytes.size(), source.name, source.path);
        // A file too large to read has been named with its size already.
        if (outcome == DocumentRead::Missing)
            logger_log(LOGGER_WARNING, "Can't open '%s'", relativeToExecutableDirectory(source.path).c_str());
        return false;
    }
    const char* text = source.text != nullptr ? source.text : "";
    return parse(text, std::strlen(text), source.name);
}

bool NestedJsonReader::readFile(const std::string& path, JsonHandler& root)
{
    return read(DataSource::fromFile(path, relativeToExecutableDirectory(path)), root);
}

} // namespace vdl::utils
