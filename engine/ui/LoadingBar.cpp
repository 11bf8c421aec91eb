/*
 * Shows a fill level with a single Scale9Sprite: a plain image is cropped to the filled share, a
 * nine-slice image is resized to it. loadImage fetches the picture and setupTexture records its
 * full size and rect, the basis from which applyFill computes a crop. fitBar works out the length
 * that 100 percent covers, together with scale and position, and applyFill turns the percentage
 * into a visible width. Size changes merely raise _barRendererAdaptDirty, which updateRenderers
 * answers with one fitBar.
 */
#include "ui/LoadingBar.h"

#include <algorithm>

#include "2d/Sprite.h"
#include "base/Autoreleased.h"
#include "ui/Scale9Sprite.h"
#include "ui/SpriteSupport.h"
#include "ui/UIHelper.h"

namespace ax::ui {

LoadingBar::LoadingBar() = default;

LoadingBar::~LoadingBar() = default;

LoadingBar* LoadingBar::create() {
    auto* bar = new LoadingBar();
    return detail::autoreleaseIf(bar, bar->init());
}

std::string LoadingBar::description() const { return "LoadingBar"; }

void LoadingBar::createRenderers() {
    _barRenderer = Scale9Sprite::create();
    _barRenderer->setScale9Enabled(false);
    addProtectedChild(_barRenderer, -1, -1);
    _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
}

Node* LoadingBar::getRendererNode() { return _barRenderer; }

void LoadingBar::loadImage(std::string_view name, TextureResType type) {
    if (name.empty()) {
        return;
    }
    _textureFile = name;
    _renderBarTexType = type;
    spritesupport::loadPicture(_barRenderer, name, type);
    // A zero custom size counts as not set, so the bar takes the picture's size; a size given
    // earlier is kept and the picture is scaled to it.
    if (!_ignoreSize && _customSize.equals(Size::ZERO)) {
        _customSize = _barRenderer->getContentSize();
    }
    setupTexture();
}

// The size and rect are recorded before applyFill crops the sprite, because later fills start from
// them. fitBar has to run before applyFill too, since the nine-slice width depends on
// _totalLength.
void LoadingBar::setupTexture() {
    _barRendererTextureSize = _barRenderer->getContentSize();
    _barTextureRect = _barRenderer->getTextureRect();
    _barRenderer->setAnchorPoint(_direction == Direction::LEFT ? Vec2(0.0f, 0.5f) : Vec2(1.0f, 0.5f));
    if (!_scale9Enabled) {
        _barRenderer->setFlippedX(_direction == Direction::RIGHT);
    }
    _barRenderer->setCapInsets(_capInsets);
    refreshColorAndOpacity();
    fitBar();
    updateContentSizeFromRenderer(_barRendererTextureSize);
    applyFill();
    _barRendererAdaptDirty = true;
}

void LoadingBar::applyFill() {
    const float share = _percent / 100.0f;
    if (_scale9Enabled) {
        _barRenderer->setPreferredSize(Size(share * _totalLength, _contentSize.height));
    } else {
        // The image is cropped, keeping its origin.
        Rect rect = _barTextureRect;
        // Taken from the recorded full width, not the current rect, so repeated calls do not
        // shrink the crop further: a 200 wide image at 25 percent shows 50, and at 50 percent
        // afterwards shows 100.
        rect.size.width = _barRendererTextureSize.width * share;
        _barRenderer->setTextureRect(rect, _barRenderer->isTextureRectRotated(), rect.size);
    }
}

void LoadingBar::setPercent(float percent) {
    percent = std::clamp(percent, 0.0f, 100.0f);
    // Compared after clamping, so 130 on a bar already at 100 changes nothing.
    if (percent == _percent) {
        return;
    }
    _percent = percent;
    if (!(_totalLength > 0.0f)) {
        // The fill follows at the next fitting.
        return;
    }
    applyFill();
}

void LoadingBar::setDirection(Direction direction) {
    if (_direction == direction) {
        return;
    }
    _direction = direction;
    // The anchored edge stays put while the width changes: RIGHT pins the right edge at
    // _totalLength, so the fill grows leftwards.
    if (direction == Direction::RIGHT) {
        _barRenderer->setAnchorPoint(Vec2(1.0f, 0.5f));
        _barRenderer->setPosition(Vec2(_totalLength, _contentSize.height / 2.0f));
    } else if (direction == Direction::LEFT) {
        _barRenderer->setAnchorPoint(Vec2(0.0f, 0.5f));
        _barRenderer->setPosition(Vec2(0.0f, _contentSize.height / 2.0f));
    }
    if (!_scale9Enabled) {
        _barRenderer->setFlippedX(direction != Direction::LEFT);
    }
}

void LoadingBar::setScale9Enabled(bool enabled) {
    if (_scale9Enabled == enabled) {
        return;
    }
    // Set before the setIgnoreSize calls below: with the flag still up, setIgnoreSize(true) would
    // return early and the old mode would not come back.
    _scale9Enabled = enabled;
    _barRenderer->setScale9Enabled(enabled);
    if (enabled) {
        const bool ignoring = _ignoreSize;
        setIgnoreSize(false);
        // setIgnoreSize(false) has just overwritten _prevIgnoreSize, so the mode from before is
        // written back for the day nine-slice is switched off.
        _prevIgnoreSize = ignoring;
    } else {
        setIgnoreSize(_prevIgnoreSize);
    }
    _capInsets = clampCapInsets(_capInsets, _barRendererTextureSize);
    if (enabled) {
        // The sprite may still show a cropped rect; the whole picture is put back first because
        // the insets were clamped against its full size.
        _barRenderer->setTextureRect(_barTextureRect, _barRenderer->isTextureRectRotated(), _barRendererTextureSize);
        _barRenderer->setCapInsets(_capInsets);
    }
    applyFill();
    _barRendererAdaptDirty = true;
}

void LoadingBar::setCapInsets(const Rect& capInsets) {
    _capInsets = clampCapInsets(capInsets, _barRendererTextureSize);
    if (_scale9Enabled) {
        _barRenderer->setTextureRect(_barTextureRect, _barRenderer->isTextureRectRotated(), _barRendererTextureSize);
        _barRenderer->setCapInsets(_capInsets);
    }
}

void LoadingBar::setIgnoreSize(bool ignore) {
    // A nine-slice bar is stretched to the widget's size, so it refuses to ignore that size.
    if (_scale9Enabled && ignore) {
        return;
    }
    Widget::setIgnoreSize(ignore);
    _prevIgnoreSize = ignore;
}

void LoadingBar::onSizeChanged() {
    Widget::onSizeChanged();
    _barRendererAdaptDirty = true;
}

void LoadingBar::updateRenderers() {
    if (_barRendererAdaptDirty) {
        fitBar();
        _barRendererAdaptDirty = false;
    }
}

// Without nine-slice the crop is scaled afterwards: a 200 x 20 image in a 400 x 30 widget gets
// scales 2 and 1.5, so at 50 percent a 100 wide crop covers 200 of the 400 points.
void LoadingBar::fitBar() {
    if (_unifySize) {
        _totalLength = _contentSize.width;
        // The fill follows the new length at once; a stale fill would show the old length.
        applyFill();
    } else if (_ignoreSize) {
        if (!_scale9Enabled) {
            _totalLength = _barRendererTextureSize.width;
            _barRenderer->setScale(1.0f);
        }
    } else {
        _totalLength = _contentSize.width;
        if (_scale9Enabled) {
            _barRenderer->setPreferredSize(Size(_totalLength * _percent / 100.0f, _contentSize.height));
            _barRenderer->setScale(1.0f);
        } else if (!(_barRendererTextureSize.width > 0.0f && _barRendererTextureSize.height > 0.0f)) {
            // A picture without width or height would make the scale below a division by zero.
            _barRenderer->setScale(1.0f);
            return;
        } else {
            _barRenderer->setScaleX(_contentSize.width / _barRendererTextureSize.width);
            _barRenderer->setScaleY(_contentSize.height / _barRendererTextureSize.height);
        }
    }
    const float x = _direction == Direction::LEFT ? 0.0f : _totalLength;
    _barRenderer->setPosition(Vec2(x, _contentSize.height / 2.0f));
}

Widget* LoadingBar::newCloneInstance() { return LoadingBar::create(); }

void LoadingBar::copyOwnProperties(Widget* model) {
    auto* bar = dynamic_cast<LoadingBar*>(model);
    if (bar == nullptr) {
        return;
    }
    _prevIgnoreSize = bar->_prevIgnoreSize;
    setScale9Enabled(bar->_scale9Enabled);
    bar->_barRenderer->copySettingsTo(_barRenderer);
    setupTexture();
    setCapInsets(bar->_capInsets);
    setPercent(bar->_percent);
    setDirection(bar->_direction);
    _textureFile = bar->_textureFile;
    // The model's length and full image size replace what setupTexture measured on the copied
    // renderer.
    _totalLength = bar->_totalLength;
    _barRendererTextureSize = bar->_barRendererTextureSize;
}

}  // namespace ax::ui
