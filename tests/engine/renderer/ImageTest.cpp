/*
 * Builds small image files in memory, loads them through Image and checks the detected type, pixel
 * format, pixels, levels and premultiplied flag. Compressed formats are loaded under different
 * TextureSupport values, since that decides whether the payload is kept for the GPU or decoded to
 * RGBA8. Two pieces of state outlive a single image, the imageTextureBytes counter and the
 * per-format premultiplied settings, so tests that change them put them back. The last tests feed
 * truncated files and headers with huge sizes to the same entry point.
 */
#include "renderer/Image.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ImageFiles.h"

namespace {

using ax::Image;
using ax::backend::PixelFormat;
using namespace imagefiles;

// Images are engine objects; the test holds the one reference.
struct ImageRef {
  // The destructor releases this pointer, so an ImageRef must not be copied: two copies would
  // release the same Image twice.
  Image* image = new Image();
  ImageRef() = default;
  // The support has to be in place before the image is loaded, because loading is where a payload
  // is kept or decoded.
  explicit ImageRef(const Image::TextureSupport& support) { image->setTextureSupport(support); }
  ~ImageRef() { image->release(); }
  Image* operator->() const { return image; }
};

// With this support the tests below expect PVRTC, ETC, S3TC, ATITC and ASTC payloads to come out
// as RGBA8.
Image::TextureSupport noDeviceFormats() { return {}; }

// With every flag set, a payload keeps its own compressed format, provided that format has a
// PixelFormat.
Image::TextureSupport allDeviceFormats() {
  Image::TextureSupport s;
  s.npot = s.pvrtc = s.etc1 = s.etc2 = s.s3tc = s.atitc = s.astc = s.bgra8888 = true;
  return s;
}

// For a payload kept in its file form, getData already points past the header, so the copy can be
// compared with the bare blocks.
Bytes pixelsOf(const Image* image) { return Bytes(image->getData(), image->getData() + image->getDataLen()); }

// Hands a malloc'ed copy to the image, as file loading does.
bool loadOwned(Image* image, const Bytes& file) {
  // The buffer must come from malloc, because the true argument hands it to the image, which frees
  // it. The caller must not free it, even when loading fails.
  auto* copy = static_cast<uint8_t*>(std::malloc(file.size()));
  std::memcpy(copy, file.data(), file.size());
  return image->initWithImageData(copy, file.size(), true);
}

// Both pixels have the same colour and differ in alpha, so only the second changes when
// premultiplied: (200 * 129) >> 8 = 100.
Bytes rgbaPng() { return png(2, 1, 8, 6, {200, 100, 50, 255, 200, 100, 50, 128}, 8); }

TEST(ImageDetect, FileTypeByFirstBytes) {
  Bytes pvr3(52, 0);
  setLe32(pvr3, 0, 0x03525650);
  // Version 2 carries its tag at offset 44, near the end of the header, while version 3 is
  // recognised by its first four bytes.
  Bytes pvr2(52, 0);
  std::memcpy(pvr2.data() + 44, "PVR!", 4);
  // Some types need more bytes than their signature: a JPEG needs a fifth byte, and 42 bytes are
  // too few for a BMP, while three are enough for DDS. KTX files all start alike, so the internal
  // format decides between ATITC, ETC1, ETC2 and unknown.
  struct Case {
    const char* name;
    Bytes data;
    Image::Format format;
  } cases[] = {
      {"png", rgbaPng(), Image::Format::PNG},
      {"jpeg", {0xFF, 0xD8, 0xFF, 0xE0, 0}, Image::Format::JPG},
      {"jpeg_too_short", {0xFF, 0xD8, 0xFF, 0xE0}, Image::Format::UNKNOWN},
      {"bmp", bmp24(1, 1, {1, 2, 3}), Image::Format::BMP},
      {"bmp_too_short", cat({'B', 'M'}, Bytes(40, 0)), Image::Format::UNKNOWN},
      {"webp", cat({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, {0}), Image::Format::WEBP},
      {"pvr2", pvr2, Image::Format::PVR},
      {"pvr3", pvr3, Image::Format::PVR},
      {"pkm_etc1", pkm("10", 0, 4, 4, 4, 4), Image::Format::ETC1},
      {"pkm_etc2", pkm("20", 3, 4, 4, 4, 4), Image::Format::ETC2},
      {"dds", {'D', 'D', 'S'}, Image::Format::S3TC},
      {"astc", {0x13, 0xAB, 0xA1, 0x5C}, Image::Format::ASTC},
      {"ktx_atitc", ktxHeader(0x8C92, 4, 4, 1, 0), Image::Format::ATITC},
      {"ktx_etc1", ktxHeader(0x8D64, 4, 4, 1, 0), Image::Format::ETC1},
      {"ktx_etc2", ktxHeader(0x9278, 4, 4, 1, 0), Image::Format::ETC2},
      {"ktx_other", ktxHeader(0x8058, 4, 4, 1, 0), Image::Format::UNKNOWN},
      {"seven_bytes", Bytes(7, 1), Image::Format::UNKNOWN},
  };
  for (const auto& c : cases) EXPECT_EQ(Image::detectFormat(c.data.data(), c.data.size()), c.format) << c.name;
}

TEST(ImagePng, ColourTypesAfterTransformations) {
  // Grey samples below 8 bits are stretched to the full range: 0x1B holds 0, 1, 2, 3, which times
  // 85 gives 0x00, 0x55, 0xAA, 0xFF. 16-bit samples keep their high byte. The one-byte
  // transparency table covers palette entry 0, and entry 1 stays opaque. Grey with alpha is left
  // as stored, not premultiplied.
  struct Case {
    const char* name;
    Bytes file;
    PixelFormat format;
    Bytes pixels;
    bool premultiplied;
  } cases[] = {
      // RGBA is premultiplied: (c * (a + 1)) >> 8.
      {"rgba", rgbaPng(), PixelFormat::RGBA8, {200, 100, 50, 255, 100, 50, 25, 128}, true},
      {"rgb", png(1, 1, 8, 2, {1, 2, 3}, 3), PixelFormat::RGB8, {1, 2, 3}, false},
      {"grey", png(2, 1, 8, 0, {9, 10}, 2), PixelFormat::R8, {9, 10}, false},
      {"grey_16_bit", png(1, 1, 16, 0, {0xAB, 0xCD}, 2), PixelFormat::R8, {0xAB}, false},
      {"grey_2_bit", png(4, 1, 2, 0, {0x1B}, 1), PixelFormat::R8, {0x00, 0x55, 0xAA, 0xFF}, false},
      {"grey_alpha", png(1, 1, 8, 4, {9, 10}, 2), PixelFormat::RG8, {9, 10}, false},
      // A palette with transparency becomes premultiplied RGBA.
      {"palette_with_trns", png(2, 1, 8, 3, {0, 1}, 2, {255, 0, 0, 0, 0, 255}, {0}), PixelFormat::RGBA8,
       {0, 0, 0, 0, 0, 0, 255, 255}, true},
      {"palette", png(1, 1, 8, 3, {1}, 1, {255, 0, 0, 0, 0, 255}), PixelFormat::RGB8, {0, 0, 255}, false},
  };
  for (const auto& c : cases) {
    ImageRef image;
    ASSERT_TRUE(image->initWithImageData(c.file.data(), c.file.size())) << c.name;
    EXPECT_EQ(image->getFileType(), Image::Format::PNG) << c.name;
    EXPECT_EQ(image->getPixelFormat(), c.format) << c.name;
    EXPECT_EQ(pixelsOf(image.image), c.pixels) << c.name;
    EXPECT_EQ(image->hasPremultipliedAlpha(), c.premultiplied) << c.name;
  }
}

// A grey PNG of width x height whose pixels are `even` in even columns and `odd` in odd ones.
Bytes stripedGrey(uint32_t width, uint32_t height, uint8_t even, uint8_t odd) {
  // Any square that spans column pairs averages to the same value, 100 for 0 and 200, however
  // often the image is halved, so one expected value serves all the shrunken cases.
  Bytes rows;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) rows.push_back(x % 2 == 0 ? even : odd);
  }
  return png(width, height, 8, 0, rows, width);
}

// An image longer than kLargestDecodedSide, or larger than the decoded-image budget has left, is
// decoded at half its size (or a quarter...), each pixel the mean of the square it covers, and
// keeps its declared size; one that does not fit at any size is refused.
TEST(ImagePng, ImagesBeyondTheBudgetAreDecodedSmallerOrRefused) {
  // The counter is shared by the whole process, so its value is saved here and put back at the end
  // for the tests that follow.
  const size_t held = ax::imageTextureBytes.load();
  // The size is halved, rounding down but not below 1, until it fits. With 1 KB allowed, 25 x 25 x
  // 4 = 2500 bytes is still too much and 12 x 12 x 4 = 576 fits. In the last case the sum is 2^26
  // x 100, about 6.7 billion, which is past the 32-bit limit of about 4.3 billion.
  const struct {
    const char* name;
    Bytes file;
    size_t budgetLeft;  // what the budget has left, as textures already made hold the rest
    bool decodes;
    int width;
    int height;
    int declaredWidth;
    int declaredHeight;
  } cases[] = {
      {"within", stripedGrey(8, 2, 0, 200), ax::kDecodedImageBudget, true, 8, 2, 8, 2},
      {"longer_than_a_side", stripedGrey(ax::kLargestDecodedSide + 904, 4, 0, 200), ax::kDecodedImageBudget, true,
       2500, 2, ax::kLargestDecodedSide + 904, 4},
      {"one_row_too_long", stripedGrey(ax::kLargestDecodedSide + 2, 1, 0, 200), ax::kDecodedImageBudget, true,
       2049, 1, ax::kLargestDecodedSide + 2, 1},
      // 2 KB left: 1 KB for the image as its texture holds it (RGBA), so 100 x 100 becomes 12 x 12.
      {"budget_nearly_spent", stripedGrey(100, 100, 0, 200), 2048, true, 12, 12, 100, 100},
      {"budget_spent", stripedGrey(1, 1, 0, 200), 0, false, 0, 0, 0, 0},
      // A few bytes left: 8192 x 8192 becomes one pixel, the mean of 2^26 (the sums outgrow 32 bits).
      {"budget_all_but_spent", stripedGrey(8192, 8192, 0, 200), 16, true, 1, 1, 8192, 8192},
  };
  for (const auto& c : cases) {
    // The counter holds bytes in use, so the wanted remainder is subtracted from the budget.
    ax::imageTextureBytes = ax::kDecodedImageBudget - c.budgetLeft;
    ImageRef image;
    EXPECT_EQ(image->initWithImageData(c.file.data(), c.file.size()), c.decodes) << c.name;
    if (!c.decodes) continue;
    EXPECT_EQ(image->getWidth(), c.width) << c.name;
    EXPECT_EQ(image->getHeight(), c.height) << c.name;
    EXPECT_EQ(image->getDeclaredWidth(), c.declaredWidth) << c.name;
    EXPECT_EQ(image->getDeclaredHeight(), c.declaredHeight) << c.name;
    const Bytes pixels = pixelsOf(image.image);
    // Grey pixels stay one byte each here, although the budget reckons with four bytes for the
    // texture.
    ASSERT_EQ(pixels.size(), size_t(c.width) * c.height) << c.name;
    // Comparing widths is enough, as every case that shrinks gets narrower.
    const bool halved = c.width != c.declaredWidth;
    for (size_t i = 0; i < pixels.size(); ++i) {
      // A square of even and odd columns averages them.
      EXPECT_EQ(pixels[i], halved ? 100 : (i % size_t(c.width)) % 2 == 0 ? 0 : 200) << c.name << " " << i;
      // Stops at the first wrong pixel, so a failure does not print a message for each of
      // thousands of pixels.
      if (pixels[i] != (halved ? 100 : (i % size_t(c.width)) % 2 == 0 ? 0 : 200)) break;
    }
  }
  ax::imageTextureBytes = held;
}

TEST(ImageUnwrap, GzipAndCczWrappedFiles) {
  const Bytes plain = rgbaPng();
  ImageRef reference;
  // The same PNG loaded without a wrapper gives the pixels the gzip version has to match.
  ASSERT_TRUE(reference->initWithImageData(plain.data(), plain.size()));

  ImageRef wrapped;
  ASSERT_TRUE(loadOwned(wrapped.image, gzip(plain)));
  EXPECT_EQ(wrapped->getPixelFormat(), PixelFormat::RGBA8);
  EXPECT_EQ(pixelsOf(wrapped.image), pixelsOf(reference.image));

  // CCZ with compression type 1 is refused.
  Bytes ccz = {'C', 'C', 'Z', '!', 0, 0, 0, 2, 0, 0, 0, 0};
  // The uncompressed size is stored big-endian after the 12 bytes above, and the zlib stream
  // follows it.
  putBe32(ccz, uint32_t(plain.size()));
  const Bytes body = zlibCompress(plain);
  ccz.insert(ccz.end(), body.begin(), body.end());
  ImageRef cczImage;
  EXPECT_TRUE(cczImage->initWithImageData(ccz.data(), ccz.size()));
  // Byte 5 is the low byte of the big-endian compression type. The rest of the file stays as it
  // was when it loaded, so the type alone causes the refusal.
  ccz[5] = 1;
  ImageRef badCcz;
  EXPECT_FALSE(badCcz->initWithImageData(ccz.data(), ccz.size()));
  // A truncated gzip stream fails.
  const Bytes cut = gzip(plain);
  // Half the file ends inside the deflate stream, so the data cannot be unpacked completely.
  ImageRef truncated;
  EXPECT_FALSE(truncated->initWithImageData(cut.data(), cut.size() / 2));
}

TEST(ImageOtherFiles, BmpTgaAndRawData) {
  ImageRef bmp;
  // bmp24 stores the rows bottom-up, as B, G, R and with padding, so the comparison below shows
  // that loading reverses all of that and adds an alpha of 255.
  const Bytes bmpFile = bmp24(2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  ASSERT_TRUE(bmp->initWithImageData(bmpFile.data(), bmpFile.size()));
  EXPECT_EQ(bmp->getFileType(), Image::Format::BMP);
  EXPECT_EQ(bmp->getPixelFormat(), PixelFormat::RGBA8);
  EXPECT_EQ(pixelsOf(bmp.image), (Bytes{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}));

  // The 32-bit file has a 2-byte ID field, the two zeros, which must be skipped before the pixel.
  // In the run-length file 0x81 means a run of 1 + 1 = 2 pixels sharing the three bytes that
  // follow.
  struct TgaCase {
    const char* name;
    Bytes file;
    PixelFormat format;
  } tgas[] = {
      {"32", cat(tgaHeader(2, 1, 1, 32, 0, 2), {0, 0, 1, 2, 3, 4}), PixelFormat::RGBA8},
      {"24_rle", cat(tgaHeader(10, 2, 1, 24), {0x81, 1, 2, 3}), PixelFormat::RGB8},
      {"16", cat(tgaHeader(2, 1, 1, 16), {1, 2}), PixelFormat::RGB5A1},
      {"grey", cat(tgaHeader(3, 1, 1, 8), {1}), PixelFormat::R8},
  };
  for (const auto& c : tgas) {
    ImageRef image;
    ASSERT_TRUE(image->initWithImageData(c.file.data(), c.file.size())) << c.name;
    EXPECT_EQ(image->getFileType(), Image::Format::TGA) << c.name;
    EXPECT_EQ(image->getPixelFormat(), c.format) << c.name;
  }
  ImageRef grey16;
  // The same grey type loads at 8 bits per pixel above, but 16 bits are refused.
  const Bytes grey16File = cat(tgaHeader(3, 1, 1, 16), {1, 2});
  EXPECT_FALSE(grey16->initWithImageData(grey16File.data(), grey16File.size()));
  ImageRef jpeg;
  // These bytes carry a JPEG signature but no picture, so recognising the type must not count as
  // loading it.
  const Bytes jpegFile = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 0, 0};
  EXPECT_FALSE(jpeg->initWithImageData(jpegFile.data(), jpegFile.size()));

  ImageRef raw;
  // Raw data is four channels of 8 bits, so 2 x 1 pixels need exactly these 8 bytes.
  const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(raw->initWithRawData(pixels.data(), pixels.size(), 2, 1, 8, true));
  EXPECT_EQ(pixelsOf(raw.image), pixels);
  EXPECT_TRUE(raw->hasPremultipliedAlpha());
  EXPECT_TRUE(raw->hasAlpha());
  EXPECT_EQ(raw->getBitPerPixel(), 32);
  // A buffer shorter than width x height x 4 is refused rather than read past its end.
  EXPECT_FALSE(raw->initWithRawData(pixels.data(), pixels.size(), 2, 2, 8, false));
  // A zero width is refused even though zero bytes would be needed.
  EXPECT_FALSE(raw->initWithRawData(pixels.data(), pixels.size(), 0, 1, 8, false));
}

std::string testData(const char* name) {
  // The variable's value must end in a slash, since "images/" is appended directly. Without it the
  // path is relative to the working directory.
  const char* root = std::getenv("VANDREL_TEST_DATA");
  return std::string(root ? root : "tests/data/") + "images/" + name;
}

TEST(ImageWebp, AlphaIsPremultipliedRgbaAndOpaqueIsRgb) {
  ImageRef alpha;
  ASSERT_TRUE(alpha->initWithImageFileThreadSafe(testData("alpha-2x2.webp")));
  EXPECT_EQ(alpha->getFileType(), Image::Format::WEBP);
  EXPECT_EQ(alpha->getPixelFormat(), PixelFormat::RGBA8);
  EXPECT_TRUE(alpha->hasPremultipliedAlpha());
  EXPECT_EQ(alpha->getFilePath(), testData("alpha-2x2.webp"));
  const Bytes pixels = pixelsOf(alpha.image);
  // Checked with ASSERT because the lines below index into all four pixels.
  ASSERT_EQ(pixels.size(), 16u);
  EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 4), (Bytes{255, 0, 0, 255}));
  EXPECT_NEAR(pixels[5], 128, 1);  // green 255 at alpha 128, premultiplied
  EXPECT_EQ(pixels[7], 128);
  // A fully transparent pixel comes out as zeros in its colour channels too.
  EXPECT_EQ(Bytes(pixels.begin() + 8, pixels.begin() + 12), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Bytes(pixels.begin() + 12, pixels.end()), (Bytes{200, 100, 50, 255}));

  ImageRef opaque;
  ASSERT_TRUE(opaque->initWithImageFileThreadSafe(testData("opaque-2x1.webp")));
  EXPECT_EQ(opaque->getPixelFormat(), PixelFormat::RGB8);
  EXPECT_FALSE(opaque->hasPremultipliedAlpha());
  // Without alpha there are three bytes per pixel, so 2 x 1 pixels give six bytes.
  EXPECT_EQ(pixelsOf(opaque.image), (Bytes{10, 20, 30, 250, 240, 230}));

  ImageRef missing;
  EXPECT_FALSE(missing->initWithImageFileThreadSafe(testData("no-such-file.webp")));
}

// PVR version 2: 52-byte header, PVRTC4 payload of 256 x 256 with all levels.
Bytes pvr2Pvrtc4(uint32_t size) {
  // Each level has max(w / 4, 2) blocks per side, because PVRTC needs at least 2 x 2 blocks: 64 x
  // 64 for 256, and still 2 x 2 for 1. The size must be at least 1, since from 0 the loop would
  // never reach its break.
  Bytes payload;
  for (uint32_t w = size;; w /= 2) {
    const uint32_t blocks = std::max(w / 4, 2u);
    for (uint32_t i = 0; i < blocks * blocks; ++i) {
      const Bytes block = {0, 0, 0, 0, 0x00, 0xFC, 0x1F, 0x80};  // colour A red, B blue, weight 0
      payload.insert(payload.end(), block.begin(), block.end());
    }
    if (w == 1) break;
  }
  Bytes header(52, 0);
  // The fields used are the header length at 0, height at 4, width at 8, pixel format at 16,
  // payload size at 20 and the tag at 44.
  setLe32(header, 0, 52);
  setLe32(header, 4, size);
  setLe32(header, 8, size);
  header[16] = 0x19;
  setLe32(header, 20, uint32_t(payload.size()));
  std::memcpy(header.data() + 44, "PVR!", 4);
  return cat(header, payload);
}

TEST(ImagePvr, Version2PvrtcKeptOrDecodedPerLevel) {
  const Bytes file = pvr2Pvrtc4(256);
  ImageRef decoded(noDeviceFormats());
  ASSERT_TRUE(decoded->initWithImageData(file.data(), file.size()));
  EXPECT_EQ(decoded->getPixelFormat(), PixelFormat::RGBA8);
  EXPECT_EQ(decoded->getNumberOfMipmaps(), 9);
  EXPECT_TRUE(decoded->isLevelBuffersOwned());
  // Decoded levels have their true size, not the block minimum: the last one is 1 x 1 x 4 = 4
  // bytes, though it takes 32 bytes in the file.
  for (int i = 0; i < 9; ++i) {
    const int side = 256 >> i;
    EXPECT_EQ(decoded->getMipmaps()[i].len, side * side * 4) << i;
    EXPECT_EQ(decoded->getMipmaps()[i].address[0], 255) << i;  // red
  }
  EXPECT_EQ(decoded->getData(), decoded->getMipmaps()[0].address);

  ImageRef kept(allDeviceFormats());
  ASSERT_TRUE(loadOwned(kept.image, file));
  EXPECT_EQ(kept->getPixelFormat(), PixelFormat::PVRTC4A);
  // The payload starts right behind the 52-byte header.
  EXPECT_EQ(kept->getDataOffset(), 52u);
  EXPECT_EQ(kept->getNumberOfMipmaps(), 9);
  EXPECT_EQ(kept->getMipmaps()[0].len, 64 * 64 * 8);
  EXPECT_EQ(kept->getMipmaps()[8].len, 32);  // 1 x 1 still takes 2 x 2 blocks

  // Without non-power-of-two support a 6-wide image is refused.
  Bytes npot = file;
  // Offset 8 is the width. The height stays at 256.
  setLe32(npot, 8, 6);
  ImageRef refused(noDeviceFormats());
  EXPECT_FALSE(refused->initWithImageData(npot.data(), npot.size()));
}

TEST(ImagePvr, Version3UncompressedLevelsAndPremultipliedFlag) {
  Bytes header(52, 0);
  setLe32(header, 0, 0x03525650);
  // This flags value marks the colours as premultiplied, which is checked below.
  setLe32(header, 4, 2);
  setLe32(header, 8, 0x61626772);  // r g b a
  setLe32(header, 12, 0x08080808);
  setLe32(header, 24, 2);  // height
  setLe32(header, 28, 4);  // width
  // Three levels: 4 x 2, 2 x 1 and 1 x 1, where a side that is already 1 stays 1.
  setLe32(header, 44, 3);
  setLe32(header, 48, 5);  // metadata
  // The levels take 32 + 8 + 4 = 44 bytes. Metadata and pixels have different fill values, so
  // finding 7 as the first pixel byte shows that the 5 metadata bytes were skipped.
  const Bytes file = cat(cat(header, Bytes(5, 0xEE)), Bytes(4 * 2 * 4 + 2 * 1 * 4 + 4, 7));
  ImageRef image(noDeviceFormats());
  ASSERT_TRUE(image->initWithImageData(file.data(), file.size()));
  EXPECT_EQ(image->getPixelFormat(), PixelFormat::RGBA8);
  EXPECT_TRUE(image->hasPremultipliedAlpha());
  ASSERT_EQ(image->getNumberOfMipmaps(), 3);
  EXPECT_EQ(image->getMipmaps()[0].len, 32);
  EXPECT_EQ(image->getMipmaps()[1].len, 8);
  EXPECT_EQ(image->getMipmaps()[2].len, 4);
  EXPECT_EQ(image->getMipmaps()[0].address[0], 7);
}

TEST(ImageEtc, PkmAndKtxKeptOrDecoded) {
  const Bytes block = {0x84, 0x84, 0x84, 0x00, 0, 0, 0, 0};
  Bytes blocks;
  // The 6 x 5 image is padded to 8 x 8, hence four blocks. The decoded result is cut back to 6 x
  // 5.
  for (int i = 0; i < 4; ++i) blocks.insert(blocks.end(), block.begin(), block.end());
  const Bytes pkmFile = cat(pkm("10", 0, 8, 8, 6, 5), blocks);

  ImageRef decoded(noDeviceFormats());
  ASSERT_TRUE(decoded->initWithImageData(pkmFile.data(), pkmFile.size()));
  EXPECT_EQ(decoded->getFileType(), Image::Format::ETC1);
  EXPECT_EQ(decoded->getPixelFormat(), PixelFormat::RGBA8);
  EXPECT_EQ(decoded->getWidth(), 6);
  EXPECT_EQ(decoded->getHeight(), 5);
  EXPECT_EQ(decoded->getDataLen(), 6u * 5u * 4u);
  EXPECT_EQ(pixelsOf(decoded.image)[0], 138);

  // ETC1 blocks are valid ETC2 data, so a device with just ETC2 can take them unchanged, under the
  // ETC2 pixel format.
  Image::TextureSupport etc2Only;
  etc2Only.etc2 = true;
  ImageRef asEtc2(etc2Only);
  ASSERT_TRUE(asEtc2->initWithImageData(pkmFile.data(), pkmFile.size()));
  EXPECT_EQ(asEtc2->getPixelFormat(), PixelFormat::ETC2);
  EXPECT_EQ(pixelsOf(asEtc2.image), blocks);

  // KTX: the payload begins 68 bytes plus the key/value length into the file.
  const Bytes ktx = cat(cat(cat(ktxHeader(0x8D64, 8, 8, 1, 8), Bytes(8, 0xEE)), {0, 0, 0, 0}), blocks);
  ImageRef kept(allDeviceFormats());
  ASSERT_TRUE(loadOwned(kept.image, ktx));
  EXPECT_EQ(kept->getPixelFormat(), PixelFormat::ETC1);
  // 64 bytes of header, 8 of key/value data and the 4-byte level size make 76. That size field is
  // zero here, and the file is still expected to load.
  EXPECT_EQ(kept->getDataOffset(), 76u);
  EXPECT_EQ(pixelsOf(kept.image), blocks);

  // ETC2 RGBA flagged by the premultiplied setting.
  Bytes rgba;
  // The alpha half has base 255 and multiplier 0, so alpha is 255 whatever the indices say. It
  // comes before the colour half.
  for (int i = 0; i < 4; ++i) rgba = cat(cat(rgba, {255, 0, 0, 0, 0, 0, 0, 0}), block);
  const Bytes etc2File = cat(pkm("20", 3, 8, 8, 8, 8), rgba);
  Image::setCompressedImagesHavePMA(Image::PMA_ETC2, true);
  ImageRef premultiplied(noDeviceFormats());
  ASSERT_TRUE(premultiplied->initWithImageData(etc2File.data(), etc2File.size()));
  EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
  EXPECT_EQ(premultiplied->getPixelFormat(), PixelFormat::RGBA8);
  // The setting is static and would carry over to later tests, so it is switched off again. ASTC
  // is reported as premultiplied without this test having set it.
  Image::setCompressedImagesHavePMA(Image::PMA_ETC2, false);
  EXPECT_TRUE(Image::isCompressedImageHavePMA(Image::PMA_ASTC));
  EXPECT_FALSE(Image::isCompressedImageHavePMA(Image::PMA_ETC2));
}

TEST(ImageS3tc, LevelsKeptOrDecoded) {
  const Bytes block = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0};  // red, indices 0
  Bytes payload;
  // One 8-byte block covers 4 x 4 pixels, and smaller levels still take a whole one: 4 for 8 x 8,
  // then 1 each for 4 x 4, 2 x 2 and 1 x 1.
  for (int i = 0; i < 4 + 1 + 1 + 1; ++i) payload = cat(payload, block);
  const Bytes file = cat(ddsHeader(8, 8, 4, "DXT1"), payload);

  ImageRef kept(allDeviceFormats());
  ASSERT_TRUE(kept->initWithImageData(file.data(), file.size()));
  EXPECT_EQ(kept->getPixelFormat(), PixelFormat::BC1);
  ASSERT_EQ(kept->getNumberOfMipmaps(), 4);
  const int sizes[] = {32, 8, 8, 8};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(kept->getMipmaps()[i].len, sizes[i]) << i;

  ImageRef decoded(noDeviceFormats());
  ASSERT_TRUE(decoded->initWithImageData(file.data(), file.size()));
  EXPECT_EQ(decoded->getPixelFormat(), PixelFormat::RGBA8);
  EXPECT_EQ(decoded->getMipmaps()[1].len, 4 * 4 * 4);
  EXPECT_EQ(decoded->getMipmaps()[1].address[0], 255);
  // The data length covers all decoded levels together: 85 pixels of 4 bytes, 340 in all.
  EXPECT_EQ(decoded->getDataLen(), size_t(64 + 16 + 4 + 1) * 4);

  // A file too short for its levels, and an unknown fourCC, are refused.
  ImageRef shortFile(noDeviceFormats());
  // A single missing byte at the end of the last level is enough for a refusal.
  EXPECT_FALSE(shortFile->initWithImageData(file.data(), file.size() - 1));
  const Bytes dxt2 = cat(ddsHeader(8, 8, 1, "DXT2"), payload);
  ImageRef unknown(noDeviceFormats());
  EXPECT_FALSE(unknown->initWithImageData(dxt2.data(), dxt2.size()));
}

TEST(ImageAtitc, LevelsKeptOrDecodedRedFirst) {
  // One 4 x 4 ATC RGB block: colour 0 = pure red (bit 15 clear), indices 0.
  const Bytes block = {0x00, 0x7C, 0x00, 0x00, 0, 0, 0, 0};
  const Bytes file = cat(cat(ktxHeader(0x8C92, 4, 4, 1, 0), {8, 0, 0, 0}), block);
  ImageRef decoded(noDeviceFormats());
  ASSERT_TRUE(decoded->initWithImageData(file.data(), file.size()));
  EXPECT_EQ(decoded->getPixelFormat(), PixelFormat::RGBA8);
  // The 5-bit red of 31 is shifted up without repeating its top bits, 31 << 3 = 248, not 255. Blue
  // at index 2 being 0 shows that red comes first in the output.
  EXPECT_EQ(pixelsOf(decoded.image)[0], 248);
  EXPECT_EQ(pixelsOf(decoded.image)[2], 0);

  ImageRef kept(allDeviceFormats());
  ASSERT_TRUE(kept->initWithImageData(file.data(), file.size()));
  EXPECT_EQ(kept->getPixelFormat(), PixelFormat::ATC);
  EXPECT_EQ(pixelsOf(kept.image), block);
}

TEST(ImageAstc, KeptOrDecodedThroughTheWorkers) {
  Bytes blocks;
  // 10 x 7 pixels in 4 x 4 blocks round up to 3 x 2 = 6 blocks.
  for (int i = 0; i < 6; ++i) blocks = cat(blocks, astcSolidBlock(10, 20, 30, 40));
  const Bytes file = cat(astcHeader(4, 4, 10, 7), blocks);

  ImageRef decoded(noDeviceFormats());
  ASSERT_TRUE(decoded->initWithImageData(file.data(), file.size()));
  EXPECT_EQ(decoded->getPixelFormat(), PixelFormat::RGBA8);
  EXPECT_TRUE(decoded->hasPremultipliedAlpha());
  EXPECT_EQ(decoded->getDataLen(), 10u * 7u * 4u);
  // This is the alpha of the bottom right pixel, which lies in a block cut off on both sides, so
  // it also shows that the last block was decoded and clipped.
  EXPECT_EQ(pixelsOf(decoded.image)[10 * 7 * 4 - 1], 40);

  ImageRef kept(allDeviceFormats());
  ASSERT_TRUE(kept->initWithImageData(file.data(), file.size()));
  EXPECT_EQ(kept->getPixelFormat(), PixelFormat::ASTC4x4);

  // 12 x 12 blocks have no pixel format on a device that samples ASTC: refused.
  const Bytes big = cat(astcHeader(12, 12, 10, 7), astcSolidBlock(1, 2, 3, 4));
  ImageRef refused(allDeviceFormats());
  EXPECT_FALSE(refused->initWithImageData(big.data(), big.size()));
  // A refused image must not keep a pixel format that a caller could mistake for a loaded one.
  EXPECT_EQ(refused->getPixelFormat(), PixelFormat::NONE);
  // The same file loads when it is decoded in software, because the output is then RGBA8 and needs
  // no matching ASTC pixel format.
  ImageRef softwareDecoded(noDeviceFormats());
  EXPECT_TRUE(softwareDecoded->initWithImageData(big.data(), big.size()));

  // 3 x 3 is not an ASTC block size. The six blocks would cover the four that 4 x 4 pixels need,
  // so the refusal is not about length.
  const Bytes tiny = cat(astcHeader(3, 3, 4, 4), blocks);
  ImageRef tinyBlocks(noDeviceFormats());
  EXPECT_FALSE(tinyBlocks->initWithImageData(tiny.data(), tiny.size()));
}

// stb reads the bytes a bitmap lacks as zeros, so a bitmap's rows must all be in the file: a short
// header must not make the loader fill (and the game upload) a huge blank image.
TEST(ImageHostileFiles, BitmapMissingSomeOfItsRowsIsRefused) {
  const Bytes rows3x2 = bmp24(3, 2, Bytes(18, 9));  // rows of 9 bytes padded to 12
  Bytes huge = rows3x2;
  // Offsets 18 and 22 are the width and height, so the header claims far more rows than the 24
  // bytes that follow it.
  setLe32(huge, 18, 8000);
  setLe32(huge, 22, 8000);
  // The last row may lack its 3 padding bytes, as these hold no pixels, but cutting a fourth byte
  // removes part of a pixel.
  struct Case {
    const char* name;
    Bytes file;
    bool loads;
  } cases[] = {
      {"whole", rows3x2, true},
      {"last_row_without_padding", Bytes(rows3x2.begin(), rows3x2.end() - 3), true},
      {"last_row_one_byte_short", Bytes(rows3x2.begin(), rows3x2.end() - 4), false},
      {"header_declares_8000_by_8000", huge, false},
  };
  for (const auto& c : cases) {
    ImageRef image;
    EXPECT_EQ(image->initWithImageData(c.file.data(), c.file.size()), c.loads) << c.name;
  }
}

// Every prefix of every kind of file, and headers claiming huge sizes, must fail cleanly or
// decode without reading past the buffer (the sanitizers watch the reads).
TEST(ImageHostileFiles, TruncationsAndHugeHeadersFailCleanly) {
  Bytes etcBlocks(4 * 8, 0x5A);
  // With both sides at 2^30 the payload would be 2^59 bytes, far past what 32-bit sizes can hold.
  Bytes bigPvr3(52, 0);
  setLe32(bigPvr3, 0, 0x03525650);
  setLe32(bigPvr3, 8, 2);  // PVRTC4
  setLe32(bigPvr3, 24, 1u << 30);
  setLe32(bigPvr3, 28, 1u << 30);
  setLe32(bigPvr3, 44, 1);
  // The order matters: the loop at the end treats entries from index 10 on as the ones with huge
  // sizes, so ordinary files belong before them. In the KTX entry the key/value length plus 68
  // would wrap to 52 in 32 bits and seem to lie inside the file.
  const std::vector<Bytes> files = {
      rgbaPng(),
      gzip(rgbaPng()),
      bmp24(3, 2, Bytes(18, 9)),
      pvr2Pvrtc4(8),
      cat(pkm("10", 0, 8, 8, 8, 8), etcBlocks),
      cat(cat(ktxHeader(0x9278, 8, 4, 1, 0), {0, 0, 0, 0}), etcBlocks),
      cat(ddsHeader(8, 4, 2, "DXT5"), Bytes(16 * 3, 0x33)),
      cat(cat(ktxHeader(0x87EE, 4, 8, 2, 0), {32, 0, 0, 0}), Bytes(32 + 4 + 16, 0x11)),
      cat(astcHeader(5, 5, 10, 10), Bytes(4 * 16, 0x77)),
      cat(tgaHeader(10, 4, 4, 32), {0x8F, 1, 2, 3, 4}),
      // Sizes far beyond any texture.
      cat(astcHeader(4, 4, 0xFFFFFF, 0xFFFFFF), Bytes(16, 0)),
      cat(pkm("20", 1, 0xFFFF, 0xFFFF, 0xFFFE, 0xFFFE), Bytes(64, 0)),
      cat(ddsHeader(0x7FFFFFFF, 0x7FFFFFFF, 1, "DXT1"), Bytes(64, 0)),
      cat(cat(ktxHeader(0x8D64, 100000, 100000, 1, 0xFFFFFFF0), {0, 0, 0, 0}), Bytes(64, 0)),
      cat(bigPvr3, Bytes(64, 0)),
      png(20000, 20000, 8, 6, {}, 0),
  };
  for (size_t f = 0; f < files.size(); ++f) {
    for (size_t n = 1; n <= files[f].size(); ++n) {
      // Each prefix gets a heap block of exactly n bytes, so that a read even one byte past it is
      // seen by the sanitizers.
      auto* prefix = static_cast<uint8_t*>(std::malloc(n));
      std::memcpy(prefix, files[f].data(), n);
      for (const auto& support : {noDeviceFormats(), allDeviceFormats()}) {
        ImageRef image(support);
        // The result is ignored, since some prefixes may still load. The buffer is only lent here
        // and is used again afterwards.
        image->initWithImageData(prefix, n);
      }
      // This load has to come last for each prefix, because the image takes over the buffer that
      // the loads above borrowed.
      ImageRef owned(noDeviceFormats());
      owned->initWithImageData(prefix, n, true);  // takes and frees the buffer
    }
  }
  // Given whole, these files must be refused and not merely survive: none holds the data its
  // header claims.
  for (size_t f = 10; f < files.size(); ++f) {
    ImageRef image(noDeviceFormats());
    EXPECT_FALSE(image->initWithImageData(files[f].data(), files[f].size())) << "file " << f;
  }
}

}  // namespace
