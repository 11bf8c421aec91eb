// ax::backend::TextureBackend: a texture on the GPU, with up to two planes (index 0 the texture,
// index 1 a second texture of the same descriptor, such as a separate alpha plane).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Object.h"
#include "renderer/backend/Types.h"

namespace ax::backend {

// Bits per pixel of a format; 0 for an unknown one.
uint8_t bitsPerPixel(PixelFormat format);

class TextureBackend : public Object {
public:
  virtual void updateSamplerDescriptor(const SamplerDescriptor& sampler) = 0;
  virtual void generateMipmaps() = 0;
  virtual void updateTextureDescriptor(const TextureDescriptor& descriptor, int index = 0);
  // Planes made so far.
  virtual int getCount() const = 0;

  uint8_t getBitsPerPixel() const { return _bitsPerElement; }
  bool hasMipmaps() const { return _hasMipmaps; }
  uint32_t getWidth() const { return _width; }
  uint32_t getHeight() const { return _height; }
  TextureType getTextureType() const { return _textureType; }
  PixelFormat getTextureFormat() const { return _textureFormat; }
  TextureUsage getTextureUsage() const { return _textureUsage; }

protected:
  TextureBackend() = default;

  uint8_t _bitsPerElement = 0;
  bool _hasMipmaps = false;
  uint32_t _width = 0;
  uint32_t _height = 0;
  TextureType _textureType = TextureType::TEXTURE_2D;
  PixelFormat _textureFormat = PixelFormat::RGBA8;
  TextureUsage _textureUsage = TextureUsage::READ;
};

class Texture2DBackend : public TextureBackend {
public:
  virtual void updateData(const uint8_t* data, uint32_t width, uint32_t height, uint32_t level, int index = 0) = 0;
  virtual void updateCompressedData(const uint8_t* data, uint32_t width, uint32_t height, size_t dataLength,
                                    uint32_t level, int index = 0) = 0;
  virtual void updateSubData(uint32_t xoffset, uint32_t yoffset, uint32_t width, uint32_t height, uint32_t level,
                             const uint8_t* data, int index = 0) = 0;
  virtual void updateCompressedSubData(uint32_t xoffset, uint32_t yoffset, uint32_t width, uint32_t height,
                                       size_t dataLength, uint32_t level, const uint8_t* data, int index = 0) = 0;
};

class TextureCubemapBackend : public TextureBackend {
public:
  // Side 0-5.
  virtual void updateFaceData(uint32_t side, const void* data, int index = 0) = 0;
};

}  // namespace ax::backend
