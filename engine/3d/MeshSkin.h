// ax::MeshSkin: the bones that deform one mesh, in palette order, with their inverse bind poses,
// turned into the matrix palette of the skinning shaders (three rows per bone). Every palette
// place keeps its name's position: a name the skeleton lacks holds an identity there, so the
// vertices' bone indices still meet their own bones.
#pragma once

#include "base/Mat4.h"
#include "base/Object.h"
#include "base/Vec4.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ax {

class Bone3D;
class Skeleton3D;

class MeshSkin : public Object {
public:
    /// Bones the skinning shaders hold (their "u_matrixPalette" has three rows per bone, within
    /// one uniform block of a few KB). A skin with more bones draws in its bind pose.
    static constexpr std::size_t kMaxBones = 64;

    /// One palette place per name; `invBindPoses` is copied whole.
    static MeshSkin* create(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                            const std::vector<Mat4>& invBindPoses);
    ~MeshSkin() override;

    /// Rows 3i, 3i+1, 3i+2: the first three rows of bone i's world matrix times its inverse bind
    /// pose (an identity for a place without bone or pose). Over kMaxBones, identities only.
    const std::vector<Vec4>& getMatrixPalette();
    /// The palette's size in bytes: places × 3 × 16.
    std::size_t getMatrixPaletteSize() const;
    /// The inverse bind pose of the bone's first place; the identity for a bone not in the skin.
    const Mat4& getInvBindPose(const Bone3D* bone) const;
    /// Palette places in order; a place whose name the skeleton lacks is null.
    const std::vector<Bone3D*>& getBones() const { return _bones; }
    /// The first bone of the skin that is not null, or null.
    Bone3D* getFirstBone() const;
    /// Whether the bone holds a place in this skin.
    bool hasBone(const Bone3D* bone) const;

private:
    MeshSkin() = default;

    std::vector<Bone3D*> _bones; // retained; null for a name without bone
    std::vector<Mat4> _invBindPoses;
    Skeleton3D* _skeleton = nullptr; // retained
    std::vector<Vec4> _matrixPalette;
};

} // namespace ax
