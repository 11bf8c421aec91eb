// vandrel_modelgen: writes the sample models from one table, each as a text model (".m3t") and a
// binary model (".m3b") at every version the table lists, plus the program's own models.
//
//   vandrel_modelgen <models folder> <sample art folder>
//
// The two forms of one model at matching versions describe the same records: the binary version
// "0.1" matches the text version "1.2", "0.2" matches "0.2", later versions match themselves. The
// single-mesh layouts of the oldest versions hold one mesh of one part, so only such models are
// written at those versions.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Matrix = std::array<float, 16>;

// Sixteen floats with the translation in elements 12 to 14, the column-major order. Both output
// forms write them in this order.
constexpr Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Matrix translation(float x, float y, float z)
{
    Matrix m = identity;
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// size counts floats. The text models and the multi-mesh binaries write size, type and name; the
// single-mesh binaries write usage and size.
struct Attribute {
    int size;
    const char* type;
    const char* name;
    std::uint32_t usage; // code of the oldest binary layout
};

// A triangle list that indexes the vertices of the whole mesh. The 16-bit indices limit a mesh to
// 65536 vertices.
struct Part {
    std::string id;
    std::vector<std::uint16_t> indices;
};

// The vertices are interleaved in the order of the attributes, so one vertex takes as many floats
// as their sizes add up to. Position has to come first, because partBox reads the first three
// floats.
struct Mesh {
    std::vector<Attribute> attributes;
    std::vector<float> vertices;
    std::vector<Part> parts;
};

// The single-mesh layouts write only the file; the id, the type and the wrap modes appear from the
// multi-mesh layouts on.
struct Texture {
    std::string id;
    std::string file;
    std::string type;
    std::string wrapU;
    std::string wrapV;
};

// The single-mesh layouts take textures[0] without a test, so a model written at those versions
// needs a texture in every material.
struct Material {
    std::string id;
    std::vector<Texture> textures;
};

// Used for two lists, the bones of a node part and the bind shapes of the skin.
struct Bone {
    std::string name;
    Matrix pose;
};

// Refers to a mesh part and a material by id. Nothing here checks that the ids exist, so a renamed
// part has to be renamed in the nodes as well.
struct NodePart {
    std::string meshPart;
    std::string material;
    std::vector<Bone> bones;
};

// Nodes are written only in the multi-mesh layouts. The skeleton flag reaches the binary form for
// every node, but the text form only for nodes at the top level.
struct Node {
    std::string id;
    bool skeleton;
    Matrix transform;
    std::vector<NodePart> parts;
    std::vector<Node> children;
};

// The bones as a tree. The text form keeps the nesting, while the binary form flattens it into
// pairs of child and parent.
struct Hierarchy {
    std::string id{};
    Matrix transform{};
    std::vector<Hierarchy> children{};
};

// The bone list must not be empty when a model has a skin, because the binary form reads its first
// entry.
struct Skin {
    std::vector<Bone> bones; // name and bind shape
    Hierarchy root;
};

// The rotation is a quaternion in the order x, y, z, w: {0, 0, 0.3826834, 0.9238795} is a turn of
// 45 degrees about z, the sine and cosine of half the angle.
struct Key {
    float time;
    std::array<float, 4> rotation;
    std::array<float, 3> scale;
    std::array<float, 3> translation;
};

// The keys of one bone, which is named by its id; keys are written in the order they are listed.
struct Curve {
    std::string bone;
    std::vector<Key> keys;
};

struct Animation {
    std::string id;
    float length;
    std::vector<Curve> curves;
};

// One row of the table. skin is read only when hasSkin is set, and the two version lists decide
// which files main writes. A model with several meshes or parts must not list a single-mesh
// version, where only the first part of the first mesh would be written.
struct Model {
    std::string name;
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Node> nodes;
    bool hasSkin;
    Skin skin;
    std::vector<Animation> animations;
    std::vector<std::string> binaryVersions;
    std::vector<std::string> textVersions;
};

const Attribute position{3, "GL_FLOAT", "VERTEX_ATTRIB_POSITION", 0};
const Attribute normal{3, "GL_FLOAT", "VERTEX_ATTRIB_NORMAL", 3};
const Attribute texCoord{2, "GL_FLOAT", "VERTEX_ATTRIB_TEX_COORD", 2};
const Attribute blendWeight{4, "GL_FLOAT", "VERTEX_ATTRIB_BLEND_WEIGHT", 4};
const Attribute blendIndex{4, "GL_FLOAT", "VERTEX_ATTRIB_BLEND_INDEX", 5};

// The usual texture of the samples: type DIFFUSE, repeating both ways.
Texture diffuse(const std::string& id, const std::string& file)
{
    return {id, file, "DIFFUSE", "REPEAT", "REPEAT"};
}

// A unit box, four corners per face so that each face has its own normal: the four sides in the
// first part, top and bottom in the second.
Mesh boxMesh()
{
    // The normal also gives the face's centre, half a unit out; across and up are the directions
    // in which the corners lie.
    struct Face {
        float normal[3];
        float across[3];
        float up[3];
    };
    static constexpr Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    // Adding 0.5 to a corner turns it into its texture coordinate, from 0 to 1.
    static constexpr float corners[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    Mesh mesh{{position, normal, texCoord}, {}, {{"sides", {}}, {"caps", {}}}};
    for (int f = 0; f < 6; ++f) {
        const Face& face = faces[f];
        // A vertex has 3 + 3 + 2 = 8 floats. This is taken before the face's own corners are
        // added, so the third face starts at 64 / 8 = 8.
        const auto first = static_cast<std::uint16_t>(mesh.vertices.size() / 8);
        for (const auto& c : corners) {
            // For the first face and corner this gives (0, 0, -0.5) + (-0.5, 0, 0) + (0, -0.5, 0)
            // = (-0.5, -0.5, -0.5).
            for (int k = 0; k < 3; ++k)
                mesh.vertices.push_back(face.normal[k] * 0.5f + face.across[k] * c[0] + face.up[k] * c[1]);
            mesh.vertices.insert(mesh.vertices.end(), {face.normal[0], face.normal[1], face.normal[2], c[0] + 0.5f, c[1] + 0.5f});
        }
        // Counter-clockwise seen from outside: faces whose across × up points inwards go the
        // other way round.
        const float turn = face.normal[0] * (face.across[1] * face.up[2] - face.across[2] * face.up[1]) +
                           face.normal[1] * (face.across[2] * face.up[0] - face.across[0] * face.up[2]) +
                           face.normal[2] * (face.across[0] * face.up[1] - face.across[1] * face.up[0]);
        // Both orders split the face along the line from corner 0 to corner 2 and differ only in
        // direction. For the first face across × up is (0, 0, 1) and the normal (0, 0, -1), so
        // turn is -1 and the second order is used.
        static constexpr int outwards[6] = {0, 1, 2, 0, 2, 3};
        static constexpr int inwards[6] = {0, 2, 1, 0, 3, 2};
        // The first four faces are the sides and the last two the caps, which gives 24 and 12
        // indices. The order of the parts above and of the faces has to fit this.
        Part& part = mesh.parts[f < 4 ? 0 : 1];
        for (const int corner : turn > 0 ? outwards : inwards)
            part.indices.push_back(static_cast<std::uint16_t>(first + corner));
    }
    return mesh;
}

// A shard of shell debris: an uneven tetrahedron, one part.
Mesh debrisMesh()
{
    // Four vertices of eight floats are shared by the four triangles, so unlike in the box each
    // normal belongs to a corner and not to a face.
    return {{position, normal, texCoord},
            {0.0f, 0.6f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.0f,     -0.5f, -0.2f, 0.3f, -0.7f, -0.3f, 0.6f, 0.0f, 1.0f,
             0.45f, -0.25f, 0.35f, 0.7f, -0.3f, 0.6f, 1.0f, 1.0f,  0.05f, -0.3f, -0.55f, 0.0f, -0.4f, -0.9f, 0.5f, 1.0f},
            {{"shard", {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2}}}};
}

// The models are filled in by position, so the order of the fields in the structs above is part of
// this table; moving a field means moving its values here.
std::vector<Model> sampleModels()
{
    // The transform of bone1 in both the nodes and the skin's tree. The bind shapes are the
    // inverse of the bones' places: bone1 stands at 0.5 and has -0.5, bone2 stands at 0.5 + 1 =
    // 1.5 and has -1.5. Changing one side calls for changing the other.
    const Matrix liftedHalf = translation(0, 0.5f, 0);
    std::vector<Model> models;
    // A textured quad: one mesh of one part, no skin.
    models.push_back({"quad",
                      {{{position, texCoord},
                        {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, 1, 1, 0, 1, 1, -1, 1, 0, 0, 1},
                        {{"quad", {0, 1, 2, 0, 2, 3}}}}},
                      {{"quad", {diffuse("quad-diffuse", "quad.png")}}},
                      {{"quad", false, translation(0, 0, -2), {{"quad", "quad", {}}}, {}}},
                      false,
                      {},
                      {},
                      {"0.1", "0.2", "0.5", "0.6", "0.7", "0.9"},
                      {"1.2", "0.2", "0.5", "0.6", "0.7", "0.9"}});
    // A strip of two squares skinned to two bones, with one walk animation.
    models.push_back(
        {"strip",
         {{{position, texCoord, blendWeight, blendIndex},
           // position, texture coordinate, two blend weights and two bone indices (padded to four)
           {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,      1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0,
            0, 1, 0, 0, 0.5f, 0.5f, 0.5f, 0, 0, 0, 1, 0, 0,  1, 1, 0, 1, 0.5f, 0.5f, 0.5f, 0, 0, 0, 1, 0, 0,
            0, 2, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0,      1, 2, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0},
           {{"strip", {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}}}}},
         {{"strip", {{"strip-diffuse", "strip.png", "DIFFUSE", "CLAMP", "REPEAT"}}}},
         {{"root", true, identity, {}, {{"bone1", true, liftedHalf, {}, {{"bone2", true, translation(0, 1, 0), {}, {}}}}}},
          {"strip", false, translation(1, 0, 0),
           {{"strip", "strip", {{"bone1", translation(0, -0.5f, 0)}, {"bone2", translation(0, -1.5f, 0)}}}}, {}}},
         true,
         {{{"bone1", translation(0, -0.5f, 0)}, {"bone2", translation(0, -1.5f, 0)}},
          {"root", identity, {{"bone1", liftedHalf, {{"bone2", translation(0, 1, 0), {}}}}}}},
         {{"walk", 1.0f,
           {{"bone1", {{0.0f, {0, 0, 0, 1}, {1, 1, 1}, {0, 0.5f, 0}}, {1.0f, {0, 0, 0.3826834f, 0.9238795f}, {1, 1, 1}, {0, 0.5f, 0}}}},
            {"bone2", {{0.0f, {0, 0, 0, 1}, {1, 1, 1}, {0, 1, 0}}, {0.5f, {0, 0, -0.258819f, 0.9659258f}, {1, 1.2f, 1}, {0, 1, 0}}}}}}},
         {"0.1", "0.2", "0.5", "0.6", "0.7", "0.9"},
         {"1.2", "0.2", "0.5", "0.6", "0.7", "0.9"}});
    // A box of two parts and two materials.
    models.push_back({"box",
                      {boxMesh()},
                      {{"wood", {diffuse("wood-diffuse", "wood.png")}},
                       {"metal", {diffuse("metal-diffuse", "metal.png"), {"metal-normal", "metal-normal.png", "NORMAL", "CLAMP", "CLAMP"}}}},
                      {{"box", false, translation(0, 0.5f, 0), {{"sides", "wood", {}}, {"caps", "metal", {}}},
                        {{"lid", false, translation(0, 0.5f, 0), {{"caps", "metal", {}}}, {}}}}},
                      false,
                      {},
                      {},
                      {"0.5", "0.6", "0.7", "0.9"},
                      {"0.5", "0.6", "0.7", "0.9"}});
    return models;
}

// main writes this model at "0.9" directly and does not go through its version lists.
Model debrisModel()
{
    return {"debris", {debrisMesh()}, {{"debris", {diffuse("debris-diffuse", "debris.png")}}},
            {{"debris", false, identity, {{"shard", "debris", {}}}, {}}}, false, {}, {}, {"0.9"}, {}};
}

// The box of one part's vertices, as the loader computes it.
std::array<float, 6> partBox(const Mesh& mesh, const Part& part)
{
    // Floats a vertex: the box has 3 + 3 + 2 = 8, so index 5 starts at float 40.
    int stride = 0;
    for (const Attribute& a : mesh.attributes)
        stride += a.size;
    // The box starts inside out, minimum above maximum, so that the first vertex replaces both. A
    // part without indices keeps these starting values.
    std::array<float, 6> box{99999, 99999, 99999, -99999, -99999, -99999};
    // Only vertices the part's indices name are counted, so two parts of one mesh can have
    // different boxes.
    for (const std::uint16_t index : part.indices)
        for (int k = 0; k < 3; ++k) {
            const float value = mesh.vertices[static_cast<std::size_t>(index * stride + k)];
            box[static_cast<std::size_t>(k)] = std::min(box[static_cast<std::size_t>(k)], value);
            box[static_cast<std::size_t>(k + 3)] = std::max(box[static_cast<std::size_t>(k + 3)], value);
        }
    return box;
}

// Covers binary and text versions together: "0.1" is a binary version, "1.2" a text version and
// "0.2" both. Any other version gets the multi-mesh layout.
bool singleMeshLayout(const std::string& version)
{
    return version == "0.1" || version == "0.2" || version == "1.2";
}

// ---- Text models ----

std::string number(float value)
{
    char text[32];
    // Nine significant digits are enough for a float to read back as the same value; 0.1f is
    // written as 0.100000001, while 0.5 stays 0.5.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Takes vectors and arrays of floats as well as index lists; a float holds every 16-bit index
// exactly, so indices come out as whole numbers. An empty list gives "[]".
template <typename List>
std::string numbers(const List& values)
{
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i)
        out += (i ? ", " : "") + number(static_cast<float>(values[i]));
    return out + "]";
}

// Nothing is escaped, so names in the table must not contain quotes, backslashes or control
// characters.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Returns the key with its list but without braces, for the caller to place inside an object.
std::string attributesText(const Mesh& mesh)
{
    std::string out = "\"attributes\": [";
    for (std::size_t i = 0; i < mesh.attributes.size(); ++i) {
        const Attribute& a = mesh.attributes[i];
        out += std::string(i ? ", " : "") + "{\"size\": " + std::to_string(a.size) + ", \"type\": " + quoted(a.type) +
            ", \"attribute\": " + quoted(a.name) + "}";
    }
    return out + "]";
}

// Writes a node with its whole subtree. `top` is true only for the nodes textModel passes in, so a
// nested bone loses its skeleton mark here, although binaryNode keeps it.
std::string nodeText(const Node& node, bool top)
{
    std::string out = "{\"id\": " + quoted(node.id);
    if (top && node.skeleton)
        out += ", \"skeleton\": true";
    out += ", \"transform\": " + numbers(node.transform) + ", \"parts\": [";
    for (std::size_t p = 0; p < node.parts.size(); ++p) {
        const NodePart& part = node.parts[p];
        out += std::string(p ? ", " : "") + "{\"meshpartid\": " + quoted(part.meshPart) + ", \"materialid\": " + quoted(part.material);
        // The bones key is left out for a part without bones, while parts and children are written
        // even when empty.
        if (!part.bones.empty()) {
            out += ", \"bones\": [";
            for (std::size_t b = 0; b < part.bones.size(); ++b)
                out += std::string(b ? ", " : "") + "{\"node\": " + quoted(part.bones[b].name) + ", \"transform\": " +
                    numbers(part.bones[b].pose) + "}";
            out += "]";
        }
        out += "}";
    }
    out += "], \"children\": [";
    for (std::size_t c = 0; c < node.children.size(); ++c)
        out += (c ? ", " : "") + nodeText(node.children[c], false);
    return out + "]}";
}

// Writes a bone with all bones below it; the recursion ends at a bone with no children, which gets
// an empty list.
std::string hierarchyText(const Hierarchy& bone)
{
    std::string out = "{\"id\": " + quoted(bone.id) + ", \"tansform\": " + numbers(bone.transform) + ", \"children\": [";
    for (std::size_t c = 0; c < bone.children.size(); ++c)
        out += (c ? ", " : "") + hierarchyText(bone.children[c]);
    return out + "]}";
}

// Builds the whole file as one string. The version decides the form of the meshes and materials,
// whether nodes are written, and the name of the animation key; the skin looks the same in all
// versions.
std::string textModel(const Model& model, const std::string& version)
{
    const bool single = singleMeshLayout(version);
    // Version "1.2" is written as the number pair [1, 2], every other one as a string such as
    // "0.5".
    std::string out = "{\n\"version\": " + (version == "1.2" ? std::string("[1, 2]") : quoted(version));
    if (single) {
        // Only the first mesh and its first part fit this layout. vertexsize counts floats and not
        // vertices: the quad has 4 vertices and writes 20.
        const Mesh& mesh = model.meshes[0];
        out += ",\n\"mesh\": [{" + attributesText(mesh) + ", \"body\": [{\"vertexsize\": " + std::to_string(mesh.vertices.size()) +
            ", \"vertices\": " + numbers(mesh.vertices) + ", \"indexnum\": " + std::to_string(mesh.parts[0].indices.size()) +
            ", \"indices\": " + numbers(mesh.parts[0].indices) + "}]}]";
        // Version "1.2" names one texture file for the whole model; "0.2" names one for each
        // material.
        if (version == "1.2") {
            out += ",\n\"material\": [{\"base\": [{\"filename\": " + quoted(model.materials[0].textures[0].file) + "}]}]";
        } else {
            out += ",\n\"material\": [";
            for (std::size_t m = 0; m < model.materials.size(); ++m)
                out += std::string(m ? ", " : "") + "{\"textures\": " + quoted(model.materials[m].textures[0].file) + "}";
            out += "]";
        }
    } else {
        out += ",\n\"meshes\": [";
        for (std::size_t m = 0; m < model.meshes.size(); ++m) {
            const Mesh& mesh = model.meshes[m];
            out += std::string(m ? ", " : "") + "{" + attributesText(mesh) + ", \"vertices\": " + numbers(mesh.vertices) + ", \"parts\": [";
            // The text form gives each part its box at every multi-mesh version, whereas the
            // binary form has none at "0.5".
            for (std::size_t p = 0; p < mesh.parts.size(); ++p)
                out += std::string(p ? ", " : "") + "{\"id\": " + quoted(mesh.parts[p].id) + ", \"indices\": " +
                    numbers(mesh.parts[p].indices) + ", \"aabb\": " + numbers(partBox(mesh, mesh.parts[p])) + "}";
            out += "]}";
        }
        out += "],\n\"materials\": [";
        for (std::size_t m = 0; m < model.materials.size(); ++m) {
            out += std::string(m ? ", " : "") + "{\"id\": " + quoted(model.materials[m].id) + ", \"textures\": [";
            const auto& textures = model.materials[m].textures;
            for (std::size_t t = 0; t < textures.size(); ++t)
                out += std::string(t ? ", " : "") + "{\"filename\": " + quoted(textures[t].file) + ", \"type\": " + quoted(textures[t].type) +
                    ", \"wrapModeU\": " + quoted(textures[t].wrapU) + ", \"wrapModeV\": " + quoted(textures[t].wrapV) + "}";
            out += "]}";
        }
        out += "],\n\"nodes\": [";
        for (std::size_t n = 0; n < model.nodes.size(); ++n)
            out += (n ? ",\n  " : "") + nodeText(model.nodes[n], true);
        out += "]";
    }
    // The skin list holds two unlike objects: first the bones with their bind shapes, then the
    // root of the bone tree.
    if (model.hasSkin) {
        out += ",\n\"skin\": [{\"bones\": [";
        for (std::size_t b = 0; b < model.skin.bones.size(); ++b)
            out += std::string(b ? ", " : "") + "{\"node\": " + quoted(model.skin.bones[b].name) + ", \"bindshape\": " +
                numbers(model.skin.bones[b].pose) + "}";
        out += "]}, " + hierarchyText(model.skin.root) + "]";
    }
    if (!model.animations.empty()) {
        // The key is singular in the single-mesh layouts. All animations are written here at any
        // version, while a single-mesh binary takes only the first.
        out += std::string(",\n\"") + (single ? "animation" : "animations") + "\": [";
        for (std::size_t a = 0; a < model.animations.size(); ++a) {
            const Animation& animation = model.animations[a];
            out += std::string(a ? ", " : "") + "{\"id\": " + quoted(animation.id) + ", \"length\": " + number(animation.length) + ", \"bones\": [";
            for (std::size_t c = 0; c < animation.curves.size(); ++c) {
                out += std::string(c ? ", " : "") + "{\"boneId\": " + quoted(animation.curves[c].bone) + ", \"keyframes\": [";
                const auto& keys = animation.curves[c].keys;
                for (std::size_t k = 0; k < keys.size(); ++k)
                    out += std::string(k ? ", " : "") + "{\"keytime\": " + number(keys[k].time) + ", \"rotation\": " + numbers(keys[k].rotation) +
                        ", \"scale\": " + numbers(keys[k].scale) + ", \"translation\": " + numbers(keys[k].translation) + "}";
                out += "]}";
            }
            out += "]}";
        }
        out += "]";
    }
    return out + "\n}\n";
}

// ---- Binary models ----

class Bytes {
public:
    // Grows at the end only, so its size is at any moment the file offset of the next byte.
    // binaryModel relies on this for its section offsets.
    std::vector<std::uint8_t> data;

    void u8(std::uint8_t value) { data.push_back(value); }
    // The numbers are copied as they lie in memory, so the file has the byte order of the machine
    // that runs the tool.
    void u16(std::uint16_t value) { raw(&value, 2); }
    void u32(std::uint32_t value) { raw(&value, 4); }
    void f32(float value) { raw(&value, 4); }
    // A 32-bit length and then the characters, with no zero at the end: "quad" takes 4 + 4 = 8
    // bytes.
    void str(const std::string& text)
    {
        u32(static_cast<std::uint32_t>(text.size()));
        raw(text.data(), text.size());
    }
    void matrix(const Matrix& m)
    {
        for (float value : m)
            f32(value);
    }
    void raw(const void* bytes, std::size_t size)
    {
        const auto* from = static_cast<const std::uint8_t*>(bytes);
        data.insert(data.end(), from, from + size);
    }
    // Overwrites four bytes that are already there. `at` has to be a position noted just before a
    // placeholder was written with u32.
    void patch(std::size_t at, std::uint32_t value) { std::memcpy(data.data() + at, &value, 4); }
};

// Writes a node before its children, and each list after its own count, so the tree can be rebuilt
// in one pass from front to back.
void binaryNode(Bytes& out, const Node& node)
{
    out.str(node.id);
    out.u8(node.skeleton ? 1 : 0);
    out.matrix(node.transform);
    out.u32(static_cast<std::uint32_t>(node.parts.size()));
    for (const NodePart& part : node.parts) {
        out.str(part.meshPart);
        out.str(part.material);
        out.u32(static_cast<std::uint32_t>(part.bones.size()));
        for (const Bone& bone : part.bones) {
            out.str(bone.name);
            out.matrix(bone.pose);
        }
        // One UV mapping of one entry, which the loader passes over.
        out.u32(1);
        out.u32(1);
        out.u32(0);
    }
    out.u32(static_cast<std::uint32_t>(node.children.size()));
    for (const Node& child : node.children)
        binaryNode(out, child);
}

// Writes one link for every bone below `parent`, each before the links of its own children; the
// root itself gets none. The strip gives bone1 under root, then bone2 under bone1, and a count of
// 2.
void binaryLinks(Bytes& out, const Hierarchy& parent, std::uint32_t& count)
{
    for (const Hierarchy& child : parent.children) {
        out.str(child.id);
        out.str(parent.id);
        out.matrix(child.transform);
        ++count;
        binaryLinks(out, child, count);
    }
}

// Writes the header, a table of sections with empty offsets, and then the sections, each of which
// fills in its own offset as it begins. The table and the bodies have to agree in number and
// order.
std::vector<std::uint8_t> binaryModel(const Model& model, const std::string& version)
{
    const bool single = singleMeshLayout(version);
    const bool flagged = !single;
    struct Section {
        std::string id;
        std::uint32_t type;
    };
    // Type 34 is the mesh section, 16 the materials, 2 the nodes, 36 the skin and 3 an animation.
    // The strip has four sections at "0.1" and five at "0.9", where the nodes are added.
    std::vector<Section> sections{{model.name, 34}, {model.name, 16}};
    if (!single)
        sections.push_back({model.name, 2});
    if (model.hasSkin)
        sections.push_back({model.name, 36});
    // Every animation is a section of its own, but a single-mesh file holds only the first. The
    // multi-mesh versions add a suffix to the id, so "walk" becomes "walkanimation" in the table
    // and stays "walk" in the section.
    for (std::size_t a = 0; a < model.animations.size() && (!single || a == 0); ++a)
        sections.push_back({single ? model.animations[a].id : model.animations[a].id + "animation", 3});

    Bytes out;
    // Four bytes, because the zero that ends the literal is written as well.
    out.raw("M3B", 4);
    const auto dot = version.find('.');
    // The parts before and after the dot become one byte each: "0.9" gives 0 and 9.
    out.u8(static_cast<std::uint8_t>(std::stoi(version.substr(0, dot))));
    out.u8(static_cast<std::uint8_t>(std::stoi(version.substr(dot + 1))));
    out.u32(static_cast<std::uint32_t>(sections.size()));
    std::vector<std::size_t> offsets;
    for (const Section& s : sections) {
        out.str(s.id);
        out.u32(s.type);
        // Noted before the placeholder is written, so that it points at the placeholder itself.
        offsets.push_back(out.data.size());
        out.u32(0);
    }
    std::size_t next = 0;
    // Marks the start of the next section by putting the current size into the next open offset.
    // It does not know which section is meant, so a call left out or made in another order would
    // give later sections the wrong offsets.
    const auto begin = [&] { out.patch(offsets[next++], static_cast<std::uint32_t>(out.data.size())); };

    begin(); // meshes
    if (single) {
        const Mesh& mesh = model.meshes[0];
        out.u32(static_cast<std::uint32_t>(mesh.attributes.size()));
        for (const Attribute& a : mesh.attributes) {
            // Here the usage code comes before the size and no names are written; the multi-mesh
            // layout below puts the size first and then the type and name as text.
            out.u32(a.usage);
            out.u32(static_cast<std::uint32_t>(a.size));
        }
        out.u32(static_cast<std::uint32_t>(mesh.vertices.size()));
        for (float v : mesh.vertices)
            out.f32(v);
        out.u32(static_cast<std::uint32_t>(mesh.parts[0].indices.size()));
        for (std::uint16_t i : mesh.parts[0].indices)
            out.u16(i);
    } else {
        // Versions up to "0.5" have no part boxes. From "0.6" on, six floats follow the indices of
        // each part, the minimum corner and then the maximum.
        const bool boxes = !(version == "0.3" || version == "0.4" || version == "0.5");
        out.u32(static_cast<std::uint32_t>(model.meshes.size()));
        for (const Mesh& mesh : model.meshes) {
            out.u32(static_cast<std::uint32_t>(mesh.attributes.size()));
            for (const Attribute& a : mesh.attributes) {
                out.u32(static_cast<std::uint32_t>(a.size));
                out.str(a.type);
                out.str(a.name);
            }
            out.u32(static_cast<std::uint32_t>(mesh.vertices.size()));
            for (float v : mesh.vertices)
                out.f32(v);
            out.u32(static_cast<std::uint32_t>(mesh.parts.size()));
            for (const Part& part : mesh.parts) {
                out.str(part.id);
                out.u32(static_cast<std::uint32_t>(part.indices.size()));
                for (std::uint16_t i : part.indices)
                    out.u16(i);
                if (boxes)
                    for (float corner : partBox(mesh, part))
                        out.f32(corner);
            }
        }
    }

    begin(); // materials
    // The oldest form is a bare file name without a count, so it can name only one texture; "0.2"
    // puts a count before its names.
    if (version == "0.1") {
        out.str(model.materials[0].textures[0].file);
    } else if (version == "0.2") {
        out.u32(static_cast<std::uint32_t>(model.materials.size()));
        for (const Material& material : model.materials)
            out.str(material.textures[0].file);
    } else {
        out.u32(static_cast<std::uint32_t>(model.materials.size()));
        for (const Material& material : model.materials) {
            out.str(material.id);
            // Material has no field for these fourteen values, so every material gets the same
            // ones. The text form does not write them.
            for (float colour : {0.2f, 0.2f, 0.2f, 0.8f, 0.8f, 0.8f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f})
                out.f32(colour);
            out.u32(static_cast<std::uint32_t>(material.textures.size()));
            for (const Texture& texture : material.textures) {
                out.str(texture.id);
                out.str(texture.file);
                for (float mapping : {0.0f, 0.0f, 1.0f, 1.0f})
                    out.f32(mapping);
                out.str(texture.type);
                out.str(texture.wrapU);
                out.str(texture.wrapV);
            }
        }
    }

    // Has to match the condition under which the section was entered in the table; otherwise the
    // offsets shift.
    if (!single) {
        begin(); // nodes
        out.u32(static_cast<std::uint32_t>(model.nodes.size()));
        for (const Node& node : model.nodes)
            binaryNode(out, node);
    }

    if (model.hasSkin) {
        begin();
        // The section starts with the name of the first bone and an identity matrix, ahead of the
        // bone list in which that bone appears again.
        out.str(model.skin.bones[0].name);
        out.matrix(identity);
        out.u32(static_cast<std::uint32_t>(model.skin.bones.size()));
        for (const Bone& bone : model.skin.bones) {
            out.str(bone.name);
            out.matrix(bone.pose);
        }
        out.str(model.skin.root.id);
        out.matrix(model.skin.root.transform);
        // The number of links is known only after the tree has been walked, so a zero holds its
        // place and is replaced afterwards.
        const std::size_t countAt = out.data.size();
        out.u32(0);
        std::uint32_t links = 0;
        binaryLinks(out, model.skin.root, links);
        out.patch(countAt, links);
    }

    // The same condition as in the section table above; the two have to change together.
    for (std::size_t a = 0; a < model.animations.size() && (!single || a == 0); ++a) {
        begin();
        const Animation& animation = model.animations[a];
        out.str(animation.id);
        out.f32(animation.length);
        out.u32(static_cast<std::uint32_t>(animation.curves.size()));
        for (const Curve& curve : animation.curves) {
            out.str(curve.bone);
            out.u32(static_cast<std::uint32_t>(curve.keys.size()));
            for (const Key& key : curve.keys) {
                out.f32(key.time);
                // The multi-mesh versions put this byte between the time and the values, so a key
                // takes 45 bytes there and 44 in the single-mesh layouts. All three values follow
                // in both cases.
                if (flagged)
                    out.u8(0x07);
                for (float v : key.rotation)
                    out.f32(v);
                for (float v : key.scale)
                    out.f32(v);
                for (float v : key.translation)
                    out.f32(v);
            }
        }
    }
    return out.data;
}

bool writeFile(const std::string& path, const void* bytes, std::size_t size)
{
    // Binary mode keeps the bytes as they are, line ends included, and an existing file is
    // replaced. If the file does not open, the write does nothing and good() gives false.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return out.good();
}

// Joins the path by plain concatenation, so the folder has to end in a slash and the name comes
// without its extension, which follows from the form.
bool writeModel(const std::string& folder, const std::string& name, const Model& model, const std::string& version, bool binary)
{
    if (binary) {
        const auto bytes = binaryModel(model, version);
        return writeFile(folder + name + ".m3b", bytes.data(), bytes.size());
    }
    const std::string text = textModel(model, version);
    return writeFile(folder + name + ".m3t", text.data(), text.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: vandrel_modelgen <models folder> <sample art folder>\n");
        return 2;
    }
    // The slash is added here because writeModel does not add one; a doubled slash does no harm in
    // a path.
    const std::string models = std::string(argv[1]) + "/";
    const std::string art = std::string(argv[2]) + "/";
    // Creates missing parent folders too and accepts a folder that exists; on an error it throws,
    // before any model is written.
    std::filesystem::create_directories(models);
    std::filesystem::create_directories(art);
    bool ok = true;
    // The version is part of the file name, so the strip gives strip-0.1.m3b and strip-1.2.m3t.
    // Where both forms list the same version, only the extension differs.
    for (const Model& model : sampleModels()) {
        // The write stands to the left of `&& ok` below so that it still runs after an earlier
        // failure; the other way round, the first failure would skip all later files.
        for (const std::string& version : model.binaryVersions)
            ok = writeModel(models, model.name + "-" + version, model, version, true) && ok;
        for (const std::string& version : model.textVersions)
            ok = writeModel(models, model.name + "-" + version, model, version, false) && ok;
    }
    // The program's own model goes into the art folder under a name without a version.
    ok = writeModel(art, "debris", debrisModel(), "0.9", true) && ok;
    if (!ok) {
        std::fprintf(stderr, "vandrel_modelgen: could not write the models into %s and %s\n", models.c_str(), art.c_str());
        return 1;
    }
    return 0;
}
