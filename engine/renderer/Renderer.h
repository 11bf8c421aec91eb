// ax::Renderer: the frame renderer.
//
// Nodes queue render commands during their draw; render() draws everything queued since the
// last call, in ascending global order (equal orders in the order they were queued), and empties
// the queue. This headless form draws nothing on screen: it records each drawn command (with
// the viewport it was drawn in) so that tests and tools can check what a frame drew, and runs
// the function of each custom command.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/Mat4.h"
#include "renderer/RenderCommand.h"

namespace ax {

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

    Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Queues the command for the next render(). Null is ignored.
    void addCommand(RenderCommand* command);
    // Draws every queued command in global order and empties the queue.
    void render();
    // The viewport following draws use, in pixels.
    void setViewport(int32_t x, int32_t y, uint32_t width, uint32_t height);

    // The commands drawn since the last clearDrawnCommands, in drawing order.
    const std::vector<DrawnCommand>& getDrawnCommands() const { return _drawn; }
    void clearDrawnCommands() { _drawn.clear(); }
    // The number of commands waiting for render().
    size_t getQueuedCommandCount() const { return _queue.size(); }

private:
    std::vector<RenderCommand*> _queue;
    std::vector<DrawnCommand> _drawn;
    int32_t _viewportX = 0;
    int32_t _viewportY = 0;
    uint32_t _viewportWidth = 0;
    uint32_t _viewportHeight = 0;
};

}  // namespace ax
