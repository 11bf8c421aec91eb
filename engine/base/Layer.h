// ax::Layer: a plain container node that covers the window, centred on it.
#pragma once

#include "base/Node.h"

namespace ax {

class Layer : public Node {
public:
    // A new layer: anchor (0.5, 0.5) ignored for positioning, content size the window size;
    // autoreleased.
    static Layer* create();

    ~Layer() override;

protected:
    Layer();
};

}  // namespace ax
