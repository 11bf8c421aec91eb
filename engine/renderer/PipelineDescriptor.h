// ax::PipelineDescriptor: what selects the GPU pipeline of a draw: its program state and its
// blending.
#pragma once

#include "renderer/backend/Types.h"

namespace ax {

namespace backend {
class ProgramState;
}

struct BlendDescriptor {
  uint32_t writeMask = backend::ColorWriteMask::ALL_COLORS;
  bool blendEnabled = false;
  backend::BlendOperation rgbBlendOperation = backend::BlendOperation::ADD;
  backend::BlendOperation alphaBlendOperation = backend::BlendOperation::ADD;
  backend::BlendFactor sourceRGBBlendFactor = backend::BlendFactor::ONE;
  backend::BlendFactor destinationRGBBlendFactor = backend::BlendFactor::ZERO;
  backend::BlendFactor sourceAlphaBlendFactor = backend::BlendFactor::ONE;
  backend::BlendFactor destinationAlphaBlendFactor = backend::BlendFactor::ZERO;
};

struct PipelineDescriptor {
  backend::ProgramState* programState = nullptr;  // not owned
  BlendDescriptor blendDescriptor;
};

}  // namespace ax
