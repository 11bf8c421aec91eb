// The readers of the individual widget kinds. Each is a WidgetReader over one widget class and one
// options table: the template below gives every one its single instance, its creator for the
// object factory, its node creation and its field list, so a reader writes only what differs.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "studio/LayoutFormat.h"
#include "studio/WidgetReader.h"
#include <array>
#include <span>

#include "base/Color4B.h"
#include "base/Component.h"
#include "base/Rect.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"
#include "ui/Widget.h"

namespace studio {

// Reader: the final class, with `static const format::TableSpec& spec()` and
// `void apply(WidgetType*, format::TableView)`; WidgetType has a static create().
template <typename Reader, typename WidgetType>
class WidgetReaderOf : public WidgetReader {
public:
    static Reader* getInstance() {
        static Reader* instance = new Reader();
        return instance;
    }
    static ax::Object* createInstance() { return getInstance(); }

    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override {
        if (auto* widget = dynamic_cast<WidgetType*>(node)) {
            static_cast<Reader*>(this)->apply(widget, format::TableView(options));
        }
    }
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override {
        WidgetType* widget = WidgetType::create();
        applyOptions(widget, options);
        return widget;
    }
    const format::TableSpec& optionsSpec() const override { return Reader::spec(); }
};

// The shared rules of the image-holding readers.
namespace widget_images {
// An image entry onto a load: a plain file that exists, or a cached sprite frame (also for a
// missing plain file when `frameFallback`); nothing when it does not resolve.
std::optional<std::pair<std::string, ax::ui::Widget::TextureResType>> resolve(const format::ResourceValues& image,
                                                                               bool frameFallback);
// "Default" and "Normal" name a plain file (0); every other text a sprite frame (1).
int32_t resourceTypeFromText(std::string_view text);
// An image child element ("Path", "Plist", "Type") as a ResourceData table; a sheet (type 1)
// joins the compiled file's sheet list.
flatbuffers::Offset<flatbuffers::Table> writeXmlImage(pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder);
// A colour child element ("A", "R", "G", "B"), or `fallback` when it is missing.
format::ColorBytes xmlColor(pugi::xml_node element, format::ColorBytes fallback);
}  // namespace widget_images

// The title effects the label-holding readers share, stored as fifteen fields in one order from
// `first`: outlineEnabled, outlineColor, outlineSize, shadowEnabled, shadowColor, shadowOffsetX,
// shadowOffsetY, shadowBlurRadius, isLocalized, glowEnabled, glowColor, bold, underline, italics,
// strike-through.
namespace label_effects {
struct Values {
    std::optional<ax::Color4B> outline;  // only when enabled and its colour is present
    int32_t outlineSize = 1;
    std::optional<ax::Color4B> shadow;
    ax::Size shadowOffset{2, -2};
    int32_t shadowBlurRadius = 0;
    bool localized = false;
    std::optional<ax::Color4B> glow;
    bool bold = false;
    bool underline = false;
    bool italics = false;
    bool strikethrough = false;
};
Values read(format::TableView options, int first);
// Adds the fifteen fields from the element's attributes and colour children; call between the
// table's start and end.
void writeXml(pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder, int first);
// Bold, underline, italics and strike-through onto a label (a false flag calls nothing).
void applyStyle(ax::Label* label, const Values& values);
}  // namespace label_effects

// The legacy binary keys the nine-slice readers share.
namespace legacy_keys {
// "capInsetsX", "capInsetsY", "capInsetsWidth" and "capInsetsHeight" into `insets`; false for any
// other key.
bool capInsets(const WidgetReader& reader, const LegacyBinaryNode& child, ax::Rect& insets);
}  // namespace legacy_keys

// The image names a legacy JSON button or check-box read attaches as the widget's user data. The
// widget holds the list as one of its components, so it goes with the widget, and the JSON
// scene loader's later user object (the action tag) does not free it under the user data.
class ImageNameList : public ax::Component {
public:
    static constexpr const char* COMPONENT_NAME = "ImageNameList";
    // A list of `count` empty names, attached to the widget and set as its user data.
    static ImageNameList* attachTo(ax::ui::Widget* widget, size_t count);

    // Button: normal, pressed, disabled image and title font; check box: its five images.
    std::vector<std::string> names;

private:
    ImageNameList() = default;
};

class ImageViewReader : public WidgetReaderOf<ImageViewReader, ax::ui::ImageView> {
public:
    enum Field { widgetOptions = 0, fileNameData = 1, capInsets = 2, scale9Size = 3, scale9Enabled = 4 };
    static const format::TableSpec& spec();
    void apply(ax::ui::ImageView* view, format::TableView options);
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;

private:
    friend class WidgetReaderOf<ImageViewReader, ax::ui::ImageView>;
    ImageViewReader() = default;
};

class TextReader : public WidgetReaderOf<TextReader, ax::ui::Text> {
public:
    enum Field {
        widgetOptions = 0, fontResource = 1, fontName = 2, fontSize = 3, text = 4, areaWidth = 5, areaHeight = 6,
        hAlignment = 7, vAlignment = 8, touchScaleEnable = 9, isCustomSize = 10, outlineEnabled = 11,
        outlineColor = 12, outlineSize = 13, shadowEnabled = 14, shadowColor = 15, shadowOffsetX = 16,
        shadowOffsetY = 17, shadowBlurRadius = 18, isLocalized = 19, glowEnabled = 20, glowColor = 21,
        boldEnabled = 22, underlineEnabled = 23, italicsEnabled = 24, strikethroughEnabled = 25
    };
    static const format::TableSpec& spec();
    void apply(ax::ui::Text* label, format::TableView options);
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;

private:
    friend class WidgetReaderOf<TextReader, ax::ui::Text>;
    TextReader() = default;
};

class ButtonReader : public WidgetReaderOf<ButtonReader, ax::ui::Button> {
public:
    enum Field {
        widgetOptions = 0, normalData = 1, pressedData = 2, disabledData = 3, fontResource = 4, text = 5,
        fontName = 6, fontSize = 7, textColor = 8, capInsets = 9, scale9Size = 10, scale9Enabled = 11,
        displaystate = 12, outlineEnabled = 13
    };
    static const format::TableSpec& spec();
    void apply(ax::ui::Button* button, format::TableView options);
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;

private:
    friend class WidgetReaderOf<ButtonReader, ax::ui::Button>;
    ButtonReader() = default;
};

// The twelve fields every panel-like options table opens with (panel, scroll view, list view,
// page view): one list, one application and one XML conversion for all of them.
namespace panel_fields {
enum Field {
    widgetOptions = 0, backGroundImageData = 1, clipAble = 2, bgColor = 3, bgStartColor = 4, bgEndColor = 5,
    colorType = 6, bgColorOpacity = 7, colorVector = 8, capInsets = 9, scale9Size = 10, backGroundScale9Enable = 11
};
// The field list of the twelve.
std::span<const format::FieldSpec> fields();
void apply(ax::ui::Layout* panel, format::TableView options);
// The two halves of `apply`, between which a derived reader applies its own fields: the
// background (clipping, colours, image, the common colour and alpha), then the common options
// and the size.
void applyBackground(ax::ui::Layout* panel, format::TableView options);
void applyCommonAndSize(ax::ui::Layout* panel, format::TableView options);
// A gradient direction for the panel, which the gradient layer turns into colour bytes: one that
// is not finite in either part (a damaged file) is the editor's default (0, -0.5); one too long for
// the layer to measure keeps only its direction.
ax::Vec2 colourVector(float x, float y);
// The twelve fields followed by a derived table's own.
std::vector<format::FieldSpec> fieldsWith(std::initializer_list<format::FieldSpec> own);
// The values of the editor's element; `prepareXml` writes the strings and tables (before the
// options table starts), `addXml` the twelve fields (between its start and end).
struct XmlValues {
    flatbuffers::Offset<flatbuffers::Table> widgetOptions;
    flatbuffers::Offset<flatbuffers::Table> image;
    bool clipAble = false;
    bool scale9 = false;
    int32_t colorType = 0;
    uint8_t opacity = 255;
    format::ColorBytes single{255, 0, 0, 0};
    format::ColorBytes first{255, 0, 0, 0};
    format::ColorBytes end{255, 0, 0, 0};
    format::Vec2Value vector{0, -0.5F};
    format::CapInsets insets;
    format::SizeValue size;
};
XmlValues prepareXml(pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder);
void addXml(flatbuffers::FlatBufferBuilder& builder, const XmlValues& values);
}  // namespace panel_fields

class LayoutReader : public WidgetReaderOf<LayoutReader, ax::ui::Layout> {
public:
    static const format::TableSpec& spec();
    void apply(ax::ui::Layout* panel, format::TableView options) { panel_fields::apply(panel, options); }
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;

private:
    friend class WidgetReaderOf<LayoutReader, ax::ui::Layout>;
    LayoutReader() = default;
};

}  // namespace studio
