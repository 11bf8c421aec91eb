// ax::NinePatchImageParser: reads the stretch markers of a nine-patch image (a file whose name
// ends in ".9.png"): a one-pixel border around the picture whose dark, opaque pixels along the
// top row mark the columns that stretch and along the left column the rows that stretch.
#pragma once

#include <string_view>

#include "base/Rect.h"

namespace ax {

class Image;

class NinePatchImageParser {
public:
  // Whether `path` names a nine-patch image: at least one character before ".9.png".
  static bool isNinePatchImage(std::string_view path);

  NinePatchImageParser() = default;
  // `frame` is the picture's rectangle in the image, border included, in pixels from the
  // top-left corner; the image is only read while the parser lives.
  NinePatchImageParser(const Image* image, const Rect& frame, bool rotated);

  // The stretchable rectangle in the coordinates of the picture without its border (x and y
  // from the top-left corner); the zero rectangle when the border marks nothing, when the image
  // is not 8-bit RGB or RGBA, when the frame does not lie inside the image, or (with a log line)
  // when the frame is under 3 x 3 pixels. A frame stored
  // rotated in a sheet is not read (zero rectangle).
  Rect getRecognizedCapInset() const;

private:
  const Image* _image = nullptr;
  Rect _frame;
  bool _rotated = false;
};

}  // namespace ax
