/*
 * Converts 3D elements to FlatBuffers tables and applies the stored placement to nodes.
 * Node3DReader does the real work: it writes the common node options as a nested table, adds
 * position, rotation, scale and camera mask, and applies them all in applyOptions.
 * Particle3DReader embeds that table and delegates placement to it, adding only its particle file.
 * MeshReader and Particle3DReader return null when asked for a node, so callers have to handle a
 * missing one.
 */
#include "studio/Node3DReader.h"

#include <string_view>

#include "base/Node.h"
#include "base/ObjectFactory.h"
#include "base/Vec3.h"
#include "studio/NodeReader.h"

namespace studio {

namespace node3d_reader {

using K = format::FieldKind;
// Indices follow node3d_options. The three vectors are structs stored inline in the table, whereas
// field 0 refers to a separate table that is written beforehand.
const format::FieldSpec kNode3DFields[] = {
    {0, K::Table, 0, 1, &format::kWidgetOptions},
    format::structField<format::Vec3Value>(1),
    format::structField<format::Vec3Value>(2),
    format::structField<format::Vec3Value>(3),
    {4, K::Int32},
};

// Starts with the full Node3D table, so the placement can be passed to Node3DReader unchanged.
const format::FieldSpec kParticle3DFields[] = {
    {0, K::Table, 0, 1, &kNode3DOptions},
    {1, K::Table, 0, 1, &format::kResourceData},
};

// Registers the three readers by name at static initialization; the factory then finds them by
// these strings.
const ax::ObjectFactory::TInfo node3D("Node3DReader", &Node3DReader::createInstance);
const ax::ObjectFactory::TInfo mesh("MeshReader", &MeshReader::createInstance);
const ax::ObjectFactory::TInfo particle3D("Particle3DReader", &Particle3DReader::createInstance);

}  // namespace node3d_reader

const format::TableSpec kNode3DOptions{"Node3DOptions", node3d_reader::kNode3DFields};
const format::TableSpec kParticle3DOptions{"Particle3DOptions", node3d_reader::kParticle3DFields};
// An empty field list, in keeping with MeshReader writing no table.
const format::TableSpec kMeshOptions{"MeshOptions", {}};

// --- Node3D ------------------------------------------------------------------------------------

Node3DReader* Node3DReader::getInstance() {
    static Node3DReader* instance = new Node3DReader();
    return instance;
}

ax::Object* Node3DReader::createInstance() { return getInstance(); }

format::Vec3Value Node3DReader::readVec3Attributes(pugi::xml_node element) {
    format::Vec3Value value;
    // Names are matched with exact case and other attributes are ignored. For an absent element
    // pugixml supplies an empty attribute list, so the caller gets the initial value without a
    // separate check.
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

flatbuffers::Offset<flatbuffers::Table> Node3DReader::createCommonOptionsFromXml(pugi::xml_node element,
                                                                                 flatbuffers::FlatBufferBuilder& builder) {
    format::WidgetOptionsValues common;
    common.name = element.attribute("Name").value();
    common.tag = xml::toInt(element.attribute("Tag").value());
    common.actionTag = xml::toInt(element.attribute("ActionTag").value());
    // Without the attribute the default of WidgetOptionsValues stays. A given value keeps its low
    // eight bits and is not clamped: 255 stays 255, but 300 becomes 44.
    if (const pugi::xml_attribute alpha = element.attribute("Alpha")) {
        common.alpha = static_cast<uint8_t>(xml::toInt(alpha.value()) & 0xFF);
    }
    common.customProperty = element.attribute("UserData").value();
    common.frameEvent = element.attribute("FrameEvent").value();
    if (const pugi::xml_attribute visible = element.attribute("VisibleForFrame")) {
        common.visible = xml::isTrue(visible);
    }
    if (const pugi::xml_node color = element.child("ColorValue")) {
        // The order is alpha, red, green, blue, and must match the member order of the colour
        // value.
        common.color = {xml::byteAttribute(color, "A"), xml::byteAttribute(color, "R"), xml::byteAttribute(color, "G"),
                        xml::byteAttribute(color, "B")};
    }
    if (const pugi::xml_node scale = element.child("Scale3D")) {
        const format::Vec3Value value = readVec3Attributes(scale);
        // Asks for each attribute itself because readVec3Attributes cannot tell a missing one from
        // a zero. A "Scale3D" with only Y="2" gives (1, 2) here.
        common.scale = {scale.attribute("X") ? value.x : 1.0f, scale.attribute("Y") ? value.y : 1.0f};
    }
    if (const pugi::xml_node position = element.child("Position3D")) {
        const format::Vec3Value value = readVec3Attributes(position);
        // Only x and y fit the common options; z is kept in the position3D struct written by
        // createOptionsFromXml.
        common.position = {value.x, value.y};
    }
    // No layout attributes are read for a 3D element, so the component carries default values.
    common.layoutComponent = format::LayoutComponentValues{};
    return format::writeWidgetOptions(builder, common);
}

flatbuffers::Offset<flatbuffers::Table> Node3DReader::createOptionsFromXml(pugi::xml_node element,
                                                                           flatbuffers::FlatBufferBuilder& builder) {
    // Written first, since the nested table must be complete before StartTable.
    const auto nodeOptions = createCommonOptionsFromXml(element, builder);
    const int32_t mask = xml::toInt(element.attribute("CameraFlagMode").value());
    const format::Vec3Value position3D = readVec3Attributes(element.child("Position3D"));
    const format::Vec3Value rotation3D = readVec3Attributes(element.child("Rotation3D"));
    const format::Vec3Value scale3D = readVec3Attributes(element.child("Scale3D"));
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(node3d_options::nodeOptions), nodeOptions);
    // AddStruct copies the value into the buffer, so pointing at a local is enough. Unlike the
    // mask below, a struct is stored even when it is all zeros.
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
    // A table without one of these structs leaves that property of the node as it was.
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
    // The mask is stored as 32 bits, but the engine takes 16, so the upper half is dropped: 65537
    // becomes 1. The final true passes the mask on to the children the node has at this moment;
    // later ones are not covered.
    node->setCameraMask(static_cast<uint16_t>(view.scalar<int32_t>(node3d_options::cameraMask, 0) & 0xFFFF), true);
    // The common options go last, so where NodeReader sets a property already set above, its value
    // stands.
    NodeReader::getInstance()->applyOptions(node, view.table(node3d_options::nodeOptions).get());
}

ax::Node* Node3DReader::createNodeFromOptions(const flatbuffers::Table* options) {
    ax::Node* node = ax::Node::create();
    applyOptions(node, options);
    return node;
}

// --- Mesh --------------------------------------------------------------------------------------

MeshReader* MeshReader::getInstance() {
    static MeshReader* instance = new MeshReader();
    return instance;
}

ax::Object* MeshReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> MeshReader::createOptionsFromXml(pugi::xml_node,
                                                                         flatbuffers::FlatBufferBuilder&) {
    // Offset 0 is the FlatBuffers null offset: AddOffset skips it, so a parent table simply lacks
    // the field.
    return flatbuffers::Offset<flatbuffers::Table>(0);
}

void MeshReader::applyOptions(ax::Node*, const flatbuffers::Table*) {}

ax::Node* MeshReader::createNodeFromOptions(const flatbuffers::Table*) { return nullptr; }

// --- Particle3D --------------------------------------------------------------------------------

Particle3DReader* Particle3DReader::getInstance() {
    static Particle3DReader* instance = new Particle3DReader();
    return instance;
}

ax::Object* Particle3DReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> Particle3DReader::createOptionsFromXml(pugi::xml_node element,
                                                                               flatbuffers::FlatBufferBuilder& builder) {
    // Handles the placement attributes and finishes its table before the file table and this
    // reader's own are built.
    const auto node3D = Node3DReader::getInstance()->createOptionsFromXml(element, builder);
    format::ResourceValues file;
    // With several "FileData" children the last path wins. The type changes only on a known name,
    // so an unknown one keeps what an earlier child set, or the initial value.
    for (pugi::xml_node child : element.children("FileData")) {
        file.path = child.attribute("Path").value();
        const std::string_view type = child.attribute("Type").value();
        if (type == "Default") {
            file.resourceType = 0;
        } else if (type == "Normal") {
            file.resourceType = 1;
        }
    }
    // The plist name is stored empty whatever the element holds, and no sheet is reported to the
    // serializer.
    file.plistFile.clear();
    const auto fileData = format::writeResourceData(builder, file);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(particle3d_options::node3DOptions), node3D);
    builder.AddOffset(format::slot(particle3d_options::fileData), fileData);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// Works on a node supplied by the caller, as this reader creates none; the particle file plays no
// part here.
void Particle3DReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    Node3DReader::getInstance()->applyOptions(node,
                                              format::TableView(options).table(particle3d_options::node3DOptions).get());
}

ax::Node* Particle3DReader::createNodeFromOptions(const flatbuffers::Table*) { return nullptr; }

}  // namespace studio
