// Building a renderer from model records: every mesh becomes vertex data (shared through the
// cache); the skeleton nodes become one skeleton; each drawable node becomes either meshes of this
// renderer (a model of one node, or a part with bones) or a child renderer of its own, placed by
// the node's transform; skeleton nodes with parts hang their child renderers on attach nodes.
// A renderer built from the cache repeats only the node walk, giving its meshes clones of the
// cached program states instead of choosing materials again.
#include "3d/MeshRenderer.h"

#include "3d/AttachNode.h"
#include "3d/Bundle3D.h"
#include "3d/Mesh.h"
#include "3d/MeshMaterial.h"
#include "3d/MeshSkin.h"
#include "3d/MeshVertexData.h"
#include "3d/Skeleton3D.h"
#include "3d/Light3D.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "platform/FileUtils.h"
#include "renderer/Material.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/ProgramState.h"

#include <cstring>

namespace ax {

namespace meshrenderer {

TextureCache* textureCache() { return Director::getInstance()->getTextureCache(); }

// Splits the matrix into translation, rotation and scale, because the node keeps these apart; a
// shear in the matrix has no place in them.
void placeNode(Node& node, const Mat4& transform)
{
    Vec3 scale(1.0f, 1.0f, 1.0f);
    Vec3 translation;
    Quaternion rotation;
    transform.decompose(&scale, &rotation, &translation);
    node.setPosition3D(translation);
    node.setRotationQuat(rotation);
    node.setScaleX(scale.x);
    node.setScaleY(scale.y);
    node.setScaleZ(scale.z);
}

MeshRendererCache*& cacheInstance()
{
    static MeshRendererCache* instance = nullptr;
    return instance;
}

} // namespace meshrenderer

// --- Cache --------------------------------------------------------------------------------------

MeshRendererData::~MeshRendererData()
{
    for (MeshVertexData* data : vertexDatas)
        data->release();
    // Entries may be null: a mesh without a usable pass leaves one to keep the indices in step
    // with the meshes.
    for (backend::ProgramState* state : programStates) {
        if (state != nullptr)
            state->release();
    }
}

MeshRendererCache::MeshRendererCache() { _entries.max_load_factor(0.5f); }

MeshRendererCache* MeshRendererCache::getInstance()
{
    MeshRendererCache*& instance = meshrenderer::cacheInstance();
    if (instance == nullptr)
        instance = new MeshRendererCache();
    return instance;
}

// Renderers that are already built hold their own references to the vertex data and keep working;
// the next getInstance starts with an empty cache.
void MeshRendererCache::destroyInstance()
{
    MeshRendererCache*& instance = meshrenderer::cacheInstance();
    delete instance;
    instance = nullptr;
}

MeshRendererData* MeshRendererCache::getMeshData(std::string_view key) const
{
    const auto found = _entries.find(std::string(key));
    return found != _entries.end() ? found->second.get() : nullptr;
}

bool MeshRendererCache::addMeshData(std::string_view key, std::unique_ptr<MeshRendererData> data)
{
    // A taken key keeps its entry; `data` is freed on the way out.
    return _entries.try_emplace(std::string(key), std::move(data)).second;
}

// --- Creation -----------------------------------------------------------------------------------

MeshRenderer* MeshRenderer::create()
{
    auto* renderer = new MeshRenderer();
    if (!renderer->init()) {
        delete renderer;
        return nullptr;
    }
    renderer->autorelease();
    return renderer;
}

// Returns null when the model cannot be loaded. A texture path given by the caller replaces what
// the model brought along; without one, a model that loaded no texture of its own tries an image
// of the same name beside it.
MeshRenderer* MeshRenderer::create(std::string_view modelPath, std::string_view texturePath)
{
    auto* renderer = new MeshRenderer();
    if (!renderer->init() || !renderer->initWithFile(modelPath)) {
        delete renderer;
        return nullptr;
    }
    if (!texturePath.empty()) {
        renderer->applyTextureToMeshes(meshrenderer::textureCache()->addImage(texturePath));
    } else if (renderer->_textureCount == 0 && !modelPath.empty()) {
        const auto dot = modelPath.rfind('.');
        if (dot != std::string_view::npos) {
            // "models/ship.obj" gives "models/ship.png"; the search for the last dot keeps earlier
            // dots in the path.
            const std::string beside = std::string(modelPath.substr(0, dot)) + ".png";
            renderer->applyTextureToMeshes(meshrenderer::textureCache()->addImage(beside));
        }
    }
    renderer->setContentSize(renderer->getBoundingBox().size);
    renderer->autorelease();
    return renderer;
}

bool MeshRenderer::init() { return Node::init(); }

MeshRenderer::~MeshRenderer()
{
    clearContent();
}

// Shared by the destructor and initWithFile, so it leaves the lists empty and the skeleton null
// and can run on a renderer that holds nothing.
void MeshRenderer::clearContent()
{
    for (Mesh* mesh : _meshes)
        mesh->release();
    _meshes.clear();
    for (MeshVertexData* data : _meshVertexDatas)
        data->release();
    _meshVertexDatas.clear();
    if (_skeleton != nullptr)
        _skeleton->release();
    _skeleton = nullptr;
    // The attach nodes follow bones of the skeleton just released and so go with it.
    removeAllAttachNodes();
}

bool MeshRenderer::initWithFile(std::string_view modelPath)
{
    _aabbDirty = true;
    clearContent();
    if (loadFromCache(modelPath))
        return true;

    // Held by pointer because the nodes and materials move into the cache entry at the end, while
    // the mesh records are dropped once the vertex data is built.
    auto meshDatas = std::make_unique<MeshDatas>();
    auto materialDatas = std::make_unique<MaterialDatas>();
    auto nodeDatas = std::make_unique<NodeDatas>();
    if (!loadModelFile(modelPath, *nodeDatas, *meshDatas, *materialDatas))
        return false;
    buildFromData(*nodeDatas, *meshDatas, *materialDatas);

    auto data = std::make_unique<MeshRendererData>();
    for (MeshVertexData* vertexData : _meshVertexDatas) {
        vertexData->retain();
        data->vertexDatas.push_back(vertexData);
    }
    for (Mesh* mesh : _meshes) {
        backend::ProgramState* state = nullptr;
        if (Material* material = mesh->getMaterial(); material != nullptr && material->getTechnique() != nullptr &&
                                                      material->getTechnique()->getPassCount() > 0)
            state = material->getTechnique()->getPassByIndex(0)->getProgramState();
        if (state != nullptr)
            state->retain();
        // Pushed even when null: loadFromCache gives state i to mesh i, so a skipped mesh would
        // shift the states of those after it.
        data->programStates.push_back(state);
    }
    data->nodeDatas = std::move(nodeDatas);
    data->materialDatas = std::move(materialDatas);
    MeshRendererCache::getInstance()->addMeshData(modelPath, std::move(data));
    setContentSize(getBoundingBox().size);
    return true;
}

bool MeshRenderer::loadModelFile(std::string_view path, NodeDatas& nodeDatas, MeshDatas& meshDatas,
                                 MaterialDatas& materialDatas)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    const std::string extension = files->getFileExtension(path);
    // The three supported extensions have four characters with their dot, and an empty full path
    // means the file was not found.
    if (extension.size() != 4 || fullPath.empty())
        return false;
    if (extension == ".obj")
        return Bundle3D::loadObj(meshDatas, materialDatas, nodeDatas, fullPath);
    if (extension != ".m3b" && extension != ".m3t")
        return false;
    // Destroyed on every way out of the load, a thrown one (memory running out) included.
    const std::unique_ptr<Bundle3D, void (*)(Bundle3D*)> bundle(Bundle3D::createBundle(), &Bundle3D::destroyBundle);
    return bundle->load(fullPath) && bundle->loadMeshes(meshDatas) && bundle->loadMaterials(materialDatas) &&
           bundle->loadNodes(nodeDatas);
}

// The order matters: makeMesh looks up its part in the vertex data and builds its skin on the
// skeleton, so both must exist before the node walk, and the materials come last because they go
// to the meshes which that walk made.
void MeshRenderer::buildFromData(const NodeDatas& nodeDatas, const MeshDatas& meshDatas,
                                 const MaterialDatas& materialDatas)
{
    for (const auto& meshData : meshDatas.meshDatas) {
        if (meshData == nullptr)
            continue;
        MeshVertexData* vertexData = MeshVertexData::create(*meshData);
        vertexData->retain();
        _meshVertexDatas.push_back(vertexData);
    }
    _skeleton = Skeleton3D::create(nodeDatas.skeleton);
    _skeleton->retain();
    const bool single = nodeDatas.nodes.size() == 1;
    for (const auto& node : nodeDatas.nodes) {
        if (node != nullptr)
            createNode(*node, this, materialDatas, single);
    }
    for (const auto& node : nodeDatas.skeleton) {
        if (node != nullptr)
            createAttachedRenderers(*node, materialDatas, 0);
    }
    chooseBuiltInMaterials(false);
}

// Returns false when the model is not cached. The vertex data is shared, but the skeleton is made
// anew, since each renderer poses its own bones. The node walk must stay the same as in
// buildFromData, because mesh i is paired with cached state i.
bool MeshRenderer::loadFromCache(std::string_view modelPath)
{
    MeshRendererData* data = MeshRendererCache::getInstance()->getMeshData(modelPath);
    if (data == nullptr)
        return false;
    for (MeshVertexData* vertexData : data->vertexDatas) {
        vertexData->retain();
        _meshVertexDatas.push_back(vertexData);
    }
    _skeleton = Skeleton3D::create(data->nodeDatas->skeleton);
    _skeleton->retain();
    const bool single = data->nodeDatas->nodes.size() == 1;
    for (const auto& node : data->nodeDatas->nodes) {
        if (node != nullptr)
            createNode(*node, this, *data->materialDatas, single);
    }
    for (const auto& node : data->nodeDatas->skeleton) {
        if (node != nullptr)
            createAttachedRenderers(*node, *data->materialDatas, 0);
    }
    for (std::size_t i = 0; i < _meshes.size() && i < data->programStates.size(); ++i) {
        if (data->programStates[i] == nullptr)
            continue;
        // A clone per mesh keeps the uniform values of one renderer apart from another's;
        // setProgramState builds the material on it, after which the reference made here is given
        // back.
        backend::ProgramState* state = data->programStates[i]->clone();
        _meshes[i]->setProgramState(state);
        state->release();
    }
    return true;
}

// --- The node walk ------------------------------------------------------------------------------

MeshIndexData* MeshRenderer::findMeshPart(std::string_view meshPartId) const
{
    for (const MeshVertexData* vertexData : _meshVertexDatas) {
        if (MeshIndexData* part = vertexData->getMeshIndexDataById(meshPartId))
            return part;
    }
    return nullptr;
}

// The mesh is named after the node and not the part, so several parts of one node share a name.
Mesh* MeshRenderer::makeMesh(const NodeData& nodeData, const ModelData& part)
{
    Mesh* mesh = Mesh::create(nodeData.id, findMeshPart(part.meshPartId), nullptr);
    if (_skeleton != nullptr && !part.bones.empty())
        mesh->setSkin(MeshSkin::create(_skeleton, part.bones, part.invBindPoses));
    return mesh;
}

// A part that names a material uses that one, or nothing if the id is unknown. A part without a
// name falls back on the diffuse texture of the first material, with no sampler settings.
void MeshRenderer::applyPartTextures(Mesh& mesh, const ModelData& part, const MaterialDatas& materialDatas)
{
    const auto& materials = materialDatas.materials;
    auto firstOfKind = [](const MaterialData& material, TextureKind kind) -> const TextureData* {
        for (const TextureData& texture : material.textures) {
            if (texture.kind == kind)
                return &texture;
        }
        return nullptr;
    };
    if (!part.materialId.empty() || materials.empty()) {
        const MaterialData* material = nullptr;
        for (const MaterialData& candidate : materials) {
            if (candidate.id == part.materialId) {
                material = &candidate;
                break;
            }
        }
        if (material == nullptr)
            return;
        auto sampled = [](Texture2D* texture, const TextureData& data) {
            backend::SamplerDescriptor sampler;
            sampler.minFilter = sampler.magFilter = backend::SamplerFilter::LINEAR;
            sampler.sAddressMode = static_cast<backend::SamplerAddressMode>(data.wrapModeU);
            sampler.tAddressMode = static_cast<backend::SamplerAddressMode>(data.wrapModeV);
            texture->setTexParameters(sampler);
        };
        if (const TextureData* diffuse = firstOfKind(*material, TextureKind::DIFFUSE)) {
            Texture2D* texture = meshrenderer::textureCache()->addImage(diffuse->filename);
            mesh.setTexture(texture, TextureKind::DIFFUSE, true);
            if (texture != nullptr) {
                // Counts images that really loaded; create looks for a matching image beside the
                // model when the count is still zero.
                ++_textureCount;
                sampled(texture, *diffuse);
            }
            // The TRANSPARENCY texture is not bound; its presence sets the hint that
            // chooseBuiltInMaterials gives to a mesh's first material.
            _transparentHint = firstOfKind(*material, TextureKind::TRANSPARENCY) != nullptr;
        }
        if (const TextureData* normal = firstOfKind(*material, TextureKind::NORMAL)) {
            Texture2D* texture = meshrenderer::textureCache()->addImage(normal->filename);
            mesh.setTexture(texture, TextureKind::NORMAL, true);
            if (texture != nullptr) {
                ++_textureCount;
                sampled(texture, *normal);
            }
        }
        return;
    }
    if (const TextureData* diffuse = firstOfKind(materials.front(), TextureKind::DIFFUSE)) {
        Texture2D* texture = meshrenderer::textureCache()->addImage(diffuse->filename);
        mesh.setTexture(texture, TextureKind::DIFFUSE, true);
        if (texture != nullptr)
            ++_textureCount;
    }
}

// Returns the node that stands for this record and becomes the parent of its children: this
// renderer, the child renderer of the last part, or a plain node.
Node* MeshRenderer::createNode(const NodeData& nodeData, Node* parent, const MaterialDatas& materialDatas, bool single)
{
    Node* standing = nullptr;
    for (const auto& part : nodeData.parts) {
        if (part == nullptr)
            continue;
        // Parts with bones stay in this renderer because its skeleton moves them, and so do the
        // parts of a lone node; a rigid part among several nodes gets a child renderer, which can
        // carry a transform of its own.
        if (!part->bones.empty() || single) {
            if (parent != nullptr && single)
                parent->setName(nodeData.id);
            Mesh* mesh = makeMesh(nodeData, *part);
            mesh->retain();
            _meshes.push_back(mesh);
            // getAABB leaves hidden meshes out, so a mesh that is shown or hidden makes the box
            // stale.
            mesh->setVisibleChangedCallback([this] { onAABBDirty(); });
            applyPartTextures(*mesh, *part, materialDatas);
            meshrenderer::placeNode(*this, nodeData.transform);
            standing = this;
        } else {
            MeshRenderer* child = createChildRenderer(nodeData, *part, materialDatas);
            if (parent != nullptr && child != nullptr)
                parent->addChild(child);
            standing = child;
        }
    }
    // A record without parts still gets a node, because its transform places the children below
    // it.
    if (nodeData.parts.empty()) {
        Node* node = Node::create();
        node->setName(nodeData.id);
        meshrenderer::placeNode(*node, nodeData.transform);
        if (parent != nullptr)
            parent->addChild(node);
        standing = node;
    }
    const bool onlyChild = nodeData.children.size() == 1;
    for (const auto& child : nodeData.children) {
        if (child != nullptr)
            createNode(*child, standing, materialDatas, onlyChild);
    }
    return standing;
}

// The child renderer gets no skeleton; the mesh is made here because findMeshPart searches this
// renderer's vertex data and a skin needs this renderer's skeleton.
MeshRenderer* MeshRenderer::createChildRenderer(const NodeData& nodeData, const ModelData& part,
                                                const MaterialDatas& materialDatas)
{
    auto* child = new MeshRenderer();
    child->init();
    child->setName(nodeData.id);
    Mesh* mesh = makeMesh(nodeData, part);
    applyPartTextures(*mesh, part, materialDatas);
    meshrenderer::placeNode(*child, nodeData.transform);
    if (MeshIndexData* indexData = mesh->getMeshIndexData(); indexData != nullptr && indexData->getMeshVertexData()) {
        indexData->getMeshVertexData()->retain();
        // The child has to list the vertex data itself, because its chooseBuiltInMaterials finds a
        // material only for meshes whose vertex data is in its own list.
        child->_meshVertexDatas.push_back(indexData->getMeshVertexData());
    }
    mesh->retain();
    child->_meshes.push_back(mesh);
    child->autorelease();
    child->chooseBuiltInMaterials(false);
    return child;
}

void MeshRenderer::createAttachedRenderers(const NodeData& nodeData, const MaterialDatas& materialDatas, int depth)
{
    for (const auto& part : nodeData.parts) {
        if (part == nullptr)
            continue;
        AttachNode* attach = getAttachNode(nodeData.id);
        // A node without a bone of its name loses its parts, but the walk still goes on to its
        // children.
        if (attach == nullptr)
            continue;
        if (MeshRenderer* child = createChildRenderer(nodeData, *part, materialDatas))
            attach->addChild(child);
    }
    // Bounds the recursion and with it the stack a very deep tree can use; nodes at the limit
    // still get their parts.
    if (depth >= Bundle3D::maximumTreeDepth)
        return;
    for (const auto& child : nodeData.children) {
        if (child != nullptr)
            createAttachedRenderers(*child, materialDatas, depth + 1);
    }
}

// Makes the attach node on the first request for a bone and returns the same one afterwards, so
// the parts and whatever a caller hangs there share it. Null without a skeleton or a bone of that
// name.
AttachNode* MeshRenderer::getAttachNode(std::string_view boneName)
{
    const std::string key(boneName);
    if (const auto found = _attachNodes.find(key); found != _attachNodes.end())
        return found->second;
    if (_skeleton == nullptr)
        return nullptr;
    Bone3D* bone = _skeleton->getBoneByName(boneName);
    if (bone == nullptr)
        return nullptr;
    AttachNode* attach = AttachNode::create(bone);
    addChild(attach);
    _attachNodes.emplace(key, attach);
    return attach;
}

void MeshRenderer::removeAllAttachNodes()
{
    for (auto& entry : _attachNodes)
        removeChild(entry.second, true);
    _attachNodes.clear();
}

Mesh* MeshRenderer::getMeshByName(std::string_view name) const
{
    for (Mesh* mesh : _meshes) {
        if (mesh->getName() == name)
            return mesh;
    }
    return nullptr;
}

// --- Materials ----------------------------------------------------------------------------------

void MeshRenderer::chooseBuiltInMaterials(bool useLight)
{
    // Remembered so that draw chooses again only when the lighting changes.
    _materialsUseLight = useLight;
    std::vector<std::pair<const MeshVertexData*, MeshMaterial*>> chosen;
    chosen.reserve(_meshVertexDatas.size());
    for (const MeshVertexData* vertexData : _meshVertexDatas) {
        const bool textured = vertexData->hasVertexAttrib(2);
        const bool normal = vertexData->hasVertexAttrib(6);
        const bool bumped = vertexData->hasVertexAttrib(9) && vertexData->hasVertexAttrib(10);
        const bool skinned = vertexData->hasVertexAttrib(8) && vertexData->hasVertexAttrib(7);
        MeshMaterialKind kind;
        // Lit kinds need normals. Vertex data without them falls back to an unlit kind even under
        // a light, bumped data included.
        if (!useLight)
            kind = textured ? MeshMaterialKind::unlitTextured : MeshMaterialKind::unlitColored;
        else if (!textured)
            kind = normal ? MeshMaterialKind::diffuseColored : MeshMaterialKind::unlitColored;
        else if (bumped)
            kind = normal ? MeshMaterialKind::bumpedDiffuse : MeshMaterialKind::unlitTextured;
        else
            kind = normal ? MeshMaterialKind::diffuseTextured : MeshMaterialKind::unlitTextured;
        chosen.emplace_back(vertexData, MeshMaterial::createBuiltInMaterial(kind, skinned));
    }
    for (Mesh* mesh : _meshes) {
        MeshIndexData* indexData = mesh->getMeshIndexData();
        if (indexData == nullptr)
            continue;
        MeshMaterial* material = nullptr;
        for (const auto& [vertexData, candidate] : chosen) {
            if (vertexData == indexData->getMeshVertexData()) {
                material = candidate;
                break;
            }
        }
        if (material == nullptr)
            continue;
        // A fresh clone has one reference, held until the autorelease pool lets go. The first mesh
        // takes it and raises the count to 2, so the next mesh with the same vertex data gets
        // another clone; each mesh needs its own because the passes carry its textures and vertex
        // binding.
        if (material->getReferenceCount() != 1)
            material = material->clone();
        material->setTransparent(_transparentHint);
        if (Material* old = mesh->getMaterial()) {
            // Render states and transparency set on the old material outlast the change between
            // lit and unlit; the hint counts just for a mesh that had none.
            material->getRenderState().getStateBlock() = old->getRenderState().getStateBlock();
            material->setTransparent(old->isTransparent());
        }
        mesh->setMaterial(material);
    }
}

// --- Looks --------------------------------------------------------------------------------------

void MeshRenderer::applyTextureToMeshes(Texture2D* texture)
{
    for (Mesh* mesh : _meshes)
        mesh->setTexture(texture, TextureKind::DIFFUSE, true);
}

void MeshRenderer::setTexture(std::string_view path)
{
    // An empty path passes null on, which Mesh::setTexture turns into the dummy texture.
    applyTextureToMeshes(path.empty() ? nullptr : meshrenderer::textureCache()->addImage(path));
}

void MeshRenderer::setCullFace(backend::CullMode side)
{
    for (Mesh* mesh : _meshes) {
        if (Material* material = mesh->getMaterial())
            material->getRenderState().getStateBlock().setCullFaceSide(side);
    }
}

void MeshRenderer::setCullFaceEnabled(bool enabled)
{
    for (Mesh* mesh : _meshes) {
        if (Material* material = mesh->getMaterial())
            material->getRenderState().getStateBlock().setCullFace(enabled);
    }
}

void MeshRenderer::setBlendFunc(const BlendFunc& blend)
{
    if (blend == _blend)
        return;
    _blend = blend;
    for (Mesh* mesh : _meshes)
        mesh->setBlendFunc(blend);
}

Action* MeshRenderer::runAction(Action* action)
{
    // An action may fade the node, and a mesh below full opacity would otherwise stop writing
    // depth; with the flag set it writes depth at any opacity.
    _forceDepthWrite = true;
    return Node::runAction(action);
}

bool MeshRenderer::setProgramState(backend::ProgramState* programState, bool ownPS)
{
    if (!Node::setProgramState(programState, ownPS))
        return false;
    for (Mesh* mesh : _meshes)
        mesh->setProgramState(programState);
    return true;
}

// --- Box ----------------------------------------------------------------------------------------

const AABB& MeshRenderer::getAABB() const
{
    const Mat4 world = getNodeToWorldTransform();
    // The box is in world space and is computed again when a mesh changed or the matrix differs in
    // any byte from the one it was made with.
    if (_aabbDirty || std::memcmp(world.m, _aabbTransform.m, sizeof(world.m)) != 0) {
        _aabb.reset();
        if (!_meshes.empty()) {
            for (const Mesh* mesh : _meshes) {
                if (mesh->isVisible())
                    _aabb.merge(mesh->getAABB());
            }
            _aabb.transform(world);
            _aabbTransform = world;
            _aabbDirty = false;
        }
    }
    return _aabb;
}

// Drops the depth of the world box: corners (-1, 0, -1) and (1, 2, 1) give a rectangle at (-1, 0)
// with size 2 by 2.
Rect MeshRenderer::getBoundingBox() const
{
    const AABB& box = getAABB();
    return Rect(box._min.x, box._min.y, box._max.x - box._min.x, box._max.y - box._min.y);
}

// --- Drawing ------------------------------------------------------------------------------------

void MeshRenderer::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!isVisible())
        return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags) | RenderCommand::FLAGS_RENDER_AS_3D;
    Director* director = Director::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    // Must be undone by the popMatrix at the end, or later nodes would inherit this matrix; code
    // added in between must not return early.
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, getModelViewTransform());
    // Holds back just this renderer's own draw; the children are visited either way.
    const bool visibleByCamera = isVisitableByVisitingCamera();
    auto& children = getChildren();
    if (children.empty()) {
        if (visibleByCamera)
            draw(renderer, getModelViewTransform(), flags);
    } else {
        sortAllChildren();
        // Relies on the sort above: with local orders -2, 0 and 3 the first child is visited, then
        // this renderer draws, then the other two follow.
        std::size_t i = 0;
        for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i)
            children.at(i)->visit(renderer, getModelViewTransform(), flags);
        if (visibleByCamera)
            draw(renderer, getModelViewTransform(), flags);
        for (; i < children.size(); ++i)
            children.at(i)->visit(renderer, getModelViewTransform(), flags);
    }
    director->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
}

void MeshRenderer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (_meshes.empty())
        return;
    // The bone matrices have to be current before a mesh reads its palette from them.
    if (_skeleton != nullptr)
        _skeleton->updateBoneMatrix();
    const Color3B& color = getDisplayedColor();
    // 128 of 255 gives about 0.5; an opacity of 255 gives exactly 1.0, which Mesh::draw needs to
    // treat a mesh as opaque.
    const Vec4 colour(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, getDisplayedOpacity() / 255.0f);
    if (_useBuiltInMaterials) {
        if (Scene* scene = Director::getInstance()->getRunningScene()) {
            bool lit = false;
            for (const BaseLight* light : scene->getLights()) {
                // Ambient lights count as well, so one of them alone brings in the lit materials.
                if (light->qualifiesFor(_lightMask)) {
                    lit = true;
                    break;
                }
            }
            // Choosing clones materials and rebuilds commands, so it runs on a change and not on
            // each draw.
            if (lit != _materialsUseLight)
                chooseBuiltInMaterials(lit);
        }
    }
    for (Mesh* mesh : _meshes)
        mesh->draw(renderer, getGlobalZOrder(), transform, flags, _lightMask, colour, _forceDepthWrite);
}

} // namespace ax
