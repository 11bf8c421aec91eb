// ax::TextFieldTTF: an editable label fed by the input method, and ax::TextFieldDelegate, the
// queries through which its owner may refuse what the field is about to do.
//
// The field shows its input text (or, in secure mode, one password character per character),
// or its placeholder in the placeholder colour while the input is empty and no cursor is shown.
// Character counts and cursor positions count UTF-8 characters, not bytes.
//
// The cursor is one letter of the label (the cursor character) at the cursor position. While
// the field is attached, its per-frame update counts a timer down from 1 s, set again on attach
// and on every insert or delete; the cursor shows while the timer is at least 0 and hides below
// 0, and the timer goes back to 0.5 when it would fall below -0.5: on for 1 s after an edit,
// then blinking 0.5 s off, 0.5 s on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "2d/Forward.h"
#include "2d/Label.h"
#include "platform/IMEDelegate.h"

namespace ax {

// Each query answers true to refuse.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextFieldTTF* sender) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF* sender) { return false; }
    // `text` is `length` bytes of UTF-8, not terminated.
    virtual bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, size_t length) { return false; }
    virtual bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* deletedText, size_t length) {
        return false;
    }
};

class TextFieldTTF : public Label, public IMEDelegate {
public:
    static constexpr float kCursorShowTimeAfterEdit = 1.0f;
    static constexpr float kCursorBlinkHalfPeriod = 0.5f;

    // A field in a TrueType font file, or (when no such file exists) in a system font of that
    // name; autoreleased. The TrueType form is null when the file cannot be read.
    static TextFieldTTF* textFieldWithPlaceHolder(std::string_view placeholder, const Size& dimensions,
                                                  TextHAlignment alignment, std::string_view fontName,
                                                  float fontSize);
    static TextFieldTTF* textFieldWithPlaceHolder(std::string_view placeholder, std::string_view fontName,
                                                  float fontSize);

    ~TextFieldTTF() override;

    // --- Input method ----------------------------------------------------------------------------

    // Attaches or detaches through the input method and shows or hides the keyboard when that
    // succeeds.
    bool attachWithIME() override;
    bool detachWithIME() override;
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    // Cuts the text at its first line feed; the part before it is offered to the delegate and
    // appended (at the cursor when the cursor is on); a line feed is then offered on its own and,
    // unless refused, detaches the field.
    void insertText(const char* text, size_t length) override;
    // Removes the character before the cursor (the last one when the cursor is off), unless the
    // delegate refuses.
    void deleteBackward() override;
    std::string_view getContentText() override { return _inputText; }
    bool isAttachWithIME() const { return _attachedWithIME; }

    // --- Text ------------------------------------------------------------------------------------

    // The input text; also counts its characters and puts the cursor after them.
    void setString(std::string_view text) override;
    const std::string& getString() const override { return _inputText; }
    int getCharCount() const { return _charCount; }
    void setPlaceHolder(std::string_view text);
    const std::string& getPlaceHolder() const { return _placeHolder; }
    void setColorSpaceHolder(const Color4B& color);
    const Color4B& getColorSpaceHolder() const { return _colorSpaceHolder; }
    void setTextColor(const Color4B& color) override;
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return _secureTextEntry; }
    void setPasswordTextStyle(std::string_view text);
    const std::string& getPasswordTextStyle() const { return _passwordStyleText; }
    // The text the label shows (password characters, the cursor, or the placeholder).
    const std::string& getDisplayedText() const { return Label::getString(); }

    // --- Cursor ----------------------------------------------------------------------------------

    void setCursorEnabled(bool enabled);
    bool isCursorEnabled() const { return _cursorEnabled; }
    // In characters, 0 to the character count.
    void setCursorPosition(int position);
    int getCursorPosition() const { return _cursorPosition; }
    void setCursorChar(char cursor);
    float getCursorShowingTime() const { return _cursorShowingTime; }
    // Whether the cursor letter shows now (attached, cursor on, timer at least 0).
    bool isCursorShown() const;

    void setDelegate(TextFieldDelegate* delegate) { _delegate = delegate; }
    TextFieldDelegate* getDelegate() const { return _delegate; }

    // --- Node ------------------------------------------------------------------------------------

    void update(float delta) override;
    void onEnter() override;

protected:
    TextFieldTTF() = default;
    bool initWithPlaceHolder(std::string_view placeholder, const Size& dimensions, TextHAlignment alignment,
                             std::string_view fontName, float fontSize);
    // Sets the label's text from the input, the mode, the cursor and the placeholder.
    void refreshDisplay();
    void showCursorLetter();
    // Byte offset of character `characters` of the input.
    size_t byteOffsetOf(int characters) const;

    TextFieldDelegate* _delegate = nullptr;
    std::string _inputText;
    std::string _placeHolder;
    std::string _passwordStyleText = "\u25CF";
    Color4B _colorText = Color4B::WHITE;
    Color4B _colorSpaceHolder = Color4B(127, 127, 127, 255);
    int _charCount = 0;
    bool _secureTextEntry = false;
    bool _cursorEnabled = false;
    bool _attachedWithIME = false;
    int _cursorPosition = 0;
    char _cursorChar = '|';
    float _cursorShowingTime = 0.0f;
};

}  // namespace ax
