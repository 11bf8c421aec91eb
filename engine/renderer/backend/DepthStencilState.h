// ax::backend::DepthStencilState: the depth and stencil tests of the following draws.
#pragma once

#include "base/Object.h"
#include "renderer/backend/Types.h"

namespace ax::backend {

class DepthStencilState : public Object {
public:
  virtual void update(const DepthStencilDescriptor& descriptor) { _depthStencilInfo = descriptor; }
  const DepthStencilDescriptor& getDepthStencilInfo() const { return _depthStencilInfo; }

protected:
  DepthStencilDescriptor _depthStencilInfo;
};

}  // namespace ax::backend
