/*
 * Implements text entry in two layers. UICCTextField draws the text, talks to the input method,
 * enforces the length limit and masks passwords; as its own delegate it just raises a flag for
 * what happened. TextField is the widget around it: its update, scheduled in onEnter, polls those
 * flags, adopts the new size after an edit and calls the callbacks. Several edits between two
 * updates are therefore reported as one event. The text itself lives in the renderer, so the
 * setters that affect how it is shown read it back and set it again.
 */
#include "ui/TextField.h"

#include <algorithm>
#include <cctype>

#include "base/Autoreleased.h"
#include "base/StringUtils.h"
#include "platform/FileUtils.h"

namespace ax::ui {

namespace textfield {

// The UTF-8 characters of a text; 0 for text that is not UTF-8.
int32_t characters(std::string_view text) {
    // A failed count is negative; turning it into 0 keeps it from lowering the sums the callers
    // compare with the limit.
    const long count = StringUtils::getCharacterCountInUTF8String(text);
    return count < 0 ? 0 : static_cast<int32_t>(count);
}

// The first `count` UTF-8 characters of a text.
std::string_view firstCharacters(std::string_view text, int32_t count) {
    size_t at = 0;
    int32_t seen = 0;
    while (at < text.size()) {
        // Continuation bytes have the form 10xxxxxx, so any other byte starts a character. The
        // count is tested at the start of the next character, which keeps the last one whole: for
        // "aéb" (4 bytes) and a count of 2 the loop stops at "b" and returns 3 bytes. A count
        // beyond the text returns all of it.
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) {
            if (seen == count) {
                break;
            }
            ++seen;
        }
        ++at;
    }
    return text.substr(0, at);
}

// Whether the name, lowered, ends with ".fnt"; a name shorter than that is no bitmap font.
bool endsWithFnt(std::string_view name) {
    constexpr std::string_view kSuffix = ".fnt";
    if (name.size() < kSuffix.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - kSuffix.size());
    for (size_t i = 0; i < kSuffix.size(); ++i) {
        // std::tolower is undefined for negative values other than EOF, hence the cast for bytes
        // above 127.
        if (std::tolower(static_cast<unsigned char>(tail[i])) != kSuffix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace textfield

// --- Renderer ------------------------------------------------------------------------------------------

UICCTextField* UICCTextField::create(std::string_view placeholder, std::string_view fontName, float fontSize) {
    auto* field = new UICCTextField();
    return detail::autoreleaseIf(
        field, field->initWithPlaceHolder(placeholder, Size::ZERO, TextHAlignment::LEFT, fontName, fontSize));
}

UICCTextField::~UICCTextField() = default;

void UICCTextField::onEnter() {
    TextFieldTTF::onEnter();
    // The renderer is its own delegate; without this the onTextField callbacks below would not be
    // called and update would have no flags to report.
    setDelegate(this);
}

bool UICCTextField::onTextFieldAttachWithIME(TextFieldTTF* /*sender*/) {
    _attachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldDetachWithIME(TextFieldTTF* /*sender*/) {
    _detachWithIME = true;
    return false;
}

bool UICCTextField::onTextFieldInsertText(TextFieldTTF* /*sender*/, const char* text, size_t length) {
    // A lone newline is let through without raising the flag, so it is not reported as inserted
    // text.
    if (length == 1 && text[0] == '\n') {
        return false;
    }
    _insertText = true;
    // Returning true tells the base class to drop the text, which happens here once the field is
    // full.
    return _maxLengthEnabled && getCharCount() >= _maxLength;
}

bool UICCTextField::onTextFieldDeleteBackward(TextFieldTTF* /*sender*/, const char* /*deletedText*/,
                                              size_t /*length*/) {
    _deleteBackward = true;
    return false;
}

void UICCTextField::showMaskedText(std::string_view text) {
    int32_t count = textfield::characters(text);
    if (_maxLengthEnabled) {
        count = std::min(count, _maxLength);
    }
    std::string mask;
    for (int32_t i = 0; i < count; ++i) {
        mask += getPasswordTextStyle();
    }
    // Calls the Label version directly, so the mask is drawn without going through the field's own
    // setString. With a style of "*" and a limit of 3, a text of 5 characters shows as "***".
    Label::setString(mask);
}

void UICCTextField::insertText(const char* text, size_t length) {
    std::string_view typed(text, length);
    // A lone newline skips the limit, since it acts as the return key and has to reach the base
    // class even when the field is full.
    if (!(typed.size() == 1 && typed[0] == '\n') && _maxLengthEnabled) {
        const int32_t present = textfield::characters(getString());
        if (present >= _maxLength) {
            // Nothing is inserted into a full field, but the mask is drawn again.
            if (isSecureTextEntry()) {
                showMaskedText(getString());
            }
            return;
        }
        if (present + textfield::characters(typed) > _maxLength) {
            // Cut to the room that is left: with a limit of 5 and "abc" present, typing "defg"
            // would make 7, so the first 2 characters, "de", go in.
            typed = textfield::firstCharacters(typed, _maxLength - present);
        }
    }
    TextFieldTTF::insertText(typed.data(), typed.size());
}

// --- Widget ----------------------------------------------------------------------------------------------

TextField::TextField() = default;

TextField::~TextField() = default;

TextField* TextField::create() {
    auto* field = new TextField();
    return detail::autoreleaseIf(field, field->init());
}

std::string TextField::description() const { return "TextField"; }

bool TextField::init() {
    if (!Widget::init()) {
        return false;
    }
    // Touches are switched on here because a tap is what opens the keyboard, in onTouchBegan.
    setTouchEnabled(true);
    return true;
}

void TextField::createRenderers() {
    _textFieldRenderer = UICCTextField::create("", _fontName, static_cast<float>(_fontSize));
    addProtectedChild(_textFieldRenderer, -1, -1);
}

void TextField::onEnter() {
    Widget::onEnter();
    // Needed for update to run; the renderer's flags would otherwise stay set without an event
    // being sent.
    scheduleUpdate();
}

void TextField::setString(std::string_view text) {
    std::string_view kept = text;
    if (isMaxLengthEnabled() && textfield::characters(text) > getMaxLength()) {
        kept = textfield::firstCharacters(text, getMaxLength());
    }
    // Copied because the argument may be a view of the renderer's own string, which the calls
    // below rewrite.
    const std::string copy(kept);
    if (isPasswordEnabled()) {
        _textFieldRenderer->showMaskedText(copy);
        _textFieldRenderer->setString("");
        // Password text goes in through insertText, so the renderer's own limit applies to it as
        // well; plain text is set directly.
        _textFieldRenderer->insertText(copy.data(), copy.size());
    } else {
        _textFieldRenderer->setString(copy);
    }
    _textFieldRendererAdaptDirty = true;
    updateContentSizeFromRenderer(_textFieldRenderer->getContentSize());
}

const std::string& TextField::getString() const { return _textFieldRenderer->getString(); }

void TextField::setPlaceHolder(std::string_view text) {
    _textFieldRenderer->setPlaceHolder(text);
    _textFieldRendererAdaptDirty = true;
    updateContentSizeFromRenderer(_textFieldRenderer->getContentSize());
}

const std::string& TextField::getPlaceHolder() const { return _textFieldRenderer->getPlaceHolder(); }

void TextField::setFontName(std::string_view name) {
    // An existing file is a bitmap font (2) or a TrueType font (1), told apart by its ending;
    // another name is taken as a system font (0). _fontType must match what the renderer uses, as
    // setFontSize chooses its call by it.
    if (FileUtils::getInstance()->isFileExist(name)) {
        if (textfield::endsWithFnt(name)) {
            _textFieldRenderer->setBitmapFontFile(name);
            _fontType = 2;
        } else {
            TTFConfig config = _textFieldRenderer->getTrueTypeConfig();
            config.fontFilePath = name;
            config.fontSize = static_cast<float>(_fontSize);
            _textFieldRenderer->setTrueTypeConfig(config);
            _fontType = 1;
        }
    } else {
        _textFieldRenderer->setSystemFontName(name);
        // _fontType still holds the previous kind here; the refresh is needed just when a TrueType
        // font is being replaced.
        if (_fontType == 1) {
            _textFieldRenderer->requestSystemFontRefresh();
        }
        _fontType = 0;
    }
    _fontName = name;
    _textFieldRendererAdaptDirty = true;
    updateContentSizeFromRenderer(_textFieldRenderer->getContentSize());
}

void TextField::setFontSize(int32_t size) {
    if (_fontType == 2) {
        _textFieldRenderer->setBitmapFontFile(_fontName, static_cast<float>(size));
    } else if (_fontType == 1) {
        TTFConfig config = _textFieldRenderer->getTrueTypeConfig();
        config.fontSize = static_cast<float>(size);
        _textFieldRenderer->setTrueTypeConfig(config);
    } else {
        _textFieldRenderer->setSystemFontSize(static_cast<float>(size));
    }
    _fontSize = size;
    _textFieldRendererAdaptDirty = true;
    updateContentSizeFromRenderer(_textFieldRenderer->getContentSize());
}

void TextField::setMaxLengthEnabled(bool enabled) { _textFieldRenderer->setMaxLengthEnabled(enabled); }

bool TextField::isMaxLengthEnabled() const { return _textFieldRenderer->isMaxLengthEnabled(); }

void TextField::setMaxLength(int32_t length) {
    _textFieldRenderer->setMaxLength(length);
    // Setting the text again applies the new limit to what is already there: with the limit
    // enabled, lowering it to 3 turns "hello" into "hel". setMaxLengthEnabled alone does not
    // shorten the text.
    const std::string text = getString();
    setString(text);
}

int32_t TextField::getMaxLength() const { return _textFieldRenderer->getMaxLength(); }

// Changes the mode without setting the text again, unlike setPasswordStyleText.
void TextField::setPasswordEnabled(bool enabled) { _textFieldRenderer->setSecureTextEntry(enabled); }

bool TextField::isPasswordEnabled() const { return _textFieldRenderer->isSecureTextEntry(); }

void TextField::setPasswordStyleText(std::string_view text) {
    _textFieldRenderer->setPasswordTextStyle(text);
    // The mask is built from the style when the text is set, so the current text is set again to
    // show the new one.
    const std::string current = getString();
    setString(current);
}

void TextField::setCursorEnabled(bool enabled) { _textFieldRenderer->setCursorEnabled(enabled); }

void TextField::openKeyboard() { _textFieldRenderer->attachWithIME(); }

void TextField::closeKeyboard() { _textFieldRenderer->detachWithIME(); }

bool TextField::hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const {
    return Widget::hitTest(point, camera, hitPoint);
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    const bool claimed = Widget::onTouchBegan(touch, event);
    // Read after the base class has handled the touch. A touch on the field opens the keyboard and
    // one elsewhere closes it, while the base class's answer is returned in both cases.
    if (_hit) {
        if (isFocusEnabled()) {
            requestFocus();
        }
        openKeyboard();
    } else {
        closeKeyboard();
    }
    return claimed;
}

Node* TextField::getRendererNode() { return _textFieldRenderer; }

Size TextField::getRendererSize() const { return _textFieldRenderer->getContentSize(); }

void TextField::onSizeChanged() {
    Widget::onSizeChanged();
    _textFieldRendererAdaptDirty = true;
}

void TextField::updateRenderers() {
    if (!_textFieldRendererAdaptDirty) {
        return;
    }
    // The text is laid out inside the content size and not scaled to it. A widget that ignores its
    // size follows the text, so its renderer gets no bounds here.
    if (!_ignoreSize) {
        _textFieldRenderer->setDimensions(_contentSize.width, _contentSize.height);
    }
    _textFieldRenderer->setPosition(Vec2(_contentSize.width * 0.5f, _contentSize.height * 0.5f));
    _textFieldRendererAdaptDirty = false;
}

Size TextField::measureTextSize() {
    if (_ignoreSize) {
        return _textFieldRenderer->getContentSize();
    }
    // Bounds of 0 let the text take its natural size for the measurement; the content size is then
    // put back as the bounds.
    _textFieldRenderer->setDimensions(0.0f, 0.0f);
    const Size size = _textFieldRenderer->getContentSize();
    _textFieldRenderer->setDimensions(_contentSize.width, _contentSize.height);
    return size;
}

void TextField::sendEvent(EventType event) {
    // A callback may drop the last other reference to this widget; the extra one keeps it alive
    // until both callbacks have been tried.
    retain();
    if (_eventCallback) {
        _eventCallback(this, event);
    }
    // TextField has its own _eventCallback, which hides the base class's member of the same name,
    // hence the qualified name. The general callback comes second and gets the event as a number.
    if (Widget::_eventCallback) {
        Widget::_eventCallback(this, static_cast<int>(event));
    }
    release();
}

void TextField::update(float /*delta*/) {
    UICCTextField* renderer = _textFieldRenderer;
    // Detaching is handled before attaching, so a field that lost and regained the input method
    // within one frame reports them in that order.
    if (renderer->getDetachWithIME()) {
        sendEvent(EventType::DETACH_WITH_IME);
        // Cleared after the callbacks, as are the other flags, so the same flag raised again
        // inside a callback is dropped and does not cause another event in the next frame.
        renderer->setDetachWithIME(false);
    }
    if (renderer->getAttachWithIME()) {
        sendEvent(EventType::ATTACH_WITH_IME);
        renderer->setAttachWithIME(false);
    }
    if (renderer->getDeleteBackward()) {
        _textFieldRendererAdaptDirty = true;
        // The size is updated before the event is sent, so that the callback sees the widget with
        // its new size.
        updateContentSizeFromRenderer(renderer->getContentSize());
        sendEvent(EventType::DELETE_BACKWARD);
        renderer->setDeleteBackward(false);
    }
    if (renderer->getInsertText()) {
        _textFieldRendererAdaptDirty = true;
        updateContentSizeFromRenderer(renderer->getContentSize());
        sendEvent(EventType::INSERT_TEXT);
        renderer->setInsertText(false);
    }
}

Widget* TextField::newCloneInstance() { return TextField::create(); }

void TextField::copyOwnProperties(Widget* model) {
    auto* field = dynamic_cast<TextField*>(model);
    if (field == nullptr) {
        return;
    }
    setString(field->getString());
    setPlaceHolder(field->getPlaceHolder());
    // The size goes before the name because setFontName puts _fontSize into the TrueType config.
    setFontSize(field->_fontSize);
    setFontName(field->_fontName);
    // The limit is enabled before its length is set, so that setMaxLength shortens the text copied
    // above to the model's limit.
    setMaxLengthEnabled(field->isMaxLengthEnabled());
    setMaxLength(field->getMaxLength());
    setPasswordEnabled(field->isPasswordEnabled());
    // Follows the password mode, as it sets the text again and thereby brings it into that mode.
    setPasswordStyleText(field->_textFieldRenderer->getPasswordTextStyle());
    UICCTextField* theirs = field->_textFieldRenderer;
    // Events still pending in the model are carried over, and the clone's update will report them
    // too. This comes after the setters above, so it also replaces flags they may have raised.
    _textFieldRenderer->setAttachWithIME(theirs->getAttachWithIME());
    _textFieldRenderer->setDetachWithIME(theirs->getDetachWithIME());
    _textFieldRenderer->setInsertText(theirs->getInsertText());
    _textFieldRenderer->setDeleteBackward(theirs->getDeleteBackward());
    _eventCallback = field->_eventCallback;
    Widget::_eventCallback = field->Widget::_eventCallback;
}

}  // namespace ax::ui
