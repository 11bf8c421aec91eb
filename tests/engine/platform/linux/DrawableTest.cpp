/*
 * Draws into ax::Drawable surfaces, saves them as PNG files and reads those back through libpng,
 * so the saved bytes are checked by an independent reader. The failure cases check the reason
 * given and what is left on disk. Other tests cover saving through a link, clearing on resize and
 * negative sizes.
 */
#include "platform/linux/view/Drawable.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "support/TempFolder.h"

using vdl::test::TempFolder;

namespace {

// What libpng reads back from a file: size, format and the RGBA rows.
struct ReadBack {
  bool ok = false;
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colourType = 0;
  std::vector<uint8_t> pixels;
};

// Opens the file twice. The simplified reader converts to whatever format is asked for and would
// hide how the file was written, so the lower-level calls fetch the bit depth and colour type. The
// result's ok stays false unless the final read succeeds.
ReadBack readPng(const std::string& path) {
  ReadBack result;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Comes first so that a missing or invalid file returns here, before the lower-level calls that
  // have no checks of their own.
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    return result;
  }
  // The header as written, before the simplified reader converts anything.
  FILE* file = std::fopen(path.c_str(), "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  png_read_info(png, info);
  result.bitDepth = png_get_bit_depth(png, info);
  result.colourType = png_get_color_type(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);

  // The format must be set before PNG_IMAGE_SIZE, which works out the buffer size from it: four
  // bytes per pixel for RGBA.
  image.format = PNG_FORMAT_RGBA;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for rows without padding, which lets the result be compared directly
  // with the surface's bytes.
  result.ok = png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr) != 0;
  return result;
}

TEST(DrawableTest, SavedPngReadsBackPixelForPixel) {
  TempFolder folder;
  ax::Drawable drawable;
  drawable.resize(5, 3);
  EXPECT_EQ(drawable.getPixel(4, 2), 0u);  // transparent black after a resize
  drawable.fill(10, 20, 30, 255);
  drawable.setPixel(0, 0, 255, 0, 0, 255);
  drawable.setPixel(4, 2, 0, 0, 255, 128);
  drawable.setPixel(5, 0, 1, 1, 1, 1);   // outside: ignored
  drawable.setPixel(-1, 0, 1, 1, 1, 1);  // outside: ignored
  std::string error;
  ASSERT_TRUE(drawable.savePng(folder / "frame.png", error)) << error;

  const ReadBack back = readPng(folder / "frame.png");
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.width, 5);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.bitDepth, 8);
  EXPECT_EQ(back.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
  // 5 x 3 pixels of 4 bytes, so 60 bytes.
  const std::vector<uint8_t> written(drawable.getPixels(), drawable.getPixels() + 5 * 3 * 4);
  EXPECT_EQ(back.pixels, written);
  // getPixel puts red in the highest byte and alpha in the lowest, so the fill of 10, 20, 30, 255
  // reads as 0x0A141EFF.
  EXPECT_EQ(drawable.getPixel(0, 0), 0xFF0000FFu);
  EXPECT_EQ(drawable.getPixel(4, 2), 0x0000FF80u);
  EXPECT_EQ(drawable.getPixel(1, 1), 0x0A141EFFu);
}

TEST(DrawableTest, SaveFailuresSayWhyAndLeaveNoFile) {
  TempFolder folder;
  // Never resized, so it has no pixels to save.
  ax::Drawable empty;
  ax::Drawable drawable;
  drawable.resize(2, 2);
  struct Case {
    const char* name;
    const ax::Drawable& drawable;
    std::string path;
    const char* says;
  };
  const Case cases[] = {
      {"empty drawable", empty, folder / "empty.png", "empty"},
      {"missing folder", drawable, folder / "no/such/folder/frame.png", "No such file or directory"},
      {"path is a folder", drawable, folder.path(), "it is a folder"},
      {"path is a FIFO", drawable, folder / "pipe.png", "it is not a regular file"},
      {"path is a link to a device", drawable, folder / "null.png", "it is not a regular file"},
  };
  // Opening a FIFO for writing normally blocks until a reader appears, so without the refusal this
  // test would hang instead of failing.
  ASSERT_EQ(::mkfifo((folder / "pipe.png").c_str(), 0600), 0);
  // The link itself is not the obstacle, as the next test shows; what counts is the kind of file
  // it leads to.
  std::filesystem::create_symlink("/dev/null", folder / "null.png");
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(c.drawable.savePng(c.path, error)) << c.name;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "empty.png"));
  EXPECT_TRUE(std::filesystem::is_fifo(folder / "pipe.png")) << "the FIFO is left as it was";
}

// A screenshot asked for through a link is written where the link leads; the link stays.
TEST(DrawableTest, SavesThroughALink) {
  TempFolder folder;
  // The old contents prove that an existing file is replaced. The link below holds a relative
  // name, which resolves against the link's own folder.
  std::ofstream(folder / "target.png") << "old picture";
  std::filesystem::create_symlink("target.png", folder / "link.png");
  ax::Drawable drawable;
  drawable.resize(3, 2);
  drawable.fill(1, 2, 3, 255);
  std::string error;
  ASSERT_TRUE(drawable.savePng(folder / "link.png", error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.png"));
  const ReadBack back = readPng(folder / "target.png");
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.width, 3);
}

// A resize forgets what was drawn, whatever the new size; the pixels of a surface nobody drew
// into read, and save, as transparent black.
TEST(DrawableTest, EveryResizeClearsTheSurface) {
  TempFolder folder;
  struct Case {
    const char* name;
    int width, height;
  };
  // The same size is included because a resize that returned early when nothing changed would keep
  // the old picture.
  for (const Case& c : {Case{"same size", 4, 3}, Case{"smaller", 2, 2}, Case{"larger", 6, 5}}) {
    ax::Drawable drawable;
    drawable.resize(4, 3);
    // All four channels are non-zero, so any byte left over from before the resize shows up.
    drawable.fill(9, 8, 7, 6);
    drawable.resize(c.width, c.height);
    const uint8_t* bytes = drawable.getPixels();
    const std::vector<uint8_t> all(bytes, bytes + size_t(c.width) * c.height * 4);
    EXPECT_EQ(all, std::vector<uint8_t>(all.size(), 0)) << c.name;
    EXPECT_EQ(drawable.getPixel(c.width - 1, c.height - 1), 0u) << c.name;

    // A second surface that was never filled, so its zeros can't come from clearing an earlier
    // picture.
    ax::Drawable untouched;
    untouched.resize(c.width, c.height);
    EXPECT_EQ(untouched.getPixel(0, 0), 0u) << c.name;
    // Each round saves over the file of the round before, so the size of the pixels read also
    // shows that it was replaced.
    const std::string path = folder / "untouched.png";
    std::string error;
    ASSERT_TRUE(untouched.savePng(path, error)) << error;
    const ReadBack read = readPng(path);
    ASSERT_TRUE(read.ok) << c.name;
    EXPECT_EQ(read.pixels, std::vector<uint8_t>(size_t(c.width) * c.height * 4, 0)) << c.name;
  }
}

TEST(DrawableTest, NegativeSizesCountAsEmpty) {
  ax::Drawable drawable;
  // Each dimension is clamped by itself: the width becomes 0 while the height stays 7. Every
  // coordinate then lies outside, and getPixel answers 0.
  drawable.resize(-4, 7);
  EXPECT_EQ(drawable.getWidth(), 0);
  EXPECT_EQ(drawable.getHeight(), 7);
  EXPECT_EQ(drawable.getStride(), 0);
  drawable.fill(1, 2, 3, 4);  // nothing to fill, nothing to break
  EXPECT_EQ(drawable.getPixel(0, 0), 0u);
}

}  // namespace
