#include "2d/Sprite.h"

#include <fmt/format.h>

#include "base/Autoreleased.h"

namespace ax {

Sprite::Sprite() = default;

Sprite::~Sprite() = default;

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    return detail::autoreleaseIf(sprite, sprite->init());
}

std::string Sprite::description() const {
    return fmt::format("<Sprite | Tag = {}>", _tag);
}

bool Sprite::init() {
    Node::init();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _quad = SpriteQuad{};
    const Color4B white = Color4B::WHITE;
    _quad.tl.color = _quad.bl.color = _quad.tr.color = _quad.br.color = white;
    setTextureRect(Rect::ZERO, false, Size::ZERO);
    return true;
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    _rect = rect;

    // The rectangle sits centred in the untrimmed size.
    const float x1 = (untrimmedSize.width - rect.size.width) / 2.0f;
    const float y1 = (untrimmedSize.height - rect.size.height) / 2.0f;
    const float x2 = x1 + rect.size.width;
    const float y2 = y1 + rect.size.height;
    _quad.bl.position = Vec3(x1, y1, 0.0f);
    _quad.br.position = Vec3(x2, y1, 0.0f);
    _quad.tl.position = Vec3(x1, y2, 0.0f);
    _quad.tr.position = Vec3(x2, y2, 0.0f);

    // Without a texture there is nothing to sample; the coordinates stay at the unit square.
    _quad.bl.texCoords = Vec2(0.0f, 1.0f);
    _quad.br.texCoords = rotated ? Vec2(0.0f, 0.0f) : Vec2(1.0f, 1.0f);
    _quad.tl.texCoords = rotated ? Vec2(1.0f, 1.0f) : Vec2(0.0f, 0.0f);
    _quad.tr.texCoords = Vec2(1.0f, 0.0f);
    _dirty = true;
}

void Sprite::updateColor() {
    const Color4B color(_displayedColor, _displayedOpacity);
    _quad.tl.color = color;
    _quad.bl.color = color;
    _quad.tr.color = color;
    _quad.br.color = color;
    // The quad is kept by this sprite alone (no batch node draws it).
    _dirty = true;
}

}  // namespace ax
