// Builds binary model files byte by byte for the tests: a header, a reference table whose
// offsets are filled in as the sections are appended, and little-endian values.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace modeltest {

class M3bBytes {
public:
    // Magic, version bytes and a reference table of the given (id, type) pairs; offsets follow
    // from section().
    M3bBytes(std::uint8_t major, std::uint8_t minor, const std::vector<std::pair<std::string, std::uint32_t>>& references)
    {
        bytes.assign({'M', '3', 'B', 0, major, minor});
        u32(static_cast<std::uint32_t>(references.size()));
        for (const auto& [id, type] : references) {
            str(id);
            u32(type);
            offsets.push_back(bytes.size());
            u32(0);
        }
    }

    // The next bytes start the section of reference `index`.
    M3bBytes& section(std::size_t index)
    {
        const auto at = static_cast<std::uint32_t>(bytes.size());
        std::memcpy(bytes.data() + offsets[index], &at, 4);
        return *this;
    }
    M3bBytes& u8(std::uint8_t value) { bytes.push_back(value); return *this; }
    M3bBytes& u16(std::uint16_t value) { return raw(&value, 2); }
    M3bBytes& u32(std::uint32_t value) { return raw(&value, 4); }
    M3bBytes& f32(float value) { return raw(&value, 4); }
    M3bBytes& floats(std::initializer_list<float> values)
    {
        for (float value : values)
            f32(value);
        return *this;
    }
    M3bBytes& str(const std::string& text)
    {
        u32(static_cast<std::uint32_t>(text.size()));
        return raw(text.data(), text.size());
    }
    // Sixteen floats: the identity with a translation.
    M3bBytes& matrix(float tx = 0, float ty = 0, float tz = 0)
    {
        return floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1});
    }
    M3bBytes& raw(const void* data, std::size_t size)
    {
        const auto* from = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), from, from + size);
        return *this;
    }
    std::string text() const { return std::string(bytes.begin(), bytes.end()); }

    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> offsets;
};

} // namespace modeltest
