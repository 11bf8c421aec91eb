// The loader's own behaviour: extensions, one read per path, versions, the name tables and the
// node trees old versions build from their skin.
#include "3d/Bundle3D.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace bundle3dtest {

// Counts outside the handled pairs are answered, not refused: GL_FLOAT with 5 or 0,
// GL_UNSIGNED_BYTE with 3 and GL_DOUBLE with 2 each give 7. A caller therefore cannot tell a bad
// count from a good one by a special return value.
TEST(Bundle3D, VertexFormatFromTypeAndCount)
{
    struct Case {
        const char* type;
        int count;
        int format;
    };
    const Case cases[] = {
        {"GL_FLOAT", 5, 7},          {"GL_UNSIGNED_SHORT", 2, 9}, {"GL_UNSIGNED_BYTE", 3, 7},
        {"GL_FLOAT", 1, 3},          {"GL_FLOAT", 4, 0},          {"GL_INT", 3, 5},
        {"GL_UNSIGNED_BYTE", 4, 10}, {"GL_SHORT", 4, 8},          {"GL_DOUBLE", 2, 7},
        {"GL_FLOAT", 0, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ax::Bundle3D::parseVertexFormat(c.type, c.count), c.format) << c.type << " " << c.count;
}

// Both lookups are case-sensitive but report a miss differently: "Diffuse" and the empty text give
// TextureKind::UNKNOWN, while an attribute name with a lower-case tail gives -1.
TEST(Bundle3D, NameTablesCompareExactly)
{
    EXPECT_EQ(ax::Bundle3D::parseTextureKind("DIFFUSE"), ax::TextureKind::DIFFUSE);
    EXPECT_EQ(ax::Bundle3D::parseTextureKind("REFLECTION"), ax::TextureKind::REFLECTION);
    EXPECT_EQ(ax::Bundle3D::parseTextureKind("Diffuse"), ax::TextureKind::UNKNOWN);
    EXPECT_EQ(ax::Bundle3D::parseTextureKind(""), ax::TextureKind::UNKNOWN);
    EXPECT_EQ(ax::Bundle3D::parseVertexAttribute("VERTEX_ATTRIB_BINORMAL"), 10);
    EXPECT_EQ(ax::Bundle3D::parseVertexAttribute("VERTEX_ATTRIB_position"), -1);
}

TEST(Bundle3D, LoadsByLowerCasedExtensionOfFourCharacters)
{
    vdl::test::TempFolder folder;
    const std::string model = R"({"version": "0.7", "meshes": []})";
    struct Case {
        const char* name;
        bool loads;
    };
    // The same valid model text goes under each name, so only the extension can decide the result.
    // "a.M3T" passes once lower-cased; "a.m3tx" fails although it begins with the right letters,
    // and "a.json" fails although its content would parse.
    const Case cases[] = {{"a.M3T", true}, {"a.m3t", true}, {"a.m3tx", false}, {"noextension", false}, {"a.json", false}};
    for (const Case& c : cases) {
        const std::string path = folder.write(c.name, model);
        ax::Bundle3D bundle;
        EXPECT_EQ(bundle.load(path), c.loads) << c.name;
        // A failed load reads again next time: the same path is not answered from memory.
        if (!c.loads) {
            EXPECT_FALSE(bundle.load(path)) << c.name;
        }
    }
    ax::Bundle3D bundle;
    EXPECT_FALSE(bundle.load(""));
    // Here the extension is right and the text is cut off after the version key, so the refusal
    // comes from parsing.
    EXPECT_FALSE(bundle.load(folder.write("broken.m3t", "{\"version\": ")));
}

TEST(Bundle3D, SamePathIsReadOnce)
{
    vdl::test::TempFolder folder;
    const std::string path = folder.write("model.m3t", R"({"version": "0.7"})");
    ax::Bundle3D bundle;
    ASSERT_TRUE(bundle.load(path));
    // The file now holds text that cannot parse. The second load can only succeed, and the version
    // can only still be "0.7", if the bundle answers from what it already holds.
    folder.write("model.m3t", "not a model");
    EXPECT_TRUE(bundle.load(path));
    EXPECT_EQ(bundle.getVersion(), "0.7");
}

TEST(Bundle3D, VersionTexts)
{
    vdl::test::TempFolder folder;
    struct Case {
        const char* text;
        const char* version;
    };
    // An array reads as "1.2" whatever it contains, even when empty. A string is kept as text, so
    // "0.10" does not shrink to 0.1. A bare number or a missing key leaves the version empty, yet
    // the load itself still succeeds.
    const Case cases[] = {
        {R"({"version": [1, 2]})", "1.2"},
        {R"({"version": []})", "1.2"},
        {R"({"version": "0.10"})", "0.10"},
        {R"({"version": 0.2})", ""},
        {R"({})", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        ax::Bundle3D bundle;
        // The counter gives each case a file of its own: 0.m3t, 1.m3t and so on.
        ASSERT_TRUE(bundle.load(folder.write(std::to_string(n++) + ".m3t", c.text))) << c.text;
        EXPECT_EQ(bundle.getVersion(), c.version) << c.text;
    }
}

TEST(Bundle3D, OldVersionWithoutSkinGetsOneNamelessNodeEachTimeNodesAreAsked)
{
    vdl::test::TempFolder folder;
    ax::Bundle3D bundle;
    ASSERT_TRUE(bundle.load(folder.write("old.m3t", R"({"version": [1, 2]})")));
    ax::NodeDatas nodes;
    EXPECT_TRUE(bundle.loadNodes(nodes));
    // loadNodes appends to the NodeDatas it is given, so the second call leaves two nodes rather
    // than replacing the first. Callers that reuse the object must clear it themselves.
    EXPECT_TRUE(bundle.loadNodes(nodes));
    ASSERT_EQ(nodes.nodes.size(), 2u);
    EXPECT_TRUE(nodes.skeleton.empty());
    const ax::NodeData& node = *nodes.nodes[0];
    EXPECT_EQ(node.id, "");
    ASSERT_EQ(node.parts.size(), 1u);
    EXPECT_EQ(node.parts[0]->meshPartId, "");
    EXPECT_TRUE(node.parts[0]->bones.empty());
}

// The skeleton of an old version grows from the root along the links. A bone outside the root's
// tree is freed, and links that loop or name a bone twice cannot make a node its own ancestor
// (the sanitizers report a leak or a double free).
TEST(Bundle3D, OldVersionSkeletonTakesEachBoneOnceFromTheRoot)
{
    vdl::test::TempFolder folder;
    // Growing from root gives root, hip, knee. Under knee the links name hip and root again; both
    // already have a place, so knee ends without children. "loose" is listed as a bone but has no
    // entry in the hierarchy.
    const std::string model = R"({"version": "0.2",
        "skin": [{"bones": [{"node": "hip"}, {"node": "knee"}, {"node": "loose"}]},
                 {"id": "root",
                  "children": [{"id": "hip", "children": [{"id": "knee", "children": [{"id": "hip"}, {"id": "root"}]}]}]}]})";
    ax::Bundle3D bundle;
    ASSERT_TRUE(bundle.load(folder.write("loop.m3t", model)));
    ax::NodeDatas nodes;
    bundle.loadNodes(nodes);
    ASSERT_EQ(nodes.skeleton.size(), 1u);
    const ax::NodeData& root = *nodes.skeleton[0];
    EXPECT_EQ(root.id, "root");
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0]->id, "hip");
    ASSERT_EQ(root.children[0]->children.size(), 1u);
    EXPECT_EQ(root.children[0]->children[0]->id, "knee");
    EXPECT_TRUE(root.children[0]->children[0]->children.empty());
    ASSERT_EQ(nodes.nodes.size(), 1u);
    // The part's bone list follows the skin's own list in file order, not the tree, so "loose"
    // stays here though it is missing from the skeleton.
    EXPECT_EQ(nodes.nodes[0]->parts[0]->bones, (std::vector<std::string>{"hip", "knee", "loose"}));
}

} // namespace bundle3dtest
