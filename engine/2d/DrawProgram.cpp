/*
 * Keeps a program state's projection and texture current while skipping writes that would change
 * nothing. `prepare` passes the owned state to `apply`, which compares it with what the binding
 * remembers and writes only the differences.
 */
#include "2d/DrawProgram.h"

#include <cstring>

#include "base/Director.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"

namespace ax {

void DrawProgramBinding::apply(backend::ProgramState* state, backend::TextureBackend* texture) {
    if (state == nullptr) {
        return;
    }
    const Mat4& projection = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    // The serial as well as the address: a node's new state may be made where its freed one lived.
    const bool fresh = state != _state || state->getSerial() != _serial;
    // For a fresh state the remembered values describe another state. Clearing the texture makes
    // the last test write it again, and `fresh` forces the projection even when the matrix is
    // equal.
    if (fresh) {
        _state = state;
        _serial = state->getSerial();
        _mvp = state->getUniformLocation(backend::Uniform::MVP_MATRIX);
        _texture = nullptr;
    }
    if (fresh || std::memcmp(projection.m, _projection.m, sizeof(projection.m)) != 0) {
        _projection = projection;
        state->setUniform(_mvp, projection.m, sizeof(projection.m));
    }
    if (texture != nullptr && texture != _texture) {
        _texture = texture;
        state->setTexture(texture);
    }
}

DrawProgram::DrawProgram()
    : _state(new backend::ProgramState(backend::Program::getBuiltinProgram(backend::POSITION_TEXTURE_COLOR))) {}

DrawProgram::~DrawProgram() { _state->release(); }

}  // namespace ax
