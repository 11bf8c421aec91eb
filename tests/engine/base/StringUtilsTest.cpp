/*
 * Checks text formatting, conversion between UTF-8 and UTF-32, character counting, character
 * classes and the editable StringUTF8. Malformed text is handled in three ways: the converters
 * return false and leave the output as it was, the counter returns 0, and StringUTF8 becomes
 * empty. Positions and lengths in StringUTF8 count characters, not bytes.
 */
#include "base/StringUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace su = ax::StringUtils;

TEST(StringUtilsTest, FormatAroundTheFirstBufferSize)
{
    // A text of 511 characters and its zero byte fill 512 bytes exactly, and 512 characters are
    // the first to need more. The longest one goes far beyond that.
    for (const std::size_t length : {0u, 1u, 511u, 512u, 513u, 5000u}) {
        const std::string expected(length, 'x');
        EXPECT_EQ(su::format("%s", expected.c_str()), expected) << length;
    }
    EXPECT_EQ(su::format("%d-%s-%.2f", 7, "a", 1.5), "7-a-1.50");
    // A wide string that cannot be encoded in the C locale makes vsnprintf fail.
    const wchar_t bad[] = {static_cast<wchar_t>(0xD800), 0};
    EXPECT_EQ(su::format("%ls", bad), "strfmt: an error is encountered!");
}

TEST(StringUtilsTest, Utf8ToUtf32)
{
    // Old content makes it visible that an empty input succeeds and clears the output.
    std::u32string out = U"previous";
    EXPECT_TRUE(su::UTF8ToUTF32("", out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(su::UTF8ToUTF32("\xC3\xA9", out));
    EXPECT_EQ(out, U"\u00E9");
    EXPECT_TRUE(su::UTF8ToUTF32("plain ascii text, longer than eight \xE2\x82\xAC and \xF0\x9F\x98\x80!", out));
    EXPECT_EQ(out, U"plain ascii text, longer than eight \u20AC and \U0001F600!");

    struct Bad {
        const char* name;
        std::string_view bytes;
    };
    const Bad bad[] = {
        {"lone lead", "\xC3"},
        {"overlong slash", "\xC0\xAF"},
        {"overlong 3-byte", "\xE0\x80\xAF"},
        {"surrogate", "\xED\xA0\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80"},
        {"5-byte form", "\xF8\x88\x80\x80\x80"},
        {"stray continuation", "ab\x80"},
        {"cut 3-byte at end", "abcdefgh\xE2\x82"},
    };
    for (const Bad& b : bad) {
        // A fresh value for each case shows that a failure leaves the output alone. This matters
        // most where valid characters come before the bad bytes, since the part already converted
        // must not appear.
        std::u32string kept = U"kept";
        EXPECT_FALSE(su::UTF8ToUTF32(b.bytes, kept)) << b.name;
        EXPECT_EQ(kept, U"kept") << b.name;
    }
}

TEST(StringUtilsTest, Utf32ToUtf8)
{
    std::string out = "previous";
    EXPECT_TRUE(su::UTF32ToUTF8(U"", out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(su::UTF32ToUTF8(U"a\u00E9\u20AC\U0001F600", out));
    EXPECT_EQ(out, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // The first and last surrogate, and the first value above the Unicode range.
    for (const char32_t bad : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}}) {
        std::string kept = "kept";
        EXPECT_FALSE(su::UTF32ToUTF8(std::u32string(1, bad), kept));
        EXPECT_EQ(kept, "kept");
    }
}

TEST(StringUtilsTest, CharacterCount)
{
    struct Case {
        std::string_view text;
        long count;
    };
    // One malformed sequence makes the whole count 0, even after valid letters such as "ab". The
    // last case passes its length of 4 explicitly, since a view made from the literal alone would
    // end at the zero byte; the invalid byte behind it is never reached.
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9\xC3\xA9", 2},
        {"a\xE2\x82\xAC", 2},
        {"\xC0\xAF", 0},                   // overlong
        {"\xF8\x88\x80\x80\x80", 0},       // 5-byte form
        {"ab\xE2\x82", 0},                 // 3-byte character cut after its second byte
        {std::string_view("ab\0\xFF", 4), 2}, // counting stops at the zero byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(su::getCharacterCountInUTF8String(c.text), c.count);
    EXPECT_EQ(su::getCharacterCountInUTF8String(static_cast<const char*>(nullptr)), 0);
}

TEST(StringUtilsTest, CharacterClasses)
{
    for (const char32_t ch : {0x09u, 0x0Du, 0x20u, 0x85u, 0xA0u, 0x1680u, 0x2000u, 0x200Au, 0x2028u, 0x2029u,
                              0x202Fu, 0x205Fu, 0x3000u})
        EXPECT_TRUE(su::isUnicodeSpace(ch)) << std::hex << static_cast<unsigned>(ch);
    // Values just outside the ranges above: 0x08 and 0x0E lie next to 0x09 and 0x0D, and 0x200B
    // follows 0x200A.
    for (const char32_t ch : {0x08u, 0x0Eu, 0x41u, 0x200Bu, 0x3001u})
        EXPECT_FALSE(su::isUnicodeSpace(ch)) << std::hex << static_cast<unsigned>(ch);
    for (const char32_t ch : {0x2E80u, 0x4E00u, 0x9FBFu, 0xAC00u, 0xD7AFu, 0xF900u, 0xFE30u, 0x1F004u, 0x1F682u})
        EXPECT_TRUE(su::isCJKUnicode(ch)) << std::hex << static_cast<unsigned>(ch);
    // Close neighbours again, such as 0x9FC0 after 0x9FBF and 0x1F683 after 0x1F682.
    for (const char32_t ch : {0x2E7Fu, 0x2FE0u, 0x9FC0u, 0xFE50u, 0x1F683u, 0x41u})
        EXPECT_FALSE(su::isCJKUnicode(ch)) << std::hex << static_cast<unsigned>(ch);
    // 0xA0 and 0x202F also count as spaces above, so the two checks are independent of each other.
    for (const char32_t ch : {0xA0u, 0x2007u, 0x202Fu, 0x2060u})
        EXPECT_TRUE(su::isUnicodeNonBreaking(ch));
    EXPECT_FALSE(su::isUnicodeNonBreaking(0x20));
}

TEST(StringUtilsTest, StringUTF8Editing)
{
    su::StringUTF8 s("\xC3\xA9\xC3\xB6");
    EXPECT_EQ(s.length(), 2u);
    // The valid positions are 0 and 1 for deleting, while inserting at 2 is allowed and appends.
    EXPECT_FALSE(s.deleteChar(2));
    EXPECT_TRUE(s.insert(2, "ab"));
    // The literal is split because a hex escape takes in every hex digit that follows, and "a" and
    // "b" are hex digits.
    EXPECT_EQ(s.getAsCharSequence(), "\xC3\xA9\xC3\xB6" "ab");
    EXPECT_FALSE(s.insert(5, "x"));
    EXPECT_EQ(s.length(), 4u);
    EXPECT_TRUE(s.insert(0, "\xE2\x82\xAC"));
    EXPECT_EQ(s.getAsCharSequence(0, 1), "\xE2\x82\xAC");
    EXPECT_TRUE(s.deleteChar(1));
    EXPECT_EQ(s.getAsCharSequence(), "\xE2\x82\xAC\xC3\xB6" "ab");

    su::StringUTF8 three("abc");
    // A count that is too large is cut at the end of the text, and a start at or beyond the end
    // gives an empty string.
    EXPECT_EQ(three.getAsCharSequence(1, 100), "bc");
    EXPECT_EQ(three.getAsCharSequence(5, 1), "");
    EXPECT_EQ(three.getAsCharSequence(3, 1), "");

    three.replace("\xC3"); // not well-formed: empty
    EXPECT_EQ(three.length(), 0u);
    three.replace("");
    EXPECT_EQ(three.length(), 0u);
}
