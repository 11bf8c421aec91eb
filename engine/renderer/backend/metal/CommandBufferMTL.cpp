/*
 * Turns the renderer's frame calls into Metal commands. beginFrame takes a semaphore slot and a
 * command buffer, beginRenderPass opens an encoder on it, and the setters and draws write into
 * that encoder until endFrame presents, commits and arranges for the slot to come back. Viewport,
 * cull mode, winding, vertex buffers and scissor go straight to the open encoder and are dropped
 * when there is none, so they must follow beginRenderPass. Depth state, pipeline, index buffer and
 * program state are only remembered, and take effect in a later update or draw. With no queue
 * there is never an encoder, and the same calls pass through without drawing.
 */
#include "renderer/backend/metal/CommandBufferMTL.h"

#include <algorithm>

#include "platform/linux/metal/Metal.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/metal/DriverMTL.h"
#include "renderer/backend/metal/ResourcesMTL.h"

namespace ax::backend {

void FrameSemaphore::wait() {
  std::unique_lock<std::mutex> lock(_mutex);
  // The predicate is tested again after every wake-up, so a spurious one, or a slot already taken
  // by another waiter, cannot push the count below 0.
  _condition.wait(lock, [this] { return _count > 0; });
  --_count;
}

void FrameSemaphore::signal() {
  {
    std::lock_guard<std::mutex> lock(_mutex);
    ++_count;
  }
  // Notified after the lock is gone, so the woken thread does not at once block on the mutex. One
  // slot was returned, so one waiter is enough.
  _condition.notify_one();
}

int FrameSemaphore::count() const {
  std::lock_guard<std::mutex> lock(_mutex);
  return _count;
}

namespace {

mtl::PrimitiveType toMTL(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::POINT: return mtl::PrimitiveType::Point;
    case PrimitiveType::LINE: return mtl::PrimitiveType::Line;
    case PrimitiveType::LINE_STRIP: return mtl::PrimitiveType::LineStrip;
    case PrimitiveType::TRIANGLE_STRIP: return mtl::PrimitiveType::TriangleStrip;
    // TRIANGLE comes through here, as does a value with no case of its own.
    default: return mtl::PrimitiveType::Triangle;
  }
}

mtl::IndexType toMTL(IndexFormat format) {
  return format == IndexFormat::U_SHORT ? mtl::IndexType::UInt16 : mtl::IndexType::UInt32;
}

}  // namespace

// Three slots: three beginFrame calls take the count from 3 to 0, and a fourth blocks until the
// completion handler of an earlier frame signals.
CommandBufferMTL::CommandBufferMTL(DriverMTL* driver)
    : _driver(driver), _queue(driver->getMTLCommandQueue()), _semaphore(std::make_shared<FrameSemaphore>(3)) {}

CommandBufferMTL::~CommandBufferMTL() {
  if (_inFrame) {
    // A frame cut short is still committed, after its encoder is ended, since Metal requires
    // encoding to end before a commit. The flush also answers the read requests queued so far.
    endEncoder();
    flush();
  }
  if (_queue != nullptr) {
    // Command buffers of one queue execute in commit order, so waiting for this empty last one
    // waits for all frames committed before it.
    auto last = _queue->commandBuffer();
    last->commit();
    last->waitUntilCompleted();
  }
  _semaphore->signal();
  // Requests made outside a frame were not flushed. Their callbacks are not run, but the reference
  // that readPixels took on each texture has to be given back.
  for (ReadRequest& request : _readRequests) {
    if (request.texture != nullptr) {
      request.texture->release();
    }
  }
  if (_programState != nullptr) {
    _programState->release();
  }
}

bool CommandBufferMTL::beginFrame() {
  // Taken before anything else of the frame, so the CPU stalls here when it is three frames ahead.
  // Each beginFrame needs its endFrame, which returns the slot.
  _semaphore->wait();
  if (_queue != nullptr) {
    _commandBuffer = _queue->commandBuffer();
  }
  _inFrame = true;
  BufferMTL::beginFrame();
  return true;
}

void CommandBufferMTL::beginRenderPass(const RenderTarget* renderTarget, const RenderPassDescriptor& descriptor) {
  // An open encoder implies a non-null current target, so the equality test on the pointers also
  // protects the dereferences after it. A dirty target has changed attachments and needs a new
  // encoder even if everything else matches.
  if (_encoder != nullptr && descriptor == _currentDescriptor && renderTarget == _currentRenderTarget &&
      renderTarget->getTargetFlags() == _currentFlags && !renderTarget->isDirty()) {
    return;
  }
  _currentRenderTarget = renderTarget;
  _currentDescriptor = descriptor;
  _currentFlags = renderTarget != nullptr ? renderTarget->getTargetFlags() : TargetBufferFlags::NONE;
  // A command buffer takes one open encoder at a time, so the old one ends before the next is
  // made. State does not carry over: pipeline, viewport, scissor and buffers must be set again on
  // the new encoder.
  endEncoder();
  if (_commandBuffer == nullptr || renderTarget == nullptr) {
    return;
  }
  const auto* target = static_cast<const RenderTargetMTL*>(renderTarget);
  mtl::RenderPassDescriptor pass;
  target->applyRenderPassAttachments(descriptor, pass);
  // Cleared once the attachments are in the pass descriptor. If it stayed set, the reuse test
  // above would fail for each following pass on this target.
  const_cast<RenderTarget*>(renderTarget)->setDirty(false);
  if (auto color = target->getColorTexture()) {
    // setViewport and setScissorRect need this size to flip y and to clamp.
    _renderTargetWidth = color->width();
    _renderTargetHeight = color->height();
  }
  _encoder = _commandBuffer->renderCommandEncoder(pass);
  if (_encoder != nullptr) {
    ++_encodersOpened;
  }
}

void CommandBufferMTL::updateDepthStencilState(const DepthStencilDescriptor& descriptor) {
  if (_depthStencilState != nullptr) {
    _depthStencilState->update(descriptor);
  }
}

void CommandBufferMTL::updatePipelineState(const RenderTarget* renderTarget, const PipelineDescriptor& descriptor) {
  if (_renderPipeline == nullptr) {
    return;
  }
  // The update comes first because the state bound below is the one it selects. Without an encoder
  // the pipeline is still updated, just not bound.
  _renderPipeline->update(renderTarget, descriptor);
  if (_encoder != nullptr) {
    const auto& state = static_cast<RenderPipelineMTL*>(_renderPipeline)->getMTLRenderPipelineState();
    _encoder->setRenderPipelineState(state);
  }
}

void CommandBufferMTL::setViewport(int x, int y, unsigned int width, unsigned int height) {
  if (_encoder == nullptr) {
    return;
  }
  mtl::Viewport viewport;
  viewport.originX = x;
  // The caller counts y from the bottom, Metal from the top. On a target 720 high, y 20 and height
  // 100 give 720 - 20 - 100 = 600. The cast to double comes first so that a viewport reaching past
  // the top gives a negative origin instead of wrapping as unsigned.
  viewport.originY = static_cast<double>(_renderTargetHeight) - y - height;
  viewport.width = width;
  viewport.height = height;
  _encoder->setViewport(viewport);
}

void CommandBufferMTL::setCullMode(CullMode mode) {
  if (_encoder != nullptr) {
    _encoder->setCullMode(mode == CullMode::BACK    ? mtl::CullMode::Back
                          : mode == CullMode::FRONT ? mtl::CullMode::Front
                                                    : mtl::CullMode::None);
  }
}

void CommandBufferMTL::setWinding(Winding winding) {
  if (_encoder != nullptr) {
    _encoder->setFrontFacingWinding(winding == Winding::CLOCK_WISE ? mtl::Winding::Clockwise
                                                                   : mtl::Winding::CounterClockwise);
  }
}

void CommandBufferMTL::setVertexBuffer(Buffer* buffer) {
  if (_encoder != nullptr && buffer != nullptr) {
    // Buffer index 16 keeps the vertices clear of index 0, which prepareDrawing fills with
    // uniforms, and of index 1, used for instance data. The shaders and the pipeline's vertex
    // descriptor have to agree with these numbers.
    _encoder->setVertexBuffer(static_cast<BufferMTL*>(buffer)->getMTLBuffer(), 0, 16);
  }
}

void CommandBufferMTL::setInstanceBuffer(Buffer* buffer) {
  if (_encoder != nullptr && buffer != nullptr) {
    _encoder->setVertexBuffer(static_cast<BufferMTL*>(buffer)->getMTLBuffer(), 0, 1);
  }
}

void CommandBufferMTL::setIndexBuffer(Buffer* buffer) {
  if (buffer != nullptr) {
    // Metal takes the index buffer as an argument of the draw, not as encoder state, so it is held
    // here until drawElementsInstanced passes it on and endRenderPass drops it.
    _indexBuffer = static_cast<BufferMTL*>(buffer)->getMTLBuffer();
  }
}

void CommandBufferMTL::setProgramState(ProgramState* state) {
  if (state != nullptr) {
    // Retain comes before release so that setting the current state again is harmless: a count of
    // 1 goes to 2 and back to 1, never through 0.
    state->retain();
  }
  if (_programState != nullptr) {
    _programState->release();
  }
  _programState = state;
}

// Puts the program state's uniforms and textures on the encoder. Both draw paths check for an open
// encoder before calling it, as it does not check itself.
void CommandBufferMTL::prepareDrawing() {
  if (_programState == nullptr) {
    return;
  }
  // The callbacks run before the uniform buffers are fetched, so values they write into the
  // program state reach this very draw.
  for (const auto& [location, callback] : _programState->getCallbackUniforms()) {
    if (callback) {
      callback(_programState, location);
    }
  }
  size_t size = 0;
  const uint8_t* bytes = _programState->getVertexUniformBuffer(size);
  if (size > 0) {
    _encoder->setVertexBytes(bytes, size, 0);
  }
  bytes = _programState->getFragmentUniformBuffer(size);
  if (size > 0) {
    _encoder->setFragmentBytes(bytes, size, 0);
  }
  // The location serves as the slot for both texture and sampler, and the vertex and fragment
  // stages have separate slot tables. Only the first texture of a binding is used. A texture
  // without a handler binds null, which keeps the texture of an earlier draw from staying in the
  // slot.
  auto bind = [&](const std::unordered_map<int, TextureInfo>& bindings, bool vertex) {
    for (const auto& [location, info] : bindings) {
      if (info.textures.empty() || info.indexes.empty()) {
        continue;
      }
      const TextureBackend* texture = info.textures.front();
      const auto* handler = textureHandler(texture, info.indexes.front());
      const auto* sampler = textureSampler(texture);
      const auto slot = static_cast<uint32_t>(location);
      if (vertex) {
        _encoder->setVertexTexture(handler != nullptr ? *handler : nullptr, slot);
        _encoder->setVertexSamplerState(sampler != nullptr ? *sampler : nullptr, slot);
      } else {
        _encoder->setFragmentTexture(handler != nullptr ? *handler : nullptr, slot);
        _encoder->setFragmentSamplerState(sampler != nullptr ? *sampler : nullptr, slot);
      }
    }
  };
  bind(_programState->getVertexTextureInfos(), true);
  bind(_programState->getFragmentTextureInfos(), false);
}

void CommandBufferMTL::drawArrays(PrimitiveType type, size_t start, size_t count, bool) {
  if (_encoder == nullptr) {
    return;
  }
  prepareDrawing();
  if (const auto* state = static_cast<DepthStencilStateMTL*>(_depthStencilState);
      state != nullptr && state->getMTLDepthStencilState() != nullptr) {
    _encoder->setDepthStencilState(state->getMTLDepthStencilState());
    _encoder->setStencilReferenceValues(_stencilReferenceValueFront, _stencilReferenceValueBack);
  } else {
    // Set to null explicitly, because the encoder may still carry the depth state of a previous
    // draw in the same pass.
    _encoder->setDepthStencilState(nullptr);
  }
  _encoder->drawPrimitives(toMTL(type), start, count);
}

void CommandBufferMTL::drawElements(PrimitiveType type, IndexFormat format, size_t count, size_t offset, bool wireframe) {
  drawElementsInstanced(type, format, count, offset, 1, wireframe);
}

void CommandBufferMTL::drawElementsInstanced(PrimitiveType type, IndexFormat format, size_t count, size_t offset,
                                             int instanceCount, bool) {
  if (_encoder == nullptr) {
    return;
  }
  prepareDrawing();
  if (const auto* state = static_cast<DepthStencilStateMTL*>(_depthStencilState);
      state != nullptr && state->getMTLDepthStencilState() != nullptr) {
    _encoder->setDepthStencilState(state->getMTLDepthStencilState());
    _encoder->setStencilReferenceValues(_stencilReferenceValueFront, _stencilReferenceValueBack);
  } else {
    _encoder->setDepthStencilState(nullptr);
  }
  // An instance count of 0 or less is raised to 1, so the call draws at least one instance.
  _encoder->drawIndexedPrimitives(toMTL(type), count, toMTL(format), _indexBuffer, offset,
                                  static_cast<size_t>(std::max(1, instanceCount)));
}

// Leaves the encoder open, so that the next beginRenderPass can decide whether to continue it.
// Only the index buffer and the reference to the program state are given up.
void CommandBufferMTL::endRenderPass() {
  _indexBuffer.reset();
  setProgramState(nullptr);
}

void CommandBufferMTL::endEncoder() {
  if (_encoder != nullptr) {
    _encoder->endEncoding();
    // The null pointer is what makes later setters and draws return early instead of writing into
    // an ended encoder.
    _encoder.reset();
  }
}

void CommandBufferMTL::endFrame() {
  endEncoder();
  _currentRenderTarget = nullptr;
  if (_commandBuffer != nullptr) {
    // The driver caches the drawable for the frame, so this is the one the passes have drawn to.
    // If none was asked for yet, it is acquired now. Presenting has to be scheduled before the
    // commit in flush.
    if (auto drawable = DriverMTL::getCurrentDrawable()) {
      _commandBuffer->presentDrawable(drawable);
      _presentedTexture = drawable->texture();
    }
    // The handler holds the semaphore itself, so a late completion never outlives it.
    _commandBuffer->addCompletedHandler([semaphore = _semaphore] { semaphore->signal(); });
    flush();
  } else {
    // With no command buffer no completion handler will run, so the slot is returned directly. The
    // flush still answers pending read requests.
    _semaphore->signal();
    flush();
  }
  // Lets the next frame acquire a fresh drawable. The presented texture stays referenced for later
  // screen reads.
  DriverMTL::resetCurrentDrawable();
  _inFrame = false;
}

// Reads a texture as tightly packed rows of 4 bytes per pixel. A failed read leaves the descriptor
// empty, with width and height as in a default one.
void CommandBufferMTL::readTexture(const mtl::Texture& texture, PixelBufferDescriptor& pixels) {
  const size_t rowBytes = size_t{texture.width()} * 4;
  pixels.data.assign(rowBytes * texture.height(), 0);
  if (!texture.getBytes(pixels.data.data(), rowBytes)) {
    pixels = {};
    return;
  }
  if (texture.pixelFormat() == mtl::PixelFormat::BGRA8Unorm) {
    for (size_t i = 0; i + 3 < pixels.data.size(); i += 4) {
      // Swaps blue and red to deliver RGBA: the bytes 10, 20, 30, 255 become 30, 20, 10, 255.
      std::swap(pixels.data[i], pixels.data[i + 2]);
    }
  }
  pixels.width = static_cast<int>(texture.width());
  pixels.height = static_cast<int>(texture.height());
}

void CommandBufferMTL::flush() {
  if (_commandBuffer != nullptr) {
    _commandBuffer->commit();
  }
  if (!_readRequests.empty()) {
    if (_commandBuffer != nullptr) {
      // Pixels are there only after the GPU has finished. The wait sits inside the request check,
      // so frames without a read-back do not stall.
      _commandBuffer->waitUntilCompleted();
    }
    std::vector<ReadRequest> requests;
    // The list is moved out before the callbacks run: one that calls readPixels adds to the
    // emptied member for a later flush and does not disturb this loop.
    requests.swap(_readRequests);
    PixelBufferDescriptor screen;
    bool screenRead = false;
    for (ReadRequest& request : requests) {
      PixelBufferDescriptor pixels;
      if (request.texture == nullptr) {
        // The screen is read at most once per flush, and further screen requests get a copy of the
        // same pixels.
        if (!screenRead && _presentedTexture != nullptr) {
          readTexture(*_presentedTexture, screen);
          _driver->setFrameBufferOnly(true);
        }
        screenRead = true;
        pixels = screen;
      } else {
        const auto* handler = textureHandler(request.texture, 0);
        if (handler != nullptr && *handler != nullptr) {
          readTexture(**handler, pixels);
        }
        request.texture->release();
      }
      if (request.callback) {
        // Called after a failed read too, with an empty descriptor, so the requester always gets
        // an answer here.
        request.callback(pixels);
      }
    }
  }
  // A committed command buffer cannot be encoded into again; beginFrame fetches a new one.
  _commandBuffer.reset();
}

void CommandBufferMTL::setScissorRect(bool enabled, float x, float y, float width, float height) {
  if (_encoder == nullptr) {
    return;
  }
  mtl::ScissorRect rect;
  if (!enabled) {
    rect = {0, 0, _renderTargetWidth, _renderTargetHeight};
  } else {
    const int targetWidth = static_cast<int>(_renderTargetWidth);
    const int targetHeight = static_cast<int>(_renderTargetHeight);
    // The same flip as in setViewport: height 720, y 20 and rectangle height 100 give a top edge
    // of 600 and a bottom edge of 700.
    const float flippedY = static_cast<float>(targetHeight) - height - y;
    const int minX = std::clamp(static_cast<int>(x), 0, targetWidth);
    const int minY = std::clamp(static_cast<int>(flippedY), 0, targetHeight);
    // The far edge is computed from the unclamped x, so clipping shortens the rectangle instead of
    // shifting it: x -10 with width 50 gives 0 to 40, a width of 40.
    const int maxX = std::clamp(static_cast<int>(x + width), 0, targetWidth);
    const int maxY = std::clamp(static_cast<int>(flippedY + height), 0, targetHeight);
    uint32_t w = static_cast<uint32_t>(maxX - minX);
    uint32_t h = static_cast<uint32_t>(maxY - minY);
    if (w == 0 || h == 0) {
      w = 0;
      h = 0;
    }
    rect = {static_cast<uint32_t>(minX), static_cast<uint32_t>(minY), w, h};
  }
  _encoder->setScissorRect(rect);
}

// Only queues the request. The pixels are read in the next flush, so they show the target as it is
// after the whole frame, not at the moment of this call.
void CommandBufferMTL::readPixels(RenderTarget* renderTarget,
                                  std::function<void(const PixelBufferDescriptor&)> callback) {
  ReadRequest request;
  if (renderTarget != nullptr && !renderTarget->isDefaultRenderTarget()) {
    request.texture = renderTarget->getColorAttachment()[0].texture;
    if (request.texture != nullptr) {
      // Keeps the texture alive until flush, or the destructor, releases it.
      request.texture->retain();
    }
  }
  request.callback = std::move(callback);
  _readRequests.push_back(std::move(request));
}

}  // namespace ax::backend
