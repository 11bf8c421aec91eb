// ax::BlendFunc and ax::BlendProtocol: how a drawing node's colours combine with what is
// already drawn.
#pragma once

#include "renderer/backend/BlendFactor.h"

namespace ax {

// Source and destination blend factors.
struct BlendFunc {
    backend::BlendFactor src = backend::BlendFactor::ONE;
    backend::BlendFactor dst = backend::BlendFactor::ONE_MINUS_SRC_ALPHA;

    bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
    bool operator!=(const BlendFunc& other) const { return !(*this == other); }
};

// Implemented by nodes that draw with a blend function.
class BlendProtocol {
public:
    virtual ~BlendProtocol() = default;
    virtual void setBlendFunc(const BlendFunc& blendFunc) = 0;
    virtual const BlendFunc& getBlendFunc() const = 0;
};

}  // namespace ax
