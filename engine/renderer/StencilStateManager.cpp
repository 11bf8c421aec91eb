/*
 * Clips drawing to a shape by giving each nesting level its own stencil bit. The work runs in two
 * phases: during the visit only a full-screen quad is queued, and the stencil state changes later,
 * in callbacks that run as the queue is drawn. The quad's callbacks save the renderer's state,
 * reset the level's bit and set up the shape's drawing; the owner's two callbacks then switch to
 * testing for the content and finally put the saved state back. All instances share one level
 * counter, so the steps of nested levels must nest strictly and each level must run to its end.
 */
#include "renderer/StencilStateManager.h"

#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Renderer.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"

namespace ax {

namespace {
// Raised and lowered while commands are drawn, not while nodes are visited, so during the visit it
// does not show the nesting depth.
int currentLayer = -1;
}  // namespace

int StencilStateManager::getCurrentLayer() { return currentLayer; }

StencilStateManager::StencilStateManager() {
  _programState = new backend::ProgramState(backend::Program::getBuiltinProgram(backend::POSITION_UCOLOR));
  _customCommand.getPipelineDescriptor().programState = _programState;
  _mvpMatrixLocation = _programState->getUniformLocation("u_MVPMatrix");
  _colorUniformLocation = _programState->getUniformLocation("u_color");
  // Corners in clip space: with the identity matrix set at queueing time, the quad fills the
  // viewport whatever the camera is.
  const float vertices[] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
  const uint16_t indices[] = {0, 1, 2, 0, 2, 3};
  _customCommand.createVertexBuffer(sizeof(float) * 2, 4, backend::BufferUsage::STATIC);
  _customCommand.updateVertexBuffer(vertices, sizeof(vertices));
  _customCommand.createIndexBuffer(backend::IndexFormat::U_SHORT, 6, backend::BufferUsage::STATIC);
  _customCommand.updateIndexBuffer(indices, sizeof(indices));
  const float white[] = {1.0f, 1.0f, 1.0f, 1.0f};
  _programState->setUniform(_colorUniformLocation, white, sizeof(white));
}

StencilStateManager::~StencilStateManager() { _programState->release(); }

// The queue holds a pointer to the member command and the callbacks capture this, so the manager
// must outlive the render that draws them.
void StencilStateManager::drawFullScreenQuadClearStencil(float globalZOrder) {
  _customCommand.setBeforeCallback([this] { onBeforeDrawQuadCmd(); });
  _customCommand.setAfterCallback([this] { onAfterDrawQuadCmd(); });
  _customCommand.init(globalZOrder);
  Director::getInstance()->getRenderer()->addCommand(&_customCommand);
  const Mat4 identity;
  _programState->setUniform(_mvpMatrixLocation, identity.m, sizeof(identity.m));
}

void StencilStateManager::onBeforeVisit(float globalZOrder) { drawFullScreenQuadClearStencil(globalZOrder); }

void StencilStateManager::onBeforeDrawQuadCmd() {
  Renderer* renderer = Director::getInstance()->getRenderer();
  _currentStencilEnabled = renderer->getStencilTest();
  _currentStencilWriteMask = renderer->getStencilWriteMask();
  _currentStencilFunc = renderer->getStencilCompareFunction();
  _currentStencilRef = renderer->getStencilReferenceValue();
  _currentStencilReadMask = renderer->getStencilReadMask();
  _currentStencilFail = renderer->getStencilFailureOperation();
  _currentStencilPassDepthFail = renderer->getStencilPassDepthFailureOperation();
  _currentStencilPassDepthPass = renderer->getStencilDepthPassOperation();
  _currentDepthWriteMask = renderer->getDepthWrite();

  // With level 7 active, 7 + 1 >= 8 refuses the next one, and the log reports it as 7 + 2 = 9
  // deep.
  _refused = currentLayer + 1 >= kStencilBits;
  if (_refused) {
    log(LogLevel::Warn, "{}StencilStateManager: clipping nested {} deep does not fit the {} stencil bits; not clipped\n",
        currentLayer + 2, kStencilBits);
    // Neither the quad nor the shape draws or writes anything; the enclosing levels still clip.
    renderer->setStencilTest(true);
    renderer->setStencilWriteMask(0);
    renderer->setDepthWrite(false);
    renderer->setStencilCompareFunction(backend::CompareFunction::NEVER, 0, 0);
    renderer->setStencilOperation(backend::StencilOperation::KEEP, backend::StencilOperation::KEEP,
                                  backend::StencilOperation::KEEP);
    return;
  }
  ++currentLayer;
  // At level 2 the own bit is 1 << 2 = 4, and the mask of this and all enclosing levels is ~0u >>
  // 29 = 7.
  _mask_layer = 1u << currentLayer;
  _mask_layer_le = ~0u >> (31 - currentLayer);

  renderer->setStencilTest(true);
  renderer->setStencilWriteMask(_mask_layer);
  renderer->setDepthWrite(false);
  // NEVER fails every fragment, so no colour is written and only the stencil-failure operation
  // acts. The write mask confines it to this level's bit: ZERO clears it, while REPLACE, used when
  // inverted, sets it.
  renderer->setStencilCompareFunction(backend::CompareFunction::NEVER, _mask_layer, _mask_layer);
  renderer->setStencilOperation(_inverted ? backend::StencilOperation::REPLACE : backend::StencilOperation::ZERO,
                                backend::StencilOperation::KEEP, backend::StencilOperation::KEEP);
}

void StencilStateManager::onAfterDrawQuadCmd() {
  if (_refused) {
    return;
  }
  Renderer* renderer = Director::getInstance()->getRenderer();
  renderer->setStencilCompareFunction(backend::CompareFunction::NEVER, _mask_layer, _mask_layer);
  // The operations swap for the shape, which now sets the bit, or clears it when inverted. Since
  // _inverted is read in both callbacks, it must not change between them.
  renderer->setStencilOperation(_inverted ? backend::StencilOperation::ZERO : backend::StencilOperation::REPLACE,
                                backend::StencilOperation::KEEP, backend::StencilOperation::KEEP);
}

void StencilStateManager::onAfterDrawStencil() {
  Renderer* renderer = Director::getInstance()->getRenderer();
  // Restored here, before the content, so that the content writes depth as it would unclipped.
  // onAfterVisit does not restore it.
  renderer->setDepthWrite(_currentDepthWriteMask);
  if (_refused) {
    // The content draws under the enclosing level's test, as if this level were not there.
    renderer->setStencilTest(_currentStencilEnabled);
    renderer->setStencilWriteMask(_currentStencilWriteMask);
    renderer->setStencilCompareFunction(_currentStencilFunc, _currentStencilRef, _currentStencilReadMask);
    renderer->setStencilOperation(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
    return;
  }
  // Content passes only where all bits up to this level are set: at level 2, where (stencil & 7)
  // == 7. KEEP leaves the mask intact for the content that follows.
  renderer->setStencilCompareFunction(backend::CompareFunction::EQUAL, _mask_layer_le, _mask_layer_le);
  renderer->setStencilOperation(backend::StencilOperation::KEEP, backend::StencilOperation::KEEP,
                                backend::StencilOperation::KEEP);
}

// Returns to the state saved before the quad, which for a nested level is the enclosing level's
// content test. Skipping this call would leave the counter raised, and later clipping would run
// out of bits sooner.
void StencilStateManager::onAfterVisit() {
  Renderer* renderer = Director::getInstance()->getRenderer();
  renderer->setStencilCompareFunction(_currentStencilFunc, _currentStencilRef, _currentStencilReadMask);
  renderer->setStencilOperation(_currentStencilFail, _currentStencilPassDepthFail, _currentStencilPassDepthPass);
  renderer->setStencilWriteMask(_currentStencilWriteMask);
  // The test is already on if it was on before, so only the other case needs a call.
  if (!_currentStencilEnabled) {
    renderer->setStencilTest(false);
  }
  // A refused level never raised the counter; lowering it here would hand an enclosing level's bit
  // to the next one.
  if (!_refused) {
    --currentLayer;
  }
  _refused = false;
}

}  // namespace ax
