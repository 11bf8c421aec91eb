// The OBJ import through tinyobjloader: re-indexed shapes, parts by material, the numbering of
// parts and materials, and the files it must refuse.
#include "3d/Bundle3D.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace bundle3dobjtest {

// The name is appended as it is, so the variable's value must end with a slash. Without the
// variable the path is relative to the working directory.
std::string testData(const std::string& name)
{
    const char* root = std::getenv("VANDREL_TEST_DATA");
    return std::string(root != nullptr ? root : "tests/data/") + name;
}

// Holds the three outputs of one import. They refer to each other by id strings, not by pointers:
// a node's part names its mesh part and its material. Loading twice into the same object shows
// whether old results are replaced.
struct Imported {
    ax::MeshDatas meshes;
    ax::MaterialDatas materials;
    ax::NodeDatas nodes;

    bool load(const std::string& path, const char* materialFolder = nullptr)
    {
        return ax::Bundle3D::loadObj(meshes, materials, nodes, path, materialFolder);
    }
};

TEST(ObjImport, BoxOfTwoMaterials)
{
    Imported box;
    const std::string path = testData("models/box.obj");
    ASSERT_TRUE(box.load(path));
    ASSERT_EQ(box.materials.materials.size(), 2u);
    // Keeps the slash at the end. A path without one gives npos + 1 = 0 and so an empty folder.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    EXPECT_EQ(box.materials.materials[0].id, "1");
    EXPECT_EQ(box.materials.materials[0].textures[0].filename, folder + "wood.png");
    EXPECT_EQ(box.materials.materials[1].textures[0].filename, folder + "textures/metal.png");
    EXPECT_EQ(box.materials.materials[1].textures[0].kind, ax::TextureKind::DIFFUSE);
    EXPECT_EQ(box.materials.materials[1].textures[0].wrapModeU, 2);

    ASSERT_EQ(box.meshes.meshDatas.size(), 1u);
    const ax::MeshData& mesh = *box.meshes.meshDatas[0];
    ASSERT_EQ(mesh.attributes.size(), 3u);
    EXPECT_EQ(mesh.attributes[1].attribute, 6);
    EXPECT_EQ(mesh.attributes[2].format, 2);
    // Six faces of four corners each, no corner shared between faces (their normals differ).
    EXPECT_EQ(mesh.vertexCount(), 24u);
    EXPECT_EQ(mesh.partIds, (std::vector<std::string>{"1", "2"}));
    // Four faces of two triangles each make 4 * 2 * 3 = 24 indices; the other two faces make 12.
    EXPECT_EQ(mesh.partIndices[0].size(), 24u);
    EXPECT_EQ(mesh.partIndices[1].size(), 12u);
    EXPECT_EQ(mesh.partBoxes[0]._min, ax::Vec3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(mesh.partBoxes[0]._max, ax::Vec3(0.5f, 0.5f, 0.5f));
    // Both parts index the one vertex list of the mesh, so the bound is the same for each.
    for (const auto& indices : mesh.partIndices)
        for (std::size_t i = 0; i < indices.size(); ++i)
            EXPECT_LT(indices.at(i), mesh.vertexCount());

    ASSERT_EQ(box.nodes.nodes.size(), 1u);
    EXPECT_EQ(box.nodes.nodes[0]->id, "box");
    EXPECT_EQ(box.nodes.nodes[0]->parts[1]->materialId, "2");
    EXPECT_TRUE(box.nodes.skeleton.empty());

    // A second import replaces the first.
    ASSERT_TRUE(box.load(path));
    EXPECT_EQ(box.meshes.meshDatas.size(), 1u);
    EXPECT_EQ(box.materials.materials.size(), 2u);
    EXPECT_EQ(box.nodes.nodes.size(), 1u);
}

TEST(ObjImport, PartsAreNumberedAcrossShapesInMaterialOrder)
{
    vdl::test::TempFolder folder;
    // Ids count from 1 in the order of the library: a is "1", b "2", c "3". No shape uses b, yet
    // it keeps its number.
    folder.write("m.mtl", "newmtl a\nnewmtl b\nnewmtl c\n");
    const std::string path = folder.write("shapes.obj", R"(mtllib m.mtl
v 0 0 0
v 1 0 0
v 0 1 0
o first
f 1 2 3
usemtl c
f 1 2 3
usemtl a
f 1 3 2
o second
usemtl a
f 2 3 1
o third
usemtl c
f 3 2 1
)");
    Imported model;
    ASSERT_TRUE(model.load(path));
    ASSERT_EQ(model.nodes.nodes.size(), 3u);
    // Describes each part of a node as "part id:material id".
    const auto parts = [&](std::size_t node) {
        std::vector<std::string> described;
        for (const auto& part : model.nodes.nodes[node]->parts)
            described.push_back(part->meshPartId + ":" + part->materialId);
        return described;
    };
    // Materials -1, 2, 0 in the file give parts in the order -1, 0, 2; the triangle without
    // material has no material id.
    EXPECT_EQ(parts(0), (std::vector<std::string>{"1:", "2:1", "3:3"}));
    // Part numbers run on from the first shape's three instead of starting again, so a part id is
    // unique in the whole model.
    EXPECT_EQ(parts(1), (std::vector<std::string>{"4:1"}));
    EXPECT_EQ(parts(2), (std::vector<std::string>{"5:3"}));
    const ax::MeshData& plain = *model.meshes.meshDatas[1];
    ASSERT_EQ(plain.attributes.size(), 1u);
    // Without normals and texture coordinates only the position is left, three floats or 12 bytes.
    EXPECT_EQ(ax::vertexStride(plain.attributes), 12);
    // A material without a map still gets a texture entry, with an empty name.
    EXPECT_EQ(model.materials.materials[2].textures[0].filename, "");
}

TEST(ObjImport, MaterialFolderUpToTheLastBackslash)
{
    vdl::test::TempFolder folder;
    // On Linux a backslash is an ordinary character, so this writes a file named "sub\m.mtl"
    // straight into the folder. The library is found only if the material folder reaches up to
    // that backslash.
    folder.write("sub\\m.mtl", "newmtl a\nmap_Kd a.png\n");
    const std::string path = folder.write("sub\\model.obj", "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n");
    Imported model;
    ASSERT_TRUE(model.load(path));
    // The texture's folder goes only to the last '/'.
    EXPECT_EQ(model.materials.materials[0].textures[0].filename, folder.path() + "a.png");
}

TEST(ObjImport, RefusedFilesLeaveEverythingEmpty)
{
    vdl::test::TempFolder folder;
    struct Case {
        const char* what;
        std::string text;
    };
    // A shape whose corners need one vertex more than 16-bit indices address.
    std::string tooMany;
    // 65537 / 3 + 1 = 21846 triangles have 65538 corners, more than the 65536 that 16-bit indices
    // reach. Each corner has its own x, so none can be merged.
    const int triangles = 65537 / 3 + 1;
    for (int i = 0; i < triangles * 3; ++i)
        tooMany += "v " + std::to_string(i) + " 0 0\n";
    for (int t = 0; t < triangles; ++t)
        tooMany += "f " + std::to_string(t * 3 + 1) + " " + std::to_string(t * 3 + 2) + " " + std::to_string(t * 3 + 3) + "\n";
    const Case cases[] = {
        {"a missing material library", "mtllib gone.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"},
        {"an unknown material", "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl nothing\nf 1 2 3\n"},
        {"a corner past the positions", "v 0 0 0\nv 1 0 0\nf 1 2 9\n"},
        {"too many vertices", tooMany},
    };
    for (const Case& c : cases) {
        Imported model;
        // The outputs start with old content, so finding them empty shows that a failed import
        // clears them and does not merely leave them untouched.
        model.materials.materials.resize(1);
        model.meshes.meshDatas.push_back(std::make_unique<ax::MeshData>());
        EXPECT_FALSE(model.load(folder.write("bad.obj", c.text))) << c.what;
        EXPECT_TRUE(model.meshes.meshDatas.empty()) << c.what;
        EXPECT_TRUE(model.materials.materials.empty()) << c.what;
        EXPECT_TRUE(model.nodes.nodes.empty()) << c.what;
    }
    Imported missing;
    EXPECT_FALSE(missing.load(folder / "none.obj"));
}

TEST(ObjImport, ShapesUpToTheIndexLimitImport)
{
    vdl::test::TempFolder folder;
    std::string text;
    // 65536 / 3 rounds down to 21845, the most whole triangles that fit.
    const int triangles = 65536 / 3; // 65,535 distinct corners
    for (int i = 0; i < triangles * 3; ++i)
        text += "v " + std::to_string(i) + " 0 0\n";
    for (int t = 0; t < triangles; ++t)
        text += "f " + std::to_string(t * 3 + 1) + " " + std::to_string(t * 3 + 2) + " " + std::to_string(t * 3 + 3) + "\n";
    Imported model;
    ASSERT_TRUE(model.load(folder.write("big.obj", text)));
    const ax::MeshData& mesh = *model.meshes.meshDatas[0];
    EXPECT_EQ(mesh.vertexCount(), 65535u);
    // The last index is one less than the vertex count, and as x counts from 0 the box ends at
    // that same number.
    EXPECT_EQ(mesh.partIndices[0].at(mesh.partIndices[0].size() - 1), 65534u);
    EXPECT_EQ(mesh.partBoxes[0]._max.x, 65534.0f);
}

} // namespace bundle3dobjtest
