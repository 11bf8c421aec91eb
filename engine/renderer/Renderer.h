// ax::Renderer: the frame renderer.
//
// Nodes queue render commands during their draw; `render` draws everything queued since the
// last call, in ascending global order (equal orders in the order they were queued), through
// the GPU driver's command buffer, and empties the queue. The director brackets each frame:
//   beginFrame → clear (queued at order -10000) → scene visits → render → endFrame.
// The headless build draws nothing on screen: the renderer keeps a log of what it drew in the
// current frame (each command with the viewport it was drawn in), so that tests and tools can
// check what a frame drew and in which order, and runs the function of each custom command.
// Commands are not owned: a node keeps its commands alive until they are drawn.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/Color4F.h"
#include "base/Mat4.h"
#include "renderer/RenderCommand.h"
#include "renderer/backend/Enums.h"

namespace ax {

namespace backend {
class CommandBuffer;
}

class Renderer {
public:
  // What the renderer drew for one command.
  struct DrawnCommand {
    const RenderCommand* command = nullptr;  // valid only while its owner keeps it
    RenderCommand::Type type = RenderCommand::Type::UNKNOWN_COMMAND;
    float globalOrder = 0.0f;
    Mat4 modelView;
    int32_t viewportX = 0;
    int32_t viewportY = 0;
    uint32_t viewportWidth = 0;
    uint32_t viewportHeight = 0;
  };
  // Pixel rectangle of the scissor test.
  struct ScissorRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
  };

  Renderer();
  ~Renderer();

  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // --- The frame -----------------------------------------------------------------------------

  // Prepares drawing into the view's default target; the director calls it for each new view.
  void init();
  // Starts a frame on the command buffer and empties the log of drawn commands.
  void beginFrame();
  // Queues a clear of the given buffers at the given global order.
  void clear(backend::TargetBufferFlags flags, const Color4F& color, float depth, unsigned stencil,
             float globalOrder);
  // Queues the command for the next render(). Null is ignored.
  void addCommand(RenderCommand* command);
  // Draws every queued command in global order and empties the queue.
  void render();
  // Ends the frame on the command buffer.
  void endFrame();

  // The commands drawn in this frame (since beginFrame or clearDrawnCommands), in order.
  const std::vector<DrawnCommand>& getDrawnCommands() const { return _drawn; }
  void clearDrawnCommands() { _drawn.clear(); }
  // The number of commands waiting for render().
  size_t getQueuedCommandCount() const { return _queue.size(); }

  // --- State ---------------------------------------------------------------------------------

  // The viewport following draws use, in pixels.
  void setViewport(int32_t x, int32_t y, uint32_t width, uint32_t height);
  void setDepthTest(bool enabled) { _depthTest = enabled; }
  bool getDepthTest() const { return _depthTest; }
  void setDepthCompareFunction(backend::CompareFunction function) { _depthCompare = function; }
  backend::CompareFunction getDepthCompareFunction() const { return _depthCompare; }
  // Stores the scissor rectangle, each value truncated toward zero.
  void setScissorRect(float x, float y, float width, float height);
  const ScissorRect& getScissorRect() const { return _scissorRect; }
  bool getScissorTest() const { return _scissorTest; }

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
  class ClearCommand;

  std::unique_ptr<backend::CommandBuffer> _commandBuffer;
  std::vector<RenderCommand*> _queue;
  std::vector<DrawnCommand> _drawn;
  // Clear commands are pooled: the queue holds plain pointers until the frame is drawn.
  std::vector<std::unique_ptr<ClearCommand>> _clearCommands;
  size_t _clearCommandsUsed = 0;

  int32_t _viewportX = 0;
  int32_t _viewportY = 0;
  uint32_t _viewportWidth = 0;
  uint32_t _viewportHeight = 0;
  bool _depthTest = false;
  backend::CompareFunction _depthCompare = backend::CompareFunction::LESS;
  ScissorRect _scissorRect;
  bool _scissorTest = false;
  uint32_t _drawnBatches = 0;
  uint32_t _drawnVertices = 0;
};

}  // namespace ax
