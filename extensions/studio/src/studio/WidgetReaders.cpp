/*
 * Writes and applies the options of image views, texts, buttons and panels. On the way in,
 * createOptionsFromXml first builds nested tables and strings, then opens its own table and adds
 * the fields. On the way out, apply reads the same field numbers, sets the widget's own
 * properties, lets WidgetReader apply the common options and afterwards corrects the content size.
 * Image lookup, title effects and panel fields are shared through the helper namespaces, so a
 * change there reaches several widgets. Buttons also read legacy JSON.
 */
#include "studio/WidgetReaders.h"

#include <cmath>

#include "2d/Label.h"
#include "studio/JsonDictionary.h"
#include "2d/SpriteFrameCache.h"
#include "base/ObjectFactory.h"
#include "platform/FileUtils.h"
#include "platform/FontDefinition.h"
#include "studio/LayoutSerializer.h"
#include "studio/NodeReader.h"
#include "ui/ImageView.h"
#include "ui/Text.h"

namespace studio {

namespace widget_readers {

using K = format::FieldKind;
using format::requiredField;
using format::structField;

const ax::ObjectFactory::TInfo imageViewRegistration("ImageViewReader", &ImageViewReader::createInstance);
const ax::ObjectFactory::TInfo textRegistration("TextReader", &TextReader::createInstance);

// capInsets and scale9Size name scale9Enabled as a second argument. This matches apply, which
// reads the two only when that flag is set.
const format::FieldSpec kImageViewFields[] = {
    {ImageViewReader::widgetOptions, K::Table, 0, 1, &format::kWidgetOptions},
    requiredField({ImageViewReader::fileNameData, K::Table, 0, 1, &format::kResourceData}),
    requiredField(structField<format::CapInsets>(ImageViewReader::capInsets), ImageViewReader::scale9Enabled),
    requiredField(structField<format::SizeValue>(ImageViewReader::scale9Size), ImageViewReader::scale9Enabled),
    {ImageViewReader::scale9Enabled, K::Bool},
};
const format::TableSpec kImageViewOptions{"ImageViewOptions", kImageViewFields};

// The fields from outlineEnabled to strikethroughEnabled form one block that label_effects reads
// and writes by offset from outlineEnabled. Their order and types must stay those of
// label_effects::field, without gaps.
const format::FieldSpec kTextFields[] = {
    requiredField({TextReader::widgetOptions, K::Table, 0, 1, &format::kWidgetOptions}),
    requiredField({TextReader::fontResource, K::Table, 0, 1, &format::kResourceData}),
    requiredField({TextReader::fontName, K::String}),
    {TextReader::fontSize, K::Int32},
    requiredField({TextReader::text, K::String}),
    {TextReader::areaWidth, K::Int32},
    {TextReader::areaHeight, K::Int32},
    {TextReader::hAlignment, K::Int32},
    {TextReader::vAlignment, K::Int32},
    {TextReader::touchScaleEnable, K::Bool},
    {TextReader::isCustomSize, K::Bool},
    {TextReader::outlineEnabled, K::Bool},
    structField<format::ColorBytes>(TextReader::outlineColor),
    {TextReader::outlineSize, K::Int32},
    {TextReader::shadowEnabled, K::Bool},
    structField<format::ColorBytes>(TextReader::shadowColor),
    {TextReader::shadowOffsetX, K::Float},
    {TextReader::shadowOffsetY, K::Float},
    {TextReader::shadowBlurRadius, K::Int32},
    {TextReader::isLocalized, K::Bool},
    {TextReader::glowEnabled, K::Bool},
    structField<format::ColorBytes>(TextReader::glowColor),
    {TextReader::boldEnabled, K::Bool},
    {TextReader::underlineEnabled, K::Bool},
    {TextReader::italicsEnabled, K::Bool},
    {TextReader::strikethroughEnabled, K::Bool},
};
const format::TableSpec kTextOptions{"TextOptions", kTextFields};

const ax::ObjectFactory::TInfo buttonRegistration("ButtonReader", &ButtonReader::createInstance);

// The plain numbers 13 to 27 are the title effects, laid out as in label_effects::field. For
// example, shadowOffsetX has offset 5, so it is field 13 + 5 = 18, a float. Inserting a field
// among them would shift the effects that follow.
const format::FieldSpec kButtonFields[] = {
    {ButtonReader::widgetOptions, K::Table, 0, 1, &format::kWidgetOptions},
    requiredField({ButtonReader::normalData, K::Table, 0, 1, &format::kResourceData}),
    requiredField({ButtonReader::pressedData, K::Table, 0, 1, &format::kResourceData}),
    requiredField({ButtonReader::disabledData, K::Table, 0, 1, &format::kResourceData}),
    requiredField({ButtonReader::fontResource, K::Table, 0, 1, &format::kResourceData}),
    requiredField({ButtonReader::text, K::String}),
    requiredField({ButtonReader::fontName, K::String}),
    {ButtonReader::fontSize, K::Int32},
    structField<format::ColorBytes>(ButtonReader::textColor),
    requiredField(structField<format::CapInsets>(ButtonReader::capInsets), ButtonReader::scale9Enabled),
    requiredField(structField<format::SizeValue>(ButtonReader::scale9Size), ButtonReader::scale9Enabled),
    {ButtonReader::scale9Enabled, K::Bool},
    {ButtonReader::displaystate, K::Bool},
    {13, K::Bool},
    structField<format::ColorBytes>(14),
    {15, K::Int32},
    {16, K::Bool},
    structField<format::ColorBytes>(17),
    {18, K::Float},
    {19, K::Float},
    {20, K::Int32},
    {21, K::Bool},
    {22, K::Bool},
    structField<format::ColorBytes>(23),
    {24, K::Bool},
    {25, K::Bool},
    {26, K::Bool},
    {27, K::Bool},
};
const format::TableSpec kButtonOptions{"ButtonOptions", kButtonFields};

// The stored struct begins with alpha, while Color4B takes it last, so the bytes are passed by
// name and not in their stored order.
ax::Color4B color4(const format::ColorBytes& c) { return ax::Color4B(c.r, c.g, c.b, c.a); }

// False equals the default and is therefore left out of the table, which a reader sees as false. A
// flag that defaults to true can't use this helper, so the button's displaystate is written
// separately.
void putBool(flatbuffers::FlatBufferBuilder& builder, int field, bool value) {
    builder.AddElement<uint8_t>(format::slot(field), value ? 1 : 0, 0);
}

}  // namespace widget_readers

// --- Shared image rules ------------------------------------------------------------------------

namespace widget_images {

// Decides whether an image can be loaded now, and from where. Type 0 needs an existing file, type
// 1 a frame already in the sprite frame cache, and other types give nothing. Callers skip loading
// on an empty result, so the widget keeps the image it had.
std::optional<std::pair<std::string, ax::ui::Widget::TextureResType>> resolve(const format::ResourceValues& image,
                                                                               bool frameFallback) {
    using Type = ax::ui::Widget::TextureResType;
    // The cache is only searched and nothing is loaded into it, so the sheet holding the frame
    // must have been loaded before.
    const bool isFrame = !image.path.empty() && ax::SpriteFrameCache::getInstance()->findFrame(image.path) != nullptr;
    if (image.resourceType == 0) {
        if (!image.path.empty() && ax::FileUtils::getInstance()->isFileExist(image.path)) {
            return std::pair{image.path, Type::LOCAL};
        }
        // With frameFallback, a type 0 path that is not a file may still name a cached frame. If
        // "a.png" doesn't exist on disk but is a frame, the result is that frame as PLIST. Without
        // the fallback there is no result.
        if (frameFallback && isFrame) {
            return std::pair{image.path, Type::PLIST};
        }
        return std::nullopt;
    }
    if (image.resourceType == 1 && isFrame) {
        return std::pair{image.path, Type::PLIST};
    }
    return std::nullopt;
}

// Any text other than the two listed counts as a sheet image. That includes empty text, which is
// what pugixml returns for a missing attribute.
int32_t resourceTypeFromText(std::string_view text) { return text == "Default" || text == "Normal" ? 0 : 1; }

// Writes a table even when the element is missing, so fields marked as required are present, with
// default values. It builds a table of its own, so it must be called before the caller's
// StartTable.
flatbuffers::Offset<flatbuffers::Table> writeXmlImage(pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder) {
    format::ResourceValues values;
    if (element) {
        values.path = element.attribute("Path").value();
        values.plistFile = element.attribute("Plist").value();
        values.resourceType = resourceTypeFromText(element.attribute("Type").value());
        if (values.resourceType == 1) {
            // Tells the serializer which sheet this image needs. Images of type 0 don't depend on
            // a sheet and are not reported.
            LayoutSerializer::getInstance()->addSheetFile(values.plistFile);
        }
    }
    return format::writeResourceData(builder, values);
}

// The fallback stands in for a missing element as a whole and not for single missing channels. The
// result is in the struct's order: alpha, red, green, blue.
format::ColorBytes xmlColor(pugi::xml_node element, format::ColorBytes fallback) {
    if (!element) {
        return fallback;
    }
    return {xml::byteAttribute(element, "A"), xml::byteAttribute(element, "R"), xml::byteAttribute(element, "G"),
            xml::byteAttribute(element, "B")};
}

}  // namespace widget_images

// --- Title effects ----------------------------------------------------------------------------

namespace label_effects {

namespace field {
// Offsets counted from the first effect field of a table, not absolute field numbers. Text and
// button options hold the same block at different places, and the caller passes where it starts.
constexpr int outlineEnabled = 0, outlineColor = 1, outlineSize = 2, shadowEnabled = 3, shadowColor = 4,
              shadowOffsetX = 5, shadowOffsetY = 6, shadowBlurRadius = 7, isLocalized = 8, glowEnabled = 9,
              glowColor = 10, bold = 11, underline = 12, italics = 13, strikethrough = 14;
}

// Reads the block that starts at field `first`. With first = 13, the glow flag is field 22 and its
// colour field 23. The fallbacks must equal the defaults in writeXml, because values equal to a
// default are not stored.
Values read(format::TableView options, int first) {
    // Joins a flag and its colour into one optional, so callers have a single thing to test. The
    // effect is off when the flag is false and also when the colour is missing from the table.
    auto colourIf = [&](int enabled, int colour) -> std::optional<ax::Color4B> {
        const auto bytes = options.structure<format::ColorBytes>(first + colour);
        if (!options.boolean(first + enabled) || !bytes) {
            return std::nullopt;
        }
        return widget_readers::color4(*bytes);
    };
    Values values;
    values.outline = colourIf(field::outlineEnabled, field::outlineColor);
    values.outlineSize = options.scalar<int32_t>(first + field::outlineSize, 1);
    values.shadow = colourIf(field::shadowEnabled, field::shadowColor);
    values.shadowOffset = ax::Size(options.scalar<float>(first + field::shadowOffsetX, 2),
                                   options.scalar<float>(first + field::shadowOffsetY, -2));
    values.shadowBlurRadius = options.scalar<int32_t>(first + field::shadowBlurRadius, 0);
    values.localized = options.boolean(first + field::isLocalized);
    values.glow = colourIf(field::glowEnabled, field::glowColor);
    values.bold = options.boolean(first + field::bold);
    values.underline = options.boolean(first + field::underline);
    values.italics = options.boolean(first + field::italics);
    values.strikethrough = options.boolean(first + field::strikethrough);
    return values;
}

// Must run between the caller's StartTable and EndTable. It can do so because it adds only
// numbers, flags and structs, which are stored inside the open table, and creates no string or
// table.
void writeXml(pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder, int first) {
    using widget_readers::putBool;
    auto number = [&](const char* name, int32_t fallback) {
        pugi::xml_attribute attribute = element.attribute(name);
        return attribute ? xml::toInt(attribute.value()) : fallback;
    };
    auto real = [&](const char* name, float fallback) {
        pugi::xml_attribute attribute = element.attribute(name);
        return attribute ? xml::toFloat(attribute.value()) : fallback;
    };
    auto flag = [&](const char* name) { return xml::isTrue(element.attribute(name)); };
    // Opaque black, since alpha comes first in this struct.
    constexpr format::ColorBytes black{255, 0, 0, 0};
    const format::ColorBytes outline = widget_images::xmlColor(element.child("OutlineColor"), black);
    const format::ColorBytes shadow = widget_images::xmlColor(element.child("ShadowColor"), black);
    const format::ColorBytes glow = widget_images::xmlColor(element.child("GlowColor"), black);
    putBool(builder, first + field::outlineEnabled, flag("OutlineEnabled"));
    // Colours are written even when their effect is off, so the table keeps them. Whether they are
    // used is decided by the flag when the block is read.
    builder.AddStruct(format::slot(first + field::outlineColor), &outline);
    builder.AddElement<int32_t>(format::slot(first + field::outlineSize), number("OutlineSize", 1), 1);
    putBool(builder, first + field::shadowEnabled, flag("ShadowEnabled"));
    builder.AddStruct(format::slot(first + field::shadowColor), &shadow);
    builder.AddElement<float>(format::slot(first + field::shadowOffsetX), real("ShadowOffsetX", 2), 2);
    builder.AddElement<float>(format::slot(first + field::shadowOffsetY), real("ShadowOffsetY", -2), -2);
    builder.AddElement<int32_t>(format::slot(first + field::shadowBlurRadius), number("ShadowBlurRadius", 0), 0);
    putBool(builder, first + field::isLocalized, flag("IsLocalized"));
    putBool(builder, first + field::glowEnabled, flag("GlowEnabled"));
    builder.AddStruct(format::slot(first + field::glowColor), &glow);
    putBool(builder, first + field::bold, flag("BoldEnabled"));
    putBool(builder, first + field::underline, flag("UnderlineEnabled"));
    putBool(builder, first + field::italics, flag("ItalicsEnabled"));
    putBool(builder, first + field::strikethrough, flag("StrikethroughEnabled"));
}

// Only turns styles on. A label that already has a style keeps it when the flag here is false. The
// null test covers widgets that have no label to offer.
void applyStyle(ax::Label* label, const Values& values) {
    if (!label) {
        return;
    }
    if (values.bold) {
        label->enableBold();
    }
    if (values.underline) {
        label->enableUnderline();
    }
    if (values.italics) {
        label->enableItalics();
    }
    if (values.strikethrough) {
        label->enableStrikethrough();
    }
}

}  // namespace label_effects

// --- ImageView ---------------------------------------------------------------------------------

const format::TableSpec& ImageViewReader::spec() { return widget_readers::kImageViewOptions; }

// The image comes first, then the common options, then the size. WidgetReader sets the content
// size too, so the branch at the end has to follow it for the nine-patch size to hold.
void ImageViewReader::apply(ax::ui::ImageView* view, format::TableView options) {
    const bool scale9 = options.boolean(scale9Enabled);
    // Without the frame fallback, a type 0 path has to exist as a file. If nothing is found, the
    // view keeps its present image, and the options below are still applied.
    if (auto image = widget_images::resolve(format::readResourceData(options.table(fileNameData)), false)) {
        view->loadImage(image->first, image->second);
    }
    view->setScale9Enabled(scale9);
    const format::TableView common = options.table(widgetOptions);
    WidgetReader::getInstance()->applyOptions(view, common.get());
    // A scaled view has two sizes in its table, and its own scale9Size wins over the one in the
    // common options. If that struct is missing, a default one is used.
    if (scale9) {
        const auto size = options.structOr<format::SizeValue>(scale9Size, {});
        const auto insets = options.structOr<format::CapInsets>(capInsets, {});
        view->setKeepCustomSize(false);
        view->setIgnoreSize(false);
        view->setContentSize(ax::Size(size.width, size.height));
        view->setCapInsets(ax::Rect(insets.x, insets.y, insets.width, insets.height));
    } else {
        // Sets the common size once more, as the last word on the view's size.
        const format::SizeValue size = format::readWidgetOptions(common).size;
        view->setContentSize(ax::Size(size.width, size.height));
    }
}

flatbuffers::Offset<flatbuffers::Table> ImageViewReader::createOptionsFromXml(pugi::xml_node element,
                                                                              flatbuffers::FlatBufferBuilder& builder) {
    // The common table and, further down, the image table are finished before StartTable, since
    // tables can't be built inside one another.
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    const format::CapInsets insets{xml::toFloat(element.attribute("Scale9OriginX").value()),
                                   xml::toFloat(element.attribute("Scale9OriginY").value()),
                                   xml::toFloat(element.attribute("Scale9Width").value()),
                                   xml::toFloat(element.attribute("Scale9Height").value())};
    const bool scale9 = xml::isTrue(element.attribute("Scale9Enable"));
    format::SizeValue size;
    // The Size element is used here only for a scaled view. The common options read the element on
    // their own, so an unscaled view doesn't lose its size.
    if (scale9) {
        if (pugi::xml_node sizeElement = element.child("Size")) {
            size = {xml::toFloat(sizeElement.attribute("X").value()), xml::toFloat(sizeElement.attribute("Y").value())};
        }
    }
    const auto image = widget_images::writeXmlImage(element.child("FileData"), builder);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    builder.AddOffset(format::slot(fileNameData), image);
    // Both structs are stored whether or not the view is scaled, so the table's layout doesn't
    // depend on the flag.
    builder.AddStruct(format::slot(capInsets), &insets);
    builder.AddStruct(format::slot(scale9Size), &size);
    widget_readers::putBool(builder, scale9Enabled, scale9);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// --- Text --------------------------------------------------------------------------------------

const format::TableSpec& TextReader::spec() { return widget_readers::kTextOptions; }

// Sets font, text and effects first, then the common options, and then puts right what those
// changed: the node colour, the ignore-size state and the content size. Moving the call to
// WidgetReader to the end would undo these corrections.
void TextReader::apply(ax::ui::Text* label, format::TableView options) {
    label->setTouchScaleEnabled(options.boolean(touchScaleEnable));
    label->setFontSize(static_cast<float>(options.scalar<int32_t>(fontSize, 0)));
    const int32_t width = options.scalar<int32_t>(areaWidth, 0);
    const int32_t height = options.scalar<int32_t>(areaHeight, 0);
    // One non-zero side is enough to set the area: 200 by 0 is passed on as it is. With both at 0
    // the label keeps the area it had.
    if (width != 0 || height != 0) {
        label->setTextAreaSize(ax::Size(static_cast<float>(width), static_cast<float>(height)));
    }
    const std::string fontPath = format::readResourceData(options.table(fontResource)).path;
    // An existing font file wins over the font name. If the path is empty or the file is missing,
    // the name is used instead.
    const bool fontFile = !fontPath.empty() && ax::FileUtils::getInstance()->isFileExist(fontPath);
    label->setFontName(fontFile ? std::string_view(fontPath) : options.string(fontName));
    label->setTextHorizontalAlignment(static_cast<ax::TextHAlignment>(options.scalar<int32_t>(hAlignment, 0)));
    label->setTextVerticalAlignment(static_cast<ax::TextVAlignment>(options.scalar<int32_t>(vAlignment, 0)));
    // The text's effect block begins at outlineEnabled, and the remaining effect fields are found
    // by offset from there.
    const label_effects::Values effects = label_effects::read(options, outlineEnabled);
    if (effects.outline) {
        label->enableOutline(*effects.outline, effects.outlineSize);
    }
    if (effects.shadow) {
        label->enableShadow(*effects.shadow, effects.shadowOffset, effects.shadowBlurRadius);
    }
    if (effects.glow) {
        label->enableGlow(*effects.glow);
    }
    // No translation table exists yet: a localized text shows its key, as a table without the key would.
    label->setString(options.string(text));
    // The common options put the stored colour on the node. For a text that colour belongs to the
    // letters, so the node's own colour is saved here, restored after the call, and the stored
    // colour is set as the text colour instead.
    const ax::Color3B nodeColor = label->getColor();
    const format::TableView common = options.table(widgetOptions);
    WidgetReader::getInstance()->applyOptions(label, common.get());
    label->setColor(nodeColor);
    const format::WidgetOptionsValues values = format::readWidgetOptions(common);
    label->setTextColor(widget_readers::color4(values.color));
    label->setKeepCustomSize(false);
    // WidgetReader has just switched ignoring off. It is turned on again unless the text has a
    // custom size, and the stored size is then used only for texts that have one.
    label->setIgnoreSize(!options.boolean(isCustomSize));
    if (!label->isIgnoringSize()) {
        label->setContentSize(ax::Size(values.size.width, values.size.height));
    }
    // Runs last, on the label as it stands once the text, font and size are set.
    label_effects::applyStyle(label->getLabel(), effects);
}

flatbuffers::Offset<flatbuffers::Table> TextReader::createOptionsFromXml(pugi::xml_node element,
                                                                         flatbuffers::FlatBufferBuilder& builder) {
    using widget_readers::putBool;
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    auto number = [&](const char* name, int32_t fallback) {
        pugi::xml_attribute attribute = element.attribute(name);
        return attribute ? xml::toInt(attribute.value()) : fallback;
    };
    auto flag = [&](const char* name) { return xml::isTrue(element.attribute(name)); };
    // Turns a text into its position in the list, which is the number stored for the alignment:
    // "HT_Center" gives 1. A missing or unknown text gives 0, the same as the first entry.
    // Reordering a list would change the stored numbers.
    auto choice = [&](const char* name, std::initializer_list<std::string_view> texts) {
        int32_t index = 0;
        for (std::string_view known : texts) {
            if (known == element.attribute(name).value()) {
                return index;
            }
            ++index;
        }
        return 0;
    };
    // The placeholder is for a missing attribute only. A LabelText that is present but empty stays
    // empty.
    const pugi::xml_attribute labelText = element.attribute("LabelText");
    const auto fontNameText = builder.CreateString(element.attribute("FontName").value());
    const auto textValue = builder.CreateString(labelText ? labelText.value() : "Text Label");
    // Filled by hand and not through writeXmlImage, so the Type attribute of the font element
    // isn't read and no sheet is reported for it.
    format::ResourceValues font;
    if (pugi::xml_node fontElement = element.child("FontResource")) {
        font.path = fontElement.attribute("Path").value();
        font.plistFile = fontElement.attribute("Plist").value();
    }
    const auto fontTable = format::writeResourceData(builder, font);

    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    builder.AddOffset(format::slot(fontResource), fontTable);
    builder.AddOffset(format::slot(fontName), fontNameText);
    // Two different defaults meet here. An element without FontSize gets 20, and 20 is stored
    // because only 0 is left out. The reader's fallback is 0, so using 20 as the last argument
    // would turn those texts into size 0.
    builder.AddElement<int32_t>(format::slot(fontSize), number("FontSize", 20), 0);
    builder.AddOffset(format::slot(text), textValue);
    builder.AddElement<int32_t>(format::slot(areaWidth), number("AreaWidth", 0), 0);
    builder.AddElement<int32_t>(format::slot(areaHeight), number("AreaHeight", 0), 0);
    builder.AddElement<int32_t>(format::slot(hAlignment),
                                choice("HorizontalAlignmentType", {"HT_Left", "HT_Center", "HT_Right"}), 0);
    builder.AddElement<int32_t>(format::slot(vAlignment),
                                choice("VerticalAlignmentType", {"VT_Top", "VT_Center", "VT_Bottom"}), 0);
    putBool(builder, touchScaleEnable, flag("TouchScaleChangeAble"));
    putBool(builder, isCustomSize, flag("IsCustomSize"));
    // Adds the effect block to the table that is still open, starting at the same field that apply
    // passes to read.
    label_effects::writeXml(element, builder, outlineEnabled);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// --- Button ------------------------------------------------------------------------------------

const format::TableSpec& ButtonReader::spec() { return widget_readers::kButtonOptions; }

// Images and title come first, then the common options, then the size. The scaled size and the
// bright state are set after WidgetReader has run, so its calls can't replace them.
void ButtonReader::apply(ax::ui::Button* button, format::TableView options) {
    const bool scale9 = options.boolean(scale9Enabled);
    button->setScale9Enabled(scale9);
    // Only the normal image may fall back to a cached frame when its file is missing. The pressed
    // and disabled images below have to match their stated type.
    if (auto image = widget_images::resolve(format::readResourceData(options.table(normalData)), true)) {
        button->loadNormalImage(image->first, image->second);
    }
    if (auto image = widget_images::resolve(format::readResourceData(options.table(pressedData)), false)) {
        button->loadPressedImage(image->first, image->second);
    }
    if (auto image = widget_images::resolve(format::readResourceData(options.table(disabledData)), false)) {
        button->loadDisabledImage(image->first, image->second);
    }
    const label_effects::Values effects = label_effects::read(options, outlineEnabled);
    // No translation table exists yet: a localized title shows its key, as a table without the key would.
    button->setTitleText(options.string(text));
    const auto colour = options.structOr<format::ColorBytes>(textColor, {});
    button->setTitleColor(ax::Color3B(colour.r, colour.g, colour.b));
    // The name is set first and then replaced if the font resource is an existing file, so the
    // name remains in use when the file can't be found.
    button->setTitleFontName(options.string(fontName));
    const std::string fontPath = format::readResourceData(options.table(fontResource)).path;
    if (!fontPath.empty() && ax::FileUtils::getInstance()->isFileExist(fontPath)) {
        button->setTitleFontName(fontPath);
    }
    button->setTitleFontSize(static_cast<float>(options.scalar<int32_t>(fontSize, 0)));
    // A missing field means shown, because the writer leaves out the value true. The one flag
    // drives both the look and whether the button reacts.
    const bool shown = options.boolean(displaystate, true);
    button->setBright(shown);
    button->setEnabled(shown);
    // The title label may be null, in which case outline, shadow and glow are skipped. It is asked
    // for after the title text and font were set.
    if (ax::Label* title = button->getTitleLabel()) {
        if (effects.outline) {
            title->enableOutline(*effects.outline, effects.outlineSize);
        }
        if (effects.shadow) {
            title->enableShadow(*effects.shadow, effects.shadowOffset, effects.shadowBlurRadius);
        }
        if (effects.glow) {
            title->enableGlow(*effects.glow);
        }
    }
    const format::TableView common = options.table(widgetOptions);
    WidgetReader::getInstance()->applyOptions(button, common.get());
    // A scaled button takes its size from scale9Size and other buttons take theirs from the common
    // options. Ignoring is switched off first so that the explicit size counts.
    if (scale9) {
        const auto size = options.structOr<format::SizeValue>(scale9Size, {});
        const auto insets = options.structOr<format::CapInsets>(capInsets, {});
        button->setKeepCustomSize(false);
        button->setIgnoreSize(false);
        button->setCapInsets(ax::Rect(insets.x, insets.y, insets.width, insets.height));
        button->setContentSize(ax::Size(size.width, size.height));
    } else {
        const format::SizeValue size = format::readWidgetOptions(common).size;
        button->setContentSize(ax::Size(size.width, size.height));
    }
    // Repeated so that the state from the options holds after the common options and the sizing
    // above.
    button->setBright(shown);
    label_effects::applyStyle(button->getTitleLabel(), effects);
}

flatbuffers::Offset<flatbuffers::Table> ButtonReader::createOptionsFromXml(pugi::xml_node element,
                                                                           flatbuffers::FlatBufferBuilder& builder) {
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    const pugi::xml_attribute sizeAttribute = element.attribute("FontSize");
    // A missing attribute gives 14, which is stored explicitly because the default left out below
    // is 0.
    const int32_t titleSize = sizeAttribute ? xml::toInt(sizeAttribute.value()) : 14;
    const format::CapInsets insets{xml::toFloat(element.attribute("Scale9OriginX").value()),
                                   xml::toFloat(element.attribute("Scale9OriginY").value()),
                                   xml::toFloat(element.attribute("Scale9Width").value()),
                                   xml::toFloat(element.attribute("Scale9Height").value())};
    const bool scale9 = xml::isTrue(element.attribute("Scale9Enable"));
    const pugi::xml_attribute display = element.attribute("DisplayState");
    // A missing DisplayState counts as shown, so only an attribute that isn't true disables the
    // button.
    const bool shown = !display || xml::isTrue(display);
    format::SizeValue size;
    if (pugi::xml_node sizeElement = element.child("Size"); scale9 && sizeElement) {
        size = {xml::toFloat(sizeElement.attribute("X").value()), xml::toFloat(sizeElement.attribute("Y").value())};
    }
    format::ColorBytes colour;
    if (pugi::xml_node colourElement = element.child("TextColor")) {
        // Alpha is fixed at 255 because the title colour is applied as red, green and blue only.
        // Without the element, the struct's own default colour is stored.
        colour = {255, xml::byteAttribute(colourElement, "R"), xml::byteAttribute(colourElement, "G"),
                  xml::byteAttribute(colourElement, "B")};
    }
    const auto title = builder.CreateString(element.attribute("ButtonText").value());
    const auto font = builder.CreateString(element.attribute("FontName").value());
    const auto normal = widget_images::writeXmlImage(element.child("NormalFileData"), builder);
    const auto pressed = widget_images::writeXmlImage(element.child("PressedFileData"), builder);
    const auto disabled = widget_images::writeXmlImage(element.child("DisabledFileData"), builder);
    // The font goes through the image writer, so its Type is interpreted as for an image and may
    // report a sheet. When the options are applied, only the path is used.
    const auto fontFile = widget_images::writeXmlImage(element.child("FontResource"), builder);

    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    builder.AddOffset(format::slot(normalData), normal);
    builder.AddOffset(format::slot(pressedData), pressed);
    builder.AddOffset(format::slot(disabledData), disabled);
    builder.AddOffset(format::slot(fontResource), fontFile);
    builder.AddOffset(format::slot(text), title);
    builder.AddOffset(format::slot(fontName), font);
    builder.AddElement<int32_t>(format::slot(fontSize), titleSize, 0);
    builder.AddStruct(format::slot(textColor), &colour);
    builder.AddStruct(format::slot(capInsets), &insets);
    builder.AddStruct(format::slot(scale9Size), &size);
    widget_readers::putBool(builder, scale9Enabled, scale9);
    // The default is 1 here, unlike in putBool, so it is false that gets stored. The reader must
    // keep true as its fallback.
    builder.AddElement<uint8_t>(format::slot(displaystate), shown ? 1 : 0, 1);
    label_effects::writeXml(element, builder, outlineEnabled);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// The common JSON options are applied first, so the fields below can replace what they set, the
// size above all. A widget that isn't a button gets the common options and nothing more.
void ButtonReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    WidgetReader::applyJsonOptions(widget, options, folder);
    auto* button = dynamic_cast<ax::ui::Button*>(widget);
    if (!button) {
        return;
    }
    const JsonDictionary& json = *JsonDictionary::getInstance();
    // Four slots: normal, pressed and disabled image, in the order of the keys below, and the
    // title font name in the last one.
    ImageNameList* list = ImageNameList::attachTo(button, 4);
    const bool scale9 = json.getJsonBool(options, "scale9Enable", false);
    button->setScale9Enabled(scale9);
    const char* const keys[] = {"normalData", "pressedData", "disabledData"};
    for (size_t i = 0; i < 3; ++i) {
        const rapidjson::Value& image = json.getJsonObject(options, keys[i]);
        const int32_t type = json.getJsonInt(image, "resourceType", 0);
        list->names[i] = resourcePath(image, "path", type, folder);
        // Any type but a sheet frame gives a plain (and for types past 1, empty) name.
        const auto kind = type == 1 ? ax::ui::Widget::TextureResType::PLIST : ax::ui::Widget::TextureResType::LOCAL;
        if (i == 0) {
            button->loadNormalImage(list->names[i], kind);
        } else if (i == 1) {
            button->loadPressedImage(list->names[i], kind);
        } else {
            button->loadDisabledImage(list->names[i], kind);
        }
    }
    if (scale9) {
        button->setCapInsets(ax::Rect(json.getJsonFloat(options, "capInsetsX", 0), json.getJsonFloat(options, "capInsetsY", 0),
                                      json.getJsonFloat(options, "capInsetsWidth", 0),
                                      json.getJsonFloat(options, "capInsetsHeight", 0)));
        // Both lengths must be present. With only one of them, the button keeps the size taken
        // from the common width and height.
        if (json.hasJsonMember(options, "scale9Width") && json.hasJsonMember(options, "scale9Height")) {
            button->setContentSize(ax::Size(json.getJsonFloat(options, "scale9Width", 0),
                                            json.getJsonFloat(options, "scale9Height", 0)));
        }
    }
    // A record without "text" leaves the title alone, while an empty string clears it.
    if (const char* title = json.getJsonString(options, "text", nullptr)) {
        button->setTitleText(title);
    }
    button->setTitleColor(ax::Color3B(static_cast<uint8_t>(json.getJsonInt(options, "textColorR", 255)),
                                      static_cast<uint8_t>(json.getJsonInt(options, "textColorG", 255)),
                                      static_cast<uint8_t>(json.getJsonInt(options, "textColorB", 255))));
    button->setTitleFontSize(static_cast<float>(json.getJsonInt(options, "fontSize", 14)));
    button->setTitleFontName(json.getJsonString(options, "fontName", ""));
    // The name is read back from the button, so the list holds what the button reports and not the
    // raw JSON value.
    list->names[3] = button->getTitleFontName();
    // Comes after the button's own fields, since the base method leaves opacity, colour, anchor
    // point and flips to this call.
    applyJsonColorOptions(widget, options);
}

// Gives the widget a fresh list of `count` empty names and returns it for filling. The widget owns
// the list, so the returned pointer is valid only while the component stays attached and must not
// be released by the caller.
ImageNameList* ImageNameList::attachTo(ax::ui::Widget* widget, size_t count) {
    auto* list = new ImageNameList();
    list->setName(COMPONENT_NAME);
    list->names.resize(count);
    // Removes the list of an earlier read first, so that reading into the same widget again leaves
    // one component of this name.
    widget->removeComponent(COMPONENT_NAME);
    widget->addComponent(list);
    // Gives up the reference that came with new. The widget holds its own since addComponent, so
    // releasing before that call would destroy the list.
    list->release();
    // A plain pointer to the same list, which doesn't keep it alive. It has to be replaced
    // together with the component, as happens here.
    widget->setUserData(list);
    return list;
}

// --- Panel -------------------------------------------------------------------------------------

namespace panel_fields {

namespace layout_fields {
using K = format::FieldKind;
using format::requiredField;
using format::structField;
// The fields common to panels. LayoutReader uses the list as it is, and fieldsWith puts it in
// front of another reader's own fields, so renumbering here also affects tables built that way.
const format::FieldSpec kFields[] = {
    {widgetOptions, K::Table, 0, 1, &format::kWidgetOptions},
    {backGroundImageData, K::Table, 0, 1, &format::kResourceData},
    {clipAble, K::Bool},
    requiredField(structField<format::ColorBytes>(bgColor)),
    requiredField(structField<format::ColorBytes>(bgStartColor)),
    requiredField(structField<format::ColorBytes>(bgEndColor)),
    {colorType, K::Int32},
    {bgColorOpacity, K::UInt8},
    requiredField(structField<format::Vec2Value>(colorVector)),
    requiredField(structField<format::CapInsets>(capInsets), backGroundScale9Enable),
    requiredField(structField<format::SizeValue>(scale9Size), backGroundScale9Enable),
    {backGroundScale9Enable, K::Bool},
};
const format::TableSpec kLayoutOptions{"LayoutOptions", kFields};
const ax::ObjectFactory::TInfo layoutRegistration("LayoutReader", &LayoutReader::createInstance);

ax::Color3B colour3(const format::ColorBytes& c) { return ax::Color3B(c.r, c.g, c.b); }
}  // namespace layout_fields

std::span<const format::FieldSpec> fields() { return layout_fields::kFields; }

// Returns a new list with the shared fields first. The entries in `own` need numbers that the
// shared ones don't use, as nothing here checks for a clash.
std::vector<format::FieldSpec> fieldsWith(std::initializer_list<format::FieldSpec> own) {
    std::vector<format::FieldSpec> all(std::begin(layout_fields::kFields), std::end(layout_fields::kFields));
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

// Makes a gradient direction usable. An infinite or NaN component gives the fixed direction (0,
// -0.5), and ordinary values pass through unchanged, without being scaled to length 1.
ax::Vec2 colourVector(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return ax::Vec2(0, -0.5F);
    }
    // The layer divides by the length: one whose square overflows a float keeps only its direction.
    if (!std::isfinite(x * x + y * y)) {
        // Computed in double, where the squares still fit. For (3e20, 4e20) the float sum of
        // squares overflows, the length is 5e20 and the result is (0.6, 0.8).
        const double length = std::hypot(static_cast<double>(x), static_cast<double>(y));
        return ax::Vec2(static_cast<float>(x / length), static_cast<float>(y / length));
    }
    return ax::Vec2(x, y);
}

// The two halves are separate functions, so a caller can also run them one at a time. The
// background has to come first if the size is to be set last.
void apply(ax::ui::Layout* panel, format::TableView options) {
    applyBackground(panel, options);
    applyCommonAndSize(panel, options);
}

void applyBackground(ax::ui::Layout* panel, format::TableView options) {
    using layout_fields::colour3;
    const bool scale9 = options.boolean(backGroundScale9Enable);
    panel->setClippingEnabled(options.boolean(clipAble));
    panel->setBackGroundImageScale9Enabled(scale9);
    const auto single = options.structOr<format::ColorBytes>(bgColor, {});
    const auto start = options.structOr<format::ColorBytes>(bgStartColor, {});
    const auto end = options.structOr<format::ColorBytes>(bgEndColor, {});
    const auto vector = options.structOr<format::Vec2Value>(colorVector, {});
    // The stored vector passes through colourVector, so a table with unusable numbers still gives
    // the panel a finite direction.
    panel->setBackGroundColorVector(colourVector(vector.x, vector.y));
    panel->setBackGroundColorType(static_cast<ax::ui::Layout::BackGroundColorType>(options.scalar<int32_t>(colorType, 0)));
    panel->setBackGroundGradientColors(colour3(start), colour3(end));
    panel->setBackGroundColor(colour3(single));
    // The fallback of 255 equals the default in addXml, so an opaque background takes no space in
    // the table.
    panel->setBackGroundColorOpacity(options.scalar<uint8_t>(bgColorOpacity, 255));
    if (options.has(backGroundImageData)) {
        const format::ResourceValues image = format::readResourceData(options.table(backGroundImageData));
        // The field can be present with an empty path, because the XML writer stores an image
        // table even for a panel without FileData. An empty path therefore means no image.
        if (!image.path.empty()) {
            if (auto resolved = widget_images::resolve(image, false)) {
                panel->setBackGroundImage(resolved->first, resolved->second);
            }
        }
    }
    const format::TableView common = options.table(widgetOptions);
    const format::WidgetOptionsValues values = format::readWidgetOptions(common);
    panel->setColor(colour3(values.color));
    panel->setOpacity(values.alpha);
}

// WidgetReader runs first and sets the common size. A scaled background then brings its own size
// and insets, while other panels get the common size again unless they ignore their size.
void applyCommonAndSize(ax::ui::Layout* panel, format::TableView options) {
    const bool scale9 = options.boolean(backGroundScale9Enable);
    const format::TableView common = options.table(widgetOptions);
    const format::WidgetOptionsValues values = format::readWidgetOptions(common);
    WidgetReader::getInstance()->applyOptions(panel, common.get());
    if (scale9) {
        const auto insets = options.structOr<format::CapInsets>(capInsets, {});
        const auto size = options.structOr<format::SizeValue>(scale9Size, {});
        panel->setBackGroundImageCapInsets(ax::Rect(insets.x, insets.y, insets.width, insets.height));
        panel->setContentSize(ax::Size(size.width, size.height));
    } else if (!panel->isIgnoringSize()) {
        panel->setContentSize(ax::Size(values.size.width, values.size.height));
    }
}

// Reads the element and builds the nested tables, but doesn't open the panel's table. It must be
// called before StartTable, and its result is handed to addXml afterwards.
XmlValues prepareXml(pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder) {
    XmlValues values;
    values.widgetOptions = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    values.clipAble = xml::isTrue(element.attribute("ClipAble"));
    values.scale9 = xml::isTrue(element.attribute("Scale9Enable"));
    values.insets = {xml::toFloat(element.attribute("Scale9OriginX").value()),
                     xml::toFloat(element.attribute("Scale9OriginY").value()),
                     xml::toFloat(element.attribute("Scale9Width").value()),
                     xml::toFloat(element.attribute("Scale9Height").value())};
    values.colorType = xml::toInt(element.attribute("ComboBoxIndex").value());
    // Without the attribute, the opacity keeps the initial value of XmlValues. A number outside 0
    // to 255 is cut to its low eight bits, so 256 becomes 0.
    if (pugi::xml_attribute alpha = element.attribute("BackColorAlpha")) {
        values.opacity = static_cast<uint8_t>(xml::toInt(alpha.value()));
    }
    auto rgb = [](pugi::xml_node child) {
        return format::ColorBytes{255, xml::byteAttribute(child, "R"), xml::byteAttribute(child, "G"),
                                  xml::byteAttribute(child, "B")};
    };
    pugi::xml_node file;
    // One pass over the children. If an element occurs twice, the later one replaces the earlier.
    for (pugi::xml_node child : element.children()) {
        const std::string_view name = child.name();
        // Relies on scale9 having been read above. For an unscaled panel the element is passed
        // over here, and its size is left to the common options.
        if (name == "Size" && values.scale9) {
            values.size = {xml::toFloat(child.attribute("X").value()), xml::toFloat(child.attribute("Y").value())};
        } else if (name == "SingleColor") {
            values.single = rgb(child);
        } else if (name == "FirstColor") {
            values.first = rgb(child);
        } else if (name == "EndColor") {
            values.end = rgb(child);
        } else if (name == "ColorVector") {
            // A missing ScaleY gives -0.5, which with ScaleX at 0 is the same direction that
            // colourVector falls back to.
            values.vector = {xml::floatAttribute(child, "ScaleX", 0), xml::floatAttribute(child, "ScaleY", -0.5F)};
        } else if (name == "FileData") {
            file = child;
        }
    }
    // If no FileData was found, the node is empty and a table with default values is written.
    values.image = widget_images::writeXmlImage(file, builder);
    return values;
}

// Adds the shared fields to a table the caller has opened, and leaves it open so that a reader
// with further fields can add them before EndTable. The offsets in `values` must come from the
// same builder.
void addXml(flatbuffers::FlatBufferBuilder& builder, const XmlValues& values) {
    builder.AddOffset(format::slot(widgetOptions), values.widgetOptions);
    builder.AddOffset(format::slot(backGroundImageData), values.image);
    widget_readers::putBool(builder, clipAble, values.clipAble);
    builder.AddStruct(format::slot(bgColor), &values.single);
    builder.AddStruct(format::slot(bgStartColor), &values.first);
    builder.AddStruct(format::slot(bgEndColor), &values.end);
    builder.AddElement<int32_t>(format::slot(colorType), values.colorType, 0);
    builder.AddElement<uint8_t>(format::slot(bgColorOpacity), values.opacity, 255);
    builder.AddStruct(format::slot(colorVector), &values.vector);
    builder.AddStruct(format::slot(capInsets), &values.insets);
    builder.AddStruct(format::slot(scale9Size), &values.size);
    widget_readers::putBool(builder, backGroundScale9Enable, values.scale9);
}

}  // namespace panel_fields

const format::TableSpec& LayoutReader::spec() { return panel_fields::layout_fields::kLayoutOptions; }

flatbuffers::Offset<flatbuffers::Table> LayoutReader::createOptionsFromXml(pugi::xml_node element,
                                                                           flatbuffers::FlatBufferBuilder& builder) {
    // The order is fixed: prepareXml finishes the nested tables, and only then is the panel's
    // table opened, filled and closed.
    const panel_fields::XmlValues values = panel_fields::prepareXml(element, builder);
    const auto start = builder.StartTable();
    panel_fields::addXml(builder, values);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

}  // namespace studio
