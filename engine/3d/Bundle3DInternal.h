// What the loader's own sources share: the loaded text model (the file's text and the document
// parsed in place in it) and the helpers both native forms use. Only the loader's sources include
// this (it brings RapidJSON).
#pragma once

#include "3d/Bundle3D.h"

#include <rapidjson/document.h>

#include <string>

namespace ax {

struct Bundle3D::TextModel {
    std::string jsonText;
    rapidjson::Document document;

    void clear()
    {
        document.SetNull();
        document.GetAllocator().Clear();
        std::string().swap(jsonText);
    }
};

namespace bundle3d {

/// A DIFFUSE texture, repeating, at the model's folder followed by the name (empty for none).
TextureData diffuseTexture(const std::string& directory, const std::string& filename);
/// True when every index lies below the mesh's vertex count.
bool indicesWithinVertices(const MeshData& mesh, const IndexArray& indices);
/// The bone index of a name, adding it to the node bones unless it is a skin bone.
int boneIndexAdding(SkinData& skin, const std::string& id);
/// Puts a bone's local transform at its own index, so that transforms stay in step with the
/// names however often a bone is met.
void setBoneTransform(SkinData& skin, int index, const Mat4& transform);

} // namespace bundle3d

} // namespace ax
