// UTF-8 handling follows the well-formed byte sequences of the Unicode standard (Table 3-7):
// no overlong forms, no surrogates, nothing above U+10FFFF. The decoder has an ASCII fast path
// that moves eight bytes at a time; labels convert their whole text every time it changes.
#include "base/StringUtils.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ax::StringUtils {

namespace {
// The character length a lead byte announces (continuation bytes count as 1, and fail later).
int leadLength(std::uint8_t lead)
{
    // Leads from 0xF8 up announce 5 or 6 bytes, lengths that decodeOne does not return, so the
    // comparison in getCharacterCountInUTF8String rejects them.
    if (lead < 0xC0)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    if (lead < 0xF8)
        return 4;
    if (lead < 0xFC)
        return 5;
    return 6;
}

// Continuation bytes have 10 as their top two bits, which is the range 0x80 to 0xBF.
bool isContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// Decodes one well-formed character from [p, end); returns its length, or 0 when the bytes
// there are not a well-formed character.
int decodeOne(const std::uint8_t* p, const std::uint8_t* end, char32_t& cp)
{
    const std::uint8_t b0 = p[0];
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    const std::ptrdiff_t left = end - p;
    // 0xC0 and 0xC1 are left out because they could only spell values below 0x80, which one byte
    // already covers. As an example, C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || !isContinuation(p[1]))
            return 0;
        cp = static_cast<char32_t>((b0 & 0x1F) << 6 | (p[1] & 0x3F));
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3)
            return 0;
        // The second byte carries the limits: after 0xE0 it starts at 0xA0 to rule out overlong
        // values below 0x800, and after 0xED it stops at 0x9F to rule out the surrogates from
        // 0xD800.
        const std::uint8_t lo = b0 == 0xE0 ? 0xA0 : 0x80;
        const std::uint8_t hi = b0 == 0xED ? 0x9F : 0xBF;
        if (p[1] < lo || p[1] > hi || !isContinuation(p[2]))
            return 0;
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
        cp = static_cast<char32_t>((b0 & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4)
            return 0;
        // After 0xF0 a second byte below 0x90 would be an overlong value under 0x10000; after 0xF4
        // one above 0x8F would pass 0x10FFFF.
        const std::uint8_t lo = b0 == 0xF0 ? 0x90 : 0x80;
        const std::uint8_t hi = b0 == 0xF4 ? 0x8F : 0xBF;
        if (p[1] < lo || p[1] > hi || !isContinuation(p[2]) || !isContinuation(p[3]))
            return 0;
        cp = static_cast<char32_t>((b0 & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F));
        return 4;
    }
    // Stray continuation bytes, 0xC0, 0xC1 and leads above 0xF4 end up here.
    return 0;
}

// The text up to its first zero byte.
std::string_view untilZero(std::string_view text)
{
    // The result is a view into the same memory, so it lives only as long as the caller's text.
    const std::size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

bool inRanges(char32_t ch, const std::pair<char32_t, char32_t>* ranges, std::size_t count)
{
    // Both ends of a range are included.
    for (std::size_t i = 0; i < count; ++i)
        if (ch >= ranges[i].first && ch <= ranges[i].second)
            return true;
    return false;
}
} // namespace

std::string format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string result = vformat(fmt, args);
    va_end(args);
    return result;
}

std::string vformat(const char* fmt, va_list args)
{
    constexpr std::size_t kFirstTry = 512;
    std::string buffer(kFirstTry, '\0');
    va_list copy;
    // Formatting uses up a va_list, so each pass works on its own copy and args stays usable for
    // the second one.
    va_copy(copy, args);
    // The size passed is one more than the string's length because a std::string keeps room for a
    // terminator after its last character, and that is where the closing zero goes.
    const int n = std::vsnprintf(buffer.data(), kFirstTry + 1, fmt, copy);
    va_end(copy);
    if (n < 0)
        return "strfmt: an error is encountered!";
    const auto count = static_cast<std::size_t>(n);
    // vsnprintf returns the full length even when it had to cut the output: 512 characters fit the
    // first try, while 513 need the second pass at the exact size.
    if (count <= kFirstTry) {
        buffer.resize(count);
        return buffer;
    }
    buffer.resize(count);
    va_copy(copy, args);
    std::vsnprintf(buffer.data(), count + 1, fmt, copy);
    va_end(copy);
    return buffer;
}

bool UTF8ToUTF32(std::string_view utf8, std::u32string& out)
{
    if (utf8.empty()) {
        out.clear();
        return true;
    }
    // No character takes less than one byte, so one slot per byte is enough and the writes below
    // need no bounds check.
    std::u32string result(utf8.size(), U'\0');
    const auto* p = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const std::uint8_t* const end = p + utf8.size();
    char32_t* dst = result.data();
    while (p < end) {
        // Eight ASCII bytes at a time while they last.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            // A set top bit in one of the eight bytes means non-ASCII text. The mask is the same
            // for every byte, so byte order does not matter. After the break one character is
            // decoded, then the fast loop gets another try.
            if (word & 0x8080808080808080ull)
                break;
            for (int i = 0; i < 8; ++i)
                dst[i] = p[i];
            dst += 8;
            p += 8;
        }
        // The fast loop can stop exactly at the end, and decodeOne reads its first byte
        // unconditionally.
        if (p == end)
            break;
        char32_t cp;
        const int length = decodeOne(p, end, cp);
        // Results are built in a local string and moved out only on success, which is what leaves
        // out unchanged here.
        if (length == 0)
            return false;
        *dst++ = cp;
        p += length;
    }
    result.resize(static_cast<std::size_t>(dst - result.data()));
    out = std::move(result);
    return true;
}

bool UTF32ToUTF8(std::u32string_view utf32, std::string& out)
{
    if (utf32.empty()) {
        out.clear();
        return true;
    }
    // Four bytes is the longest form, so the buffer covers the worst case and is cut to the
    // written length at the end.
    std::string result(utf32.size() * 4, '\0');
    char* dst = result.data();
    for (const char32_t cp : utf32) {
        if (cp < 0x80) {
            *dst++ = static_cast<char>(cp);
        } else if (cp < 0x800) {
            *dst++ = static_cast<char>(0xC0 | cp >> 6);
            *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // Surrogates fall inside the three-byte range and have to be refused separately.
            if (cp >= 0xD800 && cp <= 0xDFFF)
                return false;
            *dst++ = static_cast<char>(0xE0 | cp >> 12);
            *dst++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp <= 0x10FFFF) {
            *dst++ = static_cast<char>(0xF0 | cp >> 18);
            *dst++ = static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            *dst++ = static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            *dst++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            return false;
        }
    }
    result.resize(static_cast<std::size_t>(dst - result.data()));
    out = std::move(result);
    return true;
}

long getCharacterCountInUTF8String(std::string_view utf8)
{
    const std::string_view text = untilZero(utf8);
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::uint8_t* const end = p + text.size();
    long count = 0;
    while (p < end) {
        const int length = leadLength(*p);
        char32_t cp;
        // The announced length must equal the decoded one. A stray 0x80 announces 1 but decodes to
        // 0, so the whole text counts as 0, whatever came before it.
        if (end - p < length || decodeOne(p, end, cp) != length)
            return 0;
        ++count;
        p += length;
    }
    return count;
}

long getCharacterCountInUTF8String(const char* utf8)
{
    // A string view must not be built from a null pointer, hence the test first.
    return utf8 ? getCharacterCountInUTF8String(std::string_view(utf8)) : 0;
}

bool isUnicodeSpace(char32_t ch)
{
    // The no-break characters U+00A0, U+2007 and U+202F match here too, so a caller that must not
    // break at them also has to ask isUnicodeNonBreaking.
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x0009, 0x000D}, {0x0020, 0x0020}, {0x0085, 0x0085}, {0x00A0, 0x00A0}, {0x1680, 0x1680},
        {0x2000, 0x200A}, {0x2028, 0x2029}, {0x202F, 0x202F}, {0x205F, 0x205F}, {0x3000, 0x3000},
    };
    return inRanges(ch, kRanges, std::size(kRanges));
}

bool isCJKUnicode(char32_t ch)
{
    // The ideographic space U+3000 lies in the second range, so it counts both as CJK and as a
    // space.
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x2E80, 0x2FDF}, {0x2FF0, 0x31BF}, {0x31C0, 0x4DFF}, {0x4E00, 0x9FBF},
        {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0x1F004, 0x1F682},
    };
    return inRanges(ch, kRanges, std::size(kRanges));
}

bool isUnicodeNonBreaking(char32_t ch) { return ch == 0x00A0 || ch == 0x2007 || ch == 0x202F || ch == 0x2060; }

StringUTF8::StringUTF8(std::string_view text) { replace(text); }

void StringUTF8::replace(std::string_view text)
{
    _str.clear();
    const std::string_view body = untilZero(text);
    // A count of 0 for a non-empty body means malformed text. Checking the whole body first lets
    // the loop below split by lead bytes alone and land exactly on the end.
    if (body.empty() || getCharacterCountInUTF8String(body) == 0)
        return;
    std::size_t pos = 0;
    while (pos < body.size()) {
        const auto length = static_cast<std::size_t>(leadLength(static_cast<std::uint8_t>(body[pos])));
        _str.emplace_back(body.substr(pos, length));
        pos += length;
    }
}

std::string StringUTF8::getAsCharSequence() const { return getAsCharSequence(0, _str.size()); }

std::string StringUTF8::getAsCharSequence(std::size_t pos, std::size_t len) const
{
    std::string result;
    if (pos >= _str.size())
        return result;
    // Comparing len with what remains avoids overflow in pos + len: with 5 characters, pos 2 and
    // the largest len, last is 5.
    const std::size_t last = len >= _str.size() - pos ? _str.size() : pos + len;
    for (std::size_t i = pos; i < last; ++i)
        result += _str[i];
    return result;
}

bool StringUTF8::deleteChar(std::size_t pos)
{
    if (pos >= _str.size())
        return false;
    _str.erase(_str.begin() + static_cast<std::ptrdiff_t>(pos));
    return true;
}

bool StringUTF8::insert(std::size_t pos, std::string_view text)
{
    if (pos > _str.size())
        return false;
    // Malformed text becomes an empty list here, so nothing is inserted and the call still returns
    // true.
    const StringUTF8 inserted(text);
    _str.insert(_str.begin() + static_cast<std::ptrdiff_t>(pos), inserted._str.begin(), inserted._str.end());
    return true;
}

} // namespace ax::StringUtils
