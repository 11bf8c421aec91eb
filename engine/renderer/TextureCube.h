// ax::TextureCube: a six-face cube texture made from six square images of one size (the sky
// box). Faces of RGBA8 images with alpha or RGB8 images without are taken.
#pragma once

#include <array>
#include <string>

#include "base/Object.h"
#include "renderer/backend/Types.h"

namespace ax {

namespace backend {
class TextureCubemapBackend;
}

class TextureCube : public Object {
public:
  // The cube of the six images, in face order (+x, -x, +y, -y, +z, -z), autoreleased; null
  // when a face is missing, cannot be decoded, is not square, is not of the first face's size,
  // or is of another pixel format.
  static TextureCube* create(const std::string& positiveX, const std::string& negativeX,
                             const std::string& positiveY, const std::string& negativeY,
                             const std::string& positiveZ, const std::string& negativeZ);

  ~TextureCube() override;

  void setTexParameters(const backend::SamplerDescriptor& descriptor);
  backend::TextureCubemapBackend* getBackendTexture() const { return _texture; }
  const std::array<std::string, 6>& getImagePaths() const { return _imagePaths; }

private:
  TextureCube() = default;
  bool init(const std::array<std::string, 6>& paths);

  std::array<std::string, 6> _imagePaths;
  backend::TextureCubemapBackend* _texture = nullptr;
};

}  // namespace ax
