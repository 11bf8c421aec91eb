/*
 * Turns the light and scene elements of a layout's XML into FlatBuffers tables, and builds engine
 * nodes from such tables. Writing and building are separate steps: createOptionsFromXml fills the
 * fields, while createNodeFromOptions makes a plain node and passes it to applyOptions.
 * Light3DReader leaves placement to Node3DReader, whose table it embeds. GameNode3DReader also
 * updates sceneBrush, the state shared between calls: applying a scene node replaces or clears it,
 * so a camera has to be read after its scene node to get that sky box.
 */
#include "studio/Light3DReader.h"

#include <string>
#include <string_view>

#include "2d/CameraBackgroundBrushes.h"
#include "3d/Light3D.h"
#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "platform/FileUtils.h"
#include "studio/ComExtensionData.h"
#include "studio/LayoutSerializer.h"
#include "studio/Node3DReader.h"
#include "studio/NodeReader.h"
#include "studio/SpriteReaders.h"

namespace studio {

namespace light3d_reader {

using K = format::FieldKind;
// The numbers have to agree with the light3d_options constants, through which the writer and the
// reader below address the same slots.
const format::FieldSpec kLightFields[] = {
    {0, K::Table, 0, 1, &kNode3DOptions},
    {1, K::Bool},
    {2, K::Int32},
    {3, K::Int32},
    {4, K::Float},
    {5, K::Float},
    {6, K::Float},
};

// Numbered like game_node3d_options. Fields 3 to 8 must stay one unbroken block, because the
// images are reached by adding an index to leftImage.
const format::FieldSpec kSceneFields[] = {
    {0, K::String},
    {1, K::Int32},
    {2, K::Bool},
    {3, K::Table, 0, 1, &format::kResourceData},
    {4, K::Table, 0, 1, &format::kResourceData},
    {5, K::Table, 0, 1, &format::kResourceData},
    {6, K::Table, 0, 1, &format::kResourceData},
    {7, K::Table, 0, 1, &format::kResourceData},
    {8, K::Table, 0, 1, &format::kResourceData},
    {9, K::String},
    {10, K::String},
    {11, K::Bool},
};

// Constructing these objects during static initialization registers the readers with the object
// factory. The strings are the lookup keys, so changing one makes the reader unknown under its
// former name.
const ax::ObjectFactory::TInfo light("Light3DReader", &Light3DReader::createInstance);
const ax::ObjectFactory::TInfo scene("GameNode3DReader", &GameNode3DReader::createInstance);

// Index i here, field leftImage + i and argument i of the brush's create call mean the same side,
// so the order cannot change in one place alone. Index 4, "ForwardImage", lands in field 3 + 4 =
// 7.
constexpr const char* kImageNames[] = {"LeftImage", "RightImage", "UpImage", "DownImage", "ForwardImage", "BackImage"};
// Pi / 180.
constexpr float kDegreesToRadians = 0.017453292f;

// Retained while current.
ax::CameraBackgroundSkyBoxBrush* sceneBrush = nullptr;

}  // namespace light3d_reader

// The extern declarations in the header give these const objects external linkage; without them
// they would be local to this source file.
const format::TableSpec kLight3DOptions{"Light3DOptions", light3d_reader::kLightFields};
const format::TableSpec kGameNode3DOptions{"GameNode3DOptions", light3d_reader::kSceneFields};

// --- Sky boxes ---------------------------------------------------------------------------------

void writeSkyBoxImages(pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder,
                       flatbuffers::Offset<flatbuffers::Table> (&images)[6]) {
    // The image tables are finished before the caller opens its own, since FlatBuffers cannot
    // build one table inside another. An absent element still gets a table, with an empty path.
    for (int i = 0; i < 6; ++i) {
        const pugi::xml_node image = element.child(light3d_reader::kImageNames[i]);
        format::ResourceValues values;
        values.path = image.attribute("Path").value();
        values.plistFile = image.attribute("Plist").value();
        values.resourceType = image ? resourceTypeFromXml(image.attribute("Type")) : 0;
        // Only a type 1 image reports its plist to the serializer; for other types the name is
        // just stored in the table.
        if (values.resourceType == 1) {
            LayoutSerializer::getInstance()->addSheetFile(values.plistFile);
        }
        images[i] = format::writeResourceData(builder, values);
    }
}

ax::CameraBackgroundSkyBoxBrush* skyBoxBrushFromImages(const format::TableView& view, int first) {
    std::string paths[6];
    for (int i = 0; i < 6; ++i) {
        paths[i] = format::readResourceData(view.table(first + i)).path;
        // The first unusable image ends the loop, so create is reached only with six paths that
        // were found.
        if (paths[i].empty() || !ax::FileUtils::getInstance()->isFileExist(paths[i])) {
            return nullptr;
        }
    }
    return ax::CameraBackgroundSkyBoxBrush::create(paths[0], paths[1], paths[2], paths[3], paths[4], paths[5]);
}

// --- Light3D -----------------------------------------------------------------------------------

Light3DReader* Light3DReader::getInstance() {
    // Built on first use and never deleted, so the pointer stays valid until the program ends.
    static Light3DReader* instance = new Light3DReader();
    return instance;
}

// Hands the factory the shared instance, not a new object, so callers must not count on separate
// state.
ax::Object* Light3DReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> Light3DReader::createOptionsFromXml(pugi::xml_node element,
                                                                            flatbuffers::FlatBufferBuilder& builder) {
    // The embedded table must be complete before StartTable below, as its offset is needed and
    // tables cannot nest during building.
    const auto node3D = Node3DReader::getInstance()->createOptionsFromXml(element, builder);
    // These values apply when the attribute is absent. They differ from the field defaults: an
    // element without "Range" stores 5, whereas a table without the field reads as 0.
    bool enabled = true;
    int32_t type = 0;
    int32_t flag = 0;
    float intensity = 1.0f;
    float range = 5.0f;
    float outerAngle = 30.0f;
    // The index is the stored type and matches the case labels in createNodeFromOptions: "SPOT"
    // becomes 2. An unknown name leaves 0, a directional light.
    static constexpr std::string_view kTypes[] = {"DIRECTIONAL", "POINT", "SPOT", "AMBIENT"};
    for (pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        const std::string_view value = attribute.value();
        if (name == "Type") {
            for (int32_t i = 0; i < 4; ++i) {
                if (value == kTypes[i]) {
                    type = i;
                }
            }
        } else if (name == "Flag") {
            // The number in the name selects one bit: "LIGHT0" gives 1, "LIGHT3" gives 8 and
            // "LIGHT12" gives 4096. Any other text leaves the flag 0.
            for (int32_t n = 0; n <= 12; ++n) {
                if (value == "LIGHT" + std::to_string(n)) {
                    flag = 1 << n;
                }
            }
        } else if (name == "Enable") {
            enabled = xml::isTrue(attribute);
        } else if (name == "Intensity") {
            intensity = xml::toFloat(attribute.value());
        } else if (name == "Range") {
            range = xml::toFloat(attribute.value());
        } else if (name == "OuterAngle") {
            outerAngle = xml::toFloat(attribute.value());
        }
    }
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(light3d_options::node3DOptions), node3D);
    // By default FlatBuffers leaves out a field equal to the last argument. That default must
    // therefore equal the one used on reading, or an omitted value would come back changed.
    builder.AddElement<uint8_t>(format::slot(light3d_options::enabled), enabled ? 1 : 0, 0);
    builder.AddElement<int32_t>(format::slot(light3d_options::type), type, 0);
    builder.AddElement<int32_t>(format::slot(light3d_options::flag), flag, 0);
    builder.AddElement<float>(format::slot(light3d_options::intensity), intensity, 0.0f);
    builder.AddElement<float>(format::slot(light3d_options::range), range, 0.0f);
    builder.AddElement<float>(format::slot(light3d_options::outerAngle), outerAngle, 0.0f);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// Touches placement only. The light's type, intensity, flag and enabled state are set in
// createNodeFromOptions, so applying options again does not change them.
void Light3DReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    Node3DReader::getInstance()->applyOptions(node,
                                              format::TableView(options).table(light3d_options::node3DOptions).get());
}

ax::Node* Light3DReader::createNodeFromOptions(const flatbuffers::Table* options) {
    const format::TableView view(options);
    ax::Node* node = ax::Node::create();
    const ax::Color3B white(255, 255, 255);
    const float range = view.scalar<float>(light3d_options::range, 0.0f);
    ax::BaseLight* light = nullptr;
    switch (view.scalar<int32_t>(light3d_options::type, 0)) {
    case 0:
        // Position and direction are fixed here because the light becomes a child of the node: the
        // parent's position and rotation, set by applyOptions, carry it along.
        light = ax::DirectionLight::create(ax::Vec3(0, 0, 1), white);
        break;
    case 1:
        light = ax::PointLight::create(ax::Vec3(), white, range);
        break;
    case 2: {
        // The file holds the full opening in degrees; the light takes the half angle in radians.
        const float outer = view.scalar<float>(light3d_options::outerAngle, 0.0f) * 0.5f *
                            light3d_reader::kDegreesToRadians;
        // A stored angle of 30 gives 30 * 0.5 * 0.01745, about 0.262 radians. The inner angle is
        // 0.
        light = ax::SpotLight::create(ax::Vec3(0, 0, 1), ax::Vec3(), white, 0.0f, outer, range);
        break;
    }
    case 3:
        light = ax::AmbientLight::create(white);
        break;
    default:
        break;
    }
    // An unknown type number leaves the pointer null, and the node is then returned without a
    // child.
    if (light) {
        light->setIntensity(view.scalar<float>(light3d_options::intensity, 0.0f));
        light->setEnabled(view.boolean(light3d_options::enabled));
        light->setLightFlag(view.scalar<int32_t>(light3d_options::flag, 0));
        node->addChild(light);
    }
    // Comes after addChild because Node3DReader passes the camera mask down to existing children;
    // a light attached later would miss it.
    applyOptions(node, options);
    return node;
}

// --- GameNode3D --------------------------------------------------------------------------------

GameNode3DReader* GameNode3DReader::getInstance() {
    static GameNode3DReader* instance = new GameNode3DReader();
    return instance;
}

ax::Object* GameNode3DReader::createInstance() { return getInstance(); }

ax::CameraBackgroundSkyBoxBrush* GameNode3DReader::getSceneBrush() { return light3d_reader::sceneBrush; }

void GameNode3DReader::releaseSceneBrush() {
    // Clearing the pointer after the release keeps a second call from releasing the same brush
    // twice; with no brush held, the call does nothing.
    if (light3d_reader::sceneBrush) {
        light3d_reader::sceneBrush->release();
        light3d_reader::sceneBrush = nullptr;
    }
}

flatbuffers::Offset<flatbuffers::Table> GameNode3DReader::createOptionsFromXml(pugi::xml_node element,
                                                                               flatbuffers::FlatBufferBuilder& builder) {
    // Strings, like the image tables below, have to be written before StartTable opens the scene's
    // table.
    const auto name = builder.CreateString(element.attribute("Name").value());
    const auto customProperty = builder.CreateString(element.attribute("UserData").value());
    const auto frameEvent = builder.CreateString(element.attribute("FrameEvent").value());
    const pugi::xml_attribute mask = element.attribute("skyBoxMask");
    // An absent mask means 1, but an explicit "0" stays 0.
    const int32_t skyBoxMask = mask ? xml::toInt(mask.value()) : 1;
    const pugi::xml_attribute valid = element.attribute("SkyBoxValid");
    const bool skyBoxValid = valid ? xml::isTrue(valid) : true;
    const bool skyBoxEnabled = xml::isTrue(element.attribute("SkyBoxEnabled"));
    const bool useDefaultLight = xml::isTrue(element.attribute("UseDefaultLight"));
    flatbuffers::Offset<flatbuffers::Table> images[6];
    writeSkyBoxImages(element, builder, images);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(game_node3d_options::name), name);
    builder.AddElement<int32_t>(format::slot(game_node3d_options::skyBoxMask), skyBoxMask, 0);
    // The two switches are merged into one stored flag, so a reader cannot tell which was off:
    // SkyBoxValid false with SkyBoxEnabled true stores 0. An absent SkyBoxValid counts as true.
    builder.AddElement<uint8_t>(format::slot(game_node3d_options::skyBoxEnabled),
                                skyBoxValid && skyBoxEnabled ? 1 : 0, 0);
    for (int i = 0; i < 6; ++i) {
        builder.AddOffset(format::slot(game_node3d_options::leftImage + i), images[i]);
    }
    builder.AddOffset(format::slot(game_node3d_options::frameEvent), frameEvent);
    builder.AddOffset(format::slot(game_node3d_options::customProperty), customProperty);
    builder.AddElement<uint8_t>(format::slot(game_node3d_options::useDefaultLight), useDefaultLight ? 1 : 0, 0);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void GameNode3DReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    if (!node) {
        return;
    }
    const format::TableView view(options);
    node->setName(view.string(game_node3d_options::name));
    // Runs even when this scene has no sky box, so the previous scene's brush does not linger. It
    // must precede the assignment below, which would otherwise lose the retained pointer.
    releaseSceneBrush();
    if (view.boolean(game_node3d_options::skyBoxEnabled)) {
        light3d_reader::sceneBrush = skyBoxBrushFromImages(view, game_node3d_options::leftImage);
        if (light3d_reader::sceneBrush) {
            // The brush arrives autoreleased and would go with the pool; this reference is the one
            // releaseSceneBrush gives back.
            light3d_reader::sceneBrush->retain();
        }
    }
    auto* extension = ComExtensionData::create();
    extension->setCustomProperty(view.string(game_node3d_options::customProperty));
    // A node holds one component per name, so the old data is removed first and applying options
    // again replaces it.
    node->removeComponent(ComExtensionData::COMPONENT_NAME);
    node->addComponent(extension);
}

ax::Node* GameNode3DReader::createNodeFromOptions(const flatbuffers::Table* options) {
    ax::Node* node = ax::Node::create();
    // Building a scene node therefore also changes the current scene brush.
    applyOptions(node, options);
    return node;
}

}  // namespace studio
