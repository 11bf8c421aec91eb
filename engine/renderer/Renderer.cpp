#include "renderer/Renderer.h"

#include <algorithm>

#include "renderer/CustomCommand.h"

namespace ax {

void Renderer::addCommand(RenderCommand* command) {
    if (command) {
        _queue.push_back(command);
    }
}

void Renderer::render() {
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
        if (command->getType() == RenderCommand::Type::CUSTOM_COMMAND) {
            auto* custom = static_cast<CustomCommand*>(command);
            if (custom->func) {
                custom->func();
            }
        }
    }
}

void Renderer::setViewport(int32_t x, int32_t y, uint32_t width, uint32_t height) {
    _viewportX = x;
    _viewportY = y;
    _viewportWidth = width;
    _viewportHeight = height;
}

}  // namespace ax
