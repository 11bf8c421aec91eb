// The frame renderer. Nodes queue render commands while the scene is visited; `render` draws
// every queued command in ascending global order (ties in queueing order) through the GPU
// driver's command buffer and empties the queue. The director brackets each frame:
//   beginFrame → clear (queued at order -10000) → visits → render → endFrame.
// Commands are not owned: a node keeps its commands alive until they are drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/Color4F.h"
#include "renderer/RenderCommand.h"
#include "renderer/backend/Enums.h"

namespace ax {

namespace backend {
class CommandBuffer;
}

class Renderer {
public:
  // Pixel rectangle of the scissor test.
  struct ScissorRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
  };
  // Pixel rectangle the cameras draw into.
  struct Viewport {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
  };

  Renderer();
  ~Renderer();

  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // --- The frame -----------------------------------------------------------------------------

  // Prepares drawing into the view's default target; the director calls it for each new view.
  void init();
  // Starts a frame on the command buffer.
  void beginFrame();
  // Queues a clear of the given buffers at the given global order.
  void clear(backend::TargetBufferFlags flags, const Color4F& color, float depth, unsigned stencil,
             float globalOrder);
  // Queues a command for this frame; the caller keeps it alive until it is drawn.
  void addCommand(RenderCommand* command);
  // Draws every queued command in order and empties the queue.
  void render();
  // Ends the frame on the command buffer.
  void endFrame();

  // --- State ---------------------------------------------------------------------------------

  void setDepthTest(bool enabled) { _depthTest = enabled; }
  bool getDepthTest() const { return _depthTest; }
  void setDepthCompareFunction(backend::CompareFunction function) { _depthCompare = function; }
  backend::CompareFunction getDepthCompareFunction() const { return _depthCompare; }
  // Stores the scissor rectangle, each value truncated toward zero.
  void setScissorRect(float x, float y, float width, float height);
  const ScissorRect& getScissorRect() const { return _scissorRect; }
  void setScissorTest(bool enabled) { _scissorTest = enabled; }
  bool getScissorTest() const { return _scissorTest; }
  void setViewPort(int32_t x, int32_t y, uint32_t width, uint32_t height) { _viewport = {x, y, width, height}; }
  const Viewport& getViewport() const { return _viewport; }

  // --- Statistics ----------------------------------------------------------------------------

  // Batches and vertices drawn since the counters were last cleared.
  uint32_t getDrawnBatches() const { return _drawnBatches; }
  uint32_t getDrawnVertices() const { return _drawnVertices; }
  void addDrawnBatches(uint32_t number) { _drawnBatches += number; }
  void addDrawnVertices(uint32_t number) { _drawnVertices += number; }
  void clearDrawStats() {
    _drawnBatches = 0;
    _drawnVertices = 0;
  }

private:
  // The clear the director queues each frame, drawn at its global order.
  class ClearCommand : public RenderCommand {
  public:
    ClearCommand() : RenderCommand(Type::CLEAR_COMMAND) {}
    backend::TargetBufferFlags flags = backend::TargetBufferFlags::NONE;
    Color4F color;
    float depth = 1.0f;
    unsigned stencil = 0;
  };

  std::unique_ptr<backend::CommandBuffer> _commandBuffer;
  std::vector<RenderCommand*> _queue;
  std::vector<std::unique_ptr<ClearCommand>> _clearCommands;
  size_t _clearCommandsUsed = 0;

  bool _depthTest = false;
  backend::CompareFunction _depthCompare = backend::CompareFunction::LESS;
  ScissorRect _scissorRect;
  bool _scissorTest = false;
  Viewport _viewport;
  uint32_t _drawnBatches = 0;
  uint32_t _drawnVertices = 0;
};

}  // namespace ax
