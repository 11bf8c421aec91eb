// The bones of one model. ax::Bone3D is one bone with its rest pose and a cached world (bone to
// model) matrix; ax::Skeleton3D holds every bone tree of the model built from its skeleton
// nodes. Bones have no animation input: each bone's local matrix is its rest pose.
#pragma once

#include "base/Mat4.h"
#include "base/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ax {

class NodeData;

class Bone3D : public Object {
public:
    static Bone3D* create(std::string_view name);
    ~Bone3D() override;

    const std::string& getName() const { return _name; }
    Bone3D* getParentBone() const { return _parent; }
    const std::vector<Bone3D*>& getChildBones() const { return _children; }
    /// The bone-to-model matrix, recomputed first when marked dirty.
    const Mat4& getWorldMat();
    /// The local matrix becomes the rest pose, on this bone and every descendant.
    void resetPose();
    void setWorldMatDirty(bool dirty);
    /// getWorldMat on this bone, then on every descendant, depth first.
    void updateWorldMat();

    void setRestPose(const Mat4& pose) { _restPose = pose; }
    const Mat4& getRestPose() const { return _restPose; }
    /// Sets the local (bone-to-parent) matrix; the world matrices follow at the next update.
    void setLocalMat(const Mat4& local) { _local = local; }
    const Mat4& getLocalMat() const { return _local; }

private:
    friend class Skeleton3D;
    Bone3D() = default;

    std::string _name;
    Mat4 _restPose;
    Bone3D* _parent = nullptr;     // not retained
    std::vector<Bone3D*> _children; // retained
    bool _worldDirty = true;
    Mat4 _world;
    Mat4 _local;
};

class Skeleton3D : public Object {
public:
    /// One bone tree per skeleton root node (null entries skipped), every bone in its rest pose.
    static Skeleton3D* create(const std::vector<std::unique_ptr<NodeData>>& roots);
    ~Skeleton3D() override;

    /// The first bone of that name, descendants before their ancestors, earlier roots first.
    Bone3D* getBoneByName(std::string_view name) const;
    /// Marks every bone dirty and recomputes the world matrices top-down.
    void updateBoneMatrix();
    const std::vector<Bone3D*>& getBones() const { return _bones; }
    const std::vector<Bone3D*>& getRootBones() const { return _rootBones; }

private:
    Skeleton3D() = default;
    Bone3D* createBone(const NodeData& nodeData, int depth);

    std::vector<Bone3D*> _bones;     // retained
    std::vector<Bone3D*> _rootBones; // retained
};

} // namespace ax
