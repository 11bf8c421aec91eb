// Readers of the two node types the scene loader builds itself: "ProjectNode", a node whose
// content is another layout file, and "SimpleAudio", a plain node with an audio component.
// Neither is filed with the object factory; the loader and the serializer use their instances.
#pragma once

#include "base/Object.h"
#include "studio/Forward.h"
#include "studio/LayoutFormat.h"
#include "studio/NodeReaderProtocol.h"

namespace studio {

namespace project_node_options {
constexpr int nodeOptions = 0, fileName = 1, innerActionSpeed = 2;
}
namespace com_audio_options {
constexpr int nodeOptions = 0, name = 1, enabled = 2, loop = 3, volume = 4, fileNameData = 5;
}

extern const format::TableSpec kProjectNodeOptions;
extern const format::TableSpec kComAudioOptions;

class ProjectNodeReader : public ax::Object, public NodeReaderProtocol {
public:
    static ProjectNodeReader* getInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    // The node reader's application of the nodeOptions field.
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    // Null: the loader builds the node.
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kProjectNodeOptions; }

    // The editor's nested file name with its extension replaced by ".lyb" (cut at the last '.',
    // wherever it is).
    static std::string compiledFileName(std::string_view sourcePath);

private:
    ProjectNodeReader() = default;
};

class ComAudioReader : public ax::Object, public NodeReaderProtocol {
public:
    static ComAudioReader* getInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kComAudioOptions; }

    // A new audio component (autoreleased) with the table's file (resource type 0 only), loop
    // flag and name.
    ComAudio* createComAudio(const flatbuffers::Table* options);

private:
    ComAudioReader() = default;
};

}  // namespace studio
