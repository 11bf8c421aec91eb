// ax::SpriteFrame: one picture of a texture, as a sprite shows it: the rectangle it occupies
// in the texture (in points; in pixels through the content scale factor), whether it is stored
// turned by 90° clockwise, and how it sits in its untrimmed size (an offset from the centre).
#pragma once

#include "2d/Forward.h"
#include "base/Object.h"
#include "base/Rect.h"
#include "base/Vec2.h"

namespace ax {

class SpriteFrame : public Object {
public:
    // The whole rectangle `rect` of the texture, untrimmed, autoreleased; null without a texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    // A trimmed picture: `rect` in the texture, `offset` of its centre from the centre of
    // `originalSize`; all in points. Autoreleased; null without a texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    const Rect& getRect() const { return _rect; }
    const Rect& getRectInPixels() const { return _rectInPixels; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    // The untrimmed size through the content scale factor.
    const Size& getOriginalSizeInPixels() const { return _originalSizeInPixels; }
    // An anchor point the sheet gives for the frame; a sprite showing the frame adopts it.
    bool hasAnchorPoint() const { return _hasAnchorPoint; }
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    void setAnchorPoint(const Vec2& anchorPoint) {
        _anchorPoint = anchorPoint;
        _hasAnchorPoint = true;
    }

private:
    SpriteFrame() = default;
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    Texture2D* _texture = nullptr;
    Rect _rect;
    Rect _rectInPixels;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    Size _originalSizeInPixels;
    Vec2 _anchorPoint;
    bool _hasAnchorPoint = false;
};

}  // namespace ax
