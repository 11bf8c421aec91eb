// ax::ui::TextBMFont: a bitmap-font label as a widget. With a fixed size the label is scaled into
// the content size.
#pragma once

#include <string>
#include <string_view>

#include "ui/Widget.h"

namespace ax {
class Label;
}

namespace ax::ui {

class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    ~TextBMFont() override;

    // "TextBMFont"
    std::string description() const override;
    // An empty name keeps the font.
    void setFntFile(std::string_view fileName);
    void setString(std::string_view text);
    // The last text set.
    const std::string& getString() const { return _stringValue; }

    Node* getRendererNode() override;
    Size getRendererSize() const override;
    Label* getLabel() const { return _labelRenderer; }

protected:
    TextBMFont() = default;

    void createRenderers() override;
    void onSizeChanged() override;
    void updateRenderers() override;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    Label* _labelRenderer = nullptr;
    std::string _fntFileName;
    std::string _stringValue;
    bool _labelRendererNeedsFitting = true;
};

}  // namespace ax::ui
