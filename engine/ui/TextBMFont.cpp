/*
 * Shows text in a bitmap font by wrapping a Label as a widget. A new font or string is passed to
 * the label at once, and the widget takes over the measured size; the scaling into the content
 * size is left to updateRenderers, which runs it when the flag is set.
 */
#include "ui/TextBMFont.h"

#include "2d/Label.h"
#include "base/Autoreleased.h"
#include "ui/SpriteSupport.h"

namespace ax::ui {

TextBMFont::~TextBMFont() = default;

TextBMFont* TextBMFont::create() {
    auto* text = new TextBMFont();
    return detail::autoreleaseIf(text, text->init());
}

std::string TextBMFont::description() const { return "TextBMFont"; }

void TextBMFont::createRenderers() {
    _labelRenderer = Label::create();
    addProtectedChild(_labelRenderer, -1, -1);
}

void TextBMFont::setFntFile(std::string_view fileName) {
    if (fileName.empty()) {
        return;
    }
    _fntFileName = fileName;
    _labelRenderer->setBitmapFontFile(_fntFileName, 0.0f);
    // Another font changes the size of the text already shown, so the label is measured again.
    updateContentSizeFromRenderer(_labelRenderer->getContentSize());
    _labelRendererNeedsFitting = true;
}

void TextBMFont::setString(std::string_view text) {
    // Compared with the label's own text; when equal, no new measurement or fit is asked for.
    if (text == _labelRenderer->getString()) {
        return;
    }
    _stringValue = text;
    _labelRenderer->setString(text);
    updateContentSizeFromRenderer(_labelRenderer->getContentSize());
    _labelRendererNeedsFitting = true;
}

Node* TextBMFont::getRendererNode() { return _labelRenderer; }

Size TextBMFont::getRendererSize() const { return _labelRenderer->getContentSize(); }

void TextBMFont::onSizeChanged() {
    Widget::onSizeChanged();
    _labelRendererNeedsFitting = true;
}

void TextBMFont::updateRenderers() {
    if (_labelRendererNeedsFitting) {
        spritesupport::fitScaledLabel(_labelRenderer, _contentSize, _ignoreSize);
        _labelRendererNeedsFitting = false;
    }
}

Widget* TextBMFont::newCloneInstance() { return TextBMFont::create(); }

void TextBMFont::copyOwnProperties(Widget* model) {
    auto* text = dynamic_cast<TextBMFont*>(model);
    if (text == nullptr) {
        return;
    }
    if (!text->_fntFileName.empty()) {
        setFntFile(text->_fntFileName);
    }
    // The string follows the font, so that the size taken in setString is that of the copied font.
    setString(text->_stringValue);
}

}  // namespace ax::ui
