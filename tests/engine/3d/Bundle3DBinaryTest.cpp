// Binary models built byte by byte: the header, each section layout, and files that lie.
#include "3d/Bundle3D.h"

#include "M3bBytes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace bundle3dbinarytest {

using modeltest::M3bBytes;

// One bundle serves all loads of a test, so a later load must replace what an earlier one left,
// whether that succeeded or failed. The bytes go through a real file, because the bundle loads by
// path.
class BinaryModel : public ::testing::Test {
protected:
    bool load(const M3bBytes& bytes) { return load(bytes.text()); }
    bool load(const std::string& bytes)
    {
        // The counter gives each load a new path, model1.m3b, model2.m3b and so on, so that no
        // load can be answered from the path of the one before.
        return bundle.load(folder.write("model" + std::to_string(++files) + ".m3b", bytes));
    }

    // Declared before the bundle and therefore destroyed after it, so the folder outlives the
    // object that read from it.
    vdl::test::TempFolder folder;
    ax::Bundle3D bundle;
    int files = 0;
};

// One mesh of a position and a texture coordinate, three vertices, one part.
void writeMesh(M3bBytes& file, bool boxes, std::uint16_t lastIndex = 2)
{
    file.u32(1).u32(2);
    file.u32(3).str("GL_FLOAT").str("VERTEX_ATTRIB_POSITION");
    file.u32(2).str("GL_FLOAT").str("VERTEX_ATTRIB_TEX_COORD");
    // Three vertices of 3 + 2 floats make 15. The positions are (0, 0, 0), (2, 0, 0) and (2, 3,
    // -1), so a box computed from them starts at x = 0.
    file.u32(15).floats({0, 0, 0, 0, 0, 2, 0, 0, 1, 0, 2, 3, -1, 1, 1});
    // With three vertices the highest valid index is 2; passing 3 as `lastIndex` makes a part that
    // points one past the end.
    file.u32(1).str("part").u32(3).u16(0).u16(1).u16(lastIndex);
    // The box is far larger than the vertices' own, which tells a box that was read from one that
    // was computed. `boxes` must agree with the version in the header, or the reader loses its
    // place.
    if (boxes)
        file.floats({-9, -9, -9, 9, 9, 9});
}

TEST_F(BinaryModel, MinimalFileLoadsAndHasNoSections)
{
    M3bBytes file(0, 9, {});
    ASSERT_TRUE(load(file));
    EXPECT_EQ(bundle.getVersion(), "0.9");
    ax::MeshDatas meshes;
    ax::MaterialDatas materials;
    ax::SkinData skin;
    ax::AnimationData animation;
    // The load itself succeeds; it is the request for a section the file does not list that
    // returns false.
    EXPECT_FALSE(bundle.loadMeshes(meshes));
    EXPECT_FALSE(bundle.loadMaterials(materials));
    EXPECT_FALSE(bundle.loadSkin("", skin));
    EXPECT_FALSE(bundle.loadAnimation("", animation));
}

TEST_F(BinaryModel, BadHeadersFailTheLoad)
{
    const std::string good = M3bBytes(0, 9, {{"mesh", 34}}).text();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The last case gives its length, 10, because the text holds zero bytes at which a plain C
    // string would end. Its count of 0x7fffffff references has no byte behind it.
    const Case cases[] = {
        {"an empty reference id", M3bBytes(0, 9, {{"", 34}}).text()},
        {"a wrong magic", "M3C" + good.substr(3)},
        {"three bytes", "M3B"},
        {"a cut reference", good.substr(0, good.size() - 2)},
        {"a count beyond the file", std::string("M3B\0\0\x09\xff\xff\xff\x7f", 10)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(load(c.bytes)) << c.what;
    // The same bundle must still load a good file after all the failures.
    EXPECT_TRUE(load(good));
}

TEST_F(BinaryModel, PartBoxesAreReadFromVersionSixAndComputedBefore)
{
    struct Case {
        std::uint8_t minor;
        float minimumX;
    };
    // Versions 5 and 6 lie on either side of the change. In 5 the smallest x comes from the
    // vertices, 0; from 6 on it is the -9 of the file.
    for (const Case c : {Case{5, 0.0f}, Case{6, -9.0f}, Case{9, -9.0f}}) {
        M3bBytes file(0, c.minor, {{"mesh", 34}});
        writeMesh(file.section(0), c.minor >= 6);
        ASSERT_TRUE(load(file));
        ax::MeshDatas meshes;
        ASSERT_TRUE(bundle.loadMeshes(meshes)) << int(c.minor);
        const ax::MeshData& mesh = *meshes.meshDatas[0];
        EXPECT_EQ(mesh.partBoxes[0]._min.x, c.minimumX) << int(c.minor);
        EXPECT_EQ(mesh.partIds, (std::vector<std::string>{"part"}));
        EXPECT_EQ(mesh.vertices.size(), 15u);
        // This layout leaves the field at 0; the first mesh layout fills it, as
        // FirstMeshLayoutMapsUsageCodes shows.
        EXPECT_EQ(mesh.vertexSize, 0);
    }
}

TEST_F(BinaryModel, BrokenMeshesFailWithoutHugeAllocations)
{
    struct Case {
        const char* what;
        void (*write)(M3bBytes&);
    };
    // The large counts are chosen by their byte size: 0x3fffffff floats are 0xfffffffc bytes and
    // 0x7fffffff indices of two bytes are 0xfffffffe, both just under 4 GiB. A reader must compare
    // them with the bytes left in the file before it allocates.
    const Case cases[] = {
        {"an index past the vertices", [](M3bBytes& f) { writeMesh(f, true, 3); }},
        {"a vertex count beyond the file", [](M3bBytes& f) {
             f.u32(1).u32(1).u32(3).str("GL_FLOAT").str("VERTEX_ATTRIB_POSITION").u32(0x3fffffff);
         }},
        {"an index count beyond the file", [](M3bBytes& f) {
             f.u32(1).u32(1).u32(3).str("GL_FLOAT").str("VERTEX_ATTRIB_POSITION").u32(3).floats({0, 0, 0});
             f.u32(1).str("p").u32(0x7fffffff).u16(0);
         }},
        {"a mesh count beyond the file", [](M3bBytes& f) { f.u32(0xffffffff); }},
        {"a part count beyond the file", [](M3bBytes& f) {
             f.u32(1).u32(1).u32(3).str("GL_FLOAT").str("VERTEX_ATTRIB_POSITION").u32(3).floats({0, 0, 0}).u32(0x10000000);
         }},
    };
    for (const Case& c : cases) {
        M3bBytes file(0, 9, {{"mesh", 34}});
        c.write(file.section(0));
        // The header is good in every case, so the load passes and the fault shows only when the
        // meshes are read.
        ASSERT_TRUE(load(file)) << c.what;
        ax::MeshDatas meshes;
        EXPECT_FALSE(bundle.loadMeshes(meshes)) << c.what;
        // A failed read must not leave a half-filled mesh behind.
        EXPECT_TRUE(meshes.meshDatas.empty()) << c.what;
    }
}

TEST_F(BinaryModel, FirstMeshLayoutMapsUsageCodes)
{
    M3bBytes file(0, 1, {{"mesh", 34}, {"mat", 16}});
    // Three attributes, each a usage code and a number of floats: 0 with 3, 1 with 4, and 9 with
    // 2. Together they make the vertex size of 9 checked below, so the nine floats that follow are
    // a single vertex.
    file.section(0).u32(3).u32(0).u32(3).u32(1).u32(4).u32(9).u32(2);
    file.u32(9).floats({0, 0, 0, 1, 1, 1, 1, 0, 0}).u32(1).u16(0);
    file.section(1).str("skin.png");
    ASSERT_TRUE(load(file));
    ax::MeshDatas meshes;
    ASSERT_TRUE(bundle.loadMeshes(meshes));
    const ax::MeshData& mesh = *meshes.meshDatas[0];
    ASSERT_EQ(mesh.attributes.size(), 3u);
    EXPECT_EQ(mesh.attributes[0].attribute, 0);
    EXPECT_EQ(mesh.attributes[1].attribute, 1); // usage 1 is colour
    EXPECT_EQ(mesh.attributes[1].format, 0);
    EXPECT_EQ(mesh.attributes[2].attribute, 1); // an unknown code keeps the kind before it
    EXPECT_EQ(mesh.vertexSize, 9);
    ax::MaterialDatas materials;
    ASSERT_TRUE(bundle.loadMaterials(materials));
    // The file holds a bare name; the reader puts the model's folder in front.
    EXPECT_EQ(materials.materials[0].textures[0].filename, folder.path() + "skin.png");
}

TEST_F(BinaryModel, SkinLinksKeepTransformsInStepWithNames)
{
    M3bBytes file(0, 9, {{"skin", 36}});
    file.section(0).str("").matrix();
    // matrix(n) shows up as n in m[12], so every number checked below names the transform it came
    // from. The second "hip" must be dropped together with its matrix 3, or the two lists would
    // fall out of step.
    file.u32(3).str("hip").matrix(1).str("knee").matrix(2).str("hip").matrix(3);
    file.str("root").matrix(10);
    // "upper" is met first as a parent, then "toe" as a new child, then "upper" as a child with
    // its own transform: each transform must land at its own bone's place.
    file.u32(4);
    // A link names the child, then its parent, then the child's transform. "upper" thus gets its
    // place here, but its own transform only with the third link.
    file.str("knee").str("upper").matrix(20);
    file.str("toe").str("knee").matrix(50);
    file.str("upper").str("root").matrix(30);
    file.str("hip").str("root").matrix(40);
    ASSERT_TRUE(load(file));
    ax::SkinData skin;
    ASSERT_TRUE(bundle.loadSkin("", skin));
    EXPECT_EQ(skin.skinBoneNames, (std::vector<std::string>{"hip", "knee"}));
    ASSERT_EQ(skin.bindShapes.size(), 2u);
    EXPECT_EQ(skin.bindShapes[1].m[12], 2.0f);
    EXPECT_EQ(skin.nodeBoneNames, (std::vector<std::string>{"root", "upper", "toe"}));
    ASSERT_EQ(skin.nodeBoneTransforms.size(), 3u);
    EXPECT_EQ(skin.nodeBoneTransforms[0].m[12], 10.0f);
    EXPECT_EQ(skin.nodeBoneTransforms[1].m[12], 30.0f);
    EXPECT_EQ(skin.nodeBoneTransforms[2].m[12], 50.0f);
    EXPECT_EQ(skin.skinBoneTransforms[0].m[12], 40.0f);
    EXPECT_EQ(skin.skinBoneTransforms[1].m[12], 20.0f);
    // Indices count the skin bones first: hip 0, knee 1, then root 2, upper 3, toe 4.
    EXPECT_EQ(skin.rootBoneIndex, 2);
    EXPECT_EQ(skin.boneChildren.at(3), (std::vector<int>{1}));
    EXPECT_EQ(skin.boneChildren.at(1), (std::vector<int>{4}));
    // Children stand in the order of their links, upper before hip.
    EXPECT_EQ(skin.boneChildren.at(2), (std::vector<int>{3, 0}));
}

TEST_F(BinaryModel, AnimationFoundByIdWithItsSuffix)
{
    M3bBytes file(0, 9, {{"runanimation", 3}, {"walkanimation", 3}});
    file.section(0).str("run").f32(1).u32(0);
    file.section(1).str("walk").f32(2).u32(1).str("hip").u32(2);
    // The flag byte tells which values follow: 0x01 a rotation of four floats, 0x06 a scale and
    // then a translation. Each key therefore adds only to the lists it has values for.
    file.f32(0).u8(0x01).floats({0, 0, 0, 1});
    file.f32(1).u8(0x06).floats({2, 2, 2}).floats({1, 2, 3});
    ASSERT_TRUE(load(file));
    ax::AnimationData animation;
    ASSERT_TRUE(bundle.loadAnimation("walk", animation));
    EXPECT_EQ(animation.length, 2.0f);
    EXPECT_EQ(animation.rotationKeys.at("hip").size(), 1u);
    ASSERT_EQ(animation.translationKeys.at("hip").size(), 1u);
    EXPECT_EQ(animation.translationKeys.at("hip")[0].value, ax::Vec3(1, 2, 3));
    ASSERT_TRUE(bundle.loadAnimation("", animation));
    // `animation` still held walk's length of 2, so this also shows that a load overwrites the old
    // result.
    EXPECT_EQ(animation.length, 1.0f);
    EXPECT_FALSE(bundle.loadAnimation("swim", animation));
}

TEST_F(BinaryModel, NodesOnlyNodeIdentityUntilVersionSixAndDepthLimited)
{
    for (const std::uint8_t minor : {6, 7}) {
        M3bBytes file(0, minor, {{"nodes", 2}});
        file.section(0).u32(1).str("n").u8(0).matrix(5).u32(1).str("p").str("m").u32(0).u32(0).u32(0);
        ASSERT_TRUE(load(file));
        ax::NodeDatas nodes;
        bundle.loadNodes(nodes);
        ASSERT_EQ(nodes.nodes.size(), 1u);
        ASSERT_NE(nodes.nodes[0], nullptr);
        // A lone node loses its transform up to version 6 and keeps the file's from 7 on.
        EXPECT_EQ(nodes.nodes[0]->transform.m[12], minor == 6 ? 0.0f : 5.0f);
        EXPECT_EQ(nodes.nodes[0]->parts[0]->materialId, "m");
    }
    M3bBytes deep(0, 9, {{"nodes", 2}});
    deep.section(0).u32(1);
    // Each node announces one child, which makes a single chain five levels deeper than the limit.
    for (int i = 0; i < ax::Bundle3D::maximumTreeDepth + 5; ++i)
        deep.str("n").u8(0).matrix().u32(0).u32(1);
    ASSERT_TRUE(load(deep));
    ax::NodeDatas nodes;
    bundle.loadNodes(nodes);
    ASSERT_EQ(nodes.nodes.size(), 1u);
    // The top entry stays in the list as null: a tree that is too deep is dropped whole, not cut
    // off at the limit.
    EXPECT_EQ(nodes.nodes[0], nullptr);
}

} // namespace bundle3dbinarytest
