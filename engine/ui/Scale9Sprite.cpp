// Scale9Sprite: cap insets kept in image space and turned into the sprite's centre rectangle.
//
// With W × H the untrimmed size, rw × rh the texture rectangle and (ox, oy) the trimmed
// picture's offset from the untrimmed centre, an inset rectangle (x, y, w, h) becomes the
// centre rectangle (x − (ox + (W − rw)/2), y − ((H − rh)/2 − oy), w, h), clipped to the
// texture rectangle.
#include "ui/Scale9Sprite.h"

#include <cmath>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "base/Autoreleased.h"
#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include <algorithm>

namespace ax::ui {

namespace scale9sprite {

constexpr uint32_t kPlainProgram = 5;
constexpr uint32_t kGreyProgram = 15;

}  // namespace scale9sprite

Scale9Sprite::~Scale9Sprite() = default;

Scale9Sprite* Scale9Sprite::create() {
    auto* sprite = new Scale9Sprite();
    return detail::autoreleaseIf(sprite, sprite->init());
}

// Rect::ZERO asks setCapInsets for the default split into thirds.
bool Scale9Sprite::init() {
    if (!Sprite::init()) {
        return false;
    }
    applyInsets(Rect::ZERO);
    return true;
}

bool Scale9Sprite::isPolygon() const { return getRenderMode() == RenderMode::POLYGON; }

Size Scale9Sprite::untrimmedSize() const { return getUntrimmedSize(); }

// --- Loading -------------------------------------------------------------------------------------------

template <class Load>
bool Scale9Sprite::loadKeepingInsets(Load&& load, std::string_view what, const Rect* capInsets) {
    // Must be read before the load, since getCapInsets works from the current size. If a 90 × 90
    // sprite with borders of 30 loads a 120 × 120 image without given insets, it keeps the
    // rectangle (30, 30, 30, 30), so the right and bottom borders become 60.
    const Rect kept = capInsets != nullptr ? *capInsets : getCapInsets();
    if (!load()) {
        log(LogLevel::Warn, "{}Scale9Sprite: can't load {}; the image stays empty\n", what);
        // A failed load leaves an empty sprite rather than the former picture, but still applies
        // the insets, so a later load that is given none can pick them up.
        Sprite::init();
        setTexture(nullptr);
        _isPatch9 = false;
        applyInsets(kept);
        return false;
    }
    applyInsets(kept);
    return true;
}

namespace scale9sprite {

Texture2D* loadTexture(std::string_view file) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // An empty name or a missing cache gives null, which the callers treat as a failed load.
    return file.empty() || cache == nullptr ? nullptr : cache->addImage(file);
}

std::string quoted(std::string_view kind, std::string_view name) {
    std::string text(kind);
    text += " \"";
    text += name;
    text += "\"";
    return text;
}

}  // namespace scale9sprite

bool Scale9Sprite::showTextureOf(std::string_view file) {
    Texture2D* texture = scale9sprite::loadTexture(file);
    return texture != nullptr && Sprite::initWithTexture(texture);
}

bool Scale9Sprite::loadFile(std::string_view file, const Rect& rect, const Rect* capInsets) {
    // The lambda captures by reference, which is fine because loadKeepingInsets calls it before
    // returning and does not store it.
    return loadKeepingInsets(
        [&] {
            if (!showTextureOf(file)) {
                return false;
            }
            // A zero rectangle means the whole image, which initWithTexture already shows.
            if (!rect.equals(Rect::ZERO)) {
                setTextureRect(rect, false, rect.size);
            }
            return true;
        },
        scale9sprite::quoted("image", file), capInsets);
}

bool Scale9Sprite::loadFrameName(std::string_view name, const Rect* capInsets) {
    return loadKeepingInsets(
        [&] {
            SpriteFrame* frame = name.empty() ? nullptr : SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
            if (frame == nullptr || !Sprite::init()) {
                return false;
            }
            // Shows just the frame; the insets follow in loadKeepingInsets, once the new size is
            // in place.
            Sprite::setSpriteFrame(frame);
            return true;
        },
        scale9sprite::quoted("sprite frame", name), capInsets);
}

bool Scale9Sprite::initWithFile(std::string_view file) { return loadFile(file, Rect::ZERO, nullptr); }

bool Scale9Sprite::initWithFile(std::string_view file, const Rect& rect) { return loadFile(file, rect, nullptr); }

bool Scale9Sprite::initWithFile(std::string_view file, const Rect& rect, const Rect& capInsets) {
    return loadFile(file, rect, &capInsets);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, std::string_view file) {
    return loadFile(file, Rect::ZERO, &capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return loadKeepingInsets(
        [&] {
            if (frame == nullptr || !Sprite::init()) {
                return false;
            }
            Sprite::setSpriteFrame(frame);
            return true;
        },
        "a null sprite frame", &capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(std::string_view name) { return loadFrameName(name, nullptr); }

bool Scale9Sprite::initWithSpriteFrameName(std::string_view name, const Rect& capInsets) {
    return loadFrameName(name, &capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& untrimmed,
                        const Rect& capInsets) {
    // The given sprite serves only as a source of the texture. A frame is made from it, so that
    // rotation, offset and untrimmed size are kept, and it takes the usual path through
    // initWithSpriteFrame.
    if (sprite != nullptr && sprite->getTexture() != nullptr) {
        Texture2D* texture = sprite->getTexture();
        const Rect area = rect.equals(Rect::ZERO) ? Rect(Vec2::ZERO, texture->getContentSize()) : rect;
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, area, rotated, offset, untrimmed);
        return initWithSpriteFrame(frame, capInsets);
    }
    if (!Sprite::init()) {
        return false;
    }
    // Without a texture only the rectangle and the insets are set up; rotation, offset and
    // untrimmed size are not used.
    setTextureRect(rect, false, rect.size);
    if (!_isPatch9) {
        setCapInsets(capInsets);
    }
    return true;
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets) {
    return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets) {
    return init(sprite, rect, false, Vec2::ZERO, rect.size, capInsets);
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    Sprite::setSpriteFrame(frame);
    // Comes second because the insets are measured against the new frame's size. It bypasses
    // applyInsets, so insets stored in a nine-patch texture are not looked up here.
    setCapInsets(capInsets);
}

// Prefers the insets stored in a nine-patch texture over those passed in. It expects a freshly
// loaded rectangle: a second call on the same one would trim the border again.
void Scale9Sprite::applyInsets(const Rect& capInsets) {
    if (_texture != nullptr && _texture->isContain9PatchInfo()) {
        const Rect stored = _texture->getSpriteFrameCapInset(getSpriteFrame());
        if (!stored.equals(Rect::ZERO)) {
            // Drop the one-pixel marker border of the nine-patch image.
            const Rect area = _rect;
            // An area of (0, 0, 34, 34) becomes (1.3, 1.3, 32, 32). The untrimmed size shrinks as
            // well, so the stored insets, applied next, are measured without the border.
            setTextureRect(Rect(area.origin.x + 1.3f, area.origin.y + 1.3f, area.size.width - 2.0f,
                                area.size.height - 2.0f),
                           _rectRotated, Size(area.size.width - 2.0f, area.size.height - 2.0f));
            _isPatch9 = true;
            setCapInsets(stored);
        }
    }
    if (!_isPatch9) {
        setCapInsets(capInsets);
    }
}

// --- Slicing ------------------------------------------------------------------------------------------

Rect Scale9Sprite::getCapInsets() const {
    // The inverse of setCapInsets: only the four borders are stored, and the centre follows from
    // the size. With a width of 90 and borders of 30 and 30, the centre is 30 wide.
    const Size size = untrimmedSize();
    return Rect(_insetLeft, _insetTop, size.width - _insetLeft - _insetRight, size.height - _insetTop - _insetBottom);
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
    const Size size = untrimmedSize();
    const float W = size.width;
    const float H = size.height;
    Rect insets = capInsets;
    // A zero rectangle stands for "not given" and splits the picture into thirds, so 90 × 60 gives
    // (30, 20, 30, 20).
    if (insets.equals(Rect::ZERO)) {
        insets = Rect(W / 3.0f, H / 3.0f, W / 3.0f, H / 3.0f);
    }
    // An origin beyond the picture falls back to 0, and an extent larger than the picture to 1.
    // For W = 90, x = 100 and a width of 120 become 0 and 1, which leaves a right border of 89.
    const float left = insets.origin.x <= W ? insets.origin.x : 0.0f;
    const float top = insets.origin.y <= H ? insets.origin.y : 0.0f;
    const float width = insets.size.width > W ? 1.0f : insets.size.width;
    const float height = insets.size.height > H ? 1.0f : insets.size.height;
    _insetLeft = left;
    _insetTop = top;
    _insetRight = W - left - width;
    _insetBottom = H - top - height;

    const float rw = _rect.size.width;
    const float rh = _rect.size.height;
    const Vec2 offset = _unflippedOffsetPositionFromCenter;
    // With W = 100, rw = 80, offset.x = 5 and left = 30, x0 is 30 - (5 + 10) = 15. The vertical
    // offset has the opposite sign, because insets count down from the top: the same numbers give
    // y0 = 30 - (10 - 5) = 25.
    const float x0 = left - (offset.x + (W - rw) / 2.0f);
    const float y0 = top - ((H - rh) / 2.0f - offset.y);
    const float x = std::max(x0, 0.0f);
    const float y = std::max(y0, 0.0f);
    // Measured from the unclipped x0, so clipping the left side does not shift the right edge.
    // With x0 = -5 and a width of 40, the centre runs from 0 to 35.
    const float right = std::min(x0 + width, rw);
    const float upper = std::min(y0 + height, rh);
    // The borders above are stored in any mode, but the centre rectangle is changed only while
    // slicing. setRenderingType rebuilds it from them later.
    if (_renderingType == RenderingType::SLICE && !isPolygon()) {
        setCenterRect(Rect(x, y, right - x, upper - y));
    }
}

void Scale9Sprite::setRenderingType(RenderingType type) {
    if (isPolygon() || type == _renderingType) {
        return;
    }
    // Must be set before setCapInsets, which tests it before touching the centre rectangle.
    _renderingType = type;
    if (type == RenderingType::SLICE) {
        setCapInsets(getCapInsets());
    } else {
        // The whole picture becomes the centre, so it stretches evenly with no fixed borders; the
        // stored borders stay for a return to slicing.
        setCenterRectNormalized(Rect(0.0f, 0.0f, 1.0f, 1.0f));
    }
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
    if (isPolygon()) {
        return;
    }
    setRenderingType(enabled ? RenderingType::SLICE : RenderingType::SIMPLE);
    // Runs even if the rendering type was already right, since setRenderingType returns early in
    // that case.
    setStretchEnabled(enabled);
}

void Scale9Sprite::setState(State state) {
    // Avoids setting the same program again when the state does not change.
    if (state == _state) {
        return;
    }
    setBuiltinProgram(state == State::NORMAL ? scale9sprite::kPlainProgram : scale9sprite::kGreyProgram);
    _state = state;
}

// Returns the sprite's own frame, or one made on the spot from its texture and geometry, or null
// if it has neither.
SpriteFrame* Scale9Sprite::getShownFrame() const {
    SpriteFrame* frame = getSpriteFrame();
    if (frame == nullptr && _texture != nullptr) {
        // A sprite loaded from a file shows a frame of its texture.
        frame = SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffsetPositionFromCenter,
                                               untrimmedSize());
    }
    return frame;
}

void Scale9Sprite::copySettingsTo(Scale9Sprite* other) const {
    // The picture goes first, with the insets in the same units. Without a frame or texture
    // neither is copied, and the other sprite keeps its own.
    if (SpriteFrame* frame = getShownFrame()) {
        other->setSpriteFrame(frame, getCapInsets());
    }
    if (!isPolygon()) {
        other->setRenderingType(_renderingType);
    }
    other->_isPatch9 = _isPatch9;
    other->_state = _state;
    // Set after the picture, so that this size is the last one written.
    other->setContentSize(getContentSize());
    other->setPosition(getPosition());
    other->setScaleX(getScaleX());
    other->setScaleY(getScaleY());
    other->setRotation(getRotation());
    // The skews follow setRotation, so where the two differ, their own values are the ones that
    // remain.
    other->setRotationSkewX(getRotationSkewX());
    other->setRotationSkewY(getRotationSkewY());
    other->setColor(getColor());
    other->setOpacity(getOpacity());
}

}  // namespace ax::ui
