#pragma once

#include <cstddef>
#include <cstdint>

namespace ax {

/// The ATC texture formats the software decoder reads.
enum class ATCDecodeFlag : std::int32_t {
    ATC_RGB = 1,                ///< 8-byte colour blocks, opaque
    ATC_EXPLICIT_ALPHA = 3,     ///< 16-byte blocks: 4-bit alpha per pixel, then the colour block
    ATC_INTERPOLATED_ALPHA = 5, ///< 16-byte blocks: two alpha endpoints and 3-bit indices, then colour
};

/// Bytes of compressed data a width × height image of this format needs (whole 4×4 blocks only).
std::size_t atcCompressedSize(int width, int height, ATCDecodeFlag flag);

/// Decodes a whole image into width × height 32-bit pixels (blue in the lowest byte, alpha in the
/// highest). Only whole 4×4 blocks are decoded; images under 4 pixels in either direction and
/// unknown flags decode nothing. Reads atcCompressedSize bytes.
void atcDecode(const std::uint8_t* data, std::uint32_t* pixels, int width, int height, ATCDecodeFlag flag);

/// As atcDecode, but decodes only the block rows wholly present in the dataSize bytes given, so
/// truncated data is never read past its end. Returns the number of block rows decoded.
int atcDecode(const std::uint8_t* data, std::size_t dataSize, std::uint32_t* pixels, int width, int height,
              ATCDecodeFlag flag);

/// Decodes one 4×4 block into output (rows stride pixels apart) and advances *data past its
/// 8-byte colour block. alpha is the block's alpha word, used as the flag says.
void atcDecodeBlock(const std::uint8_t** data, std::uint32_t* output, int stride, bool hasAlpha, std::uint64_t alpha,
                    ATCDecodeFlag flag);

} // namespace ax
