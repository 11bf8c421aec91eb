// ax::Bundle3D: reads one model file and fills the model records on request. Text models
// (".m3t", JSON) and binary models (".m3b") are loaded with `load` and then asked for meshes,
// materials, nodes, the skin and animations; the file's version text picks the reader of each
// request. OBJ files are imported whole by the static `loadObj`.
//
// Every failure is a false result (or a missing node); nothing is logged. Bad input never reads
// outside the file, never allocates more than the file could describe, and never builds an index
// that points past its mesh's vertices.
#pragma once

#include "3d/Bundle3DData.h"
#include "3d/BundleReader.h"
#include "base/Data.h"
#include "base/RefPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ax {

class Bundle3D {
public:
    /// Section types of the binary reference table.
    enum SectionType : std::uint32_t {
        NODES = 2,
        ANIMATIONS = 3,
        MATERIALS = 16,
        MESHES = 34,
        SKIN = 36,
    };

    /// One entry of the binary reference table.
    struct Reference {
        std::string id;
        std::uint32_t type = 0;
        std::uint32_t offset = 0;
    };

    // --- Life -----------------------------------------------------------------------------------

    static Bundle3D* createBundle();
    /// Deletes the loader; null is ignored.
    static void destroyBundle(Bundle3D* bundle);

    Bundle3D();
    Bundle3D(const Bundle3D&) = delete;
    Bundle3D& operator=(const Bundle3D&) = delete;
    virtual ~Bundle3D();

    // --- Requests -------------------------------------------------------------------------------

    /// Forgets the loaded content; the last path and the version stay.
    virtual void clear();
    /// Loads a ".m3t" or ".m3b" file (extension compared lower-cased). The same path as the last
    /// successful load succeeds without reading again.
    virtual bool load(std::string_view path);
    /// Resets `skin` and reads the model's skin (a text model has one; `id` is ignored there).
    virtual bool loadSkin(std::string_view id, SkinData& skin);
    /// Resets `animation` and reads the animation of that id (the first with an empty id).
    virtual bool loadAnimation(std::string_view id, AnimationData& animation);
    /// Deletes the list's meshes, then reads the meshes. False when a mesh is broken: a required
    /// member missing, a count beyond the file, an index at or past its mesh's vertex count.
    virtual bool loadMeshes(MeshDatas& meshes);
    /// Appends the model's node trees; a node that cannot be read leaves an empty entry. True.
    virtual bool loadNodes(NodeDatas& nodes);
    /// Empties the list, then reads the materials.
    virtual bool loadMaterials(MaterialDatas& materials);

    // --- Static helpers -------------------------------------------------------------------------

    /// Imports an OBJ file and its material libraries (read through the file utilities): one mesh
    /// and one node per shape, one material per material ("1", "2", ...), one part per shape and
    /// material. A null `materialFolder` means the OBJ's folder. Any error or warning of the OBJ
    /// reader, or a shape with more vertices than 16-bit indices address, fails with all three
    /// containers empty.
    static bool loadObj(MeshDatas& meshes, MaterialDatas& materials, NodeDatas& nodes, std::string_view path,
                        const char* materialFolder = nullptr);
    /// The box of the vertices the index list uses (stride in bytes); the caller keeps every index
    /// within `vertices`.
    static AABB computeAABB(const std::vector<float>& vertices, int stride, const IndexArray& indices);
    /// Backend vertex format of a type name ("GL_FLOAT", ...) and a component count.
    static int parseVertexFormat(std::string_view type, int count);
    /// Vertex attribute kind of a name ("VERTEX_ATTRIB_POSITION", ...); -1 for another name.
    static int parseVertexAttribute(std::string_view name);
    /// Texture kind of a name ("DIFFUSE", ...), compared exactly; UNKNOWN for another name.
    static TextureKind parseTextureKind(std::string_view name);

    /// The version text of the loaded file ("0.9", "1.2", ...).
    const std::string& getVersion() const { return version; }

    /// Deepest node tree the readers build; deeper nodes are left out.
    static constexpr int maximumTreeDepth = 256;

protected:
    struct TextModel;

    // Text models (".m3t").
    bool loadJson(std::string_view path);
    bool loadMeshDatasJson(MeshDatas& meshes);
    bool loadMeshDataJson_0_1(MeshDatas& meshes);
    bool loadMaterialsJson(MaterialDatas& materials);
    bool loadMaterialDataJson_0_1(MaterialDatas& materials);
    bool loadMaterialDataJson_0_2(MaterialDatas& materials);
    bool loadNodesJson(NodeDatas& nodes);
    bool loadSkinDataJson(SkinData& skin);
    bool loadAnimationDataJson(std::string_view id, AnimationData& animation);

    // Binary models (".m3b").
    bool loadM3b(std::string_view path);
    bool seekToSection(std::uint32_t type);
    bool readM3bMeshesFirstLayout(MeshDatas& meshes);
    bool readM3bMeshes(MeshDatas& meshes);
    bool readM3bMaterialsFirstLayout(MaterialDatas& materials);
    bool readM3bMaterialsSecondLayout(MaterialDatas& materials);
    bool readM3bMaterials(MaterialDatas& materials);
    bool readM3bNodes(NodeDatas& nodes);
    std::unique_ptr<NodeData> readM3bNode(bool onlyNode, int depth, bool& skeleton, bool& broken);
    bool readM3bSkin(SkinData& skin);
    bool readM3bAnimation(std::string_view id, AnimationData& animation);

    // Both forms.
    /// The node trees of versions "0.1", "0.2" and "1.2", built from the skin.
    void buildNodesFromSkin(NodeDatas& nodes);
    /// "0.1" to "0.6": skinned and only nodes get the identity instead of their stored transform.
    bool versionKeepsIdentityTransforms() const;
    bool isOldLayout() const { return version == "0.1" || version == "0.2" || version == "1.2"; }

    std::string directory;
    std::string lastPath;
    std::string version;
    std::unique_ptr<TextModel> text;
    Data m3bData;
    RefPtr<BundleReader> m3bReader;
    std::vector<Reference> references;
    bool isBinary = false;
};

} // namespace ax
