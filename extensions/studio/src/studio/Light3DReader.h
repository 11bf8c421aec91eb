// The readers of a layout's 3D scene: "Light3D" nodes (a plain node carrying one light, placed as
// a 3D node) and "GameNode3D" nodes (the scene's root: its name, user data and sky box). The sky
// box becomes the current scene brush, which cameras read later in the same load take.
#pragma once

#include "base/Object.h"
#include "studio/Forward.h"
#include "studio/LayoutFormat.h"
#include "studio/NodeReaderProtocol.h"

namespace studio {

namespace light3d_options {
constexpr int node3DOptions = 0, enabled = 1, type = 2, flag = 3, intensity = 4, range = 5, outerAngle = 6;
}
namespace game_node3d_options {
constexpr int name = 0, skyBoxMask = 1, skyBoxEnabled = 2, leftImage = 3, rightImage = 4, upImage = 5,
              downImage = 6, forwardImage = 7, backImage = 8, frameEvent = 9, customProperty = 10,
              useDefaultLight = 11;
}

// The six sky-box images of an element ("LeftImage" ... "BackImage", read like a "FileData"), each
// written as a ResourceData table into `images`.
void writeSkyBoxImages(pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder,
                       flatbuffers::Offset<flatbuffers::Table> (&images)[6]);
// A sky-box brush (autoreleased) from the six image tables from field `first` on, or null when a
// path is empty or a file is missing.
ax::CameraBackgroundSkyBoxBrush* skyBoxBrushFromImages(const format::TableView& view, int first);

extern const format::TableSpec kLight3DOptions;
extern const format::TableSpec kGameNode3DOptions;

class Light3DReader : public ax::Object, public NodeReaderProtocol {
public:
    static Light3DReader* getInstance();
    static ax::Object* createInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    // The 3D placement on the node.
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    // A node with its light (none for an unknown type), placed.
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kLight3DOptions; }

private:
    Light3DReader() = default;
};

class GameNode3DReader : public ax::Object, public NodeReaderProtocol {
public:
    static GameNode3DReader* getInstance();
    static ax::Object* createInstance();

    // The sky box of the last scene node applied in the load in progress, or null. Held until the
    // next scene node or the end of the load, so a camera never gets one that no longer exists.
    static ax::CameraBackgroundSkyBoxBrush* getSceneBrush();
    // Lets the current brush go (the loader calls it when a load ends).
    static void releaseSceneBrush();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kGameNode3DOptions; }

private:
    GameNode3DReader() = default;
};

}  // namespace studio
