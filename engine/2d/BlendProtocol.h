// ax::BlendProtocol: the blend function of a drawing node (ax::BlendFunc).
#pragma once

#include "renderer/BlendFunc.h"

namespace ax {

// Implemented by nodes that draw with a blend function.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

}  // namespace ax
