/*
 * Draws a track, a filled part and a ball, and turns a finger's place along the track into a whole
 * percent. Loading a track or fill image, resizing and switching nine-slicing leave the fitting to
 * updateRenderers through two dirty flags. The fitting sets _barLength, the length in points that
 * both percentAt and refreshSliderVisual use to go between places and percents. setPercent and the
 * touch handlers store _percent first, then redraw, then send the event, so a callback finds the
 * new value already in place.
 */
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "base/Autoreleased.h"
#include "base/Camera.h"
#include "ui/Scale9Sprite.h"
#include "ui/SpriteSupport.h"
#include "ui/UIHelper.h"

namespace ax::ui {

namespace slider {

// False when either side is zero or negative. The fitting methods ask this before they divide by a
// picture's size.
bool hasArea(const Size& size) { return size.width > 0.0f && size.height > 0.0f; }

// Whether the world point, seen through the camera, falls in the node's own rectangle.
bool pointInNode(const Node* node, const Vec2& point, const Camera* camera) {
    // The rectangle starts at the node's own origin and has its unscaled size; the world-to-node
    // transform accounts for position and scale.
    const Size& size = node->getContentSize();
    return Node::isScreenPointInRect(point, camera, node->getWorldToNodeTransform(), Rect(0, 0, size.width, size.height),
                                     nullptr);
}

}  // namespace slider

Slider::Slider() = default;

Slider::~Slider() = default;

Slider* Slider::create() {
    auto* slider = new Slider();
    return detail::autoreleaseIf(slider, slider->init());
}

std::string Slider::description() const { return "Slider"; }

bool Slider::init() { return Widget::init(); }

// Builds the track, the fill and the ball group. The fill shares the track's z-order and is added
// after it, so it draws on top; the ball group sits one level higher.
void Slider::createRenderers() {
    _barRenderer = Scale9Sprite::create();
    _progressBarRenderer = Scale9Sprite::create();
    _barRenderer->setScale9Enabled(false);
    _progressBarRenderer->setScale9Enabled(false);
    // Anchored at the middle of its left edge, so a change of width moves only the right end.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    addProtectedChild(_barRenderer, -2, -1);
    addProtectedChild(_progressBarRenderer, -2, -1);

    _slidBallNormalRenderer = Sprite::create();
    _slidBallPressedRenderer = Sprite::create();
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer = Sprite::create();
    _slidBallDisabledRenderer->setVisible(false);
    // The three ball pictures share one plain node, so refreshSliderVisual moves them together and
    // the cascade flags pass colour and opacity down to whichever one is visible.
    _slidBallRenderer = Node::create();
    _slidBallRenderer->addChild(_slidBallNormalRenderer);
    _slidBallRenderer->addChild(_slidBallPressedRenderer);
    _slidBallRenderer->addChild(_slidBallDisabledRenderer);
    _slidBallRenderer->setCascadeColorEnabled(true);
    _slidBallRenderer->setCascadeOpacityEnabled(true);
    addProtectedChild(_slidBallRenderer, -1, -1);
}

// --- Images -----------------------------------------------------------------------------------------------

void Slider::loadBarImage(std::string_view name, TextureResType type) {
    _textureFile = name;
    _barTexType = type;
    spritesupport::loadPicture(_barRenderer, name, type);
    // A slider that keeps its own size but was never given one takes the track picture's size.
    if (!_ignoreSize && _customSize.equals(Size::ZERO)) {
        _customSize = _barRenderer->getContentSize();
    }
    refreshColorAndOpacity();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
    updateContentSizeFromRenderer(_barRenderer->getContentSize());
    // The picture's own size is recorded at load: fitBar divides by it, and
    // setCapInsetsBarRenderer gives it back to the renderer before slicing.
    _barTextureSize = _barRenderer->getContentSize();
    _barTextureRect = _barRenderer->getTextureRect();
}

void Slider::loadProgressBarImage(std::string_view name, TextureResType type) {
    _progressBarTextureFile = name;
    _progressBarTexType = type;
    spritesupport::loadPicture(_progressBarRenderer, name, type);
    refreshColorAndOpacity();
    // Set again after the load, so the fill still grows from its left edge whatever the load did
    // to the anchor.
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    // This is the full width that refreshSliderVisual multiplies by the ratio. It has to be read
    // here, before any cropping.
    _progressBarTextureSize = _progressBarRenderer->getContentSize();
    _progressBarTextureRect = _progressBarRenderer->getTextureRect();
    _progressBarRendererDirty = true;
}

void Slider::loadBallImage(Sprite* sprite, std::string_view name, TextureResType type) {
    // An empty name resets the sprite here because loadPicture leaves a PLIST sprite untouched
    // when the name is empty, and the old ball would stay.
    if (name.empty()) {
        sprite->init();
    } else {
        spritesupport::loadPicture(sprite, name, type, "Slider");
    }
    refreshColorAndOpacity();
}

void Slider::loadBallNormalImage(std::string_view name, TextureResType type) {
    _slidBallNormalTextureFile = name;
    _ballNTexType = type;
    loadBallImage(_slidBallNormalRenderer, name, type);
}

void Slider::loadBallPressedImage(std::string_view name, TextureResType type) {
    _slidBallPressedTextureFile = name;
    _ballPTexType = type;
    loadBallImage(_slidBallPressedRenderer, name, type);
    // Follows the name, not the outcome of the load. showPressedState swaps pictures when it is
    // set and enlarges the normal ball when it is not.
    _isSliderBallPressedTextureLoaded = !name.empty();
}

void Slider::loadBallDisabledImage(std::string_view name, TextureResType type) {
    _slidBallDisabledTextureFile = name;
    _ballDTexType = type;
    loadBallImage(_slidBallDisabledRenderer, name, type);
    _isSliderBallDisabledTexturedLoaded = !name.empty();
}

// Switches both the track and the fill, then applies the stored cap insets again and marks both
// for fitting.
void Slider::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) {
        return;
    }
    _scale9Enabled = enabled;
    _barRenderer->setScale9Enabled(enabled);
    _progressBarRenderer->setScale9Enabled(enabled);
    if (enabled) {
        // setIgnoreSize also overwrites _prevIgnoreSize, so the old setting is kept in a local and
        // written back afterwards. A slider that followed its texture (true) is forced to false
        // while sliced and gets true back when slicing is turned off.
        const bool ignoring = _ignoreSize;
        setIgnoreSize(false);
        _prevIgnoreSize = ignoring;
    } else {
        // _scale9Enabled is already false here; otherwise the guard in setIgnoreSize would reject
        // a true value.
        setIgnoreSize(_prevIgnoreSize);
    }
    setCapInsetsBarRenderer(_capInsetsBarRenderer);
    setCapInsetProgressBarRenderer(_capInsetsProgressBarRenderer);
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

// The clamped insets are stored even while slicing is off, so that setScale9Enabled can apply them
// later.
void Slider::setCapInsetsBarRenderer(const Rect& capInsets) {
    _capInsetsBarRenderer = clampCapInsets(capInsets, _barRenderer->getContentSize());
    if (_scale9Enabled) {
        // The renderer gets its original picture size back before the insets are set, so they do
        // not act on a stretched size.
        _barRenderer->setTextureRect(_barRenderer->getTextureRect(), _barRenderer->isTextureRectRotated(),
                                     _barTextureSize);
        _barRenderer->setCapInsets(_capInsetsBarRenderer);
    }
}

void Slider::setCapInsetProgressBarRenderer(const Rect& capInsets) {
    _capInsetsProgressBarRenderer = clampCapInsets(capInsets, _progressBarRenderer->getContentSize());
    if (_scale9Enabled) {
        // As for the track: full picture size first, then the insets.
        _progressBarRenderer->setTextureRect(_progressBarRenderer->getTextureRect(),
                                             _progressBarRenderer->isTextureRectRotated(), _progressBarTextureSize);
        _progressBarRenderer->setCapInsets(_capInsetsProgressBarRenderer);
    }
}

void Slider::setIgnoreSize(bool ignore) {
    // A nine-sliced slider never follows its texture's size.
    if (_scale9Enabled && ignore) {
        return;
    }
    Widget::setIgnoreSize(ignore);
    _prevIgnoreSize = ignore;
}

Node* Slider::getRendererNode() { return _barRenderer; }

// The slider's natural size is that of the track alone; the ball and the fill do not count.
Size Slider::getRendererSize() const { return _barRenderer->getContentSize(); }

// --- Value -------------------------------------------------------------------------------------------------

void Slider::setPercent(int32_t percent) {
    // The inner max keeps the upper bound from falling below 0, since std::clamp needs ordered
    // bounds. With a maximum of 100, 150 becomes 100 and -5 becomes 0.
    percent = std::clamp(percent, 0, std::max(_maxPercent, 0));
    if (percent == _percent) {
        return;
    }
    _percent = percent;
    refreshSliderVisual();
    sendEvent(EventType::ON_PERCENTAGE_CHANGED);
}

// Places the ball and sizes the fill from _percent. With _barLength 200 and 25 of 100, the ratio
// is 0.25 and the ball's x is 50. Until fitBar has run, _barLength is 0 and the ball stays at the
// left end.
void Slider::refreshSliderVisual() {
    const float ratio = _maxPercent < 1 ? 0.0f : static_cast<float>(_percent) / static_cast<float>(_maxPercent);
    const float distance = _barLength * ratio;
    _slidBallRenderer->setPosition(Vec2(distance, _contentSize.height / 2.0f));
    if (_scale9Enabled) {
        _progressBarRenderer->setPreferredSize(Size(distance, _contentSize.height));
    } else {
        // The image is cropped, not scaled.
        Rect rect = _progressBarRenderer->getTextureRect();
        // The width comes from the full recorded size, not from the current rectangle, so repeated
        // calls do not shrink it further. A fill picture 80 wide at ratio 0.25 is cropped to 20;
        // fitProgressBar's scale of 200 / 80 = 2.5 shows that as 50, right under the ball.
        rect.size.width = _progressBarTextureSize.width * ratio;
        _progressBarRenderer->setTextureRect(rect, _progressBarRenderer->isTextureRectRotated(), rect.size);
    }
}

void Slider::sendEvent(EventType event) {
    // A callback may drop the last other reference to the slider. The extra one keeps it alive
    // until both callbacks have run.
    retain();
    if (_eventCallback) {
        _eventCallback(this, event);
    }
    if (Widget::_eventCallback) {
        Widget::_eventCallback(this, 0);
    }
    release();
}

// --- Touches -------------------------------------------------------------------------------------------

bool Slider::hitTest(const Vec2& point, const Camera* camera, Vec3* /*hitPoint*/) const {
    return slider::pointInNode(_slidBallNormalRenderer, point, camera) || slider::pointInNode(_barRenderer, point, camera);
}

int32_t Slider::percentAt(const Vec2& point) const {
    // The base test answers the point on the slider's plane also when it misses the rectangle.
    Vec3 plane;
    Widget::hitTest(point, _hitCamera, &plane);
    // Before the first fitting, or with no width, there is nothing to divide by, and the answer is
    // 0.
    if (_barLength <= 0.0f) {
        return 0;
    }
    // The fraction is cut off, not rounded: on a track 200 long with a maximum of 100, x = 99
    // gives 49.5 and so 49. Places beyond either end are clamped.
    const float value = plane.x / _barLength * static_cast<float>(_maxPercent);
    const float clamped = std::clamp(value, 0.0f, static_cast<float>(std::max(_maxPercent, 0)));
    return static_cast<int32_t>(clamped);
}

bool Slider::onTouchBegan(Touch* touch, Event* event) {
    const bool claimed = Widget::onTouchBegan(touch, event);
    // A press that hits jumps the value to the finger at once. The percent event is sent only on a
    // change and comes before the ball-down event, which is sent for each hit.
    if (_hit) {
        const int32_t percent = percentAt(_touchBeganPosition);
        if (percent != _percent) {
            _percent = percent;
            refreshSliderVisual();
            sendEvent(EventType::ON_PERCENTAGE_CHANGED);
        }
        sendEvent(EventType::ON_SLIDEBALL_DOWN);
    }
    return claimed;
}

// Does not call the base handler. The value follows the finger even when it leaves the slider's
// rectangle, because percentAt projects onto the plane and clamps.
void Slider::onTouchMoved(Touch* touch, Event* /*event*/) {
    _touchMovedPosition = touch->getLocation();
    const int32_t percent = percentAt(_touchMovedPosition);
    if (percent != _percent) {
        _percent = percent;
        refreshSliderVisual();
        sendEvent(EventType::ON_PERCENTAGE_CHANGED);
    }
}

void Slider::onTouchEnded(Touch* touch, Event* event) {
    // The base finishes its own handling first, so the callback runs after it.
    Widget::onTouchEnded(touch, event);
    sendEvent(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch* touch, Event* event) {
    Widget::onTouchCancelled(touch, event);
    sendEvent(EventType::ON_SLIDEBALL_CANCEL);
}

// --- Looks -------------------------------------------------------------------------------------------------

void Slider::showNormalState() {
    _slidBallNormalRenderer->setVisible(true);
    _slidBallPressedRenderer->setVisible(false);
    _slidBallDisabledRenderer->setVisible(false);
    spritesupport::setProgram(_slidBallNormalRenderer, spritesupport::kPlainProgram);
    _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
}

void Slider::showPressedState() {
    spritesupport::setProgram(_slidBallNormalRenderer, spritesupport::kPlainProgram);
    if (_isSliderBallPressedTextureLoaded) {
        _slidBallNormalRenderer->setVisible(false);
        _slidBallPressedRenderer->setVisible(true);
        _slidBallDisabledRenderer->setVisible(false);
    } else {
        // With no pressed picture the normal ball grows instead: scale 1 and zoom 0.1 give 1.1.
        _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX + _zoomScale,
                                          _sliderBallNormalTextureScaleY + _zoomScale);
    }
}

void Slider::showDisabledState() {
    if (_isSliderBallDisabledTexturedLoaded) {
        _slidBallNormalRenderer->setVisible(false);
        _slidBallDisabledRenderer->setVisible(true);
    } else {
        // With no disabled picture the normal ball itself is drawn in grey.
        spritesupport::setProgram(_slidBallNormalRenderer, spritesupport::kGreyProgram);
    }
    // Takes back the press zoom, in case the slider is disabled while held.
    _slidBallNormalRenderer->setScale(_sliderBallNormalTextureScaleX, _sliderBallNormalTextureScaleY);
    _slidBallPressedRenderer->setVisible(false);
}

// --- Fitting ----------------------------------------------------------------------------------------------

void Slider::onSizeChanged() {
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
}

// The track must come first: fitBar sets _barLength, which fitProgressBar reads through
// refreshSliderVisual. Each flag is cleared once its part is fitted.
void Slider::updateRenderers() {
    if (_barRendererAdaptDirty) {
        fitBar();
        _barRendererAdaptDirty = false;
    }
    if (_progressBarRendererDirty) {
        fitProgressBar();
        _progressBarRendererDirty = false;
    }
}

// Fits the track to the content size by preferred size or by scale, and centres it. A 100 × 10
// picture in a 200 × 20 slider gets scale 2 both ways; a picture without area stays at 1, which
// avoids dividing by zero.
void Slider::fitBar() {
    _barLength = _contentSize.width;
    if (_unifySize) {
        _barRenderer->setPreferredSize(_contentSize);
    } else if (_ignoreSize) {
        _barRenderer->setScale(1.0f);
    } else if (_scale9Enabled) {
        _barRenderer->setPreferredSize(_contentSize);
        _barRenderer->setScale(1.0f);
    } else if (!slider::hasArea(_barTextureSize)) {
        _barRenderer->setScale(1.0f);
    } else {
        _barRenderer->setScaleX(_contentSize.width / _barTextureSize.width);
        _barRenderer->setScaleY(_contentSize.height / _barTextureSize.height);
    }
    _barRenderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
    refreshSliderVisual();
}

void Slider::fitProgressBar() {
    if (_unifySize) {
        _progressBarRenderer->setPreferredSize(_contentSize);
    } else if (_ignoreSize) {
        // The track keeps scale 1 in this mode, but the fill is still stretched, so that a fill
        // picture of another size covers the same length.
        if (!_scale9Enabled && slider::hasArea(_progressBarTextureSize)) {
            _progressBarRenderer->setScaleX(_contentSize.width / _progressBarTextureSize.width);
            _progressBarRenderer->setScaleY(_contentSize.height / _progressBarTextureSize.height);
        }
    } else if (_scale9Enabled) {
        _progressBarRenderer->setPreferredSize(_contentSize);
        _progressBarRenderer->setScale(1.0f);
    } else if (!slider::hasArea(_progressBarTextureSize)) {
        _progressBarRenderer->setScale(1.0f);
        // With no fill picture there is nothing to place or crop.
        return;
    } else {
        _progressBarRenderer->setScaleX(_contentSize.width / _progressBarTextureSize.width);
        _progressBarRenderer->setScaleY(_contentSize.height / _progressBarTextureSize.height);
    }
    _progressBarRenderer->setPosition(Vec2(0.0f, _contentSize.height / 2.0f));
    // The branches above fit the fill as if at full length; this cuts it back to the current
    // percent.
    refreshSliderVisual();
}

// --- Cloning -----------------------------------------------------------------------------------------------

Widget* Slider::newCloneInstance() { return Slider::create(); }

// A model of another type copies nothing here.
void Slider::copyOwnProperties(Widget* model) {
    auto* slider = dynamic_cast<Slider*>(model);
    if (slider == nullptr) {
        return;
    }
    _prevIgnoreSize = slider->_prevIgnoreSize;
    setScale9Enabled(slider->_scale9Enabled);

    slider->_barRenderer->copySettingsTo(_barRenderer);
    refreshColorAndOpacity();
    _barRendererAdaptDirty = true;
    _progressBarRendererDirty = true;
    updateContentSizeFromRenderer(_barRenderer->getContentSize());
    _barTextureSize = _barRenderer->getContentSize();
    _barTextureRect = _barRenderer->getTextureRect();

    slider->_progressBarRenderer->copySettingsTo(_progressBarRenderer);
    _progressBarRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
    // Taken from the model's records, because its renderer may be cropped to the current percent
    // and would report too small a width.
    _progressBarTextureSize = slider->_progressBarTextureSize;
    _progressBarTextureRect = slider->_progressBarTextureRect;
    _progressBarRendererDirty = true;

    const std::pair<Sprite*, Sprite*> balls[] = {
        {_slidBallNormalRenderer, slider->_slidBallNormalRenderer},
        {_slidBallPressedRenderer, slider->_slidBallPressedRenderer},
        {_slidBallDisabledRenderer, slider->_slidBallDisabledRenderer},
    };
    for (const auto& [mine, theirs] : balls) {
        // A ball whose model has no sprite frame is left as it is.
        if (SpriteFrame* frame = theirs->getSpriteFrame()) {
            mine->setSpriteFrame(frame);
        }
    }
    setPercent(slider->_percent);
    _maxPercent = slider->_maxPercent;
    _isSliderBallPressedTextureLoaded = slider->_isSliderBallPressedTextureLoaded;
    _isSliderBallDisabledTexturedLoaded = slider->_isSliderBallDisabledTexturedLoaded;
    // Copied after setPercent, so giving the clone its value does not call the model's slider
    // callback.
    _eventCallback = slider->_eventCallback;
    Widget::_eventCallback = slider->Widget::_eventCallback;
}

}  // namespace ax::ui
