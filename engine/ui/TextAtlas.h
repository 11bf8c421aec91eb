// ax::ui::TextAtlas: a character-map label as a widget: digits or letters cut from one image in
// cells of a fixed size. With a fixed size the label is scaled into the content size.
#pragma once

#include <string>
#include <string_view>

#include "ui/Widget.h"

namespace ax {
class Label;
}

namespace ax::ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    ~TextAtlas() override;

    // "TextAtlas"
    std::string description() const override;
    // The first character of `startCharMap` is the first cell's (0 for an empty string).
    void setProperty(std::string_view stringValue, std::string_view charMapFile, int itemWidth, int itemHeight,
                     std::string_view startCharMap);
    const std::string& getString() const { return _stringValue; }

    Node* getRendererNode() override;
    Size getRendererSize() const override;
    Label* getLabel() const { return _labelRenderer; }

protected:
    TextAtlas() = default;

    void createRenderers() override;
    void onSizeChanged() override;
    void updateRenderers() override;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    Label* _labelRenderer = nullptr;
    std::string _stringValue;
    std::string _charMapFileName;
    int _itemWidth = 0;
    int _itemHeight = 0;
    std::string _startCharMap;
    bool _labelRendererNeedsFitting = true;
};

}  // namespace ax::ui
