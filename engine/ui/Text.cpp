/*
 * Wraps a Label child as a widget, so that the widget's size and touch states decide how the text
 * is drawn. The text, font, area and outline setters go through refreshFromLabel, which passes the
 * label's measured size to the widget and marks the label for fitting. updateRenderers does the
 * fitting later, so several setters in a row cost one fit. _type records whether a system or a
 * TrueType font is in use and decides how a size or a glow is applied, so a glow has to come after
 * the font name. The setters use the label without a check, so createRenderers must have run
 * before them.
 */
#include "ui/Text.h"

#include "2d/Label.h"
#include "base/Autoreleased.h"
#include "ui/SpriteSupport.h"

namespace ax::ui {

Text::~Text() = default;

Text* Text::create() {
    auto* text = new Text();
    return detail::autoreleaseIf(text, text->init());
}

Text* Text::createWithText(std::string_view text, std::string_view fontName, float fontSize) {
    auto* widget = new Text();
    return detail::autoreleaseIf(widget, widget->initWithText(text, fontName, fontSize));
}

std::string Text::description() const { return "Label"; }

bool Text::init() { return Widget::init(); }

bool Text::initWithText(std::string_view text, std::string_view fontName, float fontSize) {
    // This has to succeed first: the setters below use _labelRenderer, which is null until
    // createRenderers has run.
    if (!Widget::init()) {
        return false;
    }
    // The name goes before the size, so that _type is settled and the size reaches the matching
    // kind of font.
    setFontName(fontName);
    setFontSize(fontSize);
    if (text != _labelRenderer->getString()) {
        _labelRenderer->setString(text);
        refreshFromLabel();
    }
    return true;
}

void Text::createRenderers() {
    _labelRenderer = Label::create();
    addProtectedChild(_labelRenderer, -1, -1);
}

void Text::refreshFromLabel() {
    updateContentSizeFromRenderer(_labelRenderer->getContentSize());
    // Set here as well as in onSizeChanged, because new text need not change the content size of a
    // widget with a fixed size, and the label would then stay unfitted.
    _labelRendererNeedsFitting = true;
}

// --- Text and font ----------------------------------------------------------------------------------------

void Text::setString(std::string_view text) {
    if (text == _labelRenderer->getString()) {
        return;
    }
    _labelRenderer->setString(text);
    refreshFromLabel();
}

const std::string& Text::getString() const { return _labelRenderer->getString(); }

void Text::setFontName(std::string_view name) {
    if (spritesupport::fontKindOf(name) == spritesupport::FontKind::System) {
        _labelRenderer->setSystemFontName(name);
        // The refresh is asked for only when leaving a TrueType font, so _type must still hold the
        // old kind at this point.
        if (_type == Type::TTF) {
            _labelRenderer->requestSystemFontRefresh();
        }
        _type = Type::SYSTEM;
    } else {
        // Starting from the label's current config keeps its other settings. _fontSize is passed
        // too, as the size may have been set while a system font was in use.
        TTFConfig config = _labelRenderer->getTrueTypeConfig();
        config.fontFilePath = name;
        config.fontSize = _fontSize;
        _labelRenderer->setTrueTypeConfig(config);
        _type = Type::TTF;
    }
    _fontName = name;
    refreshFromLabel();
}

void Text::setFontSize(float size) {
    if (_type == Type::SYSTEM) {
        _labelRenderer->setSystemFontSize(size);
    } else {
        TTFConfig config = _labelRenderer->getTrueTypeConfig();
        config.fontSize = size;
        _labelRenderer->setTrueTypeConfig(config);
    }
    _fontSize = size;
    refreshFromLabel();
}

void Text::setTextAreaSize(const Size& size) {
    _labelRenderer->setDimensions(size.width, size.height);
    if (!_ignoreSize) {
        _customSize = size;
    }
    refreshFromLabel();
}

const Size& Text::getTextAreaSize() const { return _labelRenderer->getDimensions(); }

void Text::setTextHorizontalAlignment(TextHAlignment alignment) { _labelRenderer->setHorizontalAlignment(alignment); }

void Text::setTextVerticalAlignment(TextVAlignment alignment) { _labelRenderer->setVerticalAlignment(alignment); }

void Text::setTextColor(const Color4B& color) { _labelRenderer->setTextColor(color); }

void Text::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    _labelRenderer->enableShadow(color, offset, blurRadius);
}

void Text::enableOutline(const Color4B& color, int size) {
    _labelRenderer->enableOutline(color, size);
    // An outline can change the size the label measures, so the widget takes it over again; a
    // shadow or a glow does not lead to a new measurement.
    refreshFromLabel();
}

void Text::enableGlow(const Color4B& color) {
    if (_type == Type::TTF) {
        _labelRenderer->enableGlow(color);
    }
}

Sprite* Text::getLetter(int index) { return _labelRenderer->getLetter(index); }

void Text::setBlendFunc(const BlendFunc& blendFunc) { _labelRenderer->setBlendFunc(blendFunc); }

const BlendFunc& Text::getBlendFunc() const { return _labelRenderer->getBlendFunc(); }

Node* Text::getRendererNode() { return _labelRenderer; }

Size Text::getRendererSize() const { return _labelRenderer->getContentSize(); }

Size Text::getAutoRenderSize() {
    if (_ignoreSize) {
        return _labelRenderer->getContentSize();
    }
    // With a fixed size the label is bound to a box, so the bounds are lifted (0 means none) to
    // measure the text. Afterwards the label is bound to the content size, as updateRenderers
    // does.
    _labelRenderer->setDimensions(0.0f, 0.0f);
    const Size natural = _labelRenderer->getContentSize();
    _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
    return natural;
}

// --- Looks and fitting --------------------------------------------------------------------------------------

void Text::showNormalState() {
    if (_touchScaleChangeEnabled) {
        _labelRenderer->setScaleX(_normalScaleValueX);
        _labelRenderer->setScaleY(_normalScaleValueY);
    }
}

void Text::showPressedState() {
    if (_touchScaleChangeEnabled) {
        // The offset is added to the fitted scale, not multiplied with it: a label fitted at 2 is
        // pressed at 2.5, and showNormalState brings it back to 2.
        _labelRenderer->setScaleX(_normalScaleValueX + _onSelectedScaleOffset);
        _labelRenderer->setScaleY(_normalScaleValueY + _onSelectedScaleOffset);
    }
}

void Text::onSizeChanged() {
    Widget::onSizeChanged();
    _labelRendererNeedsFitting = true;
}

void Text::updateRenderers() {
    if (!_labelRendererNeedsFitting) {
        return;
    }
    // Cleared before the work, so the early return below also counts as done; the next fit waits
    // for a new change of text, font or size.
    _labelRendererNeedsFitting = false;
    if (_ignoreSize) {
        _labelRenderer->setScale(1.0f);
        _normalScaleValueX = _normalScaleValueY = 1.0f;
    } else {
        _labelRenderer->setDimensions(_contentSize.width, _contentSize.height);
        const Size size = _labelRenderer->getContentSize();
        // A label that measures 0 would make the divisions below give infinity or NaN. It is drawn
        // at scale 1 instead, and its position and the remembered normal scales stay as they were.
        if (size.width <= 0.0f || size.height <= 0.0f) {
            _labelRenderer->setScale(1.0f);
            return;
        }
        // Each axis gets its own factor, so the text may be stretched: a label of 100 × 40 in a
        // content size of 200 × 40 gets 2 and 1. The factors are kept for the normal and pressed
        // looks.
        _normalScaleValueX = _contentSize.width / size.width;
        _normalScaleValueY = _contentSize.height / size.height;
        _labelRenderer->setScaleX(_normalScaleValueX);
        _labelRenderer->setScaleY(_normalScaleValueY);
    }
    _labelRenderer->setPosition(Vec2(_contentSize.width / 2.0f, _contentSize.height / 2.0f));
}

// --- Cloning ------------------------------------------------------------------------------------------------

Widget* Text::newCloneInstance() { return Text::create(); }

namespace text {

// Expects channels from 0 to 1 and cuts the fraction instead of rounding: 0.5 gives 127.5 and so
// 127, while 1 gives 255.
Color4B toBytes(const Color4F& colour) {
    return Color4B(static_cast<uint8_t>(colour.r * 255.0f), static_cast<uint8_t>(colour.g * 255.0f),
                   static_cast<uint8_t>(colour.b * 255.0f), static_cast<uint8_t>(colour.a * 255.0f));
}

}  // namespace text

void Text::copyOwnProperties(Widget* model) {
    auto* text = dynamic_cast<Text*>(model);
    if (text == nullptr) {
        return;
    }
    Label* from = text->_labelRenderer;
    // The font comes first because it settles _type, which setFontSize and the glow case below go
    // by.
    setFontName(text->_fontName);
    setFontSize(text->_fontSize);
    _labelRenderer->setTextColor(from->getTextColor());
    setString(from->getString());
    setTouchScaleEnabled(text->_touchScaleChangeEnabled);
    setTextHorizontalAlignment(from->getHorizontalAlignment());
    setTextVerticalAlignment(from->getVerticalAlignment());
    setTextAreaSize(from->getDimensions());
    // Follows the text and the text area, whose setters may resize the widget, so that the model's
    // size has the last word.
    setContentSize(text->getContentSize());
    switch (from->getLabelEffectType()) {
    case LabelEffect::OUTLINE: enableOutline(text::toBytes(from->getEffectColor()), from->getOutlineSize()); break;
    case LabelEffect::GLOW:
        if (_type == Type::TTF) {
            _labelRenderer->enableGlow(text::toBytes(from->getEffectColor()));
        }
        break;
    default: break;
    }
    if (from->isShadowEnabled()) {
        _labelRenderer->enableShadow(text::toBytes(from->getShadowColor()), from->getShadowOffset(),
                                     static_cast<int>(from->getShadowBlurRadius()));
    }
}

}  // namespace ax::ui
