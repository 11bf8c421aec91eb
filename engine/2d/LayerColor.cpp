/*
 * Builds a plain coloured rectangle from a sprite, whose node colour and opacity carry the fill.
 */
#include "2d/LayerColor.h"


#include "base/Autoreleased.h"
#include "base/Director.h"

namespace ax {

LayerColor::LayerColor() = default;

LayerColor::~LayerColor() = default;

LayerColor* LayerColor::create() {
    auto* layer = new LayerColor();
    return detail::autoreleaseIf(layer, layer->init());
}

bool LayerColor::init() {
    const Size size = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), size.width, size.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    const bool ok = Sprite::init();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTextureRect(Rect(0.0f, 0.0f, 2.0f, 2.0f), false, Size(2.0f, 2.0f));
    // Set after the texture rect, whose 2 × 2 size is not the layer's.
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    // Color3B has no alpha, so the alpha byte goes into the node's opacity.
    setOpacity(color.a);
    return ok;
}

}  // namespace ax
