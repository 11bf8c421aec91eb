// The OBJ import. tinyobjloader parses the file and its material libraries (read through the
// file utilities by our own material reader) and hands back attribute arrays shared by every
// shape, with separate position, normal and texture-coordinate indices per corner. Each shape is
// re-indexed into vertices of its own: every distinct (position, normal, texture coordinate)
// corner becomes one interleaved vertex, in the order first met, so that one 16-bit index list
// per material can address it. A shape that needs more vertices than 16-bit indices address fails
// the import rather than wrapping.
#include "3d/Bundle3D.h"

#include "platform/FileUtils.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace ax {

namespace bundle3dobj {

// Material libraries come through the file utilities, from the material folder.
class MaterialLibraryReader : public tinyobj::MaterialReader {
public:
    // The folder is put directly in front of the library's name, so it must end with a separator
    // or be empty.
    explicit MaterialLibraryReader(std::string folder) : _folder(std::move(folder)) {}

    bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* names, std::string* warning, std::string* error) override
    {
        std::string text;
        const std::string path = _folder + name;
        // The warning does more than inform: `loadObj` treats a non-empty warning as failure, so a
        // missing library fails the import.
        if (FileUtils::getInstance()->getContents(path, &text) != FileUtils::Status::OK) {
            if (warning != nullptr)
                *warning += "Material file [ " + path + " ] not found\n";
            return false;
        }
        std::istringstream stream(std::move(text));
        tinyobj::LoadMtl(names, materials, &stream, warning, error);
        return true;
    }

private:
    std::string _folder;
};

// The indices 0 to 65535.
constexpr std::size_t maximumVertices = 65536;
constexpr int noVertex = -1;

// One shape's corners folded into vertices of its own. False when a corner points outside the
// shared arrays or the shape needs more vertices than 16-bit indices reach.
bool reindexShape(const tinyobj::attrib_t& shared, const tinyobj::mesh_t& shape, MeshData& mesh,
                  std::vector<std::uint16_t>& corners)
{
    const auto positions = static_cast<int>(shared.vertices.size() / 3);
    const auto normals = static_cast<int>(shared.normals.size() / 3);
    const auto texCoords = static_cast<int>(shared.texcoords.size() / 2);
    bool hasNormals = false;
    bool hasTexCoords = false;
    for (const tinyobj::index_t& corner : shape.indices) {
        // tinyobjloader marks an absent normal or texture coordinate with -1, so those two are
        // checked only against the upper end. A position is required.
        if (corner.vertex_index < 0 || corner.vertex_index >= positions || corner.normal_index >= normals ||
            corner.texcoord_index >= texCoords)
            return false;
        hasNormals = hasNormals || corner.normal_index >= 0;
        hasTexCoords = hasTexCoords || corner.texcoord_index >= 0;
    }
    if (!shape.indices.empty()) {
        // The attributes are listed in the order in which the floats are written below. Position,
        // normal and texture coordinate take 12 + 12 + 8 = 32 bytes. One corner with a normal is
        // enough to give the whole shape normals, and the same goes for texture coordinates.
        mesh.attributes.push_back({1, 0});
        if (hasNormals)
            mesh.attributes.push_back({1, 6});
        if (hasTexCoords)
            mesh.attributes.push_back({2, 2});
    }
    mesh.attributeCount = static_cast<std::int32_t>(mesh.attributes.size());

    // Vertices made so far with each position, as a chain through `next`.
    std::vector<int> firstWithPosition(static_cast<std::size_t>(positions), noVertex);
    // Runs parallel to `made`: entry i names an older vertex with the same position as vertex i,
    // or `noVertex`.
    std::vector<int> next;
    std::vector<tinyobj::index_t> made;
    corners.clear();
    corners.reserve(shape.indices.size());
    for (const tinyobj::index_t& corner : shape.indices) {
        // Only vertices that share the position are compared. For corners (0,0,0), (0,1,0),
        // (0,0,0) the first makes vertex 0; the second finds another normal there and makes vertex
        // 1; the third starts at 1, follows the chain to 0 and reuses it.
        int vertex = firstWithPosition[static_cast<std::size_t>(corner.vertex_index)];
        while (vertex != noVertex && (made[static_cast<std::size_t>(vertex)].normal_index != corner.normal_index ||
                                      made[static_cast<std::size_t>(vertex)].texcoord_index != corner.texcoord_index))
            vertex = next[static_cast<std::size_t>(vertex)];
        if (vertex == noVertex) {
            // Tested before adding, so the highest index is 65535 and the narrowing to 16 bits
            // below loses nothing.
            if (made.size() == maximumVertices)
                return false;
            vertex = static_cast<int>(made.size());
            made.push_back(corner);
            // The old head of the chain must be stored before the next line replaces it, or the
            // older vertices would no longer be found.
            next.push_back(firstWithPosition[static_cast<std::size_t>(corner.vertex_index)]);
            firstWithPosition[static_cast<std::size_t>(corner.vertex_index)] = vertex;
            const auto p = static_cast<std::size_t>(corner.vertex_index) * 3;
            mesh.vertices.insert(mesh.vertices.end(), {shared.vertices[p], shared.vertices[p + 1], shared.vertices[p + 2]});
            if (hasNormals) {
                if (corner.normal_index >= 0) {
                    const auto n = static_cast<std::size_t>(corner.normal_index) * 3;
                    mesh.vertices.insert(mesh.vertices.end(), {shared.normals[n], shared.normals[n + 1], shared.normals[n + 2]});
                } else {
                    // A corner without a normal is filled with zeros, since every vertex must have
                    // the same stride.
                    mesh.vertices.insert(mesh.vertices.end(), {0.0f, 0.0f, 0.0f});
                }
            }
            if (hasTexCoords) {
                if (corner.texcoord_index >= 0) {
                    const auto t = static_cast<std::size_t>(corner.texcoord_index) * 2;
                    mesh.vertices.insert(mesh.vertices.end(), {shared.texcoords[t], shared.texcoords[t + 1]});
                } else {
                    mesh.vertices.insert(mesh.vertices.end(), {0.0f, 0.0f});
                }
            }
        }
        corners.push_back(static_cast<std::uint16_t>(vertex));
    }
    return true;
}

// Keeps the separator: "models/car.obj" gives "models/". A path without one gives an empty string.
std::string folderOf(std::string_view path, std::string_view separators)
{
    const auto last = path.find_last_of(separators);
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

} // namespace bundle3dobj

using namespace bundle3dobj;

// Builds one mesh and one node per shape and one part per material used in it. The three
// containers are emptied first and again on failure, so the caller gets a whole model or nothing.
bool Bundle3D::loadObj(MeshDatas& meshes, MaterialDatas& materials, NodeDatas& nodes, std::string_view path,
                       const char* materialFolder)
{
    meshes.resetData();
    materials.resetData();
    nodes.resetData();
    const auto fail = [&] {
        meshes.resetData();
        materials.resetData();
        nodes.resetData();
        return false;
    };

    std::string objText;
    if (FileUtils::getInstance()->getContents(path, &objText) != FileUtils::Status::OK)
        return false;
    MaterialLibraryReader libraries(materialFolder != nullptr ? std::string(materialFolder) : folderOf(path, "/\\"));
    std::istringstream stream(std::move(objText));
    tinyobj::attrib_t shared;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> objMaterials;
    std::string warning;
    std::string error;
    // The last two arguments ask for faces to be split into triangles and for no default vertex
    // colours. The code below relies on three corners per face.
    const bool parsed = tinyobj::LoadObj(&shared, &shapes, &objMaterials, &warning, &error, &stream, &libraries,
                                         true, false);
    if (!parsed || !warning.empty() || !error.empty())
        return fail();

    const std::string textureFolder = folderOf(path, "/");
    for (std::size_t i = 0; i < objMaterials.size(); ++i) {
        MaterialData material;
        // Ids count from 1, so the first material is "1". The parts below build their material ids
        // in the same way and must stay in step.
        material.id = std::to_string(i + 1);
        TextureData texture;
        std::string name = objMaterials[i].diffuse_texname;
        // Backslashes become slashes, so texture paths written with either separator work.
        std::replace(name.begin(), name.end(), '\\', '/');
        texture.filename = name.empty() ? std::string() : textureFolder + name;
        texture.kind = TextureKind::DIFFUSE;
        texture.wrapModeU = 2;
        texture.wrapModeV = 2;
        material.textures.push_back(std::move(texture));
        materials.materials.push_back(std::move(material));
    }

    // Runs on across the shapes, so a part id is unique in the whole model and not just in its
    // mesh.
    int partNumber = 0;
    std::vector<std::uint16_t> corners;
    for (const tinyobj::shape_t& shape : shapes) {
        auto mesh = std::make_unique<MeshData>();
        const std::size_t triangles = shape.mesh.indices.size() / 3;
        // The loop below reads three corners and one material per triangle, so both sizes have to
        // agree before it starts.
        if (shape.mesh.indices.size() % 3 != 0 || shape.mesh.material_ids.size() != triangles ||
            !reindexShape(shared, shape.mesh, *mesh, corners))
            return fail();
        // Sorted by material number, so the parts come in ascending order, with the triangles that
        // have no material (-1) first.
        std::map<int, IndexArray> byMaterial;
        for (std::size_t t = 0; t < triangles; ++t) {
            const int material = shape.mesh.material_ids[t];
            if (material < -1 || material >= static_cast<int>(objMaterials.size()))
                return fail();
            // The 2 is the index width of a new list; a material already met gets its existing
            // list back.
            IndexArray& list = byMaterial.try_emplace(material, 2).first->second;
            for (std::size_t c = 0; c < 3; ++c)
                list.push_back(corners[t * 3 + c]);
        }
        auto node = std::make_unique<NodeData>();
        node->id = shape.name;
        const int stride = vertexStride(mesh->attributes);
        // For the materials -1 and 0 in the first shape this makes part "1" with an empty material
        // id and part "2" with material "1". The indices are moved out last, after the box has
        // used them.
        for (auto& [material, indices] : byMaterial) {
            mesh->partBoxes.push_back(computeAABB(mesh->vertices, stride, indices));
            mesh->partIds.push_back(std::to_string(++partNumber));
            auto part = std::make_unique<ModelData>();
            part->meshPartId = mesh->partIds.back();
            part->materialId = material >= 0 ? std::to_string(material + 1) : std::string();
            node->parts.push_back(std::move(part));
            mesh->partIndices.push_back(std::move(indices));
        }
        mesh->partCount = static_cast<std::int32_t>(mesh->partIndices.size());
        nodes.nodes.push_back(std::move(node));
        meshes.meshDatas.push_back(std::move(mesh));
    }
    return true;
}

} // namespace ax
