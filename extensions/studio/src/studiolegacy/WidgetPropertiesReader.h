// The reader of the older UI files: a widget tree as JSON, or the same tree in a binary
// document. Each widget is made by its class name (older names allowed), given its options by
// the widget reader of its class and handed its children; the file's sheets are loaded first,
// its design size is kept, and its "animation" goes to the legacy action store.
//
// WidgetPropertiesReader0300 reads every file it is given: no reader is picked by version.
#pragma once

#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "base/Object.h"
#include "studio/DocumentContainer.h"
#include "studio/Forward.h"

namespace studio {

class WidgetPropertiesReader : public ax::Object {
public:
    // A whole file: the document's root object, the folder its names are relative to and the
    // name its design size and actions are kept under. The root widget (autoreleased) or null.
    virtual ax::ui::Widget* buildFromJson(const rapidjson::Value& document, std::string_view filePath,
                                          std::string_view fileName) = 0;
    // One widget-tree object and its subtree; null for a class nothing makes.
    virtual ax::ui::Widget* buildNodeFromJson(const rapidjson::Value& tree) = 0;
    virtual void applyWidgetProperties(WidgetReaderProtocol* reader, ax::ui::Widget* widget,
                                       const rapidjson::Value& options) = 0;
    // Hands a custom class's options to the parser filed for it with the GUIReader, if any.
    virtual void applyCustomProperties(const std::string& className, ax::ui::Widget* widget,
                                       const rapidjson::Value& customOptions) = 0;
    // The binary forms of the same, over a binary document's root node.
    virtual ax::ui::Widget* buildFromBinary(const LegacyBinaryNode& root, std::string_view fileName) = 0;
    virtual ax::ui::Widget* buildNodeFromBinary(const LegacyBinaryNode& tree) = 0;
    virtual void applyWidgetBinaryProperties(WidgetReaderProtocol* reader, ax::ui::Widget* widget,
                                             const LegacyBinaryNode& options) = 0;

    // "Panel" is "Layout", "Label" and "TextArea" are "Text", "TextButton" is "Button",
    // "LabelAtlas" and "LabelBMFont" are "TextAtlas" and "TextBMFont"; other names are kept.
    static std::string_view mapLegacyClassName(std::string_view name);
    // The widget the object factory makes for the (mapped) name; null when it makes no widget.
    static ax::ui::Widget* createWidgetForClass(std::string_view name);
    // The (mapped) name followed by "Reader".
    static std::string readerNameForClass(std::string_view name);
    // The reader of the widget's own class, the most derived first ("PageViewReader" before
    // "ListViewReader"), "WidgetReader" for any other widget, empty for null.
    static std::string readerNameForWidget(const ax::ui::Widget* widget);

    const std::string& getFilePath() const { return _filePath; }

protected:
    std::string _filePath;
};

class WidgetPropertiesReader0300 : public WidgetPropertiesReader {
public:
    // Widget trees nest at most this deep; deeper subtrees are left out.
    static constexpr int kMaxDepth = 64;

    static WidgetPropertiesReader0300* create();

    ax::ui::Widget* buildFromJson(const rapidjson::Value& document, std::string_view filePath,
                                  std::string_view fileName) override;
    ax::ui::Widget* buildNodeFromJson(const rapidjson::Value& tree) override;
    void applyWidgetProperties(WidgetReaderProtocol* reader, ax::ui::Widget* widget,
                               const rapidjson::Value& options) override;
    void applyCustomProperties(const std::string& className, ax::ui::Widget* widget,
                               const rapidjson::Value& customOptions) override;
    ax::ui::Widget* buildFromBinary(const LegacyBinaryNode& root, std::string_view fileName) override;
    ax::ui::Widget* buildNodeFromBinary(const LegacyBinaryNode& tree) override;
    void applyWidgetBinaryProperties(WidgetReaderProtocol* reader, ax::ui::Widget* widget,
                                     const LegacyBinaryNode& options) override;

protected:
    WidgetPropertiesReader0300() = default;

private:
    // Parses a custom class's options text; a text that does not parse gives a null document.
    void parseCustomProperty(rapidjson::Document& custom, const char* text, const std::string& className) const;

    int _depth = 0;
};

}  // namespace studio
