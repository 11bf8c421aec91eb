// ax::CustomCommand: a render command that runs the owner's function when it is drawn.
#pragma once

#include <functional>

#include "renderer/RenderCommand.h"

namespace ax {

class CustomCommand : public RenderCommand {
public:
    CustomCommand() : RenderCommand(Type::CUSTOM_COMMAND) {}

    // Called by the renderer when the command is drawn.
    std::function<void()> func;
};

}  // namespace ax
