// ax::QuadPass: one quad command with a program state of its own, for nodes that queue quads of
// a texture each frame (labels, atlas nodes). The quads the command reads must stay where they
// are until the renderer has drawn the frame.
#pragma once

#include <cstdint>
#include <vector>

#include "2d/Forward.h"
#include "renderer/BlendFunc.h"
#include "renderer/TrianglesCommand.h"

namespace ax {

class QuadPass {
public:
    QuadPass() = default;
    ~QuadPass();
    QuadPass(const QuadPass&) = delete;
    QuadPass& operator=(const QuadPass&) = delete;

    // The program state of the built-in program `programType`, made anew only when it changes.
    backend::ProgramState* use(uint32_t programType);
    backend::ProgramState* getProgramState() const { return _state; }

    // Queues `count` quads of the texture (positions in node space, moved by `transform` on the
    // CPU; the program gets the projection alone). Nothing for no quads or no texture. The pass
    // batches with others only when their uniform values are the same as its own.
    void queue(Renderer* renderer, Texture2D* texture, const BlendFunc& blend, V3F_C4B_T2F_Quad* quads, int count,
               float globalOrder, const Mat4& transform, uint32_t flags);

    // Quads a pass may keep for itself.
    std::vector<V3F_C4B_T2F_Quad> quads;

private:
    backend::ProgramState* _state = nullptr;
    uint32_t _program = ~0u;
    QuadCommand _command;
};

}  // namespace ax
