// Text models: each request read from a small document.
#include "3d/Bundle3D.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace bundle3dtexttest {

// Gives each test one folder and one bundle that it may load into repeatedly. The test framework
// builds a new fixture per test, so the file counter starts at 0 each time and no loaded model
// carries over between tests.
class TextModel : public ::testing::Test {
protected:
    // Loads `document` as "model.m3t" in a fresh file (a new name each time, so nothing is
    // answered from an earlier load).
    bool load(const std::string& document)
    {
        return bundle.load(folder.write("model" + std::to_string(++files) + ".m3t", document));
    }

    vdl::test::TempFolder folder;
    ax::Bundle3D bundle;
    int files = 0;
};

// Three position floats and two texture floats make five floats per vertex, the stride that the
// vertex counts below rest on. The fragment has no trailing comma, so each document that uses it
// adds its own.
constexpr const char* quadAttributes = R"("attributes": [
    {"size": 3, "type": "GL_FLOAT", "attribute": "VERTEX_ATTRIB_POSITION"},
    {"size": 2, "type": "GL_FLOAT", "attribute": "VERTEX_ATTRIB_TEX_COORD"}])";

// One mesh covers three ways a part can get its box: given in the file, computed because the given
// one is malformed, and computed from no indices at all.
TEST_F(TextModel, MeshPartsWithGivenAndComputedBoxesAndSixteenBitIndices)
{
    ASSERT_TRUE(load(std::string(R"({"version": "0.7", "meshes": [{)") + quadAttributes + R"(,
        "vertices": [0, 0, 0, 0, 0,  2, 0, 0, 1, 0,  2, 3, -1, 1, 1],
        "parts": [{"id": "given", "indices": [0, 1, 2], "aabb": [-5, -5, -5, 5, 5, 5]},
                  {"id": "five", "indices": [1, 65536, 2], "aabb": [1, 2, 3, 4, 5]},
                  {"id": "none"}]}]})"));
    ax::MeshDatas meshes;
    ASSERT_TRUE(bundle.loadMeshes(meshes));
    ASSERT_EQ(meshes.meshDatas.size(), 1u);
    const ax::MeshData& mesh = *meshes.meshDatas[0];
    // vertexSize counts floats, not vertices or bytes: three vertices of five floats are 15.
    EXPECT_EQ(mesh.vertexSize, 15);
    EXPECT_EQ(mesh.attributeCount, 2);
    EXPECT_EQ(mesh.partCount, 3);
    EXPECT_EQ(mesh.partIds, (std::vector<std::string>{"given", "five", "none"}));
    EXPECT_EQ(mesh.partBoxes[0]._min, ax::Vec3(-5, -5, -5));
    // 65536 is stored as 0; five numbers are no box, so the box comes from vertices 1, 0 and 2.
    EXPECT_EQ(mesh.partIndices[1].at(1), 0u);
    // The positions used are (2, 0, 0), (0, 0, 0) and (2, 3, -1), so the smallest corner is (0, 0,
    // -1) and the largest (2, 3, 0).
    EXPECT_EQ(mesh.partBoxes[1]._min, ax::Vec3(0, 0, -1));
    EXPECT_EQ(mesh.partBoxes[1]._max, ax::Vec3(2, 3, 0));
    EXPECT_TRUE(mesh.partIndices[2].empty());
    // With no indices no vertex narrows the box, so its minimum keeps the starting value of 99999.
    // Code that uses such a box has to expect a minimum this large.
    EXPECT_EQ(mesh.partBoxes[2]._min, ax::Vec3(99999, 99999, 99999));
}

// A part that uses a vertex the mesh does not have fails the request instead of handing the
// box computation and the mesh node an index past the vertices.
TEST_F(TextModel, IndexAtOrPastTheVertexCountFailsTheMeshes)
{
    // Only whole vertices count. Ten floats are two vertices, so index 2 is one too far; nine
    // floats are one vertex and a remainder, so index 1 is refused; no floats leave even index 0
    // without a vertex.
    const char* cases[] = {
        R"("vertices": [0, 0, 0, 0, 0,  1, 1, 1, 0, 0], "parts": [{"id": "p", "indices": [0, 1, 2]}])",
        R"("vertices": [0, 0, 0, 0, 0,  1, 1, 1, 0], "parts": [{"id": "p", "indices": [1]}])",
        R"("vertices": [], "parts": [{"id": "p", "indices": [0]}])",
    };
    for (const char* body : cases) {
        ASSERT_TRUE(load(std::string(R"({"version": "0.7", "meshes": [{)") + quadAttributes + "," + body + "}]}"));
        ax::MeshDatas meshes;
        EXPECT_FALSE(bundle.loadMeshes(meshes)) << body;
        // A refused request leaves no half-built mesh in the output.
        EXPECT_TRUE(meshes.meshDatas.empty());
    }
    // The single-mesh layout has the same limit: six floats at three per vertex are two vertices,
    // and index 2 would be the third.
    ASSERT_TRUE(load(R"({"version": "1.2", "mesh": [{"attributes": [{"size": 3, "type": "GL_FLOAT", "attribute": "VERTEX_ATTRIB_POSITION"}],
        "body": [{"vertexsize": 6, "vertices": [0, 0, 0, 1, 1, 1], "indexnum": 3, "indices": [0, 1, 2]}]}]})"));
    ax::MeshDatas meshes;
    EXPECT_FALSE(bundle.loadMeshes(meshes));
}

// The declared counts set the sizes and the listed values fill them from the front, with zeros for
// the rest. Nine floats declared and six given make a third vertex at the origin, which is why
// index 2 is valid here; the fourth index becomes 0.
TEST_F(TextModel, SingleMeshLayoutFillsItsCountsFromTheStart)
{
    ASSERT_TRUE(load(R"({"version": [1, 2], "mesh": [{"attributes": [{"size": 3, "type": "GL_FLOAT", "attribute": "VERTEX_ATTRIB_POSITION"}],
        "body": [{"vertexsize": 9, "vertices": [1, 2, 3, 4, 5, 6], "indexnum": 4, "indices": [1, 0, 2]}]}]})"));
    ax::MeshDatas meshes;
    ASSERT_TRUE(bundle.loadMeshes(meshes));
    const ax::MeshData& mesh = *meshes.meshDatas[0];
    EXPECT_EQ(mesh.vertices, (std::vector<float>{1, 2, 3, 4, 5, 6, 0, 0, 0}));
    ASSERT_EQ(mesh.partIndices.size(), 1u);
    EXPECT_EQ(mesh.partIndices[0].size(), 4u);
    EXPECT_EQ(mesh.partIndices[0].at(3), 0u);
    // This layout names no parts: there is one index list and one box, but partIds is empty and
    // partCount is 0. Loops over the index data must use partIndices.size(), not partCount.
    EXPECT_TRUE(mesh.partIds.empty());
    EXPECT_EQ(mesh.partCount, 0);
    EXPECT_EQ(mesh.partBoxes[0]._max, ax::Vec3(4, 5, 6));
    // A count the file cannot hold is refused rather than allocated.
    ASSERT_TRUE(load(R"({"version": "0.2", "mesh": [{"attributes": [], "body": [{"vertexsize": 2000000000}]}]})"));
    EXPECT_FALSE(bundle.loadMeshes(meshes));
}

TEST_F(TextModel, MaterialsOfEveryLayout)
{
    ASSERT_TRUE(load(R"({"version": "0.7", "materials": [{"id": "m", "textures": [
        {"filename": "a.png", "type": "DIFFUSE", "wrapModeU": "CLAMP", "wrapModeV": "REPEAT"},
        {"filename": "", "type": "Normal", "wrapModeU": "clamp", "wrapModeV": "CLAMP"}]}, {"id": "bare"}]})"));
    ax::MaterialDatas materials;
    ASSERT_TRUE(bundle.loadMaterials(materials));
    ASSERT_EQ(materials.materials.size(), 2u);
    const auto& textures = materials.materials[0].textures;
    ASSERT_EQ(textures.size(), 2u);
    // The file name is joined to the model's folder. An empty name stays empty instead of turning
    // into the bare folder path, as the second texture shows.
    EXPECT_EQ(textures[0].filename, folder.path() + "a.png");
    // "CLAMP" gives 2 and "REPEAT" gives 0. The match is exact, so "clamp" in lower case falls
    // back to 0 as well.
    EXPECT_EQ(textures[0].wrapModeU, 2);
    EXPECT_EQ(textures[0].wrapModeV, 0);
    EXPECT_EQ(textures[1].filename, "");
    EXPECT_EQ(textures[1].kind, ax::TextureKind::UNKNOWN);
    EXPECT_EQ(textures[1].wrapModeU, 0);
    EXPECT_TRUE(materials.materials[1].textures.empty());

    struct Case {
        const char* document;
        bool result;
        std::size_t materials;
        std::size_t textures;
    };
    // The layouts differ in what an empty or odd list means. In 1.2 an entry without "base" adds
    // no material but still succeeds. In 0.2 the entries share one material, so two textures land
    // in it, and an empty list still makes one material without textures. In 0.7 an empty list
    // gives none. A missing key fails in both 1.2 and 0.7.
    const Case cases[] = {
        {R"({"version": [1, 2], "material": [{"base": [{"filename": "skin.png"}]}]})", true, 1, 1},
        {R"({"version": [1, 2], "material": [{"other": 1}]})", true, 0, 0},
        {R"({"version": [1, 2]})", false, 0, 0},
        {R"({"version": "0.2", "material": [{"textures": "a.png"}, {"textures": "b.png"}]})", true, 1, 2},
        {R"({"version": "0.2", "material": []})", true, 1, 0},
        {R"({"version": "0.7"})", false, 0, 0},
        {R"({"version": "0.7", "materials": []})", true, 0, 0},
        // A texture without its "type" is not a texture this reader can describe.
        {R"({"version": "0.7", "materials": [{"id": "m", "textures": [{"filename": "a.png", "wrapModeU": "", "wrapModeV": ""}]}]})", false, 0, 0},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load(c.document)) << c.document;
        // The same MaterialDatas is passed to each case on purpose. The expected counts hold only
        // if each call drops earlier content, even when it fails: the sixth case expects 0 right
        // after one that left 1.
        EXPECT_EQ(bundle.loadMaterials(materials), c.result) << c.document;
        ASSERT_EQ(materials.materials.size(), c.materials) << c.document;
        if (c.materials > 0) {
            EXPECT_EQ(materials.materials[0].textures.size(), c.textures) << c.document;
        }
    }
}

// A part with an empty or missing "materialid" turns its whole node into a null entry while the
// load still reports success. The entry keeps its place among its siblings, so code walking nodes
// or children must check for null before using one. Node "d" has no parts and loads normally.
TEST_F(TextModel, NodesWithEmptyMaterialIdLeaveAnEmptyEntry)
{
    ASSERT_TRUE(load(R"({"version": "0.7", "nodes": [
        {"id": "a", "parts": [{"meshpartid": "p", "materialid": ""}]},
        {"id": "b", "skeleton": true, "children": [{"id": "c", "parts": [{"meshpartid": "p"}]}, {"id": "d"}]}]})"));
    ax::NodeDatas nodes;
    EXPECT_TRUE(bundle.loadNodes(nodes));
    ASSERT_EQ(nodes.nodes.size(), 1u);
    EXPECT_EQ(nodes.nodes[0], nullptr);
    // The "skeleton" flag on "b" files it in the skeleton list, which is why nodes holds only the
    // null left by "a".
    ASSERT_EQ(nodes.skeleton.size(), 1u);
    const ax::NodeData& b = *nodes.skeleton[0];
    ASSERT_EQ(b.children.size(), 2u);
    EXPECT_EQ(b.children[0], nullptr);
    EXPECT_EQ(b.children[1]->id, "d");
}

TEST_F(TextModel, OnlyNodeTransformIsIdentityUpToVersionSix)
{
    const std::string node = R"(, "nodes": [{"id": "n", "transform": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1],
        "children": [{"id": "c", "transform": [3]}]}]})";
    struct Case {
        const char* version;
        float x;
        float child;
    };
    // Up to 0.6 the transforms are ignored and both nodes get the identity: x translation 0 and
    // first element 1. From 0.7 on they are read, so x is 5, and the child's one-number transform
    // sets its first element to 3.
    const Case cases[] = {{"0.6", 0, 1}, {"0.5", 0, 1}, {"0.7", 5, 3}, {"1.0", 5, 3}};
    for (const Case& c : cases) {
        // The raw text opens the version string, the escaped quote closes it, and node continues
        // with its own leading comma.
        ASSERT_TRUE(load(std::string(R"({"version": ")") + c.version + "\"" + node));
        ax::NodeDatas nodes;
        bundle.loadNodes(nodes);
        ASSERT_EQ(nodes.nodes.size(), 1u) << c.version;
        EXPECT_EQ(nodes.nodes[0]->transform.m[12], c.x) << c.version;
        EXPECT_EQ(nodes.nodes[0]->children[0]->transform.m[0], c.child) << c.version;
    }
}

TEST_F(TextModel, NodesDeeperThanTheLimitAreLeftOut)
{
    std::string deep = R"({"version": "0.7", "nodes": [)";
    // Forty levels beyond the limit make sure the cut is reached whatever the constant's value is.
    const int levels = ax::Bundle3D::maximumTreeDepth + 40;
    for (int i = 0; i < levels; ++i)
        deep += R"({"id": "n", "children": [)";
    for (int i = 0; i < levels; ++i)
        deep += "]}";
    // Closes the outer "nodes" array and the document; the loop above closed one children array
    // and one node per level.
    deep += "]}";
    ASSERT_TRUE(load(deep));
    ax::NodeDatas nodes;
    bundle.loadNodes(nodes);
    ASSERT_EQ(nodes.nodes.size(), 1u);
    int depth = 0;
    // The step expression counts the node just left, so a chain of n nodes ends with depth equal
    // to n. The walk stops at the first node without children, which is where the loader cut the
    // tree.
    for (const ax::NodeData* node = nodes.nodes[0].get(); node != nullptr; ++depth)
        node = node->children.empty() ? nullptr : node->children[0].get();
    EXPECT_EQ(depth, ax::Bundle3D::maximumTreeDepth);
}

// A bone named twice keeps its first bind shape, so hip has 2 and not 3. The hierarchy's matrices
// are read from the key spelled "tansform"; correcting that spelling in the reader would break the
// files that use it.
TEST_F(TextModel, SkinReadsTansformAndKeepsOneBindShapePerName)
{
    ASSERT_TRUE(load(R"({"version": "0.7", "skin": [
        {"bones": [{"node": "hip", "bindshape": [2]}, {"node": "hip", "bindshape": [3]}, {"node": "knee", "bindshape": [4]}]},
        {"id": "root", "tansform": [5], "children": [
            {"id": "hip", "tansform": [6], "children": [{"id": "knee", "transform": [7]}]}]}]})"));
    ax::SkinData skin;
    ASSERT_TRUE(bundle.loadSkin("", skin));
    EXPECT_EQ(skin.skinBoneNames, (std::vector<std::string>{"hip", "knee"}));
    ASSERT_EQ(skin.bindShapes.size(), 2u);
    EXPECT_EQ(skin.bindShapes[0].m[0], 2.0f);
    EXPECT_EQ(skin.bindShapes[1].m[0], 4.0f);
    EXPECT_EQ(skin.nodeBoneNames, (std::vector<std::string>{"root"}));
    ASSERT_EQ(skin.nodeBoneTransforms.size(), 1u);
    EXPECT_EQ(skin.nodeBoneTransforms[0].m[0], 5.0f);
    EXPECT_EQ(skin.skinBoneTransforms[0].m[0], 6.0f);
    // "transform" is not the hierarchy's key.
    EXPECT_EQ(skin.skinBoneTransforms[1].m[0], 1.0f);
    // Bone indices run through the skin's bones first and the remaining hierarchy nodes after
    // them: hip is 0, knee is 1 and root is 2. rootBoneIndex and boneChildren both use this shared
    // numbering.
    EXPECT_EQ(skin.rootBoneIndex, 2);
    EXPECT_EQ(skin.boneChildren.at(2), (std::vector<int>{0}));
    EXPECT_EQ(skin.boneChildren.at(0), (std::vector<int>{1}));
}

// Asking by id returns the later duplicate, length 2, while an empty id returns the first
// animation in the file, length 1. A keyframe adds a key only for the channels it has, so the two
// keyframes give hip one rotation, one translation and one scale key.
TEST_F(TextModel, AnimationsTheLaterOfTwoWithOneId)
{
    ASSERT_TRUE(load(R"({"version": "0.7", "animations": [
        {"id": "walk", "length": 1},
        {"id": "walk", "length": 2, "bones": [{"boneId": "hip", "keyframes": [
            {"keytime": 0.5, "rotation": [0, 0, 1, 0]}, {"keytime": 0.25, "translation": [1, 2, 3], "scale": [2, 2, 2]}]}]},
        {"id": "run", "length": 3}]})"));
    ax::AnimationData animation;
    ASSERT_TRUE(bundle.loadAnimation("walk", animation));
    EXPECT_EQ(animation.length, 2.0f);
    ASSERT_EQ(animation.rotationKeys.at("hip").size(), 1u);
    EXPECT_EQ(animation.rotationKeys.at("hip")[0].value.z, 1.0f);
    ASSERT_EQ(animation.translationKeys.at("hip").size(), 1u);
    EXPECT_EQ(animation.translationKeys.at("hip")[0].keyTime, 0.25f);
    EXPECT_EQ(animation.scaleKeys.at("hip").size(), 1u);
    ASSERT_TRUE(bundle.loadAnimation("", animation));
    EXPECT_EQ(animation.length, 1.0f);
    EXPECT_FALSE(bundle.loadAnimation("swim", animation));
    // The keys read for the second "walk" are gone by now, so loading into a used AnimationData
    // does not pile new keys on old ones.
    EXPECT_TRUE(animation.translationKeys.empty());
}

} // namespace bundle3dtexttest
