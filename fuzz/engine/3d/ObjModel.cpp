// OBJ models with their material library from outside: the input is the OBJ text, then a zero
// byte and the ".mtl" text it may name as "m.mtl". Any bytes import or fail with every container
// empty, and an import never holds an index past its shape's vertices.
#include "../../QuietFuzzing.h"
#include "ModelChecks.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string folder = vdl::fuzz::privateFolder("obj-model");
    const std::uint8_t* split = std::find(data, data + size, std::uint8_t{0});
    const std::string path = folder + "model.obj";
    vdl::fuzz::writeWholeFile(path, data, static_cast<std::size_t>(split - data));
    const std::uint8_t* library = split == data + size ? split : split + 1;
    vdl::fuzz::writeWholeFile(folder + "m.mtl", library, static_cast<std::size_t>(data + size - library));
    ax::MeshDatas meshes;
    ax::MaterialDatas materials;
    ax::NodeDatas nodes;
    if (!ax::Bundle3D::loadObj(meshes, materials, nodes, path)) {
        if (!meshes.meshDatas.empty() || !materials.materials.empty() || !nodes.nodes.empty())
            std::abort();
        return 0;
    }
    modelfuzz::checkMeshes(meshes);
    if (meshes.meshDatas.size() != nodes.nodes.size())
        std::abort();
    return 0;
}
