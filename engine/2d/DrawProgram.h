// How the 2D drawing nodes set up the program state of their commands: the director's projection
// (the renderer moves the vertices by the model-view on the CPU) and the texture, written again
// only when either changed since the node's last draw.
#pragma once

#include "2d/Forward.h"
#include "base/Mat4.h"
#include "renderer/backend/Types.h"

#include <cstdint>

namespace ax {

// What was last written into one program state.
class DrawProgramBinding {
public:
    // Writes the projection and the texture into `state` where they differ from the last call.
    void apply(backend::ProgramState* state, backend::TextureBackend* texture);

private:
    backend::ProgramState* _state = nullptr;
    uint64_t _serial = 0;
    backend::TextureBackend* _texture = nullptr;
    backend::UniformLocation _mvp;
    Mat4 _projection;
};

// A plain textured program state (position, colour, texture coordinates) of one node's own.
class DrawProgram {
public:
    DrawProgram();
    ~DrawProgram();
    DrawProgram(const DrawProgram&) = delete;
    DrawProgram& operator=(const DrawProgram&) = delete;

    backend::ProgramState* get() const { return _state; }
    // The state, set up for a draw with the texture.
    backend::ProgramState* prepare(backend::TextureBackend* texture) {
        _binding.apply(_state, texture);
        return _state;
    }

private:
    backend::ProgramState* _state;
    DrawProgramBinding _binding;
};

}  // namespace ax
