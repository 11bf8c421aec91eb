/*
 * Sets the options that widgets have in common, from a layout's options table, from legacy JSON or
 * from a legacy key/value record. The table and JSON paths each read a complete object and set the
 * widget directly. The record path sees one key at a time, so it collects paired values in members
 * between beginBasicOptions and endBasicOptions. Those members belong to the one shared instance,
 * so a record must be ended before the next one begins. Other readers call this instance for the
 * common part and then set whatever must differ, since a later setter replaces an earlier one.
 */
#include "studio/WidgetReader.h"

#include <cstdlib>
#include <string>

#include "base/Director.h"
#include "base/ObjectFactory.h"
#include "base/Size.h"
#include "base/Utils.h"
#include "studio/JsonDictionary.h"
#include "studio/LayoutComponentApply.h"
#include "studio/NodeReader.h"
#include "ui/LayoutParameter.h"
#include "ui/Widget.h"

namespace studio {

namespace widget_reader {

const ax::ObjectFactory::TInfo registration("WidgetReader", &WidgetReader::createInstance);

// The helpers below go through this one dictionary and pass the caller's fallback along, so the
// default for a missing key is visible at each call.
const JsonDictionary& json() { return *JsonDictionary::getInstance(); }

bool jsonBool(const rapidjson::Value& object, const char* key, bool fallback) {
    return json().getJsonBool(object, key, fallback);
}
int32_t jsonInt(const rapidjson::Value& object, const char* key, int32_t fallback) {
    return json().getJsonInt(object, key, fallback);
}
float jsonFloat(const rapidjson::Value& object, const char* key, float fallback) {
    return json().getJsonFloat(object, key, fallback);
}
const char* jsonString(const rapidjson::Value& object, const char* key, const char* fallback) {
    return json().getJsonString(object, key, fallback);
}
bool jsonHas(const rapidjson::Value& object, const char* key) { return json().hasJsonMember(object, key); }

}  // namespace widget_reader

// The converters are function members, and textToBool calls textToInt through the member, so
// replacing textToInt also changes how flags are read. A flag is true for the number 1 alone: "1"
// is true, while "0" and "2" are false. The lambda captures this, so it is tied to this very
// object. The text is copied into a std::string first because a string_view need not end with a
// null character, which a C string parser relies on.
WidgetReader::WidgetReader() {
    textToInt = [](std::string_view text) { return xml::toInt(std::string(text).c_str()); };
    textToBool = [this](std::string_view text) { return textToInt(text) == 1; };
    textToFloat = [](std::string_view text) { return xml::toFloat(std::string(text).c_str()); };
}

WidgetReader* WidgetReader::getInstance() {
    static WidgetReader* instance = new WidgetReader();
    return instance;
}

ax::Object* WidgetReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> WidgetReader::createOptionsFromXml(pugi::xml_node element,
                                                                           flatbuffers::FlatBufferBuilder& builder) {
    format::WidgetOptionsValues values = NodeReader::readXmlOptions(element);
    // Overrides what was read from the element, so tables written here don't ask for an ignored
    // size.
    values.ignoreSize = false;
    return format::writeWidgetOptions(builder, values, true);
}

// Order matters here, because several properties are set twice and the last call decides. A reader
// that needs another size, colour or ignore-size state has to set it after this method returns, as
// the text, button, image and panel readers do.
void WidgetReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    auto* widget = dynamic_cast<ax::ui::Widget*>(node);
    if (!widget) {
        return;
    }
    const format::WidgetOptionsValues values = format::readWidgetOptions(format::TableView(options));
    widget->setCascadeColorEnabled(values.cascadeColorEnabled);
    widget->setCascadeOpacityEnabled(values.cascadeOpacityEnabled);
    // A temporary anchor for the calls that follow. The stored anchor point replaces it further
    // down.
    widget->setAnchorPoint(ax::Vec2(0, 0));
    widget->setKeepCustomSize(true);
    widget->setIgnoreSize(values.ignoreSize);
    widget->setKeepCustomSize(false);
    widget->setLayoutComponentEnabled(true);
    // Whatever ignoreSize the options held, the widget leaves this step with its size not ignored,
    // and the stored size is set right after. TextReader turns ignoring back on for labels without
    // a custom size.
    widget->setIgnoreSize(false);
    widget->setContentSize(ax::Size(values.size.width, values.size.height));
    widget->setTag(values.tag);
    widget->setActionTag(values.actionTag);
    NodeReader::attachExtensionData(widget, values.customProperty, values.actionTag);
    widget->setTouchEnabled(values.touchEnabled);
    widget->setName(values.name);
    widget->setPosition(ax::Vec2(values.position.x, values.position.y));
    widget->setScaleX(values.scale.x);
    widget->setScaleY(values.scale.y);
    widget->setRotationSkewX(values.rotationSkew.x);
    widget->setRotationSkewY(values.rotationSkew.y);
    widget->setVisible(values.visible);
    widget->setLocalZOrder(values.zOrder);
    widget->setColor(ax::Color3B(values.color.r, values.color.g, values.color.b));
    widget->setOpacity(values.alpha);
    widget->setAnchorPoint(ax::Vec2(values.anchorPoint.x, values.anchorPoint.y));
    widget->setFlippedX(values.flipX);
    widget->setFlippedY(values.flipY);
    widget->setCallbackType(values.callBackType);
    widget->setCallbackName(values.callBackName);
    // Layout component values are optional. They are applied last, when the size, position and
    // anchor point above are already in place, and a table without them leaves the component as it
    // is.
    if (values.layoutComponent) {
        applyLayoutComponentValues(widget, *values.layoutComponent);
    }
}

void WidgetReader::applyLayoutComponentOptions(ax::ui::Widget* widget, const flatbuffers::Table* options) {
    NodeReader::getInstance()->applyLayoutComponent(widget, options);
}

// Used for plain "Widget" nodes. The new widget goes through the same applyOptions as an existing
// one, so both end up with the same settings.
ax::Node* WidgetReader::createNodeFromOptions(const flatbuffers::Table* options) {
    ax::ui::Widget* widget = ax::ui::Widget::create();
    applyOptions(widget, options);
    return widget;
}

// --- Legacy JSON -------------------------------------------------------------------------------

void WidgetReader::applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) {
    using namespace widget_reader;
    // A null widget or a value that isn't a JSON object changes nothing. Opacity, colour, anchor
    // point and flips are not read here: they belong to applyJsonColorOptions, which a derived
    // reader calls once its own fields are set.
    if (!widget || !options.IsObject()) {
        return;
    }
    // A missing "ignoreSize" keeps the widget's present state, and "visible" below works the same
    // way. Most other keys write their fallback when missing, so reading a record into a used
    // widget resets those properties.
    if (jsonHas(options, "ignoreSize")) {
        widget->setIgnoreSize(jsonBool(options, "ignoreSize", false));
    }
    widget->setSizeType(static_cast<ax::ui::Widget::SizeType>(jsonInt(options, "sizeType", 0)));
    widget->setPositionType(static_cast<ax::ui::Widget::PositionType>(jsonInt(options, "positionType", 0)));
    widget->setSizePercent(ax::Vec2(jsonFloat(options, "sizePercentX", 0), jsonFloat(options, "sizePercentY", 0)));
    widget->setPositionPercent(
        ax::Vec2(jsonFloat(options, "positionPercentX", 0), jsonFloat(options, "positionPercentY", 0)));
    // With adaptScreen on, the window size takes the place of the record's width and height, which
    // are then not read.
    if (jsonHas(options, "adaptScreen") && jsonBool(options, "adaptScreen", false)) {
        widget->setContentSize(ax::Director::getInstance()->getWinSize());
    } else {
        widget->setContentSize(ax::Size(jsonFloat(options, "width", 0), jsonFloat(options, "height", 0)));
    }
    widget->setTag(jsonInt(options, "tag", 0));
    widget->setActionTag(jsonInt(options, "actiontag", 0));
    widget->setTouchEnabled(jsonBool(options, "touchAble", false));
    widget->setName(jsonString(options, "name", "default"));
    widget->setPosition(ax::Vec2(jsonFloat(options, "x", 0), jsonFloat(options, "y", 0)));
    widget->setScaleX(jsonFloat(options, "scaleX", 1));
    widget->setScaleY(jsonFloat(options, "scaleY", 1));
    widget->setRotation(jsonFloat(options, "rotation", 0));
    if (jsonHas(options, "visible")) {
        widget->setVisible(jsonBool(options, "visible", true));
    }
    widget->setLocalZOrder(jsonInt(options, "ZOrder", 0));
    // Type 1 makes a linear parameter and type 2 a relative one. With another type, or without an
    // object here, the widget keeps the layout parameter it had.
    const auto layout = options.FindMember("layoutParameter");
    if (layout != options.MemberEnd() && layout->value.IsObject()) {
        const rapidjson::Value& parameter = layout->value;
        const ax::ui::Margin margin(jsonFloat(parameter, "marginLeft", 0), jsonFloat(parameter, "marginTop", 0),
                                    jsonFloat(parameter, "marginRight", 0), jsonFloat(parameter, "marginDown", 0));
        const int32_t type = jsonInt(parameter, "type", 0);
        if (type == 1) {
            auto* linear = ax::ui::LinearLayoutParameter::create();
            linear->setGravity(static_cast<ax::ui::LinearLayoutParameter::LinearGravity>(jsonInt(parameter, "gravity", 0)));
            linear->setMargin(margin);
            widget->setLayoutParameter(linear);
        } else if (type == 2) {
            auto* relative = ax::ui::RelativeLayoutParameter::create();
            relative->setRelativeName(jsonString(parameter, "relativeName", ""));
            relative->setRelativeToWidgetName(jsonString(parameter, "relativeToName", ""));
            relative->setAlign(static_cast<ax::ui::RelativeLayoutParameter::RelativeAlign>(jsonInt(parameter, "align", 0)));
            relative->setMargin(margin);
            widget->setLayoutParameter(relative);
        }
    }
}

// Colour and flips are written on each call, with white and unflipped as fallbacks, while opacity
// and anchor point change only when the record has them.
void WidgetReader::applyJsonColorOptions(ax::ui::Widget* widget, const rapidjson::Value& options) {
    using namespace widget_reader;
    if (!widget || !options.IsObject()) {
        return;
    }
    if (jsonHas(options, "opacity")) {
        widget->setOpacity(static_cast<uint8_t>(jsonInt(options, "opacity", 255) & 0xFF));
    }
    // Only the low eight bits of the number are kept: 255 stays 255, 256 becomes 0 and -1 becomes
    // 255. A missing channel counts as 255.
    auto channel = [&](const char* key) { return static_cast<uint8_t>(jsonInt(options, key, 255) & 0xFF); };
    widget->setColor(ax::Color3B(channel("colorR"), channel("colorG"), channel("colorB")));
    // One coordinate is enough. The other one keeps its present value: with an anchor of (0.5,
    // 0.5) and a record holding only anchorPointX = 0, the result is (0, 0.5).
    if (jsonHas(options, "anchorPointX") || jsonHas(options, "anchorPointY")) {
        const ax::Vec2 current = widget->getAnchorPoint();
        widget->setAnchorPoint(ax::Vec2(jsonFloat(options, "anchorPointX", current.x),
                                        jsonFloat(options, "anchorPointY", current.y)));
    }
    widget->setFlippedX(jsonBool(options, "flipX", false));
    widget->setFlippedY(jsonBool(options, "flipY", false));
}

// The folder is joined without adding a separator, so it must bring its own: "ui/" and "a.png"
// give "ui/a.png" for type 0, while type 1 gives "a.png".
std::string WidgetReader::resourcePath(const rapidjson::Value& options, const char* key, int32_t resourceType, std::string_view folder) {
    const char* name = widget_reader::jsonString(options, key, nullptr);
    if (!name) {
        return {};
    }
    if (resourceType == 0) {
        return std::string(folder) + name;
    }
    return resourceType == 1 ? std::string(name) : std::string();
}

// --- Legacy binary -----------------------------------------------------------------------------

std::string WidgetReader::resourcePath(const LegacyBinaryNode& record, int32_t resourceType, std::string_view folder) {
    if (record.children.empty()) {
        return {};
    }
    // The name is taken from the first child, whatever its key, and later children are not looked
    // at. The length test turns "ab" away and lets "a.b" through.
    const std::string& name = record.children.front().value;
    if (name.size() <= 2) {
        return {};
    }
    if (resourceType == 0) {
        return std::string(folder) + name;
    }
    return resourceType == 1 ? name : std::string();
}

// Opens a record. Position, opacity and anchor point start from the widget, so a record without
// those keys writes back what the widget already had. Size, percentages and colour start from
// fixed values instead. Calling this after some keys were applied would discard the values
// buffered for them.
void WidgetReader::beginBasicOptions(ax::ui::Widget* widget) {
    // Every record starts from nothing of the record read before it: a record without a size
    // or percent key must not inherit the previous widget's.
    _sizePercent = ax::Vec2();
    _positionPercent = ax::Vec2();
    _width = 0;
    _height = 0;
    _adaptScreen = false;
    _position = widget->getPosition();
    _color = ax::Color3B(255, 255, 255);
    // The widget turns white at once. The same member is written again at the end of the record,
    // so a record without colour keys leaves a white widget.
    widget->setColor(_color);
    _opacity = widget->getOpacity();
    _anchorPoint = widget->getAnchorPoint();
}

// Closes a record by writing the buffered values. By now the record's keys have been seen, so the
// result for these values doesn't depend on the order in which they came.
void WidgetReader::endBasicOptions(ax::ui::Widget* widget) {
    widget->setPositionPercent(_positionPercent);
    widget->setSizePercent(_sizePercent);
    // Replaces both buffered lengths, so "width" and "height" have no effect in a record that
    // adapts to the screen, wherever they stand in it.
    if (_adaptScreen) {
        const ax::Size window = ax::Director::getInstance()->getWinSize();
        _width = window.width;
        _height = window.height;
    }
    widget->setColor(_color);
    // The buffer is a wider integer and is cut to eight bits only here, so 256 becomes 0.
    widget->setOpacity(static_cast<uint8_t>(_opacity & 0xFF));
    // A widget that ignores its size keeps its own. For the others a record without size keys
    // gives 0 by 0, because beginBasicOptions cleared both lengths.
    if (!widget->isIgnoringSize()) {
        widget->setContentSize(ax::Size(_width, _height));
    }
    widget->setPosition(_position);
    widget->setAnchorPoint(_anchorPoint);
}

// Properties carried by a single key are set on the widget straight away. Keys that hold one half
// of a pair, such as "x" or "sizePercentY", go to the members, because the setters take both
// halves together. A false result tells the caller that the key is not a common one and may be one
// of its own.
bool WidgetReader::applyBasicOption(ax::ui::Widget* widget, const LegacyBinaryNode& child) {
    const std::string& key = child.key;
    const std::string_view value = child.value;
    if (key == "ignoreSize") {
        widget->setIgnoreSize(textToBool(value));
    } else if (key == "sizeType") {
        widget->setSizeType(static_cast<ax::ui::Widget::SizeType>(textToInt(value)));
    } else if (key == "positionType") {
        widget->setPositionType(static_cast<ax::ui::Widget::PositionType>(textToInt(value)));
    } else if (key == "sizePercentX") {
        _sizePercent.x = textToFloat(value);
    } else if (key == "sizePercentY") {
        _sizePercent.y = textToFloat(value);
    } else if (key == "positionPercentX") {
        _positionPercent.x = textToFloat(value);
    } else if (key == "positionPercentY") {
        _positionPercent.y = textToFloat(value);
    } else if (key == "width") {
        _width = textToFloat(value);
    } else if (key == "height") {
        _height = textToFloat(value);
    } else if (key == "tag") {
        widget->setTag(textToInt(value));
    } else if (key == "actiontag") {
        widget->setActionTag(textToInt(value));
    } else if (key == "touchAble") {
        widget->setTouchEnabled(textToBool(value));
    } else if (key == "name") {
        // An empty name becomes "default", the same name the JSON path gives to a record without
        // one.
        widget->setName(value.empty() ? std::string_view("default") : value);
    } else if (key == "x") {
        _position.x = textToFloat(value);
    } else if (key == "y") {
        _position.y = textToFloat(value);
    } else if (key == "scaleX") {
        widget->setScaleX(textToFloat(value));
    } else if (key == "scaleY") {
        widget->setScaleY(textToFloat(value));
    } else if (key == "rotation") {
        widget->setRotation(textToFloat(value));
    } else if (key == "visible") {
        widget->setVisible(textToBool(value));
    } else if (key == "ZOrder") {
        widget->setLocalZOrder(textToInt(value));
    } else if (key == "layoutParameter") {
        // Entries may come in any order, so "align" can arrive before "type". Both kinds are
        // therefore filled side by side, and the choice is made after the loop.
        auto* linear = ax::ui::LinearLayoutParameter::create();
        auto* relative = ax::ui::RelativeLayoutParameter::create();
        ax::ui::Margin margin;
        int32_t type = 0;
        for (const LegacyBinaryNode& entry : child.children) {
            const std::string_view text = entry.value;
            if (entry.key == "type") {
                type = textToInt(text);
            } else if (entry.key == "gravity") {
                linear->setGravity(static_cast<ax::ui::LinearLayoutParameter::LinearGravity>(textToInt(text)));
            } else if (entry.key == "relativeName") {
                relative->setRelativeName(text);
            } else if (entry.key == "relativeToName") {
                relative->setRelativeToWidgetName(text);
            } else if (entry.key == "align") {
                relative->setAlign(static_cast<ax::ui::RelativeLayoutParameter::RelativeAlign>(textToInt(text)));
            } else if (entry.key == "marginLeft") {
                margin.left = textToFloat(text);
            } else if (entry.key == "marginTop") {
                margin.top = textToFloat(text);
            } else if (entry.key == "marginRight") {
                margin.right = textToFloat(text);
            } else if (entry.key == "marginDown") {
                margin.bottom = textToFloat(text);
            }
        }
        // The margin is complete only after the loop, and both candidates get it because it
        // doesn't depend on the type. Types other than 1 and 2 leave the widget's layout parameter
        // unchanged.
        linear->setMargin(margin);
        relative->setMargin(margin);
        if (type == 1) {
            widget->setLayoutParameter(linear);
        } else if (type == 2) {
            widget->setLayoutParameter(relative);
        }
    } else {
        return false;
    }
    return true;
}

// Tries the common keys first and then the additional ones. Colour, opacity, anchor point and the
// screen flag are buffered, so they reach the widget only when endBasicOptions runs. The flips are
// set at once.
bool WidgetReader::applyDerivedBasicOption(ax::ui::Widget* widget, const LegacyBinaryNode& child) {
    if (applyBasicOption(widget, child)) {
        return true;
    }
    const std::string& key = child.key;
    const std::string_view value = child.value;
    if (key == "opacity") {
        _opacity = textToInt(value);
    } else if (key == "colorR") {
        // The cast keeps the low eight bits, so 256 ends up as 0.
        _color.r = static_cast<uint8_t>(textToInt(value));
    } else if (key == "colorG") {
        _color.g = static_cast<uint8_t>(textToInt(value));
    } else if (key == "colorB") {
        _color.b = static_cast<uint8_t>(textToInt(value));
    } else if (key == "flipX") {
        widget->setFlippedX(textToBool(value));
    } else if (key == "flipY") {
        widget->setFlippedY(textToBool(value));
    } else if (key == "anchorPointX") {
        _anchorPoint.x = textToFloat(value);
    } else if (key == "anchorPointY") {
        _anchorPoint.y = textToFloat(value);
    } else if (key == "adaptScreen") {
        _adaptScreen = textToBool(value);
    } else {
        return false;
    }
    return true;
}

// The complete pass for a plain widget: begin, one call per child, end. It uses the smaller key
// set, so colour, opacity, anchor point and adaptScreen keys are passed over. The result of
// applyBasicOption is dropped, which means unknown keys are skipped silently.
void WidgetReader::applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) {
    if (!widget) {
        return;
    }
    beginBasicOptions(widget);
    for (const LegacyBinaryNode& child : record.children) {
        applyBasicOption(widget, child);
    }
    endBasicOptions(widget);
}

}  // namespace studio
