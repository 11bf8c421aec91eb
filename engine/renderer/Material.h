// Materials of the 3D meshes and particle renderers: a material holds techniques, the current
// technique holds passes, and each pass draws the mesh once with its own program state through
// a mesh command. Material, technique and pass each carry a render state block (blending,
// culling, depth) with bits that say which settings were set; a pass applies the three blocks,
// material first, over the defaults when it is drawn, and puts the renderer's depth, cull and
// winding state back afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Mat4.h"
#include "base/Object.h"
#include "renderer/BlendFunc.h"
#include "renderer/PipelineDescriptor.h"
#include "renderer/backend/Types.h"

namespace ax {

class MeshCommand;
class Pass;
class Technique;
class Material;

namespace backend {
class Buffer;
class ProgramState;
class TextureBackend;
}  // namespace backend

class RenderStateBlock {
public:
  enum Bits : uint32_t {
    RS_BLEND = 1,
    RS_BLEND_FUNC = 2,
    RS_CULL_FACE = 4,
    RS_DEPTH_TEST = 8,
    RS_DEPTH_WRITE = 0x10,
    RS_DEPTH_FUNC = 0x20,
    RS_CULL_FACE_SIDE = 0x40,
    RS_FRONT_FACE = 0x800,
    RS_ALL_ONES = 0xFFFFFFFF,
  };

  void setBlend(bool enabled);
  void setBlendFunc(const BlendFunc& function);
  void setCullFace(bool enabled);
  void setDepthTest(bool enabled);
  void setDepthWrite(bool enabled);
  void setCullFaceSide(backend::CullMode side);

  // Puts the defaults back for every setting whose bit is absent from `bits`.
  static void restoreDefaultStates(uint32_t bits, PipelineDescriptor& descriptor);
  // Applies the settings whose bits this block has.
  void apply(PipelineDescriptor& descriptor) const;
  void bind(PipelineDescriptor& descriptor) const;
  uint32_t getModifiedBits() const { return _modifiedBits; }

  bool _cullFaceEnabled = false;
  bool _depthTestEnabled = true;
  bool _depthWriteEnabled = false;
  backend::CompareFunction _depthFunction = backend::CompareFunction::LESS;
  bool _blendEnabled = true;
  BlendFunc _blendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ZERO};
  backend::CullMode _cullFaceSide = backend::CullMode::BACK;
  backend::Winding _frontFace = backend::Winding::COUNTER_CLOCK_WISE;
  uint32_t _modifiedBits = 0;
};

class RenderState : public Object {
public:
  RenderState() = default;
  RenderStateBlock& getStateBlock() { return _state; }
  const RenderStateBlock& getStateBlock() const { return _state; }
  const std::string& getName() const { return _name; }
  void setName(std::string name) { _name = std::move(name); }
  // Restores with the union of the three blocks' bits, then applies material, technique, pass.
  static void bindPass(Pass* pass, MeshCommand* command);

  RenderStateBlock _state;
  std::string _name;
};

class Pass : public Object {
public:
  static Pass* createWithProgramState(Technique* technique, backend::ProgramState* programState);
  ~Pass() override;

  Pass* clone() const;
  void setProgramState(backend::ProgramState* programState);
  backend::ProgramState* getProgramState() const { return _programState; }
  // The vertex attribute binding of the 3D scene (retained; any object here).
  void setVertexAttribBinding(Object* binding);
  Object* getVertexAttributeBinding() const { return _vertexAttribBinding; }
  void setTechnique(Technique* technique) { _technique = technique; }
  Technique* getTechnique() const { return _technique; }
  RenderState& getRenderState() { return _renderState; }

  void setUniformTexture(uint32_t slot, backend::TextureBackend* texture);
  void setUniformNormTexture(uint32_t slot, backend::TextureBackend* texture);
  void setUniformColor(const void* data, size_t length);
  void setUniformMatrixPalette(const void* data, size_t length);
  void setUniformDirLightColor(const void* data, size_t length);
  void setUniformDirLightDir(const void* data, size_t length);
  void setUniformPointLightColor(const void* data, size_t length);
  void setUniformPointLightPosition(const void* data, size_t length);
  void setUniformPointLightRangeInverse(const void* data, size_t length);
  void setUniformSpotLightColor(const void* data, size_t length);
  void setUniformSpotLightPosition(const void* data, size_t length);
  void setUniformSpotLightDir(const void* data, size_t length);
  void setUniformSpotLightInnerAngleCos(const void* data, size_t length);
  void setUniformSpotLightOuterAngleCos(const void* data, size_t length);
  void setUniformSpotLightRangeInverse(const void* data, size_t length);
  void setUniformAmbientLigthColor(const void* data, size_t length);

  void draw(MeshCommand* meshCommand, float globalZOrder, backend::Buffer* vertexBuffer, backend::Buffer* indexBuffer,
            backend::PrimitiveType primitive, backend::IndexFormat indexFormat, unsigned int indexCount,
            const Mat4& modelView);

private:
  enum Location {
    MVP_MATRIX, MV_MATRIX, P_MATRIX, NORMAL_MATRIX, TEXTURE, NORMAL_TEXTURE, COLOR, MATRIX_PALETTE, DIR_LIGHT_COLOR,
    DIR_LIGHT_DIR, POINT_LIGHT_COLOR, POINT_LIGHT_POSITION, POINT_LIGHT_RANGE_INVERSE, SPOT_LIGHT_COLOR,
    SPOT_LIGHT_POSITION, SPOT_LIGHT_DIR, SPOT_LIGHT_INNER_ANGLE_COS, SPOT_LIGHT_OUTER_ANGLE_COS,
    SPOT_LIGHT_RANGE_INVERSE, AMBIENT_LIGHT_COLOR, LOCATION_COUNT,
  };

  Pass() = default;
  void setUniform(Location location, const void* data, size_t length);
  void onBeforeVisitCmd(MeshCommand* command);
  void onAfterVisitCmd(MeshCommand* command);

  Object* _vertexAttribBinding = nullptr;
  backend::ProgramState* _programState = nullptr;
  Technique* _technique = nullptr;
  RenderState _renderState;
  backend::UniformLocation _locations[LOCATION_COUNT];
  bool _rendererDepthTestEnabled = true;
  backend::CompareFunction _rendererDepthCmpFunc = backend::CompareFunction::LESS;
  backend::CullMode _rendererCullMode = backend::CullMode::BACK;
  backend::Winding _rendererWinding = backend::Winding::COUNTER_CLOCK_WISE;
  bool _rendererDepthWrite = false;

  friend class Technique;
};

class Technique : public Object {
public:
  static Technique* createWithProgramState(Material* parent, backend::ProgramState* state);
  ~Technique() override;

  Technique* clone() const;
  const std::string& getName() const { return _name; }
  void setName(std::string name) { _name = std::move(name); }
  Pass* getPassByIndex(size_t index) const { return _passes[index]; }
  size_t getPassCount() const { return _passes.size(); }
  const std::vector<Pass*>& getPasses() const { return _passes; }
  void addPass(Pass* pass);
  Material* getMaterial() const { return _material; }
  void setMaterial(Material* material) { _material = material; }
  RenderState& getRenderState() { return _renderState; }

private:
  Technique() = default;

  RenderState _renderState;
  std::string _name;
  std::vector<Pass*> _passes;
  Material* _material = nullptr;
};

class Material : public Object {
public:
  static Material* createWithProgramState(backend::ProgramState* programState);
  ~Material() override;

  bool initWithProgramState(backend::ProgramState* state);
  virtual Material* clone() const;
  // One pass per mesh command, in order.
  void draw(MeshCommand* meshCommands, float globalZOrder, backend::Buffer* vertexBuffer, backend::Buffer* indexBuffer,
            backend::PrimitiveType primitive, backend::IndexFormat indexFormat, unsigned int indexCount,
            const Mat4& modelView);
  Technique* getTechniqueByName(std::string_view name) const;
  const std::vector<Technique*>& getTechniques() const { return _techniques; }
  Technique* getTechnique() const { return _currentTechnique; }
  void addTechnique(Technique* technique);
  void setTechnique(std::string_view name);
  void setTransparent(bool value);
  bool isTransparent() const { return _isTransparent; }
  void setForce2DQueue(bool value) { _force2DQueue = value; }
  const std::string& getName() const { return _name; }
  void setName(std::string name) { _name = std::move(name); }
  RenderState& getRenderState() { return _renderState; }

protected:
  Material() = default;
  // Copies the render state, name, techniques (cloned, re-parented to `copy`), the current
  // technique by name and the transparency settings into a new material.
  void copyInto(Material* copy) const;

  std::string _name;
  RenderState _renderState;
  std::vector<Technique*> _techniques;
  Technique* _currentTechnique = nullptr;
  bool _isTransparent = false;
  bool _force2DQueue = false;
};

}  // namespace ax
