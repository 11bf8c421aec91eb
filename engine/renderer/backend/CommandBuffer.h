// The per-frame command stream of a GPU driver: the renderer opens a frame, clears, draws its
// commands in order and closes the frame.
#pragma once

#include "base/Color4F.h"
#include "renderer/backend/Enums.h"

namespace ax {
class RenderCommand;
}

namespace ax::backend {

class CommandBuffer {
public:
  virtual ~CommandBuffer() = default;

  // Starts a frame.
  virtual void beginFrame() = 0;
  // Clears the given buffers of the current render target.
  virtual void clear(TargetBufferFlags flags, const Color4F& color, float depth, unsigned stencil) = 0;
  // Draws one command.
  virtual void draw(const RenderCommand& command) = 0;
  // Ends the frame and presents it.
  virtual void endFrame() = 0;
};

}  // namespace ax::backend
