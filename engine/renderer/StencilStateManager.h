// ax::StencilStateManager: nested stencil clipping for clipping nodes. Each nesting level owns
// one bit of the stencil buffer: the level's bit is cleared over the whole target, the clipping
// shape sets it, and the clipped content draws only where the bits of every enclosing level
// and this one are set. The owner queues the steps in draw order:
//   onBeforeVisit (queues the clearing quad) → the shape → onAfterDrawStencil (callback) →
//   the content → onAfterVisit (callback).
// The stencil buffer has 8 bits, so 8 levels clip; a deeper level is refused with a log line
// (its shape draws nothing and its content is clipped by the enclosing levels only), never
// wrapped onto another level's bit.
#pragma once

#include <cstdint>

#include "renderer/CustomCommand.h"
#include "renderer/backend/Types.h"

namespace ax {

namespace backend {
class ProgramState;
}

class StencilStateManager {
public:
  static constexpr int kStencilBits = 8;

  StencilStateManager();
  ~StencilStateManager();
  StencilStateManager(const StencilStateManager&) = delete;
  StencilStateManager& operator=(const StencilStateManager&) = delete;

  void onBeforeVisit(float globalZOrder);
  void onAfterDrawStencil();
  void onAfterVisit();

  float getAlphaThreshold() const { return _alphaThreshold; }
  void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
  bool isInverted() const { return _inverted; }
  void setInverted(bool inverted) { _inverted = inverted; }

  // The level being drawn: -1 outside any clipping (process-wide).
  static int getCurrentLayer();

private:
  void onBeforeDrawQuadCmd();
  void onAfterDrawQuadCmd();
  void drawFullScreenQuadClearStencil(float globalZOrder);

  float _alphaThreshold = 1.0f;
  bool _inverted = false;
  bool _currentStencilEnabled = false;
  unsigned int _currentStencilWriteMask = ~0u;
  backend::CompareFunction _currentStencilFunc = backend::CompareFunction::ALWAYS;
  unsigned int _currentStencilRef = 0;
  unsigned int _currentStencilReadMask = ~0u;
  backend::StencilOperation _currentStencilFail = backend::StencilOperation::KEEP;
  backend::StencilOperation _currentStencilPassDepthFail = backend::StencilOperation::KEEP;
  backend::StencilOperation _currentStencilPassDepthPass = backend::StencilOperation::KEEP;
  bool _currentDepthWriteMask = true;
  unsigned int _mask_layer_le = 0;
  unsigned int _mask_layer = 0;
  // This level was refused: too deep for the stencil bits.
  bool _refused = false;
  CustomCommand _customCommand;
  backend::UniformLocation _mvpMatrixLocation;
  backend::UniformLocation _colorUniformLocation;
  backend::ProgramState* _programState = nullptr;
};

}  // namespace ax
