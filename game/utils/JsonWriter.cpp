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
#include <cstdint>
#include <cstring>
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

// Whether any of the eight bytes of `bytes` is a control character, a quote or a backslash: the
// bytes RapidJSON escapes (it writes UTF-8 as it is). Word-at-a-time tests, exact as a whole.
constexpr uint64_t escapeBits(uint64_t bytes)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t highs = 0x8080808080808080ull;
    const auto hasZero = [](uint64_t x) { return (x - ones) & ~x & highs; };
    const uint64_t below20 = (bytes - ones * 0x20) & ~bytes & highs;
    return below20 | hasZero(bytes ^ (ones * '"')) | hasZero(bytes ^ (ones * '\\'));
}

bool needsEscapes(std::string_view text)
{
    const char* at = text.data();
    size_t left = text.size();
    uint64_t found = 0;
    for (; left >= 8; at += 8, left -= 8) {
        uint64_t bytes;
        std::memcpy(&bytes, at, 8);
        found |= escapeBits(bytes);
    }
    for (; left > 0; ++at, --left) {
        const auto c = static_cast<unsigned char>(*at);
        found |= static_cast<uint64_t>(c < 0x20 || c == '"' || c == '\\');
    }
    return found != 0;
}

static_assert(escapeBits(0x6162636465666768ull) == 0 && escapeBits(0xC3A9E282AC7A7A7Aull) == 0);
static_assert(escapeBits(0x6122636465666768ull) != 0 && escapeBits(0x616263645C666768ull) != 0);
static_assert(escapeBits(0x616263646566671Full) != 0 && escapeBits(0x0061626364656667ull) != 0);

// RapidJSON's writer with faster forms of its commonest values; each writes what RapidJSON's
// own form writes.
class DocumentWriter : public rapidjson::Writer<TextBuffer> {
public:
    explicit DocumentWriter(TextBuffer& output)
        : Writer(output)
    {
    }

    // A string or member name; copied whole when it needs no escapes, as most do.
    void text(std::string_view value)
    {
        Prefix(rapidjson::kStringType);
        if (needsEscapes(value)) [[unlikely]] {
            WriteString(value.data(), static_cast<rapidjson::SizeType>(value.size()));
        } else {
            char* out = os_->room(value.size() + 2);
            *out++ = '"';
            // An empty view may hold no pointer at all, which memcpy must not be given.
            if (!value.empty())
                std::memcpy(out, value.data(), value.size());
            out += value.size();
            *out++ = '"';
            os_->advance(out);
        }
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
