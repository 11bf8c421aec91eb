// A render command that runs a function when the renderer draws it: the way nodes hook their
// own drawing into the ordered frame.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "renderer/RenderCommand.h"

namespace ax {

class CustomCommand : public RenderCommand {
public:
  CustomCommand() : RenderCommand(Type::CUSTOM_COMMAND) {}

  // Runs when the renderer reaches the command.
  void setFunc(std::function<void()> func) { _func = std::move(func); }
  const std::function<void()>& getFunc() const { return _func; }

  // How many vertices the command draws; counted into the renderer's statistics.
  void setVertexDrawCount(uint32_t count) { _vertexDrawCount = count; }
  uint32_t getVertexDrawCount() const { return _vertexDrawCount; }

private:
  std::function<void()> _func;
  uint32_t _vertexDrawCount = 0;
};

}  // namespace ax
