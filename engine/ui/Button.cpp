// Button: three nine-slice images and a title.
//
// The content size: while unify size is on, the custom size (nine-slice) or the larger of the
// title's and normal image's sizes; otherwise the widget's rule with the renderer size being
// the title's size when there is a non-empty title and no normal image, else the normal
// image's size.
#include "ui/Button.h"

#include <algorithm>

#include "2d/Label.h"
#include "base/Autoreleased.h"
#include "ui/SpriteSupport.h"
#include "ui/Scale9Sprite.h"
#include "ui/UIHelper.h"

namespace ax::ui {

Button::Button() { setTouchEnabled(true); }

Button::~Button() = default;

Button* Button::create() {
    auto* button = new Button();
    return detail::autoreleaseIf(button, button->init());
}

Button* Button::create(std::string_view normalImage, std::string_view pressedImage, std::string_view disabledImage,
                       TextureResType type) {
    auto* button = new Button();
    return detail::autoreleaseIf(button, button->initWithImages(normalImage, pressedImage, disabledImage, type));
}

std::string Button::description() const { return "Button"; }

bool Button::init() { return Widget::init(); }

bool Button::initWithImages(std::string_view normalImage, std::string_view pressedImage,
                            std::string_view disabledImage, TextureResType type) {
    if (!Widget::init()) {
        return false;
    }
    loadImages(normalImage, pressedImage, disabledImage, type);
    return true;
}

void Button::createRenderers() {
    // The title label is not made here but on first use, by createTitleRenderer(). SIMPLE is the
    // rendering type that setScale9Enabled() also sets when nine-slicing is off.
    for (Image* image : {&_normal, &_pressed, &_disabled}) {
        image->renderer = Scale9Sprite::create();
        image->renderer->setRenderingType(Scale9Sprite::RenderingType::SIMPLE);
        addProtectedChild(image->renderer, -2, -1);
    }
}

void Button::createTitleRenderer() {
    _titleRenderer = Label::create();
    // The centre anchor lets updateTitleLocation() centre the label by placing it at half the
    // content size. Its local z of -1 puts it above the images at -2.
    _titleRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_titleRenderer, -1, -1);
}

// --- Images --------------------------------------------------------------------------------------------

void Button::loadImages(std::string_view normal, std::string_view pressed, std::string_view disabled,
                        TextureResType type) {
    loadNormalImage(normal, type);
    loadPressedImage(pressed, type);
    loadDisabledImage(disabled, type);
}

// Fills in only the name, type and picture. The callers set textureSize, loaded and needsFitting
// afterwards, since the size is known only once the picture is in the renderer.
void Button::loadImage(Image& image, std::string_view name, TextureResType type) {
    image.name = name;
    image.type = type;
    spritesupport::loadPicture(image.renderer, image.name, type);
}

void Button::loadNormalImage(std::string_view name, TextureResType type) {
    loadImage(_normal, name, type);
    // With a fixed size and no custom size set yet, the picture's own size becomes the custom
    // size. Later pictures do not replace it unless it is zero again.
    if (!_ignoreSize && _customSize.equals(Size::ZERO)) {
        _customSize = _normal.renderer->getContentSize();
    }
    // Must come before updateContentSizeFromNormal(), which reads textureSize when unify size is
    // off.
    _normal.textureSize = _normal.renderer->getContentSize();
    refreshColorAndOpacity();
    updateContentSizeFromNormal();
    _normal.loaded = !name.empty();
    _normal.needsFitting = true;
}

// Unlike the normal image, this one leaves the content size alone. The loaded flag decides in
// showPressedState() between swapping pictures and zooming.
void Button::loadPressedImage(std::string_view name, TextureResType type) {
    loadImage(_pressed, name, type);
    _pressed.textureSize = _pressed.renderer->getContentSize();
    refreshColorAndOpacity();
    _pressed.loaded = !name.empty();
    _pressed.needsFitting = true;
}

void Button::loadDisabledImage(std::string_view name, TextureResType type) {
    loadImage(_disabled, name, type);
    _disabled.textureSize = _disabled.renderer->getContentSize();
    refreshColorAndOpacity();
    // Decides in showDisabledState() between showing this picture and greying the normal one.
    _disabled.loaded = !name.empty();
    _disabled.needsFitting = true;
}

void Button::updateContentSizeFromNormal() {
    // With unify size and nine-slicing both on, neither branch runs: a new picture must not change
    // a size that the custom size dictates.
    if (!_unifySize) {
        updateContentSizeFromRenderer(_normal.textureSize);
    } else if (!_scale9Enabled) {
        updateContentSizeFromRenderer(getNormalSize());
    }
}

void Button::applyCapInsets(Image& image, const Rect& capInsets) {
    // The clamped insets are stored even while nine-slicing is off, so that setScale9Enabled() can
    // hand them to the renderer later.
    image.capInsets = clampCapInsets(capInsets, image.textureSize);
    if (_scale9Enabled) {
        image.renderer->setCapInsets(image.capInsets);
    }
}

// Each image clamps the insets to its own texture size, so the three may end up with different
// values.
void Button::setCapInsets(const Rect& capInsets) {
    applyCapInsets(_normal, capInsets);
    applyCapInsets(_pressed, capInsets);
    applyCapInsets(_disabled, capInsets);
}

void Button::markRenderersForFitting() {
    _normal.needsFitting = _pressed.needsFitting = _disabled.needsFitting = true;
}

void Button::setScale9Enabled(bool enabled) {
    if (enabled == _scale9Enabled) {
        return;
    }
    // Set before the setIgnoreSize() calls below, which read it: when nine-slicing is turned off,
    // a restored true would otherwise be refused.
    _scale9Enabled = enabled;
    const auto type = enabled ? Scale9Sprite::RenderingType::SLICE : Scale9Sprite::RenderingType::SIMPLE;
    _normal.renderer->setRenderingType(type);
    _pressed.renderer->setRenderingType(type);
    _disabled.renderer->setRenderingType(type);
    if (enabled) {
        // setIgnoreSize(false) can overwrite _prevIgnoreSize with false, so the old setting is
        // saved first and written back after. A button that ignored its size thus has true stored
        // here and gets it back when nine-slicing is turned off.
        const bool ignoring = _ignoreSize;
        setIgnoreSize(false);
        _prevIgnoreSize = ignoring;
    } else {
        setIgnoreSize(_prevIgnoreSize);
    }
    // Each image's stored insets go through applyCapInsets() again, because insets set while
    // nine-slicing was off never reached the renderer.
    applyCapInsets(_normal, _normal.capInsets);
    applyCapInsets(_pressed, _pressed.capInsets);
    applyCapInsets(_disabled, _disabled.capInsets);
    _brightStyle = BrightStyle::NONE;
    setBright(_bright);
    markRenderersForFitting();
}

// --- Looks -------------------------------------------------------------------------------------------------

void Button::showNormalState() {
    _normal.renderer->setVisible(true);
    _pressed.renderer->setVisible(false);
    _disabled.renderer->setVisible(false);
    // Removes the grey state that showDisabledState() may have left.
    _normal.renderer->setState(Scale9Sprite::State::NORMAL);
    // Without a pressed picture the pressed look is a zoom of the normal image and the title, so
    // both go back to scale 1 here. Their actions are stopped first, so that a running one cannot
    // change the scale again.
    if (!_pressed.loaded) {
        _normal.renderer->stopAllActions();
        _normal.renderer->setScale(1.0f);
        if (_titleRenderer != nullptr) {
            _titleRenderer->stopAllActions();
            _titleRenderer->setScaleX(1.0f);
            _titleRenderer->setScaleY(1.0f);
        }
    }
}

void Button::showPressedState() {
    _normal.renderer->setState(Scale9Sprite::State::NORMAL);
    if (!_pressed.loaded) {
        _normal.renderer->setVisible(true);
        _pressed.renderer->setVisible(true);
        _disabled.renderer->setVisible(false);
        _normal.renderer->stopAllActions();
        // The scale is set, not accumulated, so repeated calls do not grow the button. A
        // _zoomScale of 0.1 gives 1.1 for the image and the title alike.
        _normal.renderer->setScale(1.0f + _zoomScale, 1.0f + _zoomScale);
        if (_titleRenderer != nullptr) {
            _titleRenderer->stopAllActions();
            _titleRenderer->setScaleX(1.0f + _zoomScale);
            _titleRenderer->setScaleY(1.0f + _zoomScale);
        }
    } else {
        _normal.renderer->setVisible(false);
        _pressed.renderer->setVisible(true);
        _disabled.renderer->setVisible(false);
    }
}

void Button::showDisabledState() {
    if (!_disabled.loaded) {
        // Greying stands in for a missing disabled picture, and is done only when there is a
        // normal picture to grey.
        if (_normal.loaded) {
            _normal.renderer->setState(Scale9Sprite::State::GRAY);
        }
    } else {
        _normal.renderer->setVisible(false);
        _disabled.renderer->setVisible(true);
    }
    _pressed.renderer->setVisible(false);
    // The button may be disabled while pressed, so the image's zoom is undone here too.
    _normal.renderer->setScale(1.0f);
    _pressed.renderer->setScale(1.0f);
}

// --- Sizes ---------------------------------------------------------------------------------------------------

Size Button::getNormalSize() const {
    const Size title = _titleRenderer != nullptr ? _titleRenderer->getContentSize() : Size::ZERO;
    const Size image = _normal.renderer != nullptr ? _normal.renderer->getContentSize() : Size::ZERO;
    // Each axis takes its own maximum: an 80x20 title over a 60x40 image gives 80x40, which is
    // neither of the two sizes.
    return Size(std::max(title.width, image.width), std::max(title.height, image.height));
}

Size Button::getRendererSize() const {
    if (_unifySize) {
        return getNormalSize();
    }
    if (_titleRenderer != nullptr && !_normal.loaded && !_titleRenderer->getString().empty()) {
        return _titleRenderer->getContentSize();
    }
    // The size noted when the picture was loaded, not the renderer's current one, since
    // updateRenderers() gives the renderer the button's size.
    return _normal.textureSize;
}

Node* Button::getRendererNode() {
    // Brightness goes before style: a button that is not bright answers with the disabled renderer
    // whatever its style. For NONE the result is null, so callers must be ready for that.
    if (!_bright) {
        return _disabled.renderer;
    }
    switch (_brightStyle) {
    case BrightStyle::NORMAL: return _normal.renderer;
    case BrightStyle::HIGHLIGHT: return _pressed.renderer;
    case BrightStyle::NONE: return nullptr;
    }
    return nullptr;
}

void Button::setIgnoreSize(bool ignore) {
    // With unify size on, the argument has no effect: neither Widget::setIgnoreSize() nor
    // _prevIgnoreSize is touched, and the call just works out the size again.
    if (_unifySize) {
        setNodeContentSize(_scale9Enabled ? _customSize : getNormalSize());
        onSizeChanged();
        return;
    }
    // A nine-sliced button never follows its texture's size.
    if (_scale9Enabled && ignore) {
        return;
    }
    Widget::setIgnoreSize(ignore);
    // Remembers the last setting that was accepted, which setScale9Enabled(false) restores.
    _prevIgnoreSize = ignore;
}

void Button::onSizeChanged() {
    Widget::onSizeChanged();
    // The title is moved at once, while the images are only marked and wait for updateRenderers().
    if (_titleRenderer != nullptr) {
        updateTitleLocation();
    }
    markRenderersForFitting();
}

void Button::updateRenderers() {
    for (Image* image : {&_normal, &_pressed, &_disabled}) {
        if (image->needsFitting) {
            // Sizing goes through the preferred size and not the scale, which leaves the scale
            // free for the pressed zoom. At a content size of 200x60 the renderer is centred at
            // (100, 30).
            image->renderer->setPreferredSize(_contentSize);
            image->renderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
            image->needsFitting = false;
        }
    }
}

// Uses the label untested, so callers must make sure that it exists.
void Button::updateTitleLocation() {
    _titleRenderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
}

// --- Title -------------------------------------------------------------------------------------------------------

void Button::updateSizeAfterTitleChange() {
    // With unify size off and the size not ignored, nothing happens: a fixed size stays as it is,
    // whatever the length of the title.
    if (_unifySize) {
        setNodeContentSize(_scale9Enabled ? _customSize : getNormalSize());
        onSizeChanged();
    } else if (_ignoreSize) {
        setContentSize(getRendererSize());
    }
}

void Button::setTitleText(std::string_view text) {
    // A button without a label reports an empty text, so setting an empty title on it returns here
    // and creates no label.
    if (text == getTitleText()) {
        return;
    }
    if (_titleRenderer == nullptr) {
        createTitleRenderer();
    }
    // Gives a label without a usable font size 12 before the text is set, so that the size worked
    // out below comes from text with a real font size.
    if (_titleRenderer == nullptr || _titleRenderer->getRenderingFontSize() <= 0.0f) {
        setTitleFontSize(12.0f);
    }
    _titleRenderer->setString(text);
    updateSizeAfterTitleChange();
    // Needed even after the size update, which leaves a fixed-size button alone and so would never
    // place a newly made label.
    updateTitleLocation();
}

std::string Button::getTitleText() const {
    return _titleRenderer != nullptr ? _titleRenderer->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color) {
    if (_titleRenderer == nullptr) {
        createTitleRenderer();
    }
    // The alpha is fixed at 255, as Color3B carries none.
    _titleRenderer->setTextColor(Color4B(color.r, color.g, color.b, 255));
}

void Button::setTitleFontSize(float size) {
    if (_titleRenderer == nullptr) {
        createTitleRenderer();
    }
    // How the size is applied depends on the kind of label. A bitmap font label returns without
    // any change, and a character map label keeps its font but still has the button's size
    // updated.
    switch (_titleRenderer->getLabelType()) {
    case Label::LabelType::STRING_TEXTURE: _titleRenderer->setSystemFontSize(size); break;
    case Label::LabelType::TTF: {
        // The config is copied, changed in one field and set as a whole, so its other settings
        // survive.
        TTFConfig config = _titleRenderer->getTrueTypeConfig();
        config.fontSize = size;
        _titleRenderer->setTrueTypeConfig(config);
        break;
    }
    case Label::LabelType::BMFONT: return;
    case Label::LabelType::CHARMAP: break;
    }
    updateSizeAfterTitleChange();
}


void Button::setTitleFontName(std::string_view name) {
    if (_titleRenderer == nullptr) {
        createTitleRenderer();
    }
    // The kind of font is judged from the name alone, and the label switches to it whatever it
    // used before.
    const spritesupport::FontKind kind = spritesupport::fontKindOf(name);
    if (kind == spritesupport::FontKind::System) {
        _titleRenderer->setSystemFontName(name);
    } else if (kind == spritesupport::FontKind::BitmapFont) {
        _titleRenderer->setBitmapFontFile(name, 0.0f);
    } else {
        TTFConfig config = _titleRenderer->getTrueTypeConfig();
        config.fontFilePath = name;
        // Carries over the size the label renders at now, since its TTF config may hold another
        // size if the label used a different kind of font until now.
        config.fontSize = _titleRenderer->getRenderingFontSize();
        _titleRenderer->setTrueTypeConfig(config);
    }
    updateSizeAfterTitleChange();
}

std::string Button::getTitleFontName() const {
    if (_titleRenderer == nullptr) {
        return {};
    }
    // The name sits in a different place for each kind of label: a file path for TTF and bitmap
    // fonts, a font name for system fonts. Character maps have none and give an empty string.
    switch (_titleRenderer->getLabelType()) {
    case Label::LabelType::TTF: return _titleRenderer->getTrueTypeConfig().fontFilePath;
    case Label::LabelType::BMFONT: return _titleRenderer->getBMFontFilePath();
    case Label::LabelType::STRING_TEXTURE: return _titleRenderer->getSystemFontName();
    case Label::LabelType::CHARMAP: return {};
    }
    return {};
}

// --- Cloning -------------------------------------------------------------------------------------------------------

Widget* Button::newCloneInstance() { return Button::create(); }

void Button::copyOwnProperties(Widget* model) {
    auto* button = dynamic_cast<Button*>(model);
    if (button == nullptr) {
        return;
    }
    // Copied before setScale9Enabled(), which reads it if it has to turn nine-slicing off on this
    // button.
    _prevIgnoreSize = button->_prevIgnoreSize;
    setScale9Enabled(button->_scale9Enabled);
    // Pointers to members let one loop body pair each image of the model with the same image of
    // this button.
    Image Button::*images[] = {&Button::_normal, &Button::_pressed, &Button::_disabled};
    for (Image Button::*member : images) {
        const Image& from = button->*member;
        Image& to = this->*member;
        from.renderer->copySettingsTo(to.renderer);
        to.name = from.name;
        to.textureSize = from.textureSize;
        to.type = from.type;
        to.loaded = from.loaded;
        to.textureSize = to.renderer->getContentSize();
        refreshColorAndOpacity();
        if (member == &Button::_normal) {
            updateContentSizeFromNormal();
        }
        to.loaded = !to.name.empty();
        to.needsFitting = true;
        // Has to follow the textureSize assignment, because the insets are clamped to it, and the
        // setScale9Enabled() call above, which decides whether they reach the renderer.
        applyCapInsets(to, from.capInsets);
    }
    // A model without a label leaves this button's title as it is.
    if (Label* title = button->_titleRenderer) {
        setTitleText(title->getString());
        switch (title->getLabelType()) {
        case Label::LabelType::TTF: setTitleFontName(title->getTrueTypeConfig().fontFilePath); break;
        case Label::LabelType::BMFONT: setTitleFontName(title->getBMFontFilePath()); break;
        case Label::LabelType::STRING_TEXTURE: setTitleFontName(title->getSystemFontName()); break;
        case Label::LabelType::CHARMAP: setTitleFontName(""); break;
        }
        // Comes after the font name, because setTitleFontName() keeps this label's former size for
        // a TTF font and the model's size must win.
        setTitleFontSize(title->getRenderingFontSize());
        const Color4B colour = title->getTextColor();
        setTitleColor(Color3B(colour.r, colour.g, colour.b));
    }
    _zoomScale = button->_zoomScale;
}

}  // namespace ax::ui
