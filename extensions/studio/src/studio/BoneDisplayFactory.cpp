/*
 * Builds the node that a bone shows for a display slot, then moves that node along with the bone.
 * Creation branches on the type in the slot's display data and ends by storing the node in the
 * slot; a sprite also takes its anchor and collision contours from the texture data that
 * ArmatureDataManager holds. The update works on the node the bone currently shows: it moves the
 * node first and then carries the bone's collider detector to the place the node has reached.
 */
#include "studio/BoneDisplayFactory.h"

#include <string>

#include "2d/ParticleSystemQuad.h"
#include "base/AffineTransform.h"
#include "base/Node.h"
#include "studio/Armature.h"
#include "studio/ArmatureDataManager.h"
#include "studio/ArmatureDataModel.h"
#include "studio/Bone.h"
#include "studio/ColliderDetector.h"
#include "studio/DisplayManager.h"
#include "studio/Skin.h"
#include "studio/TransformMath.h"

namespace studio {

namespace bone_display_factory_cpp {

// The name without its extension (everything from the last '.').
std::string withoutExtension(std::string_view name) {
    // Only the last dot counts: "arm.left.png" gives "arm.left", and ".png" gives an empty name.
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

}  // namespace bone_display_factory_cpp

void BoneDisplayFactory::createDisplay(Bone* bone, DecorativeDisplay* slot) {
    const DisplayData* data = slot->getDisplayData();
    switch (data->displayType) {
    case DisplayType::Sprite:
        createSpriteDisplay(bone, slot);
        break;
    case DisplayType::Armature:
        if (Armature* armature = Armature::create(data->displayName, bone)) {
            slot->setDisplay(armature);
        }
        break;
    case DisplayType::Particle:
        if (ax::ParticleSystemQuad* particles = ax::ParticleSystemQuad::create(data->displayName)) {
            particles->removeFromParentAndCleanup(true);
            // Stops the system's actions and scheduled callbacks; updateParticleDisplay advances
            // it by hand.
            particles->cleanup();
            if (bone->getArmature()) {
                // A parent link for the system's own space, without becoming the armature's child.
                particles->setParent(bone->getArmature());
            }
            slot->setDisplay(particles);
        }
        break;
    default:
        break;
    }
}

void BoneDisplayFactory::createSpriteDisplay(Bone* bone, DecorativeDisplay* slot) {
    const auto* data = static_cast<const SpriteDisplayData*>(slot->getDisplayData());
    const std::string frame = bone_display_factory_cpp::withoutExtension(data->displayName);
    // The frame is looked up as .png whatever extension the data has: "head.psd" asks for
    // "head.png".
    Skin* skin = frame.empty() ? Skin::create() : Skin::createWithSpriteFrameName(frame + ".png");
    slot->setDisplay(skin);
    // The slot has been given the result even if it is null, but nothing below can work without a
    // skin.
    if (!skin) {
        return;
    }
    skin->setBone(bone);
    initSpriteDisplay(bone, slot, data->displayName, skin);
    if (Armature* armature = bone->getArmature()) {
        const ArmatureData* armatureData = armature->getArmatureData();
        // From the combined version on, the display's own skin data applies; with older or absent
        // armature data the bone's data takes its place.
        if (armatureData && armatureData->version >= kArmatureVersionCombined) {
            skin->setSkinData(data->skinData);
        } else {
            skin->setSkinData(*bone->getBoneData());
        }
    }
}

void BoneDisplayFactory::initSpriteDisplay(Bone* bone, DecorativeDisplay* slot, std::string_view displayName,
                                           Skin* skin) {
    const std::string name = bone_display_factory_cpp::withoutExtension(displayName);
    const TextureData* texture = ArmatureDataManager::getInstance()->getTextureData(name);
    if (!texture) {
        return;
    }
    skin->setAnchorPoint(ax::Vec2(texture->pivotX, texture->pivotY));
    if (!texture->contours.empty()) {
        ColliderDetector* detector = ColliderDetector::create(bone);
        detector->addContourDataList(texture->contours);
        slot->setColliderDetector(detector);
    }
}

void BoneDisplayFactory::updateDisplay(Bone* bone, float dt, bool dirty) {
    ax::Node* node = bone->getDisplayRenderNode();
    if (!node) {
        return;
    }
    switch (static_cast<DisplayType>(bone->getDisplayRenderNodeType())) {
    case DisplayType::Sprite:
        // A skin depends on the pose alone, so an unmoved bone needs no work here; particles and
        // nested armatures run on each call because time passes for them.
        if (!dirty) {
            return;
        }
        static_cast<Skin*>(node)->updateArmatureTransform();
        break;
    case DisplayType::Particle:
        updateParticleDisplay(bone, node, dt);
        break;
    case DisplayType::Armature: {
        auto* armature = static_cast<Armature*>(node);
        armature->sortAllChildren();
        armature->update(dt);
        break;
    }
    default:
        node->setAdditionalTransform(bone->getNodeToArmatureTransform());
        break;
    }
    ColliderDetector* detector = bone->getColliderDetector();
    if (!dirty || !detector) {
        return;
    }
    ax::Mat4 transform = node->getNodeToParentTransform();
    // The collider's origin is the node's anchor point, not its local origin. Without rotation or
    // scale, an anchor at (10, 5) and a translation of (100, 50) put it at (110, 55).
    const ax::Vec2 anchor = ax::PointApplyTransform(node->getAnchorPointInPoints(), transform);
    transform.m[12] = anchor.x;
    transform.m[13] = anchor.y;
    const Armature* armature = bone->getArmature();
    detector->updateTransform(armature ? armature->getNodeToParentTransform() * transform : transform);
}

void BoneDisplayFactory::updateParticleDisplay(Bone* bone, ax::Node* node, float dt) {
    BaseData pose;
    // The matrix is split into a pose, of which only position and scale are handed to the node.
    TransformMath::matrixToNode(bone->getNodeToArmatureTransform(), pose);
    node->setPosition(pose.x, pose.y);
    node->setScaleX(pose.scaleX);
    node->setScaleY(pose.scaleY);
    node->update(dt);
}

}  // namespace studio
