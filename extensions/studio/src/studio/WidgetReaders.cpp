#include "studio/WidgetReaders.h"

#include "2d/Label.h"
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

const format::FieldSpec kImageViewFields[] = {
    {ImageViewReader::widgetOptions, K::Table, 0, 1, &format::kWidgetOptions},
    requiredField({ImageViewReader::fileNameData, K::Table, 0, 1, &format::kResourceData}),
    requiredField(structField<format::CapInsets>(ImageViewReader::capInsets), ImageViewReader::scale9Enabled),
    requiredField(structField<format::SizeValue>(ImageViewReader::scale9Size), ImageViewReader::scale9Enabled),
    {ImageViewReader::scale9Enabled, K::Bool},
};
const format::TableSpec kImageViewOptions{"ImageViewOptions", kImageViewFields};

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

ax::Color4B color4(const format::ColorBytes& c) { return ax::Color4B(c.r, c.g, c.b, c.a); }

void putBool(flatbuffers::FlatBufferBuilder& builder, int field, bool value) {
    builder.AddElement<uint8_t>(format::slot(field), value ? 1 : 0, 0);
}

}  // namespace widget_readers

// --- Shared image rules ------------------------------------------------------------------------

namespace widget_images {

std::optional<std::pair<std::string, ax::ui::Widget::TextureResType>> resolve(const format::ResourceValues& image,
                                                                               bool frameFallback) {
    using Type = ax::ui::Widget::TextureResType;
    const bool isFrame = !image.path.empty() && ax::SpriteFrameCache::getInstance()->findFrame(image.path) != nullptr;
    if (image.resourceType == 0) {
        if (!image.path.empty() && ax::FileUtils::getInstance()->isFileExist(image.path)) {
            return std::pair{image.path, Type::LOCAL};
        }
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

int32_t resourceTypeFromText(std::string_view text) { return text == "Default" || text == "Normal" ? 0 : 1; }

flatbuffers::Offset<flatbuffers::Table> writeXmlImage(pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder) {
    format::ResourceValues values;
    if (element) {
        values.path = element.attribute("Path").value();
        values.plistFile = element.attribute("Plist").value();
        values.resourceType = resourceTypeFromText(element.attribute("Type").value());
        if (values.resourceType == 1) {
            LayoutSerializer::getInstance()->addSheetFile(values.plistFile);
        }
    }
    return format::writeResourceData(builder, values);
}

format::ColorBytes xmlColor(pugi::xml_node element, format::ColorBytes fallback) {
    if (!element) {
        return fallback;
    }
    return {xml::byteAttribute(element, "A"), xml::byteAttribute(element, "R"), xml::byteAttribute(element, "G"),
            xml::byteAttribute(element, "B")};
}

}  // namespace widget_images

// --- ImageView ---------------------------------------------------------------------------------

const format::TableSpec& ImageViewReader::spec() { return widget_readers::kImageViewOptions; }

void ImageViewReader::apply(ax::ui::ImageView* view, format::TableView options) {
    const bool scale9 = options.boolean(scale9Enabled);
    if (auto image = widget_images::resolve(format::readResourceData(options.table(fileNameData)), false)) {
        view->loadImage(image->first, image->second);
    }
    view->setScale9Enabled(scale9);
    const format::TableView common = options.table(widgetOptions);
    WidgetReader::getInstance()->applyOptions(view, common.get());
    if (scale9) {
        const auto size = options.structOr<format::SizeValue>(scale9Size, {});
        const auto insets = options.structOr<format::CapInsets>(capInsets, {});
        view->setKeepCustomSize(false);
        view->setIgnoreSize(false);
        view->setContentSize(ax::Size(size.width, size.height));
        view->setCapInsets(ax::Rect(insets.x, insets.y, insets.width, insets.height));
    } else {
        const format::SizeValue size = format::readWidgetOptions(common).size;
        view->setContentSize(ax::Size(size.width, size.height));
    }
}

flatbuffers::Offset<flatbuffers::Table> ImageViewReader::createOptionsFromXml(pugi::xml_node element,
                                                                              flatbuffers::FlatBufferBuilder& builder) {
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    const format::CapInsets insets{xml::toFloat(element.attribute("Scale9OriginX").value()),
                                   xml::toFloat(element.attribute("Scale9OriginY").value()),
                                   xml::toFloat(element.attribute("Scale9Width").value()),
                                   xml::toFloat(element.attribute("Scale9Height").value())};
    const bool scale9 = xml::isTrue(element.attribute("Scale9Enable"));
    format::SizeValue size;
    if (scale9) {
        if (pugi::xml_node sizeElement = element.child("Size")) {
            size = {xml::toFloat(sizeElement.attribute("X").value()), xml::toFloat(sizeElement.attribute("Y").value())};
        }
    }
    const auto image = widget_images::writeXmlImage(element.child("FileData"), builder);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    builder.AddOffset(format::slot(fileNameData), image);
    builder.AddStruct(format::slot(capInsets), &insets);
    builder.AddStruct(format::slot(scale9Size), &size);
    widget_readers::putBool(builder, scale9Enabled, scale9);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// --- Text --------------------------------------------------------------------------------------

const format::TableSpec& TextReader::spec() { return widget_readers::kTextOptions; }

void TextReader::apply(ax::ui::Text* label, format::TableView options) {
    label->setTouchScaleEnabled(options.boolean(touchScaleEnable));
    label->setFontSize(static_cast<float>(options.scalar<int32_t>(fontSize, 0)));
    const int32_t width = options.scalar<int32_t>(areaWidth, 0);
    const int32_t height = options.scalar<int32_t>(areaHeight, 0);
    if (width != 0 || height != 0) {
        label->setTextAreaSize(ax::Size(static_cast<float>(width), static_cast<float>(height)));
    }
    const std::string fontPath = format::readResourceData(options.table(fontResource)).path;
    const bool fontFile = !fontPath.empty() && ax::FileUtils::getInstance()->isFileExist(fontPath);
    label->setFontName(fontFile ? std::string_view(fontPath) : options.string(fontName));
    label->setTextHorizontalAlignment(static_cast<ax::TextHAlignment>(options.scalar<int32_t>(hAlignment, 0)));
    label->setTextVerticalAlignment(static_cast<ax::TextVAlignment>(options.scalar<int32_t>(vAlignment, 0)));
    const auto outline = options.structure<format::ColorBytes>(outlineColor);
    if (options.boolean(outlineEnabled) && outline) {
        label->enableOutline(widget_readers::color4(*outline), options.scalar<int32_t>(outlineSize, 1));
    }
    const auto shadow = options.structure<format::ColorBytes>(shadowColor);
    if (options.boolean(shadowEnabled) && shadow) {
        label->enableShadow(widget_readers::color4(*shadow),
                            ax::Size(options.scalar<float>(shadowOffsetX, 2), options.scalar<float>(shadowOffsetY, -2)),
                            options.scalar<int32_t>(shadowBlurRadius, 0));
    }
    const auto glow = options.structure<format::ColorBytes>(glowColor);
    if (options.boolean(glowEnabled) && glow) {
        label->enableGlow(widget_readers::color4(*glow));
    }
    // No translation table exists yet: a localized text shows its key, as a table without the key would.
    label->setString(options.string(text));
    const ax::Color3B nodeColor = label->getColor();
    const format::TableView common = options.table(widgetOptions);
    WidgetReader::getInstance()->applyOptions(label, common.get());
    label->setColor(nodeColor);
    const format::WidgetOptionsValues values = format::readWidgetOptions(common);
    label->setTextColor(widget_readers::color4(values.color));
    label->setKeepCustomSize(false);
    label->setIgnoreSize(!options.boolean(isCustomSize));
    if (!label->isIgnoringSize()) {
        label->setContentSize(ax::Size(values.size.width, values.size.height));
    }
    if (ax::Label* renderer = label->getLabel()) {
        if (options.boolean(boldEnabled)) {
            renderer->enableBold();
        }
        if (options.boolean(underlineEnabled)) {
            renderer->enableUnderline();
        }
        if (options.boolean(italicsEnabled)) {
            renderer->enableItalics();
        }
        if (options.boolean(strikethroughEnabled)) {
            renderer->enableStrikethrough();
        }
    }
}

flatbuffers::Offset<flatbuffers::Table> TextReader::createOptionsFromXml(pugi::xml_node element,
                                                                         flatbuffers::FlatBufferBuilder& builder) {
    using widget_readers::putBool;
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    auto number = [&](const char* name, int32_t fallback) {
        pugi::xml_attribute attribute = element.attribute(name);
        return attribute ? xml::toInt(attribute.value()) : fallback;
    };
    auto real = [&](const char* name, float fallback) {
        pugi::xml_attribute attribute = element.attribute(name);
        return attribute ? xml::toFloat(attribute.value()) : fallback;
    };
    auto flag = [&](const char* name) { return xml::isTrue(element.attribute(name)); };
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
    const pugi::xml_attribute labelText = element.attribute("LabelText");
    const auto fontNameText = builder.CreateString(element.attribute("FontName").value());
    const auto textValue = builder.CreateString(labelText ? labelText.value() : "Text Label");
    format::ResourceValues font;
    if (pugi::xml_node fontElement = element.child("FontResource")) {
        font.path = fontElement.attribute("Path").value();
        font.plistFile = fontElement.attribute("Plist").value();
    }
    const auto fontTable = format::writeResourceData(builder, font);
    constexpr format::ColorBytes black{255, 0, 0, 0};
    const format::ColorBytes outline = widget_images::xmlColor(element.child("OutlineColor"), black);
    const format::ColorBytes shadow = widget_images::xmlColor(element.child("ShadowColor"), black);
    const format::ColorBytes glow = widget_images::xmlColor(element.child("GlowColor"), black);

    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    builder.AddOffset(format::slot(fontResource), fontTable);
    builder.AddOffset(format::slot(fontName), fontNameText);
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
    putBool(builder, outlineEnabled, flag("OutlineEnabled"));
    builder.AddStruct(format::slot(outlineColor), &outline);
    builder.AddElement<int32_t>(format::slot(outlineSize), number("OutlineSize", 1), 1);
    putBool(builder, shadowEnabled, flag("ShadowEnabled"));
    builder.AddStruct(format::slot(shadowColor), &shadow);
    builder.AddElement<float>(format::slot(shadowOffsetX), real("ShadowOffsetX", 2), 2);
    builder.AddElement<float>(format::slot(shadowOffsetY), real("ShadowOffsetY", -2), -2);
    builder.AddElement<int32_t>(format::slot(shadowBlurRadius), number("ShadowBlurRadius", 0), 0);
    putBool(builder, isLocalized, flag("IsLocalized"));
    putBool(builder, glowEnabled, flag("GlowEnabled"));
    builder.AddStruct(format::slot(glowColor), &glow);
    putBool(builder, boldEnabled, flag("BoldEnabled"));
    putBool(builder, underlineEnabled, flag("UnderlineEnabled"));
    putBool(builder, italicsEnabled, flag("ItalicsEnabled"));
    putBool(builder, strikethroughEnabled, flag("StrikethroughEnabled"));
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

}  // namespace studio
