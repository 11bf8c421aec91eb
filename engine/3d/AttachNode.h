// ax::AttachNode: a plain node that follows one bone of its mesh node's skeleton. The bone's world
// matrix (relative to the model) sits between the mesh node and the attach node's own local
// transform, so whatever is added to the attach node moves with the bone.
#pragma once

#include "base/Node.h"

namespace ax {

class Bone3D;

class AttachNode : public Node {
public:
    /// Follows `bone` (not retained: the mesh node's skeleton owns it and outlives this node).
    static AttachNode* create(Bone3D* bone);

    /// Visits with the transform marked dirty, so the bone's latest pose is taken every frame.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    /// The bone's world matrix × the node's own local transform.
    const Mat4& getNodeToParentTransform() const override;
    using Node::getNodeToParentTransform;

    Bone3D* getFollowedBone() const { return _followedBone; }

private:
    AttachNode() = default;

    Bone3D* _followedBone = nullptr;
    mutable Mat4 _boneTransform;
};

} // namespace ax
