// ax::backend::CommandBuffer: one frame's encoding of render passes and draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/Object.h"
#include "renderer/backend/Types.h"

namespace ax {
struct PipelineDescriptor;
}

namespace ax::backend {

class Buffer;
class DepthStencilState;
class ProgramState;
class RenderPipeline;
class RenderTarget;

// Pixels read back from a render target: RGBA8, rows top first. Empty when nothing was read.
struct PixelBufferDescriptor {
  std::vector<uint8_t> data;
  int width = 0;
  int height = 0;
};

class CommandBuffer : public Object {
public:
  virtual void setDepthStencilState(DepthStencilState* state) = 0;
  virtual void setRenderPipeline(RenderPipeline* pipeline) = 0;
  // Starts a frame; may wait until fewer than three frames are in flight.
  virtual bool beginFrame() = 0;
  virtual void beginRenderPass(const RenderTarget* renderTarget, const RenderPassDescriptor& descriptor) = 0;
  virtual void updateDepthStencilState(const DepthStencilDescriptor& descriptor) = 0;
  virtual void updatePipelineState(const RenderTarget* renderTarget, const PipelineDescriptor& descriptor) = 0;
  virtual void setViewport(int x, int y, unsigned int width, unsigned int height) = 0;
  virtual void setCullMode(CullMode mode) = 0;
  virtual void setWinding(Winding winding) = 0;
  virtual void setVertexBuffer(Buffer* buffer) = 0;
  virtual void setProgramState(ProgramState* state) = 0;
  virtual void setIndexBuffer(Buffer* buffer) = 0;
  virtual void setInstanceBuffer(Buffer* buffer) = 0;
  virtual void drawArrays(PrimitiveType type, size_t start, size_t count, bool wireframe = false) = 0;
  virtual void drawElements(PrimitiveType type, IndexFormat format, size_t count, size_t offset,
                            bool wireframe = false) = 0;
  virtual void drawElementsInstanced(PrimitiveType type, IndexFormat format, size_t count, size_t offset,
                                     int instanceCount, bool wireframe = false) = 0;
  virtual void endRenderPass() = 0;
  virtual void endFrame() = 0;
  virtual void setScissorRect(bool enabled, float x, float y, float width, float height) = 0;
  // Reads the target's colour back once the frame's work is done; the callback runs then.
  virtual void readPixels(RenderTarget* renderTarget, std::function<void(const PixelBufferDescriptor&)> callback) = 0;

  void setStencilReferenceValue(uint32_t value) {
    _stencilReferenceValueFront = value;
    _stencilReferenceValueBack = value;
  }

protected:
  uint32_t _stencilReferenceValueFront = 0;
  uint32_t _stencilReferenceValueBack = 0;
};

}  // namespace ax::backend
