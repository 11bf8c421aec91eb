// Compression helpers: zlib buffers, CCZ containers, gzip and zlib inflation.
#include "platform/ZipUtils.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Repeatable test bytes: a pattern with a period of 251, altered every 512 bytes by the XOR so
// that it doesn't simply repeat. Byte 1 is 7; byte 512 is 3584 % 251 = 70, XOR 1, giving 71.
Bytes sample(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t((i * 7) % 251 ^ (i >> 9));
  return bytes;
}

// Packs into a buffer of the size compressBound gives, then cuts it to the length actually
// written, so the tests can address the stream's end through size().
Bytes zlibOf(const Bytes& input) {
  Bytes out(size_t(ax::utils::compressBound(int32_t(input.size()))));
  const int32_t n = ax::utils::deflateBuffer(input.data(), int32_t(input.size()), out.data(), int32_t(out.size()));
  EXPECT_GT(n, 0);
  out.resize(size_t(n));
  return out;
}

Bytes gzipOf(const Bytes& input) {
  z_stream stream{};
  // Adding 16 to the 15 window bits tells zlib to write a gzip header and trailer in place of the
  // zlib ones.
  EXPECT_EQ(deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  Bytes out(deflateBound(&stream, uLong(input.size())) + 32);
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = uInt(input.size());
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  // One call with Z_FINISH must complete the stream, which is why the output was sized with
  // deflateBound beforehand. The total is read before deflateEnd releases the stream's state.
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Writes the high byte first, as the CCZ header needs: 0x0102 is stored as 01 02.
void putBig16(Bytes& b, size_t at, uint32_t v) {
  b[at] = uint8_t(v >> 8);
  b[at + 1] = uint8_t(v);
}
// The shifts run 24, 16, 8, 0, so 150 is stored as 00 00 00 96 in hex.
void putBig32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}

// Builds a container with a 16-byte header: signature at 0, type at 4, version at 6, length at 12,
// then the zlib stream. Bytes 8 to 11 stay zero. A negative length stands for the true size; any
// other value goes in as given, so a test can make the header disagree with the body.
Bytes cczOf(const Bytes& input, const char* signature = "CCZ!", uint32_t type = 0, uint32_t version = 2,
            int64_t length = -1) {
  Bytes body = zlibOf(input);
  Bytes out(16);
  std::memcpy(out.data(), signature, 4);
  putBig16(out, 4, type);
  putBig16(out, 6, version);
  putBig32(out, 12, length < 0 ? uint32_t(input.size()) : uint32_t(length));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(ZipUtils, CompressBoundFollowsItsFormula) {
  // The results fit size + 5 for each started block of 16384 bytes + 6. So 16384 gives 16384 + 5 +
  // 6 = 16395, and one byte more starts a second block: 16385 + 10 + 6 = 16401.
  EXPECT_EQ(ax::utils::compressBound(0), 6);
  EXPECT_EQ(ax::utils::compressBound(16384), 16395);
  EXPECT_EQ(ax::utils::compressBound(16385), 16401);
}

TEST(ZipUtils, DeflateBufferWritesOneZlibStream) {
  const Bytes input = sample(10000);
  const Bytes stream = zlibOf(input);
  ASSERT_GE(stream.size(), 6u);
  EXPECT_EQ(stream[0], 0x78);
  EXPECT_EQ(stream[1], 0x9C);
  // A zlib stream ends with the Adler-32 of the unpacked data, high byte first. Finding it in the
  // last four bytes also shows that the returned length stops exactly at the stream's end.
  const uLong adler = adler32(adler32(0, nullptr, 0), input.data(), uInt(input.size()));
  const size_t n = stream.size();
  EXPECT_EQ(uint32_t(stream[n - 4]) << 24 | uint32_t(stream[n - 3]) << 16 | uint32_t(stream[n - 2]) << 8 | stream[n - 1],
            uint32_t(adler));

  // One byte too few must give -1, not a cut stream with a plausible length.
  Bytes tooSmall(stream.size() - 1);
  EXPECT_EQ(ax::utils::deflateBuffer(input.data(), int32_t(input.size()), tooSmall.data(), int32_t(tooSmall.size())),
            -1);
}

TEST(ZipUtils, DeflateBufferCompressesAtTheLevelAsked) {
  const Bytes input = sample(20000);
  // The zlib header's level field: 0 fastest, 2 default, 3 best; a level zlib lacks is refused.
  const struct {
    int level;
    int headerLevel;
  } cases[] = {{ax::utils::kFastestCompression, 0}, {ax::utils::kDefaultCompression, 2}, {6, 2}, {9, 3}, {10, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Bytes out(size_t(ax::utils::compressBound(int32_t(input.size()))));
    const int32_t n =
        ax::utils::deflateBuffer(input.data(), int32_t(input.size()), out.data(), int32_t(out.size()), c.level);
    if (c.headerLevel < 0) {
      EXPECT_EQ(n, -1);
      continue;
    }
    // Two header bytes and four checksum bytes make 6, so a stream with any content is longer.
    ASSERT_GT(n, 6);
    // The level sits in the top two bits of the second header byte: 0x9C >> 6 is 2.
    EXPECT_EQ(out[1] >> 6, c.headerLevel);
    Bytes back(input.size());
    EXPECT_EQ(ax::utils::inflateBuffer(out.data(), n, back.data(), int32_t(back.size())), int32_t(input.size()));
    EXPECT_EQ(back, input);
  }
}

TEST(ZipUtils, InflateBufferTakesZlibOnly) {
  const Bytes input = sample(5000);
  Bytes out(input.size());
  const Bytes z = zlibOf(input);
  EXPECT_EQ(ax::utils::inflateBuffer(z.data(), int32_t(z.size()), out.data(), int32_t(out.size())), 5000);
  EXPECT_EQ(out, input);
  const Bytes gz = gzipOf(input);
  EXPECT_EQ(ax::utils::inflateBuffer(gz.data(), int32_t(gz.size()), out.data(), int32_t(out.size())), -1);
  // The output is one byte short here, and in the next check the stream lacks part of its
  // checksum. Both fail as a whole, with no count of the bytes already unpacked.
  EXPECT_EQ(ax::utils::inflateBuffer(z.data(), int32_t(z.size()), out.data(), 4999), -1);
  EXPECT_EQ(ax::utils::inflateBuffer(z.data(), int32_t(z.size() - 3), out.data(), int32_t(out.size())), -1);
}

TEST(ZipUtils, RecognisesSignaturesOnlyWithEnoughBytes) {
  const uint8_t gz[] = {0x1F, 0x8B};
  EXPECT_TRUE(ax::ZipUtils::hasGzipSignature(gz, 2));
  EXPECT_FALSE(ax::ZipUtils::hasGzipSignature(gz, 1));
  // The CCZ check wants the whole 16-byte header, not just the four signature bytes, so 15 bytes
  // fail even with the right signature.
  Bytes ccz(16, 0);
  std::memcpy(ccz.data(), "CCZ!", 4);
  EXPECT_TRUE(ax::ZipUtils::hasCczSignature(ccz.data(), 16));
  EXPECT_FALSE(ax::ZipUtils::hasCczSignature(ccz.data(), 15));
  std::memcpy(ccz.data(), "CCZp", 4);
  EXPECT_TRUE(ax::ZipUtils::hasCczSignature(ccz.data(), 16));
  std::memcpy(ccz.data(), "CCZx", 4);
  EXPECT_FALSE(ax::ZipUtils::hasCczSignature(ccz.data(), 16));
}

TEST(ZipUtils, InflateWithHintAcceptsZlibAndGzipAlike) {
  const Bytes input = sample(300000);
  for (const Bytes& packed : {zlibOf(input), gzipOf(input)}) {
    // The hint affects neither success nor size: negative, zero, far too small and exact all give
    // the same 300000 bytes.
    for (int32_t hint : {-1, 0, 100, 300000}) {
      ax::PodByteBuffer out = ax::ZipUtils::inflateWithHint(packed.data(), packed.size(), hint);
      ASSERT_EQ(out.size(), input.size()) << "hint " << hint;
      EXPECT_EQ(std::memcmp(out.data(), input.data(), input.size()), 0);
    }
    // Truncated input of either kind gives an empty result.
    for (size_t cut : {size_t(1), packed.size() / 2, packed.size() - 1}) {
      // With only the last byte missing, the loss falls in the trailer after the packed data, yet
      // the result is still empty and not the data unpacked so far.
      ax::PodByteBuffer out = ax::ZipUtils::inflateWithHint(packed.data(), cut, -1);
      EXPECT_EQ(out.size(), 0u);
      EXPECT_EQ(out.data(), nullptr);
    }
  }
}

TEST(ZipUtils, InflateAllHandsOverOrReleasesTheBuffer) {
  const Bytes input = sample(1000);
  const Bytes packed = gzipOf(input);
  uint8_t* out = nullptr;
  ASSERT_EQ(ax::ZipUtils::inflateAll(packed.data(), packed.size(), &out), input.size());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::memcmp(out, input.data(), input.size()), 0);
  // The buffer now belongs to the caller and has to be released with free, not delete.
  std::free(out);
  EXPECT_EQ(ax::ZipUtils::inflateAll(packed.data(), packed.size(), nullptr), input.size());
  // A non-null marker that is never dereferenced: it shows that a failure sets the pointer to null
  // itself, unlike a refused header in unpackCcz.
  out = reinterpret_cast<uint8_t*>(1);
  EXPECT_EQ(ax::ZipUtils::inflateAll(packed.data(), 10, &out), 0u);
  EXPECT_EQ(out, nullptr);
}

TEST(ZipUtils, UnpacksPlainCcz) {
  const Bytes input = sample(70000);
  const Bytes ccz = cczOf(input);
  uint8_t* out = nullptr;
  ASSERT_EQ(ax::ZipUtils::unpackCcz(ccz.data(), ccz.size(), &out), 70000);
  EXPECT_EQ(std::memcmp(out, input.data(), input.size()), 0);
  std::free(out);
}

TEST(ZipUtils, RefusesBadCczHeadersAndLeavesOutUntouched) {
  const Bytes input = sample(100);
  const std::vector<Bytes> bad = {
      cczOf(input, "CCZ!", 0, 3),         // version too new
      cczOf(input, "CCZ!", 1, 0),         // not zlib
      cczOf(input, "CCZ!", 0, 0, 0),      // zero length
      cczOf(input, "CCZ!", 0, 0, 1u << 30),  // more than the body can hold
      cczOf(input, "CCZp", 0, 1),         // enciphered form has version 0 only
  };
  for (const Bytes& ccz : bad) {
    // Pointing at a local variable reveals any write to out. These headers are refused before out
    // is touched, so a caller can't rely on it being null after -1.
    uint8_t sentinel = 0;
    uint8_t* out = &sentinel;
    EXPECT_EQ(ax::ZipUtils::unpackCcz(ccz.data(), ccz.size(), &out), -1);
    EXPECT_EQ(out, &sentinel);
  }
  Bytes corrupt = cczOf(input);
  // The header takes 16 bytes, so byte 20 is the fifth of the zlib stream. The header stays valid
  // and the failure comes from unpacking.
  corrupt[20] ^= 0xFF;
  uint8_t* out = nullptr;
  EXPECT_EQ(ax::ZipUtils::unpackCcz(corrupt.data(), corrupt.size(), &out), -1);
  EXPECT_EQ(out, nullptr);
}

TEST(ZipUtils, ShortCczBodyReportsItsTrueLength) {
  const Bytes input = sample(100);
  // The header promises 150 bytes but the stream holds 100. Callers must go by the returned
  // length, not by the one in the header.
  const Bytes ccz = cczOf(input, "CCZ!", 0, 2, 150);
  uint8_t* out = nullptr;
  ASSERT_EQ(ax::ZipUtils::unpackCcz(ccz.data(), ccz.size(), &out), 100);
  EXPECT_EQ(std::memcmp(out, input.data(), input.size()), 0);
  std::free(out);
}

TEST(ZipUtils, EncipheredCczNeedsTheConfiguredKey) {
  const Bytes input = sample(5000);
  // The key is shared by the whole class and outlives this test, so it is cleared again further
  // down.
  ax::ZipUtils::setCczCipherKey({1, 2, 3, 4});
  Bytes ccz = cczOf(input, "CCZp", 0, 0);
  // Enciphers the container in place; unpackCcz undoes this with the same key.
  ASSERT_TRUE(ax::ZipUtils::applyCczCipher(ccz.data(), ccz.size()));
  const Bytes sealed = ccz;

  uint8_t* out = nullptr;
  ASSERT_EQ(ax::ZipUtils::unpackCcz(ccz.data(), ccz.size(), &out), 5000);
  EXPECT_EQ(std::memcmp(out, input.data(), input.size()), 0);
  std::free(out);
  EXPECT_EQ(ccz, sealed);  // the caller's bytes are not deciphered in place

  // A single changed key word is enough to make unpacking fail.
  ax::ZipUtils::setCczCipherKey({1, 2, 3, 5});
  out = nullptr;
  EXPECT_EQ(ax::ZipUtils::unpackCcz(ccz.data(), ccz.size(), &out), -1);

  ax::ZipUtils::clearCczCipherKey();
  EXPECT_FALSE(ax::ZipUtils::hasCczCipherKey());
  // The reason for the refusal goes to stderr only, as the return value is the same -1 as with a
  // wrong key.
  testing::internal::CaptureStderr();
  EXPECT_EQ(ax::ZipUtils::unpackCcz(ccz.data(), ccz.size(), &out), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no cipher key"), std::string::npos);
  EXPECT_EQ(out, nullptr);
}

}  // namespace
