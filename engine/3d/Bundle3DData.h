// The model records: what one model file holds, as plain data, on its way from the loader
// (ax::Bundle3D) to the mesh node. The caller owns the containers it hands to the loader; the
// containers own their entries, trees own their subtrees.
#pragma once

#include "base/AABB.h"
#include "base/Mat4.h"
#include "base/PodByteBuffer.h"
#include "base/Quaternion.h"
#include "base/Vec3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ax {

/// One vertex attribute: a backend vertex format (0 to 10) and an attribute kind (-1 unknown).
struct MeshVertexAttribute {
    std::int32_t format = 0;
    std::int32_t attribute = 0;
};

/// The byte size of a backend vertex format; 0 outside 0 to 10.
int vertexFormatSize(std::int32_t format);
/// The vertex stride in bytes: the sizes of the attributes summed.
int vertexStride(const std::vector<MeshVertexAttribute>& attributes);

/// The index list of one mesh part: indices of `elementWidth` bytes (2 or 4) in a byte buffer.
class IndexArray {
public:
    explicit IndexArray(std::uint8_t elementWidth = 2) : _elementWidth(elementWidth) {}
    /// Room for `count` indices, the size already `count` (contents undefined until written).
    IndexArray(std::uint8_t elementWidth, std::size_t count);
    IndexArray(IndexArray&&) noexcept = default;
    IndexArray& operator=(IndexArray&&) noexcept = default;

    std::uint8_t elementWidth() const { return _elementWidth; }
    /// Appends one index; throws std::bad_alloc when memory cannot be had.
    void push_back(std::uint32_t index);
    /// Writes the index at `position`; throws std::out_of_range ("pod_vector: out of range!")
    /// at or past the end, leaving the list unchanged.
    void set(std::size_t position, std::uint32_t index);
    /// The index at `position` (which must be below size()).
    std::uint32_t at(std::size_t position) const;
    /// Number of indices.
    std::size_t size() const { return _bytes.size() / _elementWidth; }
    bool empty() const { return _bytes.empty(); }
    const std::uint8_t* data() const { return _bytes.data(); }
    std::uint8_t* data() { return _bytes.data(); }
    std::size_t byteSize() const { return _bytes.size(); }
    std::size_t byteCapacity() const { return _bytes.capacity(); }
    /// Makes room for `count` indices in all.
    void reserve(std::size_t count) { _bytes.reserve(count * _elementWidth); }

private:
    std::uint8_t _elementWidth;
    PodByteBuffer _bytes;
};

/// One mesh: interleaved vertices and one index list per part.
struct MeshData {
    std::vector<float> vertices;
    std::int32_t vertexSize = 0;
    std::vector<IndexArray> partIndices;
    std::vector<std::string> partIds;
    std::vector<AABB> partBoxes;
    std::int32_t partCount = 0;
    std::vector<MeshVertexAttribute> attributes;
    std::int32_t attributeCount = 0;

    /// Number of whole vertices: floats divided by the stride in floats; 0 when a vertex's
    /// stride cannot hold a position (fewer than three floats).
    std::size_t vertexCount() const;
};

/// The meshes of one model.
struct MeshDatas {
    std::vector<std::unique_ptr<MeshData>> meshDatas;

    /// Empties the list.
    void resetData() { meshDatas.clear(); }
};

/// How a material uses a texture.
enum class TextureKind : std::int32_t {
    UNKNOWN = 0,
    NONE = 1,
    DIFFUSE = 2,
    EMISSIVE = 3,
    AMBIENT = 4,
    SPECULAR = 5,
    SHININESS = 6,
    NORMAL = 7,
    BUMP = 8,
    TRANSPARENCY = 9,
    REFLECTION = 10,
};

/// One texture of a material; wrap modes are backend sampler address modes (0 repeat, 2 clamp).
struct TextureData {
    std::string id;
    std::string filename;
    TextureKind kind = TextureKind::UNKNOWN;
    std::int32_t wrapModeU = 0;
    std::int32_t wrapModeV = 0;
};

struct MaterialData {
    std::vector<TextureData> textures;
    std::string id;
};

struct MaterialDatas {
    std::vector<MaterialData> materials;
    void resetData() { materials.clear(); }
};

/// One drawable part of a node: a mesh part, its material and the bones that skin it.
class ModelData {
public:
    std::string meshPartId;
    std::string materialId;
    std::vector<std::string> bones;
    std::vector<Mat4> invBindPoses;

    virtual ~ModelData() = default;
    /// Empties the bones and poses; the two ids stay.
    virtual void reset();
};

/// One node of a model's tree with its parts and children (a child entry may be null).
class NodeData {
public:
    std::string id;
    Mat4 transform;
    std::vector<std::unique_ptr<ModelData>> parts;
    std::vector<std::unique_ptr<NodeData>> children;

    virtual ~NodeData() = default;
    /// Empty id, identity transform, no children and no parts.
    virtual void reset();
};

/// The node trees of one model: bone trees and drawable trees (entries may be null).
class NodeDatas {
public:
    std::vector<std::unique_ptr<NodeData>> skeleton;
    std::vector<std::unique_ptr<NodeData>> nodes;

    virtual ~NodeDatas() = default;
    /// Empties both lists.
    void resetData();
};

/// The skin of a model. Bone indices count the skin bones first, then the node bones.
struct SkinData {
    std::vector<std::string> skinBoneNames;
    std::vector<std::string> nodeBoneNames;
    std::vector<Mat4> bindShapes;
    std::vector<Mat4> skinBoneTransforms;
    std::vector<Mat4> nodeBoneTransforms;
    std::map<int, std::vector<int>> boneChildren;
    int rootBoneIndex = -1;

    void reset();
    /// Appends the name unless the list holds it already.
    void addSkinBoneName(const std::string& name);
    void addNodeBoneName(const std::string& name);
    /// Position among the skin bones, else the skin bone count plus the position among the node
    /// bones; -1 when neither holds it.
    int getBoneNameIndex(const std::string& name) const;
    int getSkinBoneNameIndex(const std::string& name) const;
};

struct Vec3Keyframe {
    float keyTime = 0.0f;
    Vec3 value;
};

struct QuaternionKeyframe {
    float keyTime = 0.0f;
    Quaternion value;
};

struct AnimationData {
    std::map<std::string, std::vector<Vec3Keyframe>> translationKeys;
    std::map<std::string, std::vector<QuaternionKeyframe>> rotationKeys;
    std::map<std::string, std::vector<Vec3Keyframe>> scaleKeys;
    float length = 0.0f;

    void resetData();
};

} // namespace ax
