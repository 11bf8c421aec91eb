// The readers of binary models (".m3b"): a header with a version and a table of references,
// and sections found through the table. Every count is weighed against the bytes left before
// anything is allocated or looped over, so a few bytes can never ask for gigabytes; indices are
// checked against their mesh's vertices.
#include "3d/Bundle3D.h"
#include "3d/Bundle3DInternal.h"

#include "platform/FileUtils.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace ax {

namespace bundle3dbinary {

// The fewest bytes each kind of record can take, for the checks of counts against the bytes
// left.
constexpr std::uint64_t stringBytes = 4;
// Sixteen floats of four bytes each.
constexpr std::uint64_t matrixBytes = 64;
constexpr std::uint64_t referenceBytes = stringBytes + 4 + 4;
// An id, a flag byte, a matrix, a part count and a child count: 4 + 1 + 64 + 4 + 4 = 77 bytes for
// a node without parts or children.
constexpr std::uint64_t nodeBytes = stringBytes + 1 + matrixBytes + 4 + 4;
constexpr std::uint64_t nodePartBytes = stringBytes * 2 + 4 + 4;
constexpr std::uint64_t boneBytes = stringBytes + matrixBytes;
// The attribute count, the float count and the part count, before any of the entries they
// announce.
constexpr std::uint64_t meshBytes = 4 + 4 + 4;
constexpr std::uint64_t meshPartBytes = stringBytes + 4;
constexpr std::uint64_t materialBytes = stringBytes + 14 * 4 + 4;
constexpr std::uint64_t textureBytes = stringBytes * 2 + 4 * 4 + stringBytes * 3;
constexpr std::uint64_t linkBytes = stringBytes * 2 + matrixBytes;
constexpr std::uint64_t curveBytes = stringBytes + 4;
// The time alone. What follows it depends on the version and on the key's flags, so the check
// takes the lower bound.
constexpr std::uint64_t keyframeBytes = 4;

// A uint32 count followed by that many 16-bit indices.
bool readIndexList(BundleReader& reader, IndexArray& indices)
{
    // A count of zero is a valid, empty list and succeeds without a read. Otherwise the array is
    // sized first and filled in one read, which must deliver the full count.
    std::uint32_t count = 0;
    if (!reader.read(&count) || !reader.canHold(count, 2))
        return false;
    indices = IndexArray(2, count);
    return count == 0 || reader.read(indices.data(), 2, count) == count;
}

// The count is in floats, not in vertices: three vertices of eight floats are stored as 24. A mesh
// without vertex data is refused.
bool readVertices(BundleReader& reader, MeshData& mesh)
{
    std::uint32_t count = 0;
    if (!reader.read(&count) || count == 0 || !reader.canHold(count, 4))
        return false;
    mesh.vertices.resize(count);
    return reader.read(mesh.vertices.data(), 4, count) == count;
}

// Usage codes of the first mesh layout.
int firstLayoutKind(std::uint32_t usage, int previous)
{
    // An unknown code repeats the kind of the attribute before it. The caller starts with 0, so
    // the codes 1, 9, 3 give the kinds 1, 1, 6, while a leading 9 gives 0.
    switch (usage) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 6;
    case 4: return 7;
    case 5: return 8;
    default: return previous;
    }
}

} // namespace bundle3dbinary

using namespace bundle3dbinary;
using namespace bundle3d;

// Reads the header and the reference table and leaves the sections alone; the readM3b methods find
// those later through `references`. The order of reading is fixed: magic, two version bytes,
// reference count, references.
bool Bundle3D::loadM3b(std::string_view path)
{
    clear();
    m3bData = FileUtils::getInstance()->getDataFromFile(path);
    if (m3bData.isNull()) {
        clear();
        return false;
    }
    BundleReader& reader = *m3bReader;
    reader.init(reinterpret_cast<const char*>(m3bData.getBytes()), m3bData.getSize());
    char magic[4];
    // Four bytes are compared, so the zero that ends the literal must be in the file as well.
    if (reader.read(magic, 1, 4) != 4 || std::memcmp(magic, "M3B", 4) != 0) {
        clear();
        return false;
    }
    std::uint8_t versionBytes[2];
    if (reader.read(versionBytes, 1, 2) != 2)
        return false;
    char versionText[16];
    // The readers compare this text to choose a layout, so its form matters: the bytes 0 and 3
    // give "0.3", while 0 and 10 give "0.10", which is not taken for "0.1".
    std::snprintf(versionText, sizeof versionText, "%d.%d", versionBytes[0], versionBytes[1]);
    version = versionText;
    std::uint32_t count = 0;
    if (!reader.read(&count) || !reader.canHold(count, referenceBytes)) {
        clear();
        return false;
    }
    references.assign(count, Reference());
    for (Reference& reference : references) {
        reference.id = reader.readString();
        // A reference without an id, or one cut short, rejects the whole model, so no half-filled
        // table is left behind.
        if (reference.id.empty() || !reader.read(&reference.type) || !reader.read(&reference.offset)) {
            clear();
            return false;
        }
    }
    return true;
}

// Places the reader at the first section of the given type. The first matching reference decides:
// if its offset lies past the end, the result is false and later references of that type are not
// tried. An offset equal to the length passes the check here, and the reads that follow find
// nothing.
bool Bundle3D::seekToSection(std::uint32_t type)
{
    for (const Reference& reference : references)
        if (reference.type == type)
            return reference.offset <= static_cast<std::uint64_t>(m3bReader->length()) &&
                   m3bReader->seek(static_cast<std::int32_t>(reference.offset), 0);
    return false;
}

// The oldest layout holds one mesh with one index list. Attributes are pairs of usage code and
// component count, without names. The list is emptied once the section is found, and the mesh is
// added only after everything in it has been read and checked.
bool Bundle3D::readM3bMeshesFirstLayout(MeshDatas& meshes)
{
    if (!seekToSection(MESHES))
        return false;
    meshes.resetData();
    BundleReader& reader = *m3bReader;
    auto mesh = std::make_unique<MeshData>();
    std::uint32_t attributeCount = 0;
    if (!reader.read(&attributeCount) || attributeCount == 0 || !reader.canHold(attributeCount, 8))
        return false;
    int previousKind = 0;
    for (std::uint32_t i = 0; i < attributeCount; ++i) {
        std::uint32_t usage = 0;
        std::uint32_t components = 0;
        if (!reader.read(&usage) || !reader.read(&components))
            return false;
        MeshVertexAttribute attribute;
        attribute.attribute = previousKind = firstLayoutKind(usage, previousKind);
        // This layout stores no type name, so the components are taken as floats.
        attribute.format = parseVertexFormat("GL_FLOAT", static_cast<int>(components));
        mesh->attributes.push_back(attribute);
    }
    if (!readVertices(reader, *mesh))
        return false;
    // Counts floats, not vertices or bytes.
    mesh->vertexSize = static_cast<std::int32_t>(mesh->vertices.size());
    IndexArray indices;
    // The indices must be checked before the box is computed, because the box is taken from the
    // vertices they point to.
    if (!readIndexList(reader, indices) || !indicesWithinVertices(*mesh, indices))
        return false;
    // The box needs the indices, so it comes before the line that moves them away.
    mesh->partBoxes.push_back(computeAABB(mesh->vertices, vertexStride(mesh->attributes), indices));
    mesh->partIndices.push_back(std::move(indices));
    meshes.meshDatas.push_back(std::move(mesh));
    return true;
}

// Reads the layout with named attributes and several parts per mesh. Meshes are appended to what
// the caller's list holds, but a failure after the mesh count empties the whole list, so the
// caller never gets some of the meshes.
bool Bundle3D::readM3bMeshes(MeshDatas& meshes)
{
    if (!seekToSection(MESHES))
        return false;
    BundleReader& reader = *m3bReader;
    std::uint32_t meshCount = 0;
    if (!reader.read(&meshCount) || !reader.canHold(meshCount, meshBytes))
        return false;
    // These three versions store no boxes, so they are computed from the vertices. For other
    // versions six floats follow each part's indices and must be consumed, or the next part would
    // be read from the wrong place.
    const bool computedBoxes = version == "0.3" || version == "0.4" || version == "0.5";
    const auto fail = [&meshes] {
        meshes.resetData();
        return false;
    };
    for (std::uint32_t m = 0; m < meshCount; ++m) {
        auto mesh = std::make_unique<MeshData>();
        std::uint32_t attributeCount = 0;
        // An attribute takes at least 12 bytes: its component count and two strings, the type and
        // then the name.
        if (!reader.read(&attributeCount) || attributeCount == 0 || !reader.canHold(attributeCount, 4 + 2 * stringBytes))
            return fail();
        mesh->attributeCount = static_cast<std::int32_t>(attributeCount);
        for (std::uint32_t i = 0; i < attributeCount; ++i) {
            std::uint32_t components = 0;
            if (!reader.read(&components))
                return fail();
            const std::string type = reader.readString();
            const std::string name = reader.readString();
            MeshVertexAttribute attribute;
            attribute.format = parseVertexFormat(type, static_cast<int>(components));
            attribute.attribute = parseVertexAttribute(name);
            mesh->attributes.push_back(attribute);
        }
        if (!readVertices(reader, *mesh))
            return fail();
        std::uint32_t partCount = 1;
        reader.read(&partCount);
        if (!reader.canHold(partCount, meshPartBytes))
            return fail();
        // Taken once the attributes are complete, since it is their sizes summed. With a 12-byte
        // and an 8-byte attribute it is 20.
        const int stride = vertexStride(mesh->attributes);
        for (std::uint32_t p = 0; p < partCount; ++p) {
            mesh->partIds.push_back(reader.readString());
            IndexArray indices;
            if (!readIndexList(reader, indices) || !indicesWithinVertices(*mesh, indices))
                return fail();
            if (computedBoxes) {
                mesh->partBoxes.push_back(computeAABB(mesh->vertices, stride, indices));
            } else {
                float corners[6];
                if (reader.read(corners, 4, 6) != 6)
                    return fail();
                // The first three floats are one corner of the box, the last three the other.
                mesh->partBoxes.emplace_back(Vec3(corners[0], corners[1], corners[2]),
                                             Vec3(corners[3], corners[4], corners[5]));
            }
            // Ids, boxes and index lists gain one entry per part, so one position serves all
            // three. The move comes last because the computed box still reads the indices.
            mesh->partIndices.push_back(std::move(indices));
            mesh->partCount = static_cast<std::int32_t>(mesh->partIndices.size());
        }
        meshes.meshDatas.push_back(std::move(mesh));
    }
    return true;
}

// This layout holds a single file name and nothing else, which becomes one material with one
// diffuse texture. The material's id stays empty.
bool Bundle3D::readM3bMaterialsFirstLayout(MaterialDatas& materials)
{
    if (!seekToSection(MATERIALS))
        return false;
    const std::string filename = m3bReader->readString();
    if (filename.empty())
        return false;
    MaterialData material;
    material.textures.push_back(diffuseTexture(directory, filename));
    materials.materials.push_back(std::move(material));
    return true;
}

bool Bundle3D::readM3bMaterialsSecondLayout(MaterialDatas& materials)
{
    if (!seekToSection(MATERIALS))
        return false;
    std::uint32_t count = 1;
    m3bReader->read(&count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string filename = m3bReader->readString();
        // An empty name ends the list and still counts as success; the materials read before it
        // are kept.
        if (filename.empty())
            return true;
        MaterialData material;
        material.textures.push_back(diffuseTexture(directory, filename));
        materials.materials.push_back(std::move(material));
    }
    return true;
}

// Reads materials with ids and any number of textures. On failure the materials finished earlier
// stay in the caller's list, so a false result does not mean that the list is empty.
bool Bundle3D::readM3bMaterials(MaterialDatas& materials)
{
    if (!seekToSection(MATERIALS))
        return false;
    BundleReader& reader = *m3bReader;
    std::uint32_t count = 1;
    reader.read(&count);
    if (!reader.canHold(count, materialBytes))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        MaterialData material;
        material.id = reader.readString();
        // These 56 bytes are read only to bring the reader to the texture count.
        float unused[14];
        if (reader.read(unused, 4, 14) != 14)
            return false;
        std::uint32_t textureCount = 1;
        reader.read(&textureCount);
        if (!reader.canHold(textureCount, textureBytes))
            return false;
        for (std::uint32_t t = 0; t < textureCount; ++t) {
            TextureData texture;
            texture.id = reader.readString();
            if (texture.id.empty())
                return false;
            const std::string filename = reader.readString();
            if (filename.empty())
                return false;
            texture.filename = directory + filename;
            // The four floats are not kept, but they stand between the file name and the texture's
            // kind and have to be passed.
            float mapping[4];
            if (reader.read(mapping, 4, 4) != 4)
                return false;
            texture.kind = parseTextureKind(reader.readString());
            // The three strings come in the order kind, U, V, so these statements cannot be
            // swapped. Only the exact text "CLAMP" gives 2; anything else, an empty string
            // included, repeats.
            texture.wrapModeU = reader.readString() == "CLAMP" ? 2 : 0;
            texture.wrapModeV = reader.readString() == "CLAMP" ? 2 : 0;
            material.textures.push_back(std::move(texture));
        }
        materials.materials.push_back(std::move(material));
    }
    return true;
}

bool Bundle3D::readM3bNodes(NodeDatas& nodes)
{
    if (!seekToSection(NODES))
        return false;
    std::uint32_t count = 0;
    if (!m3bReader->read(&count) || !m3bReader->canHold(count, nodeBytes))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Both flags start afresh for each root. One flagged node anywhere in a tree sets
        // `skeleton` and sends the whole tree to the skeleton list, while a null root goes to the
        // drawable list.
        bool skeleton = false;
        bool broken = false;
        std::unique_ptr<NodeData> node = readM3bNode(count == 1, 1, skeleton, broken);
        (node != nullptr && skeleton ? nodes.skeleton : nodes.nodes).push_back(std::move(node));
        // A tree too deep to read leaves the reader inside it, where nothing more makes sense.
        if (broken)
            return false;
    }
    return true;
}

// Reads one node and then its children, depth first, in the order of the file. `skeleton` and
// `broken` are shared by the whole tree: a node can set them but does not clear them. Null with
// `broken` unset means that the record itself could not be read.
std::unique_ptr<NodeData> Bundle3D::readM3bNode(bool onlyNode, int depth, bool& skeleton, bool& broken)
{
    // The recursion follows the file's nesting, so the limit keeps a deep tree from using up the
    // call stack. Roots start at depth 1.
    if (depth > maximumTreeDepth) {
        broken = true;
        return nullptr;
    }
    BundleReader& reader = *m3bReader;
    auto node = std::make_unique<NodeData>();
    node->id = reader.readString();
    std::uint8_t flag = 0;
    Mat4 transform;
    std::uint32_t partCount = 0;
    if (!reader.read(&flag) || !reader.readMatrix(&transform) || !reader.read(&partCount) ||
        !reader.canHold(partCount, nodePartBytes))
        return nullptr;
    skeleton = skeleton || flag != 0;
    bool skinned = false;
    for (std::uint32_t p = 0; p < partCount; ++p) {
        auto part = std::make_unique<ModelData>();
        part->meshPartId = reader.readString();
        part->materialId = reader.readString();
        std::uint32_t boneCount = 0;
        if (part->meshPartId.empty() || part->materialId.empty() || !reader.read(&boneCount) ||
            !reader.canHold(boneCount, boneBytes))
            return nullptr;
        // One part with bones is enough to make the whole node skinned, which decides its
        // transform below.
        skinned = skinned || boneCount > 0;
        for (std::uint32_t b = 0; b < boneCount; ++b) {
            part->bones.push_back(reader.readString());
            Mat4 pose;
            if (!reader.readMatrix(&pose))
                return nullptr;
            part->invBindPoses.push_back(pose);
        }
        std::uint32_t mappingCount = 0;
        if (!reader.read(&mappingCount) || !reader.canHold(mappingCount, 4))
            return nullptr;
        // The mappings are not kept. Each is a count followed by four-byte entries, and the
        // relative seek steps over them: a count of 3 skips 12 bytes. Checking the count first
        // keeps the step inside the data.
        for (std::uint32_t u = 0; u < mappingCount; ++u) {
            std::uint32_t entryCount = 0;
            if (!reader.read(&entryCount) || !reader.canHold(entryCount, 4) ||
                !reader.seek(static_cast<std::int32_t>(entryCount * 4), 1))
                return nullptr;
        }
        node->parts.push_back(std::move(part));
    }
    // The stored matrix is read in every version so that the reader stays in step. In versions
    // that keep identity transforms it is then replaced by the identity for a skinned node, and
    // for every node of a model with a single root.
    node->transform = versionKeepsIdentityTransforms() && (skinned || onlyNode) ? Mat4() : transform;
    std::uint32_t childCount = 0;
    if (!reader.read(&childCount) || !reader.canHold(childCount, nodeBytes))
        return nullptr;
    for (std::uint32_t c = 0; c < childCount; ++c) {
        // A null child is kept as an entry. Only `broken` stops the loop, and each level above
        // then stops as well.
        node->children.push_back(readM3bNode(onlyNode, depth + 1, skeleton, broken));
        if (broken)
            return nullptr;
    }
    return node;
}

// Reads the skin bones with their bind shapes, then the root bone, then the links between bones. A
// skin without bones is refused. The order matters because bone indices depend on how many skin
// bones there are.
bool Bundle3D::readM3bSkin(SkinData& skin)
{
    if (!seekToSection(SKIN))
        return false;
    BundleReader& reader = *m3bReader;
    // This string and the matrix after it are read only to reach the bone count.
    reader.readString();
    Mat4 bindShape;
    std::uint32_t boneCount = 0;
    if (!reader.readMatrix(&bindShape) || !reader.read(&boneCount) || boneCount == 0 ||
        !reader.canHold(boneCount, boneBytes))
        return false;
    for (std::uint32_t i = 0; i < boneCount; ++i) {
        const std::string name = reader.readString();
        Mat4 pose;
        if (!reader.readMatrix(&pose))
            return false;
        // A repeated name would give one name two bind shapes and shift every later one.
        if (skin.getSkinBoneNameIndex(name) >= 0)
            continue;
        skin.skinBoneNames.push_back(name);
        skin.bindShapes.push_back(pose);
    }
    // The skin bone names are complete here and must not grow later: node bones are numbered after
    // them, so another skin bone would shift indices already stored in the root and the links. The
    // transforms get one slot per name, to be filled by index.
    skin.skinBoneTransforms.resize(skin.skinBoneNames.size());
    const std::string rootName = reader.readString();
    Mat4 rootTransform;
    reader.readMatrix(&rootTransform);
    // With three skin bones, a root that is not among them becomes the first node bone and gets
    // index 3.
    skin.rootBoneIndex = boneIndexAdding(skin, rootName);
    setBoneTransform(skin, skin.rootBoneIndex, rootTransform);
    std::uint32_t linkCount = 0;
    reader.read(&linkCount);
    if (!reader.canHold(linkCount, linkBytes))
        return false;
    // The matrix of a link belongs to the child; the parent is only looked up or added. With skin
    // bones 0 to 2 and no node bones yet, a link between two unknown names gives the child 3 and
    // the parent 4, and 3 is listed under 4.
    for (std::uint32_t i = 0; i < linkCount; ++i) {
        const std::string childId = reader.readString();
        const std::string parentId = reader.readString();
        Mat4 transform;
        if (!reader.readMatrix(&transform))
            return false;
        const int child = boneIndexAdding(skin, childId);
        setBoneTransform(skin, child, transform);
        const int parent = boneIndexAdding(skin, parentId);
        skin.boneChildren[parent].push_back(child);
    }
    return true;
}

// Finds one animation by id, or takes the first when the id is empty. Versions 0.1 to 0.4 keep
// animations in one section; other versions give each its own reference. The result is replaced,
// not added to.
bool Bundle3D::readM3bAnimation(std::string_view id, AnimationData& animation)
{
    BundleReader& reader = *m3bReader;
    const bool counted = version == "0.3" || version == "0.4";
    if (version == "0.1" || version == "0.2" || counted) {
        if (!seekToSection(ANIMATIONS))
            return false;
    } else {
        // For the id "walk" the table is searched for "walkanimation".
        const std::string wanted = std::string(id) + "animation";
        const Reference* found = nullptr;
        for (const Reference& reference : references)
            if (found == nullptr && reference.type == ANIMATIONS && (id.empty() || reference.id == wanted))
                found = &reference;
        if (found == nullptr || found->offset > static_cast<std::uint64_t>(reader.length()) ||
            !reader.seek(static_cast<std::int32_t>(found->offset), 0))
            return false;
    }
    std::uint32_t animationCount = 1;
    if (counted && !reader.read(&animationCount))
        return false;
    // Version 0.4 is both counted and flagged, while 0.3 is counted but has no flags.
    const bool flagged = !(version == "0.1" || version == "0.2" || version == "0.3");
    for (std::uint32_t a = 0; a < animationCount; ++a) {
        // No sizes are stored to skip by, so an animation that is not wanted is still read in full
        // and then dropped here or after the loop.
        animation.resetData();
        const std::string animationId = reader.readString();
        std::uint32_t curveCount = 0;
        if (!reader.read(&animation.length) || !reader.read(&curveCount) || !reader.canHold(curveCount, curveBytes))
            return false;
        for (std::uint32_t c = 0; c < curveCount; ++c) {
            const std::string bone = reader.readString();
            std::uint32_t keyCount = 0;
            if (!reader.read(&keyCount) || !reader.canHold(keyCount, keyframeBytes))
                return false;
            // Looking the bone up creates its entry in all three maps, even without keys. The
            // references stay valid while other bones are added, as a std::map does not move its
            // elements. A bone that appears twice has its keys appended.
            auto& translations = animation.translationKeys[bone];
            auto& rotations = animation.rotationKeys[bone];
            auto& scales = animation.scaleKeys[bone];
            for (std::uint32_t k = 0; k < keyCount; ++k) {
                float time = 0.0f;
                // Without stored flags each key carries all three values. With them, a missing
                // value takes no bytes: 0x05 means four floats of rotation and three of
                // translation, 28 bytes. The order in the file is rotation, scale, translation.
                std::uint8_t flags = 0x07;
                if (!reader.read(&time) || (flagged && !reader.read(&flags)))
                    return false;
                float values[4];
                if (flags & 0x01) {
                    if (reader.read(values, 4, 4) != 4)
                        return false;
                    rotations.push_back({time, Quaternion(values[0], values[1], values[2], values[3])});
                }
                if (flags & 0x02) {
                    if (reader.read(values, 4, 3) != 3)
                        return false;
                    scales.push_back({time, Vec3(values[0], values[1], values[2])});
                }
                if (flags & 0x04) {
                    if (reader.read(values, 4, 3) != 3)
                        return false;
                    translations.push_back({time, Vec3(values[0], values[1], values[2])});
                }
            }
        }
        // Applies to animations found through the table as well: the id stored in the section must
        // match too, not just the reference.
        if (id.empty() || animationId == id)
            return true;
    }
    animation.resetData();
    return false;
}

} // namespace ax
