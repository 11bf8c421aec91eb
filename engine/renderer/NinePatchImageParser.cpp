/*
 * Finds the stretchable part of a picture from two edges of its frame. getRecognizedCapInset()
 * first turns away input it cannot read, because its pixel lookup has no bounds checks of its own.
 * It then scans the frame's top row and left column with findRun(), which asks isMarker() about
 * one pixel at a time. The two runs become one rectangle, and if either is empty the result is
 * zero.
 */
#include "renderer/NinePatchImageParser.h"

#include <cstdint>

#include "base/Log.h"
#include "renderer/Image.h"

namespace ax {

namespace {

// The first and one-past-last marker along a line of the border; first == end when none.
struct Run {
  int first = 0;
  int end = 0;
};

bool isMarker(const uint8_t* pixel, int channels) {
  // The sum stands in for an average under 128: grey 127 gives 381 and marks, grey 128 gives 384
  // and does not.
  const int brightness = pixel[0] + pixel[1] + pixel[2];
  // Three-channel pixels have no alpha; pixel[3] would already be the next pixel's red.
  const bool opaque = channels < 4 || pixel[3] >= 128;
  return opaque && brightness < 3 * 128;
}

// Markers from position 1 to length - 2 (the border's corners are not part of either line).
template <typename PixelAt>
Run findRun(int length, PixelAt pixelAt, int channels) {
  Run run{-1, -1};
  for (int i = 1; i + 1 < length; ++i) {
    if (isMarker(pixelAt(i), channels)) {
      if (run.first < 0) {
        run.first = i;
      }
      // Moves on with every later marker, so gaps are absorbed: markers at 3 and 7 alone give
      // first 3 and end 8.
      run.end = i + 1;
    }
  }
  if (run.first < 0) {
    return {};
  }
  return run;
}

}  // namespace

bool NinePatchImageParser::isNinePatchImage(std::string_view path) {
  constexpr std::string_view kSuffix = ".9.png";
  return path.size() > kSuffix.size() && path.substr(path.size() - kSuffix.size()) == kSuffix;
}

NinePatchImageParser::NinePatchImageParser(const Image* image, const Rect& frame, bool rotated)
    : _image(image), _frame(frame), _rotated(rotated) {}

Rect NinePatchImageParser::getRecognizedCapInset() const {
  if (_image == nullptr || _rotated) {
    return Rect::ZERO;
  }
  const Image* image = _image;
  int channels = 0;
  if (image->getPixelFormat() == backend::PixelFormat::RGBA8) {
    channels = 4;
  } else if (image->getPixelFormat() == backend::PixelFormat::RGB8) {
    channels = 3;
  } else {
    return Rect::ZERO;
  }
  const int imageWidth = image->getWidth();
  const int imageHeight = image->getHeight();
  const int left = static_cast<int>(_frame.origin.x);
  const int top = static_cast<int>(_frame.origin.y);
  const int width = static_cast<int>(_frame.size.width);
  const int height = static_cast<int>(_frame.size.height);
  // A border on every side leaves at least one pixel of picture.
  if (width < 3 || height < 3) {
    log(LogLevel::Warn, "{}NinePatchImageParser: a {} x {} picture is too small for a marker border; no insets\n",
        width, height);
    return Rect::ZERO;
  }
  if (left < 0 || top < 0 || left + width > imageWidth || top + height > imageHeight) {
    return Rect::ZERO;
  }
  const size_t rowBytes = static_cast<size_t>(imageWidth) * static_cast<size_t>(channels);
  // Rows are taken as tightly packed, without padding; longer data passes, shorter data would be
  // read past its end.
  if (image->getData() == nullptr ||
      image->getDataLen() < rowBytes * static_cast<size_t>(imageHeight)) {
    return Rect::ZERO;
  }
  const uint8_t* data = image->getData();
  auto at = [&](int x, int y) {
    return data + static_cast<size_t>(top + y) * rowBytes + static_cast<size_t>(left + x) * static_cast<size_t>(channels);
  };
  const Run columns = findRun(width, [&](int i) { return at(i, 0); }, channels);
  const Run rows = findRun(height, [&](int i) { return at(0, i); }, channels);
  if (columns.first == columns.end || rows.first == rows.end) {
    return Rect::ZERO;
  }
  // Subtracting 1 drops the border column and row: markers at columns 4 to 7 give first 4 and end
  // 8, so x is 3 and the width 4.
  return Rect(static_cast<float>(columns.first - 1), static_cast<float>(rows.first - 1),
              static_cast<float>(columns.end - columns.first), static_cast<float>(rows.end - rows.first));
}

}  // namespace ax
