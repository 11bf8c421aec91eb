// Generated maps for the tests that pin the searches' results: hills of four levels, woods and
// other secondary terrain, water, and hex sides of every kind, scattered by a fixed generator so
// that the same seed always gives the same map. And a digest to compare long results by.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace vdl::test {

// FNV-1a over whatever is fed to it; the tests compare the result with a value recorded once.
class Digest {
public:
    void add(const void* data, size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            m_value ^= bytes[i];
            m_value *= 0x100000001b3ull;
        }
    }
    void add(int64_t value) { add(&value, sizeof value); }
    void add(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add(static_cast<int64_t>(bits));
    }
    uint64_t value() const { return m_value; }

private:
    uint64_t m_value = 0xcbf29ce484222325ull;
};

inline std::string base64(const unsigned char* bytes, size_t size)
{
    static const char* const kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < size; i += 3) {
        const uint32_t chunk = (uint32_t{bytes[i]} << 16) | (i + 1 < size ? uint32_t{bytes[i + 1]} << 8 : 0u) |
            (i + 2 < size ? uint32_t{bytes[i + 2]} : 0u);
        text += kAlphabet[(chunk >> 18) & 63];
        text += kAlphabet[(chunk >> 12) & 63];
        text += i + 1 < size ? kAlphabet[(chunk >> 6) & 63] : '=';
        text += i + 2 < size ? kAlphabet[chunk & 63] : '=';
    }
    return text;
}

// A world file of `cols` x `rows` hexes drawn from `seed`. Only the generator's raw outputs are
// used (no distributions), so every standard library gives the same map.
inline std::string generatedWorldText(int cols, int rows, uint32_t seed)
{
    constexpr int kSideTypes = 14;
    std::mt19937 random(seed);
    std::string text = "{\"map\":{\"cols\":" + std::to_string(cols) + ",\"rows\":" + std::to_string(rows) +
        ",\"hsttc\":" + std::to_string(kSideTypes) + ",\"hexes\":[";
    for (int i = 0; i < cols * rows; ++i) {
        std::string hex;
        const uint32_t height = random() % 20;
        if (height >= 10)
            hex += ",\"e\":" + std::to_string(height >= 19 ? 3 : height >= 16 ? 2 : 1);
        if (random() % 6 == 0)
            hex += ",\"t2\":" + std::to_string(1 + random() % 7);
        if (random() % 30 == 0)
            hex += ",\"t\":" + std::to_string(2 + random() % 3);
        if (random() % 3 == 0) {
            unsigned char sides[(6 * kSideTypes + 7) / 8] = {};
            for (int bit = 0; bit < 6 * kSideTypes; ++bit) {
                if (random() % 24 == 0)
                    sides[bit >> 3] = static_cast<unsigned char>(sides[bit >> 3] | (1u << (bit & 7)));
            }
            hex += ",\"s\":\"" + base64(sides, sizeof sides) + "\"";
        }
        text += (i ? ",{" : "{") + (hex.empty() ? hex : hex.substr(1)) + "}";
    }
    return text + "]}}";
}

} // namespace vdl::test
