/*
 * Builds a window-sized container node, running init() before the anchor and size are set, and
 * returns it already autoreleased.
 */
#include "base/Layer.h"

#include "base/Director.h"

namespace ax {

Layer::Layer() = default;

Layer::~Layer() = default;

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->init();
    layer->setIgnoreAnchorPointForPosition(true);
    layer->setAnchorPoint(Vec2(0.5f, 0.5f));
    layer->setContentSize(Director::getInstance()->getWinSize());
    layer->autorelease();
    return layer;
}

}  // namespace ax
