// The reader of plain "Node" layout nodes, whose options table is WidgetOptions itself; every
// non-widget reader hands its field-0 WidgetOptions to this one.
#pragma once

#include "base/Object.h"
#include "studio/Forward.h"
#include "studio/LayoutFormat.h"
#include "studio/NodeReaderProtocol.h"

namespace studio {

class NodeReader : public ax::Object, public NodeReaderProtocol {
public:
    static NodeReader* getInstance();
    // The same instance, as the object factory's creator.
    static ax::Object* createInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return format::kWidgetOptions; }

    // The layout component settings of WidgetOptions, when the table has them.
    void applyLayoutComponent(ax::Node* node, const flatbuffers::Table* options);

    // The editor's XML of one object read into WidgetOptions values (callbacks left out), as
    // the XML conversions of the node and widget readers share it.
    static format::WidgetOptionsValues readXmlOptions(pugi::xml_node element);
    // Replaces the node's "ComExtensionData" component by one holding the property and tag.
    static void attachExtensionData(ax::Node* node, std::string_view customProperty, int32_t actionTag);

private:
    NodeReader() = default;
};

// XML attribute values as the conversions read them: true only for the exact text "True";
// numbers by C conversion of the leading text (0 when there is none).
namespace xml {
bool isTrue(pugi::xml_attribute attribute);
int32_t toInt(const char* text);
float toFloat(const char* text);
// The attribute of a child element as a float, or `fallback` when it is missing.
float floatAttribute(pugi::xml_node element, const char* name, float fallback);
// The attribute's low 8 bits, or 255 when it is missing.
uint8_t byteAttribute(pugi::xml_node element, const char* name);
}  // namespace xml

}  // namespace studio
