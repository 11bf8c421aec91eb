/*
 * Reads and writes the options of the text widgets: rich text, two kinds of text field,
 * bitmap-font text and character-map text. For each, createOptionsFromXml turns an XML element
 * into a FlatBuffers table whose layout is given by a spec near the top, and an apply, configure
 * or create method sets up the widget from it. Three of them also fill widgets directly from
 * legacy JSON objects and legacy binary records. Common widget options go through shared helpers,
 * and their place in the sequence matters, because sizes set after them must win. Defaults used in
 * writing and reading must agree.
 */
#include "studio/TextReaders.h"

#include "2d/FontAtlasCache.h"
#include "2d/Label.h"
#include "base/Log.h"
#include "base/ObjectFactory.h"
#include "platform/FileUtils.h"
#include "studio/JsonDictionary.h"
#include "studio/LocalizationManager.h"
#include "studio/NodeReader.h"

namespace studio {

namespace text_readers {

using K = format::FieldKind;
using format::requiredField;
using format::structField;

// These objects need no call: constructing them at namespace scope is what ties each name to its
// reader. The two text field readers are separate entries with separate tables, and one cannot
// read the other's data.
const ax::ObjectFactory::TInfo richTextRegistration("RichTextReader", &RichTextReader::createInstance);
const ax::ObjectFactory::TInfo textFieldRegistration("TextFieldReader", &TextFieldReader::createInstance);
const ax::ObjectFactory::TInfo textFieldExRegistration("TextFieldExReader", &TextFieldExReader::createInstance);
const ax::ObjectFactory::TInfo bmFontRegistration("TextBMFontReader", &TextBMFontReader::createInstance);
const ax::ObjectFactory::TInfo atlasRegistration("TextAtlasReader", &TextAtlasReader::createInstance);

// Every field the conversions always write and the readers read unchecked is required.
const format::FieldSpec kRichTextFields[] = {
    {RichTextReader::widgetOptions, K::Table, 0, 1, &format::kWidgetOptions},
    requiredField({RichTextReader::xmlDefinition, K::String}),
};
// The spec keeps the markup as plain text; whether it parses only shows when createNodeFromOptions
// builds the widget.
const format::TableSpec kRichTextOptions{"RichTextOptions", kRichTextFields};

// The requirement on passwordStyleText names passwordEnabled, in line with TextFieldReader::apply,
// which reads the mask only when that flag is on. The plain numbers and flags stay optional
// because a value equal to its default is normally not stored.
const format::FieldSpec kTextFieldFields[] = {
    requiredField({TextFieldReader::widgetOptions, K::Table, 0, 1, &format::kWidgetOptions}),
    requiredField({TextFieldReader::fontResource, K::Table, 0, 1, &format::kResourceData}),
    requiredField({TextFieldReader::fontName, K::String}),
    {TextFieldReader::fontSize, K::Int32},
    requiredField({TextFieldReader::text, K::String}),
    requiredField({TextFieldReader::placeHolder, K::String}),
    {TextFieldReader::passwordEnabled, K::Bool},
    requiredField({TextFieldReader::passwordStyleText, K::String}, TextFieldReader::passwordEnabled),
    {TextFieldReader::maxLengthEnabled, K::Bool},
    {TextFieldReader::maxLength, K::Int32},
    {TextFieldReader::areaWidth, K::Int32},
    {TextFieldReader::areaHeight, K::Int32},
    {TextFieldReader::isCustomSize, K::Bool},
    {TextFieldReader::isLocalized, K::Bool},
};
const format::TableSpec kTextFieldOptions{"TextFieldOptions", kTextFieldFields};

// Similar to the table above but with its own slots, so the field numbers of the two readers must
// not be mixed. The colours are required, while enabled and editable may be missing and then count
// as true.
const format::FieldSpec kTextFieldExFields[] = {
    requiredField({TextFieldExReader::widgetOptions, K::Table, 0, 1, &format::kWidgetOptions}),
    requiredField({TextFieldExReader::fontResource, K::Table, 0, 1, &format::kResourceData}),
    requiredField({TextFieldExReader::fontName, K::String}),
    {TextFieldExReader::fontSize, K::Int32},
    requiredField({TextFieldExReader::text, K::String}),
    requiredField({TextFieldExReader::placeholderText, K::String}),
    {TextFieldExReader::passwordEnabled, K::Bool},
    {TextFieldExReader::passwordStyleText, K::String},
    {TextFieldExReader::maxLength, K::Int32},
    requiredField(structField<format::ColorBytes>(TextFieldExReader::textColor)),
    requiredField(structField<format::ColorBytes>(TextFieldExReader::placeholderColor)),
    requiredField(structField<format::ColorBytes>(TextFieldExReader::cursorColor)),
    {TextFieldExReader::enabled, K::Bool},
    {TextFieldExReader::editable, K::Bool},
    {TextFieldExReader::isLocalized, K::Bool},
};
const format::TableSpec kTextFieldExOptions{"TextFieldExOptions", kTextFieldExFields};

const format::FieldSpec kBMFontFields[] = {
    requiredField({TextBMFontReader::widgetOptions, K::Table, 0, 1, &format::kWidgetOptions}),
    requiredField({TextBMFontReader::fileNameData, K::Table, 0, 1, &format::kResourceData}),
    requiredField({TextBMFontReader::text, K::String}),
    {TextBMFontReader::isLocalized, K::Bool},
};
const format::TableSpec kBMFontOptions{"TextBMFontOptions", kBMFontFields};

// The cell sizes are optional, since a size of 0 is normally not stored and is read back as 0.
const format::FieldSpec kAtlasFields[] = {
    requiredField({TextAtlasReader::widgetOptions, K::Table, 0, 1, &format::kWidgetOptions}),
    requiredField({TextAtlasReader::charMapFileData, K::Table, 0, 1, &format::kResourceData}),
    requiredField({TextAtlasReader::stringValue, K::String}),
    requiredField({TextAtlasReader::startCharMap, K::String}),
    {TextAtlasReader::itemWidth, K::Int32},
    {TextAtlasReader::itemHeight, K::Int32},
};
const format::TableSpec kAtlasOptions{"TextAtlasOptions", kAtlasFields};

const JsonDictionary& json() { return *JsonDictionary::getInstance(); }

// An empty path is answered here, without asking FileUtils about it.
bool isFile(std::string_view path) { return !path.empty() && ax::FileUtils::getInstance()->isFileExist(path); }

// A plain file named by the resource (type 0), or nothing.
std::string plainFile(format::TableView resource) {
    // Both conditions have to hold. Callers take the empty result as a sign to skip the setter, so
    // a missing file never reaches the widget from here.
    const format::ResourceValues values = format::readResourceData(resource);
    return values.resourceType == 0 && isFile(values.path) ? values.path : std::string();
}

// An integer attribute, or `fallback` when the element lacks it.
int32_t intAttribute(pugi::xml_node element, const char* name, int32_t fallback) {
    // Only a missing attribute brings in the fallback. One that is present goes to toInt, even if
    // its text is empty.
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? xml::toInt(attribute.value()) : fallback;
}
std::string_view textAttribute(pugi::xml_node element, const char* name, std::string_view fallback) {
    // The view points into the XML document and copies nothing, so it may be used only while that
    // document lives. The callers pass it to CreateString at once, which makes the copy.
    const pugi::xml_attribute attribute = element.attribute(name);
    return attribute ? std::string_view(attribute.value()) : fallback;
}
// A flag that is on unless the element says anything but "True".
bool onUnlessSaid(pugi::xml_node element, const char* name) {
    // Missing gives true, "True" gives true and "False" gives false. This is the opposite of
    // calling xml::isTrue alone, which the flags that start switched off use.
    const pugi::xml_attribute attribute = element.attribute(name);
    return !attribute || xml::isTrue(attribute);
}
// A resource element ("Path", "Plist") of a plain file.
flatbuffers::Offset<flatbuffers::Table> writeFileElement(pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder) {
    // A missing element is no special case: pugixml returns empty strings for its attributes, and
    // the table is still written, as the required font and file fields demand. The type is always
    // stored as 0, the one plainFile accepts.
    return format::writeResourceData(builder, format::ResourceValues{element.attribute("Path").value(),
                                                                     element.attribute("Plist").value(), 0});
}

void putBool(flatbuffers::FlatBufferBuilder& builder, int field, bool value, bool fallback = false) {
    // The fallback has to match the one used in reading. `enabled` is written with fallback true,
    // so true is normally left out and comes back through boolean(enabled, true), while false
    // differs and is stored.
    builder.AddElement<uint8_t>(format::slot(field), value ? 1 : 0, fallback ? 1 : 0);
}

// The channels are picked by name because ColorBytes lists alpha first and Color4B takes it last.
ax::Color4B color4(const format::ColorBytes& c) { return ax::Color4B(c.r, c.g, c.b, c.a); }

// The font of the text fields: the resource's file when it exists, else the named font.
std::string fieldFont(format::TableView options, int resourceField, int nameField) {
    // Unlike plainFile, this does not look at the resource type: an existing file is enough. The
    // fallback name is returned without a check, since it may be a font name rather than a path.
    const std::string path = format::readResourceData(options.table(resourceField)).path;
    return isFile(path) ? path : std::string(options.string(nameField));
}

// A legacy cell size cut to a whole number; what no int holds (or not a number) is 0.
int cellSize(float value) {
    // The range is tested first because casting a float that does not fit an int is undefined in
    // C++. 24.7 becomes 24 and -3.7 becomes -3; 3000000000 fails the upper test, and not-a-number
    // fails every comparison, so both give 0.
    return value > -2147483648.0f && value < 2147483648.0f ? static_cast<int>(value) : 0;
}

}  // namespace text_readers

// Gives the text a widget shows: the text itself, or its translation when the layout marks it as
// localized. The text is then the key handed to the localization manager.
std::string layoutText(std::string_view text, bool localized, bool firstLineOnly) {
    if (!localized) {
        return std::string(text);
    }
    std::string translated = currentLocalizationManager()->getLocalizedText(text);
    // Only a translation is cut. "One\nTwo" from the manager becomes "One" with firstLineOnly set,
    // while the same text unlocalized has already been returned whole.
    if (firstLineOnly) {
        const size_t feed = translated.find('\n');
        if (feed != std::string::npos) {
            translated.resize(feed);
        }
    }
    return translated;
}

// --- Rich text ---------------------------------------------------------------------------------

RichTextReader* RichTextReader::getInstance() {
    static RichTextReader* instance = new RichTextReader();
    return instance;
}

const format::TableSpec& RichTextReader::optionsSpec() const { return text_readers::kRichTextOptions; }

// Applies just the common options. The markup is used at creation, so applying another table to an
// existing widget does not change its text.
void RichTextReader::applyOptions(ax::Node* node, const flatbuffers::Table* table) {
    if (auto* text = dynamic_cast<ax::ui::RichText*>(node)) {
        WidgetReader::getInstance()->applyOptions(text, format::TableView(table).table(widgetOptions).get());
    }
}

ax::Node* RichTextReader::createNodeFromOptions(const flatbuffers::Table* table) {
    const format::TableView options(table);
    // The widget is made straight from the markup, and a null result is the only sign of markup
    // that could not be used. It has to be tested before applyOptions.
    ax::ui::RichText* text = ax::ui::RichText::createWithXML(options.string(xmlDefinition));
    if (!text) {
        // The steps after the creation need a widget: the node is dropped rather than half made.
        ax::log(ax::LogLevel::Warn, "{}Rich text markup that does not parse left out: '{}'\n", options.string(xmlDefinition));
        return nullptr;
    }
    applyOptions(text, table);
    return text;
}

flatbuffers::Offset<flatbuffers::Table> RichTextReader::createOptionsFromXml(pugi::xml_node element,
                                                                             flatbuffers::FlatBufferBuilder& builder) {
    // The nested table and the string are finished before StartTable, as FlatBuffers requires;
    // every conversion below keeps the same order.
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    // pugixml gives the first attribute of the name.
    const auto markup = builder.CreateString(text_readers::textAttribute(element, "XmlDefinition", "RichText"));
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    builder.AddOffset(format::slot(xmlDefinition), markup);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// --- Text field --------------------------------------------------------------------------------

const format::TableSpec& TextFieldReader::spec() { return text_readers::kTextFieldOptions; }

// Sets up a text field from its table. The text and font come first, then the limits, then the
// common options, and the size last, so that the stored size has the final word over anything the
// common options did to it.
void TextFieldReader::apply(ax::ui::TextField* field, format::TableView options) {
    field->setPlaceHolder(options.string(placeHolder));
    // Asks for the first line only, so a translation with several lines shows just its first one
    // in the field.
    field->setString(layoutText(options.string(text), options.boolean(isLocalized), true));
    field->setFontSize(options.scalar<int32_t>(fontSize, 0));
    field->setFontName(text_readers::fieldFont(options, fontResource, fontName));
    const bool limited = options.boolean(maxLengthEnabled);
    field->setMaxLengthEnabled(limited);
    // The limit is read only when it is switched on; otherwise whatever maximum the field already
    // has stays in place, unused or not.
    if (limited) {
        field->setMaxLength(options.scalar<int32_t>(maxLength, 0));
    }
    const bool password = options.boolean(passwordEnabled);
    field->setPasswordEnabled(password);
    if (password) {
        field->setPasswordStyleText(options.string(passwordStyleText));
    }
    const format::TableView common = options.table(widgetOptions);
    WidgetReader::getInstance()->applyOptions(field, common.get());
    // From here on the field is given a fixed size. Ignoring of size has to be off first, because
    // the stored size is applied only to a field that does not ignore it.
    field->setKeepCustomSize(false);
    field->setIgnoreSize(false);
    if (!field->isIgnoringSize()) {
        // With a fixed width, a long run of text without spaces has to be able to break anywhere.
        // The cast guards against a renderer that is not a Label.
        if (auto* label = dynamic_cast<ax::Label*>(field->getRendererNode())) {
            label->setLineBreakWithoutSpace(true);
        }
        const format::SizeValue size = format::readWidgetOptions(common).size;
        field->setContentSize(ax::Size(size.width, size.height));
    }
}

flatbuffers::Offset<flatbuffers::Table> TextFieldReader::createOptionsFromXml(pugi::xml_node element,
                                                                              flatbuffers::FlatBufferBuilder& builder) {
    using namespace text_readers;
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    const auto font = writeFileElement(element.child("FontResource"), builder);
    const auto name = builder.CreateString(textAttribute(element, "FontName", ""));
    const auto shown = builder.CreateString(textAttribute(element, "LabelText", ""));
    const auto hint = builder.CreateString(textAttribute(element, "PlaceHolderText", "Text Field"));
    const auto mask = builder.CreateString(textAttribute(element, "PasswordStyleText", "*"));
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    builder.AddOffset(format::slot(fontResource), font);
    builder.AddOffset(format::slot(fontName), name);
    // The 20 is what a missing attribute means in the XML; the final 0 is the table's default and
    // matches the fallback in apply. Changing the 0 on one side alone would alter the sizes of
    // files already written.
    builder.AddElement<int32_t>(format::slot(fontSize), intAttribute(element, "FontSize", 20), 0);
    builder.AddOffset(format::slot(text), shown);
    builder.AddOffset(format::slot(placeHolder), hint);
    putBool(builder, passwordEnabled, xml::isTrue(element.attribute("PasswordEnable")));
    builder.AddOffset(format::slot(passwordStyleText), mask);
    putBool(builder, maxLengthEnabled, xml::isTrue(element.attribute("MaxLengthEnable")));
    builder.AddElement<int32_t>(format::slot(maxLength), intAttribute(element, "MaxLengthText", 10), 0);
    putBool(builder, isCustomSize, xml::isTrue(element.attribute("IsCustomSize")));
    putBool(builder, isLocalized, xml::isTrue(element.attribute("IsLocalized")));
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// Fills a text field from a legacy JSON object. The common options are applied before the cast, so
// a widget of another type still receives those and nothing more.
void TextFieldReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    WidgetReader::applyJsonOptions(widget, options, folder);
    auto* field = dynamic_cast<ax::ui::TextField*>(widget);
    if (!field) {
        return;
    }
    const JsonDictionary& json = text_readers::json();
    // The null default tells a missing placeholder from an empty one: missing leaves the field's
    // own, empty clears it.
    if (const char* hint = json.getJsonString(options, "placeHolder", nullptr)) {
        field->setPlaceHolder(hint);
    }
    field->setString(json.getJsonString(options, "text", "Text Tield"));
    field->setFontSize(json.getJsonInt(options, "fontSize", 20));
    const std::string name = json.getJsonString(options, "fontName", "");
    // The folder and name are joined without a separator, so the folder must end in its own: "ui/"
    // and "a.ttf" give "ui/a.ttf". If no such file exists, the bare name is used, which lets
    // system font names through.
    const std::string local = std::string(folder) + name;
    field->setFontName(!name.empty() && text_readers::isFile(local) ? local : name);
    // Both sides are needed; a touch size with just one of them is ignored as a whole.
    if (json.hasJsonMember(options, "touchSizeWidth") && json.hasJsonMember(options, "touchSizeHeight")) {
        field->setTouchSize(
            ax::Size(json.getJsonFloat(options, "touchSizeWidth", 0), json.getJsonFloat(options, "touchSizeHeight", 0)));
    }
    const bool limited = json.getJsonBool(options, "maxLengthEnable", false);
    field->setMaxLengthEnabled(limited);
    if (limited) {
        field->setMaxLength(json.getJsonInt(options, "maxLength", 10));
    }
    const bool password = json.getJsonBool(options, "passwordEnable", false);
    field->setPasswordEnabled(password);
    if (password) {
        field->setPasswordStyleText(json.getJsonString(options, "passwordStyleText", "*"));
    }
    // Colours come last, after the text and the font are in place.
    applyJsonColorOptions(widget, options);
}

// Fills a text field from a legacy binary record, a list of key and text pairs handled in the
// order they are stored. The folder is not used here: the font name is set just as it stands,
// without the file lookup that the JSON variant makes.
void TextFieldReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    auto* field = dynamic_cast<ax::ui::TextField*>(widget);
    if (!field) {
        return;
    }
    // Opens the basic options, which endBasicOptions closes after the loop. The type test above
    // returns before this line, so the two calls stay paired.
    beginBasicOptions(field);
    for (const LegacyBinaryNode& child : record.children) {
        // Each pair is offered to the common options first. A true result means it was taken
        // there, so none of the keys below may share a name with a common one.
        if (applyBasicOption(field, child)) {
            continue;
        }
        const std::string& key = child.key;
        const std::string_view value = child.value;
        if (key == "placeHolder") {
            field->setPlaceHolder(value);
        } else if (key == "text") {
            field->setString(value);
        } else if (key == "fontSize") {
            field->setFontSize(textToInt(value));
        } else if (key == "fontName") {
            field->setFontName(value);
        } else if (key == "touchSizeWidth") {
            // Width and height arrive as separate pairs, so each keeps the other side of the
            // current size. Width 100 followed by height 40 ends at 100 by 40, and the reverse
            // order gives the same.
            field->setTouchSize(ax::Size(textToFloat(value), field->getTouchSize().height));
        } else if (key == "touchSizeHeight") {
            field->setTouchSize(ax::Size(field->getTouchSize().width, textToFloat(value)));
        } else if (key == "maxLengthEnable") {
            field->setMaxLengthEnabled(textToBool(value));
        } else if (key == "maxLength") {
            // Set whenever the key is present, whether or not the limit is enabled, because the
            // flag may come later in the record. The password mask is treated alike.
            field->setMaxLength(textToInt(value));
        } else if (key == "passwordEnable") {
            field->setPasswordEnabled(textToBool(value));
        } else if (key == "passwordStyleText") {
            field->setPasswordStyleText(value);
        }
    }
    endBasicOptions(field);
}

// --- Self-drawn text field ---------------------------------------------------------------------

TextFieldExReader* TextFieldExReader::getInstance() {
    static TextFieldExReader* instance = new TextFieldExReader();
    return instance;
}

const format::TableSpec& TextFieldExReader::optionsSpec() const { return text_readers::kTextFieldExOptions; }

// Makes the field from its placeholder, font and size, which the widget takes at creation, and
// leaves the rest to configure. Without a widget it returns null and configures nothing.
ax::Node* TextFieldExReader::createNodeFromOptions(const flatbuffers::Table* table) {
    const format::TableView options(table);
    ax::ui::TextFieldEx* field =
        ax::ui::TextFieldEx::create(options.string(placeholderText), text_readers::fieldFont(options, fontResource, fontName),
                                    static_cast<float>(options.scalar<int32_t>(fontSize, 0)), 2.0f, ax::Color4B::WHITE);
    if (field) {
        configure(field, options, layoutText(options.string(text), options.boolean(isLocalized), true));
    }
    return field;
}

void TextFieldExReader::applyOptions(ax::Node* node, const flatbuffers::Table* table) {
    if (auto* field = dynamic_cast<ax::ui::TextFieldEx*>(node)) {
        const format::TableView options(table);
        // The placeholder is set here because configure does not touch it; on the other path it
        // was already given to create. Font and size are not applied again to an existing field.
        field->setPlaceHolder(options.string(placeholderText));
        configure(field, options, layoutText(options.string(text), options.boolean(isLocalized), true));
    }
}

// The part shared by creation and later application. The limit and password mode are set before
// the string, so both are in force when the text goes in, and input is enabled at the very end, on
// a field that is fully set up.
void TextFieldExReader::configure(ax::ui::TextFieldEx* field, format::TableView options, const std::string& shown) {
    // Negative lengths are raised to 0 before the cast, since -1 as an unsigned 64-bit number
    // would be 18446744073709551615, in effect no limit at all.
    field->setMaxLength(static_cast<uint64_t>(std::max(0, options.scalar<int32_t>(maxLength, 0))));
    field->setPasswordEnabled(options.boolean(passwordEnabled));
    field->setString(shown);
    field->setTextColor(text_readers::color4(options.structOr<format::ColorBytes>(textColor, {})));
    field->setPlaceHolderColor(text_readers::color4(options.structOr<format::ColorBytes>(placeholderColor, {})));
    const auto cursor = options.structOr<format::ColorBytes>(cursorColor, {});
    // The cursor colour has no alpha of its own here, so the stored one is dropped.
    field->setCursorColor(ax::Color3B(cursor.r, cursor.g, cursor.b));
    const format::TableView common = options.table(widgetOptions);
    // The common options go through NodeReader although WidgetReader wrote them. The content size
    // is therefore read from the same table and set explicitly right after.
    NodeReader::getInstance()->applyOptions(field, common.get());
    const format::SizeValue size = format::readWidgetOptions(common).size;
    field->setContentSize(ax::Size(size.width, size.height));
    // The fallback is true to match putBool in createOptionsFromXml, which normally stores only a
    // false for these two flags.
    field->setEnabled(options.boolean(enabled, true));
    field->setEditable(options.boolean(editable, true));
    field->enableIME();
}

flatbuffers::Offset<flatbuffers::Table> TextFieldExReader::createOptionsFromXml(pugi::xml_node element,
                                                                                flatbuffers::FlatBufferBuilder& builder) {
    using namespace text_readers;
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    const auto font = writeFileElement(element.child("FontResource"), builder);
    const auto name = builder.CreateString(textAttribute(element, "FontName", ""));
    const auto shown = builder.CreateString(textAttribute(element, "LabelText", ""));
    const auto hint = builder.CreateString(textAttribute(element, "PlaceHolderText", "Text Field Extend"));
    const auto mask = builder.CreateString(textAttribute(element, "PasswordStyleText", "*"));
    // Zero in all four channels, alpha included, is handed to xmlColor as the second argument for
    // each of the colours.
    constexpr format::ColorBytes clear{0, 0, 0, 0};
    const format::ColorBytes textBytes = widget_images::xmlColor(element.child("TextColor"), clear);
    const format::ColorBytes hintBytes = widget_images::xmlColor(element.child("PlaceholderColor"), clear);
    format::ColorBytes cursorBytes = widget_images::xmlColor(element.child("CursorColor"), clear);
    // Overwrites whatever alpha xmlColor returned, so the cursor is stored as opaque.
    cursorBytes.a = 255;
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    builder.AddOffset(format::slot(fontResource), font);
    builder.AddOffset(format::slot(fontName), name);
    builder.AddElement<int32_t>(format::slot(fontSize), intAttribute(element, "FontSize", 20), 0);
    builder.AddOffset(format::slot(text), shown);
    builder.AddOffset(format::slot(placeholderText), hint);
    putBool(builder, passwordEnabled, xml::isTrue(element.attribute("PasswordEnable")));
    builder.AddOffset(format::slot(passwordStyleText), mask);
    builder.AddElement<int32_t>(format::slot(maxLength), intAttribute(element, "MaxLengthText", 10), 0);
    builder.AddStruct(format::slot(textColor), &textBytes);
    builder.AddStruct(format::slot(placeholderColor), &hintBytes);
    builder.AddStruct(format::slot(cursorColor), &cursorBytes);
    // The last argument is the table's default. It is true for these two flags alone, in step with
    // the fallbacks in configure.
    putBool(builder, enabled, onUnlessSaid(element, "Enabled"), true);
    putBool(builder, editable, onUnlessSaid(element, "Editable"), true);
    putBool(builder, isLocalized, xml::isTrue(element.attribute("IsLocalized")));
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// --- Bitmap-font text --------------------------------------------------------------------------

const format::TableSpec& TextBMFontReader::spec() { return text_readers::kBMFontOptions; }

void TextBMFontReader::apply(ax::ui::TextBMFont* label, format::TableView options) {
    // A file that is no bitmap font leaves the label without one, silently.
    const std::string font = text_readers::plainFile(options.table(fileNameData));
    // The atlas is requested only as a test of the file, before the label is given it. On failure
    // the label still receives its text and common options.
    if (!font.empty() && ax::FontAtlasCache::getFontAtlasFNT(font) != nullptr) {
        label->setFntFile(font);
    }
    // Unlike in the text fields, a translation keeps all its lines.
    label->setString(layoutText(options.string(text), options.boolean(isLocalized), false));
    WidgetReader::getInstance()->applyOptions(label, options.table(widgetOptions).get());
    // Set after the common options, so that it holds whatever they did: the label's size then
    // follows its text and font, not the stored size.
    label->setIgnoreSize(true);
}

flatbuffers::Offset<flatbuffers::Table> TextBMFontReader::createOptionsFromXml(pugi::xml_node element,
                                                                               flatbuffers::FlatBufferBuilder& builder) {
    using namespace text_readers;
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    const auto font = writeFileElement(element.child("LabelBMFontFile_CNB"), builder);
    const auto shown = builder.CreateString(textAttribute(element, "LabelText", "Fnt Text Label"));
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    builder.AddOffset(format::slot(fileNameData), font);
    builder.AddOffset(format::slot(text), shown);
    putBool(builder, isLocalized, xml::isTrue(element.attribute("IsLocalized")));
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// Fills a bitmap-font label from a legacy JSON object: common options first, for a widget of any
// type, then font, text and colours. The font is set without the file test that apply makes.
void TextBMFontReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    WidgetReader::applyJsonOptions(widget, options, folder);
    auto* label = dynamic_cast<ax::ui::TextBMFont*>(widget);
    if (!label) {
        return;
    }
    const JsonDictionary& json = text_readers::json();
    const rapidjson::Value& font = json.getJsonObject(options, "fileNameData");
    // A missing type counts as 0, a plain file. With any other type the label keeps the font it
    // has, and the text is still set.
    if (json.getJsonInt(font, "resourceType", 0) == 0) {
        label->setFntFile(WidgetReader::resourcePath(font, "path", 0, folder));
    }
    label->setString(json.getJsonString(options, "text", "Text Label"));
    applyJsonColorOptions(widget, options);
}

void TextBMFontReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    auto* label = dynamic_cast<ax::ui::TextBMFont*>(widget);
    if (!label) {
        return;
    }
    beginBasicOptions(label);
    for (const LegacyBinaryNode& child : record.children) {
        if (applyBasicOption(label, child)) {
            continue;
        }
        if (child.key == "fileNameData") {
            // The type is the third child of the file entry, found by position and not by key. An
            // entry with fewer than three children counts as type 0.
            const int32_t type = child.children.size() > 2 ? textToInt(child.children[2].value) : 0;
            if (type == 0) {
                label->setFntFile(WidgetReader::resourcePath(child, 0, folder));
            }
        } else if (child.key == "text") {
            label->setString(child.value);
        }
    }
    // Closes what beginBasicOptions opened. It has to stay after the loop, since any pair may be a
    // basic one.
    endBasicOptions(label);
}

// --- Character-map text ------------------------------------------------------------------------

const format::TableSpec& TextAtlasReader::spec() { return text_readers::kAtlasOptions; }

void TextAtlasReader::apply(ax::ui::TextAtlas* label, format::TableView options) {
    const std::string map = text_readers::plainFile(options.table(charMapFileData));
    if (!map.empty()) {
        // One call sets the text, the map, the cell size and the first character, because the map
        // cannot be cut into characters without all of them. Without a usable map file the text is
        // therefore not set either.
        label->setProperty(options.string(stringValue), map, options.scalar<int32_t>(itemWidth, 0),
                           options.scalar<int32_t>(itemHeight, 0), options.string(startCharMap));
    }
    WidgetReader::getInstance()->applyOptions(label, options.table(widgetOptions).get());
    // As with the bitmap font, this follows the common options so that the label takes its size
    // from its characters.
    label->setIgnoreSize(true);
}

flatbuffers::Offset<flatbuffers::Table> TextAtlasReader::createOptionsFromXml(pugi::xml_node element,
                                                                              flatbuffers::FlatBufferBuilder& builder) {
    using namespace text_readers;
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    const auto map = writeFileElement(element.child("LabelAtlasFileImage_CNB"), builder);
    const auto shown = builder.CreateString(textAttribute(element, "LabelText", "0123456789"));
    // The first character is written even when the attribute is missing, as an empty string,
    // because the spec requires the field.
    const auto first = builder.CreateString(textAttribute(element, "StartChar", ""));
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    builder.AddOffset(format::slot(charMapFileData), map);
    builder.AddOffset(format::slot(stringValue), shown);
    builder.AddOffset(format::slot(startCharMap), first);
    // Here the fallback for a missing attribute and the table's default are both 0, so a missing
    // width is normally not stored and is read back as 0.
    builder.AddElement<int32_t>(format::slot(itemWidth), intAttribute(element, "CharWidth", 0), 0);
    builder.AddElement<int32_t>(format::slot(itemHeight), intAttribute(element, "CharHeight", 0), 0);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void TextAtlasReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    WidgetReader::applyJsonOptions(widget, options, folder);
    auto* label = dynamic_cast<ax::ui::TextAtlas*>(widget);
    if (!label) {
        return;
    }
    const JsonDictionary& json = text_readers::json();
    const rapidjson::Value& map = json.getJsonObject(options, "charMapFileData");
    // With a type other than 0 nothing of the map is set, the text included; only the common
    // options and colours take effect.
    if (json.getJsonInt(map, "resourceType", 0) == 0) {
        // The first character has no default: without it the map cannot be laid out.
        if (const char* first = json.getJsonString(options, "startCharMap", nullptr)) {
            label->setProperty(json.getJsonString(options, "stringValue", "12345678"),
                               WidgetReader::resourcePath(map, "path", 0, folder), json.getJsonInt(options, "itemWidth", 24),
                               json.getJsonInt(options, "itemHeight", 32), first);
        } else {
            ax::log(ax::LogLevel::Warn, "{}Legacy TextAtlas '{}' without \"startCharMap\": no character map\n",
                    label->getName());
        }
    }
    applyJsonColorOptions(widget, options);
}

// Fills a character-map label from a legacy binary record. The pairs can come in any order but
// setProperty wants all the values together, so the loop only collects them and the call follows
// once it has ended.
void TextAtlasReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    auto* label = dynamic_cast<ax::ui::TextAtlas*>(widget);
    if (!label) {
        return;
    }
    beginBasicOptions(label);
    std::string shown;
    std::string map;
    std::string first;
    // Optional, so that a size that was never given differs from one given as 0: "itemWidth" with
    // the text "0" counts as present and passes the test below.
    std::optional<float> width;
    std::optional<float> height;
    for (const LegacyBinaryNode& child : record.children) {
        if (applyBasicOption(label, child)) {
            continue;
        }
        const std::string& key = child.key;
        if (key == "stringValue") {
            shown = child.value;
        } else if (key == "charMapFileData") {
            const int32_t type = child.children.size() > 2 ? textToInt(child.children[2].value) : 0;
            // The type goes on to resourcePath together with the entry, so here, unlike for the
            // bitmap font, a type other than 0 does not skip the map.
            map = WidgetReader::resourcePath(child, type, folder);
        } else if (key == "itemWidth") {
            width = textToFloat(child.value);
        } else if (key == "itemHeight") {
            height = textToFloat(child.value);
        } else if (key == "startCharMap") {
            first = child.value;
        }
    }
    // Both sizes must have been given. The text, the map and the first character may be missing
    // and are then passed as empty strings. Sizes are cut to whole numbers, so 24.7 by 32 becomes
    // 24 by 32.
    if (width && height) {
        label->setProperty(shown, map, text_readers::cellSize(*width), text_readers::cellSize(*height), first);
    } else {
        ax::log(ax::LogLevel::Warn, "{}Legacy TextAtlas record '{}' without \"itemWidth\" or \"itemHeight\" refused\n",
                label->getName());
    }
    // Reached when the sizes were missing too, so the basic options are closed in either case and
    // the label keeps them.
    endBasicOptions(label);
}

}  // namespace studio
