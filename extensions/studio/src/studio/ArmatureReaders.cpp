/*
 * Converts armature, bone and Spine skeleton elements of a layout's XML into FlatBuffers option
 * tables, and builds armature, bone and skeleton nodes from such tables. On the way in, the
 * options common to all nodes are made by NodeReader and nested in the table beside the reader's
 * own fields. On the way out, a reader creates its node, applies its own options and then passes
 * the nested table to NodeReader. Each reader is a single shared object, and writer and reader
 * must agree on what a missing field means, because values equal to the stated default are not
 * stored.
 */
#include "studio/ArmatureReaders.h"

#include <algorithm>
#include <string>

#include "base/Log.h"
#include "base/Node.h"
#include "platform/FileUtils.h"
#include "renderer/GLBlendFactors.h"
#include "studio/Armature.h"
#include "studio/ArmatureAnimation.h"
#include "studio/ArmatureDataManager.h"
#include "studio/BoneNode.h"
#include "studio/NodeReader.h"
#include "studio/SpriteReaders.h"

namespace studio {

namespace armature_readers {

using K = format::FieldKind;
// The kinds match what ArmatureNodeReader::createOptionsFromXml adds: two nested tables, two
// flags, two strings and two floats. A change to the fields written there has to be made here as
// well.
const format::FieldSpec kArmatureFields[] = {
    {0, K::Table, 0, 1, &format::kWidgetOptions},
    {1, K::Table, 0, 1, &format::kResourceData},
    {2, K::Bool},
    {3, K::Bool},
    {4, K::String},
    {5, K::String},
    {6, K::Float},
    {7, K::Float},
};
// The blend function is a struct, stored inline in the table, and so is described by structField
// and not by a nested table.
const format::FieldSpec kBoneFields[] = {
    {0, K::Table, 0, 1, &format::kWidgetOptions},
    {1, K::Float},
    format::structField<format::BlendFunc>(2),
};
// The same agreement holds with SpineSkeletonReader::createOptionsFromXml: the common options,
// four strings, the loop flag and the time scale.
const format::FieldSpec kSpineFields[] = {
    {0, K::Table, 0, 1, &format::kWidgetOptions},
    {1, K::String},
    {2, K::String},
    {3, K::String},
    {4, K::String},
    {5, K::Bool},
    {6, K::Float},
};

// The armature name of a data file: its file name without folders and extension.
std::string armatureNameOf(std::string_view path) {
    // Both kinds of slash count, whichever comes last, so paths written on Windows work too.
    const size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The dot is looked for after the folders are gone, so one in a folder name does no harm:
    // "v1.2/hero" gives "hero". Only the last extension goes: "anim/hero.v2.json" gives "hero.v2".
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Adds the folder of the file's full path to the search paths unless it is there already.
void addFolderOnce(ax::FileUtils* files, std::string_view path) {
    // The path is resolved first because it may be relative to a search path already in use. A
    // result without a forward slash has no folder to add.
    const std::string full = files->fullPathForFilename(path);
    const size_t slash = full.rfind('/');
    if (slash == std::string::npos) {
        return;
    }
    // The closing slash is kept: "/res/anim/hero.json" gives "/res/anim/". The comparison below is
    // by exact text, so the same folder spelled differently counts as a new one.
    const std::string folder = full.substr(0, slash + 1);
    const std::vector<std::string>& paths = files->getSearchPaths();
    if (std::find(paths.begin(), paths.end(), folder) == paths.end()) {
        // Changes the list that paths refers to, so paths must not be used after this call.
        files->addSearchPath(folder);
    }
}

}  // namespace armature_readers

const format::TableSpec kArmatureNodeOptions{"ArmatureNodeOptions", armature_readers::kArmatureFields};
const format::TableSpec kBoneOptions{"BoneOptions", armature_readers::kBoneFields};
const format::TableSpec kSpineSkeletonOptions{"SpineSkeletonOptions", armature_readers::kSpineFields};

// --- Armature ----------------------------------------------------------------------------------

ArmatureNodeReader* ArmatureNodeReader::getInstance() {
    // Made on the first call and never deleted, so pointers to the reader stay valid until the
    // program ends.
    static ArmatureNodeReader* instance = new ArmatureNodeReader();
    return instance;
}

// Despite its name this returns the one shared reader, not a new object, and gives the caller no
// reference of its own to release.
ax::Object* ArmatureNodeReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> ArmatureNodeReader::createOptionsFromXml(
    pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder) {
    // The nested tables and strings are all finished before StartTable, since FlatBuffers cannot
    // build one of them while a table is open. Anything new that is stored by offset belongs above
    // that call.
    const auto nodeOptions = NodeReader::getInstance()->createOptionsFromXml(element, builder);
    const bool isLoop = xml::isTrue(element.attribute("IsLoop"));
    const bool isAutoPlay = xml::isTrue(element.attribute("IsAutoPlay"));
    const pugi::xml_attribute timeScaleText = element.attribute("TimeScale");
    const pugi::xml_attribute armatureScaleText = element.attribute("ArmatureScale");
    // A missing attribute means normal speed, so it is told apart from one that is present; its
    // text would just be empty.
    const float timeScale = timeScaleText ? xml::toFloat(timeScaleText.value()) : 1.0f;
    const float armatureScale = armatureScaleText ? xml::toFloat(armatureScaleText.value()) : 1.0f;
    const auto armatureName = builder.CreateString(element.attribute("CurrentArmatureName").value());
    const auto animationName = builder.CreateString(element.attribute("CurrentAnimationName").value());
    const auto path = builder.CreateString(element.child("FileData").attribute("Path").value());
    const auto plist = builder.CreateString("");
    const auto fileData = format::writeResourceData(builder, path, plist, 0);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(armature_node_options::nodeOptions), nodeOptions);
    builder.AddOffset(format::slot(armature_node_options::fileData), fileData);
    // Written only when false: a reader takes a missing flag as true.
    if (!isLoop) {
        // The last argument is the default, and the builder leaves out a value equal to it.
        // Stating 1 gets the 0 stored; with a default of 0 the field would be dropped and read
        // back as true.
        builder.AddElement<uint8_t>(format::slot(armature_node_options::isLoop), 0, 1);
    }
    if (!isAutoPlay) {
        builder.AddElement<uint8_t>(format::slot(armature_node_options::isAutoPlay), 0, 1);
    }
    builder.AddOffset(format::slot(armature_node_options::currentAnimationName), animationName);
    builder.AddOffset(format::slot(armature_node_options::currentArmatureName), armatureName);
    // With the default 0, a scale of 0 is the one that is left out. Whoever reads the table has to
    // take a missing scale as 0, although a missing XML attribute means 1.
    builder.AddElement<float>(format::slot(armature_node_options::timeScale), timeScale, 0.0f);
    builder.AddElement<float>(format::slot(armature_node_options::armatureScale), armatureScale, 0.0f);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// Takes the slot by reference because the kind of node depends on the data: an armature, or a
// plain node if the file is missing. Whatever the slot held before is overwritten without being
// released.
void ArmatureNodeReader::applyOptionsToSlot(ax::Node*& slot, const flatbuffers::Table* options) {
    const format::TableView view(options);
    const std::string path = format::readResourceData(view.table(armature_node_options::fileData)).path;
    ax::FileUtils* files = ax::FileUtils::getInstance();
    if (!files->isFileExist(path)) {
        ax::log(ax::LogLevel::Warn, "{}ArmatureNodeReader: no armature file '{}', a plain node stands in its place\n",
                path);
        // With a plain node in its place, createNodeFromOptions can still apply the common
        // options, so a missing file costs the picture but not the node.
        slot = ax::Node::create();
        return;
    }
    // The order matters: the folder is made searchable before the manager loads the file, and the
    // file is loaded before the armature is created, because creation is given nothing but a name.
    // That name comes from the file name, so "anim/hero.json" must describe an armature called
    // "hero".
    armature_readers::addFolderOnce(files, path);
    ArmatureDataManager::getInstance()->addArmatureFileInfo(path);
    Armature* armature = Armature::create(armature_readers::armatureNameOf(path));
    if (armature) {
        ArmatureAnimation* animation = armature->getAnimation();
        const std::string movement(view.string(armature_node_options::currentAnimationName));
        // A missing flag means autoplay. Otherwise the movement is still started, since that is
        // what selects it, and then held at its frame 0; pausing first would be undone by play.
        if (!view.boolean(armature_node_options::isAutoPlay, true)) {
            animation->play(movement, -1, -1);
            animation->gotoAndPause(0);
        } else {
            // The last argument carries the loop flag as a number, 1 to repeat and 0 not to; a
            // missing flag repeats.
            animation->play(movement, -1, view.boolean(armature_node_options::isLoop, true) ? 1 : 0);
        }
    }
    // May be null if the armature could not be created; createNodeFromOptions then skips the
    // common options and returns null.
    slot = armature;
}

// Leaves the node unchanged. The armature's options are applied in applyOptionsToSlot, which can
// put another node in the slot, as a pointer passed by value could not.
void ArmatureNodeReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    (void)node;
    (void)options;
}

ax::Node* ArmatureNodeReader::createNodeFromOptions(const flatbuffers::Table* options) {
    ax::Node* slot = nullptr;
    applyOptionsToSlot(slot, options);
    if (slot) {
        // The common options come last, on the armature and the plain node alike, so they win over
        // anything the steps before have set.
        NodeReader::getInstance()->applyOptions(
            slot, format::TableView(options).table(armature_node_options::nodeOptions).get());
    }
    return slot;
}

// --- Bones -------------------------------------------------------------------------------------

BoneNodeReader* BoneNodeReader::getInstance() {
    static BoneNodeReader* instance = new BoneNodeReader();
    return instance;
}

ax::Object* BoneNodeReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> BoneNodeReader::createOptionsFromXml(pugi::xml_node element,
                                                                             flatbuffers::FlatBufferBuilder& builder) {
    const auto nodeOptions = NodeReader::getInstance()->createOptionsFromXml(element, builder);
    const float length = xml::toFloat(element.attribute("Length").value());
    const format::BlendFunc blend = blendFuncFromXml(element);
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(bone_options::nodeOptions), nodeOptions);
    // A length of 0 is left out, which loses nothing: applyOptions reads a missing length as 0.
    builder.AddElement<float>(format::slot(bone_options::length), length, 0.0f);
    // A struct is copied into the table itself, so unlike strings and nested tables it is added
    // while the table is open, and the local variable need not outlive the call.
    builder.AddStruct(format::slot(bone_options::blendFunc), &blend);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void BoneNodeReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    // Any other kind of node, and null, is passed over without an error.
    auto* bone = dynamic_cast<timeline::BoneNode*>(node);
    if (!bone) {
        return;
    }
    const format::TableView view(options);
    bone->setRackLength(view.scalar<float>(bone_options::length, 0.0f));
    // Without a stored blend function the bone keeps the one it has. Stored factors are converted
    // to the renderer's own values before they are set.
    if (const auto blend = view.structure<format::BlendFunc>(bone_options::blendFunc)) {
        bone->setBlendFunc(
            {ax::utils::toBackendBlendFactor(blend->src), ax::utils::toBackendBlendFactor(blend->dst)});
    }
}

ax::Node* BoneNodeReader::createNodeFromOptions(const flatbuffers::Table* options) {
    timeline::BoneNode* bone = timeline::BoneNode::create();
    // Applies just the bone's length and blending; name, place and the other common options need
    // the separate NodeReader call below.
    applyOptions(bone, options);
    NodeReader::getInstance()->applyOptions(bone, format::TableView(options).table(bone_options::nodeOptions).get());
    return bone;
}

SkeletonNodeReader* SkeletonNodeReader::getInstance() {
    static SkeletonNodeReader* instance = new SkeletonNodeReader();
    return instance;
}

ax::Object* SkeletonNodeReader::createInstance() { return getInstance(); }

ax::Node* SkeletonNodeReader::createNodeFromOptions(const flatbuffers::Table* options) {
    timeline::SkeletonNode* skeleton = timeline::SkeletonNode::create();
    applyOptions(skeleton, options);
    // The common options are taken from the slot that bones use, so a skeleton's table must have
    // the bone layout.
    NodeReader::getInstance()->applyOptions(skeleton,
                                            format::TableView(options).table(bone_options::nodeOptions).get());
    return skeleton;
}

// --- Spine skeleton ----------------------------------------------------------------------------

SpineSkeletonReader* SpineSkeletonReader::getInstance() {
    static SpineSkeletonReader* instance = new SpineSkeletonReader();
    return instance;
}

ax::Object* SpineSkeletonReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> SpineSkeletonReader::createOptionsFromXml(
    pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder) {
    const auto nodeOptions = NodeReader::getInstance()->createOptionsFromXml(element, builder);
    const pugi::xml_attribute skinText = element.attribute("Skin");
    const pugi::xml_attribute timeScaleText = element.attribute("TimeScale");
    const auto dataFile = builder.CreateString(element.attribute("DataFile").value());
    const auto atlasFile = builder.CreateString(element.attribute("AtlasFile").value());
    const auto animation = builder.CreateString(element.attribute("Animation").value());
    // Only a missing attribute selects the skin "default"; one that is present but empty is stored
    // as an empty string.
    const auto skin = builder.CreateString(skinText ? skinText.value() : "default");
    const bool loop = xml::isTrue(element.attribute("Loop"));
    const float timeScale = timeScaleText ? xml::toFloat(timeScaleText.value()) : 1.0f;
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(spine_skeleton_options::nodeOptions), nodeOptions);
    builder.AddOffset(format::slot(spine_skeleton_options::dataFile), dataFile);
    builder.AddOffset(format::slot(spine_skeleton_options::atlasFile), atlasFile);
    builder.AddOffset(format::slot(spine_skeleton_options::animation), animation);
    builder.AddOffset(format::slot(spine_skeleton_options::skin), skin);
    // Here the default is 0, so false is the value left out and a missing flag means no looping,
    // the reverse of the armature's isLoop.
    builder.AddElement<uint8_t>(format::slot(spine_skeleton_options::loop), loop ? 1 : 0, 0);
    builder.AddElement<float>(format::slot(spine_skeleton_options::timeScale), timeScale, 0.0f);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

void SpineSkeletonReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    (void)node;
    (void)options;
}

ax::Node* SpineSkeletonReader::createNodeFromOptions(const flatbuffers::Table* options) {
    (void)options;
    return nullptr;
}

}  // namespace studio
