// ax::ui::Text: a label as a widget, so that text takes part in layouts, touches and cloning.
//
// It uses a system font (any name that is no existing file; the default "Thonburi" resolves
// through the system-font table) or a TrueType font file. While a text widget ignores its
// size, text changes resize it; with a fixed size the label is scaled into the content size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "2d/BlendProtocol.h"
#include "base/Color4B.h"
#include "platform/FontDefinition.h"
#include "ui/Widget.h"

namespace ax {
class Label;
class Sprite;
}  // namespace ax

namespace ax::ui {

class Text : public Widget, public BlendProtocol {
public:
    enum class Type : int32_t { SYSTEM = 0, TTF = 1 };

    // An empty text, autoreleased; it draws with the label's own default font until a font
    // name or size is set.
    static Text* create();
    static Text* createWithText(std::string_view text, std::string_view fontName, float fontSize);
    ~Text() override;

    // "Label"
    std::string description() const override;
    bool init() override;
    virtual bool initWithText(std::string_view text, std::string_view fontName, float fontSize);

    // Nothing when the text is the label's already.
    void setString(std::string_view text);
    const std::string& getString() const;
    void setFontName(std::string_view name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    Type getType() const { return _type; }
    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    void setTextVerticalAlignment(TextVAlignment alignment);
    void setTextColor(const Color4B& color);
    // While pressed the label grows by 0.5 on both axes.
    void setTouchScaleEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
    bool isTouchScaleEnabled() const { return _touchScaleChangeEnabled; }
    void enableShadow(const Color4B& color, const Size& offset, int blurRadius);
    void enableOutline(const Color4B& color, int size);
    // TrueType texts only.
    void enableGlow(const Color4B& color);
    // The text's natural size.
    virtual Size getAutoRenderSize();
    virtual Sprite* getLetter(int index);
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    Node* getRendererNode() override;
    Size getRendererSize() const override;
    Label* getLabel() const { return _labelRenderer; }

protected:
    Text() = default;

    void createRenderers() override;
    void onSizeChanged() override;
    void showNormalState() override;
    void showPressedState() override;
    void updateRenderers() override;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;
    // The content size from the label, which then needs fitting.
    void refreshFromLabel();

    bool _touchScaleChangeEnabled = false;
    float _normalScaleValueX = 1.0f;
    float _normalScaleValueY = 1.0f;
    std::string _fontName = "Thonburi";
    float _fontSize = 10.0f;
    float _onSelectedScaleOffset = 0.5f;
    Label* _labelRenderer = nullptr;
    bool _labelRendererNeedsFitting = true;
    Type _type = Type::SYSTEM;
};

}  // namespace ax::ui
