// ax::ui::TextFieldEx: an editable text widget that does its own editing: it keeps the input
// text, shows it with a plain label, draws its own blinking cursor (moved with the arrow keys or
// placed by a touch) and takes typed text from the input method directly. It has a placeholder
// with its own colour, a character limit, a password mode (one "•" per character) and a
// long-press callback.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/Color4B.h"
#include "base/DelayTimer.h"
#include "platform/IMEDelegate.h"
#include "ui/Widget.h"

namespace ax {
class EventListenerKeyboard;
class Label;
class Sprite;
}  // namespace ax

namespace ax::ui {

class TextFieldEx : public Widget, public IMEDelegate {
public:
    // The password mask character, U+2022.
    static constexpr std::string_view kMaskCharacter = "\xE2\x80\xA2";
    static constexpr float kLongPressDelay = 0.6f;

    static TextFieldEx* create(std::string_view placeholder, std::string_view fontName, float fontSize,
                               float cursorWidth = 2.0f, const Color4B& cursorColor = Color4B::WHITE);
    ~TextFieldEx() override;

    bool initWithPlaceHolder(std::string_view placeholder, std::string_view fontName, float fontSize, float cursorWidth,
                             const Color4B& cursorColor);
    // Listens for touches on the touch node (the field itself when null) and for keys.
    void enableIME(Node* touchNode = nullptr);

    virtual void setPlaceHolderColor(const Color4B& color);
    virtual const Color4B& getPlaceHolderColor() const { return _placeholderColor; }
    virtual void setTextColor(const Color4B& color);
    virtual const Color4B& getTextColor() const { return _textColor; }
    virtual void setString(std::string_view text);
    virtual const std::string& getString() const { return _inputText; }
    virtual void setPlaceHolder(std::string_view text);
    virtual const std::string& getPlaceHolder() const { return _placeHolder; }
    virtual void setPasswordEnabled(bool enabled);
    virtual bool isPasswordEnabled() const { return _secureTextEntry; }
    virtual uint64_t getMaxLength() const { return _charLimit; }
    virtual void setMaxLength(uint64_t length) { _charLimit = length; }
    void setCursorColor(const Color3B& color);
    void setEditable(bool editable) { _editable = editable; }
    bool isEditable() const { return _editable; }
    void setEnabled(bool enabled) override;

    // The callbacks have plain setters.
    void setTextChangedCallback(std::function<void()> callback) { _onTextModified = std::move(callback); }
    void setInputOpenedCallback(std::function<void()> callback) { _onOpenIME = std::move(callback); }
    void setInputClosedCallback(std::function<void()> callback) { _onCloseIME = std::move(callback); }
    void setLongPressCallback(std::function<void(const Vec2&)> callback) { _onLongPress = std::move(callback); }

    void openIME();
    void closeIME();
    void moveCursor(int32_t direction);
    // Puts the cursor after the last character whose end lies at or left of x (label space).
    void placeCursorAt(float x);
    void deleteForward();

    // --- Input method ------------------------------------------------------------------------------
    void insertText(const char* text, size_t length) override;
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    void deleteBackward() override;
    std::string_view getContentText() override { return _inputText; }
    void didAttachWithIME() override {}
    void didDetachWithIME() override {}
    void keyboardDidShow(KeyboardNotificationInfo& info) override;
    void keyboardDidHide(KeyboardNotificationInfo& info) override;

    // State, for tests.
    Label* getLabel() const { return _renderLabel; }
    Sprite* getCursor() const { return _cursor; }
    bool isInputOpen() const { return _isOpen; }
    int32_t getCursorPosition() const { return _cursorPosition; }
    int32_t getInsertPosition() const { return _insertPosition; }
    uint64_t getCharCount() const { return _charCount; }
    static bool isKeyboardShown();

    // The width of a label made like the field's for the text.
    float measureTextWidth(std::string_view text) const;

protected:
    TextFieldEx() = default;

    // The label and the cursor follow the content's middle height.
    void onSizeChanged() override;
    void createCursor(int width, int height, const Color4B& color);
    void placeCursorAtEnd();
    void showPlaceholder();
    // The text the label shows: the mask in password mode, else the input.
    std::string shownText() const;
    bool hitsField(Touch* touch, Node* touchNode) const;
    void onKeyPressed(int32_t keyCode);

    uint64_t _charLimit = 2147483647;
    std::function<void()> _onTextModified;
    std::function<void()> _onOpenIME;
    std::function<void()> _onCloseIME;
    bool _systemFontUsed = false;
    std::string _fontName;
    float _fontSize = 24.0f;
    bool _editable = true;
    Label* _renderLabel = nullptr;
    uint64_t _charCount = 0;
    std::string _inputText;
    std::string _placeHolder;
    Color4B _placeholderColor{166, 166, 166, 255};
    Color4B _textColor{255, 255, 255, 255};
    bool _secureTextEntry = false;
    Sprite* _cursor = nullptr;
    bool _isOpen = false;
    int32_t _cursorPosition = 0;
    int32_t _insertPosition = 0;
    int32_t _shownPosition = 0;
    EventListenerTouchOneByOne* _touchListener = nullptr;
    EventListenerKeyboard* _keyboardListener = nullptr;
    bool _placeCursorByTouch = true;
    stimer::TIMER_ID _longPressTimer = 0;
    float _longPressDelay = kLongPressDelay;
    std::function<void(const Vec2&)> _onLongPress;
    mutable Label* _measureLabel = nullptr;
};

}  // namespace ax::ui
