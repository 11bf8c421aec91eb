// Decoding takes whole groups of four characters through a 256-entry table while all four are
// in the alphabet, and falls back to one character at a time for the last group and for the
// first '=' or foreign character, where it stops.
#include "base/Base64.h"

#include <array>
#include <cstdlib>
#include <new>

namespace ax::utils {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Real values are 0 to 63, so the top two bits are set only in this marker.
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> makeDecodeTable()
{
    std::array<std::uint8_t, 256> table{};
    for (auto& entry : table)
        entry = kInvalid;
    // Stops before the string's terminating zero, so a zero character stays invalid, as does '='.
    for (std::uint8_t i = 0; i < 64; ++i)
        table[static_cast<std::uint8_t>(kAlphabet[i])] = i;
    return table;
}
constexpr std::array<std::uint8_t, 256> kDecode = makeDecodeTable();

// Rounds a partial group up to a whole one: 5 characters give room for 6 bytes.
std::size_t decodedRoom(std::size_t n) { return (n + 3) / 4 * 3; }
} // namespace

std::size_t base64Encode(const std::uint8_t* in, std::size_t n, char* out)
{
    char* p = out;
    std::size_t i = 0;
    // Three bytes are 24 bits, cut into four 6-bit indexes. "Man" (77, 97, 110) gives 19, 22, 5,
    // 46, which is "TWFu".
    for (; i + 3 <= n; i += 3) {
        const std::uint32_t b0 = in[i], b1 = in[i + 1], b2 = in[i + 2];
        *p++ = kAlphabet[b0 >> 2];
        *p++ = kAlphabet[(b0 & 3) << 4 | b1 >> 4];
        *p++ = kAlphabet[(b1 & 15) << 2 | b2 >> 6];
        *p++ = kAlphabet[b2 & 63];
    }
    // One byte left fills two characters, the low four bits of the second being zero: "M" gives 19
    // and 16, so "TQ==".
    if (n - i == 1) {
        const std::uint32_t b0 = in[i];
        *p++ = kAlphabet[b0 >> 2];
        *p++ = kAlphabet[(b0 & 3) << 4];
        *p++ = '=';
        *p++ = '=';
    } else if (n - i == 2) {
        // Two bytes left fill three characters, the last one padded with two zero bits: "Ma"
        // becomes "TWE=".
        const std::uint32_t b0 = in[i], b1 = in[i + 1];
        *p++ = kAlphabet[b0 >> 2];
        *p++ = kAlphabet[(b0 & 3) << 4 | b1 >> 4];
        *p++ = kAlphabet[(b1 & 15) << 2];
        *p++ = '=';
    }
    return static_cast<std::size_t>(p - out);
}

std::uint32_t base64Encode(const std::uint8_t* in, std::uint32_t n, char** out)
{
    *out = nullptr;
    if (n == 0)
        return 0;
    // Widened before the addition, so that where size_t has 64 bits a large n does not wrap. The
    // extra 1 is for the terminator: n = 4 needs 8 + 1.
    const std::size_t room = (static_cast<std::size_t>(n) + 2) / 3 * 4 + 1;
    char* text = static_cast<char*>(std::malloc(room));
    if (!text)
        return 0;
    const std::size_t length = base64Encode(in, n, text);
    text[length] = '\0';
    *out = text;
    return static_cast<std::uint32_t>(length);
}

std::size_t base64Decode(std::uint8_t* out, const char* in, std::size_t n)
{
    if (n == 0)
        return 0;
    const auto* s = reinterpret_cast<const std::uint8_t*>(in);
    std::uint8_t* p = out;
    std::size_t i = 0;
    // Whole groups while every character is in the alphabet.
    for (; i + 4 <= n; i += 4) {
        const std::uint32_t v0 = kDecode[s[i]], v1 = kDecode[s[i + 1]], v2 = kDecode[s[i + 2]], v3 = kDecode[s[i + 3]];
        // One test covers all four values. On the break i still points at the start of the group,
        // so the loop below reads its valid leading characters again.
        if ((v0 | v1 | v2 | v3) & 0xC0)
            break;
        const std::uint32_t bits = v0 << 18 | v1 << 12 | v2 << 6 | v3;
        p[0] = static_cast<std::uint8_t>(bits >> 16);
        p[1] = static_cast<std::uint8_t>(bits >> 8);
        p[2] = static_cast<std::uint8_t>(bits);
        p += 3;
    }
    // The rest one character at a time, up to the first '=' or foreign character.
    std::uint32_t group[4] = {0, 0, 0, 0};
    int count = 0;
    for (; i < n; ++i) {
        const std::uint8_t value = kDecode[s[i]];
        if (value == kInvalid)
            break;
        group[count++] = value;
        if (count == 4) {
            *p++ = static_cast<std::uint8_t>(group[0] << 2 | group[1] >> 4);
            *p++ = static_cast<std::uint8_t>(group[1] << 4 | group[2] >> 2);
            *p++ = static_cast<std::uint8_t>(group[2] << 6 | group[3]);
            count = 0;
        }
    }
    // Two characters carry 12 bits and yield one byte, three carry 18 and yield two; the spare low
    // bits are dropped. "TWE=" leaves 19, 22, 4 and gives 77, 97. A single character has only 6
    // bits and yields nothing.
    if (count >= 2)
        *p++ = static_cast<std::uint8_t>(group[0] << 2 | group[1] >> 4);
    if (count == 3)
        *p++ = static_cast<std::uint8_t>(group[1] << 4 | group[2] >> 2);
    return static_cast<std::size_t>(p - out);
}

PodByteBuffer base64Decode(std::string_view in)
{
    PodByteBuffer buffer;
    // The raw overload has no such minimum: it decodes "TWE" to two bytes, while here the result
    // is empty.
    if (in.size() < 4)
        return buffer;
    const std::size_t room = decodedRoom(in.size());
    // The room is an upper bound, as padding or an early stop yields fewer bytes. The decoder
    // writes straight into the reserved storage, and the size is set afterwards from what it
    // returned.
    buffer.reserve(room);
    const std::size_t decoded = base64Decode(buffer.data(), in.data(), in.size());
    buffer.extend(decoded);
    return buffer;
}

} // namespace ax::utils
