/*
 * Turns the editor's XML for nested layout nodes and audio nodes into FlatBuffers option tables,
 * and applies those tables to nodes at load time. Both readers leave the common node properties to
 * NodeReader, whose table they embed in slot 0, and add their own fields behind it. Neither
 * creates a node: the scene loader builds it, reads the file name and speed of a nested layout
 * itself, and asks createComAudio() for the audio component.
 */
#include "studio/ProjectNodeReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "studio/ComAudio.h"
#include "studio/NodeReader.h"

namespace studio {

namespace project_node_reader {
using K = format::FieldKind;
// The slot numbers and kinds here must agree with project_node_options and with what
// createOptionsFromXml() writes, because the loader checks a file's options against this spec
// before it reads them.
const format::FieldSpec kProjectFields[] = {
    {0, K::Table, 0, 1, &format::kWidgetOptions}, {1, K::String}, {2, K::Float}};
const format::FieldSpec kAudioFields[] = {{0, K::Table, 0, 1, &format::kWidgetOptions},
                                          {1, K::String},
                                          {2, K::Bool},
                                          {3, K::Bool},
                                          {4, K::Int32},
                                          {5, K::Table, 0, 1, &format::kResourceData}};
}  // namespace project_node_reader

const format::TableSpec kProjectNodeOptions{"ProjectNodeOptions", project_node_reader::kProjectFields};
const format::TableSpec kComAudioOptions{"ComAudioOptions", project_node_reader::kAudioFields};

ProjectNodeReader* ProjectNodeReader::getInstance() {
    static ProjectNodeReader* instance = new ProjectNodeReader();
    return instance;
}

// "ui/menu.old.xml" gives "ui/menu.old.lyb", and "menu" without a dot gives "menu.lyb". A dot in a
// folder counts too, so "a.b/menu" gives "a.lyb".
std::string ProjectNodeReader::compiledFileName(std::string_view sourcePath) {
    const size_t dot = sourcePath.rfind('.');
    std::string name(dot == std::string_view::npos ? sourcePath : sourcePath.substr(0, dot));
    name += ".lyb";
    return name;
}

flatbuffers::Offset<flatbuffers::Table> ProjectNodeReader::createOptionsFromXml(pugi::xml_node element,
                                                                                flatbuffers::FlatBufferBuilder& builder) {
    // The embedded table and the string are finished before StartTable(), since FlatBuffers can't
    // build one object while another table is open.
    const auto nodeOptions = NodeReader::getInstance()->createOptionsFromXml(element, builder);
    const pugi::xml_attribute speedAttribute = element.attribute("InnerActionSpeed");
    // A missing attribute means normal speed, so 1 is stored explicitly.
    const float speed = speedAttribute ? xml::toFloat(speedAttribute.value()) : 1.0f;
    std::string fileName;
    // If several FileData children have a Path, the last one wins. With none the name stays empty,
    // and the loader then makes a plain node.
    for (pugi::xml_node child : element.children("FileData")) {
        if (const pugi::xml_attribute path = child.attribute("Path")) {
            fileName = compiledFileName(path.value());
        }
    }
    const auto file = builder.CreateString(fileName);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(project_node_options::nodeOptions), nodeOptions);
    builder.AddOffset(format::slot(project_node_options::fileName), file);
    // The third argument is the field's default: a speed of exactly 0 is not stored, and the
    // loader reads the absent field back with the same default of 0. The two defaults must stay
    // equal.
    builder.AddElement<float>(format::slot(project_node_options::innerActionSpeed), speed, 0.0f);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void ProjectNodeReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    const format::TableView view(options);
    NodeReader::getInstance()->applyOptions(node, view.table(project_node_options::nodeOptions).get());
}

ax::Node* ProjectNodeReader::createNodeFromOptions(const flatbuffers::Table*) { return nullptr; }

ComAudioReader* ComAudioReader::getInstance() {
    static ComAudioReader* instance = new ComAudioReader();
    return instance;
}

flatbuffers::Offset<flatbuffers::Table> ComAudioReader::createOptionsFromXml(pugi::xml_node element,
                                                                             flatbuffers::FlatBufferBuilder& builder) {
    const auto nodeOptions = NodeReader::getInstance()->createOptionsFromXml(element, builder);
    const auto name = builder.CreateString(element.attribute("Name").value());
    // The editor's volume is a fraction; the table keeps its whole part.
    const double volume = element.attribute("Volume") ? xml::toFloat(element.attribute("Volume").value()) : 0.0;
    // Converting a double outside the int32 range is undefined in C++, so the value is bounded
    // first: 3e9 is stored as 2147483647. NaN and infinity can't be bounded usefully and become 0.
    const double clamped = std::isfinite(volume) ? std::clamp(std::trunc(volume), -2147483648.0, 2147483647.0) : 0.0;
    const bool loop = xml::isTrue(element.attribute("Loop"));
    format::ResourceValues file;
    // Each FileData child overwrites both paths, even with empty text when an attribute is
    // missing, so only the last child counts.
    for (pugi::xml_node child : element.children("FileData")) {
        file.path = child.attribute("Path").value();
        file.plistFile = child.attribute("Plist").value();
    }
    const auto resource = format::writeResourceData(builder, file);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(com_audio_options::nodeOptions), nodeOptions);
    builder.AddOffset(format::slot(com_audio_options::name), name);
    builder.AddElement<uint8_t>(format::slot(com_audio_options::enabled), 0, 0);
    builder.AddElement<uint8_t>(format::slot(com_audio_options::loop), loop ? 1 : 0, 0);
    builder.AddElement<int32_t>(format::slot(com_audio_options::volume), static_cast<int32_t>(clamped), 0);
    builder.AddOffset(format::slot(com_audio_options::fileNameData), resource);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void ComAudioReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    const format::TableView view(options);
    NodeReader::getInstance()->applyOptions(node, view.table(com_audio_options::nodeOptions).get());
}

ax::Node* ComAudioReader::createNodeFromOptions(const flatbuffers::Table*) { return nullptr; }

ComAudio* ComAudioReader::createComAudio(const flatbuffers::Table* options) {
    const format::TableView view(options);
    ComAudio* audio = ComAudio::create();
    if (!audio) {
        return nullptr;
    }
    // Only resource type 0 hands its path to the component; with another type no file is set here,
    // but the component is still returned with its loop flag and name.
    const format::ResourceValues file = format::readResourceData(view.table(com_audio_options::fileNameData));
    if (file.resourceType == 0) {
        audio->setFile(file.path);
    }
    audio->setLoop(view.boolean(com_audio_options::loop));
    audio->setName(view.string(com_audio_options::name));
    return audio;
}

}  // namespace studio
