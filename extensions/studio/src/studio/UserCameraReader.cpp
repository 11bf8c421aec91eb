/*
 * Converts between three forms of a camera node: the XML element of a layout, the options table
 * stored in a flatbuffer, and a live perspective camera. createOptionsFromXml writes the table,
 * createNodeFromOptions builds a camera from it, and applyOptions sets what can be set on an
 * existing camera. The 3D placement is a nested table that Node3DReader both writes and applies.
 * Fields are found by number, so the field list, the user_camera_options constants and the write
 * and read calls must agree on numbers, types and default values.
 */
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
#include "studio/Light3DReader.h"
#include "studio/NodeReader.h"
#include "studio/SpriteReaders.h"

namespace studio {

namespace user_camera_reader {

using K = format::FieldKind;
// The numbers are those of user_camera_options: 0 is the nested 3D node table and 6 to 11 are the
// six sky box images. A field that is added or moved must change in both places.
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

// User mode n gives the single bit 1 << n, so "USER3" gives 8, while "DEFAULT" gives bit 0, which
// is 1. Unknown text gives 0, which the caller treats as no flag set yet.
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


}  // namespace user_camera_reader

const format::TableSpec kUserCameraOptions{"UserCameraOptions", user_camera_reader::kCameraFields};

// --- Camera ------------------------------------------------------------------------------------

UserCameraReader* UserCameraReader::getInstance() {
    static UserCameraReader* instance = new UserCameraReader();
    return instance;
}

ax::Object* UserCameraReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> UserCameraReader::createOptionsFromXml(pugi::xml_node element,
                                                                               flatbuffers::FlatBufferBuilder& builder) {
    // Built before StartTable below, because a FlatBufferBuilder can't build one table while
    // another is open. The images further down follow the same rule.
    const auto node3D = Node3DReader::getInstance()->createOptionsFromXml(element, builder);
    float fieldOfView = 60;
    bool skyBoxEnabled = false;
    // Starts as true, so an element without this attribute leaves the decision to SkyBoxEnabled
    // alone.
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
            // A non-zero number wins over the mode text in either attribute order. With mode
            // "USER2" and number 3, the mode may set 4 first and 3 then replaces it, or 3 comes
            // first and the mode branch is skipped. A zero is ignored so that it can't erase a
            // flag taken from the mode.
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
        // X and Y are tested separately, so an element with one of them keeps the default for the
        // other plane.
        if (clip.attribute("X")) {
            nearClip = xml::toFloat(clip.attribute("X").value());
        }
        if (clip.attribute("Y")) {
            farClip = xml::toFloat(clip.attribute("Y").value());
        }
    }
    flatbuffers::Offset<flatbuffers::Table> images[6];
    writeSkyBoxImages(element, builder, images);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(user_camera_options::node3DOptions), node3D);
    // AddElement leaves out a value equal to its last argument. The same 60, 1 and 1000 are
    // therefore the fallbacks in createNodeFromOptions, and changing one side alone would alter
    // cameras that use the defaults.
    builder.AddElement<float>(format::slot(user_camera_options::fieldOfView), fieldOfView, 60.0f);
    builder.AddElement<float>(format::slot(user_camera_options::nearClip), nearClip, 1.0f);
    builder.AddElement<float>(format::slot(user_camera_options::farClip), farClip, 1000.0f);
    builder.AddElement<int32_t>(format::slot(user_camera_options::cameraFlag), cameraFlag, 0);
    // The two XML switches are folded into one stored flag, so SkyBoxValid can't be recovered from
    // the table.
    builder.AddElement<uint8_t>(format::slot(user_camera_options::skyBoxEnabled), skyBoxEnabled && skyBoxValid ? 1 : 0, 0);
    // images[i] goes to field 6 + i, so the array must be in the order left, right, up, down,
    // forward, back. AddOffset skips an entry whose offset is still zero.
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
    // When the sky box is enabled but no brush comes back for its images, control falls through to
    // the scene's brush instead of leaving the camera without one.
    if (view.boolean(user_camera_options::skyBoxEnabled)) {
        if (auto* brush = skyBoxBrushFromImages(view, user_camera_options::leftImage)) {
            camera->setBackgroundBrush(brush);
            return;
        }
    }
    if (ax::CameraBackgroundSkyBoxBrush* brush = GameNode3DReader::getSceneBrush()) {
        camera->setBackgroundBrush(brush);
    }
}

// Field of view and clip planes are used here alone. Calling applyOptions on an existing camera
// doesn't change its projection.
ax::Node* UserCameraReader::createNodeFromOptions(const flatbuffers::Table* options) {
    const format::TableView view(options);
    const ax::Size window = ax::Director::getInstance()->getWinSize();
    // A 1280 by 720 window gives about 1.78. A window without height gives 1, which avoids a
    // division by zero.
    const float aspect = window.height > 0 ? window.width / window.height : 1.0f;
    ax::Camera* camera = ax::Camera::createPerspective(view.scalar<float>(user_camera_options::fieldOfView, 60.0f), aspect,
                                                       view.scalar<float>(user_camera_options::nearClip, 1.0f),
                                                       view.scalar<float>(user_camera_options::farClip, 1000.0f));
    applyOptions(camera, options);
    return camera;
}

}  // namespace studio
