// The readers of text models (".m3t"): one JSON document parsed in place (iteratively, so deep
// nesting cannot exhaust the stack), walked by each request. Keys are compared exactly and the
// first of two equal keys counts. A member a request needs but the file lacks, a value of the
// wrong type, a matrix of more than 16 numbers or an index past its mesh's vertices fails that
// request; nodes that cannot be read leave an empty entry in their list.
#include "3d/Bundle3D.h"
#include "3d/Bundle3DInternal.h"

#include "base/JsonReader.h"
#include "platform/FileUtils.h"

#include <limits>

namespace ax {

namespace bundle3dtext {

using namespace bundle3d;

using JsonValue = rapidjson::Value;

// The result points into the parsed document, so it is good only until the text is cleared or
// loaded again. A member holding JSON null is found like any other, so callers still check the
// type.
const JsonValue* member(const JsonValue& object, const char* key)
{
    // FindMember may be called only on an object; this test lets callers pass any list element
    // without looking at its type first.
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() ? nullptr : &found->value;
}

// A text member; false when it is missing or not text.
bool textMember(const JsonValue& object, const char* key, std::string& out)
{
    const JsonValue* value = member(object, key);
    if (value == nullptr || !value->IsString())
        return false;
    // The explicit length keeps a zero character inside the text from cutting it short.
    out.assign(value->GetString(), value->GetStringLength());
    return true;
}

// Missing and wrongly typed members both give null here. Code that must tell them apart, as
// readMesh does for "parts", calls member and tests IsArray itself.
const JsonValue* arrayMember(const JsonValue& object, const char* key)
{
    const JsonValue* value = member(object, key);
    return value != nullptr && value->IsArray() ? value : nullptr;
}

// A value of another type counts as missing, so a "keytime" written as text gives the fallback
// instead of failing the keyframe.
double numberOr(const JsonValue* value, double fallback)
{
    return value != nullptr && value->IsNumber() ? value->GetDouble() : fallback;
}

// A 32-bit integer as the file writes it; out-of-range values keep their low 32 bits, and
// fractions are cut toward zero.
bool integer(const JsonValue& value, std::int32_t& out)
{
    if (value.IsInt64()) {
        // The step through uint32 keeps the low bits: 4294967295 becomes -1, and readIndices casts
        // that back to 4294967295, so large unsigned indices survive the trip.
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(value.GetInt64()));
        return true;
    }
    // Reached only by values above the int64 maximum, since smaller unsigned integers also answer
    // IsInt64.
    if (value.IsUint64()) {
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(value.GetUint64()));
        return true;
    }
    if (value.IsDouble()) {
        const double number = value.GetDouble();
        // The bounds lie one beyond the range and are open because the cut toward zero comes
        // afterwards: 2147483647.9 passes and gives 2147483647, while 2147483648.0 fails. The test
        // is negated so that NaN, which compares false, fails too.
        if (!(number > std::numeric_limits<std::int32_t>::min() - 1.0 && number < std::numeric_limits<std::int32_t>::max() + 1.0))
            return false;
        out = static_cast<std::int32_t>(number);
        return true;
    }
    return false;
}

std::int32_t integerOr(const JsonValue* value, std::int32_t fallback)
{
    std::int32_t out = fallback;
    if (value == nullptr || !integer(*value, out))
        return fallback;
    return out;
}

// Up to 16 numbers over the identity; a missing matrix is the identity. False for a value that
// is not a list of at most 16 numbers.
bool matrix(const JsonValue* value, Mat4& out)
{
    // Set before the first return, so that a missing matrix needs no further work. A list of four
    // numbers replaces m[0] to m[3] and leaves the other twelve as they are here.
    out = Mat4();
    if (value == nullptr)
        return true;
    if (!value->IsArray() || value->Size() > 16)
        return false;
    for (rapidjson::SizeType i = 0; i < value->Size(); ++i) {
        if (!(*value)[i].IsNumber())
            return false;
        out.m[i] = static_cast<float>((*value)[i].GetDouble());
    }
    return true;
}

// Longer lists pass and their extra numbers are ignored: four numbers read with a count of 3 give
// the first three. On false, `out` may already hold some of the numbers, so callers must not use
// it.
bool numbers(const JsonValue* value, float* out, rapidjson::SizeType count)
{
    if (value == nullptr || !value->IsArray() || value->Size() < count)
        return false;
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        if (!(*value)[i].IsNumber())
            return false;
        out[i] = static_cast<float>((*value)[i].GetDouble());
    }
    return true;
}

// A mesh without attributes is accepted and keeps an empty list. On false the data is left partly
// filled, and the callers drop the whole mesh.
bool readAttributes(const JsonValue& mesh, MeshData& data)
{
    const JsonValue* attributes = member(mesh, "attributes");
    if (attributes == nullptr)
        return true;
    if (!attributes->IsArray())
        return false;
    data.attributeCount = static_cast<std::int32_t>(attributes->Size());
    for (const JsonValue& attribute : attributes->GetArray()) {
        std::string type;
        std::string name;
        if (!textMember(attribute, "type", type) || !textMember(attribute, "attribute", name))
            return false;
        MeshVertexAttribute parsed;
        parsed.format = Bundle3D::parseVertexFormat(type, integerOr(member(attribute, "size"), 0));
        parsed.attribute = Bundle3D::parseVertexAttribute(name);
        data.attributes.push_back(parsed);
    }
    return true;
}

// Reads a list of indices into `indices` from its start (it already has its size); false for a
// value that is not an integer or a list longer than `indices`.
bool readIndices(const JsonValue& list, IndexArray& indices)
{
    // Checked before the first write, because the array does not grow. A shorter list leaves the
    // tail as the caller prepared it, which is why loadMeshDataJson_0_1 fills the array with zeros
    // first.
    if (list.Size() > indices.size())
        return false;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        std::int32_t index = 0;
        if (!integer(list[i], index))
            return false;
        indices.set(i, static_cast<std::uint32_t>(index));
    }
    return true;
}

// Attributes and vertices come before the parts, because the index check and the computed boxes
// need both. On false the data is left partly filled; loadMeshDatasJson holds it in a local
// pointer until it has been read whole.
bool readMesh(const JsonValue& mesh, MeshData& data)
{
    if (!mesh.IsObject() || !readAttributes(mesh, data))
        return false;
    if (const JsonValue* vertices = member(mesh, "vertices")) {
        if (!vertices->IsArray())
            return false;
        // Counts floats, not vertices: three vertices of eight floats each give 24.
        data.vertexSize = static_cast<std::int32_t>(vertices->Size());
        data.vertices.resize(vertices->Size());
        // The raw pointer stays valid and in range because the vector was resized to the list's
        // length and does not grow in the loop.
        float* out = data.vertices.data();
        for (const JsonValue& vertex : vertices->GetArray()) {
            if (!vertex.IsNumber())
                return false;
            *out++ = static_cast<float>(vertex.GetDouble());
        }
    }
    const JsonValue* parts = member(mesh, "parts");
    if (parts == nullptr)
        return true;
    if (!parts->IsArray())
        return false;
    // Derived from the attributes, so readAttributes must have run by now.
    const int stride = vertexStride(data.attributes);
    for (const JsonValue& part : parts->GetArray()) {
        std::string id;
        if (!textMember(part, "id", id))
            return false;
        // Each part that is read whole adds one entry to partIds, partBoxes and partIndices, so
        // one position means the same part in all three. A change to this loop must keep them
        // level.
        data.partIds.push_back(std::move(id));
        const JsonValue* list = arrayMember(part, "indices");
        // A part without a list of indices is kept as an empty part; it does not fail the mesh.
        IndexArray indices(2, list != nullptr ? list->Size() : 0);
        if (list != nullptr && !readIndices(*list, indices))
            return false;
        // Must come before computeAABB, which is handed these indices together with the vertices.
        if (!indicesWithinVertices(data, indices))
            return false;
        const JsonValue* box = member(part, "aabb");
        float corners[6];
        // The file's box is taken only when it is exactly six numbers, three for each corner.
        // Anything else is no error: the box is computed from the vertices instead, and whatever
        // `numbers` had already put into `corners` is not read.
        if (box != nullptr && box->IsArray() && box->Size() == 6 && numbers(box, corners, 6))
            data.partBoxes.emplace_back(Vec3(corners[0], corners[1], corners[2]), Vec3(corners[3], corners[4], corners[5]));
        else
            data.partBoxes.push_back(Bundle3D::computeAABB(data.vertices, stride, indices));
        // Moved last, because the check and the box above still need the indices.
        data.partIndices.push_back(std::move(indices));
        data.partCount = static_cast<std::int32_t>(data.partIndices.size());
    }
    return true;
}

// All four members must be there as text, but the file name may be empty. It then stays empty,
// because adding the directory would turn "no file" into a path that names only the directory.
bool readTexture(const JsonValue& texture, const std::string& directory, TextureData& data)
{
    std::string filename;
    std::string type;
    std::string wrapU;
    std::string wrapV;
    if (!textMember(texture, "filename", filename) || !textMember(texture, "type", type) ||
        !textMember(texture, "wrapModeU", wrapU) || !textMember(texture, "wrapModeV", wrapV))
        return false;
    data.filename = filename.empty() ? std::string() : directory + filename;
    data.kind = Bundle3D::parseTextureKind(type);
    // Only the exact text "CLAMP" gives 2; anything else, such as "clamp" or an empty text, gives
    // 0.
    data.wrapModeU = wrapU == "CLAMP" ? 2 : 0;
    data.wrapModeV = wrapV == "CLAMP" ? 2 : 0;
    return true;
}

// Filled once per request by loadNodesJson and handed unchanged down the tree, so a child is
// judged by the number of top nodes, not by the number of its own siblings.
struct NodeRules {
    bool singleTopNode = false;
    bool keepIdentity = false;
};

// A null result is stored by the caller as it is, so users of a node list must expect null
// entries. A bad part or bone costs the node and everything below it, while a bad child costs only
// its own entry.
std::unique_ptr<NodeData> readNode(const JsonValue& object, const NodeRules& rules, int depth)
{
    // Top nodes start at depth 1, so maximumTreeDepth levels are read. The bound is needed here
    // because this walk is recursive, unlike the parse.
    if (depth > Bundle3D::maximumTreeDepth || !object.IsObject())
        return nullptr;
    auto node = std::make_unique<NodeData>();
    Mat4 transform;
    if (!textMember(object, "id", node->id) || !matrix(member(object, "transform"), transform))
        return nullptr;
    bool skinned = false;
    if (const JsonValue* parts = member(object, "parts")) {
        if (!parts->IsArray())
            return nullptr;
        for (const JsonValue& part : parts->GetArray()) {
            auto model = std::make_unique<ModelData>();
            if (!textMember(part, "meshpartid", model->meshPartId) || !textMember(part, "materialid", model->materialId) ||
                model->meshPartId.empty() || model->materialId.empty())
                return nullptr;
            if (const JsonValue* bones = member(part, "bones")) {
                if (!bones->IsArray())
                    return nullptr;
                // One part with a non-empty bone list is enough; an empty "bones" does not count.
                // The flag belongs to this node and is not passed to its children.
                skinned = skinned || !bones->Empty();
                for (const JsonValue& bone : bones->GetArray()) {
                    std::string name;
                    Mat4 pose;
                    if (!textMember(bone, "node", name) || !matrix(member(bone, "transform"), pose))
                        return nullptr;
                    // Names and poses grow together, so position i is the same bone in both lists.
                    model->bones.push_back(std::move(name));
                    model->invBindPoses.push_back(pose);
                }
            }
            node->parts.push_back(std::move(model));
        }
    }
    // Under keepIdentity the file's transform is dropped for a node with bones, and for each node
    // of the tree when the file has a single top node. With two top nodes, a node without bones
    // keeps its own. The transform was still read above, so a malformed one fails the node either
    // way.
    node->transform = rules.keepIdentity && (skinned || rules.singleTopNode) ? Mat4() : transform;
    if (const JsonValue* children = arrayMember(object, "children"))
        for (const JsonValue& child : children->GetArray())
            node->children.push_back(readNode(child, rules, depth + 1));
    return node;
}

// Walks depth first: a bone stores its transform, then each child is entered in its list before
// the walk goes down into that child. On false the skin is left partly filled, and
// loadSkinDataJson resets it.
bool walkBone(const JsonValue& bone, SkinData& skin, int depth)
{
    if (depth > Bundle3D::maximumTreeDepth)
        return false;
    Mat4 transform;
    std::string id;
    if (!matrix(member(bone, "tansform"), transform) || !textMember(bone, "id", id))
        return false;
    const int index = boneIndexAdding(skin, id);
    setBoneTransform(skin, index, transform);
    // The bone at the top of the tree is walked first and becomes the root; later ones find the
    // index set and leave it. This relies on the skin arriving with -1.
    if (skin.rootBoneIndex == -1)
        skin.rootBoneIndex = index;
    const JsonValue* children = member(bone, "children");
    if (children == nullptr)
        return true;
    if (!children->IsArray())
        return false;
    for (const JsonValue& child : children->GetArray()) {
        std::string childId;
        if (!textMember(child, "id", childId))
            return false;
        skin.boneChildren[index].push_back(boneIndexAdding(skin, childId));
        if (!walkBone(child, skin, depth + 1))
            return false;
    }
    return true;
}

// Keys are appended in file order without sorting, so two curves for one bone add up. The three
// tracks are independent: a keyframe with only a "rotation" adds one rotation key and nothing
// else, so the lists may differ in length.
bool readKeyframes(const JsonValue& curve, const std::string& bone, AnimationData& animation)
{
    auto& translations = animation.translationKeys[bone];
    auto& rotations = animation.rotationKeys[bone];
    auto& scales = animation.scaleKeys[bone];
    const JsonValue* keyframes = member(curve, "keyframes");
    if (keyframes == nullptr)
        return true;
    if (!keyframes->IsArray())
        return false;
    // An upper bound, reached when each keyframe sets all three members; the present size is added
    // because an earlier curve may have filled the same bone.
    translations.reserve(translations.size() + keyframes->Size());
    rotations.reserve(rotations.size() + keyframes->Size());
    scales.reserve(scales.size() + keyframes->Size());
    for (const JsonValue& keyframe : keyframes->GetArray()) {
        if (!keyframe.IsObject())
            return false;
        const auto time = static_cast<float>(numberOr(member(keyframe, "keytime"), 0.0));
        float values[4];
        if (const JsonValue* translation = member(keyframe, "translation")) {
            if (!numbers(translation, values, 3))
                return false;
            translations.push_back({time, Vec3(values[0], values[1], values[2])});
        }
        if (const JsonValue* rotation = member(keyframe, "rotation")) {
            if (!numbers(rotation, values, 4))
                return false;
            rotations.push_back({time, Quaternion(values[0], values[1], values[2], values[3])});
        }
        if (const JsonValue* scale = member(keyframe, "scale")) {
            if (!numbers(scale, values, 3))
                return false;
            scales.push_back({time, Vec3(values[0], values[1], values[2])});
        }
    }
    return true;
}

} // namespace bundle3dtext

using namespace bundle3dtext;
using namespace bundle3d;

bool Bundle3D::loadJson(std::string_view path)
{
    // Parsing in place leaves the document's strings pointing into jsonText, so the two belong
    // together: the old pair goes before new text is read, and jsonText must not change while the
    // document is in use.
    text->clear();
    text->jsonText = FileUtils::getInstance()->getStringFromFile(path);
    rapidjson::Document& document = text->document;
    // A node nests two levels (its object and its children); the parse is iterative and the walk
    // stops at maximumTreeDepth, so a model whose nodes nest past that loads without the deeper
    // ones as long as the file stays within this bound.
    constexpr int kMaxModelNesting = 4 * maximumTreeDepth;
    // The parser writes into the buffer and stops at its closing zero, which a std::string
    // provides. The string's size stays the same, and loadMeshDataJson_0_1 later uses it as a
    // limit.
    const json::ParseOutcome parsed =
        json::parseDocumentInsitu<rapidjson::kParseIterativeFlag>(document, text->jsonText.data(), kMaxModelNesting);
    json::warnIfTooDeep(parsed, "Bundle3D", path);
    if (!parsed || !document.IsObject()) {
        text->clear();
        return false;
    }
    // An array here stands for "1.2", a text is taken as written, and anything else empties the
    // version, so that none is left from an earlier file. loadAnimationDataJson picks its key by
    // this value.
    const JsonValue* versionValue = member(document, "version");
    if (versionValue != nullptr && versionValue->IsArray())
        version = "1.2";
    else if (versionValue != nullptr && versionValue->IsString())
        version.assign(versionValue->GetString(), versionValue->GetStringLength());
    else
        version.clear();
    return true;
}

// A file without a "meshes" list succeeds and adds nothing. One bad mesh resets the whole
// collection, including the good meshes read before it.
bool Bundle3D::loadMeshDatasJson(MeshDatas& meshes)
{
    const JsonValue* list = arrayMember(text->document, "meshes");
    if (list == nullptr)
        return true;
    for (const JsonValue& mesh : list->GetArray()) {
        auto data = std::make_unique<MeshData>();
        if (!readMesh(mesh, *data)) {
            meshes.resetData();
            return false;
        }
        meshes.meshDatas.push_back(std::move(data));
    }
    return true;
}

// The single mesh of versions "0.2" and "1.2": counts given by the file, lists written into them
// from the start. A count the file's text could not hold, or a list longer than its count,
// fails.
bool Bundle3D::loadMeshDataJson_0_1(MeshDatas& meshes)
{
    const JsonValue* list = arrayMember(text->document, "mesh");
    if (list == nullptr || list->Empty())
        return false;
    const JsonValue& mesh = (*list)[0];
    auto data = std::make_unique<MeshData>();
    if (!mesh.IsObject() || !readAttributes(mesh, *data))
        return false;
    const JsonValue* bodies = arrayMember(mesh, "body");
    if (bodies == nullptr || bodies->Empty() || !(*bodies)[0].IsObject())
        return false;
    const JsonValue& body = (*bodies)[0];
    const std::int32_t vertexSize = integerOr(member(body, "vertexsize"), 0);
    const std::int32_t indexCount = integerOr(member(body, "indexnum"), 0);
    const auto textSize = static_cast<std::int64_t>(text->jsonText.size());
    // Each number in a list takes at least one character, so a larger count cannot be genuine. The
    // test must precede the allocations below: a 200-byte file that claims 1000000 floats fails
    // here.
    if (vertexSize < 0 || indexCount < 0 || vertexSize > textSize || indexCount > textSize)
        return false;
    data->vertexSize = vertexSize;
    // The zeros stand in for what a shorter list leaves out: a "vertexsize" of 24 with 20 numbers
    // given ends in four zeros.
    data->vertices.assign(static_cast<std::size_t>(vertexSize), 0.0f);
    if (const JsonValue* vertices = arrayMember(body, "vertices")) {
        if (vertices->Size() > static_cast<rapidjson::SizeType>(vertexSize))
            return false;
        for (rapidjson::SizeType i = 0; i < vertices->Size(); ++i) {
            if (!(*vertices)[i].IsNumber())
                return false;
            data->vertices[i] = static_cast<float>((*vertices)[i].GetDouble());
        }
    }
    IndexArray indices(2, static_cast<std::size_t>(indexCount));
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices.set(i, 0);
    if (const JsonValue* given = arrayMember(body, "indices"))
        if (!readIndices(*given, indices))
            return false;
    // Runs after the fill and the read, so the zeros left for indices the file does not give are
    // checked as well.
    if (!indicesWithinVertices(*data, indices))
        return false;
    data->partBoxes.push_back(computeAABB(data->vertices, vertexStride(data->attributes), indices));
    data->partIndices.push_back(std::move(indices));
    meshes.meshDatas.push_back(std::move(data));
    return true;
}

// Here the list itself is required, but a material without "textures" is valid. Any bad material
// or texture empties the collection, so a failed request leaves no partial list.
bool Bundle3D::loadMaterialsJson(MaterialDatas& materials)
{
    const JsonValue* list = arrayMember(text->document, "materials");
    if (list == nullptr)
        return false;
    for (const JsonValue& material : list->GetArray()) {
        MaterialData data;
        if (!textMember(material, "id", data.id)) {
            materials.resetData();
            return false;
        }
        if (const JsonValue* textures = arrayMember(material, "textures")) {
            for (const JsonValue& texture : textures->GetArray()) {
                TextureData parsed;
                if (!readTexture(texture, directory, parsed)) {
                    materials.resetData();
                    return false;
                }
                data.textures.push_back(std::move(parsed));
            }
        }
        materials.materials.push_back(std::move(data));
    }
    return true;
}

// Only the first "base" entry of the first material is read, and the material's id is not set. An
// empty list succeeds without adding a material, so success does not promise one.
bool Bundle3D::loadMaterialDataJson_0_1(MaterialDatas& materials)
{
    const JsonValue* list = arrayMember(text->document, "material");
    if (list == nullptr)
        return false;
    if (list->Empty())
        return true;
    const JsonValue* bases = arrayMember((*list)[0], "base");
    if (bases == nullptr || bases->Empty())
        return true;
    std::string filename;
    if (!textMember((*bases)[0], "filename", filename))
        return false;
    MaterialData material;
    material.textures.push_back(diffuseTexture(directory, filename));
    materials.materials.push_back(std::move(material));
    return true;
}

// Gathers the textures of all elements, in order, into one material; an empty list still adds that
// material, without textures. It is built locally, so a failure leaves the collection as it was.
bool Bundle3D::loadMaterialDataJson_0_2(MaterialDatas& materials)
{
    const JsonValue* list = arrayMember(text->document, "material");
    if (list == nullptr)
        return false;
    MaterialData material;
    for (const JsonValue& element : list->GetArray()) {
        std::string filename;
        if (!textMember(element, "textures", filename))
            return false;
        material.textures.push_back(diffuseTexture(directory, filename));
    }
    materials.materials.push_back(std::move(material));
    return true;
}

// Only a missing list fails the request; a node that readNode rejects does not change the result.
bool Bundle3D::loadNodesJson(NodeDatas& nodes)
{
    const JsonValue* list = arrayMember(text->document, "nodes");
    if (list == nullptr)
        return false;
    NodeRules rules;
    // Skeleton entries count too: one skeleton beside one model node makes two top nodes, so the
    // rule is off.
    rules.singleTopNode = list->Size() == 1;
    rules.keepIdentity = versionKeepsIdentityTransforms();
    for (const JsonValue& element : list->GetArray()) {
        const JsonValue* skeleton = member(element, "skeleton");
        // Only a JSON true marks a skeleton; the number 1 or the text "true" leaves the node among
        // the ordinary ones.
        const bool isSkeleton = skeleton != nullptr && skeleton->IsBool() && skeleton->GetBool();
        (isSkeleton ? nodes.skeleton : nodes.nodes).push_back(readNode(element, rules, 1));
    }
    return true;
}

// The two elements of "skin" have different roles: the first lists the skin's bones with their
// bind shapes, the second is the top of the bone tree. Names go in first, the tree is walked
// afterwards, and a failure in either step resets the skin.
bool Bundle3D::loadSkinDataJson(SkinData& skin)
{
    const JsonValue* parts = arrayMember(text->document, "skin");
    if (parts == nullptr || parts->Size() < 2)
        return false;
    const JsonValue* bones = arrayMember((*parts)[0], "bones");
    if (bones == nullptr)
        return false;
    for (const JsonValue& bone : bones->GetArray()) {
        std::string name;
        Mat4 bindShape;
        if (!textMember(bone, "node", name) || !matrix(member(bone, "bindshape"), bindShape)) {
            skin.reset();
            return false;
        }
        // A repeated name would give one name two bind shapes and shift every later one.
        if (skin.getSkinBoneNameIndex(name) >= 0)
            continue;
        skin.addSkinBoneName(name);
        skin.bindShapes.push_back(bindShape);
    }
    // Sized before the walk, because walkBone stores a transform for each bone it meets.
    skin.skinBoneTransforms.resize(skin.skinBoneNames.size());
    if (!walkBone((*parts)[1], skin, 1)) {
        skin.reset();
        return false;
    }
    return true;
}

bool Bundle3D::loadAnimationDataJson(std::string_view id, AnimationData& animation)
{
    const char* key = version == "0.2" || version == "1.2" ? "animation" : "animations";
    const JsonValue* list = arrayMember(text->document, key);
    if (list == nullptr || list->Empty())
        return false;
    // An empty id takes the first animation. Otherwise the loop runs to the end of the list, so of
    // several animations with the same id the last one is used.
    const JsonValue* chosen = id.empty() ? &(*list)[0] : nullptr;
    if (chosen == nullptr) {
        for (const JsonValue& candidate : list->GetArray()) {
            std::string candidateId;
            if (textMember(candidate, "id", candidateId) && candidateId == id)
                chosen = &candidate;
        }
    }
    if (chosen == nullptr || !chosen->IsObject())
        return false;
    animation.length = static_cast<float>(numberOr(member(*chosen, "length"), 0.0));
    const JsonValue* bones = member(*chosen, "bones");
    if (bones == nullptr)
        return true;
    if (!bones->IsArray())
        return false;
    for (const JsonValue& curve : bones->GetArray()) {
        std::string bone;
        // readKeyframes writes straight into the animation, so a failure midway has to clear the
        // bones already read.
        if (!textMember(curve, "boneId", bone) || !readKeyframes(curve, bone, animation)) {
            animation.resetData();
            return false;
        }
    }
    return true;
}

} // namespace ax
