// RapidJSON's compact writer over our own output buffer.
//
// The buffer is a std::string used as raw room: its size is the room, a cursor marks the end of
// the text, and the text is cut to length only when it is handed out, so it needs no copy.
// RapidJSON's writer keeps the structure (commas, colons, nesting) and escapes strings; the
// values that make up most of a save (numbers and names that need no escaping) are formatted
// straight into the room by RapidJSON's own conversions, instead of through a buffer and a
// store per character. The bytes are exactly those RapidJSON's writer would produce.
#include "utils/JsonWriter.h"

#include "utils/Log.h"

#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace vdl::utils {

namespace {

class TextBuffer {
public:
    using Ch = char;

    void Put(char c)
    {
        if (m_cursor == m_end)
            grow(1);
        *m_cursor++ = c;
    }
    void Flush() {}

    void makeRoom(size_t count)
    {
        if (static_cast<size_t>(m_end - m_cursor) < count)
            grow(count);
    }
    void putUnchecked(char c) { *m_cursor++ = c; }
    // At least `count` bytes of room at the end of the text, to fill and then `advance` over.
    char* room(size_t count)
    {
        makeRoom(count);
        return m_cursor;
    }
    void advance(char* end) { m_cursor = end; }

    // Cuts the room off, so `bytes` holds exactly the text.
    std::string& finish()
    {
        const size_t used = length();
        m_bytes.resize(used);
        point(used);
        m_end = m_cursor;
        return m_bytes;
    }
    void clear()
    {
        m_bytes.clear();
        m_cursor = m_end = m_bytes.data();
    }
    std::string take()
    {
        finish();
        std::string text = std::move(m_bytes);
        m_bytes = std::string();
        m_cursor = m_end = m_bytes.data();
        return text;
    }

private:
    size_t length() const { return static_cast<size_t>(m_cursor - m_bytes.data()); }
    void point(size_t used)
    {
        m_cursor = m_bytes.data() + used;
        m_end = m_bytes.data() + m_bytes.size();
    }
    void grow(size_t count)
    {
        const size_t used = length();
        // Doubling keeps the total copying linear in the text's length.
        m_bytes.resize(std::max({used + count, m_bytes.size() * 2, size_t{256}}));
        point(used);
    }

    std::string m_bytes;
    char* m_cursor = m_bytes.data();
    char* m_end = m_bytes.data();
};

// Found by RapidJSON's unqualified calls through argument-dependent lookup; they replace its
// generic forms, which would check for room on every character.
inline void PutReserve(TextBuffer& stream, size_t count) { stream.makeRoom(count); }
inline void PutUnsafe(TextBuffer& stream, char c) { stream.putUnchecked(c); }

// RapidJSON's writer with faster forms of its commonest values; each writes what RapidJSON's
// own form writes.
class DocumentWriter : public rapidjson::Writer<TextBuffer> {
public:
    explicit DocumentWriter(TextBuffer& output)
        : Writer(output)
    {
    }

    // A string or member name; one copied without escapes when none is needed.
    void text(std::string_view value)
    {
        Prefix(rapidjson::kStringType);
        char* const start = os_->room(value.size() + 2);
        char* out = start;
        *out++ = '"';
        for (const char c : value) {
            if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\') [[unlikely]] {
                // RapidJSON escapes it, from the opening quote on.
                WriteString(value.data(), static_cast<rapidjson::SizeType>(value.size()));
                EndValue(true);
                return;
            }
            *out++ = c;
        }
        *out++ = '"';
        os_->advance(out);
        EndValue(true);
    }

    // Formats a number with `convert(value, room)`, which returns the end of what it wrote.
    template <size_t MaxLength, typename T, typename Convert>
    void number(T value, Convert convert)
    {
        Prefix(rapidjson::kNumberType);
        os_->advance(convert(value, os_->room(MaxLength)));
        EndValue(true);
    }
    void finite(double value)
    {
        number<25>(value, [this](double d, char* out) { return rapidjson::internal::dtoa(d, out, maxDecimalPlaces_); });
    }
};

} // namespace

struct JsonWriter::Impl {
    TextBuffer output;
    DocumentWriter writer{output};
};

JsonWriter::JsonWriter()
    : m_impl(std::make_unique<Impl>())
{
}

JsonWriter::~JsonWriter() = default;

void JsonWriter::startObject() { m_impl->writer.StartObject(); }
void JsonWriter::endObject() { m_impl->writer.EndObject(); }
void JsonWriter::startArray() { m_impl->writer.StartArray(); }
void JsonWriter::endArray() { m_impl->writer.EndArray(); }

void JsonWriter::key(std::string_view name) { m_impl->writer.text(name); }
void JsonWriter::string(std::string_view value) { m_impl->writer.text(value); }
void JsonWriter::boolean(bool value) { m_impl->writer.Bool(value); }

void JsonWriter::int32(int32_t value)
{
    m_impl->writer.number<11>(value, [](int32_t i, char* out) { return rapidjson::internal::i32toa(i, out); });
}

void JsonWriter::uint32(uint32_t value)
{
    m_impl->writer.number<10>(value, [](uint32_t u, char* out) { return rapidjson::internal::u32toa(u, out); });
}

void JsonWriter::int64(int64_t value)
{
    m_impl->writer.number<21>(value, [](int64_t i, char* out) { return rapidjson::internal::i64toa(i, out); });
}

void JsonWriter::uint64(uint64_t value)
{
    m_impl->writer.number<20>(value, [](uint64_t u, char* out) { return rapidjson::internal::u64toa(u, out); });
}

void JsonWriter::number(double value)
{
    if (!std::isfinite(value)) [[unlikely]] {
        // RapidJSON would write nothing and leave a member without a value.
        logger_log(LOGGER_WARNING, "JsonWriter: non-finite number written as 0.0");
        value = 0.0;
    }
    m_impl->writer.finite(value);
}

void JsonWriter::reserve(size_t bytes) { m_impl->output.makeRoom(bytes); }

const std::string& JsonWriter::text() const { return m_impl->output.finish(); }

std::string JsonWriter::takeText()
{
    std::string text = m_impl->output.take();
    m_impl->writer.Reset(m_impl->output);
    return text;
}

void JsonWriter::reset()
{
    m_impl->output.clear();
    m_impl->writer.Reset(m_impl->output);
}

} // namespace vdl::utils
