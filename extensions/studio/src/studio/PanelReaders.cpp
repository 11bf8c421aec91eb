/*
 * Loads and converts the settings of layout panels and of the scroll and list views built on them.
 * The scroll and list readers write a FlatBuffers table from editor XML and apply such a table to
 * a widget, so the defaults on both sides have to agree. The older JSON and binary forms are
 * handled as a chain: the list reader calls the scroll reader, which calls the panel reader, which
 * calls the widget base, and each one then sets its own properties over what the earlier ones
 * left. In the binary form values spread over several keys are gathered in locals during a loop
 * and set afterwards, because the keys are matched by name and not by place.
 */
#include "studio/PanelReaders.h"

#include "base/Director.h"
#include "base/ObjectFactory.h"
#include "studio/JsonDictionary.h"
#include "studio/NodeReader.h"

namespace studio {

namespace panel_readers {

using K = format::FieldKind;
using format::requiredField;
using format::structField;

// These objects register the creators during static initialization. Each string is the lookup key
// of its reader, so renaming a class does not permit changing the text.
const ax::ObjectFactory::TInfo scrollViewRegistration("ScrollViewReader", &ScrollViewReader::createInstance);
const ax::ObjectFactory::TInfo listViewRegistration("ListViewReader", &ListViewReader::createInstance);
const ax::ObjectFactory::TInfo pageViewRegistration("PageViewReader", &PageViewReader::createInstance);

const JsonDictionary& json() { return *JsonDictionary::getInstance(); }

ax::Color3B jsonColour(const rapidjson::Value& options, const char* r, const char* g, const char* b,
                       ax::Color3B fallback) {
    // Each channel falls back on its own. With a fallback of (150, 200, 255) and only the red key
    // present as 10, the result is (10, 200, 255). The casts keep the low 8 bits, so 256 becomes
    // 0.
    return ax::Color3B(static_cast<uint8_t>(json().getJsonInt(options, r, fallback.r)),
                       static_cast<uint8_t>(json().getJsonInt(options, g, fallback.g)),
                       static_cast<uint8_t>(json().getJsonInt(options, b, fallback.b)));
}

// The inner size of the editor's "InnerNodeSize" child, (200, 300) without one.
format::SizeValue xmlInnerSize(pugi::xml_node element) {
    // Without the child this is an empty element, whose attributes all read as missing, so both
    // fallbacks apply without a check. A child with only a Width still gets the height 300.
    pugi::xml_node inner = element.child("InnerNodeSize");
    return {xml::floatAttribute(inner, "Width", 200), xml::floatAttribute(inner, "Height", 300)};
}

}  // namespace panel_readers

// --- Panel: the legacy forms, which the scroll, list and page views read first -----------------

void LayoutReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    using panel_readers::json;
    using panel_readers::jsonColour;
    // The common options go first and reach any widget. One that is not a panel keeps them and
    // skips the rest, whereas the binary form below checks the type before it applies anything.
    WidgetReader::applyJsonOptions(widget, options, folder);
    auto* panel = dynamic_cast<ax::ui::Layout*>(widget);
    if (!panel) {
        return;
    }
    // A panel that adapts to the screen takes the window size, and its width and height keys are
    // then not read.
    if (json().hasJsonMember(options, "adaptScreen") && json().getJsonBool(options, "adaptScreen", false)) {
        panel->setContentSize(ax::Director::getInstance()->getWinSize());
    } else {
        panel->setContentSize(ax::Size(json().getJsonFloat(options, "width", 0), json().getJsonFloat(options, "height", 0)));
    }
    panel->setClippingEnabled(json().getJsonBool(options, "clipAble", false));
    const bool scale9 = json().getJsonBool(options, "backGroundScale9Enable", false);
    panel->setBackGroundImageScale9Enabled(scale9);
    // The older editor's default colours differ by panel kind.
    ax::Color3B single(150, 200, 255);
    ax::Color3B end(150, 200, 255);
    // The derived kinds must be tested before their base. A list view is also a scroll view, so
    // with ScrollView first it would get (255, 150, 100) instead of (150, 150, 255).
    if (dynamic_cast<ax::ui::PageView*>(panel)) {
        single = ax::Color3B(150, 150, 100);
        end = ax::Color3B(255, 150, 100);
    } else if (dynamic_cast<ax::ui::ListView*>(panel)) {
        single = end = ax::Color3B(150, 150, 255);
    } else if (dynamic_cast<ax::ui::ScrollView*>(panel)) {
        single = end = ax::Color3B(255, 150, 100);
    }
    // The colours chosen above serve only as fallbacks for channels that the options leave out.
    // The gradient's start colour is white for every kind of panel.
    single = jsonColour(options, "bgColorR", "bgColorG", "bgColorB", single);
    end = jsonColour(options, "bgEndColorR", "bgEndColorG", "bgEndColorB", end);
    const ax::Color3B start = jsonColour(options, "bgStartColorR", "bgStartColorG", "bgStartColorB", ax::Color3B(255, 255, 255));
    panel->setBackGroundColorVector(
        panel_fields::colourVector(json().getJsonFloat(options, "vectorX", 0), json().getJsonFloat(options, "vectorY", -0.5F)));
    const int32_t opacity = json().getJsonInt(options, "bgColorOpacity", 100);
    panel->setBackGroundColorType(
        static_cast<ax::ui::Layout::BackGroundColorType>(json().getJsonInt(options, "colorType", 1)));
    panel->setBackGroundGradientColors(start, end);
    panel->setBackGroundColor(single);
    panel->setBackGroundColorOpacity(static_cast<uint8_t>(opacity));
    const rapidjson::Value& image = json().getJsonObject(options, "backGroundImageData");
    const int32_t type = json().getJsonInt(image, "resourceType", 0);
    const std::string path = resourcePath(image, "path", type, folder);
    // An empty path leaves the panel's background image as it is. Resource type 1 names an image
    // from a sprite sheet, and any other number is treated as a plain file.
    if (!path.empty()) {
        panel->setBackGroundImage(path, type == 1 ? ax::ui::Widget::TextureResType::PLIST
                                                  : ax::ui::Widget::TextureResType::LOCAL);
    }
    // Insets matter only for a nine-slice background, so they are left alone otherwise. Missing
    // keys give the rectangle at (0, 0) with size 1 by 1.
    if (scale9) {
        panel->setBackGroundImageCapInsets(
            ax::Rect(json().getJsonFloat(options, "capInsetsX", 0), json().getJsonFloat(options, "capInsetsY", 0),
                     json().getJsonFloat(options, "capInsetsWidth", 1), json().getJsonFloat(options, "capInsetsHeight", 1)));
    }
    // Without the key the panel keeps its present layout type, unlike the binary form, which falls
    // back to 0.
    if (json().hasJsonMember(options, "layoutType")) {
        panel->setLayoutType(static_cast<ax::ui::Layout::Type>(json().getJsonInt(options, "layoutType", 0)));
    }
    // In this form the common colour keys tint the background image.
    panel->setBackGroundImageColor(jsonColour(options, "colorR", "colorG", "colorB", ax::Color3B(255, 255, 255)));
    panel->setBackGroundImageOpacity(static_cast<uint8_t>(json().getJsonInt(options, "opacity", 255)));
    applyJsonColorOptions(widget, options);
}

void LayoutReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    // Checked before the base reader runs, so a widget that is not a panel is left wholly
    // unchanged.
    auto* panel = dynamic_cast<ax::ui::Layout*>(widget);
    if (!panel) {
        return;
    }
    WidgetReader::applyBinaryOptions(widget, record, folder);
    // Opens the handling of the common options, which endBasicOptions closes at the end. The loop
    // and the use of _color and _opacity have to stay between the two calls, because those members
    // belong to the shared reader and not to this call.
    beginBasicOptions(widget);
    // Starts from the panel's present opacity, so a record without the key keeps it. The colours
    // start at black instead, so a record that gives only bgColorR as 10 ends with (10, 0, 0).
    int32_t opacity = panel->getBackGroundColorOpacity();
    ax::Color3B single(0, 0, 0);
    ax::Color3B start(0, 0, 0);
    ax::Color3B end(0, 0, 0);
    ax::Vec2 vector;
    ax::Rect insets;
    int32_t layoutType = 0;
    for (const LegacyBinaryNode& child : record.children) {
        // Common keys and cap inset keys are consumed here and never reach the chain below. The
        // insets are only collected, since the nine-slice switch may come later in the record.
        if (applyDerivedBasicOption(widget, child) || legacy_keys::capInsets(*this, child, insets)) {
            continue;
        }
        const std::string& key = child.key;
        const std::string_view value = child.value;
        // Converts only when called, so text that is not a colour channel is not parsed as one. It
        // keeps the low 8 bits of the number.
        auto byte = [&] { return static_cast<uint8_t>(textToInt(value)); };
        if (key == "clipAble") {
            panel->setClippingEnabled(textToBool(value));
        } else if (key == "backGroundScale9Enable") {
            panel->setBackGroundImageScale9Enabled(textToBool(value));
        } else if (key == "colorType") {
            panel->setBackGroundColorType(static_cast<ax::ui::Layout::BackGroundColorType>(textToInt(value)));
        } else if (key == "bgColorR") {
            single.r = byte();
        } else if (key == "bgColorG") {
            single.g = byte();
        } else if (key == "bgColorB") {
            single.b = byte();
        } else if (key == "bgStartColorR") {
            start.r = byte();
        } else if (key == "bgStartColorG") {
            start.g = byte();
        } else if (key == "bgStartColorB") {
            start.b = byte();
        } else if (key == "bgEndColorR") {
            end.r = byte();
        } else if (key == "bgEndColorG") {
            end.g = byte();
        } else if (key == "bgEndColorB") {
            end.b = byte();
        } else if (key == "vectorX") {
            vector.x = textToFloat(value);
        } else if (key == "vectorY") {
            vector.y = textToFloat(value);
        } else if (key == "bgColorOpacity") {
            opacity = textToInt(value);
        } else if (key == "layoutType") {
            layoutType = textToInt(value);
        } else if (key == "backGroundImageData") {
            // The resource type is found by position, as the value of the third child, and not by
            // key. With fewer than three children it is 0, which means a plain file.
            const int32_t type = child.children.size() > 2 ? textToInt(child.children[2].value) : 0;
            const std::string path = resourcePath(child, type, folder);
            if (!path.empty()) {
                panel->setBackGroundImage(path, type == 1 ? ax::ui::Widget::TextureResType::PLIST
                                                          : ax::ui::Widget::TextureResType::LOCAL);
            }
        }
    }
    // Set after the loop, when all the channels and both vector parts have been seen. Doing it per
    // key would push half-built colours to the panel.
    panel->setBackGroundGradientColors(start, end);
    panel->setBackGroundColor(single);
    panel->setBackGroundColorVector(panel_fields::colourVector(vector.x, vector.y));
    panel->setBackGroundColorOpacity(static_cast<uint8_t>(opacity));
    // The common colour and opacity go to the background image here, as in the JSON form.
    panel->setBackGroundImageColor(_color);
    panel->setBackGroundImageOpacity(static_cast<uint8_t>(_opacity));
    // Asks the panel itself, because the loop stored the switch there. The result is the same
    // whether the switch came before or after the inset keys, and insets without nine-slice are
    // dropped.
    if (panel->isBackGroundImageScale9Enabled()) {
        panel->setBackGroundImageCapInsets(insets);
    }
    panel->setLayoutType(static_cast<ax::ui::Layout::Type>(layoutType));
    endBasicOptions(widget);
}

// --- Scroll view -------------------------------------------------------------------------------

const format::TableSpec& ScrollViewReader::spec() {
    using namespace panel_readers;
    // Built once, on the first call, from the shared panel fields plus these. The inner size is
    // required, so a table without it does not match this list; the XML conversion below writes it
    // in every case. A change to a field's kind has to be made here, in the writer and in apply
    // together.
    static const std::vector<format::FieldSpec> fields = panel_fields::fieldsWith({
        requiredField(structField<format::SizeValue>(innerSize)),
        {direction, K::Int32},
        {bounceEnable, K::Bool},
        {barEnabled, K::Bool},
        {barAutoHide, K::Bool},
        {barAutoHideTime, K::Float},
    });
    static const format::TableSpec table{"ScrollViewOptions", fields};
    return table;
}

void ScrollViewReader::apply(ax::ui::ScrollView* view, format::TableView options) {
    panel_fields::applyBackground(view, options);
    // An absent size reads as zero by zero. The direction number is cast as it stands and follows
    // the numbering used by the XML conversion: 1 vertical, 2 horizontal, 3 both, 0 neither.
    const auto inner = options.structOr<format::SizeValue>(innerSize, {});
    view->setInnerContainerSize(ax::Size(inner.width, inner.height));
    view->setDirection(static_cast<ax::ui::ScrollView::Direction>(options.scalar<int32_t>(direction, 0)));
    view->setBounceEnabled(options.boolean(bounceEnable));
    const bool bars = options.boolean(barEnabled, true);
    view->setScrollBarEnabled(bars);
    // The hiding options are applied only when there are bars for them to act on. The fallbacks of
    // true and 0.2 must equal the defaults given to the builder, which leaves such values out of
    // the table.
    if (bars) {
        view->setScrollBarAutoHideEnabled(options.boolean(barAutoHide, true));
        view->setScrollBarAutoHideTime(options.scalar<float>(barAutoHideTime, 0.2F));
    }
    panel_fields::applyCommonAndSize(view, options);
}

flatbuffers::Offset<flatbuffers::Table> ScrollViewReader::createOptionsFromXml(pugi::xml_node element,
                                                                               flatbuffers::FlatBufferBuilder& builder) {
    // Has to come before StartTable, because strings and nested tables cannot be written while a
    // table is open.
    const panel_fields::XmlValues panel = panel_fields::prepareXml(element, builder);
    const format::SizeValue inner = panel_readers::xmlInnerSize(element);
    // Stays 0 when the attribute is missing or holds some other text.
    int32_t scrolling = 0;
    const std::string_view type = element.attribute("ScrollDirectionType").value();
    if (type == "Vertical") {
        scrolling = 1;
    } else if (type == "Horizontal") {
        scrolling = 2;
    } else if (type == "Vertical_Horizontal") {
        scrolling = 3;
    }
    const pugi::xml_attribute hideTime = element.attribute("BarAutoHideTime");
    const auto start = builder.StartTable();
    panel_fields::addXml(builder, panel);
    builder.AddStruct(format::slot(innerSize), &inner);
    builder.AddElement<int32_t>(format::slot(direction), scrolling, 0);
    builder.AddElement<uint8_t>(format::slot(bounceEnable), xml::isTrue(element.attribute("IsBounceEnabled")) ? 1 : 0, 0);
    // The bars are on, hiding after 0.2 s, unless the element says otherwise.
    const pugi::xml_attribute bars = element.attribute("BarEnabled");
    const pugi::xml_attribute hide = element.attribute("BarAutoHide");
    // The last argument is the default, and FlatBuffers does not store a value equal to it. Bars
    // that are on are therefore absent from the table, and only an explicit off is written as 0.
    // Changing a default here alone would alter what apply reads back.
    builder.AddElement<uint8_t>(format::slot(barEnabled), !bars || xml::isTrue(bars) ? 1 : 0, 1);
    builder.AddElement<uint8_t>(format::slot(barAutoHide), !hide || xml::isTrue(hide) ? 1 : 0, 1);
    builder.AddElement<float>(format::slot(barAutoHideTime), hideTime ? xml::toFloat(hideTime.value()) : 0.2F, 0.2F);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void ScrollViewReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    using panel_readers::json;
    // The panel reader sees the actual widget, so the type tests there pick the default colours
    // meant for scroll or list views.
    LayoutReader::getInstance()->applyJsonOptions(widget, options, folder);
    auto* view = dynamic_cast<ax::ui::ScrollView*>(widget);
    if (!view) {
        return;
    }
    // This form falls back to 200 by 200, while the XML form uses 200 by 300.
    view->setInnerContainerSize(
        ax::Size(json().getJsonFloat(options, "innerWidth", 200), json().getJsonFloat(options, "innerHeight", 200)));
    // Read as a float and then cut to an integer, so a direction stored as 2.0 gives 2,
    // horizontal. Without the key it is 1, vertical.
    view->setDirection(static_cast<ax::ui::ScrollView::Direction>(static_cast<int32_t>(json().getJsonFloat(options, "direction", 1))));
    view->setBounceEnabled(json().getJsonBool(options, "bounceEnable", false));
    applyJsonColorOptions(widget, options);
}

void ScrollViewReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    auto* view = dynamic_cast<ax::ui::ScrollView*>(widget);
    if (!view) {
        return;
    }
    LayoutReader::getInstance()->applyBinaryOptions(widget, record, folder);
    // Width and height arrive as separate keys, so the size is completed here and set once after
    // the loop. A record with neither sets the inner size to zero, whereas a missing direction or
    // bounce key leaves the view as it was.
    ax::Size inner;
    for (const LegacyBinaryNode& child : record.children) {
        if (child.key == "direction") {
            view->setDirection(static_cast<ax::ui::ScrollView::Direction>(textToInt(child.value)));
        } else if (child.key == "bounceEnable") {
            view->setBounceEnabled(textToBool(child.value));
        } else if (child.key == "innerWidth") {
            inner.width = textToFloat(child.value);
        } else if (child.key == "innerHeight") {
            inner.height = textToFloat(child.value);
        }
    }
    view->setInnerContainerSize(inner);
}

// --- List view ---------------------------------------------------------------------------------

const format::TableSpec& ListViewReader::spec() {
    using namespace panel_readers;
    // The three texts are required, so the writer must add them even when they are empty. The
    // inner size is optional here, unlike in the scroll view's list.
    static const std::vector<format::FieldSpec> fields = panel_fields::fieldsWith({
        structField<format::SizeValue>(innerSize),
        {direction, K::Int32},
        {bounceEnable, K::Bool},
        {itemMargin, K::Int32},
        requiredField({directionType, K::String}),
        requiredField({horizontalType, K::String}),
        requiredField({verticalType, K::String}),
    });
    static const format::TableSpec table{"ListViewOptions", fields};
    return table;
}

void ListViewReader::apply(ax::ui::ListView* list, format::TableView options) {
    using Gravity = ax::ui::ListView::Gravity;
    using Direction = ax::ui::ScrollView::Direction;
    panel_fields::applyBackground(list, options);
    list->setBounceEnabled(options.boolean(bounceEnable));
    // A gravity text outside the list sets none.
    auto gravityOf = [](std::string_view text, std::initializer_list<std::pair<std::string_view, Gravity>> known) {
        for (const auto& [name, gravity] : known) {
            if (text == name) {
                return std::optional<Gravity>(gravity);
            }
        }
        return std::optional<Gravity>();
    };
    const std::string_view kind = options.string(directionType);
    std::optional<Gravity> gravity;
    // The direction text decides which alignment text counts: a vertical list aligns its items
    // across its width and reads the horizontal one, and a horizontal list does the reverse.
    // "Vertical" with "Align_Right" gives RIGHT, and with an empty text LEFT. An empty direction
    // means horizontal; any other text changes neither direction nor gravity.
    if (kind == "Vertical") {
        list->setDirection(Direction::VERTICAL);
        gravity = gravityOf(options.string(horizontalType), {{"", Gravity::LEFT},
                                                             {"Align_Right", Gravity::RIGHT},
                                                             {"Align_HorizontalCenter", Gravity::CENTER_HORIZONTAL}});
    } else if (kind.empty()) {
        list->setDirection(Direction::HORIZONTAL);
        gravity = gravityOf(options.string(verticalType), {{"", Gravity::TOP},
                                                           {"Align_Bottom", Gravity::BOTTOM},
                                                           {"Align_VerticalCenter", Gravity::CENTER_VERTICAL}});
    }
    if (gravity) {
        list->setGravity(*gravity);
    }
    // The margin is stored as a whole number in this form and widened only here.
    list->setItemMargin(static_cast<float>(options.scalar<int32_t>(itemMargin, 0)));
    panel_fields::applyCommonAndSize(list, options);
}

flatbuffers::Offset<flatbuffers::Table> ListViewReader::createOptionsFromXml(pugi::xml_node element,
                                                                             flatbuffers::FlatBufferBuilder& builder) {
    const panel_fields::XmlValues panel = panel_fields::prepareXml(element, builder);
    const format::SizeValue inner = panel_readers::xmlInnerSize(element);
    // A missing attribute gives an empty string, which is still written and so satisfies the
    // required fields. All three are created before StartTable for the same reason as the panel's
    // values.
    const auto directionText = builder.CreateString(element.attribute("DirectionType").value());
    const auto horizontalText = builder.CreateString(element.attribute("HorizontalType").value());
    const auto verticalText = builder.CreateString(element.attribute("VerticalType").value());
    const auto start = builder.StartTable();
    panel_fields::addXml(builder, panel);
    builder.AddStruct(format::slot(innerSize), &inner);
    // The direction travels as text in directionType, which is what apply reads. The number is a
    // constant 0 and, being the default, normally takes no space in the table.
    builder.AddElement<int32_t>(format::slot(direction), 0, 0);
    builder.AddElement<uint8_t>(format::slot(bounceEnable), xml::isTrue(element.attribute("IsBounceEnabled")) ? 1 : 0, 0);
    // Only the leading whole number is kept, so "2.5" is stored as 2 and a missing attribute as 0.
    builder.AddElement<int32_t>(format::slot(itemMargin), xml::toInt(element.attribute("ItemMargin").value()), 0);
    builder.AddOffset(format::slot(directionType), directionText);
    builder.AddOffset(format::slot(horizontalType), horizontalText);
    builder.AddOffset(format::slot(verticalType), verticalText);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void ListViewReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    using panel_readers::json;
    // Runs the scroll, panel and widget steps before the list's own, so the settings below win
    // where both set the same property.
    ScrollViewReader::getInstance()->applyJsonOptions(widget, options, folder);
    auto* list = dynamic_cast<ax::ui::ListView*>(widget);
    if (!list) {
        return;
    }
    // The scroll reader has just set a direction with 1 as its fallback. Setting it again makes a
    // list without the key horizontal, 2, instead of vertical.
    list->setDirection(static_cast<ax::ui::ScrollView::Direction>(static_cast<int32_t>(json().getJsonFloat(options, "direction", 2))));
    list->setGravity(static_cast<ax::ui::ListView::Gravity>(json().getJsonInt(options, "gravity", 3)));
    list->setItemMargin(json().getJsonFloat(options, "itemMargin", 0));
}

void ListViewReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    auto* list = dynamic_cast<ax::ui::ListView*>(widget);
    if (!list) {
        return;
    }
    // The type check above comes first, so a widget that is not a list gets nothing. The readers
    // called here walk the same record themselves and ignore the keys they do not know, so gravity
    // and itemMargin are left for the loop below.
    ScrollViewReader::getInstance()->applyBinaryOptions(widget, record, folder);
    for (const LegacyBinaryNode& child : record.children) {
        if (child.key == "direction") {
            list->setDirection(static_cast<ax::ui::ScrollView::Direction>(textToInt(child.value)));
        } else if (child.key == "gravity") {
            list->setGravity(static_cast<ax::ui::ListView::Gravity>(textToInt(child.value)));
        } else if (child.key == "itemMargin") {
            // Keeps fractions, so "2.5" stays 2.5 here, unlike in the XML form. A key that is
            // absent leaves the list's present margin.
            list->setItemMargin(textToFloat(child.value));
        }
    }
}

}  // namespace studio
