// Image loading: unwrap, recognise, decode.
//
// Sections: [settings] process-wide settings and tables, [detect] file type by the first bytes,
// [load] entry points and buffer ownership, then one section per family of files.
//
// Invariants: _data is malloc'ed and owned by the image; mipmap addresses point into _data, or
// (with _levelBuffersOwned) each level is its own malloc'ed buffer and _data is level 0. Every
// header field is checked against the buffer's length before it is used as an offset or size.
#include "renderer/Image.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include <png.h>
#include <stb_image.h>
#include <webp/decode.h>

#include "base/ATCDecode.h"
#include "base/Configuration.h"
#include "base/Data.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/ZipUtils.h"
#include "renderer/AstcDecoder.h"
#include "renderer/EtcDecoder.h"
#include "renderer/PvrtcDecoder.h"
#include "renderer/S3tcDecoder.h"
#include "renderer/TGAlib.h"
#include "renderer/backend/PixelFormatUtils.h"

namespace ax {

using backend::PixelFormat;
namespace PFU = backend::PixelFormatUtils;

// ---- [settings] ----
namespace {

// Bit flags saying which compressed formats are taken to hold premultiplied colour. Only ASTC is
// on at the start. The loaders copy the flag into the image while loading, so a later change does
// not reach images already loaded.
std::atomic<uint32_t> compressedImagesPMA{Image::PMA_ASTC};

// Joins single bytes, so p needs no alignment and the result does not depend on the host's byte
// order: 50 56 52 03 gives 0x03525650. The caller must have checked that four bytes are there.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint64_t le64(const uint8_t* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }
bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Takes the byte at offset 16 of a version 2 header. 0x16 and 0x1B both become R8, so that
// difference is lost here. NONE makes the loader refuse the file.
PixelFormat pvr2Format(uint8_t type) {
  switch (type) {
    case 0x10: return PixelFormat::RGBA4;
    case 0x11: return PixelFormat::RGB5A1;
    case 0x12: return PixelFormat::RGBA8;
    case 0x13: return PixelFormat::R5G6B5;
    case 0x15: return PixelFormat::RGB8;
    case 0x16: return PixelFormat::R8;
    case 0x17: return PixelFormat::RG8;
    case 0x18: return PixelFormat::PVRTC2A;
    case 0x19: return PixelFormat::PVRTC4A;
    case 0x1A: return PixelFormat::BGRA8;
    case 0x1B: return PixelFormat::R8;
    default: return PixelFormat::NONE;
  }
}

// Small codes name a compressed format. In the larger ones the low four bytes are channel letters
// and the high four their bit counts, both from the lowest byte up: 0x0005060500626772 reads r, g,
// b with 5, 6, 5 bits, hence R5G6B5.
PixelFormat pvr3Format(uint64_t code) {
  switch (code) {
    case 0: return PixelFormat::PVRTC2;
    case 1: return PixelFormat::PVRTC2A;
    case 2: return PixelFormat::PVRTC4;
    case 3: return PixelFormat::PVRTC4A;
    case 6: return PixelFormat::ETC1;
    case 22: return PixelFormat::ETC2;
    case 23: return PixelFormat::ETC2A;
    case 0x0808080861626772ull: return PixelFormat::RGBA8;
    case 0x0808080861726762ull: return PixelFormat::BGRA8;
    case 0x0404040461626772ull: return PixelFormat::RGBA4;
    case 0x0105050561626772ull: return PixelFormat::RGB5A1;
    case 0x0005060500626772ull: return PixelFormat::R5G6B5;
    case 0x0008080800626772ull: return PixelFormat::RGB8;
    case 0x0000000800000061ull: return PixelFormat::R8;
    case 0x000000080000006Cull: return PixelFormat::R8;
    case 0x000008080000616Cull: return PixelFormat::RG8;
    default: return PixelFormat::NONE;
  }
}

// Relies on the order of the PixelFormat enum: the PVRTC formats must have its lowest values, with
// PVRTC2A the last of them. A format inserted among them would be sized and decoded as PVRTC.
bool isPvrtc(PixelFormat f) { return static_cast<uint32_t>(f) <= static_cast<uint32_t>(PixelFormat::PVRTC2A); }
bool isPvrtc2(PixelFormat f) { return f == PixelFormat::PVRTC2 || f == PixelFormat::PVRTC2A; }

// Bytes of one mipmap level of a format. PVRTC levels are at least 2 x 2 blocks (the format
// needs the neighbouring blocks); other block formats take whole blocks, uncompressed formats
// whole pixels.
size_t levelByteSize(PixelFormat format, uint32_t width, uint32_t height) {
  // PVRTC rounds the block count down and then raises it to 2, the others round up. With 4 x 4
  // blocks of 8 bytes, a 4 x 4 PVRTC level counts 2 x 2 blocks, 32 bytes, where another format of
  // that block size counts one block, 8 bytes.
  const backend::PixelFormatInfo& info = PFU::getFormatInfo(format);
  if (isPvrtc(format)) {
    const size_t across = std::max<size_t>(width / info.blockWidth, 2);
    const size_t down = std::max<size_t>(height / info.blockHeight, 2);
    return across * down * info.bytesPerBlock;
  }
  if (PFU::isCompressed(format)) {
    return size_t((width + info.blockWidth - 1) / info.blockWidth) * ((height + info.blockHeight - 1) / info.blockHeight) *
           info.bytesPerBlock;
  }
  return size_t(width) * height * (info.bitsPerPixel / 8);
}

constexpr size_t kPvr2HeaderSize = 52;
constexpr size_t kPvr3HeaderSize = 52;
constexpr uint32_t kPvr3Version = 0x03525650;
constexpr size_t kKtxHeaderSize = 64;
constexpr size_t kDdsHeaderSize = 128;
constexpr size_t kAstcHeaderSize = 16;

// The first level's payload offset of a KTX file (68 + key/value length), or 0 when the buffer
// cannot hold it.
size_t ktxPayloadOffset(const uint8_t* data, size_t length) {
  // The 4 bytes after the header are the first level's size field, which is skipped and not read.
  // The sum is made in 64 bits because a key/value length near 2^32 would wrap a 32-bit one to a
  // small offset that passes the check. An offset equal to length is let through and leaves an
  // empty payload.
  if (length < kKtxHeaderSize + 4) return 0;
  const uint64_t offset = kKtxHeaderSize + 4 + uint64_t(le32(data + 60));
  return offset <= length ? size_t(offset) : 0;
}

}  // namespace

Image::TextureSupport Image::TextureSupport::fromConfiguration() {
  const Configuration* c = Configuration::getInstance();
  TextureSupport s;
  s.npot = c->supportsNPOT();
  s.pvrtc = c->supportsPVRTC();
  s.etc1 = c->supportsETC1();
  s.etc2 = c->supportsETC2();
  s.s3tc = c->supportsS3TC();
  s.atitc = c->supportsATITC();
  s.astc = c->supportsASTC();
  s.bgra8888 = c->supportsBGRA8888();
  return s;
}

// Each change is one atomic operation, so threads switching different flags do not undo each
// other's work. flags may combine several bits.
void Image::setCompressedImagesHavePMA(uint32_t flags, bool on) {
  if (on)
    compressedImagesPMA.fetch_or(flags);
  else
    compressedImagesPMA.fetch_and(~flags);
}

// True when at least one bit of flag is set, so a combined mask asks for any of them, not for all.
bool Image::isCompressedImageHavePMA(uint32_t flag) { return (compressedImagesPMA.load() & flag) != 0; }

// ---- [detect] ----

Image::Format Image::detectFormat(const uint8_t* data, size_t length) {
  // Each test checks the length before it reads. UNKNOWN is not yet a failure: decode then tries
  // TGA, which has no signature at its start to look for.
  static constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  if (!data) return Format::UNKNOWN;
  if (length >= 5) {
    if (length > 8 && std::memcmp(data, kPngSignature, 8) == 0) return Format::PNG;
    if (data[0] == 0xFF && data[1] == 0xD8) return Format::JPG;
    if (length >= 13) {
      if (length >= 55 && data[0] == 'B' && data[1] == 'M') return Format::BMP;
      if (std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) return Format::WEBP;
      // Version 2 has its mark at byte 44, version 3 in the first four bytes. A length above 51
      // covers the fixed header of both, and initWithPvrData sorts out which one it is.
      if (length > 51 && (std::memcmp(data + 44, "PVR!", 4) == 0 || le32(data) == kPvr3Version)) return Format::PVR;
    }
  }
  if (etc::isValidEtc1Header(data, length)) return Format::ETC1;
  if (etc::isValidEtc2Header(data, length)) return Format::ETC2;
  if (length >= 3 && std::memcmp(data, "DDS", 3) == 0) return Format::S3TC;
  if (length >= 4 && data[0] == 0x13 && data[1] == 0xAB && data[2] == 0xA1 && (data[3] & 0x0F) == 0x0C)
    return Format::ASTC;
  // A KTX file is a container, so the GL internal format at byte 28 picks the loader. 0x8D64,
  // 0x9274 and 0x9278 share the ETC loader with PKM files, which therefore has to tell the two
  // containers apart again.
  if (length >= kKtxHeaderSize && std::memcmp(data + 1, "KTX ", 4) == 0 && std::memcmp(data + 5, "11", 2) == 0) {
    switch (le32(data + 28)) {
      case 0x87EE:
      case 0x8C92:
      case 0x8C93:
        return Format::ATITC;
      case 0x8D64:
        return Format::ETC1;
      case 0x9274:
      case 0x9278:
        return Format::ETC2;
      default:
        return Format::UNKNOWN;
    }
  }
  return Format::UNKNOWN;
}

// ---- [load] ----

Image::Image() = default;

Image::~Image() { freeBuffers(); }

void Image::freeBuffers() {
  // Here _data is the same pointer as the address of level 0, so freeing both would free it twice;
  // _data is freed by itself only when there are no levels. In the other layout the level
  // addresses point inside _data and must not be freed.
  if (_levelBuffersOwned) {
    for (int i = 0; i < _mipmapCount; ++i) std::free(_mipmaps[i].address);
    if (_mipmapCount == 0) std::free(_data);
  } else {
    std::free(_data);
  }
  // Everything that refers to the buffers is cleared with them, so a second call frees only null
  // pointers and the next load starts with no levels and a zero offset.
  _data = nullptr;
  _dataLength = 0;
  _dataOffset = 0;
  _levelBuffersOwned = false;
  _tookBuffer = false;
  for (MipmapInfo& level : _mipmaps) level = {};
  _mipmapCount = 0;
}

// Without a _support of its own the image asks the configuration again at each call. The loaders
// with several questions therefore keep one answer in a local, so that all their choices rest on
// the same values.
Image::TextureSupport Image::support() const { return _support ? *_support : TextureSupport::fromConfiguration(); }

int Image::getBitPerPixel() const { return static_cast<int>(PFU::getBitsPerPixel(_pixelFormat)); }

bool Image::hasAlpha() const { return PFU::getFormatInfo(_pixelFormat).alpha; }

bool Image::isCompressed() const { return PFU::isCompressed(_pixelFormat); }

bool Image::initWithImageFile(std::string_view path) {
  _filePath = FileUtils::getInstance()->fullPathForFilename(path);
  if (_filePath.empty()) return false;
  // The copy is needed: the callee assigns _filePath and reads its argument again afterwards, so a
  // view of _filePath itself could point at storage that the assignment has replaced.
  return initWithImageFileThreadSafe(std::string(_filePath));
}

bool Image::initWithImageFileThreadSafe(std::string_view fullPath) {
  _filePath = std::string(fullPath);
  Data file = FileUtils::getInstance()->getDataFromFile(fullPath);
  if (file.isNull()) return false;
  int64_t size = 0;
  // From here the bytes belong to initWithImageData, which frees them or lets the image keep them,
  // whether the load succeeds or not.
  uint8_t* bytes = file.takeBuffer(&size);
  return initWithImageData(bytes, static_cast<size_t>(size), true);
}

// With owned set, the caller gives data up whatever the result, and it must come from malloc
// because it is released with std::free. Without it, data is only read and stays the caller's.
// Null or empty input is refused before freeBuffers, so the image keeps what it held; a later
// failure leaves it without pixels.
bool Image::initWithImageData(const uint8_t* data, size_t length, bool owned) {
  if (!data || length == 0) {
    if (owned) std::free(const_cast<uint8_t*>(data));
    return false;
  }
  freeBuffers();

  const uint8_t* buffer = data;
  size_t bufferLength = length;
  bool bufferOwned = owned;
  // Removes one layer of packing. The unpacked buffer is always ours, even if the caller's was
  // not, so bufferOwned becomes true and a loader may keep it without a copy.
  if (ZipUtils::hasCczSignature(data, length) || ZipUtils::hasGzipSignature(data, length)) {
    uint8_t* unpacked = nullptr;
    size_t unpackedLength = 0;
    if (ZipUtils::hasCczSignature(data, length)) {
      const int32_t n = ZipUtils::unpackCcz(data, length, &unpacked);
      unpackedLength = n > 0 ? size_t(n) : 0;
    } else {
      unpackedLength = ZipUtils::inflateAll(data, length, &unpacked);
    }
    // The packed bytes are of no more use whether unpacking worked or not, so they go before the
    // decoders allocate their pixels.
    if (owned) std::free(const_cast<uint8_t*>(data));
    if (unpackedLength == 0) {
      std::free(unpacked);
      return false;
    }
    buffer = unpacked;
    bufferLength = unpackedLength;
    bufferOwned = true;
  }

  const bool ok = decode(buffer, bufferLength, bufferOwned);
  // Must be read before freeBuffers, which clears _tookBuffer. If a loader kept the buffer and
  // then failed, freeBuffers frees it through _data; reading the flag after that would give false
  // and free the same buffer again below.
  const bool taken = _tookBuffer;
  if (!ok) freeBuffers();
  if (bufferOwned && !taken) std::free(const_cast<uint8_t*>(buffer));
  return ok;
}

bool Image::decode(const uint8_t* data, size_t length, bool owned) {
  _fileType = detectFormat(data, length);
  // Only the loaders that can keep the file's own blocks get owned. PNG, BMP, WebP and TGA end
  // with separate pixels, so initWithImageData frees their source. A loader that returns false may
  // leave _data set, since the caller clears it.
  switch (_fileType) {
    case Format::JPG: return false;  // no JPEG decoder is present
    case Format::PNG: return initWithPngData(data, length);
    case Format::BMP: return initWithBmpData(data, length);
    case Format::WEBP: return initWithWebpData(data, length);
    case Format::PVR: return initWithPvrData(data, length, owned);
    case Format::ETC1: return initWithEtcData(data, length, owned, false);
    case Format::ETC2: return initWithEtcData(data, length, owned, true);
    case Format::S3TC: return initWithS3tcData(data, length, owned);
    case Format::ATITC: return initWithAtitcData(data, length, owned);
    case Format::ASTC: return initWithAstcData(data, length, owned);
    default: return initWithTgaData(data, length);
  }
}

bool Image::initWithRawData(const uint8_t* data, size_t length, int width, int height, int bitsPerComponent,
                            bool premultiplied) {
  // The pixels are taken as four bytes each, tightly packed, whatever bitsPerComponent says. A
  // longer buffer is accepted and its tail ignored.
  if (width <= 0 || height <= 0 || !data) return false;
  // The caller's length is checked, so a short buffer cannot be read past its end.
  if (!imageFitsLimits(width, height, 4) || length < size_t(width) * height * 4) return false;
  // Comes after the checks, so a refused call leaves the present image alone. It comes before the
  // copy, so data must not point into this image's own buffer.
  freeBuffers();
  const size_t bytes = size_t(width) * height * 4;
  uint8_t* pixels = allocateData(bytes);
  if (!pixels) return false;
  std::memcpy(pixels, data, bytes);
  _width = width;
  _height = height;
  _pixelFormat = PixelFormat::RGBA8;
  _hasPremultipliedAlpha = premultiplied;
  return true;
}

// Scales colour by (alpha + 1) / 256, which needs a shift and no division. Alpha 255 keeps the
// colour exactly, alpha 0 gives 0, and a colour of 200 at alpha 127 gives 200 * 128 >> 8 = 100. It
// does not look at _hasPremultipliedAlpha, so a second call would darken the colours again. Only
// the first width x height pixels are changed, not further levels.
void Image::premultiplyAlpha() {
  if (_pixelFormat != PixelFormat::RGBA8 || !_data) return;
  uint8_t* p = getData();
  const size_t pixels = size_t(_width) * _height;
  for (size_t i = 0; i < pixels; ++i, p += 4) {
    const uint32_t a = p[3] + 1u;
    p[0] = static_cast<uint8_t>((p[0] * a) >> 8);
    p[1] = static_cast<uint8_t>((p[1] * a) >> 8);
    p[2] = static_cast<uint8_t>((p[2] * a) >> 8);
  }
  _hasPremultipliedAlpha = true;
}

// Makes the image's one zeroed buffer, or returns null when the length is over the fixed limit or
// the current budget. It overwrites _data without freeing it, so freeBuffers must have run before.
// A loader that fails afterwards need not free the pixels: they already belong to the image.
uint8_t* Image::allocateData(size_t length) {
  if (length > kMaxImageBytes || length > decodedImageAllowance()) return nullptr;
  // Asks for at least one byte, because calloc may return null for zero bytes and null means
  // failure here.
  auto* bytes = static_cast<uint8_t*>(std::calloc(length > 0 ? length : 1, 1));
  if (!bytes) return nullptr;
  _data = bytes;
  _dataLength = length;
  _dataOffset = 0;
  return bytes;
}

// An owned file is kept whole, header included, and only the offset skips to the payload.
// Otherwise just the payload is copied. For a 1000-byte file with a 52-byte header, _dataLength is
// 1000 with offset 52 in the first case, 948 with offset 0 in the second.
bool Image::keepPayload(const uint8_t* data, size_t length, size_t payloadOffset, bool owned) {
  if (payloadOffset > length) return false;
  if (owned) {
    _data = const_cast<uint8_t*>(data);
    _dataLength = length;
    _dataOffset = payloadOffset;
    // Tells initWithImageData that the buffer is now the image's and must not be freed there.
    _tookBuffer = true;
    return true;
  }
  uint8_t* copy = allocateData(length - payloadOffset);
  if (!copy) return false;
  std::memcpy(copy, data + payloadOffset, length - payloadOffset);
  return true;
}

// ---- [png] ----
namespace {

// A read position in the PNG bytes. offset never passes length, which lets pngRead subtract the
// two without wrapping.
struct PngSource {
  const uint8_t* data;
  size_t length;
  size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp in decodePng, so a file that ends early
  // never reaches the memcpy.
  if (count > source->length - source->offset) png_error(png, "pngReaderCallback failed");
  std::memcpy(out, source->data + source->offset, count);
  source->offset += count;
}

void pngWarning(png_structp, png_const_charp) {}

// How many times an image of width x height pixels of `pixelBytes` each is halved to fit: no side
// longer than kLargestDecodedSide, and no more bytes than the decoded-image budget allows now.
// -1 when it does not fit at any size.
int pngHalvings(png_uint_32 width, png_uint_32 height, size_t pixelBytes) {
  // The allowance is read once, so all sizes are tried against the same figure. With 20,000,000
  // bytes and sides within the limit, 6000 x 3000 at 4 bytes needs 72,000,000 and fails, while one
  // halving to 3000 x 1500 needs 18,000,000 and returns 1. A side already down to 1 stays there
  // while the other goes on shrinking.
  const size_t allowance = std::min(kMaxImageBytes, decodedImageAllowance());
  for (int shift = 0; shift < 31; ++shift) {
    const size_t w = std::max<size_t>(1, width >> shift);
    const size_t h = std::max<size_t>(1, height >> shift);
    if (w <= size_t(kLargestDecodedSide) && h <= size_t(kLargestDecodedSide) && w * h * pixelBytes <= allowance) {
      return shift;
    }
  }
  return -1;
}

// Decodes into a malloc'ed buffer; no C++ object with a destructor lives in this frame, so the
// longjmp of a libpng error leaves nothing behind. Returns the buffer (null on failure). An image
// too large for the budget is read a row at a time into one of half the size (or a quarter...),
// each pixel the mean of the square it covers: it never exists at its full size.
uint8_t* decodePng(const uint8_t* data, size_t length, int* width, int* height, int* declaredWidth,
                   int* declaredHeight, int* colourType, size_t* size) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarning);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  // Volatile because they change between setjmp and a possible longjmp: the values of ordinary
  // locals would be indeterminate after the jump, and the clean-up would free garbage.
  uint8_t* volatile pixels = nullptr;
  png_bytep* volatile rows = nullptr;
  uint8_t* volatile row = nullptr;
  uint64_t* volatile sums = nullptr;
  // Every png_error from here on lands in this branch, including those raised below for size and
  // memory. Buffers not allocated by then are still null, which std::free accepts.
  if (setjmp(png_jmpbuf(png))) {
    std::free(pixels);
    std::free(rows);
    std::free(row);
    std::free(sums);
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }
  png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
  PngSource source{data, length, 0};
  png_set_read_fn(png, &source, pngRead);
  png_read_info(png, info);

  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  const bool interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
  // These settings turn each PNG kind into 8-bit grey, grey with alpha, RGB or RGBA. Palettes
  // become RGB, a tRNS chunk becomes an alpha channel, and 16-bit samples lose their low byte.
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if (bitDepth < 8) png_set_packing(png);
  if (interlaced) png_set_interlace_handling(png);
  // Must follow the settings above and precede the queries below: it updates info, so that row
  // size and colour type describe the converted rows and not those in the file.
  png_read_update_info(png, info);

  const size_t rowBytes = png_get_rowbytes(png, info);
  // Requires whole bytes per pixel, since pixelBytes is used below to step through the rows.
  if (!imageFitsLimits(w, h, 1) || rowBytes == 0 || rowBytes % w != 0) png_error(png, "image too large");
  const size_t pixelBytes = rowBytes / w;
  // Counted as the texture will hold it: grey and RGB pixels become RGBA.
  const int shift = pngHalvings(w, h, 4);
  // Interlaced rows arrive in seven passes over the whole image: only whole-size reads take them.
  if (shift < 0 || (shift > 0 && interlaced)) png_error(png, "image too large");
  if (shift == 0) {
    pixels = static_cast<uint8_t*>(std::malloc(rowBytes * h));
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (!pixels || !rows) png_error(png, "out of memory");
    // libpng writes through these pointers. They divide one block into rows without padding, and
    // png_read_image goes over them once per pass for an interlaced file.
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels + y * rowBytes;
    png_read_image(png, rows);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
  } else {
    const size_t side = size_t(1) << shift;
    // Only whole squares give a pixel. At shift 1, a 1001 x 601 image becomes 500 x 300, and its
    // last column and last row are left out of the means.
    const size_t outW = std::max<size_t>(1, w >> shift);
    const size_t outH = std::max<size_t>(1, h >> shift);
    // A square narrower than the image's side (a 1-pixel-high image halved) takes what there is.
    const size_t across = std::min<size_t>(side, w);
    const size_t down = std::min<size_t>(side, h);
    const size_t outRowBytes = outW * pixelBytes;
    pixels = static_cast<uint8_t*>(std::malloc(outRowBytes * outH));
    row = static_cast<uint8_t*>(std::malloc(rowBytes));
    // 64 bits: a square may cover 2^26 pixels and more (a budget all but spent halves far).
    sums = static_cast<uint64_t*>(std::calloc(outRowBytes, sizeof(uint64_t)));
    if (!pixels || !row || !sums) png_error(png, "out of memory");
    const uint64_t cell = uint64_t(across) * down;
    for (png_uint_32 y = 0; y < h; ++y) {
      png_read_row(png, row, nullptr);
      const size_t outY = y / down;
      // Rows below the last whole square still have to be read, as libpng delivers them in
      // sequence, but they add nothing.
      if (outY >= outH) continue;
      for (size_t x = 0; x < outW * across; ++x) {
        const uint8_t* in = row + x * pixelBytes;
        // sums holds a single output row, one total per channel. With squares 2 wide, input pixels
        // 6 and 7 both add to output pixel 3.
        uint64_t* sum = sums + (x / across) * pixelBytes;
        for (size_t c = 0; c < pixelBytes; ++c) sum[c] += in[c];
      }
      if ((y + 1) % down == 0) {
        uint8_t* out = pixels + outY * outRowBytes;
        for (size_t i = 0; i < outRowBytes; ++i) {
          // Adding half the cell rounds to the nearest value: samples 10, 11, 11, 11 total 43, and
          // (43 + 2) / 4 gives 11 where plain division gives 10. The total is then zeroed for the
          // next band of rows.
          out[i] = static_cast<uint8_t>((sums[i] + cell / 2) / cell);
          sums[i] = 0;
        }
      }
    }
    *width = static_cast<int>(outW);
    *height = static_cast<int>(outH);
  }
  png_read_end(png, nullptr);

  *colourType = png_get_color_type(png, info);
  *declaredWidth = static_cast<int>(w);
  *declaredHeight = static_cast<int>(h);
  *size = size_t(*width) * pixelBytes * size_t(*height);
  std::free(rows);
  std::free(row);
  std::free(sums);
  png_destroy_read_struct(&png, &info, nullptr);
  return pixels;
}

}  // namespace

bool Image::initWithPngData(const uint8_t* data, size_t length) {
  static constexpr uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  if (length < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  int width = 0;
  int height = 0;
  int colourType = 0;
  size_t size = 0;
  int declaredWidth = 0;
  int declaredHeight = 0;
  uint8_t* pixels = decodePng(data, length, &width, &height, &declaredWidth, &declaredHeight, &colourType, &size);
  if (!pixels) return false;
  // The buffer comes from malloc, as freeBuffers expects. It does not pass through allocateData
  // because pngHalvings has already held it to the same limits, counting four bytes a pixel.
  _data = pixels;
  _dataLength = size;
  _width = width;
  _height = height;
  // The sizes differ just when decodePng halved the image. The declared size is kept beside the
  // real one, so the file's own dimensions are not lost.
  if (declaredWidth != width || declaredHeight != height) {
    _declaredWidth = declaredWidth;
    _declaredHeight = declaredHeight;
    log(LogLevel::Warn, "{}Image: '{}' is {} x {}, decoded at {} x {} to stay within the decoded-image budget\n",
        _filePath, declaredWidth, declaredHeight, width, height);
  }
  // Grey with alpha goes into RG8, grey in the first channel and alpha in the second. It keeps its
  // straight alpha, as only RGBA8 is premultiplied below.
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: _pixelFormat = PixelFormat::R8; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: _pixelFormat = PixelFormat::RG8; break;
    case PNG_COLOR_TYPE_RGB: _pixelFormat = PixelFormat::RGB8; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: _pixelFormat = PixelFormat::RGBA8; break;
    default: return false;
  }
  if (_pixelFormat == PixelFormat::RGBA8) premultiplyAlpha();
  return true;
}

// ---- [bmp] ----
namespace {

// Whether the file holds every row of pixels its header declares. stb reads missing bytes as
// zeros, so without this a 60-byte header could make it fill a 256 MiB image. Rows are padded to
// four bytes; the last row's padding may be missing.
bool bmpHoldsItsRows(const uint8_t* data, size_t length, int width, int height) {
  // 30 bytes reach the last field read, the bit count at bytes 28 and 29. The 12-byte info header
  // is the old short form, which has its bit count at byte 24. height must be at least 1, or
  // height - 1 would become a huge size.
  if (length < 30) return false;
  const uint32_t pixelsOffset = le32(data + 10);
  const uint32_t infoSize = le32(data + 14);
  const uint32_t bitsPerPixel = infoSize == 12 ? uint32_t(data[24] | data[25] << 8) : uint32_t(data[28] | data[29] << 8);
  const size_t rowBits = size_t(width) * bitsPerPixel;
  const size_t rowBytes = (rowBits + 7) / 8;
  // Rounds up to whole 32-bit words. Three pixels of 24 bits are 72 bits: 9 bytes of pixels in a
  // stride of 12, so two rows need 12 + 9 = 21 bytes.
  const size_t stride = (rowBits + 31) / 32 * 4;
  return pixelsOffset <= length && length - pixelsOffset >= stride * size_t(height - 1) + rowBytes;
}

}  // namespace

bool Image::initWithBmpData(const uint8_t* data, size_t length) {
  // stb takes the length as an int, so a larger one could not be passed on whole.
  if (length > size_t(INT32_MAX)) return false;
  int width = 0;
  int height = 0;
  int components = 0;
  // The size is checked before stb allocates anything for the pixels.
  if (!stbi_info_from_memory(data, int(length), &width, &height, &components) || !imageFitsLimits(width, height, 4) ||
      !bmpHoldsItsRows(data, length, width, height))
    return false;
  // The final 4 makes stb deliver RGBA whatever the file holds; components still reports the
  // file's own channel count and must not be used to size the buffer.
  stbi_uc* pixels = stbi_load_from_memory(data, int(length), &width, &height, &components, 4);
  if (!pixels) return false;
  const size_t size = size_t(width) * height * 4;
  // Copied because _data is released with std::free, while stb's pixels go back through
  // stbi_image_free. The load writes width and height anew, so the limits are checked again before
  // the size is relied on.
  uint8_t* copy = imageFitsLimits(width, height, 4) ? allocateData(size) : nullptr;
  if (copy) std::memcpy(copy, pixels, size);
  stbi_image_free(pixels);
  if (!copy) return false;
  _width = width;
  _height = height;
  _pixelFormat = PixelFormat::RGBA8;
  return true;
}

// ---- [webp] ----

bool Image::initWithWebpData(const uint8_t* data, size_t length) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  if (WebPGetFeatures(data, length, &config.input) != VP8_STATUS_OK) return false;
  const int width = config.input.width;
  const int height = config.input.height;
  const bool alpha = config.input.has_alpha != 0;
  const int channels = alpha ? 4 : 3;
  if (width <= 0 || height <= 0 || !imageFitsLimits(width, height, channels)) return false;
  const size_t size = size_t(width) * height * channels;
  uint8_t* pixels = allocateData(size);
  if (!pixels) return false;
  // MODE_rgbA is WebP's premultiplied order, which is why _hasPremultipliedAlpha follows alpha
  // below and premultiplyAlpha is not called. Images without alpha take three bytes a pixel.
  config.output.colorspace = alpha ? MODE_rgbA : MODE_RGB;
  // libwebp writes straight into _data. As the memory is marked external, WebPFreeDecBuffer leaves
  // it alone, and after a failed decode it is released with the image's buffers.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels;
  config.output.u.RGBA.stride = width * channels;
  config.output.u.RGBA.size = size;
  if (WebPDecode(data, length, &config) != VP8_STATUS_OK) {
    WebPFreeDecBuffer(&config.output);
    return false;
  }
  WebPFreeDecBuffer(&config.output);
  _width = width;
  _height = height;
  _pixelFormat = alpha ? PixelFormat::RGBA8 : PixelFormat::RGB8;
  _hasPremultipliedAlpha = alpha;
  return true;
}

// ---- [pvr] ----

bool Image::initWithPvrData(const uint8_t* data, size_t length, bool owned) {
  // Each loader looks for its own version mark first, so the one that does not match returns
  // before it changes the image.
  return initWithPvrv2Data(data, length, owned) || initWithPvrv3Data(data, length, owned);
}

namespace {

// The levels found while walking a PVR payload: offsets into the payload, or decoded buffers.
struct PvrLevels {
  // Entries from 0 to count - 1 are filled. A level that stays compressed uses offset, a decoded
  // one uses decoded, and length always describes the bytes the image will expose.
  size_t offset[Image::kMaxMipmaps] = {};
  size_t length[Image::kMaxMipmaps] = {};
  uint8_t* decoded[Image::kMaxMipmaps] = {};
  int count = 0;

  PvrLevels() = default;
  PvrLevels(const PvrLevels&) = delete;
  PvrLevels& operator=(const PvrLevels&) = delete;
  // Frees the levels that were not handed over, so a loader can return in mid-walk. The loaders
  // null each pointer they move into _mipmaps; copying is deleted because two owners would free
  // the same buffers.
  ~PvrLevels() {
    for (uint8_t* level : decoded) std::free(level);
  }
};

// Decodes one level of a PVRTC or ETC1 payload into a new RGBA8 buffer; null on failure.
uint8_t* decodeLevel(PixelFormat format, const uint8_t* source, size_t length, uint32_t width, uint32_t height) {
  // The caller owns the result. Each level gets a buffer of its own, unlike the DDS and ATITC
  // loaders, which place all levels in one.
  if (!imageFitsLimits(width, height, 4)) return nullptr;
  // A level shorter than its blocks would fail the decoder anyway: refuse before allocating.
  const size_t needed = isPvrtc(format)
                            ? pvrtc::sourceSize(int(width), int(height), isPvrtc2(format) ? pvrtc::Mode::TwoBit : pvrtc::Mode::FourBit)
                            : etc::sourceSize(etc::kRgb, int(width), int(height));
  if (length < needed) return nullptr;
  auto* out = static_cast<uint8_t*>(std::calloc(size_t(width) * height * 4, 1));
  if (!out) return nullptr;
  bool ok;
  if (isPvrtc(format)) {
    // The two decoders report in opposite ways: pvrtc::decode returns nonzero on success,
    // etc::decode returns 0.
    ok = pvrtc::decode(source, length, int(width), int(height), out,
                       isPvrtc2(format) ? pvrtc::Mode::TwoBit : pvrtc::Mode::FourBit) != 0;
  } else {
    ok = etc::decode(etc::kRgb, source, length, out, int(width), int(height)) == 0;
  }
  if (!ok) {
    std::free(out);
    return nullptr;
  }
  return out;
}

}  // namespace

bool Image::initWithPvrv2Data(const uint8_t* data, size_t length, bool owned) {
  if (length < kPvr2HeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0) return false;
  // This loader takes no alpha flag from the file, so the process-wide setting decides.
  _hasPremultipliedAlpha = isCompressedImageHavePMA(PMA_PVR);
  const TextureSupport device = support();
  // The header stores the height first, at byte 4, and the width at byte 8.
  uint32_t width = le32(data + 8);
  uint32_t height = le32(data + 4);
  if (!device.npot && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) return false;
  if (!imageFitsLimits(width, height, 4)) return false;
  const PixelFormat source = pvr2Format(data[16]);
  if (source == PixelFormat::NONE) return false;
  // Software decoding is offered for PVRTC only. Other formats go on as stored, and BGRA8 is
  // refused when the device lacks it.
  const bool decodePvrtc = isPvrtc(source) && !device.pvrtc;
  const PixelFormat chosen = decodePvrtc ? PixelFormat::RGBA8 : source;
  if (PFU::getBitsPerPixel(chosen) == 0) return false;
  if (source == PixelFormat::BGRA8 && !device.bgra8888) return false;

  _width = int(width);
  _height = int(height);
  const uint8_t* payload = data + kPvr2HeaderSize;
  // The declared payload length may be shorter than the file and then wins; it can never reach
  // past the file's end.
  const size_t available = std::min<size_t>(le32(data + 20), length - kPvr2HeaderSize);
  PvrLevels levels;
  size_t consumed = 0;
  while (consumed < available && levels.count < kMaxMipmaps) {
    // The source format sets the step even when the level is decoded: a decoded level moves on by
    // its compressed size but records width x height x 4 as its length. The minimum keeps the last
    // level inside the payload.
    const size_t size = std::min(levelByteSize(source, width, height), available - consumed);
    // A level of no bytes would not advance consumed, and empty levels would fill the table.
    if (size == 0) break;
    if (decodePvrtc) {
      levels.decoded[levels.count] = decodeLevel(source, payload + consumed, size, width, height);
      if (!levels.decoded[levels.count]) return false;
      levels.length[levels.count] = size_t(width) * height * 4;
    } else {
      levels.offset[levels.count] = consumed;
      levels.length[levels.count] = size;
    }
    ++levels.count;
    consumed += size;
    // Sides halve but stay at least 1: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
    width = std::max(width >> 1, 1u);
    height = std::max(height >> 1, 1u);
  }
  if (levels.count == 0) return false;

  _pixelFormat = chosen;
  if (decodePvrtc) {
    for (int i = 0; i < levels.count; ++i) {
      _mipmaps[i] = {levels.decoded[i], int(levels.length[i])};
      // Ownership passes to the image here, so the destructor of levels must find null in this
      // slot.
      levels.decoded[i] = nullptr;
    }
    _mipmapCount = levels.count;
    // Makes freeBuffers release each level by itself. _data repeats the pointer of level 0 and
    // owns nothing further. The source file was not taken, so initWithImageData frees it if it is
    // owned.
    _levelBuffersOwned = true;
    _data = _mipmaps[0].address;
    _dataLength = size_t(_mipmaps[0].len);
    return true;
  }
  // Level addresses can only be made after this call, since the payload may now be in a copy. The
  // offsets noted during the walk count from the payload's start and so fit both cases.
  if (!keepPayload(data, length, kPvr2HeaderSize, owned)) return false;
  for (int i = 0; i < levels.count; ++i) _mipmaps[i] = {getData() + levels.offset[i], int(levels.length[i])};
  _mipmapCount = levels.count;
  return true;
}

bool Image::initWithPvrv3Data(const uint8_t* data, size_t length, bool owned) {
  if (length < kPvr3HeaderSize || le32(data) != kPvr3Version) return false;
  const TextureSupport device = support();
  const PixelFormat source = pvr3Format(le64(data + 8));
  if (source == PixelFormat::NONE) return false;
  if (source == PixelFormat::BGRA8 && !device.bgra8888) return false;
  // ETC2 in a PVR file has no software path, as decodeLevel handles only PVRTC and ETC1.
  if ((source == PixelFormat::ETC2 || source == PixelFormat::ETC2A) && !device.etc2) return false;

  PixelFormat chosen = source;
  bool decodeLevels = false;
  if (isPvrtc(source) && !device.pvrtc) {
    chosen = PixelFormat::RGBA8;
    decodeLevels = true;
  } else if (source == PixelFormat::ETC1 && !device.etc1) {
    // ETC1 blocks are valid ETC2 blocks, so the payload is only relabelled and nothing is decoded.
    // Level sizes still come from the source format.
    if (device.etc2) {
      chosen = PixelFormat::ETC2;
    } else {
      chosen = PixelFormat::RGBA8;
      decodeLevels = true;
    }
  }
  if (PFU::getBitsPerPixel(chosen) == 0) return false;
  // Version 3 files carry the premultiplied flag themselves, in bit value 2 of the word at byte 4,
  // so the process-wide PVR setting plays no part.
  _hasPremultipliedAlpha = (le32(data + 4) & 2) != 0;

  uint32_t width = le32(data + 28);
  uint32_t height = le32(data + 24);
  if (!imageFitsLimits(width, height, 4)) return false;
  // The metadata, whose length is at byte 48, lies between header and payload. The 64-bit sum
  // cannot wrap, and the check makes the subtraction for available valid.
  const uint64_t payloadOffset = kPvr3HeaderSize + uint64_t(le32(data + 48));
  if (payloadOffset > length) return false;
  _width = int(width);
  _height = int(height);

  const uint8_t* payload = data + payloadOffset;
  const size_t available = length - size_t(payloadOffset);
  // The file's own level count bounds the walk, up to the size of the table. A count of 0 finds no
  // level and fails the load below.
  const uint32_t mipmapCount = std::min<uint32_t>(le32(data + 44), kMaxMipmaps);
  PvrLevels levels;
  size_t consumed = 0;
  for (uint32_t i = 0; i < mipmapCount && consumed < available; ++i) {
    const size_t size = std::min(levelByteSize(source, width, height), available - consumed);
    if (decodeLevels) {
      levels.decoded[levels.count] = decodeLevel(source, payload + consumed, size, width, height);
      if (!levels.decoded[levels.count]) return false;
      levels.length[levels.count] = size_t(width) * height * 4;
    } else {
      levels.offset[levels.count] = consumed;
      levels.length[levels.count] = size;
    }
    ++levels.count;
    consumed += size;
    width = std::max(width >> 1, 1u);
    height = std::max(height >> 1, 1u);
  }
  if (levels.count == 0) return false;

  _pixelFormat = chosen;
  if (decodeLevels) {
    for (int i = 0; i < levels.count; ++i) {
      _mipmaps[i] = {levels.decoded[i], int(levels.length[i])};
      levels.decoded[i] = nullptr;
    }
    _mipmapCount = levels.count;
    _levelBuffersOwned = true;
    _data = _mipmaps[0].address;
    _dataLength = size_t(_mipmaps[0].len);
    return true;
  }
  if (!keepPayload(data, length, size_t(payloadOffset), owned)) return false;
  for (int i = 0; i < levels.count; ++i) _mipmaps[i] = {getData() + levels.offset[i], int(levels.length[i])};
  _mipmapCount = levels.count;
  return true;
}

// ---- [etc] ----

bool Image::initWithEtcData(const uint8_t* data, size_t length, bool owned, bool etc2) {
  const TextureSupport device = support();
  // Both containers arrive here with the same _fileType, so the first bytes decide again. PKM
  // keeps its sizes big-endian, KTX is read as little-endian.
  const bool pkm = length >= etc::kPkmHeaderSize && std::memcmp(data, "PKM ", 4) == 0;
  size_t payloadOffset;
  uint32_t width;
  uint32_t height;
  int kind = etc::kRgb;
  if (pkm) {
    payloadOffset = etc::kPkmHeaderSize;
    width = etc::pkmWidth(data);
    height = etc::pkmHeight(data);
    if (etc2) kind = etc::pkmDataType(data) == 3 ? etc::kRgba : etc::kRgb;
  } else {
    payloadOffset = ktxPayloadOffset(data, length);
    if (payloadOffset == 0) return false;
    width = le32(data + 36);
    height = le32(data + 40);
    if (etc2) kind = le32(data + 28) == 0x9278 ? etc::kRgba : etc::kRgb;
  }
  if (width == 0 || height == 0 || !imageFitsLimits(width, height, 4)) return false;
  _width = int(width);
  _height = int(height);
  if (etc2) _hasPremultipliedAlpha = isCompressedImageHavePMA(PMA_ETC2);

  // Three ways out, cheapest first: ETC1 blocks as they are, blocks kept as ETC2 (ETC1 data
  // included, being a subset), or software decoding to RGBA8. The first two record no mipmap
  // levels.
  if (!etc2 && device.etc1) {
    _pixelFormat = PixelFormat::ETC1;
    return keepPayload(data, length, payloadOffset, owned);
  }
  if (device.etc2) {
    _pixelFormat = !etc2 ? PixelFormat::ETC2 : kind == etc::kRgba ? PixelFormat::ETC2A : PixelFormat::ETC2;
    // The kept payload is not measured against the image size here, so a successful return does
    // not promise that all blocks are present.
    return keepPayload(data, length, payloadOffset, owned);
  }
  // Blocks the payload lacks would fail the decoder anyway: refuse before allocating the pixels.
  if (payloadOffset > length || length - payloadOffset < etc::sourceSize(kind, _width, _height)) return false;
  uint8_t* pixels = allocateData(size_t(width) * height * 4);
  if (!pixels) return false;
  if (etc::decode(kind, data + payloadOffset, length - payloadOffset, pixels, _width, _height) != 0) return false;
  _pixelFormat = PixelFormat::RGBA8;
  return true;
}

// ---- [s3tc] ----

bool Image::initWithS3tcData(const uint8_t* data, size_t length, bool owned) {
  if (length < kDdsHeaderSize) return false;
  int kind;
  PixelFormat compressed;
  if (std::memcmp(data + 84, "DXT1", 4) == 0) {
    kind = s3tc::kDxt1;
    compressed = PixelFormat::BC1;
  } else if (std::memcmp(data + 84, "DXT3", 4) == 0) {
    kind = s3tc::kDxt3;
    compressed = PixelFormat::BC2;
  } else if (std::memcmp(data + 84, "DXT5", 4) == 0) {
    kind = s3tc::kDxt5;
    compressed = PixelFormat::BC3;
  } else {
    return false;
  }
  const uint32_t width0 = le32(data + 16);
  const uint32_t height0 = le32(data + 12);
  if (!imageFitsLimits(width0, height0, 4)) return false;
  // A stored count of 0 is taken as one level, and larger counts are cut to the size of the
  // tables.
  const int levelCount = int(std::clamp<uint32_t>(le32(data + 28), 1, kMaxMipmaps));
  const size_t blockBytes = s3tc::blockBytes(kind);
  const uint8_t* payload = data + kDdsHeaderSize;
  const size_t available = length - kDdsHeaderSize;

  // Every level must lie inside the file.
  size_t offsets[kMaxMipmaps];
  size_t sizes[kMaxMipmaps];
  size_t decodedTotal = 0;
  size_t consumed = 0;
  uint32_t width = width0;
  uint32_t height = height0;
  for (int i = 0; i < levelCount; ++i) {
    // Partial blocks count as whole ones: with 8-byte blocks a 6 x 6 level takes 2 x 2 x 8 = 32
    // bytes, and a 1 x 1 level still takes 8.
    sizes[i] = size_t((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
    // consumed never exceeds available, so the subtraction cannot wrap. Unlike the PVR walk, which
    // shortens its last level, one missing byte refuses the file.
    if (sizes[i] > available - consumed) return false;
    offsets[i] = consumed;
    consumed += sizes[i];
    // All decoded levels share one buffer. For 4 x 4, 2 x 2 and 1 x 1 that is 64 + 16 + 4 = 84
    // bytes.
    decodedTotal += size_t(width) * height * 4;
    width = std::max(width >> 1, 1u);
    height = std::max(height >> 1, 1u);
  }
  _width = int(width0);
  _height = int(height0);

  if (support().s3tc) {
    if (!keepPayload(data, length, kDdsHeaderSize, owned)) return false;
    for (int i = 0; i < levelCount; ++i) _mipmaps[i] = {getData() + offsets[i], int(sizes[i])};
    _mipmapCount = levelCount;
    _pixelFormat = compressed;
    return true;
  }
  uint8_t* pixels = allocateData(decodedTotal);
  if (!pixels) return false;
  // The walk above has shrunk both sides, so they start again from the full size and halve in step
  // with it.
  width = width0;
  height = height0;
  size_t placed = 0;
  for (int i = 0; i < levelCount; ++i) {
    const size_t size = size_t(width) * height * 4;
    s3tc::decode(payload + offsets[i], sizes[i], pixels + placed, int(width), int(height), kind);
    // The addresses lie inside _data, so _levelBuffersOwned stays false and freeBuffers frees the
    // one buffer.
    _mipmaps[i] = {pixels + placed, int(size)};
    placed += size;
    width = std::max(width >> 1, 1u);
    height = std::max(height >> 1, 1u);
  }
  _mipmapCount = levelCount;
  _pixelFormat = PixelFormat::RGBA8;
  return true;
}

// ---- [atitc] ----

bool Image::initWithAtitcData(const uint8_t* data, size_t length, bool owned) {
  const size_t payloadOffset = ktxPayloadOffset(data, length);
  if (payloadOffset == 0) return false;
  const uint32_t internalFormat = le32(data + 28);
  size_t blockBytes;
  PixelFormat compressed;
  ATCDecodeFlag flag;
  switch (internalFormat) {
    case 0x87EE:
      blockBytes = 16;
      compressed = PixelFormat::ATCI;
      flag = ATCDecodeFlag::ATC_INTERPOLATED_ALPHA;
      break;
    case 0x8C93:
      blockBytes = 16;
      compressed = PixelFormat::ATCE;
      flag = ATCDecodeFlag::ATC_EXPLICIT_ALPHA;
      break;
    case 0x8C92:
      blockBytes = 8;
      compressed = PixelFormat::ATC;
      flag = ATCDecodeFlag::ATC_RGB;
      break;
    default:
      return false;
  }
  const uint32_t width0 = le32(data + 36);
  const uint32_t height0 = le32(data + 40);
  if (!imageFitsLimits(width0, height0, 4)) return false;
  const int levelCount = int(std::clamp<uint32_t>(le32(data + 56), 1, kMaxMipmaps));

  // Levels: the first at the payload offset, each later one after a 4-byte size.
  size_t offsets[kMaxMipmaps];
  size_t sizes[kMaxMipmaps];
  size_t decodedTotal = 0;
  size_t position = payloadOffset;
  uint32_t width = width0;
  uint32_t height = height0;
  for (int i = 0; i < levelCount; ++i) {
    if (i > 0) {
      // The size field is stepped over, not read: the level's length follows from its dimensions.
      // The first level needs no step because ktxPayloadOffset is already past its field.
      if (length - position < 4) return false;
      position += 4;
    }
    sizes[i] = blockBytes * ((width + 3) / 4) * ((height + 3) / 4);
    // position stays within length throughout the walk, which keeps both subtractions from
    // wrapping.
    if (sizes[i] > length - position) return false;
    offsets[i] = position;
    position += sizes[i];
    decodedTotal += size_t(width) * height * 4;
    width = std::max(width >> 1, 1u);
    height = std::max(height >> 1, 1u);
  }
  _width = int(width0);
  _height = int(height0);

  if (support().atitc) {
    if (!keepPayload(data, length, payloadOffset, owned)) return false;
    // These offsets count from the start of the file, not of the payload, so the payload offset
    // comes off. With a payload at 68 and a first level of 32 bytes, the second level is at 68 +
    // 32 + 4 = 104, which is getData() + 36.
    for (int i = 0; i < levelCount; ++i) _mipmaps[i] = {getData() + (offsets[i] - payloadOffset), int(sizes[i])};
    _mipmapCount = levelCount;
    _pixelFormat = compressed;
    return true;
  }
  uint8_t* pixels = allocateData(decodedTotal);
  if (!pixels) return false;
  width = width0;
  height = height0;
  size_t placed = 0;
  for (int i = 0; i < levelCount; ++i) {
    const size_t size = size_t(width) * height * 4;
    uint8_t* level = pixels + placed;
    atcDecode(data + offsets[i], sizes[i], reinterpret_cast<uint32_t*>(level), int(width), int(height), flag);
    // The decoder's 32-bit pixels hold blue in the lowest byte; RGBA8 wants red first.
    for (size_t p = 0; p < size; p += 4) std::swap(level[p], level[p + 2]);
    _mipmaps[i] = {level, int(size)};
    placed += size;
    width = std::max(width >> 1, 1u);
    height = std::max(height >> 1, 1u);
  }
  _mipmapCount = levelCount;
  _pixelFormat = PixelFormat::RGBA8;
  return true;
}

// ---- [astc] ----

bool Image::initWithAstcData(const uint8_t* data, size_t length, bool owned) {
  if (length < kAstcHeaderSize) return false;
  const int blockWidth = data[4];
  const int blockHeight = data[5];
  // Sizes are 24-bit, lowest byte first: bytes 00 02 00 give 512.
  const uint32_t width = uint32_t(data[7]) | uint32_t(data[8]) << 8 | uint32_t(data[9]) << 16;
  const uint32_t height = uint32_t(data[10]) | uint32_t(data[11]) << 8 | uint32_t(data[12]) << 16;
  if (width == 0 || height == 0) return false;
  // Also turns away a block side of 0 before sourceSize is asked for a block count.
  if (blockWidth <= 3 || blockHeight <= 3) return false;
  if (!imageFitsLimits(width, height, 4)) return false;
  _width = int(width);
  _height = int(height);
  _hasPremultipliedAlpha = isCompressedImageHavePMA(PMA_ASTC);

  // A device with ASTC never falls back to software decoding, so a block size missing from the
  // table fails there, though another device would send it to astc::decompress. A new entry needs
  // a matching PixelFormat.
  if (support().astc) {
    static constexpr struct {
      int w, h;
      PixelFormat format;
    } kBlocks[] = {{4, 4, PixelFormat::ASTC4x4}, {5, 5, PixelFormat::ASTC5x5}, {6, 6, PixelFormat::ASTC6x6},
                   {8, 5, PixelFormat::ASTC8x5}, {8, 6, PixelFormat::ASTC8x6}, {8, 8, PixelFormat::ASTC8x8},
                   {10, 5, PixelFormat::ASTC10x5}};
    for (const auto& block : kBlocks) {
      if (block.w == blockWidth && block.h == blockHeight) {
        _pixelFormat = block.format;
        return keepPayload(data, length, kAstcHeaderSize, owned);
      }
    }
    // A block size without a pixel format cannot become a texture: refuse it.
    return false;
  }
  // Blocks the payload lacks would fail the decoder anyway: refuse before allocating the pixels.
  if (length - kAstcHeaderSize < astc::sourceSize(_width, _height, blockWidth, blockHeight)) return false;
  uint8_t* pixels = allocateData(size_t(width) * height * 4);
  if (!pixels) return false;
  if (astc::decompress(data + kAstcHeaderSize, length - kAstcHeaderSize, pixels, _width, _height, blockWidth,
                       blockHeight) != 0)
    return false;
  _pixelFormat = PixelFormat::RGBA8;
  return true;
}

// ---- [tga] ----

bool Image::initWithTgaData(const uint8_t* data, size_t length) {
  // Whatever detectFormat could not place arrives here too, so this parser and the checks after it
  // are what finally refuses an unrecognised file.
  std::unique_ptr<TgaImage> tga = readTgaImage(data, length);
  if (!tga || tga->status != TgaStatus::Ok) return false;
  PixelFormat format = PixelFormat::NONE;
  // In TGA, types 2 and 10 are true-colour, plain and run-length packed, and 3 is plain greyscale.
  // Other types and depths leave NONE and are refused.
  if (tga->type == 2 || tga->type == 10) {
    switch (tga->pixelDepth) {
      case 32: format = PixelFormat::RGBA8; break;
      case 24: format = PixelFormat::RGB8; break;
      case 16: format = PixelFormat::RGB5A1; break;
      default: break;
    }
  } else if (tga->type == 3 && tga->pixelDepth == 8) {
    format = PixelFormat::R8;
  }
  // Returning here leaves the pixels with tga, whose owner is the unique_ptr; the image takes them
  // over only after the last check.
  if (format == PixelFormat::NONE || tga->width == 0 || tga->height == 0) return false;
  _width = tga->width;
  _height = tga->height;
  _dataLength = tga->pixelsLength;
  _data = tga->takePixels();
  _pixelFormat = format;
  // Replaces the UNKNOWN set by decode, now that the contents have proved readable as TGA.
  _fileType = Format::TGA;
  return true;
}

}  // namespace ax
