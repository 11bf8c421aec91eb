/*
 * Combines the followed bone's matrix with the node's own transform whenever the parent transform
 * is asked for, and forces that question on each visit, because nothing here tells the node that
 * its bone has moved.
 */
#include "3d/AttachNode.h"

#include "3d/Skeleton3D.h"

namespace ax {

AttachNode* AttachNode::create(Bone3D* bone)
{
    auto* node = new AttachNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->_followedBone = bone;
    node->autorelease();
    return node;
}

void AttachNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    Node::visit(renderer, parentTransform, parentFlags | FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY);
}

const Mat4& AttachNode::getNodeToParentTransform() const
{
    const Mat4& local = Node::getNodeToParentTransform();
    // Without a bone, as before `create` stores one, the node behaves like a plain one.
    _boneTransform = _followedBone != nullptr ? _followedBone->getWorldMat() * local : local;
    return _boneTransform;
}

} // namespace ax
