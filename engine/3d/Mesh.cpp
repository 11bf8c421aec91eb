// A mesh's material comes from its node (a clone of a built-in one) or from the caller; whichever
// it is, the mesh binds its textures and the part's vertex layout to every pass and keeps one
// command per pass. Before each draw it writes the colour, the bone palette and the lights that
// qualify for its node's light mask: the first directional, point and spot light of the scene and
// the sum of the ambient ones (or, for a program without normals, the ambient sum folded into the
// colour).
#include "3d/Mesh.h"

#include "3d/Light3D.h"
#include "3d/MeshSkin.h"
#include "3d/MeshVertexData.h"
#include "3d/Skeleton3D.h"
#include "3d/VertexAttribBinding.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "renderer/CustomCommand.h"
#include "renderer/Material.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/Buffer.h"
#include "renderer/backend/Texture.h"

#include <cfloat>

namespace ax {

namespace mesh {

const std::vector<std::unique_ptr<MeshCommand>> kNoCommands;

// Puts a value into a slot that owns one reference. The new object is retained before the old one
// is released, because the old one may hold the last other reference to the new one; either
// pointer may be null.
template <typename T>
void retainInto(T*& slot, T* value)
{
    if (value == slot)
        return;
    if (value != nullptr)
        value->retain();
    if (slot != nullptr)
        slot->release();
    slot = value;
}

} // namespace mesh

Mesh::Mesh() { resetLightUniformValues(); }

// The index data goes in before the skin, because calculateAABB needs it for a box and then runs
// again to move that box by the skin's root bone. The mesh is autoreleased, so a caller that keeps
// it has to retain it, as MeshRenderer does.
Mesh* Mesh::create(std::string_view name, MeshIndexData* indexData, MeshSkin* skin)
{
    auto* mesh = new Mesh();
    mesh->_name = name;
    mesh->setMeshIndexData(indexData);
    mesh->setSkin(skin);
    mesh->autorelease();
    return mesh;
}

Mesh::~Mesh()
{
    for (auto& entry : _textures) {
        if (entry.second != nullptr)
            entry.second->release();
    }
    if (_skin != nullptr)
        _skin->release();
    if (_meshIndexData != nullptr)
        _meshIndexData->release();
    if (_material != nullptr)
        _material->release();
}

// --- What is drawn ------------------------------------------------------------------------------

void Mesh::setMeshIndexData(MeshIndexData* indexData)
{
    if (indexData == _meshIndexData)
        return;
    mesh::retainInto(_meshIndexData, indexData);
    _indexFormat = indexData != nullptr ? indexData->getIndexFormat() : backend::IndexFormat::U_SHORT;
    calculateAABB();
    bindRenderState();
}

void Mesh::setSkin(MeshSkin* skin)
{
    if (skin == _skin)
        return;
    mesh::retainInto(_skin, skin);
    calculateAABB();
}

void Mesh::setVisible(bool visible)
{
    if (visible == _visible)
        return;
    _visible = visible;
    // The callback fires on a real change and not on a repeated value; MeshRenderer uses it to
    // mark its box dirty, as hidden meshes do not count in it.
    if (_visibleChanged)
        _visibleChanged();
}

// Starts from the index data's own box on each call, so that the bone transform below is applied
// once and does not build up over repeated calls.
void Mesh::calculateAABB()
{
    if (_meshIndexData == nullptr)
        return;
    _aabb = _meshIndexData->getAABB();
    Bone3D* root = _skin != nullptr ? _skin->getFirstBone() : nullptr;
    if (root == nullptr)
        return;
    // Climbs from the skin's first bone to the bone whose parent is not in the skin, which is the
    // root as far as this skin goes.
    while (_skin->hasBone(root->getParentBone()))
        root = root->getParentBone();
    // The inverse bind pose takes the box into the root bone's space and the world matrix brings
    // it to where the bone stands now; with the bone still in its bind pose the two cancel out and
    // the box is unchanged.
    _aabb.transform(root->getWorldMat() * _skin->getInvBindPose(root));
}

// --- Textures -----------------------------------------------------------------------------------

void Mesh::setTexture(Texture2D* texture, TextureKind kind, bool cacheFileName)
{
    if (texture == nullptr)
        texture = Director::getInstance()->getTextureCache()->getDummyTexture();
    Texture2D*& slot = _textures[kind];
    mesh::retainInto(slot, texture);
    if (texture == nullptr)
        return;
    if (kind == TextureKind::NORMAL) {
        // Without a material the texture is just stored; setMaterial passes it on to the passes
        // later.
        if (_material != nullptr && _material->getTechnique() != nullptr) {
            for (Pass* pass : _material->getTechnique()->getPasses())
                pass->setUniformNormTexture(1, texture->getBackendTexture());
        }
    } else if (kind == TextureKind::DIFFUSE) {
        if (_material != nullptr && _material->getTechnique() != nullptr) {
            for (Pass* pass : _material->getTechnique()->getPasses())
                pass->setUniformTexture(0, texture->getBackendTexture());
            bindRenderState();
        }
        if (cacheFileName)
            _textureFile = texture->getPath();
    }
}

void Mesh::setTexture(std::string_view path, TextureKind kind)
{
    setTexture(Director::getInstance()->getTextureCache()->addImage(path), kind, true);
}

Texture2D* Mesh::getTexture() const { return getTexture(TextureKind::DIFFUSE); }

Texture2D* Mesh::getTexture(TextureKind kind) const
{
    const auto found = _textures.find(kind);
    return found != _textures.end() ? found->second : nullptr;
}

// --- Material and blending ----------------------------------------------------------------------

void Mesh::setMaterial(Material* material)
{
    mesh::retainInto(_material, material);
    _meshCommands.clear();
    if (_material != nullptr && _meshIndexData != nullptr) {
        for (Technique* technique : _material->getTechniques()) {
            // Commands are filed by technique name and in pass order, which is how draw pairs the
            // i-th command with the i-th pass.
            auto& commands = _meshCommands[technique->getName()];
            for (Pass* pass : technique->getPasses()) {
                commands.push_back(std::make_unique<MeshCommand>());
                // The binding ties this mesh's vertex layout to the pass and lives in the pass, so
                // two meshes with different layouts cannot share one material.
                pass->setVertexAttribBinding(VertexAttribBinding::create(_meshIndexData, pass));
            }
        }
        _meshIndexData->setPrimitiveType(backend::PrimitiveType::TRIANGLE);
    }
    // Textures set before the material reach its passes now.
    const std::map<TextureKind, Texture2D*> textures = _textures;
    for (const auto& [kind, texture] : textures)
        setTexture(texture, kind, true);
    // The flag starts out true, so the first material receives the mesh's default blend function
    // too.
    if (_blendDirty)
        setBlendFunc(_blend);
    if (_material != nullptr && _meshIndexData != nullptr)
        bindRenderState();
}

void Mesh::setProgramState(backend::ProgramState* programState)
{
    Material* material = Material::createWithProgramState(programState);
    if (material == nullptr)
        return;
    // The state block is copied before setMaterial, which drops the reference to the old material
    // and may destroy it.
    if (_material != nullptr)
        material->getRenderState().getStateBlock() = _material->getRenderState().getStateBlock();
    setMaterial(material);
}

// Stores the blend function if it differs but writes it to the material either way, because
// setMaterial calls this with the stored value to bring a new material up to date.
void Mesh::setBlendFunc(const BlendFunc& blend)
{
    if (!(blend == _blend)) {
        _blend = blend;
        _blendDirty = true;
    }
    if (_material != nullptr) {
        _material->getRenderState().getStateBlock().setBlendFunc(_blend);
        bindRenderState();
    }
}

void Mesh::bindRenderState()
{
    if (_material == nullptr || _meshIndexData == nullptr)
        return;
    RenderStateBlock& block = _material->getRenderState().getStateBlock();
    block.setCullFace(true);
    block.setDepthTest(true);
    if (_blend.src != backend::BlendFactor::ONE && _blend.dst != backend::BlendFactor::ONE)
        block.setBlend(true);
}

// --- Drawing ------------------------------------------------------------------------------------

const std::vector<std::unique_ptr<MeshCommand>>& Mesh::getMeshCommands(std::string_view techniqueName) const
{
    const auto found = _meshCommands.find(std::string(techniqueName));
    return found != _meshCommands.end() ? found->second : mesh::kNoCommands;
}

void Mesh::draw(Renderer*, float globalZ, const Mat4& transform, uint32_t, uint32_t lightMask, const Vec4& color,
                bool forceDepthWrite)
{
    if (!_visible || _material == nullptr || _meshIndexData == nullptr)
        return;
    Technique* technique = _material->getTechnique();
    if (technique == nullptr)
        return;
    // At opacity 255 the alpha is 1.0 and the mesh can count as opaque; at 254 it is about 0.996
    // and the mesh is drawn as transparent.
    const bool opaque = color.w >= 1.0f && !_material->isTransparent();
    // A transparent mesh leaves the depth buffer alone, so that what lies behind it and is drawn
    // later still shows through; forceDepthWrite overrides that.
    _material->getRenderState().getStateBlock().setDepthWrite(forceDepthWrite || opaque);

    Scene* scene = Director::getInstance()->getRunningScene();
    for (Pass* pass : technique->getPasses()) {
        // Comes before setLightUniforms, which may replace it with the colour times the ambient
        // sum.
        pass->setUniformColor(&color, sizeof(color));
        if (_skin != nullptr) {
            const std::vector<Vec4>& palette = _skin->getMatrixPalette();
            if (!palette.empty())
                pass->setUniformMatrixPalette(palette.data(), _skin->getMatrixPaletteSize());
        }
        if (scene != nullptr && !scene->getLights().empty())
            setLightUniforms(pass, scene, color, lightMask);
    }

    const float order = opaque ? globalZ : 0.0f;
    auto found = _meshCommands.find(technique->getName());
    // The loop below takes one command per pass without a bounds check, so a shorter list ends the
    // draw here.
    if (found == _meshCommands.end() || found->second.size() < technique->getPassCount())
        return;
    for (const auto& command : found->second) {
        command->init(order, transform);
        command->setTransparent(!opaque);
        command->setSkipBatching(!opaque);
    }
    backend::Buffer* indexBuffer = _meshIndexData->getIndexBuffer();
    // The shift turns bytes into indices and relies on the format's enum value being the exponent
    // of the index size: a value of 1 for two-byte indices makes 600 bytes 300 indices.
    const auto indexCount = indexBuffer != nullptr
                                ? static_cast<unsigned int>(indexBuffer->getSize() >> static_cast<int>(_indexFormat))
                                : 0u;
    _meshIndexData->setPrimitiveType(backend::PrimitiveType::TRIANGLE);
    // Material::draw walks the passes with consecutive commands; ours are owned one by one.
    std::size_t i = 0;
    for (Pass* pass : technique->getPasses()) {
        pass->draw(found->second[i++].get(), order, _meshIndexData->getVertexBuffer(), indexBuffer,
                   _meshIndexData->getPrimitiveType(), _indexFormat, indexCount, transform);
    }
}

void Mesh::resetLightUniformValues()
{
    auto one = [](auto& list, auto value) { list.assign(1, value); };
    one(_lightValues.dirColor, Vec3());
    one(_lightValues.dirDirection, Vec3());
    one(_lightValues.pointColor, Vec3());
    one(_lightValues.pointPosition, Vec3());
    one(_lightValues.pointRangeInverse, 0.0f);
    one(_lightValues.spotColor, Vec3());
    one(_lightValues.spotPosition, Vec3());
    // Tiny but not zero, so that the vector still has a length to be normalised by.
    one(_lightValues.spotDirection, Vec3(FLT_EPSILON, 0.0f, 0.0f));
    // The cosines 1 and 0 stand for 0 and 90 degrees; keeping them apart leaves a difference that
    // can be divided by.
    one(_lightValues.spotInnerAngleCos, 1.0f);
    one(_lightValues.spotOuterAngleCos, 0.0f);
    one(_lightValues.spotRangeInverse, 0.0f);
}

void Mesh::setLightUniforms(Pass* pass, Scene* scene, const Vec4& color, uint32_t lightMask)
{
    auto* binding = static_cast<VertexAttribBinding*>(pass->getVertexAttributeBinding());
    // Attribute 6 is the one chooseBuiltInMaterials takes for the normal; a pass without a binding
    // counts as unlit.
    const bool lit = binding != nullptr && binding->hasAttribute(static_cast<std::int32_t>(6));
    Vec3 ambient;
    bool anyAmbient = false;
    if (!lit) {
        for (const BaseLight* light : scene->getLights()) {
            if (light->getLightType() == LightType::AMBIENT && light->qualifiesFor(lightMask)) {
                ambient += light->colorValue();
                anyAmbient = true;
            }
        }
        // With no qualifying ambient light the plain colour written by draw stands, where
        // multiplying by the zero sum would turn the mesh black.
        if (anyAmbient) {
            // A colour of (1, 0.5, 0.2) under an ambient sum of 0.5 per channel becomes (0.5,
            // 0.25, 0.1); alpha is kept.
            const Vec4 lighted(color.x * ambient.x, color.y * ambient.y, color.z * ambient.z, color.w);
            pass->setUniformColor(&lighted, sizeof(lighted));
        }
        return;
    }

    // Clears what the previous pass or draw left, so that a light that has gone does not linger in
    // the values.
    resetLightUniformValues();
    bool haveDirectional = false, havePoint = false, haveSpot = false;
    auto normalised = [](Vec3 v) {
        v.normalize();
        return v;
    };
    for (const BaseLight* light : scene->getLights()) {
        if (!light->qualifiesFor(lightMask))
            continue;
        switch (light->getLightType()) {
        case LightType::DIRECTIONAL:
            if (!haveDirectional) {
                haveDirectional = true;
                _lightValues.dirColor[0] = light->colorValue();
                // The node's axis carries its scale, so it is brought to unit length here.
                _lightValues.dirDirection[0] = normalised(static_cast<const DirectionLight*>(light)->getDirectionInWorld());
            }
            break;
        case LightType::POINT:
            if (!havePoint) {
                havePoint = true;
                const auto* point = static_cast<const PointLight*>(light);
                const Mat4 world = point->getNodeToWorldTransform();
                _lightValues.pointColor[0] = light->colorValue();
                // Elements 12 to 14 of the column-major matrix hold the translation, here the
                // light's world position.
                _lightValues.pointPosition[0] = Vec3(world.m[12], world.m[13], world.m[14]);
                // The range is handed over as its inverse, 0.005 for 200, so it has to be above
                // zero.
                _lightValues.pointRangeInverse[0] = 1.0f / point->getRange();
            }
            break;
        case LightType::SPOT:
            if (!haveSpot) {
                haveSpot = true;
                const auto* spot = static_cast<const SpotLight*>(light);
                const Mat4 world = spot->getNodeToWorldTransform();
                _lightValues.spotColor[0] = light->colorValue();
                _lightValues.spotPosition[0] = Vec3(world.m[12], world.m[13], world.m[14]);
                _lightValues.spotDirection[0] = normalised(spot->getDirectionInWorld());
                _lightValues.spotInnerAngleCos[0] = spot->getInnerAngleCos();
                _lightValues.spotOuterAngleCos[0] = spot->getOuterAngleCos();
                _lightValues.spotRangeInverse[0] = 1.0f / spot->getRange();
            }
            break;
        case LightType::AMBIENT:
            // Ambient lights add up without a first-one rule.
            ambient += light->colorValue();
            break;
        }
    }
    const LightUniformValues& v = _lightValues;
    pass->setUniformDirLightColor(v.dirColor.data(), sizeof(Vec3));
    pass->setUniformDirLightDir(v.dirDirection.data(), sizeof(Vec3));
    pass->setUniformPointLightColor(v.pointColor.data(), sizeof(Vec3));
    pass->setUniformPointLightPosition(v.pointPosition.data(), sizeof(Vec3));
    pass->setUniformPointLightRangeInverse(v.pointRangeInverse.data(), sizeof(float));
    pass->setUniformSpotLightColor(v.spotColor.data(), sizeof(Vec3));
    pass->setUniformSpotLightPosition(v.spotPosition.data(), sizeof(Vec3));
    pass->setUniformSpotLightDir(v.spotDirection.data(), sizeof(Vec3));
    pass->setUniformSpotLightInnerAngleCos(v.spotInnerAngleCos.data(), sizeof(float));
    pass->setUniformSpotLightOuterAngleCos(v.spotOuterAngleCos.data(), sizeof(float));
    pass->setUniformSpotLightRangeInverse(v.spotRangeInverse.data(), sizeof(float));
    pass->setUniformAmbientLigthColor(&ambient, sizeof(ambient));
}

} // namespace ax
