/*
 * Builds bone trees from skeleton nodes and computes bone-to-model matrices on demand. createBone
 * recurses through the nodes and records each rest pose, then resetPose copies those poses into
 * the local matrices. World matrices are cached behind a dirty flag that setLocalMat does not set,
 * so updateBoneMatrix must run after local matrices change.
 */
#include "3d/Skeleton3D.h"

#include "3d/Bundle3D.h"
#include "3d/Bundle3DData.h"

#include <algorithm>

namespace ax {

// --- Bones -----------------------------------------------------------------------------------

Bone3D* Bone3D::create(std::string_view name)
{
    auto* bone = new Bone3D();
    bone->_name = name;
    bone->autorelease();
    return bone;
}

Bone3D::~Bone3D()
{
    for (Bone3D* child : _children)
        child->release();
}

const Mat4& Bone3D::getWorldMat()
{
    if (_worldDirty) {
        // The recursion brings a dirty parent up to date first. A clean bone returns its cache
        // without looking at its parent, so a dirty mark has to reach the descendants too.
        _world = _parent != nullptr ? _parent->getWorldMat() * _local : _local;
        _worldDirty = false;
    }
    return _world;
}

void Bone3D::resetPose()
{
    _local = _restPose;
    for (Bone3D* child : _children)
        child->resetPose();
}

void Bone3D::setWorldMatDirty(bool dirty)
{
    _worldDirty = dirty;
    for (Bone3D* child : _children)
        child->setWorldMatDirty(dirty);
}

void Bone3D::updateWorldMat()
{
    getWorldMat();
    for (Bone3D* child : _children)
        child->updateWorldMat();
}

// --- Skeleton --------------------------------------------------------------------------------

Skeleton3D* Skeleton3D::create(const std::vector<std::unique_ptr<NodeData>>& roots)
{
    auto* skeleton = new Skeleton3D();
    for (const auto& root : roots) {
        if (root == nullptr)
            continue;
        Bone3D* bone = skeleton->createBone(*root, 0);
        // Runs once the whole tree exists, because it reaches the bones through their child lists.
        bone->resetPose();
        bone->retain();
        skeleton->_rootBones.push_back(bone);
    }
    skeleton->autorelease();
    return skeleton;
}

Skeleton3D::~Skeleton3D()
{
    // A root bone is in both lists and holds a reference for each, so it is released in both
    // loops.
    for (Bone3D* bone : _rootBones)
        bone->release();
    for (Bone3D* bone : _bones)
        bone->release();
}

Bone3D* Skeleton3D::createBone(const NodeData& nodeData, int depth)
{
    Bone3D* bone = Bone3D::create(nodeData.id);
    // The loader keeps trees within its depth; a tree built by hand is held to the same.
    if (depth < Bundle3D::maximumTreeDepth) {
        for (const auto& childData : nodeData.children) {
            if (childData == nullptr)
                continue;
            Bone3D* child = createBone(*childData, depth + 1);
            if (std::find(bone->_children.begin(), bone->_children.end(), child) == bone->_children.end()) {
                child->retain();
                bone->_children.push_back(child);
            }
            child->_parent = bone;
        }
    }
    bone->retain();
    // Added after the recursion, so children come first: root A with child B is stored as B, A.
    _bones.push_back(bone);
    bone->_restPose = nodeData.transform;
    return bone;
}

Bone3D* Skeleton3D::getBoneByName(std::string_view name) const
{
    for (Bone3D* bone : _bones) {
        if (bone->getName() == name)
            return bone;
    }
    return nullptr;
}

void Skeleton3D::updateBoneMatrix()
{
    for (Bone3D* root : _rootBones) {
        // Without marking the tree first, updateWorldMat would just return the cached matrices.
        root->setWorldMatDirty(true);
        root->updateWorldMat();
    }
}

} // namespace ax
