// ax::CallbackCommand: runs a function in draw order (state changes between draws).
#pragma once

#include <functional>

#include "renderer/RenderCommand.h"

namespace ax {

class CallbackCommand : public RenderCommand {
public:
  CallbackCommand() : RenderCommand(Type::CALLBACK_COMMAND) {}

  void init(float globalOrder) { _globalOrder = globalOrder; }
  void execute() {
    if (func) {
      func();
    }
  }
  // Puts the command back to a new one's state, for reuse from the renderer's pool.
  void reset() {
    _globalOrder = 0.0f;
    _isTransparent = true;
    _skipBatching = false;
    _is3D = false;
    _depth = 0.0f;
    func = nullptr;
  }

  std::function<void()> func;
};

}  // namespace ax
