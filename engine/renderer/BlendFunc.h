// ax::BlendFunc: how a draw's colours combine with what is already drawn (source and destination
// blend factors). Render commands and materials carry one; drawing nodes set theirs through
// BlendProtocol.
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

}  // namespace ax
