/*
 * Fills check boxes, radio buttons and radio groups from option tables, and builds those tables
 * from the editor's XML; check boxes also have legacy JSON and binary reads here. What ties the
 * paths together is the image index 0 to 4: the XML names, the legacy keys, the field lists and
 * the load switch all use the same order, so a change to one must be made in the others. The check
 * box and the radio button share one reader and one writer, and differ there only in the flag
 * defaults they pass in.
 */
#include "studio/ToggleReaders.h"

#include <algorithm>
#include <iterator>

#include "base/ObjectFactory.h"
#include "studio/JsonDictionary.h"
#include "studio/NodeReader.h"

namespace studio {

namespace toggle_readers {

using K = format::FieldKind;

// The string is the name the factory finds the reader by. These objects register during static
// initialisation, before any lookup by name from main.
const ax::ObjectFactory::TInfo checkBoxRegistration("CheckBoxReader", &CheckBoxReader::createInstance);
const ax::ObjectFactory::TInfo radioButtonRegistration("RadioButtonReader", &RadioButtonReader::createInstance);
const ax::ObjectFactory::TInfo radioGroupRegistration("RadioButtonGroupReader", &RadioButtonGroupReader::createInstance);

// The editor's image elements, in the load order of check_images::Fields.
constexpr const char* kXmlImages[] = {"NormalBackFileData", "PressedBackFileData", "NodeNormalFileData",
                                      "DisableBackFileData", "NodeDisableFileData"};
// The legacy keys of the same five images.
constexpr const char* kLegacyImages[] = {"backGroundBoxData", "backGroundBoxSelectedData", "frontCrossData",
                                         "backGroundBoxDisabledData", "frontCrossDisabledData"};

// Image i of the load order into the button.
void load(ax::ui::AbstractCheckButton* button, size_t image, std::string_view name, ax::ui::Widget::TextureResType type) {
    // The index is a position in the load order, not a field number. Index 4 falls to the default
    // case, so any larger index would also set the disabled cross.
    switch (image) {
    case 0:
        button->loadBackgroundImage(name, type);
        break;
    case 1:
        button->loadSelectedBackgroundImage(name, type);
        break;
    case 2:
        button->loadCrossImage(name, type);
        break;
    case 3:
        button->loadDisabledBackgroundImage(name, type);
        break;
    default:
        button->loadDisabledCrossImage(name, type);
        break;
    }
}

// Only 1 selects a sprite-sheet frame. Every other value, 0 and unknown types included, is treated
// as a plain file.
ax::ui::Widget::TextureResType textureType(int32_t type) {
    return type == 1 ? ax::ui::Widget::TextureResType::PLIST : ax::ui::Widget::TextureResType::LOCAL;
}

// The check-button table: the common options, the five images and the two flags.
std::vector<format::FieldSpec> checkButtonFields() {
    using namespace check_button_fields;
    // The entries are pushed in field-number order: the common options are 0, the images 1 to 5
    // and the two flags 6 and 7. Keep list and enum in step when adding a field.
    std::vector<format::FieldSpec> fields{{widgetOptions, K::Table, 0, 1, &format::kWidgetOptions}};
    for (const format::FieldSpec& image : check_images::fieldSpecs(kImages)) {
        fields.push_back(image);
    }
    fields.push_back({selectedState, K::Bool});
    fields.push_back({displaystate, K::Bool});
    return fields;
}

}  // namespace toggle_readers

// --- The five images ---------------------------------------------------------------------------

namespace check_images {

std::array<format::FieldSpec, 5> fieldSpecs(const Fields& fields) {
    std::array<format::FieldSpec, 5> specs;
    for (size_t i = 0; i < fields.size(); ++i) {
        specs[i] = format::requiredField({fields[i], format::FieldKind::Table, 0, 1, &format::kResourceData});
    }
    return specs;
}

void apply(ax::ui::AbstractCheckButton* button, format::TableView options, const Fields& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
        // An image that does not resolve is skipped, so the button keeps what it already had in
        // that place.
        if (auto image = widget_images::resolve(format::readResourceData(options.table(fields[i])), false)) {
            toggle_readers::load(button, i, image->first, image->second);
        }
    }
}

std::array<flatbuffers::Offset<flatbuffers::Table>, 5> writeXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) {
    std::array<flatbuffers::Offset<flatbuffers::Table>, 5> images;
    for (size_t i = 0; i < images.size(); ++i) {
        images[i] = widget_images::writeXmlImage(element.child(toggle_readers::kXmlImages[i]), builder);
    }
    return images;
}

void addXml(flatbuffers::FlatBufferBuilder& builder, const std::array<flatbuffers::Offset<flatbuffers::Table>, 5>& images,
            const Fields& fields) {
    for (size_t i = 0; i < images.size(); ++i) {
        // The array index picks the image and fields[i] its place in the table, which is how
        // tables with different field numbers share this loop.
        builder.AddOffset(format::slot(fields[i]), images[i]);
    }
}

}  // namespace check_images

// --- Check box and radio button ----------------------------------------------------------------

namespace check_button_fields {

// One flag drives two properties: a false displaystate both dims the button and disables it. The
// common options go last, so where they set the same property their value stands.
void apply(ax::ui::AbstractCheckButton* button, format::TableView options, Defaults defaults) {
    check_images::apply(button, options, kImages);
    button->setSelected(options.boolean(selectedState, defaults.selected));
    const bool shown = options.boolean(displaystate, defaults.shown);
    button->setBright(shown);
    button->setEnabled(shown);
    WidgetReader::getInstance()->applyOptions(button, options.table(widgetOptions).get());
}

flatbuffers::Offset<flatbuffers::Table> writeXml(pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder,
                                                 Defaults defaults) {
    // FlatBuffers cannot nest table building, so the common options and the images are finished
    // before StartTable and only their offsets are added inside it.
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    const bool selected = xml::isTrue(element.attribute("CheckedState"));
    const pugi::xml_attribute display = element.attribute("DisplayState");
    // A missing attribute counts as shown; one that is present must read as true.
    const bool shown = !display || xml::isTrue(display);
    const auto images = check_images::writeXml(element, builder);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    check_images::addXml(builder, images, kImages);
    // A value equal to the default is normally left out, so the defaults here must be those the
    // reading side uses. For an element with neither attribute, the check box (true, true) stores
    // selected = 0 and omits shown, while the radio button (false, false) omits selected and
    // stores shown = 1.
    builder.AddElement<uint8_t>(format::slot(selectedState), selected ? 1 : 0, defaults.selected ? 1 : 0);
    builder.AddElement<uint8_t>(format::slot(displaystate), shown ? 1 : 0, defaults.shown ? 1 : 0);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

}  // namespace check_button_fields

const format::TableSpec& CheckBoxReader::spec() {
    // Function statics are built once, on the first call and in this order, and live until the
    // program ends, so the returned reference stays valid.
    static const std::vector<format::FieldSpec> fields = toggle_readers::checkButtonFields();
    static const format::TableSpec table{"CheckBoxOptions", fields};
    return table;
}

void CheckBoxReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    // The common options are applied before the type check, so a widget that is not a check box
    // still receives them.
    WidgetReader::applyJsonOptions(widget, options, folder);
    auto* box = dynamic_cast<ax::ui::CheckBox*>(widget);
    if (!box) {
        return;
    }
    const JsonDictionary& json = *JsonDictionary::getInstance();
    // The list has one slot for each of the five images. Each path is stored in its slot first and
    // the load then reads it from there.
    ImageNameList* list = ImageNameList::attachTo(box, 5);
    for (size_t i = 0; i < std::size(toggle_readers::kLegacyImages); ++i) {
        const rapidjson::Value& image = json.getJsonObject(options, toggle_readers::kLegacyImages[i]);
        // Without a resourceType the image counts as type 0, a plain file.
        const int32_t type = json.getJsonInt(image, "resourceType", 0);
        list->names[i] = resourcePath(image, "path", type, folder);
        toggle_readers::load(box, i, list->names[i], toggle_readers::textureType(type));
    }
    applyJsonColorOptions(widget, options);
}

// The type check comes first here, so another kind of widget is left untouched, unlike in the JSON
// read.
void CheckBoxReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    auto* box = dynamic_cast<ax::ui::CheckBox*>(widget);
    if (!box) {
        return;
    }
    // Unlike the other readers' binary reads, the common keys are read once, in this pass.
    beginBasicOptions(widget);
    for (const LegacyBinaryNode& child : record.children) {
        // A child taken as a common key is done with; only the remaining ones are compared with
        // the image keys, and a key matching neither is ignored.
        if (applyDerivedBasicOption(widget, child)) {
            continue;
        }
        const auto* const begin = std::begin(toggle_readers::kLegacyImages);
        // The position of the key in the list is the load index: "frontCrossData" is found at
        // position 2, which loads the cross image.
        const auto* const found = std::find(begin, std::end(toggle_readers::kLegacyImages), std::string_view(child.key));
        if (found != std::end(toggle_readers::kLegacyImages)) {
            // The type is taken from the third child by position, not by key. A record with fewer
            // than three children counts as type 0.
            const int32_t type = child.children.size() > 2 ? textToInt(child.children[2].value) : 0;
            toggle_readers::load(box, static_cast<size_t>(found - begin), resourcePath(child, type, folder),
                                 toggle_readers::textureType(type));
        }
    }
    // Closes the pass opened before the loop, so the loop must not return early.
    endBasicOptions(widget);
}

const format::TableSpec& RadioButtonReader::spec() {
    // Same fields as the check box under another table name; the defaults are not part of the spec
    // but are passed in when reading and writing.
    static const std::vector<format::FieldSpec> fields = toggle_readers::checkButtonFields();
    static const format::TableSpec table{"RadioButtonOptions", fields};
    return table;
}

// --- Radio button group ------------------------------------------------------------------------

const format::TableSpec& RadioButtonGroupReader::spec() {
    static const format::FieldSpec fields[] = {
        {widgetOptions, toggle_readers::K::Table, 0, 1, &format::kWidgetOptions},
        {allowedNoSelection, toggle_readers::K::Bool},
    };
    static const format::TableSpec table{"RadioButtonGroupOptions", fields};
    return table;
}

void RadioButtonGroupReader::apply(ax::ui::RadioButtonGroup* group, format::TableView options) {
    WidgetReader::getInstance()->applyOptions(group, options.table(widgetOptions).get());
    group->setAllowedNoSelection(options.boolean(allowedNoSelection));
}

flatbuffers::Offset<flatbuffers::Table> RadioButtonGroupReader::createOptionsFromXml(pugi::xml_node element,
                                                                                     flatbuffers::FlatBufferBuilder& builder) {
    // Built before StartTable for the same nesting reason as in the check button writer.
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    // The default is 0, so normally only a true flag takes up room in the table.
    builder.AddElement<uint8_t>(format::slot(allowedNoSelection),
                                xml::isTrue(element.attribute("AllowedNoSelection")) ? 1 : 0, 0);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

}  // namespace studio
