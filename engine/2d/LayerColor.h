// ax::LayerColor: a solid-colour rectangle, a sprite without a texture.
#pragma once

#include "2d/Sprite.h"
#include "base/Color4B.h"

namespace ax {

class LayerColor : public Sprite {
public:
    // A transparent black layer of the window's size, autoreleased; null when init fails.
    static LayerColor* create();

    ~LayerColor() override;

    // initWithColor with transparent black and the window size.
    bool init() override;
    // A width × height rectangle of the colour, its anchor (0.5, 0.5) ignored for positioning.
    bool initWithColor(const Color4B& color, float width, float height);

protected:
    LayerColor();
};

}  // namespace ax
