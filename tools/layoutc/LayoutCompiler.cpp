#include "LayoutCompiler.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <flatbuffers/flatbuffers.h>
#include <pugixml.hpp>

#include "ActionSectionWriter.h"
#include "studio/LayoutFormat.h"
#include "studio/LayoutSerializer.h"
#include "studio/SceneLoader.h"
#include "WholeFile.h"

namespace layoutc {

namespace layout_compiler {

pugi::xml_node rootObject(const pugi::xml_document& document) {
    const pugi::xml_node found = document.find_node(
        [](pugi::xml_node node) { return node.type() == pugi::node_element && std::string_view(node.name()) == "ObjectData"; });
    return found ? found : document.document_element();
}

pugi::xml_node firstElement(const pugi::xml_document& document, std::string_view name) {
    return document.find_node(
        [name](pugi::xml_node node) { return node.type() == pugi::node_element && std::string_view(node.name()) == name; });
}

}  // namespace layout_compiler

CompileResult compileLayout(std::string_view xmlText) {
    CompileResult result;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xmlText.data(), xmlText.size());
    if (!parsed) {
        result.error = std::string("not well-formed XML: ") + parsed.description() + " at byte " +
                       std::to_string(parsed.offset);
        return result;
    }
    const pugi::xml_node root = layout_compiler::rootObject(document);
    if (!root) {
        result.error = "no root object";
        return result;
    }
    flatbuffers::FlatBufferBuilder builder;
    studio::LayoutSerializer* serializer = studio::LayoutSerializer::getInstance();
    serializer->registerReaders();
    serializer->builder = &builder;
    serializer->sheetFiles.clear();
    serializer->droppedTooDeep = 0;
    const pugi::xml_attribute ctype = root.attribute("ctype");
    const auto tree = serializer->createNodeTree(root, ctype ? std::string_view(ctype.value()) : "NodeObjectData");
    const size_t dropped = serializer->droppedTooDeep;
    const auto textures = builder.CreateVector(serializer->sheetFiles);
    serializer->sheetFiles.clear();
    serializer->builder = nullptr;
    if (dropped > 0) {
        result.error = "objects nest deeper than " + std::to_string(studio::LayoutSerializer::kMaxTreeDepth) + " levels";
        return result;
    }
    const pugi::xml_node animation = layout_compiler::firstElement(document, "Animation");
    ActionSection action;
    if (animation &&
        !writeActionSection(animation, layout_compiler::firstElement(document, "AnimationList"), builder, action,
                            &result.error)) {
        return result;
    }
    const auto version = builder.CreateString(ax::SceneLoader::VERSION);
    const auto start = builder.StartTable();
    builder.AddOffset(studio::format::slot(studio::format::scene_file::version), version);
    builder.AddOffset(studio::format::slot(studio::format::scene_file::textures), textures);
    builder.AddOffset(studio::format::slot(studio::format::scene_file::nodeTree), tree);
    if (animation) {
        builder.AddOffset(studio::format::slot(studio::format::scene_file::action), action.action);
        builder.AddOffset(studio::format::slot(studio::format::scene_file::animationList), action.animationList);
    }
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    result.bytes.assign(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
    result.ok = true;
    return result;
}

bool compileLayoutFile(const std::string& sourcePath, const std::string& outputPath, std::string* error) {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        *error = sourcePath + ": cannot be read";
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const CompileResult result = compileLayout(text);
    if (!result.ok) {
        *error = sourcePath + ": " + result.error;
        return false;
    }
    return toolsupport::writeWholeFile(outputPath, result.bytes, error);
}

}  // namespace layoutc
