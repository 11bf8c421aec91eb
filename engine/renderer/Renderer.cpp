#include "renderer/Renderer.h"

#include <algorithm>

#include "renderer/CustomCommand.h"
#include "renderer/backend/CommandBuffer.h"
#include "renderer/backend/DriverBase.h"

namespace ax {

Renderer::Renderer() { _queue.reserve(64); }

Renderer::~Renderer() = default;

void Renderer::init() {
  if (!_commandBuffer) {
    _commandBuffer = backend::DriverBase::getInstance()->newCommandBuffer();
  }
}

void Renderer::beginFrame() {
  init();
  _commandBuffer->beginFrame();
}

void Renderer::clear(backend::TargetBufferFlags flags, const Color4F& color, float depth, unsigned stencil,
                     float globalOrder) {
  // Clear commands are pooled: the queue holds plain pointers until the frame is drawn.
  if (_clearCommandsUsed == _clearCommands.size()) {
    _clearCommands.push_back(std::make_unique<ClearCommand>());
  }
  ClearCommand* command = _clearCommands[_clearCommandsUsed++].get();
  command->init(globalOrder);
  command->flags = flags;
  command->color = color;
  command->depth = depth;
  command->stencil = stencil;
  _queue.push_back(command);
}

void Renderer::addCommand(RenderCommand* command) { _queue.push_back(command); }

void Renderer::render() {
  init();
  std::stable_sort(_queue.begin(), _queue.end(), [](const RenderCommand* a, const RenderCommand* b) {
    return a->getGlobalOrder() < b->getGlobalOrder();
  });
  // Commands may queue more commands while they run; those wait for the next render.
  std::vector<RenderCommand*> drawing;
  drawing.swap(_queue);
  for (RenderCommand* command : drawing) {
    switch (command->getType()) {
      case RenderCommand::Type::CLEAR_COMMAND: {
        const auto* clearCommand = static_cast<const ClearCommand*>(command);
        _commandBuffer->clear(clearCommand->flags, clearCommand->color, clearCommand->depth, clearCommand->stencil);
        break;
      }
      case RenderCommand::Type::CUSTOM_COMMAND: {
        const auto* custom = static_cast<const CustomCommand*>(command);
        if (custom->getFunc()) {
          custom->getFunc()();
        }
        _commandBuffer->draw(*command);
        addDrawnBatches(1);
        addDrawnVertices(custom->getVertexDrawCount());
        break;
      }
      case RenderCommand::Type::UNKNOWN_COMMAND:
        _commandBuffer->draw(*command);
        break;
    }
  }
  drawing.clear();
  if (_queue.empty()) {
    _queue.swap(drawing);  // keep the grown storage
    _clearCommandsUsed = 0;  // no pooled clear is still queued
  }
}

void Renderer::endFrame() {
  init();
  _commandBuffer->endFrame();
}

void Renderer::setScissorRect(float x, float y, float width, float height) {
  _scissorRect = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width),
                  static_cast<int32_t>(height)};
}

}  // namespace ax
