// ax::MeshRenderer: the scene node that shows a 3D model (".m3b", ".m3t" or ".obj"). It loads the
// model through ax::Bundle3D, turns the records into GPU vertex and index data, meshes, a skeleton
// with skins, child renderers and attach nodes, gives each mesh a built-in material chosen from
// its vertex attributes (lit variants while a light of its mask is in the running scene), and
// draws one command per mesh pass. Loaded models stay in ax::MeshRendererCache, keyed by the path
// as given, so later renderers of the model share its GPU buffers and read no file.
//
// An empty renderer (create()) is a plain container whose visit marks everything below it 3D:
// the commands of its subtree join the renderer's 3D queues, ordered by depth.
#pragma once

#include "2d/BlendProtocol.h"
#include "3d/Bundle3DData.h"
#include "base/AABB.h"
#include "base/Mat4.h"
#include "base/Node.h"
#include "renderer/backend/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ax {

class AttachNode;
class Material;
class Mesh;
class MeshVertexData;
class MeshIndexData;
class Skeleton3D;

namespace backend {
class ProgramState;
}

/// One cached model: its GPU data, one program state per mesh of the first renderer (null for a
/// mesh without material), and the node and material records the later renderers are built from.
struct MeshRendererData {
    std::vector<MeshVertexData*> vertexDatas;        // retained
    std::vector<backend::ProgramState*> programStates; // retained, entries may be null
    std::unique_ptr<NodeDatas> nodeDatas;
    std::unique_ptr<MaterialDatas> materialDatas;

    MeshRendererData() = default;
    MeshRendererData(const MeshRendererData&) = delete;
    MeshRendererData& operator=(const MeshRendererData&) = delete;
    ~MeshRendererData();
};

/// The process-wide model cache, keyed by the model path exactly as given. Main thread only.
class MeshRendererCache {
public:
    static MeshRendererCache* getInstance();
    /// Empties the cache and forgets the instance (the GPU data goes with a driver's end).
    static void destroyInstance();

    /// The cached model of the path, or null.
    MeshRendererData* getMeshData(std::string_view key) const;
    /// Files the model under the key; when the key is taken the old entry stays, the given data
    /// is freed and the result is false.
    bool addMeshData(std::string_view key, std::unique_ptr<MeshRendererData> data);
    std::size_t size() const { return _entries.size(); }

private:
    MeshRendererCache();
    std::unordered_map<std::string, std::unique_ptr<MeshRendererData>> _entries;
};

class MeshRenderer : public Node, public BlendProtocol {
public:
    // --- Creation -------------------------------------------------------------------------------

    /// An empty renderer: a container node.
    static MeshRenderer* create();
    /// A renderer of the model, or null when it cannot be loaded. Without a texture path, a model
    /// that names no texture gets the image beside it with the extension ".png" (the dummy texture
    /// when there is none).
    static MeshRenderer* create(std::string_view modelPath, std::string_view texturePath = {});
    /// Loads the model (from the cache when it holds the path), replacing the meshes, vertex
    /// datas, skeleton and attach nodes.
    bool initWithFile(std::string_view modelPath);
    bool init() override;
    ~MeshRenderer() override;

    // --- Content --------------------------------------------------------------------------------

    const std::vector<Mesh*>& getMeshes() const { return _meshes; }
    std::size_t getMeshCount() const { return _meshes.size(); }
    Mesh* getMeshByIndex(std::size_t index) const { return index < _meshes.size() ? _meshes[index] : nullptr; }
    /// The first mesh of that name, or null.
    Mesh* getMeshByName(std::string_view name) const;
    const std::vector<MeshVertexData*>& getMeshVertexDatas() const { return _meshVertexDatas; }
    Skeleton3D* getSkeleton() const { return _skeleton; }
    /// The attach node of the bone (made on first request), or null without such a bone.
    AttachNode* getAttachNode(std::string_view boneName);
    void removeAllAttachNodes();
    /// How many DIFFUSE and NORMAL textures the model's materials gave.
    std::uint16_t getTextureCount() const { return _textureCount; }

    // --- Looks ----------------------------------------------------------------------------------

    /// The texture cache's image of the path becomes every mesh's DIFFUSE texture (the dummy
    /// texture when it cannot be read).
    void setTexture(std::string_view path);
    virtual void setCullFace(backend::CullMode side);
    void setCullFaceEnabled(bool enabled);
    void setBlendFunc(const BlendFunc& blend) override;
    const BlendFunc& getBlendFunc() const override { return _blend; }
    std::uint32_t getLightMask() const { return _lightMask; }
    void setLightMask(std::uint32_t mask) { _lightMask = mask; }
    bool isForceDepthWrite() const { return _forceDepthWrite; }
    void setForceDepthWrite(bool force) { _forceDepthWrite = force; }
    /// Whether the meshes carry the lit built-in materials.
    bool materialsUseLight() const { return _materialsUseLight; }
    /// Makes transparent meshes write depth from now on, then runs the action.
    Action* runAction(Action* action) override;
    /// Every mesh gets a material made from the state; the built-in material switch stays.
    bool setProgramState(backend::ProgramState* programState, bool ownPS = false) override;

    // --- Box ------------------------------------------------------------------------------------

    /// The world-space box of the visible meshes, recomputed when the world transform changed or
    /// after onAABBDirty.
    const AABB& getAABB() const;
    void onAABBDirty() { _aabbDirty = true; }
    /// The box's x and y extent.
    Rect getBoundingBox() const override;

    // --- Drawing --------------------------------------------------------------------------------

    /// A node visit that marks the subtree 3D (flag 8) for its commands.
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    using Node::visit;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using Node::draw;

protected:
    MeshRenderer() = default;

    /// Gives every mesh the built-in material its vertex data's attributes call for.
    void chooseBuiltInMaterials(bool useLight);
    bool loadFromCache(std::string_view modelPath);
    static bool loadModelFile(std::string_view path, NodeDatas& nodeDatas, MeshDatas& meshDatas,
                              MaterialDatas& materialDatas);
    void buildFromData(const NodeDatas& nodeDatas, const MeshDatas& meshDatas, const MaterialDatas& materialDatas);
    Node* createNode(const NodeData& nodeData, Node* parent, const MaterialDatas& materialDatas, bool single);
    MeshRenderer* createChildRenderer(const NodeData& nodeData, const ModelData& part,
                                      const MaterialDatas& materialDatas);
    void createAttachedRenderers(const NodeData& nodeData, const MaterialDatas& materialDatas, int depth);

private:
    MeshIndexData* findMeshPart(std::string_view meshPartId) const;
    Mesh* makeMesh(const NodeData& nodeData, const ModelData& part);
    /// The part's textures onto the mesh; counter and hint go to this (the building) renderer.
    void applyPartTextures(Mesh& mesh, const ModelData& part, const MaterialDatas& materialDatas);
    void clearContent();
    void applyTextureToMeshes(class Texture2D* texture);

    Skeleton3D* _skeleton = nullptr;                 // retained
    std::vector<MeshVertexData*> _meshVertexDatas;   // retained
    std::unordered_map<std::string, AttachNode*> _attachNodes; // also node children
    BlendFunc _blend{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    std::vector<Mesh*> _meshes; // retained
    mutable AABB _aabb;
    mutable Mat4 _aabbTransform;
    std::uint32_t _lightMask = 0xFFFFFFFFu;
    mutable bool _aabbDirty = true;
    bool _materialsUseLight = false;
    bool _forceDepthWrite = false;
    bool _useBuiltInMaterials = true;
    bool _transparentHint = false;
    std::uint16_t _textureCount = 0;
};

} // namespace ax
