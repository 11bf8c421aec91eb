// The readers of 3D nodes: "Node3D" (a plain node placed on three axes with a camera mask), whose
// options and conversion every 3D reader embeds; "Mesh" and "Particle3D", whose nodes this program
// does not build (the loader drops them with their subtrees); and the 3D form of the common node
// options.
#pragma once

#include "base/Object.h"
#include "studio/LayoutFormat.h"
#include "studio/NodeReaderProtocol.h"

namespace studio {

namespace node3d_options {
constexpr int nodeOptions = 0, position3D = 1, rotation3D = 2, scale3D = 3, cameraMask = 4;
}
namespace particle3d_options {
constexpr int node3DOptions = 0, fileData = 1;
}

extern const format::TableSpec kNode3DOptions;
extern const format::TableSpec kParticle3DOptions;
extern const format::TableSpec kMeshOptions;

class Node3DReader : public ax::Object, public NodeReaderProtocol {
public:
    static Node3DReader* getInstance();
    static ax::Object* createInstance();

    // The common node options of a 3D node's element: name, tags, alpha, user data, frame event,
    // visibility, colour, and the x and y of its 3D position and scale.
    static flatbuffers::Offset<flatbuffers::Table> createCommonOptionsFromXml(pugi::xml_node element,
                                                                              flatbuffers::FlatBufferBuilder& builder);
    // "X", "Y" and "Z" of the element (0 for each missing one).
    static format::Vec3Value readVec3Attributes(pugi::xml_node element);

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kNode3DOptions; }

private:
    Node3DReader() = default;
};

// "Mesh" nodes: no options, no node.
class MeshReader : public ax::Object, public NodeReaderProtocol {
public:
    static MeshReader* getInstance();
    static ax::Object* createInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kMeshOptions; }

private:
    MeshReader() = default;
};

// "Particle3D" nodes: their placement and particle file are converted; no node is built.
class Particle3DReader : public ax::Object, public NodeReaderProtocol {
public:
    static Particle3DReader* getInstance();
    static ax::Object* createInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kParticle3DOptions; }

private:
    Particle3DReader() = default;
};

}  // namespace studio
