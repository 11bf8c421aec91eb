/*
 * Checks the plain data types that the model readers fill, without any file. The tests cover the
 * arithmetic of vertex strides, the index list that stores 16-bit or 32-bit values in one byte
 * buffer, and what reset and destruction leave behind. The bone names matter most to other code,
 * since their order decides the index by which a bone is known.
 */
#include "3d/Bundle3DData.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace bundle3ddatatest {

TEST(MeshVertexAttribute, StrideSumsFormatSizesAndUnknownFormatsCountNothing)
{
    struct Case {
        std::vector<ax::MeshVertexAttribute> attributes;
        int stride;
    };
    // The first number of a pair is the format, the second the attribute. Formats 1, 1 and 2 take
    // 12 + 12 + 8 = 32 bytes; 11 and -1 add nothing.
    const Case cases[] = {
        {{{1, 0}, {1, 6}, {2, 2}}, 32},
        {{{0, 1}, {10, 8}, {8, 7}}, 28},
        {{{1, 0}, {11, 2}, {-1, 2}}, 12},
        {{}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ax::vertexStride(c.attributes), c.stride);
}

TEST(IndexArray, WritingPastTheEndThrowsAndLeavesTheListAlone)
{
    ax::IndexArray indices(2, 2);
    indices.set(0, 7);
    // Elements are two bytes wide here, so 65545 is cut to its low 16 bits, 9.
    indices.set(1, 65536 + 9);
    try {
        indices.set(2, 1);
        FAIL() << "no throw";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "pod_vector: out of range!");
    }
    ASSERT_EQ(indices.size(), 2u);
    EXPECT_EQ(indices.at(0), 7u);
    EXPECT_EQ(indices.at(1), 9u);
}

TEST(IndexArray, GrowsAndMovesItsBufferAway)
{
    ax::IndexArray wide(4);
    for (std::uint32_t i = 0; i < 100; ++i)
        wide.push_back(i * 70000);
    EXPECT_EQ(wide.size(), 100u);
    // 6,930,000 fits only in the four-byte elements.
    EXPECT_EQ(wide.at(99), 99u * 70000);
    ax::IndexArray moved(std::move(wide));
    EXPECT_EQ(moved.byteSize(), 400u);
    EXPECT_TRUE(wide.empty());
}

TEST(ModelData, ResetKeepsBothIds)
{
    ax::ModelData part;
    part.meshPartId = "part";
    part.materialId = "stone";
    part.bones = {"hip"};
    part.invBindPoses.resize(1);
    part.reset();
    EXPECT_EQ(part.meshPartId, "part");
    EXPECT_EQ(part.materialId, "stone");
    EXPECT_TRUE(part.bones.empty());
    EXPECT_TRUE(part.invBindPoses.empty());
}

TEST(NodeDatas, DeletesEveryTreeAndSkipsEmptyEntries)
{
    auto nodes = std::make_unique<ax::NodeDatas>();
    auto root = std::make_unique<ax::NodeData>();
    // Empty entries stand before and after a real child, so neither a leading nor a trailing null
    // may end the clean-up early.
    root->children.push_back(nullptr);
    root->children.push_back(std::make_unique<ax::NodeData>());
    root->children.push_back(nullptr);
    root->parts.push_back(std::make_unique<ax::ModelData>());
    nodes->nodes.push_back(nullptr);
    nodes->nodes.push_back(std::move(root));
    nodes->skeleton.push_back(std::make_unique<ax::NodeData>());
    nodes->skeleton.push_back(nullptr);
    nodes.reset(); // the sanitizers report a leak or a bad free
}

TEST(SkinData, NamesAreKeptOnceAndIndexedSkinBonesFirst)
{
    ax::SkinData skin;
    skin.addSkinBoneName("hip");
    skin.addSkinBoneName("knee");
    skin.addSkinBoneName("hip");
    skin.addNodeBoneName("root");
    skin.addNodeBoneName("root");
    EXPECT_EQ(skin.skinBoneNames, (std::vector<std::string>{"hip", "knee"}));
    EXPECT_EQ(skin.nodeBoneNames, (std::vector<std::string>{"root"}));
    EXPECT_EQ(skin.getBoneNameIndex("knee"), 1);
    // Node bones follow the two skin bones, so "root" is 0 in its own list but 2 here.
    EXPECT_EQ(skin.getBoneNameIndex("root"), 2);
    EXPECT_EQ(skin.getBoneNameIndex("toe"), -1);
    skin.reset();
    EXPECT_EQ(skin.rootBoneIndex, -1);
    EXPECT_TRUE(skin.skinBoneNames.empty());
}

} // namespace bundle3ddatatest
