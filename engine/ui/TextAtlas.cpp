/*
 * Draws a string with characters cut from an image, by wrapping a character-map Label as a widget.
 * setProperty configures the label and also stores its arguments, which lets copyOwnProperties
 * rebuild a clone by calling it again. A new size or new properties just mark the label;
 * updateRenderers fits it to the content size later.
 */
#include "ui/TextAtlas.h"

#include "2d/Label.h"
#include "base/Autoreleased.h"
#include "ui/SpriteSupport.h"

namespace ax::ui {

TextAtlas::~TextAtlas() = default;

TextAtlas* TextAtlas::create() {
    auto* atlas = new TextAtlas();
    return detail::autoreleaseIf(atlas, atlas->init());
}

std::string TextAtlas::description() const { return "TextAtlas"; }

void TextAtlas::createRenderers() {
    _labelRenderer = Label::create();
    _labelRenderer->setAnchorPoint(Vec2(0.5f, 0.5f));
    addProtectedChild(_labelRenderer, -1, -1);
}

void TextAtlas::setProperty(std::string_view stringValue, std::string_view charMapFile, int itemWidth,
                            int itemHeight, std::string_view startCharMap) {
    _stringValue = stringValue;
    _charMapFileName = charMapFile;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startCharMap = startCharMap;
    // The label takes the first cell's character as a number: '0' gives 48. The step through
    // signed char gives the same result whether plain char is signed or not; a byte above 127
    // comes out negative.
    const int first = startCharMap.empty() ? 0 : static_cast<int>(static_cast<signed char>(startCharMap.front()));
    _labelRenderer->setCharacterMap(_charMapFileName, itemWidth, itemHeight, first);
    _labelRenderer->setString(_stringValue);
    // Measured after both the map and the string are set, since the size depends on the two
    // together.
    updateContentSizeFromRenderer(_labelRenderer->getContentSize());
    _labelRendererNeedsFitting = true;
}

Node* TextAtlas::getRendererNode() { return _labelRenderer; }

Size TextAtlas::getRendererSize() const { return _labelRenderer->getContentSize(); }

void TextAtlas::onSizeChanged() {
    Widget::onSizeChanged();
    _labelRendererNeedsFitting = true;
}

void TextAtlas::updateRenderers() {
    if (_labelRendererNeedsFitting) {
        spritesupport::fitScaledLabel(_labelRenderer, _contentSize, _ignoreSize);
        _labelRendererNeedsFitting = false;
    }
}

Widget* TextAtlas::newCloneInstance() { return TextAtlas::create(); }

void TextAtlas::copyOwnProperties(Widget* model) {
    if (auto* atlas = dynamic_cast<TextAtlas*>(model)) {
        setProperty(atlas->_stringValue, atlas->_charMapFileName, atlas->_itemWidth, atlas->_itemHeight,
                    atlas->_startCharMap);
    }
}

}  // namespace ax::ui
