// ax::MeshMaterial: the built-in mesh materials, one per shader pair, made once on first request
// and kept for the life of the process. Every mesh works on a clone.
#pragma once

#include "renderer/Material.h"

#include <cstdint>

namespace ax {

enum class MeshMaterialKind : std::int32_t {
    unlitTextured = 0,
    unlitInstanced = 1,
    unlitColored = 2,
    reserved = 3,
    diffuseTextured = 4,
    diffuseColored = 5,
    bumpedDiffuse = 6,
    quadTextured = 7,
    quadColored = 8,
};

class MeshMaterial : public Material {
public:
    /// A clone of the built-in material of that kind (its skinned variant when asked and there
    /// is one), or null for a kind without material.
    static MeshMaterial* createBuiltInMaterial(MeshMaterialKind kind, bool skinned);
    /// Forgets the built-in materials (they are made again on the next request).
    static void releaseBuiltInMaterials();

    MeshMaterial* clone() const override;
    MeshMaterialKind getKind() const { return _kind; }

private:
    MeshMaterial() = default;

    MeshMaterialKind _kind = MeshMaterialKind::unlitTextured;
};

} // namespace ax
