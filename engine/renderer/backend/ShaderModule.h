// ax::backend::ShaderModule: one compiled shader stage, shared between programs through the
// shader cache, which keys it by the hash of its source.
#pragma once

#include <cstdint>

#include "base/Object.h"
#include "renderer/backend/Types.h"

namespace ax::backend {

class ShaderModule : public Object {
public:
  ShaderStage getShaderStage() const { return _stage; }
  uint64_t getHashValue() const { return _hash; }
  void setHashValue(uint64_t hash) { _hash = hash; }

protected:
  explicit ShaderModule(ShaderStage stage) : _stage(stage) {}

  ShaderStage _stage;
  uint64_t _hash = 0;
};

}  // namespace ax::backend
