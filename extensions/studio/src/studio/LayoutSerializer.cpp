/*
 * Builds a layout's node tree bottom up in one FlatBuffers builder that the caller lends.
 * createNodeTree picks a reader from the element's type name, lets it write the options, recurses
 * into the child elements and only then opens the node's own table, because FlatBuffers cannot
 * nest one table's construction in another's. The single instance carries state across the
 * recursion: the builder, the sheet strings, the depth and the count of dropped elements.
 */
#include "studio/LayoutSerializer.h"

#include <string>

#include "base/ObjectFactory.h"
#include "studio/LayoutFormat.h"
#include "studio/NodeReaderProtocol.h"
#include "studio/ProjectNodeReader.h"
#include "studio/ReaderRegistry.h"

namespace studio {

LayoutSerializer* LayoutSerializer::getInstance() {
    static LayoutSerializer* instance = new LayoutSerializer();
    return instance;
}

LayoutSerializer::LayoutSerializer() { registerReaders(); }

void LayoutSerializer::registerReaders() const { registerReaderClasses(); }

std::string_view LayoutSerializer::getGUIClassName(std::string_view className) {
    return format::widgetTypeName(className);
}

// Does nothing until a builder is set. The string goes straight into that builder, so a call must
// not come while a table is open there; repeated names are stored again each time.
void LayoutSerializer::addSheetFile(std::string_view sheet) {
    if (builder) {
        sheetFiles.push_back(builder->CreateString(sheet));
    }
}

// Dereferences the builder unchecked. "PanelObjectData" is cut to "Panel", which is stored as the
// class name, while the reader is looked up under the mapped name, "LayoutReader".
flatbuffers::Offset<flatbuffers::Table> LayoutSerializer::createNodeTree(pugi::xml_node element,
                                                                         std::string_view typeName) {
    flatbuffers::FlatBufferBuilder& out = *builder;
    const size_t cut = typeName.find("ObjectData");
    const std::string className(cut == std::string_view::npos ? typeName : typeName.substr(0, cut));

    NodeReaderProtocol* reader = nullptr;
    if (className == "ProjectNode") {
        reader = ProjectNodeReader::getInstance();
    } else if (className == "SimpleAudio") {
        reader = ComAudioReader::getInstance();
    } else {
        const std::string readerName = std::string(getGUIClassName(className)) + "Reader";
        reader = dynamic_cast<NodeReaderProtocol*>(ax::ObjectFactory::getInstance()->createObject(readerName));
    }
    flatbuffers::Offset<flatbuffers::Table> options;
    // Without a reader the node is still written, with its children but no options field; a reader
    // that returns a null offset leaves an empty options table instead.
    if (reader) {
        const auto data = reader->createOptionsFromXml(element, out);
        const auto start = out.StartTable();
        if (!data.IsNull()) {
            out.AddOffset(format::slot(0), data);
        }
        options = flatbuffers::Offset<flatbuffers::Table>(out.EndTable(start));
    }

    std::vector<flatbuffers::Offset<flatbuffers::Table>> children;
    // A tab control's "Children" are its tabs, which its reader has already written into its
    // options (each header and container with the tab's content): they are no nodes of their own,
    // and as nodes of type "TabItem", which no reader reads, they would make the file unloadable.
    const pugi::xml_node childElements = className == "TabControl" ? pugi::xml_node() : element.child("Children");
    ++_depth;
    for (pugi::xml_node child : childElements.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        // The root counts as level 1, so level 48 is the last one written. A dropped element adds
        // one to the count, whatever it contains.
        if (_depth >= kMaxTreeDepth) {
            ++droppedTooDeep;
            continue;
        }
        const pugi::xml_attribute ctype = child.attribute("ctype");
        children.push_back(createNodeTree(child, ctype ? std::string_view(ctype.value()) : "NodeObjectData"));
    }
    --_depth;

    const auto customClassName = out.CreateString(element.attribute("CustomClassName").value());
    const auto childList = out.CreateVector(children);
    const auto classNameText = out.CreateString(className);
    const auto start = out.StartTable();
    out.AddOffset(format::slot(format::node_tree::customClassName), customClassName);
    if (!options.IsNull()) {
        out.AddOffset(format::slot(format::node_tree::options), options);
    }
    out.AddOffset(format::slot(format::node_tree::children), childList);
    out.AddOffset(format::slot(format::node_tree::classname), classNameText);
    return flatbuffers::Offset<flatbuffers::Table>(out.EndTable(start));
}

}  // namespace studio
