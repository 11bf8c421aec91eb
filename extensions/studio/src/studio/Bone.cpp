/*
 * Keeps one armature bone's pose, display and place in the bone tree. Each update turns the tween
 * data, the rest pose and the node's own offset into a transform in armature space, refreshes the
 * display and then descends to the child bones. A dirty flag passes from parent to child within
 * that walk, so parents have to be updated before their children. The bone holds references to its
 * children, data, tween, display manager and nested armature, while its links to the parent bone
 * and the armature are plain pointers.
 */
#include "studio/Bone.h"

#include <algorithm>

#include "studio/Armature.h"
#include "studio/ArmatureAnimation.h"
#include "studio/ArmatureDataModel.h"
#include "studio/BoneDisplayFactory.h"
#include "studio/DisplayManager.h"
#include "studio/TransformMath.h"
#include "studio/Tween.h"

namespace studio {

namespace bone_cpp {

constexpr float kRadiansPerDegree = 0.017453292f;

}  // namespace bone_cpp

template <class T>
void Bone::replaceOwned(T*& field, T* value) {
    // Retains before releasing, so passing the object already held can't destroy it in between.
    if (value) {
        value->retain();
    }
    if (field) {
        field->release();
    }
    field = value;
}

Bone* Bone::create(std::string_view name) {
    auto* bone = new Bone();
    if (!bone->init(name)) {
        delete bone;
        return nullptr;
    }
    bone->autorelease();
    return bone;
}

Bone::~Bone() {
    // Gives back the reference taken by addChildBone. The parent link is cleared first because a
    // child held elsewhere outlives this bone.
    for (Bone* child : _childBones) {
        child->setParentBone(nullptr);
        child->release();
    }
    _childBones.clear();
    if (_displayManager) {
        // The manager may also be held elsewhere, so it is told to let go of the bone before the
        // reference is dropped.
        _displayManager->detachBone();
        _displayManager->release();
    }
    if (_childArmature) {
        _childArmature->release();
    }
    if (_tween) {
        _tween->release();
    }
    if (_tweenData) {
        _tweenData->release();
    }
    if (_worldInfo) {
        _worldInfo->release();
    }
    if (_boneData) {
        _boneData->release();
    }
}

bool Bone::init(std::string_view name) {
    Node::init();
    setName(name);
    replaceOwned(_tweenData, FrameData::create());
    replaceOwned(_tween, Tween::create(this));
    replaceOwned(_boneData, BoneData::create());
    replaceOwned(_displayManager, DisplayManager::create(this));
    replaceOwned(_worldInfo, BaseData::create());
    return true;
}

// Null is ignored. Passing the data already held is allowed and takes the name, z order and
// displays from it again.
void Bone::setBoneData(BoneData* data) {
    if (!data) {
        return;
    }
    if (data != _boneData) {
        replaceOwned(_boneData, data);
    }
    setName(_boneData->name);
    // Stored directly: the armature sorts its bones once they are all made.
    _localZOrder = _boneData->zOrder;
    _displayManager->initDisplayList(_boneData);
}

void Bone::setArmature(Armature* armature) {
    _armature = armature;
    if (armature) {
        _tween->setAnimation(armature->getAnimation());
        // Without armature data the version is 0, below kArmatureVersionCombined, so the tween
        // pose is used without the rest pose.
        _dataVersion = armature->getArmatureData() ? armature->getArmatureData()->version : 0;
        _armatureParentBone = armature->getParentBone();
    } else {
        _armatureParentBone = nullptr;
    }
}

void Bone::setChildArmature(Armature* armature) {
    if (armature == _childArmature) {
        return;
    }
    // The link has to be cleared while the armature is still held, as replaceOwned may drop its
    // last reference.
    if (!armature && _childArmature) {
        _childArmature->setParentBone(nullptr);
    }
    replaceOwned(_childArmature, armature);
}

// Null, the bone itself and a child already listed are ignored, so each child is retained once.
void Bone::addChildBone(Bone* child) {
    if (!child || child == this || std::find(_childBones.begin(), _childBones.end(), child) != _childBones.end()) {
        return;
    }
    if (_childBones.empty()) {
        _childBones.reserve(4);
    }
    child->retain();
    _childBones.push_back(child);
    child->setParentBone(this);
}

void Bone::removeChildBone(Bone* child, bool recursion) {
    const auto it = std::find(_childBones.begin(), _childBones.end(), child);
    if (it == _childBones.end()) {
        return;
    }
    if (recursion) {
        // A copy, because each recursive call erases from the child's own list.
        const std::vector<Bone*> grandChildren = child->_childBones;
        for (Bone* grandChild : grandChildren) {
            child->removeChildBone(grandChild, recursion);
        }
    }
    // Done before the erase, which may release the last reference to the child.
    child->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    eraseChildBone(child);
}

void Bone::eraseChildBone(Bone* child) {
    const auto it = std::find(_childBones.begin(), _childBones.end(), child);
    if (it == _childBones.end()) {
        return;
    }
    _childBones.erase(it);
    child->setParentBone(nullptr);
    child->release();
}

void Bone::removeFromParentBone(bool recursion) {
    if (_parentBone) {
        _parentBone->removeChildBone(this, recursion);
    }
}

void Bone::setBlendFunc(const ax::BlendFunc& blendFunc) {
    if (blendFunc != _blendFunc) {
        _blendFunc = blendFunc;
        _blendDirty = true;
    }
}

ax::Mat4 Bone::getNodeToWorldTransform() const {
    // The bone's armature-space transform, then the armature's own way to the world.
    return _armature ? _armature->getNodeToWorldTransform() * _worldTransform : _worldTransform;
}

ColliderDetector* Bone::getColliderDetector() const {
    DecorativeDisplay* shown = _displayManager->getCurrentDecorativeDisplay();
    return shown ? shown->getColliderDetector() : nullptr;
}

void Bone::changeDisplayWithIndex(int index, bool force) { _displayManager->changeDisplayWithIndex(index, force); }

void Bone::updateZOrder() {
    // With a tween z of 2 and a rest z of 5, the result is 7 from version 0.3 on and 2 before it.
    int32_t z = _tweenData->zOrder;
    if (_dataVersion >= kArmatureVersionCombined) {
        z += _boneData->zOrder;
    }
    setLocalZOrder(z);
}

void Bone::setLocalZOrder(int32_t localZOrder) {
    if (localZOrder != _localZOrder) {
        Node::setLocalZOrder(localZOrder);
    }
}

void Bone::update(float dt) {
    // The parent's flag is still set at this point, since a bone clears its own only after
    // updating its children.
    if (_parentBone && !_boneTransformDirty) {
        _boneTransformDirty = _parentBone->isTransformDirty();
    }
    if (_armatureParentBone && !_boneTransformDirty) {
        _boneTransformDirty = _armatureParentBone->isTransformDirty();
    }
    if (_boneTransformDirty) {
        BaseData& world = *_worldInfo;
        world.copy(_tweenData);
        if (_dataVersion >= kArmatureVersionCombined) {
            TransformMath::addNodeData(world, *_boneData);
            // Both scales use 1 for unchanged, so their sum counts it once too often: 1.5 plus 1
            // gives 2.5, and taking 1 off restores 1.5.
            world.scaleX -= 1;
            world.scaleY -= 1;
        }
        world.x += _position.x;
        world.y += _position.y;
        world.scaleX *= _scaleX;
        world.scaleY *= _scaleY;
        // Node rotations are in degrees and the pose in radians, with opposite signs on the two
        // axes: a rotation of 90 adds about 1.571 to skewX and takes it from skewY.
        world.skewX += _skewX + _rotationZ_X * bone_cpp::kRadiansPerDegree;
        world.skewY += _skewY - _rotationZ_Y * bone_cpp::kRadiansPerDegree;
        // A root bone of a nested armature has no parent bone and follows the bone that shows the
        // armature instead.
        if (const Bone* parent = _parentBone ? _parentBone : _armatureParentBone) {
            const float* m = parent->_worldTransform.m;
            const BaseData& parentWorld = *parent->_worldInfo;
            const float x = world.x;
            const float y = world.y;
            // The offset goes through the parent's 2 by 2 part, then the parent's position is
            // added. With a parent at (10, 0) turned a quarter so that m[1] is 1 and m[4] is -1,
            // an offset of (5, 0) lands at (10, 5). Scales multiply and skews add separately.
            world.x = x * m[0] + y * m[4] + parentWorld.x;
            world.y = x * m[1] + y * m[5] + parentWorld.y;
            world.scaleX *= parentWorld.scaleX;
            world.scaleY *= parentWorld.scaleY;
            world.skewX += parentWorld.skewX;
            world.skewY += parentWorld.skewY;
        }
        TransformMath::nodeToMatrix(world, _worldTransform);
        if (_armatureParentBone && _armature) {
            _worldTransform = _worldTransform * _armature->getNodeToParentTransform();
        }
    }
    // Called every frame, even for a bone at rest; the last argument says whether the bone or the
    // armature has moved.
    BoneDisplayFactory::updateDisplay(this, dt,
                                      _boneTransformDirty || (_armature && _armature->getArmatureTransformDirty()));
    for (size_t i = 0; i < _childBones.size(); ++i) {
        _childBones[i]->update(dt);
    }
    // Must stay after the loop, because the children read this flag to learn that their parent
    // moved.
    _boneTransformDirty = false;
}

void Bone::updateColor() {
    ax::Node* display = _displayManager->getDisplayRenderNode();
    if (!display) {
        return;
    }
    // 255 in the tween data leaves a channel unchanged; a displayed 200 with a tween value of 128
    // gives 100, the fraction being cut off.
    display->setColor(ax::Color3B(static_cast<uint8_t>(_displayedColor.r * _tweenData->r / 255),
                                  static_cast<uint8_t>(_displayedColor.g * _tweenData->g / 255),
                                  static_cast<uint8_t>(_displayedColor.b * _tweenData->b / 255)));
    display->setOpacity(static_cast<uint8_t>(_displayedOpacity * _tweenData->a / 255));
}

}  // namespace studio
