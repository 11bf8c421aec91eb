/*
 * Edits one line of UTF-8 text with a cursor that can stand between characters, and shows the
 * text, its mask or a placeholder in a single label. The cursor is stored as a character index, a
 * byte offset into the input and a byte offset into the shown text, and an edit has to keep them
 * in step. Touches open or close input and place the cursor, while insertions and deletions update
 * the input and the label. Cursor x positions come from measuring prefixes of the shown text. The
 * touch and key listeners exist only after enableIME.
 */
#include "ui/TextFieldEx.h"

#include <algorithm>
#include <vector>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/Blink.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventKeyboard.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/GLView.h"
#include "base/RepeatForever.h"
#include "base/Touch.h"
#include "platform/FileUtils.h"
#include "renderer/Texture2D.h"

namespace ax::ui {

namespace textfieldex {

// Shared by all fields and written by the keyboard notifications, so it tells that a keyboard is
// up but not which field it serves.
bool keyboardShown = false;

// UTF-8 continuation bytes have the form 10xxxxxx: "é" is C3 A9, where A9 & C0 gives 80
// (continuation) and C3 & C0 gives C0 (start of a character).
bool isContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// UTF-8 characters: bytes that are not continuation bytes.
uint64_t countCharacters(std::string_view text) {
    return static_cast<uint64_t>(std::count_if(text.begin(), text.end(), [](char c) { return !isContinuation(c); }));
}

// The byte offset of character `index` (the length when the text has fewer).
size_t byteOffsetOf(std::string_view text, uint64_t index) {
    // In "aéb" (4 bytes) index 2 gives offset 3, the start of "b", and index 3 gives 4, so a
    // cursor at the end maps to the byte length.
    size_t at = 0;
    uint64_t seen = 0;
    while (at < text.size()) {
        if (!isContinuation(text[at])) {
            if (seen == index) {
                return at;
            }
            ++seen;
        }
        ++at;
    }
    return text.size();
}

// Steps back over continuation bytes to the start of the character before `at`: in "aé" offset 3
// gives 1. Offset 0 stays 0.
size_t previousCharacter(std::string_view text, size_t at) {
    if (at == 0) {
        return 0;
    }
    --at;
    while (at > 0 && isContinuation(text[at])) {
        --at;
    }
    return at;
}

// Counterpart of previousCharacter: in "aé" offset 1 gives 3, and the end of the text stays the
// end.
size_t nextCharacter(std::string_view text, size_t at) {
    if (at >= text.size()) {
        return text.size();
    }
    ++at;
    while (at < text.size() && isContinuation(text[at])) {
        ++at;
    }
    return at;
}

void showKeyboard(bool open) {
    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        view->setImeKeyboardState(open);
    }
}

// Size::ZERO sets no fixed dimensions, so the label's content width is the width of its text;
// measureTextWidth and placeCursorAtEnd depend on that. A font file that exists but yields no
// TrueType label falls through to the system font.
Label* makeLabel(std::string_view text, const std::string& fontName, float fontSize, TextHAlignment horizontal,
                 TextVAlignment vertical) {
    Label* label = nullptr;
    if (FileUtils::getInstance()->isFileExist(fontName)) {
        label = Label::createWithTTF(text, fontName, fontSize, Size::ZERO, horizontal, vertical);
    }
    if (label == nullptr) {
        label = Label::createWithSystemFont(text, fontName, fontSize, Size::ZERO, horizontal, vertical);
    }
    return label;
}

}  // namespace textfieldex

TextFieldEx* TextFieldEx::create(std::string_view placeholder, std::string_view fontName, float fontSize,
                                 float cursorWidth, const Color4B& cursorColor) {
    auto* field = new TextFieldEx();
    // Starts with an empty placeholder and sets the real one through setPlaceHolder, which also
    // applies the placeholder colour that the init method does not set.
    if (!field->initWithPlaceHolder("", fontName, fontSize, cursorWidth, cursorColor)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    if (!placeholder.empty()) {
        field->setPlaceHolder(placeholder);
    }
    return field;
}

TextFieldEx::~TextFieldEx() {
    // The pending timer's lambda captures this field, so it must not outlive it.
    stimer::kill(_longPressTimer);
    if (_measureLabel != nullptr) {
        _measureLabel->release();
    }
    // The blink holds the cursor; stopping it lets the cursor go with the field.
    if (_cursor != nullptr) {
        _cursor->stopAllActions();
    }
    if (_eventDispatcher != nullptr) {
        if (_keyboardListener != nullptr) {
            _eventDispatcher->removeEventListener(_keyboardListener);
        }
        if (_touchListener != nullptr) {
            _eventDispatcher->removeEventListener(_touchListener);
        }
    }
}

bool TextFieldEx::initWithPlaceHolder(std::string_view placeholder, std::string_view fontName, float fontSize,
                                      float cursorWidth, const Color4B& cursorColor) {
    if (!Widget::init()) {
        return false;
    }
    _placeHolder = placeholder;
    _fontName = fontName;
    _fontSize = fontSize;
    _renderLabel = textfieldex::makeLabel(_placeHolder, _fontName, fontSize, TextHAlignment::CENTER,
                                          TextVAlignment::CENTER);
    // With the left edge of the text at x = 0, the width of a text prefix is directly the cursor's
    // x in the field.
    _renderLabel->setAnchorPoint(Vec2(0.0f, 0.5f));
    addChild(_renderLabel);
    // Placed again whenever the content size changes (onSizeChanged).
    _renderLabel->setPosition(Vec2(0.0f, _contentSize.height * 0.5f));
    // The label has to exist first, because createCursor ends in placeCursorAtEnd, which may read
    // its width. The sizes are truncated to whole pixels, so 17.6 becomes 17.
    createCursor(static_cast<int>(cursorWidth), static_cast<int>(fontSize), cursorColor);
    _systemFontUsed = !FileUtils::getInstance()->isFileExist(_fontName);
    return true;
}

void TextFieldEx::createCursor(int width, int height, const Color4B& color) {
    const int w = std::max(width, 1);
    const int h = std::max(height, 1);
    // Opaque white, four bytes per pixel (2 by 16 pixels take 128 bytes), so the sprite's colour
    // alone decides the tint and setCursorColor can change it later.
    const std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
    auto* texture = new Texture2D();
    texture->initWithData(pixels.data(), pixels.size(), backend::PixelFormat::RGBA8, w, h);
    _cursor = Sprite::createWithTexture(texture);
    texture->release();
    // An empty sprite stands in when none could be made from the texture, since the cursor methods
    // use _cursor without a null check.
    if (_cursor == nullptr) {
        _cursor = Sprite::create();
    }
    _cursor->setColor(Color3B(color.r, color.g, color.b));
    _cursor->setOpacity(color.a);
    addChild(_cursor);
    _cursor->setPosition(Vec2(0.0f, _contentSize.height * 0.5f));
    _cursor->setVisible(false);
    _isOpen = false;
    _cursor->stopAllActions();
    placeCursorAtEnd();
}

void TextFieldEx::enableIME(Node* touchNode) {
    // The first call decides the touch node; later calls change nothing, even with another node.
    if (_touchListener != nullptr) {
        return;
    }
    // The listeners capture this pointer without retaining it, so a separate touch node must live
    // as long as they do.
    Node* target = touchNode != nullptr ? touchNode : this;
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->onTouchBegan = [this, target](Touch* touch, Event*) {
        stimer::kill(_longPressTimer);
        _longPressTimer = 0;
        // A long press counts only while input is already open. It reports where the touch began,
        // and lifting the finger earlier cancels it in onTouchEnded.
        if (hitsField(touch, target) && _isOpen && _onLongPress) {
            const Vec2 where = touch->getLocation();
            _longPressTimer = stimer::delay(_longPressDelay, [this, where] {
                _longPressTimer = 0;
                _onLongPress(where);
            });
        }
        // Touches outside the field are claimed as well: only a claimed touch reaches
        // onTouchEnded, which closes input when the touch ends elsewhere.
        return true;
    };
    _touchListener->onTouchEnded = [this, target](Touch* touch, Event*) {
        stimer::kill(_longPressTimer);
        _longPressTimer = 0;
        if (hitsField(touch, target)) {
            // Both checks are needed: the shared flag may be set on behalf of another field, and
            // this field may still count as open after the keyboard was hidden.
            if (!textfieldex::keyboardShown || !_isOpen) {
                openIME();
            }
            if (_placeCursorByTouch) {
                // Converted to the label's space, where x = 0 is the start of the text, as
                // placeCursorAt expects.
                placeCursorAt(_renderLabel->convertToNodeSpace(touch->getLocation()).x);
            }
        } else {
            closeIME();
        }
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    _keyboardListener = EventListenerKeyboard::create();
    _keyboardListener->onKeyPressed = [this](EventKeyboard::KeyCode code, Event*) {
        onKeyPressed(static_cast<int32_t>(code));
    };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
}

bool TextFieldEx::hitsField(Touch* touch, Node* touchNode) const {
    // isVisible covers only the node's own flag, so a hidden ancestor has to be looked for up the
    // tree. The visibility tested is the field's, while the area tested below is the touch node's.
    for (const Node* node = this; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    if (!_editable || !_enabled) {
        return false;
    }
    const Vec2 point = touchNode->convertTouchToNodeSpace(touch);
    const Size& size = touchNode->getContentSize();
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(point);
}

void TextFieldEx::onKeyPressed(int32_t keyCode) {
    // The listener hears keys whether or not this field has input, so a closed field has to ignore
    // them.
    if (!_isOpen) {
        return;
    }
    switch (static_cast<EventKeyboard::KeyCode>(keyCode)) {
    case EventKeyboard::KeyCode::KEY_DELETE:
    case EventKeyboard::KeyCode::KEY_KP_DELETE: deleteForward(); break;
    case EventKeyboard::KeyCode::KEY_LEFT_ARROW: moveCursor(-1); break;
    case EventKeyboard::KeyCode::KEY_RIGHT_ARROW: moveCursor(1); break;
    default: break;
    }
}

// --- Text and look ---------------------------------------------------------------------------------------

std::string TextFieldEx::shownText() const {
    if (_secureTextEntry && !_inputText.empty()) {
        // One mask character per character, so input, mask and cursor agree for any script.
        std::string mask;
        const uint64_t count = textfieldex::countCharacters(_inputText);
        mask.reserve(count * kMaskCharacter.size());
        for (uint64_t i = 0; i < count; ++i) {
            mask += kMaskCharacter;
        }
        return mask;
    }
    return _inputText;
}

// Text and placeholder share one label, so each switch between them sets the colour along with the
// string. The input text is not touched.
void TextFieldEx::showPlaceholder() {
    _renderLabel->setTextColor(_placeholderColor);
    _renderLabel->setString(_placeHolder);
}

void TextFieldEx::setString(std::string_view text) {
    _inputText = text;
    const std::string shown = shownText();
    if (_inputText.empty()) {
        showPlaceholder();
    } else {
        _renderLabel->setTextColor(_textColor);
        _renderLabel->setString(shown);
    }
    // Compared with the old count, before it is recomputed below. A cursor at the end follows the
    // new end; any other cursor keeps its positions, which the editing methods rely on and adjust
    // themselves.
    const bool atEnd = static_cast<uint64_t>(_cursorPosition) == _charCount;
    _charCount = textfieldex::countCharacters(_inputText);
    if (atEnd) {
        _cursorPosition = static_cast<int32_t>(_charCount);
        _insertPosition = static_cast<int32_t>(_inputText.size());
        _shownPosition = static_cast<int32_t>(shown.size());
    }
}

void TextFieldEx::setPlaceHolder(std::string_view text) {
    _placeHolder = text;
    if (_inputText.empty()) {
        showPlaceholder();
    }
}

void TextFieldEx::setTextColor(const Color4B& color) {
    _textColor = color;
    // While the placeholder is showing, the colour is only stored; setString applies it once there
    // is text.
    if (!_inputText.empty()) {
        _renderLabel->setTextColor(color);
    }
}

void TextFieldEx::setPlaceHolderColor(const Color4B& color) {
    _placeholderColor = color;
    if (_inputText.empty()) {
        _renderLabel->setTextColor(color);
    }
}

void TextFieldEx::onSizeChanged() {
    Widget::onSizeChanged();
    // A size change can arrive before initWithPlaceHolder has created the label and the cursor.
    if (_renderLabel != nullptr) {
        _renderLabel->setPosition(Vec2(0.0f, _contentSize.height * 0.5f));
    }
    if (_cursor != nullptr) {
        // Only the height matters here, as the cursor's x depends on the text.
        _cursor->setPositionY(_contentSize.height * 0.5f);
    }
}

void TextFieldEx::setCursorColor(const Color3B& color) { _cursor->setColor(color); }

void TextFieldEx::setPasswordEnabled(bool enabled) {
    if (_secureTextEntry == enabled) {
        return;
    }
    _secureTextEntry = enabled;
    const std::string text = _inputText;
    setString(text);
    // The shown position follows the new shown text.
    _shownPosition = static_cast<int32_t>(textfieldex::byteOffsetOf(shownText(), static_cast<uint64_t>(_cursorPosition)));
    placeCursorAtEnd();
}

void TextFieldEx::setEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    if (!enabled) {
        // Runs while _enabled is still true, so the close callback sees the field as enabled.
        closeIME();
    }
    _enabled = enabled;
}

bool TextFieldEx::isKeyboardShown() { return textfieldex::keyboardShown; }

void TextFieldEx::keyboardDidShow(KeyboardNotificationInfo& /*info*/) { textfieldex::keyboardShown = true; }

void TextFieldEx::keyboardDidHide(KeyboardNotificationInfo& /*info*/) { textfieldex::keyboardShown = false; }

// --- Cursor ----------------------------------------------------------------------------------------------

float TextFieldEx::measureTextWidth(std::string_view text) const {
    // One label made like the field's, reused for every measurement.
    if (_measureLabel == nullptr) {
        _measureLabel = textfieldex::makeLabel(text, _fontName, _fontSize, TextHAlignment::LEFT, TextVAlignment::TOP);
        // The label has no parent to hold it, so the field keeps its own reference until the
        // destructor releases it.
        _measureLabel->retain();
    } else {
        _measureLabel->setString(text);
    }
    return _measureLabel->getContentSize().width;
}

void TextFieldEx::placeCursorAtEnd() {
    // Does nothing for a cursor inside the text; its sprite keeps its place.
    if (static_cast<uint64_t>(_cursorPosition) != _charCount) {
        return;
    }
    // With no input the label may hold the placeholder, whose width must not push the cursor to
    // the right.
    const float x = _charCount != 0 ? _renderLabel->getContentSize().width : 0.0f;
    _cursor->setPosition(Vec2(x, _contentSize.height * 0.5f));
}

// Expects -1 or 1: the index moves by `direction`, but the byte offsets move by one character
// whatever its size. In unmasked "aéb", a step right from index 1 gives index 2 and takes both
// offsets from 1 to 3. Steps past either end are ignored.
void TextFieldEx::moveCursor(int32_t direction) {
    const int32_t target = _cursorPosition + direction;
    if (target < 0 || static_cast<uint64_t>(target) > _charCount) {
        return;
    }
    if (target == 0) {
        _cursor->setPosition(Vec2(0.0f, _contentSize.height * 0.5f));
        _cursorPosition = 0;
        _insertPosition = 0;
        _shownPosition = 0;
        return;
    }
    const std::string shown = shownText();
    if (direction < 0) {
        _insertPosition = static_cast<int32_t>(textfieldex::previousCharacter(_inputText, _insertPosition));
        _shownPosition = static_cast<int32_t>(textfieldex::previousCharacter(shown, _shownPosition));
    } else {
        _insertPosition = static_cast<int32_t>(textfieldex::nextCharacter(_inputText, _insertPosition));
        _shownPosition = static_cast<int32_t>(textfieldex::nextCharacter(shown, _shownPosition));
    }
    _cursor->setPosition(
        Vec2(measureTextWidth(std::string_view(shown).substr(0, _shownPosition)), _contentSize.height * 0.5f));
    _cursorPosition = target;
}

// Picks the last boundary at or left of x, not the nearest. With "abcd" at 10 units per character
// and x = 25, interpolation tries boundary 2 (width 20, fits), halving tries 3 (width 30, too
// far), and the cursor lands at index 2, x = 20.
void TextFieldEx::placeCursorAt(float x) {
    const std::string shown = _inputText.empty() ? std::string() : shownText();
    // Character boundaries of the shown text; prefix widths grow with the prefix, so the last
    // boundary whose width is at or left of x is found by a search that narrows a bracket.
    std::vector<size_t> bounds{0};
    // bounds[i] is the byte offset of character i, so an index into bounds is also a cursor
    // position. The last entry is the byte length.
    for (size_t at = 0; at < shown.size();) {
        at = textfieldex::nextCharacter(shown, at);
        bounds.push_back(at);
    }
    size_t low = 0;
    size_t high = bounds.size() - 1;
    float width = 0.0f;
    if (high > 0) {
        const float whole = measureTextWidth(shown);
        if (x >= whole) {
            low = high;
            width = whole;
        } else {
            // Invariant: prefix `low` fits (width `width`), prefix `high` (width `highWidth`) does
            // not. Steps alternate between interpolating on the widths, which lands within a
            // character or two on ordinary text, and halving, which bounds the worst case.
            float highWidth = whole;
            bool interpolate = true;
            while (high - low > 1) {
                size_t middle = (low + high) / 2;
                // Equal widths would make the division below divide by zero; such a pass halves
                // instead.
                if (interpolate && highWidth > width) {
                    const float share = std::clamp((x - width) / (highWidth - width), 0.0f, 1.0f);
                    middle = low + static_cast<size_t>(share * static_cast<float>(high - low));
                    // Keeps the probe strictly inside the bracket, so each pass shrinks it and the
                    // loop ends. The range is never empty because high - low is at least 2 here.
                    middle = std::clamp(middle, low + 1, high - 1);
                }
                interpolate = !interpolate;
                const float middleWidth = measureTextWidth(std::string_view(shown).substr(0, bounds[middle]));
                if (x >= middleWidth) {
                    low = middle;
                    width = middleWidth;
                } else {
                    high = middle;
                    highWidth = middleWidth;
                }
            }
        }
    }
    _shownPosition = static_cast<int32_t>(bounds[low]);
    _cursorPosition = static_cast<int32_t>(low);
    // Looked up by character in the input itself, since a mask character and the character it
    // hides may differ in byte length.
    _insertPosition = static_cast<int32_t>(textfieldex::byteOffsetOf(_inputText, low));
    _cursor->setPosition(Vec2(low == 0 ? 0.0f : width, _contentSize.height * 0.5f));
}

// --- Editing ---------------------------------------------------------------------------------------------

void TextFieldEx::insertText(const char* text, size_t length) {
    if (text == nullptr || length == 0 || !_editable || !_enabled || _charCount >= _charLimit) {
        return;
    }
    const std::string_view typed(text, length);
    // Cannot wrap below zero, as the check above returned if the count had reached the limit. With
    // limit 5 and 3 characters present, "abcd" is cut to "ab".
    const uint64_t room = _charLimit - _charCount;
    std::string part(typed.substr(0, textfieldex::byteOffsetOf(typed, room)));
    const size_t lineFeed = part.find('\n');
    const bool returnPressed = lineFeed != std::string::npos;
    if (returnPressed) {
        // Everything from the line feed on is dropped: "ab\ncd" inserts "ab" and then closes
        // input.
        part.erase(lineFeed);
    }
    if (!part.empty()) {
        const uint64_t added = textfieldex::countCharacters(part);
        // Raised before setString so that a cursor at the old end no longer matches the count.
        // Otherwise setString would move it to the new end and the moveCursor steps below would
        // have nowhere to go.
        _charCount += added;
        std::string copy = _inputText;
        // std::string::insert throws for a position past the end, hence the clamp.
        copy.insert(std::min(static_cast<size_t>(_insertPosition), copy.size()), part);
        setString(copy);
        // The positions still point before the inserted part. Typing "é" at index 1 of "ab" gives
        // "aéb", and one step takes the index to 2 and the byte offset to 3.
        for (uint64_t i = 0; i < added; ++i) {
            moveCursor(1);
        }
        if (_onTextModified) {
            _onTextModified();
        }
    }
    if (returnPressed) {
        closeIME();
    }
}

void TextFieldEx::deleteBackward() {
    if (!_editable || !_enabled || _charCount == 0 || _inputText.empty() || _insertPosition == 0) {
        return;
    }
    const size_t end = static_cast<size_t>(_insertPosition);
    const size_t start = textfieldex::previousCharacter(_inputText, end);
    if (_inputText.size() > end - start) {
        std::string copy = _inputText;
        copy.erase(start, end - start);
        // Must come before setString: it steps through the old text, and it takes the cursor off
        // the end. With "abc" and the cursor at 3, it moves to 2 and setString leaves it there; in
        // the other order setString would put it at 2 and the step would take it to 1.
        moveCursor(-1);
        setString(copy);
    } else {
        moveCursor(-1);
        _inputText.clear();
        _charCount = 0;
        showPlaceholder();
    }
    if (_onTextModified) {
        _onTextModified();
    }
}

void TextFieldEx::deleteForward() {
    if (!_editable || !_enabled || _charCount == 0 || _inputText.empty() ||
        static_cast<uint64_t>(_cursorPosition) == _charCount) {
        return;
    }
    const size_t start = static_cast<size_t>(_insertPosition);
    const size_t end = textfieldex::nextCharacter(_inputText, start);
    if (_inputText.size() > end - start) {
        std::string copy = _inputText;
        copy.erase(start, end - start);
        // The cursor is not at the end, so setString leaves its positions alone, which is right
        // because the removed character lay after it: "abc" at index 1 becomes "ac", still at
        // index 1.
        setString(copy);
    } else {
        _inputText.clear();
        _charCount = 0;
        showPlaceholder();
        placeCursorAtEnd();
    }
    if (_onTextModified) {
        _onTextModified();
    }
}

// --- Opening and closing ---------------------------------------------------------------------------------

void TextFieldEx::openIME() {
    if (attachWithIME()) {
        textfieldex::showKeyboard(true);
    }
    placeCursorAtEnd();
    _cursor->setVisible(true);
    _isOpen = true;
    // One blink at a time, also when input opens again while open.
    _cursor->stopAllActions();
    // One blink per second, repeated until closeIME or the destructor stops it.
    _cursor->runAction(RepeatForever::create(Blink::create(1.0f, 1)));
    if (_onOpenIME) {
        _onOpenIME();
    }
}

void TextFieldEx::closeIME() {
    _cursor->setVisible(false);
    _isOpen = false;
    _cursor->stopAllActions();
    if (detachWithIME()) {
        textfieldex::showKeyboard(false);
    }
    // Called on each closeIME, even if input was not open, for instance when a touch ends outside
    // the field.
    if (_onCloseIME) {
        _onCloseIME();
    }
}

}  // namespace ax::ui
