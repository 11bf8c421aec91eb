// ax::ui::Scale9Sprite: the image renderer of widgets that stretch artwork.
//
// A sprite drawn whole (simple) or sliced in nine (slice): cap insets divide the image, the
// corners keep their size, the edges stretch one way and the centre both. The slicing itself
// is the sprite's centre-rectangle mode; this class keeps the insets in image space (as
// distances from the untrimmed edges), clamps them, turns them into the sprite's centre
// rectangle (trimmed frames included), picks up the insets nine-patch images carry, and has a
// grey state for disabled looks. Zero insets mean thirds. Loading keeps the current insets.
//
// An image or frame that cannot be loaded is logged and leaves the sprite empty.
#pragma once

#include <cstdint>
#include <string_view>

#include "2d/Sprite.h"
#include "base/Rect.h"

namespace ax {
class SpriteFrame;
}

namespace ax::ui {

class Scale9Sprite : public Sprite {
public:
    enum class State : int32_t { NORMAL = 0, GRAY = 1 };
    enum class RenderingType : int32_t { SIMPLE = 0, SLICE = 1 };

    // An empty nine-slice sprite (slice rendering, zero insets), autoreleased.
    static Scale9Sprite* create();
    ~Scale9Sprite() override;

    // The sprite's init, then the zero insets.
    bool init() override;

    // --- Loading (each keeps the insets it had, unless the image carries its own) --------------------
    bool initWithFile(std::string_view file);
    bool initWithFile(std::string_view file, const Rect& rect);
    // Zero rect: the whole file.
    bool initWithFile(std::string_view file, const Rect& rect, const Rect& capInsets);
    bool initWithFile(const Rect& capInsets, std::string_view file);
    bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    bool initWithSpriteFrameName(std::string_view name);
    bool initWithSpriteFrameName(std::string_view name, const Rect& capInsets);
    // A frame of `sprite`'s texture (zero rect: the whole texture); without a sprite only the
    // insets are kept.
    bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& untrimmedSize,
              const Rect& capInsets);
    bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    using Sprite::setSpriteFrame;
    void setSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

    // --- Slicing ------------------------------------------------------------------------------------------
    // Insets as a rectangle in the untrimmed image; zero means thirds. Clamped to the image.
    void setCapInsets(const Rect& capInsets);
    // The rectangle of the current insets.
    Rect getCapInsets() const;
    float getInsetLeft() const { return _insetLeft; }
    float getInsetRight() const { return _insetRight; }
    float getInsetTop() const { return _insetTop; }
    float getInsetBottom() const { return _insetBottom; }
    void setRenderingType(RenderingType type);
    RenderingType getRenderingType() const { return _renderingType; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _renderingType == RenderingType::SLICE; }
    // The size the image is stretched or sliced to.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }
    // Normal (the plain program) or grey.
    void setState(State state);
    State getState() const { return _state; }
    bool isNinePatch() const { return _isPatch9; }
    Scale9Sprite* getSprite() { return this; }
    // The frame shown: the sprite frame, or a frame of the texture the sprite was loaded from.
    SpriteFrame* getShownFrame() const;
    // Gives `other` this sprite's frame, insets, rendering type, state and node settings.
    void copySettingsTo(Scale9Sprite* other) const;

protected:
    Scale9Sprite() = default;

    // After a load: the nine-patch insets the texture carries, else the given ones.
    void applyInsets(const Rect& capInsets);
    // Loads through `load`; on failure logs `what` and leaves the sprite empty.
    template <class Load>
    bool loadKeepingInsets(Load&& load, std::string_view what, const Rect* capInsets);
    Size untrimmedSize() const;
    // A file (a zero rect: the whole of it) or a frame by name, keeping the insets.
    bool loadFile(std::string_view file, const Rect& rect, const Rect* capInsets);
    bool loadFrameName(std::string_view name, const Rect* capInsets);
    // The whole image file, through the texture cache; false when it cannot be loaded.
    bool showTextureOf(std::string_view file);
    bool isPolygon() const;

    bool _isPatch9 = false;
    float _insetLeft = 0.0f;
    float _insetRight = 0.0f;
    float _insetTop = 0.0f;
    float _insetBottom = 0.0f;
    State _state = State::NORMAL;
    RenderingType _renderingType = RenderingType::SLICE;
};

}  // namespace ax::ui
