#pragma once

#include "base/PodByteBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ax::utils {

// Base64 with the standard alphabet (RFC 4648) and '=' fill. Nothing here skips white space:
// the decoder stops at the first '=' or character outside the alphabet and keeps what it has.

/// Encodes n bytes into out (4·⌈n/3⌉ characters, not terminated); returns the characters written.
std::size_t base64Encode(const std::uint8_t* in, std::size_t n, char* out);
/// Encodes n bytes into a new zero-terminated text from malloc (*out; the caller frees it);
/// returns its length. n = 0 or a failed allocation gives a null text and 0.
std::uint32_t base64Encode(const std::uint8_t* in, std::uint32_t n, char** out);
/// Decodes n characters into out; returns the bytes written. out needs 3 bytes per 4 characters,
/// a final partial group counted as whole.
std::size_t base64Decode(std::uint8_t* out, const char* in, std::size_t n);
/// Decodes a text into a new buffer (capacity the room allocated, size the bytes decoded); empty
/// for texts under 4 characters. Throws std::bad_alloc when it cannot allocate.
PodByteBuffer base64Decode(std::string_view in);

} // namespace ax::utils
