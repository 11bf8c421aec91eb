// ax::Mesh: one drawable part of a model: a part's index data drawn with a material, optional
// textures and an optional skin. It owns one mesh command per pass of each technique, writes the
// per-draw uniforms (colour, bone palette, lights) and hands the draw to its material.
#pragma once

#include "3d/Bundle3DData.h"
#include "base/AABB.h"
#include "base/Mat4.h"
#include "base/Object.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "renderer/BlendFunc.h"
#include "renderer/backend/Types.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ax {

class Material;
class MeshCommand;
class MeshIndexData;
class MeshSkin;
class Pass;
class Renderer;
class Scene;
class Texture2D;

namespace backend {
class ProgramState;
}

class Mesh : public Object {
public:
    /// The values last written into the light uniforms, one entry each after a reset.
    struct LightUniformValues {
        std::vector<Vec3> dirColor, dirDirection;
        std::vector<Vec3> pointColor, pointPosition;
        std::vector<float> pointRangeInverse;
        std::vector<Vec3> spotColor, spotPosition, spotDirection;
        std::vector<float> spotInnerAngleCos, spotOuterAngleCos, spotRangeInverse;
    };

    /// Never null; a null index data gives a mesh that draws nothing.
    static Mesh* create(std::string_view name, MeshIndexData* indexData, MeshSkin* skin);
    ~Mesh() override;

    // --- What is drawn ----------------------------------------------------------------------------

    void setMeshIndexData(MeshIndexData* indexData);
    MeshIndexData* getMeshIndexData() const { return _meshIndexData; }
    void setSkin(MeshSkin* skin);
    MeshSkin* getSkin() const { return _skin; }
    const std::string& getName() const { return _name; }
    bool isVisible() const { return _visible; }
    /// Shows or hides the mesh and tells the owner that its box changed.
    void setVisible(bool visible);
    /// The object-space box, moved by the skin's root bone.
    const AABB& getAABB() const { return _aabb; }
    void setVisibleChangedCallback(std::function<void()> callback) { _visibleChanged = std::move(callback); }
    /// 16- or 32-bit indices, from the index data.
    backend::IndexFormat getIndexFormat() const { return _indexFormat; }

    // --- Textures ---------------------------------------------------------------------------------

    /// Stores the texture for its use (the dummy texture for null) and binds DIFFUSE and NORMAL
    /// textures to every pass; `cacheFileName` keeps a DIFFUSE texture's path.
    void setTexture(Texture2D* texture, TextureKind kind = TextureKind::DIFFUSE, bool cacheFileName = true);
    /// The texture cache's image of the path (the dummy texture when it cannot be read).
    void setTexture(std::string_view path, TextureKind kind);
    /// The DIFFUSE texture, or null without one.
    Texture2D* getTexture() const;
    Texture2D* getTexture(TextureKind kind) const;
    const std::string& getTextureFileName() const { return _textureFile; }

    // --- Material and blending --------------------------------------------------------------------

    void setMaterial(Material* material);
    Material* getMaterial() const { return _material; }
    /// A material made from the program state, keeping the current material's render states.
    void setProgramState(backend::ProgramState* programState);
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return _blend; }

    // --- Drawing ----------------------------------------------------------------------------------

    /// Queues one mesh command per pass of the current technique.
    void draw(Renderer* renderer, float globalZ, const Mat4& transform, uint32_t flags, uint32_t lightMask,
              const Vec4& color, bool forceDepthWrite);
    /// The commands of the technique of that name (empty without).
    const std::vector<std::unique_ptr<MeshCommand>>& getMeshCommands(std::string_view techniqueName) const;
    const LightUniformValues& getLightUniformValues() const { return _lightValues; }

    /// Every light value back to its reset value (one entry each).
    void resetLightUniformValues();

private:
    Mesh();
    void calculateAABB();
    void bindRenderState();
    void setLightUniforms(Pass* pass, Scene* scene, const Vec4& color, uint32_t lightMask);

    std::map<TextureKind, Texture2D*> _textures; // retained
    MeshSkin* _skin = nullptr;                   // retained
    bool _visible = true;
    backend::IndexFormat _indexFormat = backend::IndexFormat::U_SHORT;
    std::string _name;
    MeshIndexData* _meshIndexData = nullptr; // retained
    BlendFunc _blend{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    bool _blendDirty = true;
    Material* _material = nullptr; // retained
    AABB _aabb;
    std::function<void()> _visibleChanged;
    std::unordered_map<std::string, std::vector<std::unique_ptr<MeshCommand>>> _meshCommands;
    LightUniformValues _lightValues;
    std::string _textureFile;
};

} // namespace ax
