// The readers of the text widgets beside the plain text: rich text made from markup, the two
// editable fields, and the labels drawn with prepared glyph images (bitmap font, character map).
#pragma once

#include "base/Object.h"
#include "studio/NodeReaderProtocol.h"
#include "studio/WidgetReaders.h"
#include "ui/RichText.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"
#include "ui/TextFieldEx.h"

namespace studio {

// A text of a layout, translated by the current localization manager when `localized`; with
// `firstLineOnly` a translation keeps only what comes before its first line feed.
std::string layoutText(std::string_view text, bool localized, bool firstLineOnly);

// Builds the widget from its markup: a markup that does not parse gives no widget, and the node
// is left out of the tree with a log line.
class RichTextReader : public WidgetReader {
public:
    enum Field { widgetOptions = 0, xmlDefinition = 1 };
    static RichTextReader* getInstance();
    static ax::Object* createInstance() { return getInstance(); }

    // On a rich text that exists already only the common options can be applied: the markup is
    // read when the widget is made.
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    const format::TableSpec& optionsSpec() const override;

private:
    RichTextReader() = default;
};

class TextFieldReader : public WidgetReaderOf<TextFieldReader, ax::ui::TextField> {
public:
    enum Field {
        widgetOptions = 0, fontResource = 1, fontName = 2, fontSize = 3, text = 4, placeHolder = 5,
        passwordEnabled = 6, passwordStyleText = 7, maxLengthEnabled = 8, maxLength = 9, areaWidth = 10,
        areaHeight = 11, isCustomSize = 12, isLocalized = 13
    };
    static const format::TableSpec& spec();
    void apply(ax::ui::TextField* field, format::TableView options);
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;

private:
    friend class WidgetReaderOf<TextFieldReader, ax::ui::TextField>;
    TextFieldReader() = default;
};

// A plain node reader: the self-drawn field takes the common options as any node does.
class TextFieldExReader : public ax::Object, public NodeReaderProtocol {
public:
    enum Field {
        widgetOptions = 0, fontResource = 1, fontName = 2, fontSize = 3, text = 4, placeholderText = 5,
        passwordEnabled = 6, passwordStyleText = 7, maxLength = 8, textColor = 9, placeholderColor = 10,
        cursorColor = 11, enabled = 12, editable = 13, isLocalized = 14
    };
    static TextFieldExReader* getInstance();
    static ax::Object* createInstance() { return getInstance(); }

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    // On an existing field: everything but the creation (its place-holder is set instead).
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override;

private:
    TextFieldExReader() = default;
    void configure(ax::ui::TextFieldEx* field, format::TableView options, const std::string& shown);
};

class TextBMFontReader : public WidgetReaderOf<TextBMFontReader, ax::ui::TextBMFont> {
public:
    enum Field { widgetOptions = 0, fileNameData = 1, text = 2, isLocalized = 3 };
    static const format::TableSpec& spec();
    void apply(ax::ui::TextBMFont* label, format::TableView options);
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;

private:
    friend class WidgetReaderOf<TextBMFontReader, ax::ui::TextBMFont>;
    TextBMFontReader() = default;
};

class TextAtlasReader : public WidgetReaderOf<TextAtlasReader, ax::ui::TextAtlas> {
public:
    enum Field { widgetOptions = 0, charMapFileData = 1, stringValue = 2, startCharMap = 3, itemWidth = 4, itemHeight = 5 };
    static const format::TableSpec& spec();
    void apply(ax::ui::TextAtlas* label, format::TableView options);
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    // A record without "itemWidth" or "itemHeight" gives no character map (with a log line): its
    // cell size is unknown.
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;

private:
    friend class WidgetReaderOf<TextAtlasReader, ax::ui::TextAtlas>;
    TextAtlasReader() = default;
};

}  // namespace studio
