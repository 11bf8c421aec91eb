/*
 * Decodes six image files, checks that they can form a cube, and uploads them as the faces of one
 * backend texture. create is the way in: it runs init on a new object and hands it out
 * autoreleased, or deletes it on failure. All faces are decoded and checked before the backend
 * texture is made, so a bad face leaves no GPU texture behind.
 */
#include "renderer/TextureCube.h"

#include <cstdlib>

#include "platform/FileUtils.h"
#include "renderer/Image.h"
#include "renderer/backend/DriverBase.h"
#include "renderer/backend/PixelFormatUtils.h"
#include "renderer/backend/Texture.h"

namespace ax {

TextureCube* TextureCube::create(const std::string& positiveX, const std::string& negativeX,
                                 const std::string& positiveY, const std::string& negativeY,
                                 const std::string& positiveZ, const std::string& negativeZ) {
  auto* cube = new TextureCube();
  if (!cube->init({positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ})) {
    delete cube;
    return nullptr;
  }
  cube->autorelease();
  return cube;
}

TextureCube::~TextureCube() {
  if (_texture != nullptr) {
    _texture->release();
  }
}

bool TextureCube::init(const std::array<std::string, 6>& paths) {
  _imagePaths = paths;
  // Starts as six nulls, so releaseImages can run after a failure at any face and skip those not
  // yet created.
  std::array<Image*, 6> images{};
  auto releaseImages = [&images] {
    for (Image* image : images) {
      if (image != nullptr) {
        image->release();
      }
    }
  };
  FileUtils* files = FileUtils::getInstance();
  for (size_t face = 0; face < images.size(); ++face) {
    const std::string fullPath = files->fullPathForFilename(paths[face]);
    // Stored before decoding, so an image that fails to decode is released with the others.
    images[face] = new Image();
    if (fullPath.empty() || !images[face]->initWithImageFile(fullPath)) {
      releaseImages();
      return false;
    }
  }
  // The first face sets the size. Comparing both width and height of every image with it also
  // proves each one square: 512 x 256 fails on its height even as the first face.
  const int size = images[0]->getWidth();
  for (Image* image : images) {
    // Only the two byte layouts the faces are uploaded from are read; anything else (a
    // compressed or 16-bit image) would be read with the wrong length.
    const backend::PixelFormat format = image->getPixelFormat();
    const bool readable = format == backend::PixelFormat::RGBA8 || format == backend::PixelFormat::RGB8;
    if (image->getWidth() != size || image->getHeight() != size || !readable) {
      releaseImages();
      return false;
    }
  }

  backend::TextureDescriptor descriptor;
  descriptor.textureType = backend::TextureType::TEXTURE_CUBE;
  descriptor.textureFormat = backend::PixelFormat::RGBA8;
  descriptor.width = static_cast<uint32_t>(size);
  descriptor.height = static_cast<uint32_t>(size);
  descriptor.samplerDescriptor.magFilter = backend::SamplerFilter::LINEAR;
  descriptor.samplerDescriptor.minFilter = backend::SamplerFilter::LINEAR;
  // Clamping keeps linear filtering at a face's border from blending in texels of the opposite
  // edge.
  descriptor.samplerDescriptor.sAddressMode = backend::SamplerAddressMode::CLAMP_TO_EDGE;
  descriptor.samplerDescriptor.tAddressMode = backend::SamplerAddressMode::CLAMP_TO_EDGE;
  _texture = static_cast<backend::TextureCubemapBackend*>(backend::DriverBase::getInstance()->newTexture(descriptor));

  // The faces are uploaded as RGBA8, 4 bytes a pixel: 256 x 256 needs 262144 bytes.
  const size_t faceBytes = static_cast<size_t>(size) * static_cast<size_t>(size) * 4;
  for (size_t face = 0; face < images.size(); ++face) {
    Image* image = images[face];
    if (image->getPixelFormat() == backend::PixelFormat::RGBA8) {
      // updateFaceData is given no length, so the buffer is checked here to hold a whole face.
      if (image->getDataLen() >= faceBytes) {
        _texture->updateFaceData(static_cast<uint32_t>(face), image->getData());
      }
      continue;
    }
    uint8_t* converted = nullptr;
    size_t convertedLength = 0;
    backend::PixelFormatUtils::convertDataToFormat(image->getData(), image->getDataLen(), backend::PixelFormat::RGB8,
                                                   backend::PixelFormat::RGBA8, &converted, &convertedLength);
    // A pointer equal to the image's own data belongs to the image and must not be freed here. Any
    // other result is a separate buffer that this function owns and frees once the face is
    // uploaded.
    if (converted != image->getData()) {
      if (convertedLength >= faceBytes) {
        _texture->updateFaceData(static_cast<uint32_t>(face), converted);
      }
      std::free(converted);
    }
  }
  releaseImages();
  return true;
}

void TextureCube::setTexParameters(const backend::SamplerDescriptor& descriptor) {
  if (_texture != nullptr) {
    _texture->updateSamplerDescriptor(descriptor);
  }
}

}  // namespace ax
