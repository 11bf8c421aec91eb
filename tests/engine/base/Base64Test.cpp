/*
 * Checks the base64 encoder and decoder against known pairs, against all 256 byte values, and
 * against text that is short, lacks its fill or contains foreign characters. The two helpers wrap
 * the raw-pointer functions: they size a string for the largest possible output, let the call
 * write into it and trim it to the returned count. The last tests cover the forms that allocate
 * the result themselves.
 */
#include "base/Base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace utils = ax::utils;

namespace {
std::string encode(std::string_view bytes)
{
    // Three bytes make four characters, rounded up to whole groups: 4 bytes need 4 * ((4 + 2) / 3)
    // = 8, fill included.
    std::string out(4 * ((bytes.size() + 2) / 3), '?');
    const std::size_t n = utils::base64Encode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out.data());
    out.resize(n);
    return out;
}

std::string decode(std::string_view text)
{
    // A started group of four counts as three bytes: 7 characters reserve (7 + 3) / 4 * 3 = 6.
    std::string out((text.size() + 3) / 4 * 3, '?');
    const std::size_t n = utils::base64Decode(reinterpret_cast<std::uint8_t*>(out.data()), text.data(), text.size());
    out.resize(n);
    return out;
}
} // namespace

TEST(Base64Test, EncodesRfc4648Vectors)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(encode(plain), encoded) << plain;
        EXPECT_EQ(decode(encoded), plain) << encoded;
    }
    const std::string all = [] {
        std::string s;
        for (int i = 0; i < 256; ++i)
            s += static_cast<char>(i);
        return s;
    }();
    EXPECT_EQ(decode(encode(all)), all);
    // The bits split into 111110, 111111 and 1111 padded with 00, which are 62, 63 and 60, so this
    // input reaches both '+' and '/'.
    EXPECT_EQ(encode("\xFB\xFF"), "+/8=");
}

TEST(Base64Test, AllocatingEncoder)
{
    // Starting from a non-null value proves that the encoder itself writes null when the input is
    // empty.
    char* text = reinterpret_cast<char*>(1);
    EXPECT_EQ(utils::base64Encode(reinterpret_cast<const std::uint8_t*>("ab"), 0u, &text), 0u);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(utils::base64Encode(reinterpret_cast<const std::uint8_t*>("abcd"), 4u, &text), 8u);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "YWJjZA==");
    // The caller owns the returned text and releases it with free.
    std::free(text);
}

TEST(Base64Test, DecodingStopsAtFillOrForeignCharacters)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"Zm8=", "fo"},            // one '=': 2 bytes
        {"Zg==", "f"},             // two '=': 1 byte
        {"Zm8", "fo"},             // the same groups without their fill
        {"Zg", "f"},
        {"Zm9vZ", "foo"},          // a single final character gives nothing
        {"Zm9v\nYmFy", "foo"},     // a line break ends decoding
        {"Zm!v", "f"},             // third character foreign: 1 byte from the first two
        {"Zm9vYg==Zm9v", "foob"},  // nothing after the first '='
        {std::string_view("Zm9v\0Zm9v", 9), "foo"},
        {"", ""},
        {"!!!!", ""},
    };
    for (const auto& [text, plain] : cases)
        EXPECT_EQ(decode(text), plain) << text;
}

TEST(Base64Test, DecodingIntoABuffer)
{
    // Three characters give a buffer without storage here, although the pointer form decodes the
    // same text to 2 bytes.
    const ax::PodByteBuffer empty = utils::base64Decode(std::string_view("Zm8"));
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.capacity(), 0u);

    const ax::PodByteBuffer buffer = utils::base64Decode(std::string_view("Zm9vYmE"));
    EXPECT_EQ(buffer.capacity(), 6u);
    ASSERT_EQ(buffer.size(), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size()), "fooba");
}
