#include "utils/JsonWriter.h"

#include "utils/Log.h"

#include <rapidjson/writer.h>

#include <cmath>

namespace vdl::utils {

namespace {

// RapidJSON output stream appending straight into the writer's string.
struct StringOutput {
    using Ch = char;
    std::string* text;
    void Put(char c) { text->push_back(c); }
    void Flush() {}
};

} // namespace

struct JsonWriter::Impl {
    std::string text;
    StringOutput output{&text};
    rapidjson::Writer<StringOutput> writer{output};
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

void JsonWriter::key(std::string_view name)
{
    m_impl->writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()));
}

void JsonWriter::string(std::string_view value)
{
    m_impl->writer.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}

void JsonWriter::boolean(bool value) { m_impl->writer.Bool(value); }
void JsonWriter::int32(int32_t value) { m_impl->writer.Int(value); }
void JsonWriter::uint32(uint32_t value) { m_impl->writer.Uint(value); }
void JsonWriter::int64(int64_t value) { m_impl->writer.Int64(value); }
void JsonWriter::uint64(uint64_t value) { m_impl->writer.Uint64(value); }

void JsonWriter::number(double value)
{
    if (!std::isfinite(value)) {
        // RapidJSON would write nothing and leave a member without a value.
        logger_log(LOGGER_WARNING, "JsonWriter: non-finite number written as 0.0");
        value = 0.0;
    }
    m_impl->writer.Double(value);
}

const std::string& JsonWriter::text() const { return m_impl->text; }

void JsonWriter::reset()
{
    m_impl->text.clear();
    m_impl->writer.Reset(m_impl->output);
}

} // namespace vdl::utils
