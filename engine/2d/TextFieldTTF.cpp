/*
 * A label whose text is edited through the input method. The real text is kept as UTF-8 bytes
 * beside a character count and a cursor position, both in characters, and these three must change
 * together. Each edit or setting ends in refreshDisplay, which builds what the label shows: the
 * placeholder, the text or its password form, with the cursor character put in. A delegate can
 * take over or refuse an edit before it happens, and update makes the cursor blink while the field
 * is attached.
 */
#include "2d/TextFieldTTF.h"

#include <algorithm>

#include "base/Autoreleased.h"
#include "base/Director.h"
#include "base/GLView.h"
#include "base/StringUtils.h"
#include "platform/FileUtils.h"

namespace ax {

namespace textfield {

// Byte length of the UTF-8 character that starts with `lead` (1 for a stray byte).
size_t sequenceLength(unsigned char lead) {
    // Tested from the highest range down: 0xE2 starts 3 bytes, 0xC3 starts 2. Plain ASCII and
    // continuation bytes count as 1, so a walk over the text moves forward at each step.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

void showKeyboard(bool open) {
    if (GLView* view = Director::getInstance()->getOpenGLView()) {
        view->setImeKeyboardState(open);
    }
}

}  // namespace textfield

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(std::string_view placeholder, const Size& dimensions,
                                                     TextHAlignment alignment, std::string_view fontName,
                                                     float fontSize) {
    auto* field = new TextFieldTTF();
    return detail::autoreleaseIf(field, field->initWithPlaceHolder(placeholder, dimensions, alignment, fontName, fontSize));
}

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(std::string_view placeholder, std::string_view fontName,
                                                     float fontSize) {
    return textFieldWithPlaceHolder(placeholder, Size::ZERO, TextHAlignment::LEFT, fontName, fontSize);
}

TextFieldTTF::~TextFieldTTF() = default;

bool TextFieldTTF::initWithPlaceHolder(std::string_view placeholder, const Size& dimensions, TextHAlignment alignment,
                                       std::string_view fontName, float fontSize) {
    if (!Label::init()) {
        return false;
    }
    // A font name the file utilities find is a font file; anything else names a system font.
    if (!fontName.empty() && FileUtils::getInstance()->isFileExist(fontName)) {
        if (!setTrueTypeConfig(TTFConfig(fontName, fontSize))) {
            return false;
        }
    } else {
        setSystemFontName(fontName);
        setSystemFontSize(fontSize);
    }
    setDimensions(dimensions.width, dimensions.height);
    setAlignment(alignment, TextVAlignment::CENTER);
    _placeHolder = std::string(placeholder);
    // The text is still empty here, so this puts up the placeholder; it has to follow the font
    // setup and the placeholder's assignment.
    refreshDisplay();
    return true;
}

void TextFieldTTF::onEnter() {
    Label::onEnter();
    // Without the per-frame update the cursor would not blink.
    scheduleUpdate();
}

// --- Input method ----------------------------------------------------------------------------

bool TextFieldTTF::attachWithIME() {
    const bool attached = IMEDelegate::attachWithIME();
    if (attached) {
        textfield::showKeyboard(true);
    }
    return attached;
}

bool TextFieldTTF::detachWithIME() {
    const bool detached = IMEDelegate::detachWithIME();
    if (detached) {
        textfield::showKeyboard(false);
    }
    return detached;
}

// The delegate's answer is turned round: true from it means refuse. With no delegate, attaching is
// allowed.
bool TextFieldTTF::canAttachWithIME() { return _delegate == nullptr || !_delegate->onTextFieldAttachWithIME(this); }

bool TextFieldTTF::canDetachWithIME() { return _delegate == nullptr || !_delegate->onTextFieldDetachWithIME(this); }

void TextFieldTTF::didAttachWithIME() {
    _attachedWithIME = true;
    // Restarts the blink in its visible part, so the cursor is seen as soon as editing begins.
    _cursorShowingTime = kCursorShowTimeAfterEdit;
    refreshDisplay();
}

void TextFieldTTF::didDetachWithIME() {
    _attachedWithIME = false;
    refreshDisplay();
}

// Inserts what stands before the first line feed, then treats the line feed as the end of editing.
// "ab\ncd" inserts "ab" and detaches; "cd" is dropped. If the delegate takes the first part, the
// line feed is not handled either.
void TextFieldTTF::insertText(const char* text, size_t length) {
    if (text == nullptr || length == 0) {
        return;
    }
    const std::string_view whole(text, length);
    const size_t lineFeed = whole.find('\n');
    const std::string_view part = whole.substr(0, lineFeed);
    if (!part.empty()) {
        if (_delegate != nullptr && _delegate->onTextFieldInsertText(this, part.data(), part.size())) {
            return;
        }
        const long added = StringUtils::getCharacterCountInUTF8String(part);
        if (added < 0) {
            return;  // not UTF-8: nothing is inserted
        }
        if (_cursorEnabled) {
            // The byte offset must be taken from the old cursor position, before the cursor moves
            // past the new characters.
            _inputText.insert(byteOffsetOf(_cursorPosition), part);
            _cursorPosition += static_cast<int>(added);
        } else {
            _inputText.append(part);
            // Uses the count from before the insertion, so it has to run before _charCount is
            // raised: 3 characters plus 2 added puts the cursor at 5.
            _cursorPosition = _charCount + static_cast<int>(added);
        }
        _charCount += static_cast<int>(added);
        _cursorShowingTime = kCursorShowTimeAfterEdit;
        refreshDisplay();
    }
    if (lineFeed == std::string_view::npos) {
        return;
    }
    // Returning true for the line feed keeps the field attached.
    if (_delegate != nullptr && _delegate->onTextFieldInsertText(this, "\n", 1)) {
        return;
    }
    detachWithIME();
}

void TextFieldTTF::deleteBackward() {
    if (_inputText.empty()) {
        return;
    }
    // The character before the cursor, or the last one.
    const size_t end = _cursorEnabled ? byteOffsetOf(_cursorPosition) : _inputText.size();
    if (end == 0) {
        return;
    }
    // Steps back over continuation bytes to the start of the character, so a whole one is removed.
    // In "aé" the end is 3; byte 2 is a continuation, so start becomes 1 and two bytes go.
    size_t start = end - 1;
    while (start > 0 && textfield::isContinuation(static_cast<unsigned char>(_inputText[start]))) {
        --start;
    }
    const size_t length = end - start;
    // Asked before the erase, while the bytes it is shown are still in the text.
    if (_delegate != nullptr && _delegate->onTextFieldDeleteBackward(this, _inputText.data() + start, length)) {
        return;
    }
    _inputText.erase(start, length);
    if (_inputText.empty()) {
        _charCount = 0;
        _cursorPosition = 0;
    } else {
        --_charCount;
        // With the cursor disabled, its position moves only when it would otherwise stand past the
        // end.
        if (_cursorEnabled || _cursorPosition > _charCount) {
            _cursorPosition = std::max(0, _cursorPosition - 1);
        }
    }
    _cursorShowingTime = kCursorShowTimeAfterEdit;
    refreshDisplay();
}

// --- Text ------------------------------------------------------------------------------------

size_t TextFieldTTF::byteOffsetOf(int characters) const {
    // Turns a character position into a byte offset: in "aéb", position 2 is byte 3. The result is
    // capped at the text's size, as a lead byte may promise more bytes than there are.
    size_t offset = 0;
    for (int i = 0; i < characters && offset < _inputText.size(); ++i) {
        offset += textfield::sequenceLength(static_cast<unsigned char>(_inputText[offset]));
    }
    return std::min(offset, _inputText.size());
}

void TextFieldTTF::setString(std::string_view text) {
    const long count = StringUtils::getCharacterCountInUTF8String(text);
    // Text that is not UTF-8 leaves the field unchanged, because the count and cursor could not be
    // kept right for it.
    if (count < 0) {
        return;
    }
    _inputText = std::string(text);
    _charCount = static_cast<int>(count);
    _cursorPosition = _charCount;
    refreshDisplay();
}

void TextFieldTTF::setPlaceHolder(std::string_view text) {
    _placeHolder = std::string(text);
    refreshDisplay();
}

void TextFieldTTF::setColorSpaceHolder(const Color4B& color) {
    _colorSpaceHolder = color;
    refreshDisplay();
}

void TextFieldTTF::setTextColor(const Color4B& color) {
    _colorText = color;
    refreshDisplay();
}

void TextFieldTTF::setSecureTextEntry(bool secure) {
    if (secure != _secureTextEntry) {
        _secureTextEntry = secure;
        refreshDisplay();
    }
}

void TextFieldTTF::setPasswordTextStyle(std::string_view text) {
    // An empty style is ignored; with it, secure text would show nothing at all.
    if (!text.empty() && text != _passwordStyleText) {
        _passwordStyleText = std::string(text);
        refreshDisplay();
    }
}

void TextFieldTTF::setCursorEnabled(bool enabled) {
    if (enabled != _cursorEnabled) {
        _cursorEnabled = enabled;
        // Switching either way sends the cursor to the end, where typing with it disabled appends.
        _cursorPosition = _charCount;
        refreshDisplay();
    }
}

void TextFieldTTF::setCursorPosition(int position) {
    position = std::clamp(position, 0, _charCount);
    if (position != _cursorPosition) {
        _cursorPosition = position;
        _cursorShowingTime = kCursorShowTimeAfterEdit;
        refreshDisplay();
    }
}

void TextFieldTTF::setCursorChar(char cursor) {
    // An ASCII character is one byte and one letter, so inserting it keeps the shown text valid
    // UTF-8. A line feed would break the line at the cursor.
    if (cursor != _cursorChar && static_cast<unsigned char>(cursor) < 0x80 && cursor != '\n') {
        _cursorChar = cursor;
        refreshDisplay();
    }
}

bool TextFieldTTF::isCursorShown() const {
    return _attachedWithIME && _cursorEnabled && _cursorShowingTime >= 0.0f;
}

// Calls Label's own setters by name: this class's versions would overwrite the input text or
// colour and call back into this method. Other label types keep the cursor character in the text
// while attached and blink it by opacity, so the text need not be rebuilt.
void TextFieldTTF::refreshDisplay() {
    // A system-font field has no letters to hide: its cursor is in the text only while shown.
    const bool showCursor = getLabelType() == LabelType::STRING_TEXTURE ? isCursorShown()
                                                                         : _cursorEnabled && _attachedWithIME;
    if (_inputText.empty() && !showCursor) {
        Label::setTextColor(_colorSpaceHolder);
        Label::setString(_placeHolder);
        return;
    }
    std::string shown;
    if (_secureTextEntry) {
        // One style text for each character, not each byte, so the cursor's byte offset is a plain
        // product: a 3-byte style with the cursor at 2 gives 6.
        for (int i = 0; i < _charCount; ++i) {
            shown += _passwordStyleText;
        }
    } else {
        shown = _inputText;
    }
    if (showCursor) {
        size_t at = 0;
        if (_secureTextEntry) {
            at = _passwordStyleText.size() * static_cast<size_t>(_cursorPosition);
        } else {
            at = byteOffsetOf(_cursorPosition);
        }
        shown.insert(std::min(at, shown.size()), 1, _cursorChar);
    }
    Label::setTextColor(_colorText);
    Label::setString(shown);
    // The text has just been set anew, so the cursor letter's opacity is set again to match the
    // blink.
    showCursorLetter();
}

void TextFieldTTF::showCursorLetter() {
    if (!_cursorEnabled || !_attachedWithIME || getLabelType() == LabelType::STRING_TEXTURE) {
        return;
    }
    if (Sprite* cursor = getLetter(_cursorPosition)) {
        cursor->setOpacity(_cursorShowingTime >= 0.0f ? 255 : 0);
    }
}

void TextFieldTTF::update(float delta) {
    if (!_attachedWithIME || !_cursorEnabled) {
        return;
    }
    // Taken before the time is reduced, so the two states can be compared below.
    const bool wasShown = isCursorShown();
    _cursorShowingTime -= delta;
    // The time runs down: at zero or above the cursor shows, below zero it is hidden. After a
    // hidden half period it jumps back to a positive one, and the cycle repeats.
    if (_cursorShowingTime < -kCursorBlinkHalfPeriod) {
        _cursorShowingTime = kCursorBlinkHalfPeriod;
    }
    if (getLabelType() == LabelType::STRING_TEXTURE) {
        // Rebuilding the text is needed only when the cursor appears or vanishes, not on each
        // frame.
        if (wasShown != isCursorShown()) {
            refreshDisplay();
        }
        return;
    }
    showCursorLetter();
}

}  // namespace ax
