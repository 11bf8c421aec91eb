#include "platform/linux/view/Drawable.h"

#include "platform/linux/files/WholeFile.h"

#include <algorithm>
#include <new>
#include <vector>

#include <png.h>

namespace ax {

void Drawable::resize(int width, int height) {
  _pixels.reset();
  _width = std::max(width, 0);
  _height = std::max(height, 0);
}

uint8_t* Drawable::pixels() const {
  // calloc, not a zero-filled vector: a large block comes as fresh zero pages that the system maps
  // only where a frame writes.
  if (_pixels == nullptr && byteCount() > 0) {
    _pixels.reset(static_cast<uint8_t*>(std::calloc(byteCount(), 1)));
    if (_pixels == nullptr) {
      throw std::bad_alloc();
    }
  }
  return _pixels.get();
}

void Drawable::fill(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  uint8_t* bytes = pixels();
  const size_t count = byteCount();
  for (size_t i = 0; i < count; i += kBytesPerPixel) {
    bytes[i] = red;
    bytes[i + 1] = green;
    bytes[i + 2] = blue;
    bytes[i + 3] = alpha;
  }
}

void Drawable::setPixel(int x, int y, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) {
    return;
  }
  uint8_t* pixel = pixels() + (static_cast<size_t>(y) * _width + x) * kBytesPerPixel;
  pixel[0] = red;
  pixel[1] = green;
  pixel[2] = blue;
  pixel[3] = alpha;
}

uint32_t Drawable::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) {
    return 0;
  }
  if (_pixels == nullptr) {
    return 0;  // never written: transparent black
  }
  const uint8_t* pixel = &_pixels[(static_cast<size_t>(y) * _width + x) * kBytesPerPixel];
  return (uint32_t{pixel[0]} << 24) | (uint32_t{pixel[1]} << 16) | (uint32_t{pixel[2]} << 8) | pixel[3];
}

namespace {

struct PngWriteState {
  std::string message;
  std::vector<uint8_t> bytes;
};

// Appends to the state's bytes; a failed allocation ends the encoding through the error handler.
void onPngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
  try {
    state->bytes.insert(state->bytes.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

void onPngError(png_structp png, png_const_charp message) {
  static_cast<PngWriteState*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Encodes into the state's bytes. libpng reports errors by longjmp: nothing with a destructor
// may live in this frame.
bool writePng(int width, int height, const uint8_t* pixels, int stride, PngWriteState& state) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onPngError, onPngWarning);
  if (png == nullptr) {
    state.message = "cannot create the encoder";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    state.message = "cannot create the encoder";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &state, onPngWrite, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int row = 0; row < height; ++row) {
    png_write_row(png, pixels + static_cast<size_t>(row) * stride);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool Drawable::savePng(const std::string& path, std::string& error) const {
  if (_width == 0 || _height == 0) {
    error = "the drawable is empty";
    return false;
  }
  // Encoded whole first, then written as every kept file is: through a link, never over what is
  // not a regular file, and never leaving half a picture over an earlier one.
  PngWriteState state;
  if (!writePng(_width, _height, pixels(), getStride(), state)) {
    error = "cannot write '" + path + "': " + state.message;
    return false;
  }
  std::string problem;
  std::string replaced;
  if (!replaceWholeFile(path, state.bytes.data(), state.bytes.size(), problem, replaced)) {
    error = "cannot write '" + path + "': " + problem;
    return false;
  }
  return true;
}

}  // namespace ax
