/*
 * Registers and implements the loading-bar and slider readers, which feed the same widgets from
 * four inputs: editor XML, binary option tables, legacy JSON and legacy binary records.
 * createOptionsFromXml turns an XML element into an option table, and apply later reads such a
 * table back onto a widget, so both sides have to agree on field numbers and defaults.
 * applyJsonOptions and applyBinaryOptions skip the table and write the older forms straight to the
 * widget, taking image names from the legacy_images helpers. What all widgets have in common is
 * left to WidgetReader, and the slider's paths loop over one shared list of its five images.
 */
#include "studio/BarReaders.h"

#include "base/ObjectFactory.h"
#include "studio/JsonDictionary.h"
#include "studio/NodeReader.h"

namespace studio {

namespace bar_readers {

using K = format::FieldKind;
using format::requiredField;

// Constructing these two objects during static initialization enters the creators in the object
// factory. The strings are the lookup keys, so renaming a class must not change them.
const ax::ObjectFactory::TInfo loadingBarRegistration("LoadingBarReader", &LoadingBarReader::createInstance);
const ax::ObjectFactory::TInfo sliderRegistration("SliderReader", &SliderReader::createInstance);

// The XML conversion always writes the image tables and the bars read them unchecked.
const format::FieldSpec kLoadingBarFields[] = {
    {LoadingBarReader::widgetOptions, K::Table, 0, 1, &format::kWidgetOptions},
    requiredField({LoadingBarReader::textureData, K::Table, 0, 1, &format::kResourceData}),
    {LoadingBarReader::percent, K::Int32},
    {LoadingBarReader::direction, K::Int32},
};
const format::TableSpec kLoadingBarOptions{"LoadingBarOptions", kLoadingBarFields};

const format::FieldSpec kSliderFields[] = {
    {SliderReader::widgetOptions, K::Table, 0, 1, &format::kWidgetOptions},
    requiredField({SliderReader::barFileNameData, K::Table, 0, 1, &format::kResourceData}),
    requiredField({SliderReader::ballNormalData, K::Table, 0, 1, &format::kResourceData}),
    requiredField({SliderReader::ballPressedData, K::Table, 0, 1, &format::kResourceData}),
    requiredField({SliderReader::ballDisabledData, K::Table, 0, 1, &format::kResourceData}),
    requiredField({SliderReader::progressBarData, K::Table, 0, 1, &format::kResourceData}),
    {SliderReader::percent, K::Int32},
    {SliderReader::displaystate, K::Bool},
};
const format::TableSpec kSliderOptions{"SliderOptions", kSliderFields};

// Each number serves twice: as the default given to the builder, which then leaves an equal value
// out of the table, and as the fallback when apply finds no value. Changing one alters the meaning
// of tables already written without the field.
constexpr int32_t kBarPercent = 80;
constexpr int32_t kSliderPercent = 50;

using SliderLoad = void (ax::ui::Slider::*)(std::string_view, ax::ui::Widget::TextureResType);

// The slider's five images in table order: field, editor element, legacy key, load operation.
struct SliderImage {
    // Also tells applyJsonOptions which row is the track, by comparison with barFileNameData.
    int field;
    const char* element;
    // One spelling for both older forms: the JSON member name and the key of the binary record.
    const char* legacyKey;
    // A pointer to member, called through the slider at hand, so that one loop can load all five
    // images.
    SliderLoad load;
};
// The loops and the arrays in createOptionsFromXml take their size and order from this list, so a
// new image needs a row here, plus its field number and a line in kSliderFields.
const SliderImage kSliderImages[] = {
    {SliderReader::barFileNameData, "BackGroundData", "barFileNameData", &ax::ui::Slider::loadBarImage},
    {SliderReader::ballNormalData, "BallNormalData", "ballNormalData", &ax::ui::Slider::loadBallNormalImage},
    {SliderReader::ballPressedData, "BallPressedData", "ballPressedData", &ax::ui::Slider::loadBallPressedImage},
    {SliderReader::ballDisabledData, "BallDisabledData", "ballDisabledData", &ax::ui::Slider::loadBallDisabledImage},
    {SliderReader::progressBarData, "ProgressBarData", "progressBarData", &ax::ui::Slider::loadProgressBarImage},
};

const JsonDictionary& json() { return *JsonDictionary::getInstance(); }

}  // namespace bar_readers

// --- Legacy image entries ----------------------------------------------------------------------

namespace legacy_images {

ax::ui::Widget::TextureResType textureType(int32_t resourceType) {
    return resourceType == 1 ? ax::ui::Widget::TextureResType::PLIST : ax::ui::Widget::TextureResType::LOCAL;
}

std::pair<std::string, ax::ui::Widget::TextureResType> fromJson(const rapidjson::Value& options, const char* key,
                                                                std::string_view folder) {
    const rapidjson::Value& image = bar_readers::json().getJsonObject(options, key);
    // An entry without "resourceType" counts as type 0 and so comes out as LOCAL.
    const int32_t type = bar_readers::json().getJsonInt(image, "resourceType", 0);
    return {WidgetReader::resourcePath(image, "path", type, folder), textureType(type)};
}

std::pair<std::string, ax::ui::Widget::TextureResType> fromBinary(const WidgetReader& reader,
                                                                  const LegacyBinaryNode& record,
                                                                  std::string_view folder) {
    // The type is the third child, so a record with one or two children has none and is read as
    // type 0, a plain name.
    const int32_t type = record.children.size() > 2 ? reader.textToInt(record.children[2].value) : 0;
    return {WidgetReader::resourcePath(record, type, folder), textureType(type)};
}

}  // namespace legacy_images

// --- Loading bar -------------------------------------------------------------------------------

const format::TableSpec& LoadingBarReader::spec() { return bar_readers::kLoadingBarOptions; }

// Sets the image, direction and percent, then hands the nested common options to WidgetReader. An
// image that doesn't resolve leaves the bar with the one it has.
void LoadingBarReader::apply(ax::ui::LoadingBar* bar, format::TableView options) {
    // A plain name that is no file but a loaded frame shows that frame.
    if (auto image = widget_images::resolve(format::readResourceData(options.table(textureData)), true)) {
        bar->loadImage(image->first, image->second);
    }
    // The stored number is the enumerator's own value; createOptionsFromXml writes 0 or 1, and an
    // absent field reads as 0.
    bar->setDirection(static_cast<ax::ui::LoadingBar::Direction>(options.scalar<int32_t>(direction, 0)));
    bar->setPercent(static_cast<float>(options.scalar<int32_t>(percent, bar_readers::kBarPercent)));
    WidgetReader::getInstance()->applyOptions(bar, options.table(widgetOptions).get());
}

flatbuffers::Offset<flatbuffers::Table> LoadingBarReader::createOptionsFromXml(pugi::xml_node element,
                                                                               flatbuffers::FlatBufferBuilder& builder) {
    // FlatBuffers can't build one table inside another, so the common options and the image must
    // be finished before StartTable below; only their offsets go into the bar's table.
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    int32_t fill = bar_readers::kBarPercent;
    int32_t from = 0;
    for (pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        if (name == "ProgressType") {
            // Only the exact text "Left_To_Right" gives direction 0; any other value, an empty one
            // included, gives 1. Without the attribute the direction stays 0.
            from = std::string_view(attribute.value()) == "Left_To_Right" ? 0 : 1;
        } else if (name == "ProgressInfo") {
            fill = xml::toInt(attribute.value());
        }
    }
    // If the element is missing, pugixml's child() returns an empty node, and the image is still
    // written from that because the table's spec requires the field.
    const auto image = widget_images::writeXmlImage(element.child("ImageFileData"), builder);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    builder.AddOffset(format::slot(textureData), image);
    // The builder drops a value equal to its default: 35 is stored, while 80 is left out and comes
    // back as 80 through the fallback in apply.
    builder.AddElement<int32_t>(format::slot(percent), fill, bar_readers::kBarPercent);
    builder.AddElement<int32_t>(format::slot(direction), from, 0);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// The common options go to whatever widget is passed, before its kind is checked. A widget that
// isn't a loading bar therefore keeps those but gets neither the bar's settings nor the colour
// options at the end.
void LoadingBarReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    WidgetReader::applyJsonOptions(widget, options, folder);
    auto* bar = dynamic_cast<ax::ui::LoadingBar*>(widget);
    if (!bar) {
        return;
    }
    const JsonDictionary& json = bar_readers::json();
    const auto [name, type] = legacy_images::fromJson(options, "textureData", folder);
    bar->loadImage(name, type);
    const bool scale9 = json.getJsonBool(options, "scale9Enable", false);
    bar->setScale9Enabled(scale9);
    if (scale9) {
        // Insets matter only to a nine-patch bar. Missing entries give a 1 by 1 area at the
        // origin.
        bar->setCapInsets(ax::Rect(json.getJsonFloat(options, "capInsetsX", 0), json.getJsonFloat(options, "capInsetsY", 0),
                                   json.getJsonFloat(options, "capInsetsWidth", 1),
                                   json.getJsonFloat(options, "capInsetsHeight", 1)));
    }
    // Comes after the image and the scale-9 switch, so the size from the options replaces any size
    // those calls gave the bar.
    bar->setContentSize(ax::Size(json.getJsonFloat(options, "width", 0), json.getJsonFloat(options, "height", 0)));
    bar->setDirection(static_cast<ax::ui::LoadingBar::Direction>(json.getJsonInt(options, "direction", 0)));
    // A missing percent means a full bar here, whereas the option table falls back to 80.
    bar->setPercent(static_cast<float>(json.getJsonInt(options, "percent", 100)));
    applyJsonColorOptions(widget, options);
}

// Checks the kind first, so another widget is left untouched. The bar's own pass runs between
// beginBasicOptions and endBasicOptions and offers each child record to applyBasicOption; only
// keys that it doesn't claim are compared with the bar's names.
void LoadingBarReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    auto* bar = dynamic_cast<ax::ui::LoadingBar*>(widget);
    if (!bar) {
        return;
    }
    WidgetReader::applyBinaryOptions(widget, record, folder);
    beginBasicOptions(bar);
    // Starts from the bar's present percent, so a record without "percent" leaves the fill as it
    // was.
    int32_t fill = static_cast<int32_t>(bar->getPercent());
    // The four inset values arrive as separate records, so they are gathered here and applied
    // together after the loop.
    ax::Rect insets;
    for (const LegacyBinaryNode& child : record.children) {
        if (applyBasicOption(bar, child)) {
            continue;
        }
        const std::string& key = child.key;
        if (key == "scale9Enable") {
            bar->setScale9Enabled(textToBool(child.value));
        } else if (key == "direction") {
            bar->setDirection(static_cast<ax::ui::LoadingBar::Direction>(textToInt(child.value)));
        } else if (key == "textureData") {
            const auto [name, type] = legacy_images::fromBinary(*this, child, folder);
            bar->loadImage(name, type);
        } else if (key == "capInsetsX") {
            insets.origin.x = textToFloat(child.value);
        } else if (key == "capInsetsY") {
            insets.origin.y = textToFloat(child.value);
        } else if (key == "capInsetsWidth") {
            insets.size.width = textToFloat(child.value);
        } else if (key == "capInsetsHeight") {
            insets.size.height = textToFloat(child.value);
        } else if (key == "percent") {
            fill = textToInt(child.value);
        }
    }
    // Asked after the loop because "scale9Enable" may come before or after the insets.
    if (bar->isScale9Enabled()) {
        bar->setCapInsets(insets);
    }
    // Set once all records are read, so the result doesn't depend on where "percent" stands
    // relative to the image or the direction.
    bar->setPercent(static_cast<float>(fill));
    endBasicOptions(bar);
}

// --- Slider ------------------------------------------------------------------------------------

const format::TableSpec& SliderReader::spec() { return bar_readers::kSliderOptions; }

// Loads the images that resolve and leaves the others as they are, then sets the state, the common
// options and the percent.
void SliderReader::apply(ax::ui::Slider* slider, format::TableView options) {
    for (const bar_readers::SliderImage& image : bar_readers::kSliderImages) {
        // With false, resolve doesn't try a plain name as a loaded frame, which is the fallback
        // the loading bar asks for with true.
        if (auto resolved = widget_images::resolve(format::readResourceData(options.table(image.field)), false)) {
            (slider->*image.load)(resolved->first, resolved->second);
        }
    }
    // One flag drives both the bright look and the enabled state; a table without it means true.
    const bool shown = options.boolean(displaystate, true);
    slider->setBright(shown);
    slider->setEnabled(shown);
    WidgetReader::getInstance()->applyOptions(slider, options.table(widgetOptions).get());
    slider->setPercent(options.scalar<int32_t>(percent, bar_readers::kSliderPercent));
}

flatbuffers::Offset<flatbuffers::Table> SliderReader::createOptionsFromXml(pugi::xml_node element,
                                                                           flatbuffers::FlatBufferBuilder& builder) {
    const auto common = WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    bool shown = true;
    int32_t value = 0;  // the editor's element without "PercentInfo" means 0, not the table's 50
    for (pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        if (name == "DisplayState") {
            shown = xml::isTrue(attribute);
        } else if (name == "PercentInfo") {
            value = xml::toInt(attribute.value());
        }
    }
    // A repeated image element: the later one counts.
    pugi::xml_node elements[std::size(bar_readers::kSliderImages)];
    // elements[i] belongs to row i of kSliderImages, so the XML may list the images in any order.
    // Children with other names are passed over.
    for (pugi::xml_node child : element.children()) {
        for (size_t i = 0; i < std::size(bar_readers::kSliderImages); ++i) {
            if (std::string_view(child.name()) == bar_readers::kSliderImages[i].element) {
                elements[i] = child;
            }
        }
    }
    // As with the loading bar, these tables have to be complete before StartTable. A row whose
    // element wasn't found passes an empty node and still fills its required field.
    flatbuffers::Offset<flatbuffers::Table> images[std::size(bar_readers::kSliderImages)];
    for (size_t i = 0; i < std::size(images); ++i) {
        images[i] = widget_images::writeXmlImage(elements[i], builder);
    }
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(widgetOptions), common);
    for (size_t i = 0; i < std::size(images); ++i) {
        builder.AddOffset(format::slot(bar_readers::kSliderImages[i].field), images[i]);
    }
    // Because the default is 50, the editor's 0 is stored explicitly, while a value of 50 is
    // omitted and read back as 50.
    builder.AddElement<int32_t>(format::slot(percent), value, bar_readers::kSliderPercent);
    // Only false takes up space: true equals the default 1 and is left out, which apply reads as
    // true.
    builder.AddElement<uint8_t>(format::slot(displaystate), shown ? 1 : 0, 1);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void SliderReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    WidgetReader::applyJsonOptions(widget, options, folder);
    auto* slider = dynamic_cast<ax::ui::Slider*>(widget);
    if (!slider) {
        return;
    }
    const JsonDictionary& json = bar_readers::json();
    const bool scale9 = json.getJsonBool(options, "scale9Enable", false);
    slider->setScale9Enabled(scale9);
    slider->setPercent(json.getJsonInt(options, "percent", 0));
    // Used only for a scale-9 slider; otherwise the value is read and has no effect.
    const float length = json.getJsonFloat(options, "length", 290);
    for (const bar_readers::SliderImage& image : bar_readers::kSliderImages) {
        const auto [name, type] = legacy_images::fromJson(options, image.legacyKey, folder);
        (slider->*image.load)(name, type);
        // Runs right after the track is loaded, so the height kept is the one the slider has at
        // that point. With the default length and a height of 14 the size becomes 290 by 14.
        if (image.field == barFileNameData && scale9) {
            slider->setContentSize(ax::Size(length, slider->getContentSize().height));
        }
    }
    applyJsonColorOptions(widget, options);
}

void SliderReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    auto* slider = dynamic_cast<ax::ui::Slider*>(widget);
    if (!slider) {
        return;
    }
    beginBasicOptions(slider);
    // As for the loading bar, the present percent stands unless a record replaces it.
    int32_t value = slider->getPercent();
    float length = 0;
    for (const LegacyBinaryNode& child : record.children) {
        if (applyBasicOption(slider, child)) {
            continue;
        }
        const std::string& key = child.key;
        if (key == "scale9Enable") {
            slider->setScale9Enabled(textToBool(child.value));
        } else if (key == "percent") {
            value = textToInt(child.value);
        } else if (key == "length") {
            length = textToFloat(child.value);
        } else {
            // Any key still unclaimed is tried against the five image names; one that matches no
            // row is ignored.
            for (const bar_readers::SliderImage& image : bar_readers::kSliderImages) {
                if (key == image.legacyKey) {
                    const auto [name, type] = legacy_images::fromBinary(*this, child, folder);
                    (slider->*image.load)(name, type);
                }
            }
        }
    }
    // Waits for the end of the loop because "length" and "scale9Enable" may come in either order,
    // and an image loaded later could otherwise follow the resize.
    if (slider->isScale9Enabled()) {
        slider->setContentSize(ax::Size(length, slider->getContentSize().height));
    }
    slider->setPercent(value);
    endBasicOptions(slider);
}

}  // namespace studio
