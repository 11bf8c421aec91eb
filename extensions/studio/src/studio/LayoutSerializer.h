// Converts the layout editor's XML scene elements into the binary layout tables: each node
// reader converts its own options, and the serializer builds the node tree around them.
#pragma once

#include <string_view>
#include <vector>

#include <flatbuffers/flatbuffers.h>
#include <pugixml.hpp>

namespace studio {

class LayoutSerializer {
public:
    // The one serializer; created on first use, when it files the common readers' names with
    // the object factory.
    static LayoutSerializer* getInstance();

    // The node tree of the element (of editor type `typeName`, such as "PanelObjectData") and
    // its descendants, written into `builder`; set the builder first.
    flatbuffers::Offset<flatbuffers::Table> createNodeTree(pugi::xml_node element, std::string_view typeName);
    // The widget class name an editor class name stands for ("Panel" is "Layout", ...).
    static std::string_view getGUIClassName(std::string_view className);

    // Files the common readers' names with the object factory again (a name filed already keeps
    // its creator): a conversion started after the factory was emptied finds its readers.
    void registerReaders() const;

    // A sprite sheet a converted node refers to; it becomes one of the file's textures.
    void addSheetFile(std::string_view sheet);

    // Sprite-sheet files the converted nodes referred to, as strings of `builder`.
    std::vector<flatbuffers::Offset<flatbuffers::String>> sheetFiles;
    // When set, an image whose "Type" is "MarkedSubImage" is converted as a plain file.
    bool treatMarkedSubImageAsFile = false;
    // The builder every table of the conversion is written into; not owned.
    flatbuffers::FlatBufferBuilder* builder = nullptr;
    // Elements left out because they nest deeper than a layout file may (kMaxTreeDepth); the
    // compiler refuses a source that has any.
    size_t droppedTooDeep = 0;

    // Node trees nest at most this deep, so that the file passes the loader's verifier (64
    // tables, four of them per node's options) and no conversion exhausts the stack.
    static constexpr size_t kMaxTreeDepth = 48;

private:
    LayoutSerializer();

    size_t _depth = 0;
};

}  // namespace studio
