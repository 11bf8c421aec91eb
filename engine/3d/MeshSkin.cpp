/*
 * Turns a skeleton's bones into the rows a skinning shader reads. Creation resolves the bone names
 * to pointers once and fixes their places; each palette request then rebuilds the rows from the
 * bones' world matrices, in a buffer the skin owns.
 */
#include "3d/MeshSkin.h"

#include "3d/Skeleton3D.h"

#include <algorithm>

namespace ax {

MeshSkin* MeshSkin::create(Skeleton3D* skeleton, const std::vector<std::string>& boneNames,
                           const std::vector<Mat4>& invBindPoses)
{
    auto* skin = new MeshSkin();
    skin->_skeleton = skeleton;
    if (skeleton != nullptr)
        skeleton->retain();
    for (const std::string& name : boneNames) {
        Bone3D* bone = skeleton != nullptr ? skeleton->getBoneByName(name) : nullptr;
        if (bone != nullptr)
            bone->retain();
        skin->_bones.push_back(bone);
    }
    skin->_invBindPoses = invBindPoses;
    skin->autorelease();
    return skin;
}

MeshSkin::~MeshSkin()
{
    // A bone named twice was retained once per place, so releasing per place balances the counts.
    for (Bone3D* bone : _bones) {
        if (bone != nullptr)
            bone->release();
    }
    if (_skeleton != nullptr)
        _skeleton->release();
}

const std::vector<Vec4>& MeshSkin::getMatrixPalette()
{
    const bool fits = _bones.size() <= kMaxBones;
    const std::size_t places = fits ? _bones.size() : kMaxBones;
    _matrixPalette.resize(places * 3);
    for (std::size_t i = 0; i < places; ++i) {
        Mat4 m;
        // A place beyond the last pose uses the world matrix alone, as if its inverse bind pose
        // were the identity.
        if (fits && _bones[i] != nullptr)
            m = i < _invBindPoses.size() ? _bones[i]->getWorldMat() * _invBindPoses[i] : _bones[i]->getWorldMat();
        Vec4* rows = &_matrixPalette[i * 3];
        // Elements are stored by column, so a row takes every fourth one and the translation (12,
        // 13, 14) lands in w.
        rows[0] = Vec4(m.m[0], m.m[4], m.m[8], m.m[12]);
        rows[1] = Vec4(m.m[1], m.m[5], m.m[9], m.m[13]);
        rows[2] = Vec4(m.m[2], m.m[6], m.m[10], m.m[14]);
    }
    return _matrixPalette;
}

std::size_t MeshSkin::getMatrixPaletteSize() const
{
    // Needs no built palette: 20 bones give 20 × 3 × 16 = 960 bytes, 64 or more give 3072.
    return std::min(_bones.size(), kMaxBones) * 3 * sizeof(Vec4);
}

const Mat4& MeshSkin::getInvBindPose(const Bone3D* bone) const
{
    if (bone != nullptr) {
        const auto found = std::find(_bones.begin(), _bones.end(), bone);
        const auto index = static_cast<std::size_t>(found - _bones.begin());
        if (found != _bones.end() && index < _invBindPoses.size())
            return _invBindPoses[index];
    }
    return Mat4::IDENTITY;
}

Bone3D* MeshSkin::getFirstBone() const
{
    for (Bone3D* bone : _bones) {
        if (bone != nullptr)
            return bone;
    }
    return nullptr;
}

bool MeshSkin::hasBone(const Bone3D* bone) const
{
    return bone != nullptr && std::find(_bones.begin(), _bones.end(), bone) != _bones.end();
}

} // namespace ax
