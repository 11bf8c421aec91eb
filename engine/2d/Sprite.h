// ax::Sprite: a node that shows a rectangle of a texture as one quad.
//
// The quad keeps four vertices, in the order top-left, bottom-left, top-right, bottom-right,
// each with a position, a 4-byte colour (the displayed colour and opacity) and texture
// coordinates. A sprite made without a texture shows a plain coloured quad (drawn with the
// texture cache's white texture). It draws through one quad command, which the renderer
// batches with its neighbours of the same texture and blending.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "2d/BlendProtocol.h"
#include "base/Color4B.h"
#include "base/Node.h"
#include "base/Rect.h"
#include "base/Vec3.h"

namespace ax {

class SpriteFrame;
class Texture2D;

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
    // The whole texture; null without one.
    static Sprite* createWithTexture(Texture2D* texture);
    // The frame's picture; null without a frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);

    ~Sprite() override;

    // "<Sprite | Tag = <tag>>"
    std::string description() const override;
    // Initialises without a texture and with a zero rectangle; returns true.
    bool init() override;
    // Writes the displayed colour and opacity into the four vertices.
    void updateColor() override;
    // Queues the quad (in the node's transform) with the renderer.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

    // Shows the whole texture, or a plain quad for null. A texture with premultiplied alpha
    // blends with (ONE, ONE_MINUS_SRC_ALPHA), any other with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    // Shows the frame's picture of its texture, placed in the frame's untrimmed size.
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);
    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }

    // Shows the part `rect` (in points) of the texture (stored turned by 90° clockwise when
    // `rotated`), with `untrimmedSize` as the content size; the quad covers the rectangle
    // centred in that size.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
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
    bool initWithTexture(Texture2D* texture);
    void setTextureCoords(const Rect& rectInPoints, bool rotated);

    Texture2D* _texture = nullptr;
    SpriteFrame* _spriteFrame = nullptr;
    // The picture's centre offset from the untrimmed size's centre, in points.
    Vec2 _unflippedOffsetPositionFromCenter;
    // The quad command, its program state and the vertices it reads, made on the first draw.
    struct DrawState;
    std::unique_ptr<DrawState> _drawState;
    Rect _rect;
    bool _rectRotated = false;
    SpriteQuad _quad;
    BlendFunc _blendFunc;
    bool _dirty = false;
};

}  // namespace ax
