// Helpers shared by the render commands' sources.
#pragma once

#include "base/Camera.h"
#include "renderer/BlendFunc.h"
#include "renderer/PipelineDescriptor.h"

namespace ax {

// Enables blending with the function's factors for both colour and alpha.
inline void setBlending(BlendDescriptor& blend, const BlendFunc& function) {
  blend.blendEnabled = true;
  blend.sourceRGBBlendFactor = function.src;
  blend.sourceAlphaBlendFactor = function.src;
  blend.destinationRGBBlendFactor = function.dst;
  blend.destinationAlphaBlendFactor = function.dst;
}

}  // namespace ax
