/*
 * Blends two colours across a rectangle by computing a colour for each corner of the sprite's
 * quad. The setters store their value and recompute all four corners at once. The start colour is
 * the node's displayed colour, while the end colour and both end opacities are kept here.
 */
#include "2d/LayerGradient.h"


#include <cmath>

#include <fmt/format.h>

#include "base/Autoreleased.h"
#include "base/Director.h"

namespace ax {

namespace {

constexpr float kSqrt2 = 1.4142135f;
constexpr float kTwoSqrt2 = 2.828427f;

// One channel of E + (S - E) × t, scaled to a byte by truncation (low 8 bits kept).
uint8_t mixChannel(float start, float end, float t) {
    // From 1 to 0 at t = 0.5 this gives 127.5, stored as 127.
    return static_cast<uint8_t>(static_cast<int>((end + (start - end) * t) * 255.0f) & 0xFF);
}

}  // namespace

LayerGradient::LayerGradient() = default;

LayerGradient::~LayerGradient() = default;

LayerGradient* LayerGradient::create() {
    auto* layer = new LayerGradient();
    return detail::autoreleaseIf(layer, layer->init());
}

bool LayerGradient::init() {
    // The gradient's settings come before initWithColor, so a corner update during that call
    // already uses them.
    _endColor = Color3B::BLACK;
    _startOpacity = 255;
    _endOpacity = 255;
    _alongVector = Vec2(0.0f, -1.0f);
    _compressedInterpolation = true;
    const Size size = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 255), size.width, size.height);
}

std::string LayerGradient::description() const {
    return fmt::format("<LayerGradient | Tag = {}>", _tag);
}

void LayerGradient::setEndColor(const Color3B& color) {
    _endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
    _startOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
    _endOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Vec2& alongVector) {
    _alongVector = alongVector;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compressed) {
    _compressedInterpolation = compressed;
    updateColor();
}

void LayerGradient::updateColor() {
    const float h = _alongVector.length();
    // A zero vector has no direction and would divide by zero below, so the corners keep their
    // last colours.
    if (h == 0.0f) {
        return;
    }
    Vec2 u(_alongVector.x / h, _alongVector.y / h);
    if (_compressedInterpolation) {
        // Stretches the vector until |x| + |y| is √2, which makes t reach 0 and 1 at the corners.
        // For (0, -1) the result is (0, -1.414): the top corners get t = 1, the bottom ones t = 0.
        // Unstretched, they would get about 0.85 and 0.15.
        const float scale = kSqrt2 / (std::fabs(u.x) + std::fabs(u.y));
        u = Vec2(u.x * scale, u.y * scale);
    }

    const float opacity = _displayedOpacity / 255.0f;
    const float start[4] = {_displayedColor.r / 255.0f, _displayedColor.g / 255.0f, _displayedColor.b / 255.0f,
                            _startOpacity * opacity / 255.0f};
    const float end[4] = {_endColor.r / 255.0f, _endColor.g / 255.0f, _endColor.b / 255.0f,
                          _endOpacity * opacity / 255.0f};

    auto colorAt = [&](float t) {
        return Color4B(mixChannel(start[0], end[0], t), mixChannel(start[1], end[1], t),
                       mixChannel(start[2], end[2], t), mixChannel(start[3], end[3], t));
    };
    // t is 1 for the pure start colour and 0 for the pure end colour. The corner lying furthest
    // against the vector gets the largest t.
    _quad.tl.color = colorAt((u.x - u.y + kSqrt2) / kTwoSqrt2);
    _quad.bl.color = colorAt((u.x + u.y + kSqrt2) / kTwoSqrt2);
    _quad.tr.color = colorAt((-u.x - u.y + kSqrt2) / kTwoSqrt2);
    _quad.br.color = colorAt((-u.x + u.y + kSqrt2) / kTwoSqrt2);
    // The quad is kept by this layer alone (no batch node draws it).
    _dirty = true;
}

}  // namespace ax
