/*
 * Draws a mesh with the passes of a material's current technique, one mesh command per pass, and
 * manages the render state and uniforms those passes need. Material::draw only queues commands;
 * the state is bound later, in the callbacks that Pass::draw installs on each command. The before
 * callback saves the renderer's settings, merges the state blocks of material, technique and pass,
 * and uploads the matrices; the after callback puts the saved settings back. Ownership runs
 * downward by retain and release, from material to techniques to passes to program state, while
 * the pointers back up are set without a retain.
 */
#include "renderer/Material.h"

#include "base/Director.h"
#include "renderer/CustomCommand.h"
#include "renderer/Renderer.h"
#include "renderer/backend/ProgramState.h"

namespace ax {

namespace {
Renderer* renderer() { return Director::getInstance()->getRenderer(); }

// Indexed by Pass::Location: setProgramState looks up entry i and stores the result in
// _locations[i]. The order and number of names must therefore match that enum up to
// LOCATION_COUNT, or a uniform would be written to another one's location.
constexpr const char* kLocationNames[] = {
    "u_MVPMatrix", "u_MVMatrix", "u_PMatrix", "u_NormalMatrix", "u_tex0", "u_normalTex", "u_color",
    "u_matrixPalette", "u_DirLightSourceColor", "u_DirLightSourceDirection", "u_PointLightSourceColor",
    "u_PointLightSourcePosition", "u_PointLightSourceRangeInverse", "u_SpotLightSourceColor",
    "u_SpotLightSourcePosition", "u_SpotLightSourceDirection", "u_SpotLightSourceInnerAngleCos",
    "u_SpotLightSourceOuterAngleCos", "u_SpotLightSourceRangeInverse", "u_AmbientLightSourceColor"};
}  // namespace

// --- Render state blocks ---------------------------------------------------------------------

void RenderStateBlock::setBlend(bool enabled) {
  // Each setter also marks its bit, and the bit, not the value, decides whether the block
  // overrides anything. Setting a state to its default value still counts as an override and wins
  // over an outer block.
  _blendEnabled = enabled;
  _modifiedBits |= RS_BLEND;
}
void RenderStateBlock::setBlendFunc(const BlendFunc& function) {
  _blendFunc = function;
  _modifiedBits |= RS_BLEND_FUNC;
}
void RenderStateBlock::setCullFace(bool enabled) {
  _cullFaceEnabled = enabled;
  _modifiedBits |= RS_CULL_FACE;
}
void RenderStateBlock::setDepthTest(bool enabled) {
  _depthTestEnabled = enabled;
  _modifiedBits |= RS_DEPTH_TEST;
}
void RenderStateBlock::setDepthWrite(bool enabled) {
  _depthWriteEnabled = enabled;
  _modifiedBits |= RS_DEPTH_WRITE;
}
void RenderStateBlock::setCullFaceSide(backend::CullMode side) {
  _cullFaceSide = side;
  _modifiedBits |= RS_CULL_FACE_SIDE;
}

// Resets the states whose bit is absent from bits; a state whose bit is present is left for a
// following apply to write. Blend settings go into the command's own descriptor, but cull, winding
// and depth settings change the shared renderer, which is why Pass saves them beforehand.
void RenderStateBlock::restoreDefaultStates(uint32_t bits, PipelineDescriptor& descriptor) {
  BlendDescriptor& blend = descriptor.blendDescriptor;
  if ((bits & RS_BLEND) == 0) {
    blend.blendEnabled = true;
  }
  if ((bits & RS_BLEND_FUNC) == 0) {
    // ONE and ZERO make the source replace the destination, so blending that is enabled by default
    // has no visible effect until a block sets a blend function.
    blend.sourceRGBBlendFactor = blend.sourceAlphaBlendFactor = backend::BlendFactor::ONE;
    blend.destinationRGBBlendFactor = blend.destinationAlphaBlendFactor = backend::BlendFactor::ZERO;
  }
  if ((bits & RS_CULL_FACE) == 0) {
    renderer()->setCullMode(backend::CullMode::NONE);
  }
  // Writes the same renderer setting as the step above, so the order matters: with neither cull
  // bit present, NONE is set first and BACK is what remains.
  if ((bits & RS_CULL_FACE_SIDE) == 0) {
    renderer()->setCullMode(backend::CullMode::BACK);
  }
  if ((bits & RS_FRONT_FACE) == 0) {
    renderer()->setWinding(backend::Winding::COUNTER_CLOCK_WISE);
  }
  if ((bits & RS_DEPTH_TEST) == 0) {
    renderer()->setDepthTest(true);
  }
  if ((bits & RS_DEPTH_WRITE) == 0) {
    renderer()->setDepthWrite(false);
  }
  if ((bits & RS_DEPTH_FUNC) == 0) {
    renderer()->setDepthCompareFunction(backend::CompareFunction::LESS);
  }
}

// Writes just the states this block has set, so several blocks can be applied in turn and a later
// one overrides an earlier one state by state.
void RenderStateBlock::apply(PipelineDescriptor& descriptor) const {
  BlendDescriptor& blend = descriptor.blendDescriptor;
  if ((_modifiedBits & RS_BLEND) != 0) {
    blend.blendEnabled = _blendEnabled;
  }
  if ((_modifiedBits & RS_BLEND_FUNC) != 0) {
    blend.sourceRGBBlendFactor = blend.sourceAlphaBlendFactor = _blendFunc.src;
    blend.destinationRGBBlendFactor = blend.destinationAlphaBlendFactor = _blendFunc.dst;
  }
  // Enabling culling writes nothing here, because the mode comes from the side. With culling
  // enabled and no side set, the BACK from restoreDefaultStates stays in force.
  if ((_modifiedBits & RS_CULL_FACE) != 0 && !_cullFaceEnabled) {
    renderer()->setCullMode(backend::CullMode::NONE);
  }
  if ((_modifiedBits & RS_CULL_FACE_SIDE) != 0) {
    renderer()->setCullMode(_cullFaceSide);
  }
  if ((_modifiedBits & RS_FRONT_FACE) != 0) {
    renderer()->setWinding(_frontFace);
  }
  if ((_modifiedBits & RS_DEPTH_TEST) != 0) {
    renderer()->setDepthTest(_depthTestEnabled);
  }
  if ((_modifiedBits & RS_DEPTH_WRITE) != 0) {
    renderer()->setDepthWrite(_depthWriteEnabled);
  }
  if ((_modifiedBits & RS_DEPTH_FUNC) != 0) {
    renderer()->setDepthCompareFunction(_depthFunction);
  }
}

// For a block used on its own: what it doesn't set falls back to the defaults, with no outer block
// consulted.
void RenderStateBlock::bind(PipelineDescriptor& descriptor) const {
  restoreDefaultStates(_modifiedBits, descriptor);
  apply(descriptor);
}

// Defaults are restored once, for the states that none of the three blocks sets, and then the
// blocks are applied from the outermost inward. If the material turns depth writing on and the
// pass turns it off, the pass is applied last and depth writing ends up off. Restoring defaults
// per block instead would wipe out what an outer block had set. A pass without a technique, or a
// technique without a material, just skips those levels.
void RenderState::bindPass(Pass* pass, MeshCommand* command) {
  Technique* technique = pass->getTechnique();
  Material* material = technique != nullptr ? technique->getMaterial() : nullptr;
  uint32_t bits = pass->getRenderState().getStateBlock().getModifiedBits();
  if (technique != nullptr) {
    bits |= technique->getRenderState().getStateBlock().getModifiedBits();
  }
  if (material != nullptr) {
    bits |= material->getRenderState().getStateBlock().getModifiedBits();
  }
  PipelineDescriptor& descriptor = command->getPipelineDescriptor();
  RenderStateBlock::restoreDefaultStates(bits, descriptor);
  if (material != nullptr) {
    material->getRenderState().getStateBlock().apply(descriptor);
  }
  if (technique != nullptr) {
    technique->getRenderState().getStateBlock().apply(descriptor);
  }
  pass->getRenderState().getStateBlock().apply(descriptor);
}

// --- Passes ----------------------------------------------------------------------------------

Pass* Pass::createWithProgramState(Technique* technique, backend::ProgramState* programState) {
  auto* pass = new Pass();
  // Not retained: the technique owns the pass, and a retain here would form a cycle that keeps
  // both alive.
  pass->_technique = technique;
  pass->setProgramState(programState);
  pass->autorelease();
  return pass;
}

Pass::~Pass() {
  if (_programState != nullptr) {
    _programState->release();
  }
  if (_vertexAttribBinding != nullptr) {
    _vertexAttribBinding->release();
  }
}

void Pass::setProgramState(backend::ProgramState* programState) {
  // The new state is retained before the old one is released, so passing the state already held
  // can't destroy it in between.
  if (programState != nullptr) {
    programState->retain();
  }
  if (_programState != nullptr) {
    _programState->release();
  }
  _programState = programState;
  // Locations belong to one program, so they are looked up again on each change. With a null state
  // they are all reset to empty, which makes setUniform do nothing.
  for (int i = 0; i < LOCATION_COUNT; ++i) {
    _locations[i] = _programState != nullptr ? _programState->getUniformLocation(kLocationNames[i])
                                             : backend::UniformLocation{};
  }
}

// The copy gets its own clone of the program state, so uniforms set on one pass don't reach the
// other, but it shares the vertex attribute binding. It still points to the source's technique;
// Technique::clone redirects it.
Pass* Pass::clone() const {
  auto* pass = new Pass();
  pass->_renderState._state = _renderState._state;
  pass->_renderState._name = _renderState._name;
  if (_programState != nullptr) {
    backend::ProgramState* state = _programState->clone();
    pass->setProgramState(state);
    // setProgramState took its own reference, so the one that came from clone() is given up here;
    // otherwise the state would leak.
    state->release();
  }
  pass->setVertexAttribBinding(_vertexAttribBinding);
  pass->_technique = _technique;
  pass->autorelease();
  return pass;
}

void Pass::setVertexAttribBinding(Object* binding) {
  if (binding == _vertexAttribBinding) {
    return;
  }
  if (binding != nullptr) {
    binding->retain();
  }
  if (_vertexAttribBinding != nullptr) {
    _vertexAttribBinding->release();
  }
  _vertexAttribBinding = binding;
}

void Pass::setUniform(Location location, const void* data, size_t length) {
  // A program need not declare every known uniform; values for those it lacks are dropped
  // silently, so callers can set them without checking.
  if (_programState != nullptr && _locations[location]) {
    _programState->setUniform(_locations[location], data, length);
  }
}

void Pass::setUniformTexture(uint32_t slot, backend::TextureBackend* texture) {
  if (_programState != nullptr) {
    _programState->setTextureAt(_locations[TEXTURE], static_cast<int>(slot), texture);
  }
}
void Pass::setUniformNormTexture(uint32_t slot, backend::TextureBackend* texture) {
  if (_programState != nullptr) {
    _programState->setTextureAt(_locations[NORMAL_TEXTURE], static_cast<int>(slot), texture);
  }
}
void Pass::setUniformColor(const void* data, size_t length) { setUniform(COLOR, data, length); }
void Pass::setUniformMatrixPalette(const void* data, size_t length) { setUniform(MATRIX_PALETTE, data, length); }
void Pass::setUniformDirLightColor(const void* data, size_t length) { setUniform(DIR_LIGHT_COLOR, data, length); }
void Pass::setUniformDirLightDir(const void* data, size_t length) { setUniform(DIR_LIGHT_DIR, data, length); }
void Pass::setUniformPointLightColor(const void* data, size_t length) { setUniform(POINT_LIGHT_COLOR, data, length); }
void Pass::setUniformPointLightPosition(const void* data, size_t length) {
  setUniform(POINT_LIGHT_POSITION, data, length);
}
void Pass::setUniformPointLightRangeInverse(const void* data, size_t length) {
  setUniform(POINT_LIGHT_RANGE_INVERSE, data, length);
}
void Pass::setUniformSpotLightColor(const void* data, size_t length) { setUniform(SPOT_LIGHT_COLOR, data, length); }
void Pass::setUniformSpotLightPosition(const void* data, size_t length) {
  setUniform(SPOT_LIGHT_POSITION, data, length);
}
void Pass::setUniformSpotLightDir(const void* data, size_t length) { setUniform(SPOT_LIGHT_DIR, data, length); }
void Pass::setUniformSpotLightInnerAngleCos(const void* data, size_t length) {
  setUniform(SPOT_LIGHT_INNER_ANGLE_COS, data, length);
}
void Pass::setUniformSpotLightOuterAngleCos(const void* data, size_t length) {
  setUniform(SPOT_LIGHT_OUTER_ANGLE_COS, data, length);
}
void Pass::setUniformSpotLightRangeInverse(const void* data, size_t length) {
  setUniform(SPOT_LIGHT_RANGE_INVERSE, data, length);
}
void Pass::setUniformAmbientLigthColor(const void* data, size_t length) {
  setUniform(AMBIENT_LIGHT_COLOR, data, length);
}

void Pass::draw(MeshCommand* meshCommand, float globalZOrder, backend::Buffer* vertexBuffer,
                backend::Buffer* indexBuffer, backend::PrimitiveType primitive, backend::IndexFormat indexFormat,
                unsigned int indexCount, const Mat4& modelView) {
  // The callbacks hold plain pointers, so this pass and the command must both stay alive until the
  // renderer has processed the command.
  meshCommand->setBeforeCallback([this, meshCommand] { onBeforeVisitCmd(meshCommand); });
  meshCommand->setAfterCallback([this, meshCommand] { onAfterVisitCmd(meshCommand); });
  meshCommand->init(globalZOrder, modelView);
  meshCommand->setPrimitiveType(primitive);
  meshCommand->setIndexBuffer(indexBuffer, indexFormat);
  meshCommand->setVertexBuffer(vertexBuffer);
  meshCommand->setIndexDrawInfo(0, indexCount);
  meshCommand->getPipelineDescriptor().programState = _programState;
  renderer()->addCommand(meshCommand);
}

void Pass::onBeforeVisitCmd(MeshCommand* command) {
  Renderer* r = renderer();
  // Must come before bindPass, which overwrites these settings. There is one set of saved values
  // per pass, so each before callback has to be followed by its after callback before the same
  // pass is bound again.
  _rendererDepthTestEnabled = r->getDepthTest();
  _rendererDepthCmpFunc = r->getDepthCompareFunction();
  _rendererCullMode = r->getCullMode();
  _rendererDepthWrite = r->getDepthWrite();
  _rendererWinding = r->getWinding();
  RenderState::bindPass(this, command);

  const Mat4& modelView = command->getModelView();
  // Read when the command is visited, not when it was queued, so the projection on top of the
  // stack at that moment is the one used.
  const Mat4& projection = Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
  const Mat4 mvp = projection * modelView;
  setUniform(MVP_MATRIX, mvp.m, sizeof(mvp.m));
  if (_locations[MV_MATRIX]) {
    setUniform(MV_MATRIX, modelView.m, sizeof(modelView.m));
  }
  if (_locations[P_MATRIX]) {
    setUniform(P_MATRIX, projection.m, sizeof(projection.m));
  }
  // setUniform would skip a missing location anyway; testing here saves the matrix inversion for
  // programs without a normal matrix.
  if (_locations[NORMAL_MATRIX]) {
    Mat4 normal = modelView;
    // Normals are directions, so the translation is cleared first. The inverse transpose keeps
    // them perpendicular to surfaces under uneven scaling: a scale of (2, 1, 1) becomes (0.5, 1,
    // 1).
    normal.m[12] = normal.m[13] = normal.m[14] = 0.0f;
    normal.inverse();
    normal.transpose();
    // Three columns of three floats, each padded to four, giving 12 floats or 48 bytes: the layout
    // of a mat3 whose columns are aligned like vec4.
    const float rows[12] = {normal.m[0], normal.m[1], normal.m[2], 0.0f, normal.m[4], normal.m[5],
                            normal.m[6], 0.0f,        normal.m[8], normal.m[9], normal.m[10], 0.0f};
    setUniform(NORMAL_MATRIX, rows, sizeof(rows));
  }
}

// Blend settings need no restoring, since they were written to the command's descriptor and not to
// the renderer.
void Pass::onAfterVisitCmd(MeshCommand*) {
  Renderer* r = renderer();
  r->setDepthTest(_rendererDepthTestEnabled);
  r->setDepthCompareFunction(_rendererDepthCmpFunc);
  r->setCullMode(_rendererCullMode);
  r->setDepthWrite(_rendererDepthWrite);
  r->setWinding(_rendererWinding);
}

// --- Techniques ------------------------------------------------------------------------------

Technique* Technique::createWithProgramState(Material* parent, backend::ProgramState* state) {
  auto* technique = new Technique();
  technique->_material = parent;
  technique->addPass(Pass::createWithProgramState(technique, state));
  technique->autorelease();
  return technique;
}

Technique::~Technique() {
  for (Pass* pass : _passes) {
    pass->release();
  }
}

// Takes a reference but doesn't set the pass's technique; the caller must have done so, as
// bindPass finds the outer state blocks through it.
void Technique::addPass(Pass* pass) {
  pass->retain();
  _passes.push_back(pass);
}

// The copy has no material set until Material::copyInto assigns one.
Technique* Technique::clone() const {
  auto* technique = new Technique();
  technique->_renderState._state = _renderState._state;
  technique->_renderState._name = _renderState._name;
  technique->_name = _name;
  for (const Pass* pass : _passes) {
    Pass* copy = pass->clone();
    copy->setTechnique(technique);
    technique->addPass(copy);
  }
  technique->autorelease();
  return technique;
}

// --- Materials -------------------------------------------------------------------------------

Material* Material::createWithProgramState(backend::ProgramState* programState) {
  auto* material = new Material();
  if (!material->initWithProgramState(programState)) {
    // Deleted directly because it has not been handed to the autorelease pool yet.
    delete material;
    return nullptr;
  }
  material->autorelease();
  return material;
}

bool Material::initWithProgramState(backend::ProgramState* state) {
  Technique* technique = Technique::createWithProgramState(this, state);
  if (technique == nullptr) {
    return false;
  }
  addTechnique(technique);
  // addTechnique picks a current technique only when there is none; this makes the new one current
  // in any case.
  _currentTechnique = technique;
  return true;
}

Material::~Material() {
  for (Technique* technique : _techniques) {
    technique->release();
  }
}

// The first technique added becomes the current one. _currentTechnique is a borrowed pointer, kept
// valid by the reference held in the list.
void Material::addTechnique(Technique* technique) {
  technique->retain();
  _techniques.push_back(technique);
  if (_currentTechnique == nullptr) {
    _currentTechnique = technique;
  }
}

Technique* Material::getTechniqueByName(std::string_view name) const {
  for (Technique* technique : _techniques) {
    if (technique->getName() == name) {
      return technique;
    }
  }
  return nullptr;
}

// An unknown name leaves the current technique unchanged.
void Material::setTechnique(std::string_view name) {
  if (Technique* technique = getTechniqueByName(name)) {
    _currentTechnique = technique;
  }
}

void Material::setTransparent(bool value) {
  _isTransparent = value;
  // A material forced into the 2D queue keeps blending even when made opaque: with _force2DQueue
  // true and value false, blending is still set to true.
  _renderState.getStateBlock().setBlend(_force2DQueue || _isTransparent);
}

Material* Material::clone() const {
  auto* material = new Material();
  copyInto(material);
  material->autorelease();
  return material;
}

// Appends to the target's techniques without clearing them, so it expects a newly made material.
void Material::copyInto(Material* material) const {
  material->_renderState._state = _renderState._state;
  material->_renderState._name = _renderState._name;
  material->_name = _name;
  for (const Technique* technique : _techniques) {
    Technique* copy = technique->clone();
    copy->setMaterial(material);
    material->_techniques.push_back(copy);
    // The clone is autoreleased, so the list needs its own reference, which the destructor
    // releases.
    copy->retain();
  }
  material->_currentTechnique = nullptr;
  if (_currentTechnique != nullptr) {
    // Found by name, because the target must point to its own copy and not to the source's
    // technique. If names repeat, the first match is taken.
    material->_currentTechnique = material->getTechniqueByName(_currentTechnique->getName());
  }
  material->_isTransparent = _isTransparent;
  material->_force2DQueue = _force2DQueue;
}

// meshCommands must point to at least as many commands as the current technique has passes. Pass i
// fills command i, since each command carries its own callbacks and pipeline descriptor. Without a
// current technique nothing is queued.
void Material::draw(MeshCommand* meshCommands, float globalZOrder, backend::Buffer* vertexBuffer,
                    backend::Buffer* indexBuffer, backend::PrimitiveType primitive, backend::IndexFormat indexFormat,
                    unsigned int indexCount, const Mat4& modelView) {
  if (_currentTechnique == nullptr) {
    return;
  }
  size_t i = 0;
  for (Pass* pass : _currentTechnique->getPasses()) {
    pass->draw(&meshCommands[i++], globalZOrder, vertexBuffer, indexBuffer, primitive, indexFormat, indexCount,
               modelView);
  }
}

}  // namespace ax
