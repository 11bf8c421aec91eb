/*
 * Keeps the CPU-side description of textures and the texture references of render targets. Each
 * attachment slot owns one reference to its texture, taken and dropped in replace and finally
 * dropped by the destructor. The attachment setters also mark the target dirty, even when the
 * textures stay the same.
 */
#include "renderer/backend/Texture.h"

#include "renderer/backend/RenderTarget.h"

namespace ax::backend {

namespace {
// Bits per pixel of the formats 0-29 (the pixel-format table's column).
constexpr uint8_t kBitsPerPixel[] = {4, 4, 2, 2, 4, 4, 8, 4, 8, 8, 4, 8, 8, 8, 6, 4, 4, 3, 2, 3,
                                     32, 32, 24, 16, 16, 16, 8, 16, 128, 64};
}  // namespace

uint8_t bitsPerPixel(PixelFormat format) {
  const auto index = static_cast<size_t>(format);
  // The table ends at index 29, so a format numbered 30 or above gives 0 instead of reading past
  // it.
  return index < std::size(kBitsPerPixel) ? kBitsPerPixel[index] : 0;
}

void TextureBackend::updateTextureDescriptor(const TextureDescriptor& descriptor, int index) {
  _bitsPerElement = bitsPerPixel(descriptor.textureFormat);
  _textureType = descriptor.textureType;
  _textureFormat = descriptor.textureFormat;
  _textureUsage = descriptor.textureUsage;
  _width = descriptor.width;
  _height = descriptor.height;
}

// A texture used for both depth and stencil was retained once for each slot, so releasing it twice
// is right.
RenderTarget::~RenderTarget() {
  for (RenderBuffer& buffer : _color) {
    if (buffer.texture != nullptr) {
      buffer.texture->release();
    }
  }
  if (_depth.texture != nullptr) {
    _depth.texture->release();
  }
  if (_stencil.texture != nullptr) {
    _stencil.texture->release();
  }
}

namespace {
void replace(RenderTarget::RenderBuffer& slot, TextureBackend* texture, uint32_t level) {
  // Retaining first matters when the slot already holds this texture: releasing its last reference
  // would destroy it before it is stored again.
  if (texture != nullptr) {
    texture->retain();
  }
  if (slot.texture != nullptr) {
    slot.texture->release();
  }
  slot.texture = texture;
  slot.level = level;
}
}  // namespace

void RenderTarget::setColorAttachment(const ColorAttachment& attachment) {
  // All four slots are overwritten; a null entry empties its slot.
  for (size_t i = 0; i < _color.size(); ++i) {
    replace(_color[i], attachment[i].texture, attachment[i].level);
  }
  _dirty = true;
}

void RenderTarget::setDepthAttachment(TextureBackend* texture, uint32_t level) {
  replace(_depth, texture, level);
  _dirty = true;
}

void RenderTarget::setStencilAttachment(TextureBackend* texture, uint32_t level) {
  replace(_stencil, texture, level);
  _dirty = true;
}

}  // namespace ax::backend
