// ax::Renderer: turns the render commands nodes queue during the visit into GPU work.
//
// Commands go to the render queue on top of the queue-id stack, into one of five lists by
// global order and 3D/transparency (below zero, 3D opaque, 3D transparent, zero, above zero).
// `render` sorts the lists and draws queue 0 (group commands draw their own queues where they
// sit). Consecutive triangles commands are copied into one vertex/index buffer pair and drawn
// in as few calls as their material ids allow. The renderer owns the frame's depth, stencil,
// cull, winding, viewport and scissor state, which every draw re-applies.
//
// The director brackets each frame: beginFrame → clear (order -10000) → visits → render →
// endFrame. Main thread only; commands must not be added while `render` runs.
#pragma once

#include <array>
#include <unordered_set>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Color4F.h"
#include "base/Mat4.h"
#include "base/Size.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/backend/Types.h"

namespace ax {

class CallbackCommand;
class CustomCommand;
class GroupCommand;
class GroupCommandManager;
class RenderCommand;

namespace backend {
class Buffer;
class CommandBuffer;
class DepthStencilState;
class RenderPipeline;
class RenderTarget;
}  // namespace backend

class RenderQueue {
public:
  enum QUEUE_GROUP { GLOBALZ_NEG = 0, OPAQUE_3D = 1, TRANSPARENT_3D = 2, GLOBALZ_ZERO = 3, GLOBALZ_POS = 4, QUEUE_COUNT = 5 };

  void push_back(RenderCommand* command);
  size_t size() const;
  void sort();
  void clear();
  std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) { return _commands[group]; }
  const std::vector<RenderCommand*>& getSubQueue(QUEUE_GROUP group) const { return _commands[group]; }

private:
  std::array<std::vector<RenderCommand*>, QUEUE_COUNT> _commands;
};

class Renderer {
public:
  // The capacity of one triangle buffer pair and of the staging arrays.
  static constexpr uint32_t VBO_SIZE = 65536;
  static constexpr uint32_t INDEX_VBO_SIZE = VBO_SIZE * 6 / 4;
  static constexpr size_t BATCH_TRIAGCOMMAND_RESERVED_SIZE = 64;

  struct ScissorRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
  };
  struct Viewport {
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

  // Makes the GPU objects; the director calls it when it receives its view.
  void init();
  void beginFrame();
  void endFrame();
  // Queues a clear of the given buffers at the global order.
  void clear(backend::TargetBufferFlags flags, const Color4F& color, float depth, unsigned int stencil,
             float globalOrder);
  // Sorts the queues and draws them.
  void render();

  // --- Queues --------------------------------------------------------------------------------

  void addCommand(RenderCommand* command);
  void addCommand(RenderCommand* command, int renderQueueID);
  void pushGroup(int renderQueueID);
  void popGroup();
  int createRenderQueue();
  CallbackCommand* nextCallbackCommand();
  GroupCommand* obtainGroupCommand();
  GroupCommandManager* getGroupCommandManager() const { return _groupCommandManager; }
  // Commands waiting in queue 0.
  size_t getQueuedCommandCount() const;

  // --- State ---------------------------------------------------------------------------------

  void setDepthTest(bool value);
  void setDepthWrite(bool value);
  void setDepthCompareFunction(backend::CompareFunction function);
  bool getDepthTest() const;
  bool getDepthWrite() const;
  backend::CompareFunction getDepthCompareFunction() const { return _depthStencilDescriptor.depthCompareFunction; }

  void setStencilTest(bool value);
  void setStencilCompareFunction(backend::CompareFunction function, unsigned int ref, unsigned int readMask);
  void setStencilOperation(backend::StencilOperation stencilFailureOp, backend::StencilOperation depthFailureOp,
                           backend::StencilOperation stencilDepthPassOp);
  void setStencilWriteMask(unsigned int mask);
  bool getStencilTest() const;
  backend::StencilOperation getStencilFailureOperation() const;
  backend::StencilOperation getStencilPassDepthFailureOperation() const;
  backend::StencilOperation getStencilDepthPassOperation() const;
  backend::CompareFunction getStencilCompareFunction() const;
  unsigned int getStencilReadMask() const;
  unsigned int getStencilWriteMask() const;
  unsigned int getStencilReferenceValue() const { return _stencilRefValue; }

  void setCullMode(backend::CullMode mode) { _cullMode = mode; }
  backend::CullMode getCullMode() const { return _cullMode; }
  void setWinding(backend::Winding winding) { _winding = winding; }
  backend::Winding getWinding() const { return _winding; }
  void setViewPort(int x, int y, unsigned int width, unsigned int height);
  void setViewport(int x, int y, unsigned int width, unsigned int height) { setViewPort(x, y, width, height); }
  const Viewport& getViewport() const { return _viewport; }
  void setScissorTest(bool enabled) { _scissorState.isEnabled = enabled; }
  bool getScissorTest() const { return _scissorState.isEnabled; }
  // Stores each value truncated toward zero.
  void setScissorRect(float x, float y, float width, float height);
  const ScissorRect& getScissorRect() const { return _scissorState.rect; }
  const Color4F& getClearColor() const { return _clearColor; }

  backend::RenderTarget* getRenderTarget() const { return _currentRT; }
  void setRenderTarget(backend::RenderTarget* target);
  backend::RenderTarget* getDefaultRenderTarget() const { return _defaultRT; }
  backend::CommandBuffer* getCommandBuffer() const { return _commandBuffer; }

  // Whether a node of that size under that transform can be visible to the visiting camera.
  bool checkVisibility(const Mat4& transform, const Size& size);

  // --- Statistics ----------------------------------------------------------------------------

  uint64_t getDrawnBatches() const { return _drawnBatches; }
  uint64_t getDrawnVertices() const { return _drawnVertices; }
  void addDrawnBatches(uint64_t number) { _drawnBatches += number; }
  void addDrawnVertices(uint64_t number) { _drawnVertices += number; }
  void clearDrawStats() {
    _drawnBatches = 0;
    _drawnVertices = 0;
  }
  // Triangle buffer pairs made so far (they stay for later frames).
  size_t getTriangleBufferPairCount() const { return _vertexBuffers.size(); }

private:
  struct TriBatchToDraw {
    TrianglesCommand* cmd = nullptr;
    int indicesToDraw = 0;
    int offset = 0;
  };
  struct StateBlock {
    bool depthTest = false;
    bool depthWrite = false;
    backend::CullMode cullMode = backend::CullMode::NONE;
  };

  void visitRenderQueue(RenderQueue& queue);
  void processGroupCommand(GroupCommand* command);
  void processRenderCommand(RenderCommand* command);
  void processList(std::vector<RenderCommand*>& list);
  void drawBatchedTriangles();
  void drawCustomCommand(RenderCommand* command);
  void flush();
  void beginRenderPass();
  void pushStateBlock();
  void popStateBlock();
  void createTriangleBuffers();
  void cleanQueues();

  backend::RenderPipeline* _renderPipeline = nullptr;
  Viewport _viewport;
  backend::CullMode _cullMode = backend::CullMode::NONE;
  backend::Winding _winding = backend::Winding::COUNTER_CLOCK_WISE;
  std::vector<int> _commandGroupStack;
  std::vector<RenderQueue> _renderGroups;
  std::vector<TrianglesCommand*> _queuedTriangleCommands;
  std::vector<CallbackCommand*> _callbackCommandsPool;
  std::vector<GroupCommand*> _groupCommandPool;
  // Commands the pools made: only these return to the pools once drawn (commands nodes own
  // stay theirs).
  std::unordered_set<const RenderCommand*> _pooledCommands;
  std::vector<V3F_C4B_T2F> _verts;
  std::vector<unsigned short> _indices;
  backend::Buffer* _vertexBuffer = nullptr;
  backend::Buffer* _indexBuffer = nullptr;
  int _currentPair = 0;
  std::vector<backend::Buffer*> _vertexBuffers;
  std::vector<backend::Buffer*> _indexBuffers;
  backend::CommandBuffer* _commandBuffer = nullptr;
  backend::RenderPassDescriptor _renderPassDescriptor;
  backend::DepthStencilDescriptor _depthStencilDescriptor;
  uint32_t _queuedTotalVertexCount = 0;
  uint32_t _queuedTotalIndexCount = 0;
  uint32_t _queuedVertexCount = 0;
  uint32_t _queuedIndexCount = 0;
  uint32_t _filledVertex = 0;
  uint32_t _filledIndex = 0;
  uint64_t _drawnBatches = 0;
  uint64_t _drawnVertices = 0;
  bool _isRendering = false;
  GroupCommandManager* _groupCommandManager = nullptr;
  unsigned int _stencilRefValue = 0;
  backend::RenderTarget* _defaultRT = nullptr;
  backend::RenderTarget* _currentRT = nullptr;
  backend::DepthStencilState* _depthStencilState = nullptr;
  Color4F _clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  backend::TargetBufferFlags _clearFlags = backend::TargetBufferFlags::NONE;
  struct {
    ScissorRect rect;
    bool isEnabled = false;
  } _scissorState;
  std::vector<StateBlock> _stateBlockStack;
  std::vector<TriBatchToDraw> _triBatchesToDraw;
};

}  // namespace ax
