/*
 * Moves the common node options between their stored forms and live nodes. Editor XML is first
 * read into a plain values struct, which is then written as a FlatBuffers table; at load time such
 * a table is read back into the same struct and applied to a node. The struct is thus the meeting
 * point of both directions, and a new option has to be handled on each side of it. One shared
 * reader instance serves all callers and keeps no data between calls. The small XML helpers fix
 * how text becomes booleans, numbers and bytes, and the panel readers use them as well.
 */
#include "studio/NodeReader.h"

#include <cstdlib>

#include "base/Color3B.h"
#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "base/Size.h"
#include "base/Utils.h"
#include "base/Vec2.h"
#include "studio/ComExtensionData.h"
#include "studio/LayoutComponentApply.h"
#include "ui/LayoutComponent.h"

namespace studio {

namespace node_reader {
// Constructed during static initialization, so the name and creator are handed over before main
// starts. The text has to stay the type name "Node" plus "Reader", because readers are looked up
// by that string.
const ax::ObjectFactory::TInfo registration("NodeReader", &NodeReader::createInstance);
}  // namespace node_reader

namespace xml {

// The comparison is case-sensitive, so "true" and "1" both read as false, as does a missing
// attribute.
bool isTrue(pugi::xml_attribute attribute) { return attribute && std::string_view(attribute.value()) == "True"; }

int32_t toInt(const char* text) {
    // atoi's reading without its overflow: the leading number, kept to its low 32 bits.
    const long long number = std::strtoll(text, nullptr, 10);
    // Going through unsigned types drops the high bits instead of clamping: "4294967297" becomes 1
    // and "4294967295" becomes -1. Text beyond the 64-bit range is first clamped by strtoll, so a
    // huge positive number also ends as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(number)));
}

float toFloat(const char* text) { return static_cast<float>(ax::utils::atof(text)); }

float floatAttribute(pugi::xml_node element, const char* name, float fallback) {
    // Asking an empty pugi element for an attribute gives an empty attribute, so a missing child
    // element yields the fallback too and callers need no check of their own. An attribute that is
    // present but has no number does not use the fallback.
    const pugi::xml_attribute value = element.attribute(name);
    return value ? toFloat(value.value()) : fallback;
}

uint8_t byteAttribute(pugi::xml_node element, const char* name) {
    const pugi::xml_attribute value = element.attribute(name);
    // Values wrap instead of clamping: "256" gives 0 and "-1" gives 255.
    return static_cast<uint8_t>(value ? (toInt(value.value()) & 0xFF) : 255);
}

}  // namespace xml

NodeReader* NodeReader::getInstance() {
    // Made on the first call and never deleted, so the pointer stays valid until the program ends.
    static NodeReader* instance = new NodeReader();
    return instance;
}

ax::Object* NodeReader::createInstance() { return getInstance(); }

void NodeReader::attachExtensionData(ax::Node* node, std::string_view customProperty, int32_t actionTag) {
    ComExtensionData* data = ComExtensionData::create();
    data->setCustomProperty(customProperty);
    data->setActionTag(actionTag);
    // The old component is taken off before the new one goes on, so applying options twice to one
    // node leaves a single component with the later values.
    if (node->getComponent(ComExtensionData::COMPONENT_NAME)) {
        node->removeComponent(ComExtensionData::COMPONENT_NAME);
    }
    node->addComponent(data);
}

void NodeReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    if (!node) {
        return;
    }
    // The whole table is copied into values first, with defaults filled in for absent fields, so
    // the steps below need no presence checks except for the layout component.
    const format::WidgetOptionsValues values = format::readWidgetOptions(format::TableView(options));
    node->setCascadeColorEnabled(values.cascadeColorEnabled);
    node->setCascadeOpacityEnabled(values.cascadeOpacityEnabled);
    node->setName(values.name);
    node->setPosition(ax::Vec2(values.position.x, values.position.y));
    // This and the similar checks below skip the setter when the value is the default. The node
    // then keeps what it had: a node already scaled to 2 stays at 2 when the options say 1.
    // Position, anchor, size, colour and tag are set regardless.
    if (values.scale.x != 1) {
        node->setScaleX(values.scale.x);
    }
    if (values.scale.y != 1) {
        node->setScaleY(values.scale.y);
    }
    if (values.rotationSkew.x != 0) {
        node->setRotationSkewX(values.rotationSkew.x);
    }
    if (values.rotationSkew.y != 0) {
        node->setRotationSkewY(values.rotationSkew.y);
    }
    node->setAnchorPoint(ax::Vec2(values.anchorPoint.x, values.anchorPoint.y));
    if (values.zOrder != 0) {
        node->setLocalZOrder(values.zOrder);
    }
    if (!values.visible) {
        node->setVisible(false);
    }
    node->setContentSize(ax::Size(values.size.width, values.size.height));
    if (values.alpha != 255) {
        node->setOpacity(values.alpha);
    }
    node->setColor(ax::Color3B(values.color.r, values.color.g, values.color.b));
    node->setTag(values.tag);
    attachExtensionData(node, values.customProperty, values.actionTag);
    // Comes last, so the layout settings meet a node that already has its position, anchor and
    // size from the same options.
    if (values.layoutComponent) {
        applyLayoutComponentValues(node, *values.layoutComponent);
    }
}

void NodeReader::applyLayoutComponent(ax::Node* node, const flatbuffers::Table* options) {
    // Reads just the nested layout table, for callers that set the other options themselves. A
    // table without that field leaves the node untouched.
    const format::TableView layout = format::TableView(options).table(format::widget_options::layoutComponent);
    if (node && layout) {
        applyLayoutComponentValues(node, format::readLayoutComponent(layout));
    }
}

ax::Node* NodeReader::createNodeFromOptions(const flatbuffers::Table* options) {
    ax::Node* node = ax::Node::create();
    applyOptions(node, options);
    return node;
}

format::WidgetOptionsValues NodeReader::readXmlOptions(pugi::xml_node element) {
    // Attributes and child elements may come in any order, since each is matched by name and
    // unknown names are ignored. What the element does not mention keeps the struct's own default.
    format::WidgetOptionsValues values;
    format::LayoutComponentValues layout;
    for (pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        const char* text = attribute.value();
        if (name == "Name") {
            values.name = text;
        } else if (name == "ActionTag") {
            values.actionTag = xml::toInt(text);
        } else if (name == "Tag") {
            values.tag = xml::toInt(text);
        } else if (name == "ZOrder") {
            values.zOrder = xml::toInt(text);
        } else if (name == "Alpha") {
            // Keeps the low 8 bits, so "256" gives 0 rather than full opacity.
            values.alpha = static_cast<uint8_t>(xml::toInt(text) & 0xFF);
        } else if (name == "RotationSkewX") {
            values.rotationSkew.x = xml::toFloat(text);
        } else if (name == "RotationSkewY") {
            values.rotationSkew.y = xml::toFloat(text);
        } else if (name == "FlipX") {
            values.flipX = xml::isTrue(attribute);
        } else if (name == "FlipY") {
            values.flipY = xml::isTrue(attribute);
        } else if (name == "VisibleForFrame") {
            values.visible = xml::isTrue(attribute);
        } else if (name == "TouchEnable") {
            values.touchEnabled = xml::isTrue(attribute);
        } else if (name == "UserData") {
            values.customProperty = text;
        } else if (name == "FrameEvent") {
            values.frameEvent = text;
        } else if (name == "CallBackType") {
            values.callBackType = text;
        } else if (name == "CallBackName") {
            values.callBackName = text;
        } else if (name == "CascadeColorEnabled") {
            values.cascadeColorEnabled = xml::isTrue(attribute);
        } else if (name == "CascadeOpacityEnabled") {
            values.cascadeOpacityEnabled = xml::isTrue(attribute);
        } else if (name == "PositionPercentXEnabled") {
            layout.positionXPercentEnabled = xml::isTrue(attribute);
        } else if (name == "PositionPercentYEnabled") {
            layout.positionYPercentEnabled = xml::isTrue(attribute);
        } else if (name == "PercentWidthEnabled") {
            layout.sizeXPercentEnabled = xml::isTrue(attribute);
        } else if (name == "PercentHeightEnabled") {
            layout.sizeYPercentEnabled = xml::isTrue(attribute);
        } else if (name == "StretchWidthEnable") {
            layout.stretchHorizontalEnabled = xml::isTrue(attribute);
        } else if (name == "StretchHeightEnable") {
            layout.stretchVerticalEnabled = xml::isTrue(attribute);
        } else if (name == "HorizontalEdge") {
            layout.horizontalEdge = text;
        } else if (name == "VerticalEdge") {
            layout.verticalEdge = text;
        } else if (name == "LeftMargin") {
            layout.leftMargin = xml::toFloat(text);
        } else if (name == "RightMargin") {
            layout.rightMargin = xml::toFloat(text);
        } else if (name == "TopMargin") {
            layout.topMargin = xml::toFloat(text);
        } else if (name == "BottomMargin") {
            layout.bottomMargin = xml::toFloat(text);
        }
    }
    using xml::byteAttribute;
    const auto number = xml::floatAttribute;
    for (pugi::xml_node child : element.children()) {
        const std::string_view name = child.name();
        if (name == "Size") {
            values.size = {number(child, "X", 0), number(child, "Y", 0)};
        } else if (name == "Scale") {
            // A missing axis means unscaled, hence 1, while the other pairs here fall back to 0.
            values.scale = {number(child, "ScaleX", 1), number(child, "ScaleY", 1)};
        } else if (name == "ColorValue") {
            // The values are positional, alpha first. A channel that is left out counts as 255, so
            // an element with only R="10" gives alpha 255 and the colour (10, 255, 255).
            values.color = {byteAttribute(child, "A"), byteAttribute(child, "R"), byteAttribute(child, "G"),
                            byteAttribute(child, "B")};
        } else if (name == "Position") {
            values.position = {number(child, "X", 0), number(child, "Y", 0)};
        } else if (name == "AnchorPoint") {
            // The editor stores the anchor under ScaleX and ScaleY as well, but here a missing
            // axis is 0.
            values.anchorPoint = {number(child, "ScaleX", 0), number(child, "ScaleY", 0)};
        } else if (name == "PrePosition") {
            layout.positionXPercent = number(child, "X", 0);
            layout.positionYPercent = number(child, "Y", 0);
        } else if (name == "PreSize") {
            layout.sizeXPercent = number(child, "X", 0);
            layout.sizeYPercent = number(child, "Y", 0);
        }
    }
    // Stored after both loops because each fills part of it: attributes give the switches, edges
    // and margins, children the percentages. It is set even when the element has none of these, so
    // options read from XML carry a layout component in every case.
    values.layoutComponent = std::move(layout);
    return values;
}

flatbuffers::Offset<flatbuffers::Table> NodeReader::createOptionsFromXml(pugi::xml_node element,
                                                                         flatbuffers::FlatBufferBuilder& builder) {
    // The builder must have no table open at this point, since FlatBuffers does not allow a table
    // or string to be written inside an unfinished one. The returned offset has meaning only
    // within this builder.
    format::WidgetOptionsValues values = readXmlOptions(element);
    values.ignoreSize = false;
    return format::writeWidgetOptions(builder, values, false);
}

}  // namespace studio
