#include "2d/QuadPass.h"

#include "base/Director.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"
#include "renderer/backend/VertexLayout.h"

namespace ax {

QuadPass::~QuadPass() {
    if (_state != nullptr) {
        _state->release();
    }
}

backend::ProgramState* QuadPass::use(uint32_t programType) {
    if (_program != programType || _state == nullptr) {
        if (_state != nullptr) {
            _state->release();
        }
        _state = new backend::ProgramState(backend::Program::getBuiltinProgram(programType));
        _program = programType;
    }
    return _state;
}

void QuadPass::queue(Renderer* renderer, Texture2D* texture, const BlendFunc& blend, V3F_C4B_T2F_Quad* quads,
                     int count, float globalOrder, const Mat4& transform, uint32_t flags) {
    if (renderer == nullptr || texture == nullptr || quads == nullptr || count <= 0 || _state == nullptr) {
        return;
    }
    _state->validateSharedVertexLayout(static_cast<uint32_t>(backend::VertexLayoutType::Sprite));
    const Mat4& projection = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    _state->setUniform(_state->getUniformLocation(backend::Uniform::MVP_MATRIX), projection.m, sizeof(projection.m));
    _state->setTexture(texture->getBackendTexture());
    // The renderer merges neighbouring commands of equal material and draws the merge with one
    // command's uniforms; a built-in program's state batches by its program alone, so passes
    // whose uniforms differ (a label's text colour, its shadow colour) would take one another's.
    // The batch id of the uniform bytes lets only passes that draw alike merge.
    _state->updateBatchId();
    _command.getPipelineDescriptor().programState = _state;
    _command.init(globalOrder, texture, blend, quads, count, transform, flags);
    renderer->addCommand(&_command);
}

}  // namespace ax
