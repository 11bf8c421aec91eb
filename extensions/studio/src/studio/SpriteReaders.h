// Readers of the 2D layout nodes: "SingleNode" (a plain node), "Sprite" (an image file or a
// sprite-sheet frame), "Particle" (a particle file) and "GameMap" (a Tiled map, checked against its
// tile sets before it is built). Each options table starts with the node's WidgetOptions.
#pragma once

#include "base/Object.h"
#include "studio/LayoutFormat.h"
#include "studio/NodeReaderProtocol.h"

namespace studio {

namespace sprite_options {
constexpr int nodeOptions = 0, fileNameData = 1, blendFunc = 2, intelliShadingEnabled = 3, hsv = 4, filters = 5;
}
namespace particle_options {
constexpr int nodeOptions = 0, fileNameData = 1, blendFunc = 2;
}
namespace game_map_options {
constexpr int nodeOptions = 0, fileNameData = 1;
}

extern const format::TableSpec kSpriteOptions;
extern const format::TableSpec kParticleOptions;
extern const format::TableSpec kGameMapOptions;

// The renderer's built-in program that adjusts hue, saturation and value.
constexpr uint32_t kHsvProgram = 33;

// The resource type of an editor "Type" text: "Default" and "Normal" are files (0), so is
// "MarkedSubImage" while the serializer treats it so, anything else a sheet frame (1); no text is
// a file.
int32_t resourceTypeFromXml(pugi::xml_attribute type);
// The "BlendFunc" child of an element, passed through the renderer's blend factors (unknown
// numbers become one); (one, one minus source alpha) when the element is missing.
format::BlendFunc blendFuncFromXml(pugi::xml_node element);

class SingleNodeReader : public ax::Object, public NodeReaderProtocol {
public:
    static SingleNodeReader* getInstance();
    static ax::Object* createInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return format::kNodeOptionsOnly; }

private:
    SingleNodeReader() = default;
};

class SpriteReader : public ax::Object, public NodeReaderProtocol {
public:
    static SpriteReader* getInstance();
    static ax::Object* createInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kSpriteOptions; }

private:
    SpriteReader() = default;
};

class ParticleReader : public ax::Object, public NodeReaderProtocol {
public:
    static ParticleReader* getInstance();
    static ax::Object* createInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    // A particle system from an existing particle file (null when the file does not read), else
    // a plain node.
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kParticleOptions; }

private:
    ParticleReader() = default;
};

class GameMapReader : public ax::Object, public NodeReaderProtocol {
public:
    static GameMapReader* getInstance();
    static ax::Object* createInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    // The map (null when it does not read), a plain node for a missing file, or a plain node
    // with an error label when a visible layer's tiles fit none of the map's tile sets.
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kGameMapOptions; }

private:
    GameMapReader() = default;
};

}  // namespace studio
