// Compression helpers over zlib.
//
// ax::utils: one-shot zlib deflate and inflate for buffers whose sizes the caller knows.
// ax::ZipUtils: compressed resources of unknown size: the CCZ container, gzip detection and
// inflation of zlib or gzip data into a buffer that grows as needed.
//
// No state is kept between calls, so every function may run on any thread. The one shared
// object is the keystream of the "CCZp" cipher, built from a key the application sets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/PodByteBuffer.h"

namespace ax {
namespace utils {

// Output size to reserve for compressing n bytes: n + ceil(n / 16384) * 5 + 6.
int32_t compressBound(int32_t n);
// zlib's compression levels: the fastest, and its default (6), which packs a little tighter at
// about three times the time.
inline constexpr int kFastestCompression = 1;
inline constexpr int kDefaultCompression = -1;
// One zlib stream (header 78 9C at the default level, deflate data, Adler-32) of the source at
// `level` (1 to 9 or kDefaultCompression); the number of bytes written, or -1 (also when the
// destination is too small or the level is not one of zlib's).
int32_t deflateBuffer(const void* source, int32_t sourceLength, void* destination, int32_t capacity,
                      int level = kDefaultCompression);
// Inflates one zlib stream (no gzip, no raw deflate); the number of bytes written, or -1 for
// corrupt or truncated input or a destination too small for the whole output.
int32_t inflateBuffer(const void* source, int32_t sourceLength, void* destination, int32_t capacity);

}  // namespace utils

namespace ZipUtils {

// At least 16 bytes beginning "CCZ!" (plain body) or "CCZp" (enciphered body).
bool hasCczSignature(const uint8_t* data, size_t length);
// At least 2 bytes beginning 1F 8B.
bool hasGzipSignature(const uint8_t* data, size_t length);

// Unpacks a CCZ container: the uncompressed length, with *out set to a new malloc buffer the
// caller frees; or -1 (wrong signature, unsupported type or version, zero length, a length the
// body cannot hold, a body that doesn't inflate, "CCZp" without a cipher key) with *out untouched.
// A body that inflates to fewer bytes than the header claims gives the true, shorter length.
// The caller's bytes are never modified.
int32_t unpackCcz(const uint8_t* data, size_t length, uint8_t** out);

// Inflates zlib or gzip data (told apart by their headers). `hint` sizes the first allocation
// (-1: four times the input). An empty buffer on failure, truncated input included.
PodByteBuffer inflateWithHint(const uint8_t* data, size_t length, int32_t hint);

// inflateWithHint with a first reservation of 256 KiB; the inflated size, 0 on failure. When
// `out` is not null it receives the buffer (null on failure), which the caller frees.
size_t inflateAll(const uint8_t* data, size_t length, uint8_t** out);

// The 128-bit key of the "CCZp" cipher, a setting of the application (no key is built in).
// Until one is set, "CCZp" data fails to unpack with a log line saying so.
void setCczCipherKey(const std::array<uint32_t, 4>& key);
// Forgets the key.
void clearCczCipherKey();
// Whether a key is set.
bool hasCczCipherKey();
// Enciphers (or deciphers: the cipher is its own inverse) a CCZ container in place, words from
// offset 12 on, with the current key; false when no key is set or the data is shorter than 16.
// For tools and tests that make "CCZp" files.
bool applyCczCipher(uint8_t* data, size_t length);

}  // namespace ZipUtils
}  // namespace ax
