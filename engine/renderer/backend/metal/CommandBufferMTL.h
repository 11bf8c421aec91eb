// The frame encoder over the device: at most three frames in flight (a counting semaphore),
// one render command encoder per render pass (kept open while passes keep the same target and
// descriptor), program state uniforms and textures bound before each draw, the drawable
// presented at the end of the frame and pixel read-back served when the frame is flushed.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "renderer/backend/CommandBuffer.h"

namespace ax::mtl {
class Buffer;
class CommandBuffer;
class CommandQueue;
class RenderCommandEncoder;
class Texture;
}  // namespace ax::mtl

namespace ax::backend {

class DriverMTL;
class RenderTargetMTL;
class TextureBackend;

// A counting semaphore: `wait` blocks while the count is 0.
class FrameSemaphore {
public:
  explicit FrameSemaphore(int count) : _count(count) {}
  void wait();
  void signal();
  int count() const;

private:
  mutable std::mutex _mutex;
  std::condition_variable _condition;
  int _count;
};

class CommandBufferMTL final : public CommandBuffer {
public:
  explicit CommandBufferMTL(DriverMTL* driver);
  ~CommandBufferMTL() override;

  void setDepthStencilState(DepthStencilState* state) override { _depthStencilState = state; }
  void setRenderPipeline(RenderPipeline* pipeline) override { _renderPipeline = pipeline; }
  bool beginFrame() override;
  void beginRenderPass(const RenderTarget* renderTarget, const RenderPassDescriptor& descriptor) override;
  void updateDepthStencilState(const DepthStencilDescriptor& descriptor) override;
  void updatePipelineState(const RenderTarget* renderTarget, const PipelineDescriptor& descriptor) override;
  void setViewport(int x, int y, unsigned int width, unsigned int height) override;
  void setCullMode(CullMode mode) override;
  void setWinding(Winding winding) override;
  void setVertexBuffer(Buffer* buffer) override;
  void setProgramState(ProgramState* state) override;
  void setIndexBuffer(Buffer* buffer) override;
  void setInstanceBuffer(Buffer* buffer) override;
  void drawArrays(PrimitiveType type, size_t start, size_t count, bool wireframe = false) override;
  void drawElements(PrimitiveType type, IndexFormat format, size_t count, size_t offset, bool wireframe = false) override;
  void drawElementsInstanced(PrimitiveType type, IndexFormat format, size_t count, size_t offset, int instanceCount,
                             bool wireframe = false) override;
  void endRenderPass() override;
  void endFrame() override;
  void setScissorRect(bool enabled, float x, float y, float width, float height) override;
  void readPixels(RenderTarget* renderTarget, std::function<void(const PixelBufferDescriptor&)> callback) override;

  // Render command encoders opened so far (a pass that continues the open one opens none).
  uint64_t getEncodersOpened() const { return _encodersOpened; }
  const FrameSemaphore& getFrameSemaphore() const { return *_semaphore; }

private:
  struct ReadRequest {
    TextureBackend* texture = nullptr;  // retained; null for the screen
    std::function<void(const PixelBufferDescriptor&)> callback;
  };

  void prepareDrawing();
  void flush();
  void endEncoder();
  static void readTexture(const mtl::Texture& texture, PixelBufferDescriptor& pixels);

  DriverMTL* _driver;
  std::shared_ptr<mtl::CommandQueue> _queue;
  std::shared_ptr<mtl::CommandBuffer> _commandBuffer;
  std::shared_ptr<mtl::RenderCommandEncoder> _encoder;
  std::shared_ptr<mtl::Buffer> _indexBuffer;
  std::shared_ptr<mtl::Texture> _presentedTexture;
  DepthStencilState* _depthStencilState = nullptr;
  RenderPipeline* _renderPipeline = nullptr;
  ProgramState* _programState = nullptr;
  unsigned int _renderTargetWidth = 0;
  unsigned int _renderTargetHeight = 0;
  std::shared_ptr<FrameSemaphore> _semaphore;
  const RenderTarget* _currentRenderTarget = nullptr;
  RenderPassDescriptor _currentDescriptor;
  TargetBufferFlags _currentFlags = TargetBufferFlags::NONE;
  std::vector<ReadRequest> _readRequests;
  uint64_t _encodersOpened = 0;
  bool _inFrame = false;
};

}  // namespace ax::backend
