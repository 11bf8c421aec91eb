// ax::backend::RenderTarget: the textures a render pass draws into. The default target draws
// into the view's drawable.
#pragma once

#include <array>
#include <cstdint>

#include "base/Object.h"
#include "renderer/backend/Types.h"

namespace ax::backend {

class TextureBackend;

class RenderTarget : public Object {
public:
  struct RenderBuffer {
    TextureBackend* texture = nullptr;
    uint32_t level = 0;
  };
  using ColorAttachment = std::array<RenderBuffer, 4>;

  explicit RenderTarget(bool defaultRenderTarget) : _defaultRenderTarget(defaultRenderTarget) {}
  ~RenderTarget() override;

  bool isDefaultRenderTarget() const { return _defaultRenderTarget; }
  TargetBufferFlags getTargetFlags() const { return _flags; }
  void setTargetFlags(TargetBufferFlags flags) { _flags = flags; }
  void addFlag(TargetBufferFlags flag) { _flags = _flags | flag; }
  void removeFlag(TargetBufferFlags flag) {
    _flags = static_cast<TargetBufferFlags>(toBits(_flags) & ~toBits(flag));
  }

  // Each setter retains the new textures, releases the old ones and marks the target dirty.
  void setColorAttachment(const ColorAttachment& attachment);
  void setDepthAttachment(TextureBackend* texture, uint32_t level = 0);
  void setStencilAttachment(TextureBackend* texture, uint32_t level = 0);

  const ColorAttachment& getColorAttachment() const { return _color; }
  const RenderBuffer& getDepthAttachment() const { return _depth; }
  const RenderBuffer& getStencilAttachment() const { return _stencil; }
  bool isDirty() const { return _dirty; }
  void setDirty(bool dirty) { _dirty = dirty; }

protected:
  ColorAttachment _color{};
  RenderBuffer _depth;
  RenderBuffer _stencil;
  TargetBufferFlags _flags = TargetBufferFlags::NONE;
  bool _defaultRenderTarget = false;
  bool _dirty = false;
};

}  // namespace ax::backend
