/*
 * Makes the built-in mesh materials from their shader programs and hands out clones of them. The
 * first request fills the array held by builtIns, walking kBuiltIns in slot order; after that a
 * request turns its kind and skinned switch into a slot through kChoice and clones the material
 * there. releaseBuiltInMaterials empties the array again, and since a null first entry is the sign
 * that nothing has been made, the next request refills it.
 */
#include "3d/MeshMaterial.h"

#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"

#include <array>

namespace ax {

namespace meshmaterial {

// The built-in materials in the order they are made: program, kind.
enum Slot {
    // The order has to match the rows of kBuiltIns, which are looked up by these values; None
    // marks a choice without a material.
    SkinnedUnlitTextured, SkinnedDiffuseTextured, DiffuseTextured, UnlitTextured, UnlitInstanced, UnlitColored,
    DiffuseColored, BumpedDiffuse, SkinnedBumpedDiffuse, QuadTextured, QuadColored, SlotCount, None = -1
};

struct BuiltIn {
    std::uint32_t program;
    MeshMaterialKind kind;
};

constexpr BuiltIn kBuiltIns[SlotCount] = {
    {20, MeshMaterialKind::unlitTextured},   {21, MeshMaterialKind::diffuseTextured},
    {22, MeshMaterialKind::diffuseTextured}, {24, MeshMaterialKind::unlitTextured},
    {25, MeshMaterialKind::unlitInstanced},  {26, MeshMaterialKind::unlitColored},
    {23, MeshMaterialKind::diffuseColored},  {27, MeshMaterialKind::bumpedDiffuse},
    {28, MeshMaterialKind::bumpedDiffuse},   {32, MeshMaterialKind::quadTextured},
    {31, MeshMaterialKind::quadColored},
};

// Which built-in material a kind asks for, unskinned and skinned.
constexpr Slot kChoice[9][2] = {
    {UnlitTextured, SkinnedUnlitTextured},
    {UnlitInstanced, None},
    {UnlitColored, UnlitColored},
    {None, None},
    {DiffuseTextured, SkinnedDiffuseTextured},
    {DiffuseColored, DiffuseColored},
    {BumpedDiffuse, SkinnedBumpedDiffuse},
    {QuadTextured, QuadTextured},
    {QuadColored, QuadColored},
};

std::array<MeshMaterial*, SlotCount>& builtIns()
{
    static std::array<MeshMaterial*, SlotCount> materials{};
    return materials;
}

} // namespace meshmaterial

MeshMaterial* MeshMaterial::createBuiltInMaterial(MeshMaterialKind kind, bool skinned)
{
    using namespace meshmaterial;
    auto& materials = builtIns();
    if (materials[0] == nullptr) {
        for (int i = 0; i < SlotCount; ++i) {
            auto* material = new MeshMaterial();
            backend::Program* program = backend::Program::getBuiltinProgram(kBuiltIns[i].program);
            auto* state = program != nullptr ? new backend::ProgramState(program) : nullptr;
            // The kind is set only when the technique could be made.
            if (state != nullptr && material->initWithProgramState(state))
                material->_kind = kBuiltIns[i].kind;
            if (state != nullptr)
                state->release();
            // Stored even when its technique could not be made, so that after the first fill no
            // slot is null and clone can be called on any of them.
            materials[static_cast<std::size_t>(i)] = material;
        }
    }
    const auto index = static_cast<int>(kind);
    // Kinds 0 to 8 match the nine rows of kChoice; a value outside them would read past the table.
    if (index < 0 || index > 8)
        return nullptr;
    const Slot slot = kChoice[index][skinned ? 1 : 0];
    return slot == None ? nullptr : materials[static_cast<std::size_t>(slot)]->clone();
}

void MeshMaterial::releaseBuiltInMaterials()
{
    for (MeshMaterial*& material : meshmaterial::builtIns()) {
        if (material != nullptr)
            material->release();
        material = nullptr;
    }
}

MeshMaterial* MeshMaterial::clone() const
{
    auto* material = new MeshMaterial();
    copyInto(material);
    material->_kind = _kind;
    material->autorelease();
    return material;
}

} // namespace ax
