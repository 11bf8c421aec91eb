/*
 * Turns a loaded mesh into static backend buffers held by reference-counted objects.
 * MeshVertexData::create uploads the vertices once, then loops over the parts and gives each an
 * index buffer, an id, a box and an index format. A part reaches the shared vertex buffer through
 * a plain pointer to its mesh, while the mesh holds a reference on each part, so no reference
 * cycle forms.
 */
#include "3d/MeshVertexData.h"

#include "3d/Bundle3D.h"
#include "renderer/backend/Buffer.h"
#include "renderer/backend/DriverBase.h"

namespace ax {

// --- Index data ------------------------------------------------------------------------------

MeshIndexData* MeshIndexData::create(std::string_view id, MeshVertexData* owner, backend::Buffer* indexBuffer,
                                     const AABB& box, backend::IndexFormat format)
{
    auto* data = new MeshIndexData();
    data->_id = id;
    data->_vertexData = owner;
    data->_indexBuffer = indexBuffer;
    if (indexBuffer != nullptr)
        indexBuffer->retain();
    data->_aabb = box;
    data->_indexFormat = format;
    // The creation reference goes to the autorelease pool, so a caller that keeps the part must
    // retain it, as MeshVertexData::create does.
    data->autorelease();
    return data;
}

MeshIndexData::~MeshIndexData()
{
    if (_indexBuffer != nullptr)
        _indexBuffer->release();
}

backend::Buffer* MeshIndexData::getVertexBuffer() const
{
    return _vertexData != nullptr ? _vertexData->getVertexBuffer() : nullptr;
}

// --- Vertex data -----------------------------------------------------------------------------

MeshVertexData* MeshVertexData::create(const MeshData& meshData)
{
    auto* data = new MeshVertexData();
    auto* driver = backend::DriverBase::getInstance();
    const std::size_t vertexBytes = meshData.vertices.size() * sizeof(float);
    data->_vertexBuffer = driver->newBuffer(vertexBytes, backend::BufferType::VERTEX, backend::BufferUsage::STATIC);
    data->_sizePerVertex = vertexStride(meshData.attributes);
    data->_vertexAttributes = meshData.attributes;
    // If the driver gives no buffer, the object is still built and getVertexBuffer returns null.
    if (data->_vertexBuffer != nullptr && vertexBytes > 0)
        data->_vertexBuffer->updateData(meshData.vertices.data(), vertexBytes);

    // Boxes are matched to parts by index, so they count only when the numbers agree: with 3 parts
    // and 2 boxes, all three boxes are computed instead.
    const bool ownBoxes = meshData.partIndices.size() == meshData.partBoxes.size();
    for (std::size_t i = 0; i < meshData.partIndices.size(); ++i) {
        const IndexArray& indices = meshData.partIndices[i];
        backend::Buffer* buffer =
            driver->newBuffer(indices.byteSize(), backend::BufferType::INDEX, backend::BufferUsage::STATIC);
        if (buffer != nullptr) {
            if (indices.byteSize() > 0)
                buffer->updateData(indices.data(), indices.byteSize());
            // MeshIndexData::create takes its own reference, so this one from newBuffer is given
            // up to the pool.
            buffer->autorelease();
        }
        // A part beyond the end of the id list gets an empty id.
        const std::string_view id = i < meshData.partIds.size() ? std::string_view(meshData.partIds[i]) : "";
        const AABB box = ownBoxes ? meshData.partBoxes[i]
                                  : Bundle3D::computeAABB(meshData.vertices, static_cast<int>(data->_sizePerVertex),
                                                          indices);
        const auto format = indices.elementWidth() == 4 ? backend::IndexFormat::U_INT : backend::IndexFormat::U_SHORT;
        MeshIndexData* part = MeshIndexData::create(id, data, buffer, box, format);
        // The vector holds raw pointers; this reference is the one the destructor releases.
        part->retain();
        data->_indexDatas.push_back(part);
    }
    data->autorelease();
    return data;
}

MeshVertexData::~MeshVertexData()
{
    for (MeshIndexData* part : _indexDatas)
        part->release();
    if (_vertexBuffer != nullptr)
        _vertexBuffer->release();
}

MeshIndexData* MeshVertexData::getMeshIndexDataById(std::string_view id) const
{
    for (MeshIndexData* part : _indexDatas) {
        if (part->getId() == id)
            return part;
    }
    return nullptr;
}

bool MeshVertexData::hasVertexAttrib(std::int32_t kind) const
{
    for (const MeshVertexAttribute& attribute : _vertexAttributes) {
        if (attribute.attribute == kind)
            return true;
    }
    return false;
}

} // namespace ax
