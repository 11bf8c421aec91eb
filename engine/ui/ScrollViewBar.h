// ax::ui::ScrollViewBar: the thin rounded indicator a scroll view shows along its right edge
// (vertical) or bottom edge (horizontal). Its length is the visible share of the content, its
// place along the track where the view is; it shrinks quickly while the content is dragged
// beyond an edge and fades out shortly after scrolling stops. It draws from two built-in
// pictures (a half disc for the caps, a strip for the body), so it needs no art files, and takes
// its colour from the node's colour.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "base/ProtectedNode.h"
#include "base/Vec2.h"

namespace ax {
class Sprite;
}

namespace ax::ui {

class ScrollView;

class ScrollViewBar : public ProtectedNode {
public:
    // Texture-cache keys of the two built-in pictures.
    static constexpr const char* kHalfCircleKey = "/__halfCircleImage";
    static constexpr const char* kBodyKey = "/__bodyImage";
    static const Color3B kDefaultColor;

    // A bar for `parent` along the direction (vertical or horizontal); null when init fails.
    static ScrollViewBar* create(ScrollView* parent, int32_t direction);
    ~ScrollViewBar() override;

    bool init() override;
    void onEnter() override;
    void update(float delta) override;

    // Fits length and place to the parent's content and the out-of-boundary amount; shows the
    // bar when it hides itself.
    virtual void updateForScroll(const Vec2& outOfBoundary);

    // The bar's thickness in points (12 at scale 1).
    void setWidth(float width);
    float getWidth() const;
    // The opacity shown while visible (102 at first); what shows now changes at the next scroll.
    void setOpacity(uint8_t opacity) override { _opacity = opacity; }
    uint8_t getOpacity() const override { return _opacity; }
    void setAutoHideEnabled(bool enabled);
    bool isAutoHideEnabled() const { return _autoHideEnabled; }
    void setAutoHideTime(float seconds) { _autoHideTime = seconds; }
    float getAutoHideTime() const { return _autoHideTime; }
    // (distance of the centre line from the edge, free space at each track end), as x and y of
    // a vertical bar; swapped for a horizontal one.
    void setCornerOffset(const Vec2& offset);
    Vec2 getCornerOffset() const;
    void onTouchBegan();
    void onTouchEnded();

    // Colour and opacity reach the three sprites.
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    // What the bar shows, for tests and the scroll view's clone.
    int32_t getDirection() const { return _direction; }
    float getLength() const { return _length; }
    float getAutoHideRemaining() const { return _autoHideRemaining; }
    bool isTouching() const { return _touching; }

private:
    ScrollViewBar(ScrollView* parent, int32_t direction);
    // Sets what shows now, leaving the configured opacity alone.
    void showOpacity(uint8_t opacity);

    ScrollView* _parent;
    int32_t _direction;
    Sprite* _upperHalfCircle = nullptr;
    Sprite* _lowerHalfCircle = nullptr;
    Sprite* _body = nullptr;
    uint8_t _opacity = 102;
    float _marginFromBoundary = 20.0f;
    float _marginForLength = 20.0f;
    bool _touching = false;
    bool _autoHideEnabled = true;
    float _autoHideTime = 0.2f;
    float _autoHideRemaining = 0.0f;
    float _length = 0.0f;
};

}  // namespace ax::ui
