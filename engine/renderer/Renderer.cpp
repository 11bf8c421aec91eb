/*
 * Collects drawing commands into queues, sorts them and replays them into a backend command
 * buffer, merging neighbouring triangle commands of one material into shared draw calls. New
 * commands land in the queue on top of the group stack; render() walks queue 0 and enters the
 * others through group commands. Triangles wait in a pending list until flush() uploads and draws
 * them, so they must be flushed before state changes or another kind of draw. Depth, stencil,
 * cull, viewport and scissor settings are shared members that reach the backend when a pass
 * begins. init() has to run before drawing, and endFrame() rewinds the shared buffers.
 */
#include "renderer/Renderer.h"

#include <algorithm>

#include "base/Camera.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/Scene.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include <cmath>
#include "renderer/CallbackCommand.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "renderer/backend/Buffer.h"
#include "renderer/backend/CommandBuffer.h"
#include "renderer/backend/DepthStencilState.h"
#include "renderer/backend/DriverBase.h"
#include "renderer/backend/RenderPipeline.h"
#include "renderer/backend/RenderTarget.h"

namespace ax {

using backend::TargetBufferFlags;

// --- Render queues ---------------------------------------------------------------------------

void RenderQueue::push_back(RenderCommand* command) {
  // The sign of the global order wins over the 3D flag: a 3D command with order 1 goes to
  // GLOBALZ_POS and is neither depth sorted nor drawn with the 3D state. Only commands of order 0
  // are split into 2D, transparent 3D and opaque 3D.
  const float z = command->getGlobalOrder();
  if (z < 0.0f) {
    _commands[GLOBALZ_NEG].push_back(command);
  } else if (z > 0.0f) {
    _commands[GLOBALZ_POS].push_back(command);
  } else if (!command->is3D()) {
    _commands[GLOBALZ_ZERO].push_back(command);
  } else if (command->isTransparent()) {
    _commands[TRANSPARENT_3D].push_back(command);
  } else {
    _commands[OPAQUE_3D].push_back(command);
  }
}

size_t RenderQueue::size() const {
  size_t total = 0;
  for (const auto& list : _commands) {
    total += list.size();
  }
  return total;
}

// Transparent 3D commands go back to front, so that nearer ones blend over farther ones. The sorts
// are stable, which keeps commands of equal depth or order in the sequence they were added. The
// opaque and GLOBALZ_ZERO lists aren't sorted at all: they draw in insertion order.
void RenderQueue::sort() {
  std::stable_sort(_commands[TRANSPARENT_3D].begin(), _commands[TRANSPARENT_3D].end(),
                   [](const RenderCommand* a, const RenderCommand* b) { return a->getDepth() > b->getDepth(); });
  auto byOrder = [](const RenderCommand* a, const RenderCommand* b) { return a->getGlobalOrder() < b->getGlobalOrder(); };
  std::stable_sort(_commands[GLOBALZ_NEG].begin(), _commands[GLOBALZ_NEG].end(), byOrder);
  std::stable_sort(_commands[GLOBALZ_POS].begin(), _commands[GLOBALZ_POS].end(), byOrder);
}

void RenderQueue::clear() {
  for (auto& list : _commands) {
    list.clear();
  }
}

// --- Construction and frame ------------------------------------------------------------------

Renderer::Renderer() {
  // Queue 0 is the root queue that render() starts from. Its id stays at the bottom of the stack,
  // so commands added outside a group go there.
  _commandGroupStack.push_back(0);
  _renderGroups.emplace_back();
  _queuedTriangleCommands.reserve(BATCH_TRIAGCOMMAND_RESERVED_SIZE);
  _groupCommandManager = new GroupCommandManager(this);
  _triBatchesToDraw.resize(500);
  // The CPU-side arrays are as large as one buffer pair. processRenderCommand() keeps the pending
  // triangles within these sizes, and the fill loops in drawBatchedTriangles() rely on it instead
  // of checking bounds.
  _verts.resize(VBO_SIZE);
  _indices.resize(INDEX_VBO_SIZE);
  // Both faces keep, keep, keep, compare always, masks 0 (the descriptor's defaults).
}

Renderer::~Renderer() {
  // The queues hold plain pointers, so emptying them frees no command. Only commands the pools
  // created are deleted below; those queued by nodes belong to the nodes.
  _renderGroups.clear();
  // Every command the pools made, back in its pool or still out (taken and never drawn).
  for (const RenderCommand* command : _pooledCommands) {
    delete command;
  }
  // Commands still holding ids keep the manager: it must no longer make queues here.
  _groupCommandManager->_renderer = nullptr;
  _groupCommandManager->release();
  auto release = [](auto*& object) {
    if (object != nullptr) {
      object->release();
      object = nullptr;
    }
  };
  release(_depthStencilState);
  release(_commandBuffer);
  release(_renderPipeline);
  release(_defaultRT);
  for (backend::Buffer* buffer : _vertexBuffers) {
    buffer->release();
  }
  for (backend::Buffer* buffer : _indexBuffers) {
    buffer->release();
  }
}

void Renderer::createTriangleBuffers() {
  backend::DriverBase* driver = backend::DriverBase::getInstance();
  // One vertex and one index buffer are added together, so the same _currentPair selects matching
  // entries in both vectors.
  _vertexBuffers.push_back(driver->newBuffer(sizeof(V3F_C4B_T2F) * VBO_SIZE, backend::BufferType::VERTEX,
                                             backend::BufferUsage::DYNAMIC));
  _indexBuffers.push_back(driver->newBuffer(sizeof(unsigned short) * INDEX_VBO_SIZE, backend::BufferType::INDEX,
                                            backend::BufferUsage::DYNAMIC));
}

void Renderer::init() {
  // The command buffer doubles as the mark that init() has run; a second call must not create the
  // backend objects again.
  if (_commandBuffer != nullptr) {
    return;
  }
  createTriangleBuffers();
  _currentPair = 0;
  _vertexBuffer = _vertexBuffers[0];
  _indexBuffer = _indexBuffers[0];
  backend::DriverBase* driver = backend::DriverBase::getInstance();
  _commandBuffer = driver->newCommandBuffer();
  _depthStencilDescriptor.flags = backend::DEPTH_TEST | backend::DEPTH_WRITE | backend::STENCIL_TEST;
  _defaultRT = driver->newDefaultRenderTarget(TargetBufferFlags::COLOR0 | TargetBufferFlags::DEPTH_AND_STENCIL);
  _currentRT = _defaultRT;
  _renderPipeline = driver->newRenderPipeline();
  _commandBuffer->setRenderPipeline(_renderPipeline);
  _depthStencilState = driver->newDepthStencilState();
  _commandBuffer->setDepthStencilState(_depthStencilState);
}

void Renderer::beginFrame() {
  if (_commandBuffer != nullptr) {
    _commandBuffer->beginFrame();
  }
}

void Renderer::endFrame() {
  if (_commandBuffer != nullptr) {
    _commandBuffer->endFrame();
  }
  // Back to the first pair and to fill position zero. Pairs added during a busy frame stay
  // allocated for later frames. The totals are reset here and not in render(), so several render()
  // calls in one frame append to the buffers instead of overwriting each other's data.
  _currentPair = 0;
  if (!_vertexBuffers.empty()) {
    _vertexBuffer = _vertexBuffers[0];
    _indexBuffer = _indexBuffers[0];
  }
  _queuedTotalVertexCount = 0;
  _queuedTotalIndexCount = 0;
}

void Renderer::clear(TargetBufferFlags flags, const Color4F& color, float depth, unsigned int stencil,
                     float globalOrder) {
  _clearFlags = flags;
  // The clear is queued rather than done at once, so it takes its place among the other commands
  // by its global order. The arguments are captured by value because the callback runs later,
  // whereas the render target and scissor are read when it executes.
  CallbackCommand* command = nextCallbackCommand();
  command->init(globalOrder);
  command->func = [this, flags, color, depth, stencil] {
    backend::RenderPassDescriptor descriptor;
    descriptor.flags = flags;
    if (backend::hasFlag(flags, TargetBufferFlags::COLOR0)) {
      _clearColor = color;
      descriptor.clearColorValue[0] = color.r;
      descriptor.clearColorValue[1] = color.g;
      descriptor.clearColorValue[2] = color.b;
      descriptor.clearColorValue[3] = color.a;
    }
    if (backend::hasFlag(flags, TargetBufferFlags::DEPTH)) {
      descriptor.clearDepthValue = depth;
    }
    if (backend::hasFlag(flags, TargetBufferFlags::STENCIL)) {
      descriptor.clearStencilValue = static_cast<float>(stencil);
    }
    if (_commandBuffer == nullptr) {
      return;
    }
    _commandBuffer->setScissorRect(_scissorState.isEnabled, static_cast<float>(_scissorState.rect.x),
                                   static_cast<float>(_scissorState.rect.y),
                                   static_cast<float>(_scissorState.rect.width),
                                   static_cast<float>(_scissorState.rect.height));
    // The pass holds no draws: beginning it with the clear flags and values is what clears the
    // target.
    _commandBuffer->beginRenderPass(_currentRT, descriptor);
    _commandBuffer->endRenderPass();
  };
  addCommand(command);
}

// Null selects the default target, so callers can undo an off-screen target without knowing the
// default one.
void Renderer::setRenderTarget(backend::RenderTarget* target) { _currentRT = target != nullptr ? target : _defaultRT; }

// --- Queues ----------------------------------------------------------------------------------

void Renderer::addCommand(RenderCommand* command) { addCommand(command, _commandGroupStack.back()); }

void Renderer::addCommand(RenderCommand* command, int renderQueueID) {
  // A null command or an unknown queue id is ignored silently, which keeps null pointers out of
  // the lists that sort() and processList() dereference.
  if (command == nullptr || renderQueueID < 0 || static_cast<size_t>(renderQueueID) >= _renderGroups.size()) {
    return;
  }
  _renderGroups[static_cast<size_t>(renderQueueID)].push_back(command);
}

void Renderer::pushGroup(int renderQueueID) { _commandGroupStack.push_back(renderQueueID); }

void Renderer::popGroup() {
  // The root entry is never popped, so the stack always has a back() for addCommand() to use, even
  // after an unmatched popGroup().
  if (_commandGroupStack.size() > 1) {
    _commandGroupStack.pop_back();
  }
}

int Renderer::createRenderQueue() {
  _renderGroups.emplace_back();
  // The id is the queue's index: with only the root queue present, the new one gets 1. Queues are
  // emptied but not removed after rendering, so ids stay valid from frame to frame.
  return static_cast<int>(_renderGroups.size()) - 1;
}

CallbackCommand* Renderer::nextCallbackCommand() {
  if (_callbackCommandsPool.empty()) {
    auto* command = new CallbackCommand();
    // The set records ownership. It tells processRenderCommand() which commands may return to a
    // pool, and the destructor which ones to delete, wherever they are at that time.
    _pooledCommands.insert(command);
    return command;
  }
  CallbackCommand* command = _callbackCommandsPool.back();
  _callbackCommandsPool.pop_back();
  // A reused command still carries its previous use, so it is reset before it is handed out.
  command->reset();
  return command;
}

GroupCommand* Renderer::obtainGroupCommand() {
  if (_groupCommandPool.empty()) {
    auto* command = new GroupCommand(this);
    _pooledCommands.insert(command);
    return command;
  }
  GroupCommand* command = _groupCommandPool.back();
  _groupCommandPool.pop_back();
  command->reset();
  return command;
}

// Counts the root queue only: a group counts as one command, however many its own queue holds.
size_t Renderer::getQueuedCommandCount() const { return _renderGroups[0].size(); }

// --- Rendering -------------------------------------------------------------------------------

void Renderer::render() {
  _isRendering = true;
  // Every queue is sorted up front, because group queues are entered in the middle of the walk
  // over the root queue. A queue that no group command refers to is sorted and cleared but not
  // drawn.
  for (RenderQueue& queue : _renderGroups) {
    queue.sort();
  }
  visitRenderQueue(_renderGroups[0]);
  cleanQueues();
  _isRendering = false;
}

void Renderer::cleanQueues() {
  for (RenderQueue& queue : _renderGroups) {
    queue.clear();
  }
  _queuedTriangleCommands.clear();
}

void Renderer::processList(std::vector<RenderCommand*>& list) {
  // The list may grow while it is processed only through misuse; index access stays valid.
  for (size_t i = 0; i < list.size(); ++i) {
    processRenderCommand(list[i]);
  }
  // Triangles of this list must be drawn before the caller changes depth or cull state for the
  // next list, or they would be drawn with the wrong settings.
  flush();
}

void Renderer::visitRenderQueue(RenderQueue& queue) {
  // Negative orders come first, under the state the caller has set. The 3D lists then get depth
  // testing and back-face culling, and the pop returns to the caller's state for the zero and
  // positive lists, which therefore draw over the 3D content.
  processList(queue.getSubQueue(RenderQueue::GLOBALZ_NEG));
  pushStateBlock();
  setDepthTest(true);
  setDepthWrite(true);
  setCullMode(backend::CullMode::BACK);
  processList(queue.getSubQueue(RenderQueue::OPAQUE_3D));
  // Transparent commands are still hidden by opaque ones in front of them, but don't write depth,
  // so they can't hide one another.
  setDepthWrite(false);
  processList(queue.getSubQueue(RenderQueue::TRANSPARENT_3D));
  popStateBlock();
  processList(queue.getSubQueue(RenderQueue::GLOBALZ_ZERO));
  processList(queue.getSubQueue(RenderQueue::GLOBALZ_POS));
}

// Saves depth test, depth write and cull mode only. Stencil settings, the depth compare function,
// viewport and scissor aren't part of the block, so code that changes them has to restore them
// itself.
void Renderer::pushStateBlock() { _stateBlockStack.push_back({getDepthTest(), getDepthWrite(), _cullMode}); }

void Renderer::popStateBlock() {
  if (_stateBlockStack.empty()) {
    return;
  }
  const StateBlock block = _stateBlockStack.back();
  _stateBlockStack.pop_back();
  setDepthTest(block.depthTest);
  setDepthWrite(block.depthWrite);
  setCullMode(block.cullMode);
}

void Renderer::processGroupCommand(GroupCommand* command) {
  // Triangles queued before the group must be drawn now, beneath its content and with the outer
  // state. The group then starts from plain 2D state whatever list it was found in, and the pop
  // gives the outer list its state back.
  flush();
  pushStateBlock();
  setDepthTest(false);
  setDepthWrite(false);
  setCullMode(backend::CullMode::NONE);
  const int id = command->getRenderQueueID();
  // Id 0 is refused because the group command would make the root queue visit itself without end.
  if (id >= 0 && static_cast<size_t>(id) < _renderGroups.size() && id != 0) {
    visitRenderQueue(_renderGroups[static_cast<size_t>(id)]);
  }
  popStateBlock();
}

void Renderer::processRenderCommand(RenderCommand* command) {
  switch (command->getType()) {
    case RenderCommand::Type::TRIANGLES_COMMAND: {
      auto* triangles = static_cast<TrianglesCommand*>(command);
      // A command larger than a whole buffer can't be helped by moving to a fresh pair, so it is
      // left out.
      if (triangles->getVertexCount() > VBO_SIZE || triangles->getIndexCount() > INDEX_VBO_SIZE) {
        log(LogLevel::Warn, "{}Renderer: a triangles command of {} vertices and {} indices does not fit one batch\n",
            triangles->getVertexCount(), triangles->getIndexCount());
        return;
      }
      if (_queuedTotalVertexCount + triangles->getVertexCount() > VBO_SIZE ||
          _queuedTotalIndexCount + triangles->getIndexCount() > INDEX_VBO_SIZE) {
        // The pending triangles are drawn from the old pair before anything is reset, since
        // drawBatchedTriangles() derives its fill offsets from these totals. For example, with
        // VBO_SIZE - 2 vertices placed, a quad of 4 no longer fits and moves to the next pair.
        flush();
        _queuedTotalVertexCount = 0;
        _queuedTotalIndexCount = 0;
        // A further pair is created only if none is left over from earlier use.
        if (static_cast<size_t>(_currentPair) + 1 >= _vertexBuffers.size()) {
          createTriangleBuffers();
        }
        ++_currentPair;
        _vertexBuffer = _vertexBuffers[static_cast<size_t>(_currentPair)];
        _indexBuffer = _indexBuffers[static_cast<size_t>(_currentPair)];
      }
      _queuedTriangleCommands.push_back(triangles);
      // Two sets of counters: the totals cover all that has been placed in the current buffer
      // pair, the queued counts only what has been added since the last flush. Their difference is
      // where the next upload starts.
      _queuedTotalVertexCount += triangles->getVertexCount();
      _queuedTotalIndexCount += triangles->getIndexCount();
      _queuedVertexCount += triangles->getVertexCount();
      _queuedIndexCount += triangles->getIndexCount();
      break;
    }
    case RenderCommand::Type::GROUP_COMMAND: {
      auto* group = static_cast<GroupCommand*>(command);
      processGroupCommand(group);
      // A group that didn't come from the pool belongs to someone else and must not be handed out
      // by obtainGroupCommand().
      if (_pooledCommands.count(group) != 0) {
        _groupCommandPool.push_back(group);
      }
      break;
    }
    case RenderCommand::Type::CALLBACK_COMMAND: {
      // The callback may change render state or draw on its own, so earlier triangles have to be
      // drawn first. The command goes back to the pool only after it has run.
      flush();
      auto* callback = static_cast<CallbackCommand*>(command);
      callback->execute();
      if (_pooledCommands.count(callback) != 0) {
        _callbackCommandsPool.push_back(callback);
      }
      break;
    }
    case RenderCommand::Type::CUSTOM_COMMAND:
    case RenderCommand::Type::MESH_COMMAND:
      flush();
      // Mesh commands take the same path and are cast to CustomCommand there, so a command of
      // either type has to derive from that class.
      drawCustomCommand(command);
      break;
    default:
      break;
  }
}

void Renderer::beginRenderPass() {
  // Sends the complete shared state with each pass, so setters need only store values. Callers
  // check that the command buffer exists; this method doesn't.
  _commandBuffer->beginRenderPass(_currentRT, _renderPassDescriptor);
  _commandBuffer->updateDepthStencilState(_depthStencilDescriptor);
  _commandBuffer->setStencilReferenceValue(_stencilRefValue);
  _commandBuffer->setViewport(_viewport.x, _viewport.y, static_cast<unsigned int>(_viewport.width),
                              static_cast<unsigned int>(_viewport.height));
  _commandBuffer->setCullMode(_cullMode);
  _commandBuffer->setWinding(_winding);
  _commandBuffer->setScissorRect(_scissorState.isEnabled, static_cast<float>(_scissorState.rect.x),
                                 static_cast<float>(_scissorState.rect.y), static_cast<float>(_scissorState.rect.width),
                                 static_cast<float>(_scissorState.rect.height));
}

void Renderer::drawCustomCommand(RenderCommand* command) {
  auto* custom = static_cast<CustomCommand*>(command);
  // Runs before the pass begins, so state changed here through the renderer's setters applies to
  // this draw. The after callback, run once the pass has ended, can put it back. Both run even
  // when there is no command buffer.
  if (custom->getBeforeCallback()) {
    custom->getBeforeCallback()();
  }
  if (_commandBuffer != nullptr) {
    beginRenderPass();
    _commandBuffer->setVertexBuffer(custom->getVertexBuffer());
    _commandBuffer->updatePipelineState(_currentRT, custom->getPipelineDescriptor());
    _commandBuffer->setProgramState(custom->getPipelineDescriptor().programState);
    switch (custom->getDrawType()) {
      case CustomCommand::DrawType::ELEMENT_INSTANCED:
        _commandBuffer->setIndexBuffer(custom->getIndexBuffer());
        _commandBuffer->setInstanceBuffer(custom->getInstanceBuffer());
        _commandBuffer->drawElementsInstanced(custom->getPrimitiveType(), custom->getIndexFormat(),
                                              custom->getIndexDrawCount(), custom->getIndexDrawOffset(),
                                              custom->getInstanceCount());
        // Counts indices times instances: 6 indices with 3 instances add 18. A negative instance
        // count adds nothing instead of wrapping to a huge unsigned value.
        _drawnVertices += custom->getIndexDrawCount() * static_cast<uint64_t>(std::max(0, custom->getInstanceCount()));
        break;
      case CustomCommand::DrawType::ELEMENT:
        _commandBuffer->setIndexBuffer(custom->getIndexBuffer());
        _commandBuffer->drawElements(custom->getPrimitiveType(), custom->getIndexFormat(), custom->getIndexDrawCount(),
                                     custom->getIndexDrawOffset());
        _drawnVertices += custom->getIndexDrawCount();
        break;
      case CustomCommand::DrawType::ARRAY:
        _commandBuffer->drawArrays(custom->getPrimitiveType(), custom->getVertexDrawStart(),
                                   custom->getVertexDrawCount());
        _drawnVertices += custom->getVertexDrawCount();
        break;
    }
    ++_drawnBatches;
    _commandBuffer->endRenderPass();
  }
  if (custom->getAfterCallback()) {
    custom->getAfterCallback()();
  }
}

void Renderer::flush() {
  // The drawing code needs at least one command: with an empty list, its first batch would keep a
  // null command and be dereferenced.
  if (_queuedTriangleCommands.empty()) {
    return;
  }
  drawBatchedTriangles();
}

void Renderer::drawBatchedTriangles() {
  // Start of the free space in the current buffers. With 100 vertices placed in total and 40 of
  // them pending, the earlier flushes filled 0 to 59 and this one uploads from 60 on.
  const uint32_t vertexFillOffset = _queuedTotalVertexCount - _queuedVertexCount;
  const uint32_t indexFillOffset = _queuedTotalIndexCount - _queuedIndexCount;
  _filledVertex = 0;
  _filledIndex = 0;
  int batchesTotal = 0;
  _triBatchesToDraw[0] = {nullptr, 0, static_cast<int>(indexFillOffset)};
  bool firstCommand = true;
  uint32_t previousMaterialID = 0;

  for (TrianglesCommand* command : _queuedTriangleCommands) {
    const unsigned int vertexCount = command->getVertexCount();
    const unsigned int indexCount = command->getIndexCount();
    // Vertices are copied first and transformed in the copy, so the node's own data stays
    // untouched. As positions are already transformed here, commands with different model-view
    // matrices can share one draw call.
    std::copy_n(command->getVertices(), vertexCount, _verts.data() + _filledVertex);
    const Mat4& modelView = command->getModelView();
    for (unsigned int i = 0; i < vertexCount; ++i) {
      modelView.transformPoint(&_verts[_filledVertex + i].vertices);
    }
    const unsigned short* indices = command->getIndices();
    // Each command numbers its vertices from 0, so its indices are moved to where the vertices end
    // up in the buffer. With a fill offset of 60 and 4 vertices already copied, the shift is 64
    // and index 2 becomes 66. Indices are 16 bits wide, so VBO_SIZE must not exceed 65536.
    const auto shift = static_cast<unsigned short>(vertexFillOffset + _filledVertex);
    for (unsigned int i = 0; i < indexCount; ++i) {
      _indices[_filledIndex + i] = static_cast<unsigned short>(shift + indices[i]);
    }
    _filledVertex += vertexCount;
    _filledIndex += indexCount;

    const uint32_t materialID = command->getMaterialID();
    // A command joins the current batch when its material id equals the previous one. The batch is
    // drawn with the pipeline descriptor of the last command that joined, so equal ids must mean
    // interchangeable pipeline state.
    if (!command->isSkipBatching() && (firstCommand || materialID == previousMaterialID)) {
      _triBatchesToDraw[static_cast<size_t>(batchesTotal)].indicesToDraw += static_cast<int>(indexCount);
      _triBatchesToDraw[static_cast<size_t>(batchesTotal)].cmd = command;
      // The first command's material is the one the next must match to join its batch.
      previousMaterialID = materialID;
    } else {
      // The very first command uses batch 0, prepared above; later ones open a new batch where the
      // previous one ends. Materials 7, 7, 9 with 6 indices each, from offset 0, give a batch of
      // 12 indices at 0 and one of 6 at 12.
      if (!firstCommand) {
        const TriBatchToDraw& previous = _triBatchesToDraw[static_cast<size_t>(batchesTotal)];
        ++batchesTotal;
        _triBatchesToDraw[static_cast<size_t>(batchesTotal)].offset = previous.offset + previous.indicesToDraw;
      }
      _triBatchesToDraw[static_cast<size_t>(batchesTotal)].cmd = command;
      _triBatchesToDraw[static_cast<size_t>(batchesTotal)].indicesToDraw = static_cast<int>(indexCount);
      // After a command that skips batching the remembered id is 0, so a following command with a
      // nonzero id starts its own batch instead of joining.
      previousMaterialID = command->isSkipBatching() ? 0 : materialID;
    }
    // Keeps one spare entry, because the next command may open a batch without checking. At 500
    // entries, opening the last one grows the array to about 700.
    if (static_cast<size_t>(batchesTotal) + 1 >= _triBatchesToDraw.size()) {
      _triBatchesToDraw.resize(static_cast<size_t>(static_cast<float>(_triBatchesToDraw.size()) * 1.4f));
    }
    firstCommand = false;
  }
  // Turns the index of the last batch into the number of batches.
  ++batchesTotal;

  if (_commandBuffer != nullptr && _vertexBuffer != nullptr) {
    // Only the newly filled part is uploaded, behind the data of earlier flushes, which stays as
    // it was.
    _vertexBuffer->updateSubData(_verts.data(), vertexFillOffset * sizeof(V3F_C4B_T2F),
                                 _filledVertex * sizeof(V3F_C4B_T2F));
    _indexBuffer->updateSubData(_indices.data(), indexFillOffset * sizeof(unsigned short),
                                _filledIndex * sizeof(unsigned short));
    beginRenderPass();
    // Triangles come from 2D nodes, whose winding flips with a mirrored transform: they are never
    // culled, also when they ride a 3D queue that culls back faces.
    _commandBuffer->setCullMode(backend::CullMode::NONE);
    _commandBuffer->setVertexBuffer(_vertexBuffer);
    _commandBuffer->setIndexBuffer(_indexBuffer);
    for (int i = 0; i < batchesTotal; ++i) {
      const TriBatchToDraw& batch = _triBatchesToDraw[static_cast<size_t>(i)];
      _commandBuffer->updatePipelineState(_currentRT, batch.cmd->getPipelineDescriptor());
      _commandBuffer->setProgramState(batch.cmd->getPipelineDescriptor().programState);
      // Batch offsets count indices while the backend takes bytes, so offset 12 becomes 24.
      _commandBuffer->drawElements(backend::PrimitiveType::TRIANGLE, backend::IndexFormat::U_SHORT,
                                   static_cast<size_t>(batch.indicesToDraw),
                                   static_cast<size_t>(batch.offset) * sizeof(unsigned short));
      ++_drawnBatches;
      _drawnVertices += static_cast<uint64_t>(batch.indicesToDraw);
    }
    _commandBuffer->endRenderPass();
  } else {
    _drawnBatches += static_cast<uint64_t>(batchesTotal);
  }
  // The totals are left alone on purpose: the next flush continues behind this data until the pair
  // changes or the frame ends.
  _queuedTriangleCommands.clear();
  _queuedVertexCount = 0;
  _queuedIndexCount = 0;
}

// --- State -----------------------------------------------------------------------------------

void Renderer::setDepthTest(bool value) {
  // The target's depth flag is kept in step with the descriptor. Like the other setters, this
  // affects passes begun later, including one for triangles still pending.
  if (value) {
    if (_currentRT != nullptr) {
      _currentRT->addFlag(TargetBufferFlags::DEPTH);
    }
    _depthStencilDescriptor.flags |= backend::DEPTH_TEST;
  } else {
    if (_currentRT != nullptr) {
      _currentRT->removeFlag(TargetBufferFlags::DEPTH);
    }
    _depthStencilDescriptor.flags &= ~static_cast<uint32_t>(backend::DEPTH_TEST);
  }
}

void Renderer::setDepthWrite(bool value) {
  if (value) {
    _depthStencilDescriptor.flags |= backend::DEPTH_WRITE;
  } else {
    _depthStencilDescriptor.flags &= ~static_cast<uint32_t>(backend::DEPTH_WRITE);
  }
}

void Renderer::setDepthCompareFunction(backend::CompareFunction function) {
  _depthStencilDescriptor.depthCompareFunction = function;
}

bool Renderer::getDepthTest() const { return (_depthStencilDescriptor.flags & backend::DEPTH_TEST) != 0; }
bool Renderer::getDepthWrite() const { return (_depthStencilDescriptor.flags & backend::DEPTH_WRITE) != 0; }

void Renderer::setStencilTest(bool value) {
  if (value) {
    if (_currentRT != nullptr) {
      _currentRT->addFlag(TargetBufferFlags::STENCIL);
    }
    _depthStencilDescriptor.flags |= backend::STENCIL_TEST;
  } else {
    if (_currentRT != nullptr) {
      _currentRT->removeFlag(TargetBufferFlags::STENCIL);
    }
    _depthStencilDescriptor.flags &= ~static_cast<uint32_t>(backend::STENCIL_TEST);
  }
}

void Renderer::setStencilCompareFunction(backend::CompareFunction function, unsigned int ref, unsigned int readMask) {
  // Front and back faces get the same values here and in the other stencil setters, which is why
  // the getters read only the front face. The reference value is kept apart, as it goes to the
  // command buffer in a call of its own.
  _depthStencilDescriptor.frontFaceStencil.stencilCompareFunction = function;
  _depthStencilDescriptor.backFaceStencil.stencilCompareFunction = function;
  _depthStencilDescriptor.frontFaceStencil.readMask = readMask;
  _depthStencilDescriptor.backFaceStencil.readMask = readMask;
  _stencilRefValue = ref;
}

void Renderer::setStencilOperation(backend::StencilOperation stencilFailureOp, backend::StencilOperation depthFailureOp,
                                   backend::StencilOperation stencilDepthPassOp) {
  for (backend::StencilDescriptor* face : {&_depthStencilDescriptor.frontFaceStencil, &_depthStencilDescriptor.backFaceStencil}) {
    face->stencilFailureOperation = stencilFailureOp;
    face->depthFailureOperation = depthFailureOp;
    face->depthStencilPassOperation = stencilDepthPassOp;
  }
}

void Renderer::setStencilWriteMask(unsigned int mask) {
  _depthStencilDescriptor.frontFaceStencil.writeMask = mask;
  _depthStencilDescriptor.backFaceStencil.writeMask = mask;
}

bool Renderer::getStencilTest() const { return (_depthStencilDescriptor.flags & backend::STENCIL_TEST) != 0; }
backend::StencilOperation Renderer::getStencilFailureOperation() const {
  return _depthStencilDescriptor.frontFaceStencil.stencilFailureOperation;
}
backend::StencilOperation Renderer::getStencilPassDepthFailureOperation() const {
  return _depthStencilDescriptor.frontFaceStencil.depthFailureOperation;
}
backend::StencilOperation Renderer::getStencilDepthPassOperation() const {
  return _depthStencilDescriptor.frontFaceStencil.depthStencilPassOperation;
}
backend::CompareFunction Renderer::getStencilCompareFunction() const {
  return _depthStencilDescriptor.frontFaceStencil.stencilCompareFunction;
}
unsigned int Renderer::getStencilReadMask() const { return _depthStencilDescriptor.frontFaceStencil.readMask; }
unsigned int Renderer::getStencilWriteMask() const { return _depthStencilDescriptor.frontFaceStencil.writeMask; }

void Renderer::setViewPort(int x, int y, unsigned int width, unsigned int height) {
  _viewport = {x, y, static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

void Renderer::setScissorRect(float x, float y, float width, float height) {
  // Fractions are cut off toward zero, so 10.7 becomes 10. Setting the rectangle doesn't switch
  // the scissor test on.
  _scissorState.rect = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width),
                        static_cast<int32_t>(height)};
}

bool Renderer::checkVisibility(const Mat4& transform, const Size& size) {
  Director* director = Director::getInstance();
  Scene* scene = director->getRunningScene();
  const Camera* camera = Camera::getVisitingCamera();
  // The test below works only for the running scene's default camera. In other cases the node is
  // reported visible, so it is drawn needlessly rather than dropped by mistake.
  if (scene == nullptr || camera == nullptr || camera != scene->getDefaultCamera()) {
    return true;
  }
  const Vec2 origin = director->getVisibleOrigin();
  const Size visible = director->getVisibleSize();
  const float hx = size.width / 2.0f;
  const float hy = size.height / 2.0f;
  Vec3 center;
  transform.transformPoint(Vec3(hx, hy, 0.0f), &center);
  // Project to screen points (origin bottom-left) with the visiting camera.
  Vec4 clip;
  camera->getViewProjectionMatrix().transformVector(Vec4(center.x, center.y, center.z, 1.0f), &clip);
  const Size window = director->getWinSize();
  // A w of 0 is replaced by 1 to avoid dividing by zero. The division gives -1 to 1 across the
  // window, which is then scaled to points: 0 in a window 960 wide becomes 480.
  const float w = clip.w != 0.0f ? clip.w : 1.0f;
  const Vec2 screen((clip.x / w + 1.0f) * 0.5f * window.width, (clip.y / w + 1.0f) * 0.5f * window.height);
  const float* m = transform.m;
  // Half the width and height of the upright box around the transformed rectangle, from its two
  // diagonals. A 100 by 50 node turned by 90 degrees has hx 50 and hy 25, which gives wx 25 and wy
  // 50.
  const float wx = std::max(std::abs(m[0] * hx + m[4] * hy), std::abs(m[0] * hx - m[4] * hy));
  const float wy = std::max(std::abs(m[1] * hx + m[5] * hy), std::abs(m[1] * hx - m[5] * hy));
  // The visible area is widened by the half extents on each side, so testing the centre alone is
  // enough. With origin 0, width 960 and wx 25, centres from -25 to 985 pass, both ends included.
  const float left = origin.x - wx;
  const float bottom = origin.y - wy;
  const float right = left + visible.width + 2.0f * wx;
  const float top = bottom + visible.height + 2.0f * wy;
  return screen.x >= left && screen.x <= right && screen.y >= bottom && screen.y <= top;
}

}  // namespace ax
