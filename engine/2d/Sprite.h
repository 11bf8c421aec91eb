// ax::Sprite: a node that shows a rectangle of a texture as one quad.
//
// The quad keeps four vertices, in the order top-left, bottom-left, top-right, bottom-right,
// each with a position, a 4-byte colour (the displayed colour and opacity) and texture
// coordinates. A sprite made without a texture shows a plain coloured quad.
#pragma once

#include <cstdint>
#include <string>

#include "2d/BlendProtocol.h"
#include "base/Color4B.h"
#include "base/Node.h"
#include "base/Rect.h"
#include "base/Vec3.h"

namespace ax {

// One vertex of a sprite's quad.
struct SpriteVertex {
    Vec3 position;
    Color4B color;
    Vec2 texCoords;
};

// A sprite's quad: top-left, bottom-left, top-right, bottom-right.
struct SpriteQuad {
    SpriteVertex tl;
    SpriteVertex bl;
    SpriteVertex tr;
    SpriteVertex br;
};

class Sprite : public Node, public BlendProtocol {
public:
    // A sprite without a texture and with a zero rectangle, autoreleased.
    static Sprite* create();

    ~Sprite() override;

    // "<Sprite | Tag = <tag>>"
    std::string description() const override;
    // Initialises without a texture and with a zero rectangle; returns true.
    bool init() override;
    // Writes the displayed colour and opacity into the four vertices.
    void updateColor() override;

    // Shows the part `rect` of the texture (rotated when asked), with `untrimmedSize` as the
    // content size; the quad covers the rectangle centred in that size.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }

    const SpriteQuad& getQuad() const { return _quad; }
    // Set when the quad changed and must be written again where it is kept.
    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

protected:
    Sprite();

    Rect _rect;
    bool _rectRotated = false;
    SpriteQuad _quad;
    BlendFunc _blendFunc;
    bool _dirty = false;
};

}  // namespace ax
