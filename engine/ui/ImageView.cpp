/*
 * Shows one picture through a nine-slice sprite and keeps the sprite fitted to the widget. Loading
 * records the picture's own size, which serves as the renderer size and as the bound for the cap
 * insets. Fitting is lazy: loading, resizing and mode changes only set a flag, and updateRenderers
 * does the work once. Slicing forces the widget to keep its own size and remembers the earlier
 * mode for when it is switched off.
 */
#include "ui/ImageView.h"

#include "base/Autoreleased.h"
#include "ui/Scale9Sprite.h"
#include "ui/SpriteSupport.h"
#include "ui/UIHelper.h"

namespace ax::ui {

ImageView::ImageView() = default;

ImageView::~ImageView() = default;

ImageView* ImageView::create() {
    auto* view = new ImageView();
    return detail::autoreleaseIf(view, view->init());
}

ImageView* ImageView::create(std::string_view imageFileName, TextureResType type) {
    auto* view = new ImageView();
    return detail::autoreleaseIf(view, view->initWithImage(imageFileName, type));
}

std::string ImageView::description() const { return "ImageView"; }

bool ImageView::init() {
    if (!Widget::init()) {
        return false;
    }
    _imageTexType = TextureResType::LOCAL;
    return true;
}

bool ImageView::initWithImage(std::string_view imageFileName, TextureResType type) {
    if (!Widget::init()) {
        return false;
    }
    loadImage(imageFileName, type);
    return true;
}

void ImageView::createRenderers() {
    _imageRenderer = Scale9Sprite::create();
    _imageRenderer->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
    // The protected child list owns the sprite; the field is a plain pointer to it.
    addProtectedChild(_imageRenderer, -1, -1);
}

void ImageView::loadImage(std::string_view fileName, TextureResType type) {
    if (fileName.empty()) {
        return;
    }
    _imageFileName = fileName;
    _imageTexType = type;
    spritesupport::loadPicture(_imageRenderer, _imageFileName, type);
    // With ignore-size off and no size given yet, a 64x32 picture makes the custom size 64x32
    // rather than leaving it zero. A custom size that is already set stays.
    if (!_ignoreSize && _customSize.equals(Size::ZERO)) {
        _customSize = _imageRenderer->getContentSize();
    }
    _imageTextureSize = _imageRenderer->getContentSize();
    refreshColorAndOpacity();
    updateContentSizeFromRenderer(_imageTextureSize);
    _imageRendererNeedsFitting = true;
}

void ImageView::setScale9Enabled(bool enabled) {
    if (enabled == _scale9Enabled) {
        return;
    }
    _scale9Enabled = enabled;
    _imageRenderer->setRenderingType(enabled ? Scale9Sprite::RenderingType::SLICE
                                             : Scale9Sprite::RenderingType::SIMPLE);
    if (enabled) {
        // Saved first, because setIgnoreSize(false) overwrites _prevIgnoreSize with false.
        const bool ignoring = _ignoreSize;
        setIgnoreSize(false);
        _prevIgnoreSize = ignoring;
    } else {
        // Works only because _scale9Enabled is already false here; the override refuses true while
        // slicing is on.
        setIgnoreSize(_prevIgnoreSize);
    }
    // Hands the sprite the insets that were merely stored while slicing was off.
    setCapInsets(_capInsets);
    _imageRendererNeedsFitting = true;
}

void ImageView::setCapInsets(const Rect& capInsets) {
    _capInsets = clampCapInsets(capInsets, _imageTextureSize);
    if (_scale9Enabled) {
        _imageRenderer->setCapInsets(_capInsets);
    }
}

void ImageView::setIgnoreSize(bool ignore) {
    // A nine-sliced image never follows its texture's size.
    if (_scale9Enabled && ignore) {
        return;
    }
    Widget::setIgnoreSize(ignore);
    _prevIgnoreSize = ignore;
}

void ImageView::setBlendFunc(const BlendFunc& blendFunc) { _imageRenderer->setBlendFunc(blendFunc); }

const BlendFunc& ImageView::getBlendFunc() const { return _imageRenderer->getBlendFunc(); }

Node* ImageView::getRendererNode() { return _imageRenderer; }

void ImageView::onSizeChanged() {
    Widget::onSizeChanged();
    _imageRendererNeedsFitting = true;
}

void ImageView::updateRenderers() {
    if (!_imageRendererNeedsFitting) {
        return;
    }
    _imageRenderer->setPreferredSize(_contentSize);
    // The centre of the content box: a 100x40 widget puts the sprite at (50, 20).
    _imageRenderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
    _imageRendererNeedsFitting = false;
}

Widget* ImageView::newCloneInstance() { return ImageView::create(); }

void ImageView::copyOwnProperties(Widget* model) {
    auto* view = dynamic_cast<ImageView*>(model);
    if (view == nullptr) {
        return;
    }
    _prevIgnoreSize = view->_prevIgnoreSize;
    setScale9Enabled(view->_scale9Enabled);
    // Copies the frame on show rather than reloading by name, so it works for either kind of
    // source.
    SpriteFrame* frame = view->_imageRenderer != nullptr ? view->_imageRenderer->getShownFrame() : nullptr;
    if (frame != nullptr) {
        _imageRenderer->initWithSpriteFrame(frame, _imageRenderer->getCapInsets());
        _imageTextureSize = _imageRenderer->getContentSize();
        refreshColorAndOpacity();
        updateContentSizeFromRenderer(_imageTextureSize);
        _imageRendererNeedsFitting = true;
    }
    // Comes after the frame, since the insets are clamped to the texture size set above.
    setCapInsets(view->_capInsets);
}

}  // namespace ax::ui
