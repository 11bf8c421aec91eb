#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ax::StringUtils {

/// printf-style formatting into a string of any length; an encoding error gives
/// "strfmt: an error is encountered!".
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// The same with a va_list (which is not consumed: a copy is formatted).
std::string vformat(const char* format, va_list args);

/// Strict UTF-8 to code points: false (out unchanged) for text that is not well-formed,
/// including surrogates, overlong forms, values above U+10FFFF and a sequence cut at the end.
bool UTF8ToUTF32(std::string_view utf8, std::u32string& out);
/// Strict code points to UTF-8: false (out unchanged) for a surrogate or a value above U+10FFFF.
bool UTF32ToUTF8(std::u32string_view utf32, std::string& out);

/// The number of characters of a UTF-8 text up to its terminating zero byte (or the view's end);
/// 0 when the text is empty, null or not well-formed.
long getCharacterCountInUTF8String(std::string_view utf8);
long getCharacterCountInUTF8String(const char* utf8);

/// White space as text layout breaks lines on it (tabs to carriage return, spaces, the
/// Unicode space separators, line and paragraph separators).
bool isUnicodeSpace(char32_t ch);
/// Characters of the CJK blocks, which break lines between any two characters.
bool isCJKUnicode(char32_t ch);
/// The no-break space and its kin, where lines must not break.
bool isUnicodeNonBreaking(char32_t ch);

/// A text as a list of UTF-8 characters, edited character by character by text fields.
class StringUTF8 {
public:
    using CharUTF8Store = std::vector<std::string>;

    StringUTF8() = default;
    /// As replace(text).
    explicit StringUTF8(std::string_view text);

    /// Replaces the whole content; text that is not well-formed leaves it empty.
    void replace(std::string_view text);
    /// The number of characters held.
    std::size_t length() const { return _str.size(); }
    /// All characters, concatenated.
    std::string getAsCharSequence() const;
    /// At most len characters from index pos, concatenated; empty when pos ≥ length.
    std::string getAsCharSequence(std::size_t pos, std::size_t len) const;
    /// Removes the character at pos; false when pos ≥ length.
    bool deleteChar(std::size_t pos);
    /// Inserts the characters of text before index pos (pos == length appends); false when
    /// pos > length.
    bool insert(std::size_t pos, std::string_view text);
    /// The characters, one string each.
    const CharUTF8Store& getString() const { return _str; }

private:
    CharUTF8Store _str;
};

} // namespace ax::StringUtils
