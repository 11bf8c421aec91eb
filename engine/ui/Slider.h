// ax::ui::Slider: a horizontal slider with a track (the bar), a filled part that grows from the
// left (the progress bar) and a ball dragged along the track. The value is a whole percent from
// 0 to 100; a press or drag on the track sets it from the finger's place.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/Rect.h"
#include "ui/Widget.h"

namespace ax {
class Sprite;
}

namespace ax::ui {

class Scale9Sprite;

class Slider : public Widget {
public:
    enum class EventType : int32_t { ON_PERCENTAGE_CHANGED = 0, ON_SLIDEBALL_DOWN = 1, ON_SLIDEBALL_UP = 2, ON_SLIDEBALL_CANCEL = 3 };
    using ccSliderCallback = std::function<void(Object*, EventType)>;

    static Slider* create();
    ~Slider() override;

    std::string description() const override;
    bool init() override;

    // --- Images (a name and where to find it) --------------------------------------------------------
    void loadBarImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    void loadProgressBarImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    void loadBallNormalImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    void loadBallPressedImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    void loadBallDisabledImage(std::string_view name, TextureResType type = TextureResType::LOCAL);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsetsBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsBarRenderer() const { return _capInsetsBarRenderer; }
    void setCapInsetProgressBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsProgressBarRenderer() const { return _capInsetsProgressBarRenderer; }

    // --- Value ---------------------------------------------------------------------------------------
    // Clamped to 0 … the maximum; a change sends the percent-changed event.
    void setPercent(int32_t percent);
    int32_t getPercent() const { return _percent; }
    int32_t getMaxPercent() const { return _maxPercent; }
    void setEventCallback(const ccSliderCallback& callback) { _eventCallback = callback; }
    using Widget::setEventCallback;

    // --- Touches -------------------------------------------------------------------------------------
    // Inside the ball (also where it sticks out of the track) or inside the track.
    bool hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const override;
    using Widget::hitTest;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    void setIgnoreSize(bool ignore) override;
    Node* getRendererNode() override;
    Size getRendererSize() const override;

    // The renderers, for tests and readers.
    Scale9Sprite* getBarRenderer() const { return _barRenderer; }
    Scale9Sprite* getProgressBarRenderer() const { return _progressBarRenderer; }
    Sprite* getSlidBallNormalRenderer() const { return _slidBallNormalRenderer; }
    Sprite* getSlidBallPressedRenderer() const { return _slidBallPressedRenderer; }
    Sprite* getSlidBallDisabledRenderer() const { return _slidBallDisabledRenderer; }
    Node* getSlidBallRenderer() const { return _slidBallRenderer; }
    float getBarLength() const { return _barLength; }

protected:
    Slider();

    void onSizeChanged() override;
    void createRenderers() override;
    void showNormalState() override;
    void showPressedState() override;
    void showDisabledState() override;
    void updateRenderers() override;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    void refreshSliderVisual();
    void sendEvent(EventType event);
    // The whole percent at the point's place along the track, clamped to 0 … the maximum.
    int32_t percentAt(const Vec2& point) const;
    void loadBallImage(Sprite* sprite, std::string_view name, TextureResType type);
    void fitBar();
    void fitProgressBar();

    Scale9Sprite* _barRenderer = nullptr;
    Scale9Sprite* _progressBarRenderer = nullptr;
    Size _barTextureSize;
    Rect _barTextureRect;
    Size _progressBarTextureSize;
    Rect _progressBarTextureRect;
    Sprite* _slidBallNormalRenderer = nullptr;
    Sprite* _slidBallPressedRenderer = nullptr;
    Sprite* _slidBallDisabledRenderer = nullptr;
    Node* _slidBallRenderer = nullptr;
    float _barLength = 0.0f;
    int32_t _percent = 0;
    int32_t _maxPercent = 100;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    float _zoomScale = 0.1f;
    float _sliderBallNormalTextureScaleX = 1.0f;
    float _sliderBallNormalTextureScaleY = 1.0f;
    bool _isSliderBallPressedTextureLoaded = false;
    bool _isSliderBallDisabledTexturedLoaded = false;
    Rect _capInsetsBarRenderer;
    Rect _capInsetsProgressBarRenderer;
    ccSliderCallback _eventCallback;
    TextureResType _barTexType = TextureResType::LOCAL;
    TextureResType _progressBarTexType = TextureResType::LOCAL;
    TextureResType _ballNTexType = TextureResType::LOCAL;
    TextureResType _ballPTexType = TextureResType::LOCAL;
    TextureResType _ballDTexType = TextureResType::LOCAL;
    bool _barRendererAdaptDirty = true;
    bool _progressBarRendererDirty = true;
    std::string _textureFile;
    std::string _progressBarTextureFile;
    std::string _slidBallNormalTextureFile;
    std::string _slidBallPressedTextureFile;
    std::string _slidBallDisabledTextureFile;
};

}  // namespace ax::ui
