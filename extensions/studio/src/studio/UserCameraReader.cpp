#include "studio/UserCameraReader.h"

#include <string>

#include "2d/CameraBackgroundBrushes.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "base/Vec3.h"
#include "platform/FileUtils.h"
#include "studio/LayoutSerializer.h"
#include "studio/NodeReader.h"
#include "studio/SpriteReaders.h"

namespace studio {

ax::CameraBackgroundSkyBoxBrush* GameNode3DReader::sceneSkyBoxBrush = nullptr;

namespace user_camera_reader {

using K = format::FieldKind;
const format::FieldSpec kNode3DFields[] = {
    {0, K::Table, 0, 1, &format::kWidgetOptions},
    format::structField<format::Vec3Value>(1),
    format::structField<format::Vec3Value>(2),
    format::structField<format::Vec3Value>(3),
    {4, K::Int32},
};

const format::FieldSpec kCameraFields[] = {
    {0, K::Table, 0, 1, &kNode3DOptions},
    {1, K::Float},
    {2, K::Float},
    {3, K::Float},
    {4, K::Int32},
    {5, K::Bool},
    {6, K::Table, 0, 1, &format::kResourceData},
    {7, K::Table, 0, 1, &format::kResourceData},
    {8, K::Table, 0, 1, &format::kResourceData},
    {9, K::Table, 0, 1, &format::kResourceData},
    {10, K::Table, 0, 1, &format::kResourceData},
    {11, K::Table, 0, 1, &format::kResourceData},
};

const ax::ObjectFactory::TInfo registration("UserCameraReader", &UserCameraReader::createInstance);

format::Vec3Value vec3Attributes(pugi::xml_node element) {
    format::Vec3Value value;
    for (pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        if (name == "X") {
            value.x = xml::toFloat(attribute.value());
        } else if (name == "Y") {
            value.y = xml::toFloat(attribute.value());
        } else if (name == "Z") {
            value.z = xml::toFloat(attribute.value());
        }
    }
    return value;
}

int32_t flagOfMode(std::string_view mode) {
    if (mode == "USER1") {
        return 2;
    }
    if (mode == "USER2") {
        return 4;
    }
    if (mode == "USER3") {
        return 8;
    }
    if (mode == "USER4") {
        return 16;
    }
    return mode == "DEFAULT" ? 1 : 0;
}

constexpr const char* kImageNames[] = {"LeftImage", "RightImage", "UpImage", "DownImage", "ForwardImage", "BackImage"};

}  // namespace user_camera_reader

const format::TableSpec kNode3DOptions{"Node3DOptions", user_camera_reader::kNode3DFields};
const format::TableSpec kUserCameraOptions{"UserCameraOptions", user_camera_reader::kCameraFields};

// --- 3D node options ---------------------------------------------------------------------------

Node3DReader* Node3DReader::getInstance() {
    static Node3DReader* instance = new Node3DReader();
    return instance;
}

flatbuffers::Offset<flatbuffers::Table> Node3DReader::createOptionsFromXml(pugi::xml_node element,
                                                                           flatbuffers::FlatBufferBuilder& builder) {
    // The 3D form of the common options: name, tags, alpha, user data, frame event, visibility,
    // colour, and the x and y of the 3D position and scale.
    format::WidgetOptionsValues common;
    common.name = element.attribute("Name").value();
    common.tag = xml::toInt(element.attribute("Tag").value());
    common.actionTag = xml::toInt(element.attribute("ActionTag").value());
    if (const pugi::xml_attribute alpha = element.attribute("Alpha")) {
        common.alpha = static_cast<uint8_t>(xml::toInt(alpha.value()) & 0xFF);
    }
    common.customProperty = element.attribute("UserData").value();
    common.frameEvent = element.attribute("FrameEvent").value();
    if (const pugi::xml_attribute visible = element.attribute("VisibleForFrame")) {
        common.visible = xml::isTrue(visible);
    }
    if (const pugi::xml_node color = element.child("ColorValue")) {
        common.color = {xml::byteAttribute(color, "A"), xml::byteAttribute(color, "R"), xml::byteAttribute(color, "G"),
                        xml::byteAttribute(color, "B")};
    }
    const pugi::xml_node scale = element.child("Scale3D");
    const pugi::xml_node position = element.child("Position3D");
    if (scale) {
        const format::Vec3Value value = user_camera_reader::vec3Attributes(scale);
        common.scale = {scale.attribute("X") ? value.x : 1.0f, scale.attribute("Y") ? value.y : 1.0f};
    }
    if (position) {
        const format::Vec3Value value = user_camera_reader::vec3Attributes(position);
        common.position = {value.x, value.y};
    }
    common.layoutComponent = format::LayoutComponentValues{};
    const auto nodeOptions = format::writeWidgetOptions(builder, common);
    const int32_t mask = xml::toInt(element.attribute("CameraFlagMode").value());
    const format::Vec3Value position3D = user_camera_reader::vec3Attributes(position);
    const format::Vec3Value rotation3D = user_camera_reader::vec3Attributes(element.child("Rotation3D"));
    const format::Vec3Value scale3D = user_camera_reader::vec3Attributes(scale);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(node3d_options::nodeOptions), nodeOptions);
    builder.AddStruct(format::slot(node3d_options::position3D), &position3D);
    builder.AddStruct(format::slot(node3d_options::rotation3D), &rotation3D);
    builder.AddStruct(format::slot(node3d_options::scale3D), &scale3D);
    builder.AddElement<int32_t>(format::slot(node3d_options::cameraMask), mask, 0);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void Node3DReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    if (!node) {
        return;
    }
    const format::TableView view(options);
    if (const auto position = view.structure<format::Vec3Value>(node3d_options::position3D)) {
        node->setPosition3D(ax::Vec3(position->x, position->y, position->z));
    }
    if (const auto rotation = view.structure<format::Vec3Value>(node3d_options::rotation3D)) {
        node->setRotation3D(ax::Vec3(rotation->x, rotation->y, rotation->z));
    }
    if (const auto scale = view.structure<format::Vec3Value>(node3d_options::scale3D)) {
        node->setScaleX(scale->x);
        node->setScaleY(scale->y);
        node->setScaleZ(scale->z);
    }
    node->setCameraMask(static_cast<uint16_t>(view.scalar<int32_t>(node3d_options::cameraMask, 0) & 0xFFFF), true);
    NodeReader::getInstance()->applyOptions(node, view.table(node3d_options::nodeOptions).get());
}

ax::Node* Node3DReader::createNodeFromOptions(const flatbuffers::Table* options) {
    ax::Node* node = ax::Node::create();
    applyOptions(node, options);
    return node;
}

// --- Camera ------------------------------------------------------------------------------------

UserCameraReader* UserCameraReader::getInstance() {
    static UserCameraReader* instance = new UserCameraReader();
    return instance;
}

ax::Object* UserCameraReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> UserCameraReader::createOptionsFromXml(pugi::xml_node element,
                                                                               flatbuffers::FlatBufferBuilder& builder) {
    const auto node3D = Node3DReader::getInstance()->createOptionsFromXml(element, builder);
    float fieldOfView = 60;
    bool skyBoxEnabled = false;
    bool skyBoxValid = true;
    int32_t cameraFlag = 0;
    for (pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        if (name == "Fov") {
            fieldOfView = xml::toFloat(attribute.value());
        } else if (name == "SkyBoxEnabled") {
            skyBoxEnabled = xml::isTrue(attribute);
        } else if (name == "SkyBoxValid") {
            skyBoxValid = xml::isTrue(attribute);
        } else if (name == "CameraFlagData") {
            const int32_t flag = xml::toInt(attribute.value());
            if (flag != 0) {
                cameraFlag = flag;
            }
        } else if (name == "UserCameraFlagMode" && cameraFlag == 0) {
            cameraFlag = user_camera_reader::flagOfMode(attribute.value());
        }
    }
    float nearClip = 1;
    float farClip = 1000;
    if (const pugi::xml_node clip = element.child("ClipPlane")) {
        if (clip.attribute("X")) {
            nearClip = xml::toFloat(clip.attribute("X").value());
        }
        if (clip.attribute("Y")) {
            farClip = xml::toFloat(clip.attribute("Y").value());
        }
    }
    flatbuffers::Offset<flatbuffers::Table> images[6];
    for (int i = 0; i < 6; ++i) {
        const pugi::xml_node image = element.child(user_camera_reader::kImageNames[i]);
        format::ResourceValues values;
        values.path = image.attribute("Path").value();
        values.plistFile = image.attribute("Plist").value();
        values.resourceType = image ? resourceTypeFromXml(image.attribute("Type")) : 0;
        if (values.resourceType == 1) {
            LayoutSerializer::getInstance()->addSheetFile(values.plistFile);
        }
        images[i] = format::writeResourceData(builder, values);
    }
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(user_camera_options::node3DOptions), node3D);
    builder.AddElement<float>(format::slot(user_camera_options::fieldOfView), fieldOfView, 60.0f);
    builder.AddElement<float>(format::slot(user_camera_options::nearClip), nearClip, 1.0f);
    builder.AddElement<float>(format::slot(user_camera_options::farClip), farClip, 1000.0f);
    builder.AddElement<int32_t>(format::slot(user_camera_options::cameraFlag), cameraFlag, 0);
    builder.AddElement<uint8_t>(format::slot(user_camera_options::skyBoxEnabled), skyBoxEnabled && skyBoxValid ? 1 : 0, 0);
    for (int i = 0; i < 6; ++i) {
        builder.AddOffset(format::slot(user_camera_options::leftImage + i), images[i]);
    }
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void UserCameraReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    auto* camera = dynamic_cast<ax::Camera*>(node);
    if (!camera) {
        return;
    }
    const format::TableView view(options);
    camera->setCameraFlag(static_cast<uint32_t>(view.scalar<int32_t>(user_camera_options::cameraFlag, 0)));
    Node3DReader::getInstance()->applyOptions(camera, view.table(user_camera_options::node3DOptions).get());
    if (view.boolean(user_camera_options::skyBoxEnabled)) {
        std::string paths[6];
        bool all = true;
        for (int i = 0; i < 6; ++i) {
            paths[i] = format::readResourceData(view.table(user_camera_options::leftImage + i)).path;
            all = all && !paths[i].empty() && ax::FileUtils::getInstance()->isFileExist(paths[i]);
        }
        if (all) {
            if (auto* brush = ax::CameraBackgroundSkyBoxBrush::create(paths[0], paths[1], paths[2], paths[3], paths[4],
                                                                      paths[5])) {
                camera->setBackgroundBrush(brush);
                return;
            }
        }
    }
    if (GameNode3DReader::sceneSkyBoxBrush) {
        camera->setBackgroundBrush(GameNode3DReader::sceneSkyBoxBrush);
    }
}

ax::Node* UserCameraReader::createNodeFromOptions(const flatbuffers::Table* options) {
    const format::TableView view(options);
    const ax::Size window = ax::Director::getInstance()->getWinSize();
    const float aspect = window.height > 0 ? window.width / window.height : 1.0f;
    ax::Camera* camera = ax::Camera::createPerspective(view.scalar<float>(user_camera_options::fieldOfView, 60.0f), aspect,
                                                       view.scalar<float>(user_camera_options::nearClip, 1.0f),
                                                       view.scalar<float>(user_camera_options::farClip, 1000.0f));
    applyOptions(camera, options);
    return camera;
}

}  // namespace studio
