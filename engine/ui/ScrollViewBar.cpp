/*
 * Draws the position indicator of a scroll view from two caps and a stretched body, all protected
 * children of the bar. The view hands its overshoot to updateForScroll, which reads the inner
 * container's size and position, lays the bar out again and, with auto-hide on, restarts the
 * countdown that update then runs down as a fade. Touch calls only hold or restart that countdown.
 * The shown opacity in _realOpacity is kept apart from _opacity, the level a fade starts from, so
 * fading never loses the configured value.
 */
#include "ui/ScrollViewBar.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "2d/Sprite.h"
#include "base/Autoreleased.h"
#include "base/Director.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "ui/ScrollView.h"

namespace ax::ui::barimages {
extern const unsigned char kHalfCircle[];
extern const std::size_t kHalfCircleSize;
extern const unsigned char kBody[];
extern const std::size_t kBodySize;
}  // namespace ax::ui::barimages

namespace ax::ui {

namespace scrollviewbar {

// The built-in picture under its key, decoded and filed on first use.
Texture2D* builtinTexture(const char* key, const unsigned char* png, std::size_t size) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    if (cache == nullptr) {
        return nullptr;
    }
    if (Texture2D* texture = cache->getTextureForKey(key)) {
        return texture;
    }
    // The image is needed only until the cache has built a texture from it; release drops the
    // reference from new, on a failed decode too.
    auto* image = new Image();
    Texture2D* texture = image->initWithImageData(png, size) ? cache->addImage(image, key) : nullptr;
    image->release();
    return texture;
}

Sprite* builtinSprite(const char* key, const unsigned char* png, std::size_t size) {
    Texture2D* texture = builtinTexture(key, png, size);
    // Without a texture the result is a blank sprite, so init can go on setting anchors and adding
    // children.
    return texture != nullptr ? Sprite::createWithTexture(texture) : Sprite::create();
}

}  // namespace scrollviewbar

const Color3B ScrollViewBar::kDefaultColor(52, 65, 87);

ScrollViewBar::ScrollViewBar(ScrollView* parent, int32_t direction) : _parent(parent), _direction(direction) {}

ScrollViewBar::~ScrollViewBar() = default;

ScrollViewBar* ScrollViewBar::create(ScrollView* parent, int32_t direction) {
    auto* bar = new ScrollViewBar(parent, direction);
    // Set before init, because showOpacity runs inside it and reads the cascade flag.
    bar->setCascadeColorEnabled(true);
    bar->setCascadeOpacityEnabled(true);
    return detail::autoreleaseIf(bar, bar->init());
}

bool ScrollViewBar::init() {
    if (!ProtectedNode::init()) {
        return false;
    }
    _upperHalfCircle = scrollviewbar::builtinSprite(kHalfCircleKey, barimages::kHalfCircle, barimages::kHalfCircleSize);
    _upperHalfCircle->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(_upperHalfCircle);

    _lowerHalfCircle = Sprite::createWithTexture(_upperHalfCircle->getTexture(), _upperHalfCircle->getTextureRect(),
                                                 _upperHalfCircle->isTextureRectRotated());
    if (_lowerHalfCircle == nullptr) {
        _lowerHalfCircle = Sprite::create();
    }
    _lowerHalfCircle->setScaleY(-1.0f);
    _lowerHalfCircle->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(_lowerHalfCircle);

    _body = scrollviewbar::builtinSprite(kBodyKey, barimages::kBody, barimages::kBodySize);
    _body->setAnchorPoint(Vec2(0.5f, 0.0f));
    addProtectedChild(_body);

    setColor(kDefaultColor);
    updateForScroll(Vec2::ZERO);
    // updateForScroll may just have shown the bar and started the countdown; undoing both keeps a
    // new bar hidden until the first scroll.
    showOpacity(0);
    _autoHideRemaining = 0.0f;
    if (_direction == static_cast<int32_t>(ScrollView::Direction::HORIZONTAL)) {
        // The bar is built along its local y axis; a clockwise quarter turn points that axis
        // right, so the length grows from the left end.
        setRotation(90.0f);
    }
    return true;
}

void ScrollViewBar::onEnter() {
    ProtectedNode::onEnter();
    scheduleUpdate();
}

void ScrollViewBar::showOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    const uint8_t parentOpacity =
        _parent != nullptr && _cascadeOpacityEnabled && _parent->isCascadeOpacityEnabled() ? _parent->getDisplayedOpacity()
                                                                                             : 255;
    updateDisplayedOpacity(parentOpacity);
}

void ScrollViewBar::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base call comes first because it computes the _displayedOpacity passed on below.
    ProtectedNode::updateDisplayedOpacity(parentOpacity);
    for (Node* child : _protectedChildren) {
        child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void ScrollViewBar::updateDisplayedColor(const Color3B& parentColor) {
    ProtectedNode::updateDisplayedColor(parentColor);
    for (Node* child : _protectedChildren) {
        child->updateDisplayedColor(_displayedColor);
    }
}

void ScrollViewBar::setWidth(float width) {
    const float bodyWidth = _body->getContentSize().width;
    const float scale = bodyWidth > 0.0f ? width / bodyWidth : 1.0f;
    // Only x changes here, since the body's y scale carries the length set by updateForScroll. A
    // body 8 wide asked for 12 gets 1.5.
    _body->setScaleX(scale);
    _upperHalfCircle->setScale(scale);
    // The negative scale keeps this cap upside down, as init set it.
    _lowerHalfCircle->setScale(-scale);
}

float ScrollViewBar::getWidth() const { return _body->getBoundingBox().size.width; }

void ScrollViewBar::setAutoHideEnabled(bool enabled) {
    if (_autoHideEnabled == enabled) {
        return;
    }
    _autoHideEnabled = enabled;
    if (!enabled) {
        showOpacity(255);
    } else if (!_touching && !(_autoHideRemaining > 0.0f)) {
        showOpacity(0);
    }
}

void ScrollViewBar::setCornerOffset(const Vec2& offset) {
    if (_direction == static_cast<int32_t>(ScrollView::Direction::VERTICAL)) {
        // For a vertical bar x is the distance from the view's right edge and y the gap kept at
        // both track ends; a horizontal bar swaps the roles.
        _marginFromBoundary = offset.x;
        _marginForLength = offset.y;
    } else {
        _marginForLength = offset.x;
        _marginFromBoundary = offset.y;
    }
}

Vec2 ScrollViewBar::getCornerOffset() const {
    if (_direction == static_cast<int32_t>(ScrollView::Direction::VERTICAL)) {
        return Vec2(_marginFromBoundary, _marginForLength);
    }
    return Vec2(_marginForLength, _marginFromBoundary);
}

void ScrollViewBar::onTouchBegan() {
    if (_autoHideEnabled) {
        _touching = true;
    }
}

void ScrollViewBar::onTouchEnded() {
    if (!_autoHideEnabled) {
        return;
    }
    _touching = false;
    // Only a running countdown restarts, so a touch that scrolled nothing does not wake a hidden
    // bar.
    if (_autoHideRemaining > 0.0f) {
        _autoHideRemaining = _autoHideTime;
    }
}

void ScrollViewBar::updateForScroll(const Vec2& outOfBoundary) {
    if (_parent == nullptr) {
        return;
    }
    if (_autoHideEnabled) {
        _autoHideRemaining = _autoHideTime;
        showOpacity(_opacity);
    }
    const bool vertical = _direction == static_cast<int32_t>(ScrollView::Direction::VERTICAL);
    const Size innerSize = _parent->getInnerContainerSize();
    const Size viewSize = _parent->getContentSize();
    const Vec2 innerPosition = _parent->getInnerContainerPosition();
    const float inner = vertical ? innerSize.height : innerSize.width;
    const float view = vertical ? viewSize.height : viewSize.width;
    const float out = vertical ? outOfBoundary.y : outOfBoundary.x;
    // The container moves to negative coordinates as the view advances, so the negated value grows
    // from 0 to inner - view.
    const float position = -(vertical ? innerPosition.y : innerPosition.x);

    // Each point beyond an edge counts twenty times, so the bar shrinks quickly.
    const float lengthDenominator = out != 0.0f ? inner + std::fabs(out) * 20.0f : inner;
    // With inner 1000, view 200 and end margin 20, the length is 0.2 * 160 = 32; 50 points of
    // overshoot double the denominator and halve it to 16.
    const float length =
        lengthDenominator != 0.0f ? view / lengthDenominator * std::fabs(view - 2.0f * _marginForLength) : 0.0f;
    // Adding the overshoot keeps the ratio at 1 past the far edge, while the clamp holds it at 0
    // before the near one. Content that exactly fits gives 0 here and leaves the ratio at 0.
    const float positionDenominator = out != 0.0f ? inner - view + std::fabs(out) : inner - view;
    float ratio = 0.0f;
    if (positionDenominator != 0.0f) {
        ratio = std::clamp(position / positionDenominator, 0.0f, 1.0f);
    }
    // Continuing the example without overshoot, position 400 gives ratio 0.5 and track (200 - 32 -
    // 40) * 0.5 + 20 = 84.
    const float track = (view - length - 2.0f * _marginForLength) * ratio + _marginForLength;
    _length = length;
    if (vertical) {
        setPosition(Vec2(_parent->getContentSize().width - _marginFromBoundary, track));
    } else {
        setPosition(Vec2(track, _marginFromBoundary));
    }
    const float bodyHeight = _body->getTextureRect().size.height;
    _body->setScaleY(bodyHeight > 0.0f ? length / bodyHeight : 0.0f);
    // The lower cap stays at the bar's origin; only the upper one follows the body's end.
    _upperHalfCircle->setPositionY(_body->getPositionY() + length);
}

void ScrollViewBar::update(float delta) {
    if (!_autoHideEnabled || !(_autoHideRemaining > 0.0f) || _touching) {
        return;
    }
    _autoHideRemaining -= delta;
    // A remainder longer than _autoHideTime leaves the opacity alone until it has run down to that
    // length. From there the fade is linear: 0.1 left of 0.2 with _opacity 102 shows 51.
    if (_autoHideRemaining <= _autoHideTime) {
        _autoHideRemaining = std::max(_autoHideRemaining, 0.0f);
        const float share = _autoHideTime > 0.0f ? _autoHideRemaining / _autoHideTime : 0.0f;
        showOpacity(static_cast<uint8_t>(share * static_cast<float>(_opacity)));
    }
}

}  // namespace ax::ui
