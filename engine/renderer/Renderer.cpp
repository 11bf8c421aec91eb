#include "renderer/Renderer.h"

#include <algorithm>

#include "renderer/CustomCommand.h"
#include "renderer/backend/CommandBuffer.h"
#include "renderer/backend/DriverBase.h"

namespace ax {

// The clear the director queues each frame, drawn at its global order.
class Renderer::ClearCommand : public RenderCommand {
public:
  ClearCommand() : RenderCommand(Type::CLEAR_COMMAND) {}
  backend::TargetBufferFlags flags = backend::TargetBufferFlags::NONE;
  Color4F color;
  float depth = 1.0f;
  unsigned stencil = 0;
};

Renderer::Renderer() { _queue.reserve(64); }

Renderer::~Renderer() = default;

void Renderer::init() {
  if (!_commandBuffer) {
    _commandBuffer = backend::DriverBase::getInstance()->newCommandBuffer();
  }
}

void Renderer::beginFrame() {
  init();
  _drawn.clear();
  _commandBuffer->beginFrame();
}

void Renderer::clear(backend::TargetBufferFlags flags, const Color4F& color, float depth, unsigned stencil,
                     float globalOrder) {
  if (_clearCommandsUsed == _clearCommands.size()) {
    _clearCommands.push_back(std::make_unique<ClearCommand>());
  }
  ClearCommand* command = _clearCommands[_clearCommandsUsed++].get();
  command->init(globalOrder, Mat4::IDENTITY, 0);
  command->flags = flags;
  command->color = color;
  command->depth = depth;
  command->stencil = stencil;
  _queue.push_back(command);
}

void Renderer::addCommand(RenderCommand* command) {
  if (command != nullptr) {
    _queue.push_back(command);
  }
}

void Renderer::render() {
  init();
  // Take the queue first: a custom command's function may queue more for the next render.
  std::vector<RenderCommand*> queue;
  queue.swap(_queue);
  std::stable_sort(queue.begin(), queue.end(), [](const RenderCommand* a, const RenderCommand* b) {
    return a->getGlobalOrder() < b->getGlobalOrder();
  });
  for (RenderCommand* command : queue) {
    DrawnCommand drawn;
    drawn.command = command;
    drawn.type = command->getType();
    drawn.globalOrder = command->getGlobalOrder();
    drawn.modelView = command->getModelView();
    drawn.viewportX = _viewportX;
    drawn.viewportY = _viewportY;
    drawn.viewportWidth = _viewportWidth;
    drawn.viewportHeight = _viewportHeight;
    _drawn.push_back(drawn);
    switch (command->getType()) {
      case RenderCommand::Type::CLEAR_COMMAND: {
        const auto* clearCommand = static_cast<const ClearCommand*>(command);
        _commandBuffer->clear(clearCommand->flags, clearCommand->color, clearCommand->depth, clearCommand->stencil);
        break;
      }
      case RenderCommand::Type::CUSTOM_COMMAND: {
        auto* custom = static_cast<CustomCommand*>(command);
        if (custom->func) {
          custom->func();
        }
        _commandBuffer->draw(*command);
        addDrawnBatches(1);
        break;
      }
      case RenderCommand::Type::UNKNOWN_COMMAND:
        _commandBuffer->draw(*command);
        break;
    }
  }
  if (_queue.empty()) {
    queue.clear();
    _queue.swap(queue);      // keep the grown storage
    _clearCommandsUsed = 0;  // no pooled clear is still queued
  }
}

void Renderer::endFrame() {
  init();
  _commandBuffer->endFrame();
}

void Renderer::setViewport(int32_t x, int32_t y, uint32_t width, uint32_t height) {
  _viewportX = x;
  _viewportY = y;
  _viewportWidth = width;
  _viewportHeight = height;
}

void Renderer::setScissorRect(float x, float y, float width, float height) {
  _scissorRect = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(width),
                  static_cast<int32_t>(height)};
}

}  // namespace ax
