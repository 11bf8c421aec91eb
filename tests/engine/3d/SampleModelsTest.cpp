// The generated sample models: each model's text and binary forms at matching versions give the
// same records. Ids of textures (which only the binary form has) and the three counts (which
// record what a file states, never used by the mesh node) are left out of the comparison.
#include "3d/Bundle3D.h"

#include <gtest/gtest.h>

#include <sstream>

namespace samplemodelstest {

// The directory is joined to the name without a separator, so the macro's value has to end in one.
std::string modelPath(const std::string& name)
{
    return std::string(VANDREL_SAMPLE_MODELS) + name;
}

// Writes the sixteen values in storage order. The stream's default precision of six significant
// digits applies here and to the other floats, so the two forms may differ by rounding beyond that
// and still compare equal.
void describeMatrix(std::ostream& out, const ax::Mat4& m)
{
    out << "[";
    for (float value : m.m)
        out << value << " ";
    out << "]";
}

// Writes a node, then its parts, then its children one level deeper, so the text shows nesting and
// order as well as values. Each level indents by two spaces, and parts sit one step inside their
// node: at depth 1 the node has two spaces and its parts have four.
void describeNode(std::ostream& out, const ax::NodeData* node, int depth)
{
    out << std::string(static_cast<std::size_t>(depth) * 2, ' ');
    // An empty entry gets a line of its own, so a null child in one form and a missing child in
    // the other still count as a difference.
    if (node == nullptr) {
        out << "(empty)\n";
        return;
    }
    out << "node " << node->id << " ";
    describeMatrix(out, node->transform);
    out << "\n";
    for (const auto& part : node->parts) {
        out << std::string(static_cast<std::size_t>(depth) * 2 + 2, ' ') << "part " << part->meshPartId << " / " << part->materialId;
        for (std::size_t b = 0; b < part->bones.size(); ++b) {
            // Bones and inverse bind poses are parallel lists: the same index gives a name and its
            // matrix, so there must be a pose for each bone.
            out << " " << part->bones[b];
            describeMatrix(out, part->invBindPoses[b]);
        }
        out << "\n";
    }
    for (const auto& child : node->children)
        describeNode(out, child.get(), depth + 1);
}

// Everything the loader gives for one model file, as text.
std::string describe(const std::string& file)
{
    ax::Bundle3D bundle;
    // Returns a fixed text instead of failing the test here; the caller looks for it, because two
    // files that both fail would otherwise compare equal.
    if (!bundle.load(modelPath(file)))
        return "not loaded";
    std::ostringstream out;
    ax::MeshDatas meshes;
    // The result of the load goes into the text as a number, so a failed load reads "meshes 0".
    // The caller searches for these words, so they have to change together with its checks.
    out << "meshes " << bundle.loadMeshes(meshes) << "\n";
    for (const auto& mesh : meshes.meshDatas) {
        out << "attributes";
        for (const auto& a : mesh->attributes)
            out << " " << a.format << "/" << a.attribute;
        out << "\nvertices";
        for (float v : mesh->vertices)
            out << " " << v;
        out << "\n";
        for (std::size_t p = 0; p < mesh->partIndices.size(); ++p) {
            // A part may have no id when the list of ids is shorter than the list of parts; the
            // placeholder keeps such parts in the comparison.
            out << "part " << (p < mesh->partIds.size() ? mesh->partIds[p] : "(none)") << ":";
            for (std::size_t i = 0; i < mesh->partIndices[p].size(); ++i)
                out << " " << mesh->partIndices[p].at(i);
            // Unlike ids, boxes are required for each part: at() throws when one is missing, and
            // the test fails.
            const ax::AABB& box = mesh->partBoxes.at(p);
            out << " box " << box._min.x << " " << box._min.y << " " << box._min.z << " " << box._max.x << " " << box._max.y
                << " " << box._max.z << "\n";
        }
    }
    ax::MaterialDatas materials;
    out << "materials " << bundle.loadMaterials(materials) << "\n";
    for (const auto& material : materials.materials) {
        out << "material " << material.id << ":";
        for (const auto& texture : material.textures)
            out << " " << texture.filename << " " << static_cast<int>(texture.kind) << " " << texture.wrapModeU << " "
                << texture.wrapModeV;
        out << "\n";
    }
    ax::NodeDatas nodes;
    // No result is printed for this load; an empty file of nodes shows as two headings with
    // nothing under them.
    bundle.loadNodes(nodes);
    out << "skeleton\n";
    for (const auto& node : nodes.skeleton)
        describeNode(out, node.get(), 1);
    out << "nodes\n";
    for (const auto& node : nodes.nodes)
        describeNode(out, node.get(), 1);
    ax::SkinData skin;
    // The chained output runs from left to right, so the skin is loaded before its root index is
    // read. Splitting or reordering this line must keep that order.
    out << "skin " << bundle.loadSkin("", skin) << " root " << skin.rootBoneIndex << "\n";
    for (std::size_t b = 0; b < skin.skinBoneNames.size(); ++b) {
        out << "  skin bone " << skin.skinBoneNames[b] << " ";
        // The name list sets the count, and at() turns a shorter matrix list into an exception
        // rather than a read past its end.
        describeMatrix(out, skin.bindShapes.at(b));
        describeMatrix(out, skin.skinBoneTransforms.at(b));
        out << "\n";
    }
    // Node bones are listed apart from skin bones and carry one matrix each, not two, as they have
    // no bind shape.
    for (std::size_t b = 0; b < skin.nodeBoneNames.size(); ++b) {
        out << "  node bone " << skin.nodeBoneNames[b] << " ";
        describeMatrix(out, skin.nodeBoneTransforms.at(b));
        out << "\n";
    }
    // The hierarchy is stored as bone indices, so equal text also means that both forms number
    // their bones alike.
    for (const auto& [parent, children] : skin.boneChildren) {
        out << "  children of " << parent << ":";
        for (int child : children)
            out << " " << child;
        out << "\n";
    }
    ax::AnimationData animation;
    // As with the skin, loading comes before the length is read. A model without this animation
    // prints 0, which is accepted as long as its other form does the same.
    out << "animation " << bundle.loadAnimation("walk", animation) << " length " << animation.length << "\n";
    // The three key lists are written separately, since a bone can have keys in one and none in
    // another. Times are printed with the values, so a shifted key shows up too.
    for (const auto& [bone, keys] : animation.rotationKeys) {
        out << "  " << bone << " rotations";
        for (const auto& key : keys)
            out << " " << key.keyTime << ":" << key.value.x << "," << key.value.y << "," << key.value.z << "," << key.value.w;
        out << "\n";
    }
    for (const auto& [bone, keys] : animation.scaleKeys) {
        out << "  " << bone << " scales";
        for (const auto& key : keys)
            out << " " << key.keyTime << ":" << key.value.x << "," << key.value.y << "," << key.value.z;
        out << "\n";
    }
    for (const auto& [bone, keys] : animation.translationKeys) {
        out << "  " << bone << " translations";
        for (const auto& key : keys)
            out << " " << key.keyTime << ":" << key.value.x << "," << key.value.y << "," << key.value.z;
        out << "\n";
    }
    return out.str();
}

TEST(SampleModels, BothFormsGiveTheSameRecords)
{
    struct Pair {
        const char* binary;
        const char* text;
    };
    // The 0.1 binaries are held against the 1.2 texts; the other pairs have the same number on
    // both sides.
    const Pair pairs[] = {
        {"quad-0.1.m3b", "quad-1.2.m3t"},   {"quad-0.2.m3b", "quad-0.2.m3t"},   {"quad-0.5.m3b", "quad-0.5.m3t"},
        {"quad-0.6.m3b", "quad-0.6.m3t"},   {"quad-0.7.m3b", "quad-0.7.m3t"},   {"quad-0.9.m3b", "quad-0.9.m3t"},
        {"strip-0.1.m3b", "strip-1.2.m3t"}, {"strip-0.2.m3b", "strip-0.2.m3t"}, {"strip-0.5.m3b", "strip-0.5.m3t"},
        {"strip-0.6.m3b", "strip-0.6.m3t"}, {"strip-0.7.m3b", "strip-0.7.m3t"}, {"strip-0.9.m3b", "strip-0.9.m3t"},
        {"box-0.5.m3b", "box-0.5.m3t"},     {"box-0.6.m3b", "box-0.6.m3t"},     {"box-0.7.m3b", "box-0.7.m3t"},
        {"box-0.9.m3b", "box-0.9.m3t"},
    };
    for (const Pair& pair : pairs) {
        const std::string binary = describe(pair.binary);
        // Equality alone would pass if both forms failed in the same way, so the binary's text is
        // first checked for failed loads. The text form needs no such checks, as it must equal the
        // binary's.
        EXPECT_EQ(binary.find("not loaded"), std::string::npos) << pair.binary;
        EXPECT_EQ(binary.find("meshes 0"), std::string::npos) << pair.binary;
        EXPECT_EQ(binary.find("materials 0"), std::string::npos) << pair.binary;
        // A match at position 0 means that the name starts with "strip". Skin and animation are
        // demanded of these models alone.
        if (std::string(pair.binary).rfind("strip", 0) == 0) {
            EXPECT_NE(binary.find("skin 1"), std::string::npos) << pair.binary;
            EXPECT_NE(binary.find("animation 1"), std::string::npos) << pair.binary;
            // Matches a bone that appears as a node of the tree. The list of node bones cannot
            // satisfy it by accident, because there the words are "node bone " followed by a space
            // and the name.
            EXPECT_NE(binary.find("node bone2"), std::string::npos) << pair.binary;
        }
        EXPECT_EQ(binary, describe(pair.text)) << pair.binary << " against " << pair.text;
    }
}

TEST(SampleModels, RecordsFollowTheTable)
{
    ax::Bundle3D bundle;
    ASSERT_TRUE(bundle.load(modelPath("strip-0.7.m3b")));
    ax::SkinData skin;
    ASSERT_TRUE(bundle.loadSkin("", skin));
    // The two lists do not overlap: the bones of the skin are in one, and the root above them is
    // in the other.
    EXPECT_EQ(skin.skinBoneNames, (std::vector<std::string>{"bone1", "bone2"}));
    EXPECT_EQ(skin.nodeBoneNames, (std::vector<std::string>{"root"}));
    // Element 13 is the y of the translation, so the second bone sits 1 above its parent.
    EXPECT_EQ(skin.skinBoneTransforms[1].m[13], 1.0f);
    ax::NodeDatas nodes;
    bundle.loadNodes(nodes);
    ASSERT_EQ(nodes.skeleton.size(), 1u);
    ASSERT_EQ(nodes.nodes.size(), 1u);
    // Element 12 is the x of the translation. The same model at version 0.6 is checked for 0
    // below, so this value tells the two rules apart.
    EXPECT_EQ(nodes.nodes[0]->transform.m[12], 1.0f);
    EXPECT_EQ(nodes.nodes[0]->parts[0]->bones.size(), 2u);

    // Up to version 0.6 a skinned node takes the identity.
    ax::Bundle3D older;
    // The older model is read in its text form, while the newer one above is binary; the pair test
    // covers the opposite forms.
    ASSERT_TRUE(older.load(modelPath("strip-0.6.m3t")));
    ax::NodeDatas olderNodes;
    older.loadNodes(olderNodes);
    EXPECT_EQ(olderNodes.nodes[0]->transform.m[12], 0.0f);

    ax::Bundle3D box;
    ASSERT_TRUE(box.load(modelPath("box-0.9.m3t")));
    ax::MeshDatas meshes;
    ASSERT_TRUE(box.loadMeshes(meshes));
    // Both parts belong to a single mesh record, so the 24 vertices counted next are shared by
    // them.
    EXPECT_EQ(meshes.meshDatas[0]->partIds, (std::vector<std::string>{"sides", "caps"}));
    EXPECT_EQ(meshes.meshDatas[0]->vertexCount(), 24u);
    ax::MaterialDatas materials;
    ASSERT_TRUE(box.loadMaterials(materials));
    // Guards the index 1 used below, so a missing second material ends the test instead of reading
    // past the list.
    ASSERT_EQ(materials.materials.size(), 2u);
    EXPECT_EQ(materials.materials[1].textures[1].kind, ax::TextureKind::NORMAL);
    EXPECT_EQ(materials.materials[1].textures[1].wrapModeU, 2);
}

} // namespace samplemodelstest
