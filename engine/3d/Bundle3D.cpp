// The loader's own part: loading by extension, the request dispatch by version, the name tables
// and the node trees that old versions build from their skin. The text readers are in
// Bundle3DText.cpp, the binary ones in Bundle3DBinary.cpp, the OBJ import in Bundle3DObj.cpp.
#include "3d/Bundle3D.h"

#include "3d/Bundle3DInternal.h"
#include "platform/FileUtils.h"

#include <array>
#include <utility>

namespace ax {

Bundle3D* Bundle3D::createBundle()
{
    return new Bundle3D();
}

void Bundle3D::destroyBundle(Bundle3D* bundle)
{
    delete bundle;
}

// `TextModel` is only declared in the class header, so constructor and destructor must both stand
// where its full type is known; the `unique_ptr` could not delete it otherwise.
Bundle3D::Bundle3D() : text(std::make_unique<TextModel>()), m3bReader(makeRef<BundleReader>()) {}

Bundle3D::~Bundle3D()
{
    clear();
}

void Bundle3D::clear()
{
    // Only the form named by `isBinary` is emptied, so `load` has to call this before it changes
    // the flag; the other order would leave the earlier model's content behind.
    if (isBinary) {
        m3bData.clear();
        references.clear();
        m3bReader->init(nullptr, 0);
    } else {
        text->clear();
    }
}

bool Bundle3D::load(std::string_view path)
{
    if (path.empty())
        return false;
    if (path == lastPath)
        return true;
    const auto slash = path.rfind('/');
    // The slash is kept because texture names are joined by plain concatenation: "models/orc.m3b"
    // gives "models/", and a bare "orc.m3b" gives an empty directory.
    directory = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));

    bool loaded = false;
    const std::string extension = FileUtils::getInstance()->getFileExtension(path);
    if (extension == ".m3t") {
        clear();
        isBinary = false;
        loaded = loadJson(path);
    } else if (extension == ".m3b") {
        clear();
        isBinary = true;
        loaded = loadM3b(path);
    }
    // A failed load empties the remembered path, so asking for the same file again really tries
    // again instead of returning early.
    lastPath = loaded ? std::string(path) : std::string();
    return loaded;
}

bool Bundle3D::loadSkin(std::string_view /*id*/, SkinData& skin)
{
    skin.reset();
    return isBinary ? readM3bSkin(skin) : loadSkinDataJson(skin);
}

bool Bundle3D::loadAnimation(std::string_view id, AnimationData& animation)
{
    animation.resetData();
    return isBinary ? readM3bAnimation(id, animation) : loadAnimationDataJson(id, animation);
}

bool Bundle3D::loadMeshes(MeshDatas& meshes)
{
    meshes.resetData();
    if (isBinary)
        return version == "0.1" || version == "0.2" ? readM3bMeshesFirstLayout(meshes) : readM3bMeshes(meshes);
    // The form has to be tested before the version, since the same version text picks unrelated
    // readers: "0.2" means the first layout in a binary model but the 0_1 reader in a text model.
    return version == "1.2" || version == "0.2" ? loadMeshDataJson_0_1(meshes) : loadMeshDatasJson(meshes);
}

bool Bundle3D::loadNodes(NodeDatas& nodes)
{
    // Old versions take their nodes from the skin in both forms, so this test comes before the one
    // on `isBinary`. The readers' results are dropped; a failure shows only in what `nodes` holds.
    if (isOldLayout())
        buildNodesFromSkin(nodes);
    else if (isBinary)
        readM3bNodes(nodes);
    else
        loadNodesJson(nodes);
    return true;
}

bool Bundle3D::loadMaterials(MaterialDatas& materials)
{
    materials.resetData();
    if (isBinary) {
        if (version == "0.1")
            return readM3bMaterialsFirstLayout(materials);
        if (version == "0.2")
            return readM3bMaterialsSecondLayout(materials);
        return readM3bMaterials(materials);
    }
    if (version == "1.2")
        return loadMaterialDataJson_0_1(materials);
    if (version == "0.2")
        return loadMaterialDataJson_0_2(materials);
    return loadMaterialsJson(materials);
}

bool Bundle3D::versionKeepsIdentityTransforms() const
{
    static constexpr std::array<std::string_view, 6> oldVersions = {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6"};
    // Whole texts are compared, not numbers or prefixes, so "0.10" is not taken for "0.1".
    for (const auto old : oldVersions)
        if (version == old)
            return true;
    return false;
}

// Each bone becomes one node; the tree is grown from the root bone along `boneChildren`, every
// bone taken at most once and no deeper than the deepest tree, so repeated or circular links
// cannot make a node its own ancestor. Bones the walk does not reach are dropped.
void Bundle3D::buildNodesFromSkin(NodeDatas& nodes)
{
    SkinData skin;
    // A model without a readable skin still gets one node with one empty part, and no skeleton.
    if (!loadSkin("", skin)) {
        auto node = std::make_unique<NodeData>();
        node->parts.push_back(std::make_unique<ModelData>());
        nodes.nodes.push_back(std::move(node));
        return;
    }
    // Skin bones and node bones share one numbering, skin bones first: with 3 skin bones, index 4
    // is node bone 1. `rootBoneIndex` and `boneChildren` use these combined indices.
    const std::size_t boneCount = skin.skinBoneNames.size() + skin.nodeBoneNames.size();
    // Each bone held until a parent or the skeleton takes it; `at` keeps reaching it after that.
    std::vector<std::unique_ptr<NodeData>> bones(boneCount);
    std::vector<NodeData*> at(boneCount, nullptr);
    for (std::size_t i = 0; i < boneCount; ++i) {
        auto bone = std::make_unique<NodeData>();
        if (i < skin.skinBoneNames.size()) {
            bone->id = skin.skinBoneNames[i];
            bone->transform = skin.skinBoneTransforms[i];
        } else {
            const std::size_t nodeBone = i - skin.skinBoneNames.size();
            bone->id = skin.nodeBoneNames[nodeBone];
            // Node bone transforms may be fewer than the names, as `setBoneTransform` grows that
            // list only when one is set; a bone past the end keeps the default transform.
            if (nodeBone < skin.nodeBoneTransforms.size())
                bone->transform = skin.nodeBoneTransforms[nodeBone];
        }
        at[i] = bone.get();
        bones[i] = std::move(bone);
    }
    if (skin.rootBoneIndex >= 0 && static_cast<std::size_t>(skin.rootBoneIndex) < boneCount) {
        std::vector<bool> placed(boneCount, false);
        std::vector<std::pair<int, int>> pending{{skin.rootBoneIndex, 1}};
        placed[static_cast<std::size_t>(skin.rootBoneIndex)] = true;
        while (!pending.empty()) {
            const auto [parent, depth] = pending.back();
            pending.pop_back();
            const auto children = skin.boneChildren.find(parent);
            // The root has depth 1, so a bone at depth 256 is still placed but its children are
            // not.
            if (children == skin.boneChildren.end() || depth >= maximumTreeDepth)
                continue;
            for (const int child : children->second) {
                if (child < 0 || static_cast<std::size_t>(child) >= boneCount || placed[static_cast<std::size_t>(child)])
                    continue;
                placed[static_cast<std::size_t>(child)] = true;
                // The parent is reached through `at` because its own entry in `bones` may already
                // have been moved out. Marking the child as placed beforehand ensures that no
                // entry is moved twice.
                at[static_cast<std::size_t>(parent)]->children.push_back(std::move(bones[static_cast<std::size_t>(child)]));
                pending.emplace_back(child, depth + 1);
            }
        }
        nodes.skeleton.push_back(std::move(bones[static_cast<std::size_t>(skin.rootBoneIndex)]));
    }
    auto node = std::make_unique<NodeData>();
    auto part = std::make_unique<ModelData>();
    // Only skin bones are listed, to go with the bind poses; node bones appear in the skeleton
    // alone.
    part->bones = skin.skinBoneNames;
    part->invBindPoses = skin.bindShapes;
    node->parts.push_back(std::move(part));
    nodes.nodes.push_back(std::move(node));
}

AABB Bundle3D::computeAABB(const std::vector<float>& vertices, int stride, const IndexArray& indices)
{
    AABB box;
    const std::size_t floatsPerVertex = stride > 0 ? static_cast<std::size_t>(stride) / 4 : 0;
    for (std::size_t i = 0; i < indices.size(); ++i) {
        // The position is taken from the first three floats of a vertex. With a stride of 32 there
        // are 8 floats per vertex, so index 3 starts at float 24 and needs at least 27 floats; an
        // index that reaches further is skipped.
        const std::size_t first = indices.at(i) * floatsPerVertex;
        if (first + 3 > vertices.size())
            continue;
        const Vec3 point(vertices[first], vertices[first + 1], vertices[first + 2]);
        box.expandToPoints(&point, 1);
    }
    return box;
}

int Bundle3D::parseVertexFormat(std::string_view type, int count)
{
    // Formats by component count 1 to 4; 7 (one integer) for any other count or type.
    struct Row {
        std::string_view names[2];
        int formats[4];
    };
    static constexpr Row rows[] = {
        {{"GL_FLOAT", "GL_FLOAT"}, {3, 2, 1, 0}},
        {{"GL_INT", "GL_UNSIGNED_INT"}, {7, 6, 5, 4}},
        {{"GL_SHORT", "GL_UNSIGNED_SHORT"}, {7, 9, 7, 8}},
        {{"GL_BYTE", "GL_UNSIGNED_BYTE"}, {7, 7, 7, 10}},
    };
    // "GL_SHORT" with 4 components gives 8, while with 3 it falls on a 7 inside the table, the
    // same answer as for an unknown type.
    for (const Row& row : rows)
        if (type == row.names[0] || type == row.names[1])
            return count >= 1 && count <= 4 ? row.formats[count - 1] : 7;
    return 7;
}

int Bundle3D::parseVertexAttribute(std::string_view name)
{
    // A name's place in this table is the returned kind ("VERTEX_ATTRIB_NORMAL" gives 6), so the
    // order is part of the result, and the loop bound must match the number of names.
    static constexpr std::string_view names[] = {
        "VERTEX_ATTRIB_POSITION", "VERTEX_ATTRIB_COLOR", "VERTEX_ATTRIB_TEX_COORD", "VERTEX_ATTRIB_TEX_COORD1",
        "VERTEX_ATTRIB_TEX_COORD2", "VERTEX_ATTRIB_TEX_COORD3", "VERTEX_ATTRIB_NORMAL", "VERTEX_ATTRIB_BLEND_WEIGHT",
        "VERTEX_ATTRIB_BLEND_INDEX", "VERTEX_ATTRIB_TANGENT", "VERTEX_ATTRIB_BINORMAL",
    };
    for (int kind = 0; kind < 11; ++kind)
        if (name == names[kind])
            return kind;
    return -1;
}

TextureKind Bundle3D::parseTextureKind(std::string_view name)
{
    static constexpr std::string_view names[] = {"NONE", "DIFFUSE", "EMISSIVE", "AMBIENT", "SPECULAR",
                                                 "SHININESS", "NORMAL", "BUMP", "TRANSPARENCY", "REFLECTION"};
    for (int kind = 0; kind < 10; ++kind)
        if (name == names[kind])
            return static_cast<TextureKind>(kind + 1);
    return TextureKind::UNKNOWN;
}

namespace bundle3d {

TextureData diffuseTexture(const std::string& directory, const std::string& filename)
{
    TextureData texture;
    // An empty name stays empty; joining it would yield the bare directory as if it were a file.
    texture.filename = filename.empty() ? std::string() : directory + filename;
    texture.kind = TextureKind::DIFFUSE;
    return texture;
}

bool indicesWithinVertices(const MeshData& mesh, const IndexArray& indices)
{
    const std::size_t vertexCount = mesh.vertexCount();
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices.at(i) >= vertexCount)
            return false;
    return true;
}

int boneIndexAdding(SkinData& skin, const std::string& id)
{
    // A name already among the skin bones is not added again as a node bone, so it keeps its one
    // index.
    if (skin.getSkinBoneNameIndex(id) < 0)
        skin.addNodeBoneName(id);
    return skin.getBoneNameIndex(id);
}

void setBoneTransform(SkinData& skin, int index, const Mat4& transform)
{
    const auto skinCount = static_cast<int>(skin.skinBoneNames.size());
    // The index counts skin bones first and must not be negative. Skin bones need their transform
    // slot to exist already, while node slots are grown here: with 3 skin bones, index 5 is node
    // bone 2 and extends the list to 3 entries.
    if (index < skinCount) {
        skin.skinBoneTransforms[static_cast<std::size_t>(index)] = transform;
        return;
    }
    const auto nodeBone = static_cast<std::size_t>(index - skinCount);
    if (skin.nodeBoneTransforms.size() <= nodeBone)
        skin.nodeBoneTransforms.resize(nodeBone + 1);
    skin.nodeBoneTransforms[nodeBone] = transform;
}

} // namespace bundle3d

} // namespace ax
