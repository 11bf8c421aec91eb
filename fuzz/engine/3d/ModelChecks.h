// What every model the loader hands out must satisfy, whatever file it came from: each part has
// its index list, box and (for current layouts) id, and every index lies below its mesh's vertex
// count, so the box computation and the mesh node never read past the vertices.
#pragma once

#include "3d/Bundle3DData.h"

#include <cstdlib>

namespace modelfuzz {

inline void checkMeshes(const ax::MeshDatas& meshes)
{
    for (const ax::MeshData* mesh : meshes.meshDatas) {
        if (mesh == nullptr || mesh->partBoxes.size() != mesh->partIndices.size() ||
            mesh->partIds.size() > mesh->partIndices.size())
            std::abort();
        const std::size_t vertexCount = mesh->vertexCount();
        for (const ax::IndexArray& indices : mesh->partIndices)
            for (std::size_t i = 0; i < indices.size(); ++i)
                if (indices.at(i) >= vertexCount)
                    std::abort();
    }
}

inline void checkSkin(const ax::SkinData& skin)
{
    if (skin.bindShapes.size() != skin.skinBoneNames.size() || skin.skinBoneTransforms.size() != skin.skinBoneNames.size() ||
        skin.nodeBoneTransforms.size() > skin.nodeBoneNames.size())
        std::abort();
}

} // namespace modelfuzz
