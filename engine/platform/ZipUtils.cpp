// Compression helpers. The CCZ header is big-endian: signature (4), compression type (2),
// version (2), reserved (4), uncompressed length (4), then a zlib stream.
//
// The "CCZp" cipher XORs a keystream of 32-bit little-endian words into the words from offset
// 12 on (the length field included): word i gets keystream[i % 1024]. The keystream is a
// table derived from the 128-bit key by a splitmix64 sequence; it is rebuilt when the key
// is set and read through a shared pointer, so concurrent unpacking needs no further lock.
#include "platform/ZipUtils.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>

#include "base/Log.h"

namespace ax {
namespace utils {

int32_t compressBound(int32_t n) { return n + ((n + 16383) / 16384) * 5 + 6; }

int32_t deflateBuffer(const void* source, int32_t sourceLength, void* destination, int32_t capacity, int level) {
  if (sourceLength < 0 || capacity < 0 || (sourceLength > 0 && source == nullptr)) return -1;
  z_stream stream{};
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
  stream.avail_in = uInt(sourceLength);
  stream.next_out = static_cast<Bytef*>(destination);
  stream.avail_out = uInt(capacity);
  if (deflateInit(&stream, level) != Z_OK) return -1;
  const int status = deflate(&stream, Z_FINISH);
  const int32_t result = status == Z_STREAM_END ? int32_t(stream.total_out) : -1;
  deflateEnd(&stream);
  return result;
}

int32_t inflateBuffer(const void* source, int32_t sourceLength, void* destination, int32_t capacity) {
  if (sourceLength < 0 || capacity < 0 || (sourceLength > 0 && source == nullptr)) return -1;
  z_stream stream{};
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
  stream.avail_in = uInt(sourceLength);
  stream.next_out = static_cast<Bytef*>(destination);
  stream.avail_out = uInt(capacity);
  if (inflateInit(&stream) != Z_OK) return -1;
  const int status = inflate(&stream, Z_FINISH);
  const int32_t result = status == Z_STREAM_END ? int32_t(stream.total_out) : -1;
  inflateEnd(&stream);
  return result;
}

}  // namespace utils

namespace ZipUtils {
namespace {

constexpr size_t kCczHeaderSize = 16;
constexpr size_t kKeystreamWords = 1024;
// Deflate expands at most about 1032:1; a header claiming more than the body can hold is corrupt.
constexpr uint64_t kMaxInflateRatio = 1032;

using Keystream = std::array<uint32_t, kKeystreamWords>;

std::mutex keyMutex;
std::shared_ptr<const Keystream> keystream;

std::shared_ptr<const Keystream> currentKeystream() {
  std::lock_guard<std::mutex> lock(keyMutex);
  return keystream;
}

uint32_t readBig16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t readBig32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void xorWords(uint8_t* data, size_t length, const Keystream& stream) {
  const size_t words = (length - 12) / 4;
  uint8_t* p = data + 12;
  for (size_t i = 0; i < words; ++i, p += 4) {
    const uint32_t k = stream[i % kKeystreamWords];
    p[0] ^= uint8_t(k);
    p[1] ^= uint8_t(k >> 8);
    p[2] ^= uint8_t(k >> 16);
    p[3] ^= uint8_t(k >> 24);
  }
}

}  // namespace

bool hasCczSignature(const uint8_t* data, size_t length) {
  return data != nullptr && length >= kCczHeaderSize &&
         (std::memcmp(data, "CCZ!", 4) == 0 || std::memcmp(data, "CCZp", 4) == 0);
}

bool hasGzipSignature(const uint8_t* data, size_t length) {
  return data != nullptr && length >= 2 && data[0] == 0x1F && data[1] == 0x8B;
}

void setCczCipherKey(const std::array<uint32_t, 4>& key) {
  auto table = std::make_shared<Keystream>();
  uint64_t state = (uint64_t(key[0]) << 32 | key[1]) ^ (uint64_t(key[2]) << 32 | key[3]) * 0x9E3779B97F4A7C15ull;
  for (size_t i = 0; i < kKeystreamWords; i += 2) {
    // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    (*table)[i] = uint32_t(z);
    (*table)[i + 1] = uint32_t(z >> 32);
  }
  std::lock_guard<std::mutex> lock(keyMutex);
  keystream = std::move(table);
}

void clearCczCipherKey() {
  std::lock_guard<std::mutex> lock(keyMutex);
  keystream.reset();
}

bool hasCczCipherKey() { return currentKeystream() != nullptr; }

bool applyCczCipher(uint8_t* data, size_t length) {
  const auto stream = currentKeystream();
  if (!stream || data == nullptr || length < kCczHeaderSize) return false;
  xorWords(data, length, *stream);
  return true;
}

int32_t unpackCcz(const uint8_t* data, size_t length, uint8_t** out) {
  if (!hasCczSignature(data, length) || out == nullptr) return -1;
  const bool enciphered = data[3] == 'p';
  const uint32_t type = readBig16(data + 4);
  const uint32_t version = readBig16(data + 6);
  if (enciphered ? (type != 0 || version != 0) : (type != 0 || version > 2)) {
    ax::log(LogLevel::Warn, "{}ZipUtils: unsupported CCZ compression type {} or version {}\n", type, version);
    return -1;
  }
  std::unique_ptr<uint8_t[]> deciphered;
  if (enciphered) {
    const auto stream = currentKeystream();
    if (!stream) {
      ax::log(LogLevel::Error, "{}ZipUtils: can't unpack enciphered CCZ data: no cipher key is set\n");
      return -1;
    }
    deciphered.reset(new uint8_t[length]);
    std::memcpy(deciphered.get(), data, length);
    xorWords(deciphered.get(), length, *stream);
    data = deciphered.get();
  }
  const uint32_t claimed = readBig32(data + 12);
  const size_t bodyLength = length - kCczHeaderSize;
  if (claimed == 0) return -1;
  if (claimed > uint32_t(INT32_MAX) || claimed > bodyLength * kMaxInflateRatio + 64) {
    ax::log(LogLevel::Warn, "{}ZipUtils: CCZ header claims {} bytes, more than its {}-byte body can hold\n",
            claimed, bodyLength);
    return -1;
  }
  auto* buffer = static_cast<uint8_t*>(std::malloc(claimed));
  if (buffer == nullptr) throw std::bad_alloc();
  uLongf produced = claimed;
  if (uncompress(buffer, &produced, data + kCczHeaderSize, uLong(bodyLength)) != Z_OK) {
    std::free(buffer);
    return -1;
  }
  if (produced < claimed) {
    ax::log(LogLevel::Warn, "{}ZipUtils: CCZ body holds {} bytes, its header claims {}\n", produced, claimed);
  }
  *out = buffer;
  return int32_t(produced);
}

PodByteBuffer inflateWithHint(const uint8_t* data, size_t length, int32_t hint) {
  PodByteBuffer buffer;
  if (data == nullptr || length == 0 || length > UINT_MAX) return buffer;
  z_stream stream{};
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = uInt(length);
  if (inflateInit2(&stream, 15 + 32) != Z_OK) return buffer;

  // Inflate straight into the buffer's spare room, growing it by half when it is full, so no
  // byte is copied twice.
  constexpr size_t kMinStep = 512;
  const size_t first = hint < 0 ? std::min<size_t>(length, SIZE_MAX / 4) * 4 : size_t(hint);
  bool ok = false;
  try {
    buffer.reserve(first);
    for (;;) {
      if (buffer.size() == buffer.capacity()) {
        // Grow by half, or to the size the ratio so far predicts when that is more, so a
        // large stream of unknown size is usually moved once.
        size_t grown = std::max(buffer.capacity() + buffer.capacity() / 2, buffer.size() + kMinStep);
        if (stream.total_in > 0 && stream.total_in < length) {
          const double predicted = double(buffer.size()) / double(stream.total_in) * double(length) * 1.02;
          const double limit = double(buffer.size()) + double(length - stream.total_in) * double(kMaxInflateRatio);
          if (predicted > double(grown) && predicted < limit) grown = size_t(predicted);
        }
        buffer.reserve(grown);
      }
      const size_t spare = std::min<size_t>(buffer.capacity() - buffer.size(), UINT_MAX);
      const size_t before = buffer.size();
      stream.next_out = buffer.extend(spare);
      stream.avail_out = uInt(spare);
      const int status = inflate(&stream, Z_NO_FLUSH);
      buffer.shrink(before + (spare - stream.avail_out));
      if (status == Z_STREAM_END) {
        ok = true;
        break;
      }
      if (status != Z_OK) break;  // data, memory, dictionary or buffer error: input ends early
    }
  } catch (...) {
    inflateEnd(&stream);
    throw;
  }
  inflateEnd(&stream);
  if (!ok) buffer.clear();
  return buffer;
}

size_t inflateAll(const uint8_t* data, size_t length, uint8_t** out) {
  PodByteBuffer buffer = inflateWithHint(data, length, 262144);
  const size_t size = buffer.size();
  if (out != nullptr) {
    *out = size > 0 ? buffer.takeBuffer() : nullptr;
  }
  return size;
}

}  // namespace ZipUtils
}  // namespace ax
