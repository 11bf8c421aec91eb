/*
 * Keeps five sprites, one per Image value, and shows or hides them for the normal, pressed and
 * disabled looks of a checkable widget. Loading a picture or changing the size marks sprites in
 * _needsFitting; updateRenderers() then passes the marked ones to fitImage(), which scales and
 * centres them. Fitting the background also records its scales, which the look methods use as the
 * base for the pressed zoom and for undoing it. The sprites must exist before a load, selection or
 * look method runs, since the pointers are used untested.
 */
#include "ui/AbstractCheckButton.h"

#include "2d/Sprite.h"
#include "ui/SpriteSupport.h"

namespace ax::ui {

AbstractCheckButton::AbstractCheckButton() { setTouchEnabled(true); }

AbstractCheckButton::~AbstractCheckButton() = default;

bool AbstractCheckButton::init() {
    if (!Widget::init()) {
        return false;
    }
    // _isSelected starts as true, so this call passes the equality test in setSelected() and
    // really hides the cross.
    setSelected(false);
    return true;
}

bool AbstractCheckButton::initWithImages(std::string_view background, std::string_view backgroundSelected,
                                         std::string_view cross, std::string_view backgroundDisabled,
                                         std::string_view frontCrossDisabled, TextureResType type) {
    if (!Widget::init()) {
        return false;
    }
    setSelected(false);
    loadImages(background, backgroundSelected, cross, backgroundDisabled, frontCrossDisabled, type);
    return true;
}

void AbstractCheckButton::addRenderers(int32_t localZOrder) {
    // The loop variable is a reference, so the new pointers land in _renderers itself, where the
    // other methods index them by Image.
    for (Sprite*& renderer : _renderers) {
        renderer = Sprite::create();
        addProtectedChild(renderer, localZOrder, -1);
    }
}

void AbstractCheckButton::createRenderers() { addRenderers(-1); }

// --- Images -----------------------------------------------------------------------------------------

void AbstractCheckButton::loadImages(std::string_view background, std::string_view backgroundSelected,
                                     std::string_view cross, std::string_view backgroundDisabled,
                                     std::string_view frontCrossDisabled, TextureResType type) {
    loadBackgroundImage(background, type);
    loadSelectedBackgroundImage(backgroundSelected, type);
    loadCrossImage(cross, type);
    loadDisabledBackgroundImage(backgroundDisabled, type);
    loadDisabledCrossImage(frontCrossDisabled, type);
}

// The common path of the image loads. A new picture may have another size than the last one, so
// the sprite is marked and its scale is worked out again at the next updateRenderers().
void AbstractCheckButton::loadInto(Image image, std::string_view name, TextureResType type) {
    _names[image] = name;
    _types[image] = type;
    spritesupport::loadPicture(_renderers[image], name, type, description());
    refreshColorAndOpacity();
    _needsFitting[image] = true;
}

void AbstractCheckButton::loadBackgroundImage(std::string_view name, TextureResType type) {
    loadInto(BACKGROUND, name, type);
    // Only the background can drive the widget's size; the other images are scaled to whatever
    // size results.
    updateContentSizeFromRenderer(_renderers[BACKGROUND]->getContentSize());
}

void AbstractCheckButton::loadCrossImage(std::string_view name, TextureResType type) { loadInto(CROSS, name, type); }

void AbstractCheckButton::loadSelectedBackgroundImage(std::string_view name, TextureResType type) {
    // An empty name clears the flag but leaves the earlier picture, name and type in place.
    // showPressedState() goes by the flag and then zooms instead of swapping backgrounds.
    _isBackgroundSelectedTextureLoaded = !name.empty();
    if (!name.empty()) {
        loadInto(SELECTED_BACKGROUND, name, type);
    }
}

void AbstractCheckButton::loadDisabledBackgroundImage(std::string_view name, TextureResType type) {
    // showDisabledState() reads this flag together with the one for the disabled cross and swaps
    // backgrounds only when both are set.
    _isBackgroundDisabledTextureLoaded = !name.empty();
    if (!name.empty()) {
        loadInto(DISABLED_BACKGROUND, name, type);
    }
}

void AbstractCheckButton::loadDisabledCrossImage(std::string_view name, TextureResType type) {
    _isFrontCrossDisabledTextureLoaded = !name.empty();
    if (!name.empty()) {
        loadInto(DISABLED_CROSS, name, type);
    }
}

void AbstractCheckButton::setSelected(bool selected) {
    if (selected == _isSelected) {
        return;
    }
    _isSelected = selected;
    _renderers[CROSS]->setVisible(selected);
}

// --- Looks ------------------------------------------------------------------------------------------------

void AbstractCheckButton::setRendererScales(float x, float y) {
    _renderers[BACKGROUND]->setScaleX(x);
    _renderers[BACKGROUND]->setScaleY(y);
    _renderers[CROSS]->setScaleX(x);
    _renderers[CROSS]->setScaleY(y);
}

void AbstractCheckButton::showNormalState() {
    _renderers[BACKGROUND]->setVisible(true);
    _renderers[SELECTED_BACKGROUND]->setVisible(false);
    _renderers[DISABLED_BACKGROUND]->setVisible(false);
    _renderers[DISABLED_CROSS]->setVisible(false);
    spritesupport::setProgram(_renderers[BACKGROUND], spritesupport::kPlainProgram);
    spritesupport::setProgram(_renderers[CROSS], spritesupport::kPlainProgram);
    // Takes back the zoom that showPressedState() may have added.
    setRendererScales(_backgroundScaleX, _backgroundScaleY);
    if (_isSelected) {
        _renderers[CROSS]->setVisible(true);
        // The cross has just been given the background's scales. Marking it makes the next
        // updateRenderers() fit it by the size of its own picture.
        _needsFitting[CROSS] = true;
    }
}

void AbstractCheckButton::showPressedState() {
    spritesupport::setProgram(_renderers[BACKGROUND], spritesupport::kPlainProgram);
    spritesupport::setProgram(_renderers[CROSS], spritesupport::kPlainProgram);
    if (_isBackgroundSelectedTextureLoaded) {
        _renderers[BACKGROUND]->setVisible(false);
        _renderers[SELECTED_BACKGROUND]->setVisible(true);
        _renderers[DISABLED_BACKGROUND]->setVisible(false);
        _renderers[DISABLED_CROSS]->setVisible(false);
    } else {
        // The zoom is added to the scale, not multiplied with it: at the default 0.1, a background
        // scaled by 2.0 goes to 2.1 and one at 1.0 goes to 1.1.
        setRendererScales(_backgroundScaleX + _zoomScale, _backgroundScaleY + _zoomScale);
    }
}

void AbstractCheckButton::showDisabledState() {
    // One missing disabled image is enough to use the grey program on the ordinary sprites instead
    // of swapping the background.
    if (!_isBackgroundDisabledTextureLoaded || !_isFrontCrossDisabledTextureLoaded) {
        spritesupport::setProgram(_renderers[BACKGROUND], spritesupport::kGreyProgram);
        spritesupport::setProgram(_renderers[CROSS], spritesupport::kGreyProgram);
    } else {
        _renderers[BACKGROUND]->setVisible(false);
        _renderers[DISABLED_BACKGROUND]->setVisible(true);
    }
    _renderers[SELECTED_BACKGROUND]->setVisible(false);
    _renderers[CROSS]->setVisible(false);
    // The widget may be disabled while it is pressed, so the zoom has to be undone here as well.
    setRendererScales(_backgroundScaleX, _backgroundScaleY);
    if (_isSelected) {
        _renderers[DISABLED_CROSS]->setVisible(true);
        _needsFitting[DISABLED_CROSS] = true;
    }
}

// --- Fitting -----------------------------------------------------------------------------------------------

Node* AbstractCheckButton::getRendererNode() { return _renderers[BACKGROUND]; }

Size AbstractCheckButton::getRendererSize() const { return _renderers[BACKGROUND]->getContentSize(); }

void AbstractCheckButton::onSizeChanged() {
    Widget::onSizeChanged();
    // The scales and the centre both depend on the content size, so no earlier fit holds after a
    // change.
    _needsFitting.fill(true);
}

void AbstractCheckButton::updateRenderers() {
    for (int image = 0; image < 5; ++image) {
        if (_needsFitting[image]) {
            fitImage(static_cast<Image>(image));
        }
    }
}

void AbstractCheckButton::fitImage(Image image) {
    // Cleared before the size checks, so a sprite without a size is not tried again on each
    // update; loading a picture marks it anew.
    _needsFitting[image] = false;
    Sprite* sprite = _renderers[image];
    const bool background = image == BACKGROUND;
    if (_ignoreSize) {
        sprite->setScale(1.0f);
        // Recorded even at 1.0, because the look methods would otherwise bring back scales from an
        // earlier size.
        if (background) {
            _backgroundScaleX = _backgroundScaleY = 1.0f;
        }
    } else {
        const Size size = sprite->getContentSize();
        // Keeps the divisions below from dividing by zero. This path returns before the centring,
        // so the sprite stays where it was.
        if (size.width <= 0.0f || size.height <= 0.0f) {
            sprite->setScale(1.0f);
            if (background) {
                _backgroundScaleX = _backgroundScaleY = 1.0f;
            }
            return;
        }
        // The axes are scaled separately, so the picture may be stretched: a 60x40 sprite in a
        // 120x40 widget gets scales 2 and 1 and is centred at (60, 20).
        const float scaleX = _contentSize.width / size.width;
        const float scaleY = _contentSize.height / size.height;
        if (background) {
            _backgroundScaleX = scaleX;
            _backgroundScaleY = scaleY;
        }
        sprite->setScaleX(scaleX);
        sprite->setScaleY(scaleY);
    }
    sprite->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
}

// --- Cloning ------------------------------------------------------------------------------------------------

void AbstractCheckButton::copyOwnProperties(Widget* model) {
    auto* button = dynamic_cast<AbstractCheckButton*>(model);
    if (button == nullptr) {
        return;
    }
    // Pictures are taken over as sprite frames instead of being loaded again by name. A model
    // sprite without a frame leaves this widget's picture as it is.
    for (int image = 0; image < 5; ++image) {
        if (SpriteFrame* frame = button->_renderers[image]->getSpriteFrame()) {
            _renderers[image]->setSpriteFrame(frame);
        }
        refreshColorAndOpacity();
        if (image == BACKGROUND) {
            updateContentSizeFromRenderer(_renderers[BACKGROUND]->getContentSize());
        }
        _needsFitting[image] = true;
    }
    setSelected(button->_isSelected);
    _zoomScale = button->_zoomScale;
    // These hold only until the background, marked in the loop above, is fitted again.
    _backgroundScaleX = button->_backgroundScaleX;
    _backgroundScaleY = button->_backgroundScaleY;
    _isBackgroundSelectedTextureLoaded = button->_isBackgroundSelectedTextureLoaded;
    _isBackgroundDisabledTextureLoaded = button->_isBackgroundDisabledTextureLoaded;
    _isFrontCrossDisabledTextureLoaded = button->_isFrontCrossDisabledTextureLoaded;
}

}  // namespace ax::ui
