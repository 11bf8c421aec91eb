// The GPU side of one loaded mesh: ax::MeshVertexData owns the interleaved vertex buffer and one
// ax::MeshIndexData per part; an index data owns the part's index buffer with its id and box.
// Both are written once (static buffers) and shared by every mesh node of the model through the
// model cache.
#pragma once

#include "3d/Bundle3DData.h"
#include "base/AABB.h"
#include "base/Object.h"
#include "renderer/backend/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ax {

namespace backend {
class Buffer;
}

class MeshVertexData;

class MeshIndexData : public Object {
public:
    /// Retains the buffer; keeps `owner` without retaining it (the owner outlives its parts).
    static MeshIndexData* create(std::string_view id, MeshVertexData* owner, backend::Buffer* indexBuffer,
                                 const AABB& box, backend::IndexFormat format = backend::IndexFormat::U_SHORT);
    ~MeshIndexData() override;

    backend::Buffer* getIndexBuffer() const { return _indexBuffer; }
    /// The owner's vertex buffer.
    backend::Buffer* getVertexBuffer() const;
    MeshVertexData* getMeshVertexData() const { return _vertexData; }
    const AABB& getAABB() const { return _aabb; }
    const std::string& getId() const { return _id; }
    backend::PrimitiveType getPrimitiveType() const { return _primitiveType; }
    void setPrimitiveType(backend::PrimitiveType type) { _primitiveType = type; }
    /// 16-bit (U_SHORT) or 32-bit (U_INT) indices, as the model stored them.
    backend::IndexFormat getIndexFormat() const { return _indexFormat; }

private:
    MeshIndexData() = default;

    backend::Buffer* _indexBuffer = nullptr;
    MeshVertexData* _vertexData = nullptr;
    AABB _aabb;
    std::string _id;
    backend::PrimitiveType _primitiveType = backend::PrimitiveType::TRIANGLE;
    backend::IndexFormat _indexFormat = backend::IndexFormat::U_SHORT;
};

class MeshVertexData : public Object {
public:
    /// Uploads the mesh's vertices and each part's indices. A part's box is the model's own when
    /// the model gives one box per part, else computed from the vertices the part uses.
    static MeshVertexData* create(const MeshData& meshData);
    ~MeshVertexData() override;

    backend::Buffer* getVertexBuffer() const { return _vertexBuffer; }
    /// Bytes per vertex: the attribute sizes summed (-1 before creation).
    std::int64_t getSizePerVertex() const { return _sizePerVertex; }
    const std::vector<MeshVertexAttribute>& getVertexAttributes() const { return _vertexAttributes; }
    std::size_t getMeshIndexDataCount() const { return _indexDatas.size(); }
    MeshIndexData* getMeshIndexDataByIndex(std::size_t index) const { return _indexDatas.at(index); }
    /// The first part with that id, or null.
    MeshIndexData* getMeshIndexDataById(std::string_view id) const;
    /// Whether some attribute is of that kind (VertexAttributeKind numbering).
    bool hasVertexAttrib(std::int32_t kind) const;

private:
    MeshVertexData() = default;

    backend::Buffer* _vertexBuffer = nullptr;
    std::int64_t _sizePerVertex = -1;
    std::vector<MeshIndexData*> _indexDatas;
    std::vector<MeshVertexAttribute> _vertexAttributes;
};

} // namespace ax
