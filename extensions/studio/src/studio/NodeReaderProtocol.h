// The interface of every layout node reader: one instance per reader class, found by name in the
// object factory (type name + "Reader").
#pragma once

#include <string_view>

#include <flatbuffers/flatbuffers.h>
#include <pugixml.hpp>

#include "studio/Forward.h"
#include "studio/LayoutFormat.h"

namespace studio {

class NodeReaderProtocol {
public:
    virtual ~NodeReaderProtocol() = default;

    // The custom class name of the node about to be created; no reader here uses it.
    virtual void setCustomClassName(std::string_view className) { (void)className; }
    // Writes this reader's options table from the editor's XML element of one object.
    virtual flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                         flatbuffers::FlatBufferBuilder& builder) = 0;
    // Applies an options table (null reads every field as its default) to an existing node.
    virtual void applyOptions(ax::Node* node, const flatbuffers::Table* options) = 0;
    // A new node (autoreleased) for the options, or null.
    virtual ax::Node* createNodeFromOptions(const flatbuffers::Table* options) = 0;
    // The field list of this reader's options table, which every file is verified against before
    // any reader reads it.
    virtual const format::TableSpec& optionsSpec() const = 0;
};

}  // namespace studio
