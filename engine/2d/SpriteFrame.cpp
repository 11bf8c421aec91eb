/*
 * Builds frames that hold a reference to their texture and keep their geometry both in points and
 * in pixels.
 */
#include "2d/SpriteFrame.h"

#include "base/Autoreleased.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"

namespace ax {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    auto* frame = new SpriteFrame();
    return detail::autoreleaseIf(frame, frame->init(texture, rect, rotated, offset, originalSize));
}

SpriteFrame::~SpriteFrame() {
    if (_texture != nullptr) {
        _texture->release();
    }
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    if (texture == nullptr) {
        return false;
    }
    _texture = texture;
    // Balanced by the release in the destructor, which tests for null because a failed init leaves
    // _texture unset.
    _texture->retain();
    _rect = rect;
    // The pixel values are worked out once, from the scale factor at this moment: at 2, a width of
    // 32 points is stored as 64 pixels.
    const float scale = Director::getInstance()->getContentScaleFactor();
    _rectInPixels = Rect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale,
                         rect.size.height * scale);
    _rotated = rotated;
    _offset = offset;
    _originalSize = originalSize;
    _originalSizeInPixels = Size(originalSize.width * scale, originalSize.height * scale);
    return true;
}

}  // namespace ax
