/*
 * Implements the plain records that carry a model from the loader to its user: format sizes, the
 * packed index list and the reset and lookup methods. Sizes build on each other, from format to
 * stride to vertex count. IndexArray keeps its indices as raw bytes and turns them into 16-bit or
 * 32-bit numbers on access. The skin keeps two name lists but presents them as one range of bone
 * indices, so a node bone's index depends on the number of skin bones.
 */
#include "3d/Bundle3DData.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ax {

int vertexFormatSize(std::int32_t format)
{
    // Indexed by format: 1 gives 12 bytes and 2 gives 8. An unknown format adds nothing to a
    // stride.
    static constexpr int sizes[] = {16, 12, 8, 4, 16, 12, 8, 4, 8, 4, 4};
    return format >= 0 && format <= 10 ? sizes[format] : 0;
}

int vertexStride(const std::vector<MeshVertexAttribute>& attributes)
{
    int stride = 0;
    for (const auto& attribute : attributes)
        stride += vertexFormatSize(attribute.format);
    return stride;
}

IndexArray::IndexArray(std::uint8_t elementWidth, std::size_t count) : _elementWidth(elementWidth)
{
    _bytes.extend(count * elementWidth);
}

void IndexArray::push_back(std::uint32_t index)
{
    std::uint8_t* at = _bytes.extend(_elementWidth);
    if (_elementWidth == 2) {
        // Only the low 16 bits are kept, so 65536 would be stored as 0; callers keep indices for
        // two-byte lists below that.
        const auto narrow = static_cast<std::uint16_t>(index);
        // The buffer holds plain bytes, so values are copied in and out rather than accessed
        // through a cast pointer.
        std::memcpy(at, &narrow, 2);
    } else {
        std::memcpy(at, &index, 4);
    }
}

void IndexArray::set(std::size_t position, std::uint32_t index)
{
    if (position >= size())
        throw std::out_of_range("pod_vector: out of range!");
    std::uint8_t* at = _bytes.data() + position * _elementWidth;
    if (_elementWidth == 2) {
        const auto narrow = static_cast<std::uint16_t>(index);
        std::memcpy(at, &narrow, 2);
    } else {
        std::memcpy(at, &index, 4);
    }
}

std::uint32_t IndexArray::at(std::size_t position) const
{
    // The position is not checked here, unlike in `set`.
    const std::uint8_t* from = _bytes.data() + position * _elementWidth;
    if (_elementWidth == 2) {
        std::uint16_t narrow = 0;
        std::memcpy(&narrow, from, 2);
        return narrow;
    }
    std::uint32_t wide = 0;
    std::memcpy(&wide, from, 4);
    return wide;
}

std::size_t MeshData::vertexCount() const
{
    // A stride of 32 bytes is 8 floats, so 24 floats make 3 vertices; leftover floats are dropped
    // by the division.
    const std::size_t floatsPerVertex = static_cast<std::size_t>(vertexStride(attributes)) / 4;
    return floatsPerVertex >= 3 ? vertices.size() / floatsPerVertex : 0;
}

void ModelData::reset()
{
    bones.clear();
    invBindPoses.clear();
}

void NodeData::reset()
{
    id.clear();
    transform = Mat4();
    children.clear();
    parts.clear();
}

void NodeDatas::resetData()
{
    skeleton.clear();
    nodes.clear();
}

void SkinData::reset()
{
    skinBoneNames.clear();
    nodeBoneNames.clear();
    bindShapes.clear();
    skinBoneTransforms.clear();
    nodeBoneTransforms.clear();
    boneChildren.clear();
    rootBoneIndex = -1;
}

void SkinData::addSkinBoneName(const std::string& name)
{
    if (std::find(skinBoneNames.begin(), skinBoneNames.end(), name) == skinBoneNames.end())
        skinBoneNames.push_back(name);
}

void SkinData::addNodeBoneName(const std::string& name)
{
    if (std::find(nodeBoneNames.begin(), nodeBoneNames.end(), name) == nodeBoneNames.end())
        nodeBoneNames.push_back(name);
}

int SkinData::getSkinBoneNameIndex(const std::string& name) const
{
    const auto found = std::find(skinBoneNames.begin(), skinBoneNames.end(), name);
    return found == skinBoneNames.end() ? -1 : static_cast<int>(found - skinBoneNames.begin());
}

int SkinData::getBoneNameIndex(const std::string& name) const
{
    const int skin = getSkinBoneNameIndex(name);
    if (skin >= 0)
        return skin;
    const auto found = std::find(nodeBoneNames.begin(), nodeBoneNames.end(), name);
    if (found == nodeBoneNames.end())
        return -1;
    // With three skin bones, the second node bone has index 3 + 1 = 4. A name in both lists
    // resolves to the skin bone.
    return static_cast<int>(skinBoneNames.size() + (found - nodeBoneNames.begin()));
}

void AnimationData::resetData()
{
    translationKeys.clear();
    rotationKeys.clear();
    scaleKeys.clear();
    length = 0.0f;
}

} // namespace ax
