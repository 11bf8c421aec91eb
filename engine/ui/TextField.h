// ax::ui::TextField: one line of editable text typed on the on-screen keyboard, with a
// placeholder, an optional maximum length in UTF-8 characters, an optional password mode and an
// event callback told when the keyboard opens or closes and when text is inserted or deleted.
// Its renderer, ax::ui::UICCTextField, is an editable label that is its own input delegate and
// records what happened as flags; the widget turns them into events once per frame, in the
// order detach, attach, delete, insert.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "2d/TextFieldTTF.h"
#include "ui/Widget.h"

namespace ax::ui {

class UICCTextField : public TextFieldTTF, public TextFieldDelegate {
public:
    // An empty field in the system font of that name and size, autoreleased.
    static UICCTextField* create(std::string_view placeholder, std::string_view fontName, float fontSize);
    ~UICCTextField() override;

    void onEnter() override;
    // Applies the maximum length, then types as the editable label does.
    void insertText(const char* text, size_t length) override;

    bool onTextFieldAttachWithIME(TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(TextFieldTTF* sender) override;
    bool onTextFieldInsertText(TextFieldTTF* sender, const char* text, size_t length) override;
    bool onTextFieldDeleteBackward(TextFieldTTF* sender, const char* deletedText, size_t length) override;

    // Shows the password character once per character of the text (limited to the maximum
    // length); the input text is not changed.
    void showMaskedText(std::string_view text);

    void setMaxLengthEnabled(bool enabled) { _maxLengthEnabled = enabled; }
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int32_t length) { _maxLength = length; }
    int32_t getMaxLength() const { return _maxLength; }

    bool getAttachWithIME() const { return _attachWithIME; }
    void setAttachWithIME(bool value) { _attachWithIME = value; }
    bool getDetachWithIME() const { return _detachWithIME; }
    void setDetachWithIME(bool value) { _detachWithIME = value; }
    bool getInsertText() const { return _insertText; }
    void setInsertText(bool value) { _insertText = value; }
    bool getDeleteBackward() const { return _deleteBackward; }
    void setDeleteBackward(bool value) { _deleteBackward = value; }

private:
    UICCTextField() = default;

    bool _maxLengthEnabled = false;
    int32_t _maxLength = 0;
    bool _attachWithIME = false;
    bool _detachWithIME = false;
    bool _insertText = false;
    bool _deleteBackward = false;
};

class TextField : public Widget {
public:
    enum class EventType : int32_t { ATTACH_WITH_IME = 0, DETACH_WITH_IME = 1, INSERT_TEXT = 2, DELETE_BACKWARD = 3 };
    using ccTextFieldCallback = std::function<void(Object*, EventType)>;

    static TextField* create();
    ~TextField() override;

    std::string description() const override;
    bool init() override;
    void onEnter() override;
    void update(float delta) override;

    // Cut to the maximum length; in password mode typed through the renderer (an insert event
    // follows at the next frame).
    void setString(std::string_view text);
    const std::string& getString() const;
    void setPlaceHolder(std::string_view text);
    const std::string& getPlaceHolder() const;
    // A bitmap font for an existing ".fnt" file, a TrueType font for another existing file, a
    // system font otherwise.
    void setFontName(std::string_view name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int32_t size);
    int32_t getFontSize() const { return _fontSize; }
    void setTouchSize(const Size& size) { _touchSize = size; }
    const Size& getTouchSize() const { return _touchSize; }
    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const;
    void setMaxLength(int32_t length);
    int32_t getMaxLength() const;
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const;
    void setPasswordStyleText(std::string_view text);
    void setCursorEnabled(bool enabled);
    void setEventCallback(const ccTextFieldCallback& callback) { _eventCallback = callback; }
    using Widget::setEventCallback;

    void openKeyboard();
    virtual void closeKeyboard();
    virtual Size measureTextSize();

    bool hitTest(const Vec2& point, const Camera* camera, Vec3* hitPoint) const override;
    using Widget::hitTest;
    bool onTouchBegan(Touch* touch, Event* event) override;
    Node* getRendererNode() override;
    Size getRendererSize() const override;
    UICCTextField* getRenderer() const { return _textFieldRenderer; }

protected:
    TextField();

    void onSizeChanged() override;
    void createRenderers() override;
    void updateRenderers() override;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    void sendEvent(EventType event);

    UICCTextField* _textFieldRenderer = nullptr;
    Size _touchSize;
    ccTextFieldCallback _eventCallback;
    bool _textFieldRendererAdaptDirty = true;
    std::string _fontName = "Thonburi";
    int32_t _fontSize = 10;
    int32_t _fontType = 0;  // 0 system, 1 TrueType file, 2 bitmap font file
};

}  // namespace ax::ui
