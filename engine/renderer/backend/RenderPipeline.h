// ax::backend::RenderPipeline: the GPU pipeline (program, vertex layout, blending, attachment
// formats) of the following draws.
#pragma once

#include "base/Object.h"

namespace ax {
struct PipelineDescriptor;
}

namespace ax::backend {

class RenderTarget;

class RenderPipeline : public Object {
public:
  virtual void update(const RenderTarget* renderTarget, const PipelineDescriptor& descriptor) = 0;
};

}  // namespace ax::backend
