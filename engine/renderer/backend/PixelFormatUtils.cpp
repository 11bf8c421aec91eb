// Pixel-format table and conversions.
//
// Each supported pair is one small per-pixel rule; `convertPixels` runs it over the whole input
// in a single pass with fixed-size reads and writes, which the compiler turns into vector code
// for long runs. 16-bit formats are one native little-endian value per pixel.
#include "renderer/backend/PixelFormatUtils.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace ax::backend {
namespace {

// Rows are looked up by the enum's number, so their order must follow PixelFormat exactly; a row
// left out at the end would be filled with zeros without a compile error. The columns are name,
// bits per pixel, block width, block height, bytes per block and alpha. Where a block's bits don't
// divide evenly among its pixels, the bits per pixel are rounded up: an ASTC5x5 block has 128 bits
// for 25 pixels, 5.12 each, listed as 6.
constexpr std::array<PixelFormatInfo, static_cast<size_t>(PixelFormat::COUNT)> kFormats = {{
    {"PVRTC4", 4, 4, 4, 8, false},
    {"PVRTC4A", 4, 4, 4, 8, true},
    {"PVRTC2", 2, 8, 4, 8, false},
    {"PVRTC2A", 2, 8, 4, 8, true},
    {"ETC1", 4, 4, 4, 8, false},
    {"ETC2", 4, 4, 4, 8, false},
    {"ETC2A", 8, 4, 4, 16, true},
    {"BC1", 4, 4, 4, 8, true},
    {"BC2", 8, 4, 4, 16, true},
    {"BC3", 8, 4, 4, 16, true},
    {"ATC", 4, 4, 4, 8, false},
    {"ATCE", 8, 4, 4, 16, true},
    {"ATCI", 8, 4, 4, 16, true},
    {"ASTC4x4", 8, 4, 4, 16, true},
    {"ASTC5x5", 6, 5, 5, 16, true},
    {"ASTC6x6", 4, 6, 6, 16, true},
    {"ASTC8x5", 4, 8, 5, 16, true},
    {"ASTC8x6", 3, 8, 6, 16, true},
    {"ASTC8x8", 2, 8, 8, 16, true},
    {"ASTC10x5", 3, 10, 5, 16, true},
    {"RGBA8", 32, 1, 1, 4, true},
    {"BGRA8", 32, 1, 1, 4, true},
    {"RGB8", 24, 1, 1, 3, false},
    {"R5G6B5", 16, 1, 1, 2, false},
    {"RGBA4", 16, 1, 1, 2, true},
    {"RGB5A1", 16, 1, 1, 2, true},
    {"R8", 8, 1, 1, 1, true},
    {"RG8", 16, 1, 1, 2, true},
    {"RGBA32F", 128, 1, 1, 4, true},
    {"D32FS8", 64, 1, 1, 8, false},
}};

// Has static storage because getFormatInfo hands out a reference to it.
constexpr PixelFormatInfo kUnknown{};

// Copies through memcpy because a pixel may start at an odd address, where reading through a
// uint16_t pointer would be undefined behaviour.
inline uint16_t load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }

// Expects channels of 0-255 and drops their low bits, 3 for red and blue, 2 for green. Red 255,
// green 128, blue 8 become 31, 32 and 1, packed as 0xFC01.
inline uint16_t pack565(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}
// Keeps the high four bits of each channel, red topmost and alpha lowest: 0x12, 0x34, 0x56, 0x78
// pack to 0x1357.
inline uint16_t pack4444(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return static_cast<uint16_t>(((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4));
}
// Unlike the other channels, a1 is not shifted down here: it must already be 0 or 1, since a
// larger value would spill into the blue bits. Opaque pure red gives 0xF801.
inline uint16_t pack5551(uint32_t r, uint32_t g, uint32_t b, uint32_t a1) {
  return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | a1);
}

// One pass of `rule(source pixel, destination pixel)` over n pixels.
template <size_t In, size_t Out, typename Rule>
void convertPixels(const uint8_t* __restrict in, uint8_t* __restrict out, size_t n, Rule rule) {
  // In and Out are the byte sizes of one source and one destination pixel, known at compile time
  // so that the stride is constant. They must match what the rule reads and writes. The __restrict
  // qualifiers promise that the buffers do not overlap, which convertDataToFormat keeps by always
  // converting into a fresh allocation.
  for (size_t i = 0; i < n; ++i) rule(in + i * In, out + i * Out);
}

using Converter = void (*)(const uint8_t*, uint8_t*, size_t);

// The rule of each supported pair; null when the pair is not supported.
Converter findConverter(PixelFormat from, PixelFormat to) {
  using F = PixelFormat;
  // The outer switch picks the source, the inner one the destination. The lambdas capture nothing,
  // so each turns into a plain Converter pointer. There is no chaining through an intermediate
  // format: BGRA8 and the packed 16-bit sources convert to RGBA8 only, and a pair such as BGRA8 to
  // RGB8 yields null. A new pair needs its own case here.
  switch (from) {
    case F::RGBA8:
      switch (to) {
        case F::RGB8:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<4, 3>(in, out, n, [](const uint8_t* s, uint8_t* d) {
              d[0] = s[0];
              d[1] = s[1];
              d[2] = s[2];
            });
          };
        case F::R5G6B5:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<4, 2>(in, out, n,
                                [](const uint8_t* s, uint8_t* d) { store16(d, pack565(s[0], s[1], s[2])); });
          };
        case F::RGBA4:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<4, 2>(in, out, n, [](const uint8_t* s, uint8_t* d) {
              store16(d, pack4444(s[0], s[1], s[2], s[3]));
            });
          };
        case F::RGB5A1:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<4, 2>(in, out, n, [](const uint8_t* s, uint8_t* d) {
              // Alpha is cut at half: 127 gives 0, 128 gives 1.
              store16(d, pack5551(s[0], s[1], s[2], s[3] >> 7));
            });
          };
        case F::R8:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            // Takes the red channel as it is; green, blue and alpha are dropped, with no
            // brightness weighting.
            convertPixels<4, 1>(in, out, n, [](const uint8_t* s, uint8_t* d) { d[0] = s[0]; });
          };
        case F::RG8:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<4, 2>(in, out, n, [](const uint8_t* s, uint8_t* d) {
              d[0] = s[0];
              d[1] = s[1];
            });
          };
        // BGRA8 lands here too: the swap exists only in the direction from BGRA8 to RGBA8.
        default:
          return nullptr;
      }
    case F::BGRA8:
      if (to != F::RGBA8) return nullptr;
      return [](const uint8_t* in, uint8_t* out, size_t n) {
        convertPixels<4, 4>(in, out, n, [](const uint8_t* s, uint8_t* d) {
          // Red and blue trade places, green and alpha stay where they are.
          d[0] = s[2];
          d[1] = s[1];
          d[2] = s[0];
          d[3] = s[3];
        });
      };
    case F::RGB8:
      switch (to) {
        case F::RGBA8:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<3, 4>(in, out, n, [](const uint8_t* s, uint8_t* d) {
              d[0] = s[0];
              d[1] = s[1];
              d[2] = s[2];
              // The source has no alpha, so each pixel becomes fully opaque.
              d[3] = 255;
            });
          };
        case F::R5G6B5:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<3, 2>(in, out, n,
                                [](const uint8_t* s, uint8_t* d) { store16(d, pack565(s[0], s[1], s[2])); });
          };
        case F::RGBA4:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<3, 2>(in, out, n, [](const uint8_t* s, uint8_t* d) {
              // pack4444 keeps only the high four bits, so 0xF0 is enough for an alpha of 15,
              // fully opaque.
              store16(d, pack4444(s[0], s[1], s[2], 0xF0));
            });
          };
        case F::RGB5A1:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            // The last argument is the finished alpha bit, not a 0-255 value, so 1 means opaque.
            convertPixels<3, 2>(in, out, n,
                                [](const uint8_t* s, uint8_t* d) { store16(d, pack5551(s[0], s[1], s[2], 1)); });
          };
        case F::R8:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<3, 1>(in, out, n, [](const uint8_t* s, uint8_t* d) { d[0] = s[0]; });
          };
        case F::RG8:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<3, 2>(in, out, n, [](const uint8_t* s, uint8_t* d) {
              d[0] = s[0];
              d[1] = s[1];
            });
          };
        default:
          return nullptr;
      }
    case F::R5G6B5:
      if (to != F::RGBA8) return nullptr;
      return [](const uint8_t* in, uint8_t* out, size_t n) {
        convertPixels<2, 4>(in, out, n, [](const uint8_t* s, uint8_t* d) {
          const uint32_t v = load16(s);
          // Each field is moved to the top of its byte and the mask clears its neighbours' bits,
          // leaving the low bits zero. 0xFC01 becomes 248, 128, 8, so a full five-bit field reads
          // as 248 and not 255.
          d[0] = static_cast<uint8_t>((v >> 8) & 0xF8);
          d[1] = static_cast<uint8_t>((v >> 3) & 0xFC);
          d[2] = static_cast<uint8_t>((v << 3) & 0xF8);
          d[3] = 255;
        });
      };
    case F::RGBA4:
      if (to != F::RGBA8) return nullptr;
      return [](const uint8_t* in, uint8_t* out, size_t n) {
        convertPixels<2, 4>(in, out, n, [](const uint8_t* s, uint8_t* d) {
          const uint32_t v = load16(s);
          // Multiplying by 17 repeats the four bits in both halves of the byte, so 0 stays 0 and
          // 15 becomes exactly 255. 0x1357 expands to 0x11, 0x33, 0x55, 0x77.
          d[0] = static_cast<uint8_t>(((v >> 12) & 0xF) * 17);
          d[1] = static_cast<uint8_t>(((v >> 8) & 0xF) * 17);
          d[2] = static_cast<uint8_t>(((v >> 4) & 0xF) * 17);
          d[3] = static_cast<uint8_t>((v & 0xF) * 17);
        });
      };
    case F::RGB5A1:
      if (to != F::RGBA8) return nullptr;
      return [](const uint8_t* in, uint8_t* out, size_t n) {
        convertPixels<2, 4>(in, out, n, [](const uint8_t* s, uint8_t* d) {
          const uint32_t v = load16(s);
          // Red sits in bits 15-11, green in 10-6, blue in 5-1 and alpha in bit 0, so the shifts
          // differ from the R5G6B5 case. 0xF801 becomes 248, 0, 0, 255.
          d[0] = static_cast<uint8_t>((v >> 8) & 0xF8);
          d[1] = static_cast<uint8_t>((v >> 3) & 0xF8);
          d[2] = static_cast<uint8_t>((v << 2) & 0xF8);
          d[3] = (v & 1) ? 255 : 0;
        });
      };
    case F::R8:
      switch (to) {
        case F::RGBA8:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            // The single value also goes into alpha, so 0 becomes transparent black and 255 opaque
            // white. The other targets of R8 that have alpha get it fully opaque instead.
            convertPixels<1, 4>(in, out, n, [](const uint8_t* s, uint8_t* d) { d[0] = d[1] = d[2] = d[3] = s[0]; });
          };
        case F::RGB8:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<1, 3>(in, out, n, [](const uint8_t* s, uint8_t* d) { d[0] = d[1] = d[2] = s[0]; });
          };
        case F::R5G6B5:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<1, 2>(in, out, n,
                                [](const uint8_t* s, uint8_t* d) { store16(d, pack565(s[0], s[0], s[0])); });
          };
        case F::RGBA4:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<1, 2>(in, out, n,
                                [](const uint8_t* s, uint8_t* d) { store16(d, pack4444(s[0], s[0], s[0], 0xF0)); });
          };
        case F::RGB5A1:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<1, 2>(in, out, n,
                                [](const uint8_t* s, uint8_t* d) { store16(d, pack5551(s[0], s[0], s[0], 1)); });
          };
        case F::RG8:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<1, 2>(in, out, n, [](const uint8_t* s, uint8_t* d) {
              d[0] = s[0];
              // The second channel has no source and is filled with its maximum.
              d[1] = 255;
            });
          };
        default:
          return nullptr;
      }
    case F::RG8:
      switch (to) {
        case F::RGBA8:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<2, 4>(in, out, n, [](const uint8_t* s, uint8_t* d) {
              d[0] = s[0];
              d[1] = s[1];
              d[2] = s[0];
              d[3] = s[1];
            });
          };
        case F::RGB8:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<2, 3>(in, out, n, [](const uint8_t* s, uint8_t* d) {
              d[0] = s[0];
              d[1] = s[1];
              d[2] = s[0];
            });
          };
        case F::R5G6B5:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<2, 2>(in, out, n,
                                [](const uint8_t* s, uint8_t* d) { store16(d, pack565(s[0], s[1], s[0])); });
          };
        case F::RGBA4:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<2, 2>(in, out, n,
                                [](const uint8_t* s, uint8_t* d) { store16(d, pack4444(s[0], s[1], s[0], s[1])); });
          };
        case F::RGB5A1:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<2, 2>(in, out, n, [](const uint8_t* s, uint8_t* d) {
              store16(d, pack5551(s[0], s[1], s[0], s[1] >> 7));
            });
          };
        case F::R8:
          return [](const uint8_t* in, uint8_t* out, size_t n) {
            convertPixels<2, 1>(in, out, n, [](const uint8_t* s, uint8_t* d) { d[0] = s[1]; });
          };
        default:
          return nullptr;
      }
    // Compressed sources, RGBA32F, D32FS8 and NONE end here; convertDataToFormat then passes the
    // input through unchanged.
    default:
      return nullptr;
  }
}

}  // namespace

namespace PixelFormatUtils {

// The unsigned cast lets one comparison catch COUNT, NONE and every other value past the table.
// The reference stays valid for the whole run of the program, as both possible targets are
// constants.
const PixelFormatInfo& getFormatInfo(PixelFormat format) {
  const auto index = static_cast<uint32_t>(format);
  return index < kFormats.size() ? kFormats[index] : kUnknown;
}

const char* getFormatName(PixelFormat format) { return getFormatInfo(format).name; }

// Relies on the enum keeping all block formats ahead of RGBA8. Unknown values such as NONE are
// above it and so count as uncompressed.
bool isCompressed(PixelFormat format) { return static_cast<uint32_t>(format) < static_cast<uint32_t>(PixelFormat::RGBA8); }

// A caller that divides by this must first rule out unknown formats, which give 0.
uint32_t getBitsPerPixel(PixelFormat format) { return getFormatInfo(format).bitsPerPixel; }

// Three ranges of the enum are told apart by number: the PVRTC formats before ETC1, the block
// formats up to RGBA8, and the uncompressed formats from there on. Reordering the enum would
// change the results.
uint32_t computeRowPitch(PixelFormat format, uint32_t width) {
  const auto index = static_cast<uint32_t>(format);
  if (index < static_cast<uint32_t>(PixelFormat::ETC1) || index >= kFormats.size()) return 0;
  const PixelFormatInfo& info = kFormats[index];
  if (index >= static_cast<uint32_t>(PixelFormat::RGBA8)) return width * info.bitsPerPixel / 8;
  // Rounds up to whole blocks, since a partly covered block is still stored in full. ASTC6x6 at
  // width 13 gives (13 + 5) / 6 = 3 blocks, 48 bytes; width 0 gives 0.
  return (width + info.blockWidth - 1) / info.blockWidth * info.bytesPerBlock;
}

PixelFormat convertDataToFormat(const uint8_t* input, size_t inputLength, PixelFormat source,
                                PixelFormat destination, uint8_t** output, size_t* outputLength) {
  // Equal formats are given a null converter on purpose, so that they share the pass-through
  // branch with unsupported pairs.
  const Converter converter = source == destination ? nullptr : findConverter(source, destination);
  if (!converter) {
    *output = const_cast<uint8_t*>(input);
    *outputLength = inputLength;
    // No new memory exists on this path, yet equal formats still report destination. The returned
    // format therefore does not tell who owns the data: a caller must compare *output with input
    // before freeing it.
    return source == destination ? destination : source;
  }
  // The division cannot be by zero: a converter was found, and every source that has one takes 1
  // to 4 bytes per pixel. Ten bytes of RGB8 make 3 pixels with one byte ignored, and as RGBA8 they
  // need 12 bytes.
  const size_t pixels = inputLength / (getBitsPerPixel(source) / 8);
  const size_t length = pixels * (getBitsPerPixel(destination) / 8);
  // One byte at least, so the new buffer is always distinct from the input.
  auto* converted = static_cast<uint8_t*>(std::malloc(length > 0 ? length : 1));
  // When memory runs out, the caller gets its input back with the source format, the same result
  // as for an unsupported pair.
  if (!converted) {
    *output = const_cast<uint8_t*>(input);
    *outputLength = inputLength;
    return source;
  }
  // Reads and writes exactly the pixel count used for sizing the buffer; with zero pixels nothing
  // is touched.
  converter(input, converted, pixels);
  *output = converted;
  *outputLength = length;
  return destination;
}

}  // namespace PixelFormatUtils
}  // namespace ax::backend
