// A GPU texture. On this build only the process-wide default pixel format exists yet: the
// format used for 32-bit images that carry none of their own.
#pragma once

#include "base/Object.h"
#include "renderer/backend/Enums.h"

namespace ax {

class Texture2D : public Object {
public:
  Texture2D() = default;
  ~Texture2D() override;

  // Sets the format new textures of 32-bit images get.
  static void setDefaultAlphaPixelFormat(backend::PixelFormat format);
  static backend::PixelFormat getDefaultAlphaPixelFormat();
};

}  // namespace ax
