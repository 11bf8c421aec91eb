// Text models from outside (".m3t"): any bytes load or fail without reading outside the file or
// allocating beyond what it could describe, and every request gives records that hold together.
#include "../../FuzzFiles.h"
#include "../../QuietFuzzing.h"
#include "ModelChecks.h"

#include "3d/Bundle3D.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = vdl::fuzz::privateFolder("m3t-model");
    const std::string path = folder + "model.m3t";
    vdl::fuzz::writeWholeFile(path, data, size);
    ax::Bundle3D bundle;
    if (!bundle.load(path))
        return 0;
    ax::MeshDatas meshes;
    bundle.loadMeshes(meshes);
    modelfuzz::checkMeshes(meshes);
    ax::MaterialDatas materials;
    bundle.loadMaterials(materials);
    ax::NodeDatas nodes;
    bundle.loadNodes(nodes);
    ax::SkinData skin;
    if (bundle.loadSkin("", skin))
        modelfuzz::checkSkin(skin);
    ax::AnimationData animation;
    bundle.loadAnimation("", animation);
    bundle.loadAnimation("walk", animation);
    return 0;
}
