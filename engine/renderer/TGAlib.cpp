#include "renderer/TGAlib.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "renderer/ImageLimits.h"

namespace ax {
namespace {

constexpr size_t kHeaderSize = 18;

uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Where the pixels begin: after the header, the identification field (byte 0 bytes long) and,
// when byte 1 says a colour map is present, the map (length at 5-6, entry size in bits at 7).
size_t pixelOffset(const uint8_t* data) {
  size_t offset = kHeaderSize + data[0];
  if (data[1] == 1) offset += size_t(read16(data + 5)) * ((data[7] + 7u) / 8u);
  return offset;
}

// Whether run-length data of this many bytes could cover the whole image: a packet yields at most
// 128 pixels and, to yield any, holds its byte and one pixel. Refusing the rest keeps the pixel
// block (and the work of filling and flipping it) within 128 times the file's size, whatever the
// header declares.
bool runLengthCanFill(size_t dataBytes, const TgaImage& image, size_t bytesPerPixel) {
  const size_t packets = dataBytes / (1 + bytesPerPixel);
  return size_t(image.width) * image.height <= packets * 128;
}

void decodeRunLength(const uint8_t* data, size_t size, size_t pos, TgaImage& image, size_t bytesPerPixel) {
  const size_t total = size_t(image.width) * image.height;
  uint8_t pixel[32] = {};
  int runLeft = 0;
  bool repeat = false;
  for (size_t i = 0; i < total; ++i) {
    bool readPixel = true;
    if (runLeft > 0) {
      --runLeft;
      readPixel = !repeat;
    } else {
      if (pos >= size) return;
      const uint8_t packet = data[pos++];
      repeat = (packet & 0x80) != 0;
      runLeft = packet & 0x7F;
    }
    if (readPixel) {
      if (size - pos < bytesPerPixel) return;
      std::memcpy(pixel, data + pos, bytesPerPixel);
      pos += bytesPerPixel;
      if (bytesPerPixel >= 3) std::swap(pixel[0], pixel[2]);
    }
    std::memcpy(image.pixels + i * bytesPerPixel, pixel, bytesPerPixel);
  }
}

bool flipRows(TgaImage& image, size_t bytesPerPixel) {
  const size_t row = size_t(image.width) * bytesPerPixel;
  if (row == 0) return true;
  auto* temp = static_cast<uint8_t*>(std::malloc(row));
  if (!temp) return false;
  for (size_t y = 0; y < image.height / 2u; ++y) {
    uint8_t* top = image.pixels + y * row;
    uint8_t* bottom = image.pixels + (image.height - 1 - y) * row;
    std::memcpy(temp, top, row);
    std::memcpy(top, bottom, row);
    std::memcpy(bottom, temp, row);
  }
  std::free(temp);
  return true;
}

}  // namespace

TgaImage::~TgaImage() { std::free(pixels); }

uint8_t* TgaImage::takePixels() {
  uint8_t* taken = pixels;
  pixels = nullptr;
  pixelsLength = 0;
  return taken;
}

std::unique_ptr<TgaImage> readTgaImage(const uint8_t* data, size_t size) {
  if (!data) return nullptr;
  auto image = std::make_unique<TgaImage>();
  if (size < kHeaderSize) {
    image->status = TgaStatus::NoMemory;
    return image;
  }
  image->type = data[2];
  image->pixelDepth = data[16];
  image->width = read16(data + 12);
  image->height = read16(data + 14);
  image->flipped = (data[17] & 0x20) != 0;
  if (image->type == 1) {
    image->status = TgaStatus::ColourMapped;
    return image;
  }
  if (image->type != 2 && image->type != 3 && image->type != 10) {
    image->status = TgaStatus::UnsupportedType;
    return image;
  }

  const size_t bytesPerPixel = image->pixelDepth / 8u;
  const size_t length = size_t(image->width) * image->height * bytesPerPixel;
  const size_t offset = pixelOffset(data);
  if (image->type != 10 && (offset > size || size - offset < length)) {
    image->status = TgaStatus::Truncated;
    return image;
  }
  if (length > 0 && !imageFitsLimits(image->width, image->height, static_cast<long long>(bytesPerPixel))) {
    image->status = TgaStatus::NoMemory;
    return image;
  }
  if (image->type == 10 && length > 0 && !runLengthCanFill(size > offset ? size - offset : 0, *image, bytesPerPixel)) {
    image->status = TgaStatus::Truncated;
    return image;
  }
  image->pixels = static_cast<uint8_t*>(std::calloc(length > 0 ? length : 1, 1));
  if (!image->pixels) {
    image->status = TgaStatus::NoMemory;
    return image;
  }
  image->pixelsLength = length;

  if (image->type == 10) {
    if (bytesPerPixel > 0 && offset < size) decodeRunLength(data, size, offset, *image, bytesPerPixel);
  } else if (length > 0) {
    std::memcpy(image->pixels, data + offset, length);
    if (bytesPerPixel >= 3)
      for (size_t i = 0; i < length; i += bytesPerPixel) std::swap(image->pixels[i], image->pixels[i + 2]);
  }

  image->status = TgaStatus::Ok;
  if (image->flipped) {
    if (!flipRows(*image, bytesPerPixel)) {
      image->status = TgaStatus::NoMemory;
      return image;
    }
    image->flipped = false;
  }
  return image;
}

}  // namespace ax
