// The reader of "UserCamera" nodes: a perspective camera with its clipping planes, camera flag and
// an optional sky box; its 3D placement comes from the 3D node options the 3D node reader reads.
#pragma once

#include "base/Object.h"
#include "studio/LayoutFormat.h"
#include "studio/NodeReaderProtocol.h"

namespace ax {
class CameraBackgroundSkyBoxBrush;
}

namespace studio {

namespace node3d_options {
constexpr int nodeOptions = 0, position3D = 1, rotation3D = 2, scale3D = 3, cameraMask = 4;
}
namespace user_camera_options {
constexpr int node3DOptions = 0, fieldOfView = 1, nearClip = 2, farClip = 3, cameraFlag = 4, skyBoxEnabled = 5,
              leftImage = 6, rightImage = 7, upImage = 8, downImage = 9, forwardImage = 10, backImage = 11;
}

extern const format::TableSpec kNode3DOptions;
extern const format::TableSpec kUserCameraOptions;

// The 3D node options as the camera reader needs them: position, rotation and scale on three
// axes, the camera mask and the common node options. Not filed as a reader of its own yet.
class Node3DReader : public ax::Object, public NodeReaderProtocol {
public:
    static Node3DReader* getInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kNode3DOptions; }

private:
    Node3DReader() = default;
};

// The sky box of the layout's 3D scene node, which cameras without a sky box of their own take.
struct GameNode3DReader {
    static ax::CameraBackgroundSkyBoxBrush* sceneSkyBoxBrush;
};

class UserCameraReader : public ax::Object, public NodeReaderProtocol {
public:
    static UserCameraReader* getInstance();
    static ax::Object* createInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kUserCameraOptions; }

private:
    UserCameraReader() = default;
};

}  // namespace studio
