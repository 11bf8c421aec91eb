// Readers of the animated figures of a layout: "ArmatureNode" (a skeletal armature built from an
// armature data file, playing or paused at its first frame), "BoneNode" and "SkeletonNode" (the
// timeline bones) and "SpineSkeleton", which is read but builds nothing (there is no runtime for
// that skeleton format, so the loader leaves the node and its subtree out).
#pragma once

#include "base/Object.h"
#include "studio/LayoutFormat.h"
#include "studio/NodeReaderProtocol.h"

namespace studio {

namespace armature_node_options {
constexpr int nodeOptions = 0, fileData = 1, isLoop = 2, isAutoPlay = 3, currentAnimationName = 4,
              currentArmatureName = 5, timeScale = 6, armatureScale = 7;
}
namespace bone_options {
constexpr int nodeOptions = 0, length = 1, blendFunc = 2;
}
namespace spine_skeleton_options {
constexpr int nodeOptions = 0, dataFile = 1, atlasFile = 2, animation = 3, skin = 4, loop = 5, timeScale = 6;
}

extern const format::TableSpec kArmatureNodeOptions;
extern const format::TableSpec kBoneOptions;
extern const format::TableSpec kSpineSkeletonOptions;

class ArmatureNodeReader : public ax::Object, public NodeReaderProtocol {
public:
    static ArmatureNodeReader* getInstance();
    static ax::Object* createInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    // Puts the armature of the options' data file into the slot (a plain node when the file is
    // missing, null when no armature can be made from it).
    void applyOptionsToSlot(ax::Node*& slot, const flatbuffers::Table* options);
    // An existing node cannot become an armature: it is left as it is.
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kArmatureNodeOptions; }

private:
    ArmatureNodeReader() = default;
};

class BoneNodeReader : public ax::Object, public NodeReaderProtocol {
public:
    static BoneNodeReader* getInstance();
    static ax::Object* createInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    // The rack length and, when given, the blend function; the common options are not applied.
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kBoneOptions; }

protected:
    BoneNodeReader() = default;
};

class SkeletonNodeReader : public BoneNodeReader {
public:
    static SkeletonNodeReader* getInstance();
    static ax::Object* createInstance();

    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;

private:
    SkeletonNodeReader() = default;
};

class SpineSkeletonReader : public ax::Object, public NodeReaderProtocol {
public:
    static SpineSkeletonReader* getInstance();
    static ax::Object* createInstance();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    // Always null.
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return kSpineSkeletonOptions; }

private:
    SpineSkeletonReader() = default;
};

}  // namespace studio
