// ATC block decoding. A colour block holds two 16-bit endpoint colours and a 2-bit index per
// pixel; the two middle colours are interpolated on packed words (R and B share one word, G has
// its own) so each needs only a couple of integer operations. Alpha comes from a separate 8-byte
// word, either 4 bits per pixel or two endpoints and a 3-bit palette index per pixel.
#include "base/ATCDecode.h"

#include <algorithm>
#include <cstring>

namespace ax {

namespace {
// Assembles the bytes low first, so the result depends on neither the host's byte order nor the
// pointer's alignment.
std::uint16_t read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t read32(const std::uint8_t* p)
{
    // Each byte is widened before shifting; as a plain int, a top byte of 128 or more would shift
    // into the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t read64(const std::uint8_t* p)
{
    return static_cast<std::uint64_t>(read32(p)) | static_cast<std::uint64_t>(read32(p + 4)) << 32;
}

// Callers check this before blockSize, which would give 16 for any value other than ATC_RGB.
bool isKnown(ATCDecodeFlag flag)
{
    return flag == ATCDecodeFlag::ATC_RGB || flag == ATCDecodeFlag::ATC_EXPLICIT_ALPHA ||
           flag == ATCDecodeFlag::ATC_INTERPOLATED_ALPHA;
}

std::size_t blockSize(ATCDecodeFlag flag) { return flag == ATCDecodeFlag::ATC_RGB ? 8 : 16; }
} // namespace

std::size_t atcCompressedSize(int width, int height, ATCDecodeFlag flag)
{
    if (width < 4 || height < 4 || !isKnown(flag))
        return 0;
    // Division drops partial blocks: 10 × 9 pixels in ATC_RGB need 2 * 2 * 8 = 32 bytes.
    return static_cast<std::size_t>(width / 4) * static_cast<std::size_t>(height / 4) * blockSize(flag);
}

void atcDecodeBlock(const std::uint8_t** data, std::uint32_t* output, int stride, bool hasAlpha, std::uint64_t alpha,
                    ATCDecodeFlag flag)
{
    const std::uint8_t* p = *data;
    // With an alpha word the top byte starts at 0, so that the pixel loop can OR the alpha in.
    const std::uint32_t baseAlpha = hasAlpha ? 0u : 0xFF000000u;
    const std::uint32_t c0 = read16(p);
    const std::uint32_t c1 = read16(p + 2);
    const std::uint32_t indices = read32(p + 4);
    *data = p + 8;

    const std::uint32_t g60 = (c0 >> 4) & 63;
    const std::uint32_t rb0 = ((c0 >> 10) & 31) << 3 << 16 | (c0 & 31) << 3;
    // Copies the top two of the six bits into the low end, so 63 becomes 255 and 32 becomes 130.
    const std::uint32_t gg0 = ((g60 << 2) | (g60 >> 4)) << 8;
    const std::uint32_t g61 = (c1 >> 5) & 63;
    const std::uint32_t rb1 = ((c1 >> 11) & 31) << 3 << 16 | (c1 & 31) << 3;
    const std::uint32_t gg1 = ((g61 << 2) | (g61 >> 4)) << 8;

    std::uint32_t colours[4];
    // The top bit of the first endpoint selects how the four colours are built, so that endpoint
    // has only 15 bits of colour.
    if (!(c0 & 0x8000)) {
        colours[0] = rb0 | gg0 | baseAlpha;
        // Multiplying by 21 and shifting by 6 approximates a division by 3. Blue 248 against 0
        // gives 496 * 21 >> 6 = 162. Blue's product is at most 744 * 21 = 15624, below bit 16, so
        // it cannot carry into red; the mask removes the fraction bits red leaves behind.
        colours[1] = (((rb1 + 2 * rb0) * 21 >> 6) & 0xFF00FF) | (((gg1 + 2 * gg0) * 21 >> 6) & 0xFF00) | baseAlpha;
        colours[2] = (((rb0 + 2 * rb1) * 21 >> 6) & 0xFF00FF) | (((gg0 + 2 * gg1) * 21 >> 6) & 0xFF00) | baseAlpha;
        colours[3] = rb1 | gg1 | baseAlpha;
    } else {
        colours[0] = 0;
        // First endpoint less a quarter of the second: blue 200 and 80 give 200 - 20 = 180.
        colours[1] = ((rb0 - (rb1 >> 2)) & 0xFF00FE) | ((gg0 - (gg1 >> 2)) & 0xFF00) | baseAlpha;
        colours[2] = rb0 | gg0 | baseAlpha;
        colours[3] = rb1 | gg1 | baseAlpha;
    }

    std::uint32_t palette[8] = {};
    const bool interpolated = flag == ATCDecodeFlag::ATC_INTERPOLATED_ALPHA;
    if (interpolated) {
        const std::uint32_t a0 = alpha & 255;
        const std::uint32_t a1 = (alpha >> 8) & 255;
        palette[0] = a0;
        palette[1] = a1;
        // The order of the endpoints chooses the palette. With 210 and 0, six steps between them
        // follow: 180, 150, 120, 90, 60, 30.
        if (a0 >= a1) {
            for (std::uint32_t i = 1; i <= 6; ++i)
                palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
        } else {
            // Four steps only, leaving room for exact 0 and 255: endpoints 0 and 250 give 50, 100,
            // 150, 200.
            for (std::uint32_t i = 1; i <= 4; ++i)
                palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
            palette[6] = 0;
            palette[7] = 255;
        }
    }

    for (int y = 0; y < 4; ++y) {
        std::uint32_t* row = output + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < 4; ++x) {
            const int i = 4 * y + x;
            std::uint32_t pixel = colours[(indices >> (2 * i)) & 3];
            // Multiplying by 0x11 repeats the four bits, so 15 becomes 255 and 8 becomes 136.
            if (flag == ATCDecodeFlag::ATC_EXPLICIT_ALPHA)
                pixel |= static_cast<std::uint32_t>((alpha >> (4 * i)) & 15) * 0x11u << 24;
            else if (interpolated)
                pixel |= palette[(alpha >> (16 + 3 * i)) & 7] << 24;
            row[x] = pixel;
        }
    }
}

int atcDecode(const std::uint8_t* data, std::size_t dataSize, std::uint32_t* pixels, int width, int height,
              ATCDecodeFlag flag)
{
    if (width < 4 || height < 4 || !isKnown(flag) || !data || !pixels)
        return 0;
    const bool hasAlpha = flag != ATCDecodeFlag::ATC_RGB;
    const int blocksWide = width / 4;
    const std::size_t rowBytes = static_cast<std::size_t>(blocksWide) * blockSize(flag);
    // Rounds down to whole block rows: at width 16 in ATC_RGB a row takes 32 bytes, so 100 bytes
    // yield 3 rows. The width check above keeps rowBytes from being zero.
    const int blockRows = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(height / 4), dataSize / rowBytes));
    const std::uint8_t* p = data;
    for (int by = 0; by < blockRows; ++by) {
        std::uint32_t* rowOut = pixels + static_cast<std::ptrdiff_t>(by) * 4 * width;
        for (int bx = 0; bx < blocksWide; ++bx) {
            std::uint64_t alpha = 0;
            if (hasAlpha) {
                // The alpha word precedes the colour block, so it must be consumed first;
                // atcDecodeBlock then advances p by the remaining 8 bytes.
                alpha = read64(p);
                p += 8;
            }
            atcDecodeBlock(&p, rowOut + bx * 4, width, hasAlpha, alpha, flag);
        }
    }
    return blockRows;
}

void atcDecode(const std::uint8_t* data, std::uint32_t* pixels, int width, int height, ATCDecodeFlag flag)
{
    // Passing the full size makes the row limit equal height / 4; refused arguments are caught by
    // the other overload.
    atcDecode(data, atcCompressedSize(width, height, flag), pixels, width, height, flag);
}

} // namespace ax
