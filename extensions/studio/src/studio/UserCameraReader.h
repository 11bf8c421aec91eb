// The reader of "UserCamera" nodes: a perspective camera with its clipping planes, camera flag and
// an optional sky box (else the layout's scene sky box); its 3D placement comes from the 3D node
// options the 3D node reader reads.
#pragma once

#include "base/Object.h"
#include "studio/LayoutFormat.h"
#include "studio/Node3DReader.h"
#include "studio/NodeReaderProtocol.h"

namespace studio {

namespace user_camera_options {
constexpr int node3DOptions = 0, fieldOfView = 1, nearClip = 2, farClip = 3, cameraFlag = 4, skyBoxEnabled = 5,
              leftImage = 6, rightImage = 7, upImage = 8, downImage = 9, forwardImage = 10, backImage = 11;
}

extern const format::TableSpec kUserCameraOptions;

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
