// A compact JSON writer for component values, entity lists and state documents.
//
// Calls append to `text()` as they are made; the caller keeps keys and values in a valid order
// (a key before every member value, balanced starts and ends). Floats are written as the double
// they widen to, in the shortest form that reads back to that double: 0.99f is written as
// 0.9900000095367432, 1.0f as 1.0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vdl::utils {

class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void startObject();
    void endObject();
    void startArray();
    void endArray();
    // A member name inside an object.
    void key(std::string_view name);
    void string(std::string_view value);
    void boolean(bool value);
    void int32(int32_t value);
    void uint32(uint32_t value);
    void int64(int64_t value);
    void uint64(uint64_t value);
    // A number in shortest round-trip form; a non-finite value is written as 0.0 (JSON has no
    // form for it) with a warning.
    void number(double value);

    // Makes room for at least `bytes` more bytes of text, so a writer that knows its size
    // grows its buffer once.
    void reserve(size_t bytes);

    // Everything written so far; valid until the next call that writes.
    const std::string& text() const;
    // Hands the text over without a copy and starts a new document.
    std::string takeText();
    // Forgets the text and starts a new document.
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace vdl::utils
