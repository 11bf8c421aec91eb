// What every model the loader hands out must satisfy, whatever file it came from: each part has
// its index list, box and (for current layouts) id, and every index lies below its mesh's vertex
// count, so the box computation and the mesh node never read past the vertices.
#pragma once

#include "../../FuzzFiles.h"

#include "3d/Bundle3D.h"

#include <cstdint>
#include <string>

#include <cstdlib>

namespace modelfuzz {

inline void checkMeshes(const ax::MeshDatas& meshes)
{
    for (const auto& mesh : meshes.meshDatas) {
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

// Writes the input as a model file with the extension, loads it and asks for everything.
inline void loadEverything(const std::uint8_t* data, std::size_t size, const std::string& extension)
{
    static const std::string folder = vdl::fuzz::privateFolder(extension + "-model");
    const std::string path = folder + "model." + extension;
    vdl::fuzz::writeWholeFile(path, data, size);
    ax::Bundle3D bundle;
    if (!bundle.load(path))
        return;
    ax::MeshDatas meshes;
    bundle.loadMeshes(meshes);
    checkMeshes(meshes);
    ax::MaterialDatas materials;
    bundle.loadMaterials(materials);
    ax::NodeDatas nodes;
    bundle.loadNodes(nodes);
    ax::SkinData skin;
    if (bundle.loadSkin("", skin))
        checkSkin(skin);
    ax::AnimationData animation;
    bundle.loadAnimation("", animation);
    bundle.loadAnimation("walk", animation);
}

} // namespace modelfuzz
