/*
 * Compiles an XML layout into one FlatBuffers buffer. compileLayout parses the text, merges the
 * included styles into the objects, runs the shared LayoutSerializer over the root's tree, adds
 * the animation section and closes with the scene table. Styles come before the serializer because
 * it reads the merged objects, and the scene table comes last because it holds offsets to the
 * rest. The serializer is a single shared instance with state set for each compilation, so two
 * must not run at the same time.
 */
#include "LayoutCompiler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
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
    // The names go through string_view because comparing the bare pointers would not compare their
    // text.
    const pugi::xml_node found = document.find_node(
        [](pugi::xml_node node) { return node.type() == pugi::node_element && std::string_view(node.name()) == "ObjectData"; });
    return found ? found : document.document_element();
}

// Every element named `name` below `node`, in document order.
void elementsNamed(pugi::xml_node node, std::string_view name, std::vector<pugi::xml_node>* found) {
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) {
            continue;
        }
        if (name == child.name()) {
            found->push_back(child);
        }
        // The search goes on inside a match as well, so nested elements of the same name are all
        // found.
        elementsNamed(child, name, found);
    }
}

// An empty file gives an empty string; only a file that does not open gives nullopt.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The styles of every included file, by name; later includes replace earlier names.
class Styles {
public:
    // Only Include elements of the source itself are followed, not those inside an included file.
    bool read(const pugi::xml_document& document, const IncludeReader& readInclude, std::string* error) {
        std::vector<pugi::xml_node> includes;
        elementsNamed(document, "Include", &includes);
        for (const pugi::xml_node include : includes) {
            const std::string path = include.attribute("Path").value();
            // Calling an empty std::function throws, so a missing reader is treated like a file
            // that cannot be read.
            const std::optional<std::string> text = readInclude ? readInclude(path) : std::nullopt;
            if (!text) {
                *error = "the included file '" + path + "' cannot be read";
                return false;
            }
            // The nodes kept in _byName are handles into this document, so it has to live as long
            // as the map. The pointer keeps its address fixed while the vector grows.
            auto& included = _files.emplace_back(std::make_unique<pugi::xml_document>());
            if (const pugi::xml_parse_result parsed = included->load_buffer(text->data(), text->size()); !parsed) {
                *error = "the included file '" + path + "' is not well-formed XML: " + parsed.description();
                return false;
            }
            std::vector<pugi::xml_node> styles;
            elementsNamed(*included, "Style", &styles);
            for (const pugi::xml_node style : styles) {
                _byName[style.attribute("Name").value()] = style;
            }
        }
        return true;
    }

    // Gives every object with a Style attribute what its styles write and it does not.
    bool apply(pugi::xml_node node, std::string* error) const {
        // Children are handled before the node itself, so parts copied in from a style further
        // down are not walked again.
        for (pugi::xml_node child : node.children()) {
            if (child.type() == pugi::node_element && !apply(child, error)) {
                return false;
            }
        }
        const pugi::xml_attribute style = node.attribute("Style");
        // On a Style element the attribute names the style it builds on, so such elements are left
        // as they are.
        if (!style || std::string_view(node.name()) == "Style") {
            return true;
        }
        std::set<std::string> seen;
        // Follows the chain from the nearest style outwards: with Style="a", where a has
        // Style="b", the object's own values win, then those of a, then those of b, as each step
        // adds only what is still missing.
        for (std::string name = style.value(); !name.empty();) {
            // A name met twice means a circle such as a, b, a, which would otherwise never end.
            if (!seen.insert(name).second) {
                *error = "the style '" + name + "' comes round to itself";
                return false;
            }
            const auto found = _byName.find(name);
            if (found == _byName.end()) {
                *error = "no style '" + name + "' (object '" + node.attribute("Name").value() + "')";
                return false;
            }
            for (const pugi::xml_attribute attribute : found->second.attributes()) {
                const std::string_view key = attribute.name();
                if (key != "Name" && key != "Style" && !node.attribute(attribute.name())) {
                    node.append_attribute(attribute.name()) = attribute.value();
                }
            }
            for (const pugi::xml_node part : found->second.children()) {
                // Once a part is copied it counts as present, so of two parts with the same name
                // in one style only the first is taken.
                if (part.type() == pugi::node_element && !node.child(part.name())) {
                    node.append_copy(part);
                }
            }
            name = found->second.attribute("Style").value();
        }
        node.remove_attribute("Style");
        return true;
    }

private:
    std::vector<std::unique_ptr<pugi::xml_document>> _files;
    std::map<std::string, pugi::xml_node, std::less<>> _byName;
};

pugi::xml_node firstElement(const pugi::xml_document& document, std::string_view name) {
    return document.find_node(
        [name](pugi::xml_node node) { return node.type() == pugi::node_element && std::string_view(node.name()) == name; });
}

}  // namespace layout_compiler

IncludeReader includesFrom(const std::string& folder) {
    // The lambda holds its own copy of the folder, so the reader may outlive the argument.
    return [folder](const std::string& path) -> std::optional<std::string> {
        const std::filesystem::path relative(path);
        // An absolute path has to be refused, because joining it to the folder would discard the
        // folder.
        if (path.empty() || relative.is_absolute()) {
            return std::nullopt;
        }
        // Whole path components are compared: "a/../b.lys" is refused, while "a..b.lys" is an
        // ordinary name.
        for (const auto& part : relative) {
            if (part == "..") {
                return std::nullopt;
            }
        }
        return layout_compiler::readFile((std::filesystem::path(folder) / relative).string());
    };
}

// ok starts as false and is set only at the very end, so every early return is a failure with its
// text in error.
CompileResult compileLayout(std::string_view xmlText, const IncludeReader& readInclude) {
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
    layout_compiler::Styles styles;
    if (!styles.read(document, readInclude, &result.error) || !styles.apply(root, &result.error)) {
        return result;
    }
    flatbuffers::FlatBufferBuilder builder;
    studio::LayoutSerializer* serializer = studio::LayoutSerializer::getInstance();
    serializer->registerReaders();
    // The serializer points at a local builder; the pointer is cleared below before any return, so
    // it never outlives this call.
    serializer->builder = &builder;
    serializer->sheetFiles.clear();
    serializer->droppedTooDeep = 0;
    const pugi::xml_attribute ctype = root.attribute("ctype");
    const auto tree = serializer->createNodeTree(root, ctype ? std::string_view(ctype.value()) : "NodeObjectData");
    const size_t dropped = serializer->droppedTooDeep;
    // The sheet files are gathered while the tree is built, so their vector can be written only
    // after it.
    const auto textures = builder.CreateVector(serializer->sheetFiles);
    serializer->sheetFiles.clear();
    serializer->builder = nullptr;
    // Objects dropped for their depth fail the compilation; no shortened layout is returned.
    if (dropped > 0) {
        result.error = "objects nest deeper than " + std::to_string(studio::LayoutSerializer::kMaxTreeDepth) + " levels";
        return result;
    }
    // The animation is searched for in the whole document, not only under the root. Without one,
    // an AnimationList is ignored and both fields stay absent.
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
    // The buffer may be read only after Finish, and is copied because it dies with the builder.
    result.bytes.assign(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
    result.ok = true;
    return result;
}

bool compileLayoutFile(const std::string& sourcePath, const std::string& outputPath, std::string* error) {
    const std::optional<std::string> text = layout_compiler::readFile(sourcePath);
    if (!text) {
        *error = sourcePath + ": cannot be read";
        return false;
    }
    // A source given without a folder has an empty parent path, so its includes are looked up from
    // the current directory.
    const CompileResult result =
        compileLayout(*text, includesFrom(std::filesystem::path(sourcePath).parent_path().string()));
    if (!result.ok) {
        *error = sourcePath + ": " + result.error;
        return false;
    }
    return toolsupport::writeWholeFile(outputPath, result.bytes, error);
}

}  // namespace layoutc
