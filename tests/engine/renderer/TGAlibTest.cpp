#include "renderer/TGAlib.h"

#include <vector>

#include <gtest/gtest.h>

#include "ImageFiles.h"

namespace {

using ax::TgaStatus;
using imagefiles::Bytes;
using imagefiles::tgaHeader;

Bytes pixelsOf(const ax::TgaImage& image) { return Bytes(image.pixels, image.pixels + image.pixelsLength); }

Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(TgaReader, StatusOfHeadersItCannotRead) {
  struct Case {
    const char* name;
    Bytes file;
    TgaStatus status;
  } cases[] = {
      {"header_too_short", Bytes(17, 0), TgaStatus::NoMemory},
      {"uncompressed_without_pixels", tgaHeader(2, 1, 1, 32), TgaStatus::Truncated},
      {"grey_one_byte_short", cat(tgaHeader(3, 2, 2, 8), {1, 2, 3}), TgaStatus::Truncated},
      {"colour_mapped", cat(tgaHeader(1, 1, 1, 8), {0}), TgaStatus::ColourMapped},
      {"other_type", cat(tgaHeader(9, 1, 1, 8), {0}), TgaStatus::UnsupportedType},
      // An identification field longer than the file ends the pixels before they begin.
      {"id_past_the_end", cat(tgaHeader(2, 1, 1, 8, 0, 200), {0}), TgaStatus::Truncated},
      // 65535 x 65535 run-length pixels of 4 bytes would need 16 GiB: refused before allocating.
      {"huge_run_length", cat(tgaHeader(10, 65535, 65535, 32), {0xFF, 1, 2, 3, 4}), TgaStatus::NoMemory},
      // Run-length data multiplies at most 128 times (one repeat packet per 128 pixels): a header
      // declaring more is refused before anything is allocated, else a few bytes make the reader
      // zero and flip hundreds of megabytes. First a fuzzer's 36 bytes: 2572 x 3083 pixels of 31
      // bytes, flipped, from 16 bytes of packets.
      {"run_length_found_by_fuzzing",
       {0x02, 0x00, 0x0a, 0x00, 0x00, 0xff, 0x00, 0x04, 0x10, 0x09, 0x0a, 0x0b, 0x0c, 0x0a, 0x0b, 0x0c, 0xff, 0xff,
        0x0f, 0x00, 0x00, 0x25, 0x00, 0x00, 0xff, 0xff, 0x00, 0x04, 0x00, 0x09, 0x0a, 0x0b, 0xff, 0x00, 0x04, 0x0f},
       TgaStatus::Truncated},
      {"run_length_one_packet_large_image", cat(tgaHeader(10, 4096, 4096, 32, 0x20), {0xFF, 1, 2, 3, 4}), TgaStatus::Truncated},
      {"run_length_one_pixel_too_many", cat(tgaHeader(10, 129, 1, 8), {0xFF, 7}), TgaStatus::Truncated},
      {"run_length_two_packets_exactly_enough", cat(tgaHeader(10, 16, 16, 8), {0xFF, 7, 0xFF, 8}), TgaStatus::Ok},
      // A packet byte without its pixel yields nothing.
      {"run_length_half_a_second_packet", cat(tgaHeader(10, 129, 1, 16), {0xFF, 7, 7, 0xFF, 8}), TgaStatus::Truncated},
      {"run_length_nothing_after_the_id_field", cat(tgaHeader(10, 1, 1, 8, 0, 4), {1, 2, 3, 4}), TgaStatus::Truncated},
  };
  for (const auto& c : cases) {
    const auto image = ax::readTgaImage(c.file.data(), c.file.size());
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->status, c.status) << c.name;
    if (c.status != TgaStatus::Ok) EXPECT_EQ(image->pixels, nullptr) << c.name;
  }
  EXPECT_EQ(ax::readTgaImage(nullptr, 18), nullptr);
}

TEST(TgaReader, PixelsOfEachVariant) {
  struct Case {
    const char* name;
    Bytes file;
    Bytes pixels;
  } cases[] = {
      {"24_bit_bgr_becomes_rgb", cat(tgaHeader(2, 1, 1, 24), {1, 2, 3}), {3, 2, 1}},
      {"32_bit_bgra_becomes_rgba", cat(tgaHeader(2, 1, 1, 32), {1, 2, 3, 4}), {3, 2, 1, 4}},
      {"16_bit_unchanged", cat(tgaHeader(2, 1, 1, 16), {0x34, 0x12}), {0x34, 0x12}},
      {"grey", cat(tgaHeader(3, 2, 1, 8), {7, 9}), {7, 9}},
      {"repeat_packet_fills_three", cat(tgaHeader(10, 3, 1, 24), {0x82, 1, 2, 3}), {3, 2, 1, 3, 2, 1, 3, 2, 1}},
      {"raw_packet_two_pixels", cat(tgaHeader(10, 2, 1, 24), {0x01, 1, 2, 3, 4, 5, 6}), {3, 2, 1, 6, 5, 4}},
      {"raw_then_repeat", cat(tgaHeader(10, 3, 1, 8), {0x00, 5, 0x81, 6}), {5, 6, 6}},
      {"one_packet_fills_its_most", cat(tgaHeader(10, 128, 1, 8), {0xFF, 7}), Bytes(128, 7)},
      // Pixels a truncated run-length image does not reach stay zero.
      {"run_length_truncated", cat(tgaHeader(10, 3, 1, 8), {0x02, 5}), {5, 0, 0}},
      // The identification field and the colour map lie between the header and the pixels.
      {"skips_id_field", cat(cat(tgaHeader(2, 1, 1, 24, 0, 3), {0xEE, 0xEE, 0xEE}), {1, 2, 3}), {3, 2, 1}},
      {"skips_colour_map", cat(cat(tgaHeader(2, 1, 1, 24, 0, 1, 1, 2, 24), {0xEE, 0xDD, 0xDD, 0xDD, 0xCC, 0xCC, 0xCC}), {1, 2, 3}),
       {3, 2, 1}},
      {"skips_id_and_map_run_length",
       cat(cat(tgaHeader(10, 2, 1, 8, 0, 2, 1, 1, 16), {0xEE, 0xEE, 0xDD, 0xDD}), {0x81, 42}), {42, 42}},
  };
  for (const auto& c : cases) {
    const auto image = ax::readTgaImage(c.file.data(), c.file.size());
    ASSERT_EQ(image->status, TgaStatus::Ok) << c.name;
    EXPECT_EQ(pixelsOf(*image), c.pixels) << c.name;
  }
}

TEST(TgaReader, TopOriginSwapsRowsAndClearsTheFlag) {
  const Bytes file = cat(tgaHeader(3, 2, 3, 8, 0x20), {1, 2, 3, 4, 5, 6});
  const auto image = ax::readTgaImage(file.data(), file.size());
  ASSERT_EQ(image->status, TgaStatus::Ok);
  EXPECT_FALSE(image->flipped);
  EXPECT_EQ(pixelsOf(*image), (Bytes{5, 6, 3, 4, 1, 2}));
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 3);
  EXPECT_EQ(image->type, 3);
  EXPECT_EQ(image->pixelDepth, 8);
}

// Every prefix of a valid file must be refused or decoded without reading past its end.
TEST(TgaReader, EveryTruncationOfAFileIsSafe) {
  for (const Bytes& file : {cat(tgaHeader(10, 4, 4, 32, 0x20, 2), {9, 9, 0x83, 1, 2, 3, 4, 0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
                            cat(tgaHeader(2, 2, 2, 24, 0, 0, 1, 1, 32), Bytes(4 + 12, 7))}) {
    for (size_t n = 1; n <= file.size(); ++n) {
      Bytes prefix(file.begin(), file.begin() + long(n));
      prefix.shrink_to_fit();
      const auto image = ax::readTgaImage(prefix.data(), prefix.size());
      ASSERT_NE(image, nullptr);
    }
  }
}

}  // namespace
