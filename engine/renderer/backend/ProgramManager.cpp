/*
 * Turns program ids into ready programs, keeps shader modules for reuse, and swaps a built-in
 * program for a variant that suits the textures in use. A request goes from an id to a slot of two
 * file names and a layout, then to the shader text, the driver and finally the cache, so shaders
 * are loaded only when first asked for. The three classes are separate process-wide objects, made
 * on first use. Destroying the program manager also destroys the shader cache, while the registry
 * has to be destroyed on its own.
 */
#include "renderer/backend/ProgramManager.h"

#include <xxhash.h>

#include "base/Log.h"
#include "platform/FileUtils.h"
#include "renderer/backend/BuiltinShaders.h"
#include "renderer/backend/DriverBase.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/ShaderModule.h"

namespace ax::backend {

namespace {

// Null means not made yet; each destroyInstance sets its pointer back to null, so the next
// getInstance builds a new object.
ProgramManager* programManager = nullptr;
ShaderCache* shaderCache = nullptr;
ProgramStateRegistry* registry = nullptr;

// A shader file from the search paths, or the built-in container of that name.
std::string readShaderFile(std::string_view name) {
  // A file on the search paths wins over the built-in container, so a shader can be overridden by
  // name. Once a file is found its content is used as it is, with no return to the built-in one if
  // it is empty.
  FileUtils* files = FileUtils::getInstance();
  const std::string fullPath = files->fullPathForFilename(name);
  if (!fullPath.empty()) {
    return files->getStringFromFile(fullPath);
  }
  return std::string(builtinShaderContainer(name));
}

}  // namespace

ProgramManager* ProgramManager::getInstance() {
  if (programManager == nullptr) {
    programManager = new ProgramManager();
    // The pointer is already set when init runs, so a getInstance call made from within it would
    // get this object instead of starting a second one.
    programManager->init();
  }
  return programManager;
}

void ProgramManager::destroyInstance() {
  delete programManager;
  programManager = nullptr;
}

ProgramManager::ProgramManager() = default;

// Gives up the reference that loadProgram took from the driver for each cached program, then drops
// the shader modules. A program that someone else has retained lives on.
ProgramManager::~ProgramManager() {
  for (auto& [id, program] : _cache) {
    program->release();
  }
  ShaderCache::destroyInstance();
}

void ProgramManager::init() {
  FileUtils::getInstance()->addSearchPath("axslc");
  using L = VertexLayoutType;
  // The row number is the program id, so rows must not be moved or inserted in the middle: id 5,
  // for example, is the positionTextureColor pair with the Sprite layout. Several rows share a
  // vertex shader and differ only in the fragment shader.
  static const Slot kBuiltin[kSlots] = {
      {"positionColorLengthTexture_vs", "positionColorLengthTexture_fs", L::DrawNode},
      {"positionColorTextureAsPointsize_vs", "positionColor_fs", L::DrawNode},
      {"positionColor_vs", "positionColor_fs", L::PosColor},
      {"positionUColor_vs", "positionColor_fs", L::Pos},
      {"positionTexture_vs", "positionTexture_fs", L::Texture},
      {"positionTextureColor_vs", "positionTextureColor_fs", L::Sprite},
      {"positionTextureColor_vs", "positionTextureColorAlphaTest_fs", L::Sprite},
      {"positionTextureColor_vs", "label_normal_fs", L::Sprite},
      {"positionTextureColor_vs", "label_outline_fs", L::Sprite},
      {"positionTextureColor_vs", "label_distanceNormal_fs", L::Sprite},
      {"positionTextureColor_vs", "label_distanceOutline_fs", L::Sprite},
      {"positionTextureColor_vs", "label_distanceGlow_fs", L::Sprite},
      {"position_vs", "layer_radialGradient_fs", L::Pos},
      {"positionTextureColor_vs", "dualSampler_fs", L::Sprite},
      {"positionTextureColor_vs", "dualSampler_gray_fs", L::Sprite},
      {"positionTextureColor_vs", "grayScale_fs", L::Sprite},
      {"cameraClear_vs", "cameraClear_fs", L::Sprite},
      {"terrain_vs", "terrain_fs", L::Terrain3D},
      {"lineColor_vs", "lineColor_fs", L::DrawNode3D},
      {"skybox_vs", "skybox_fs", L::SkyBox},
      {"skinPositionTexture_vs", "colorTexture_fs", L::Unspec},
      {"skinPositionNormalTexture_vs", "colorNormalTexture_fs", L::Unspec},
      {"positionNormalTexture_vs", "colorNormalTexture_fs", L::Unspec},
      {"positionNormalTexture_vs", "colorNormal_fs", L::Unspec},
      {"positionTexture3D_vs", "colorTexture_fs", L::Unspec},
      {"positionTextureInstance_vs", "colorTexture_fs", L::Unspec},
      {"position_vs", "color_fs", L::Unspec},
      {"positionNormalTexture_vs_1", "colorNormalTexture_fs_1", L::Unspec},
      {"skinPositionNormalTexture_vs_1", "colorNormalTexture_fs_1", L::Unspec},
      {"particle_vs", "particleTexture_fs", L::PU3D},
      {"particle_vs", "particleColor_fs", L::PU3D},
      {"quadColor_vs", "quadColor_fs", L::Unspec},
      {"quadTexture_vs", "quadTexture_fs", L::Unspec},
      {"positionTextureColor_vs", "hsv_fs", L::Sprite},
      {"positionTextureColor_vs", "dualSampler_hsv_fs", L::Sprite},
      {"positionTextureColor_vs", "videoTextureYUY2_fs", L::Sprite},
      {"positionTextureColor_vs", "videoTextureNV12_fs", L::Sprite},
      {"", "", L::Unspec},
  };
  // Only names and layouts are copied; no shader is read or compiled here.
  for (uint32_t i = 0; i < kSlots; ++i) {
    _slots[i] = kBuiltin[i];
  }
  // Makes the registry, which knows the built-in two-texture variants from the start.
  ProgramStateRegistry::getInstance();
}

// Ids below kSlots are built in, all others must have been registered first; an unknown id gives
// null. The result belongs to the cache, and callers do not release it.
Program* ProgramManager::getProgram(uint64_t id) {
  if (id < kSlots) {
    return getBuiltinProgram(static_cast<uint32_t>(id));
  }
  auto found = _customPrograms.find(id);
  if (found == _customPrograms.end()) {
    return nullptr;
  }
  // All custom programs share one type, so only the id tells them apart.
  return loadProgram(found->second.vertexFile, found->second.fragmentFile, Program::kCustomProgramType, id,
                     found->second.layout);
}

Program* ProgramManager::getBuiltinProgram(uint32_t id) {
  if (id >= kSlots) {
    return nullptr;
  }
  const Slot& slot = _slots[id];
  return loadProgram(slot.vertexFile, slot.fragmentFile, static_cast<int>(id), id, slot.layout);
}

// Refuses the built-in ids and otherwise only stores the names: a missing file shows up at the
// first getProgram, as null. Registering an id again replaces its slot, but a program already
// loaded under that id stays in the cache and is still returned.
bool ProgramManager::registerCustomProgram(uint64_t id, std::string vertexFile, std::string fragmentFile,
                                           VertexLayoutType layout) {
  if (id < kSlots) {
    return false;
  }
  _customPrograms[id] = Slot{std::move(vertexFile), std::move(fragmentFile), layout};
  return true;
}

// The id alone decides a cache hit; the file names, type and layout matter only for the first
// successful load. Failures are not cached, so each later request tries again.
Program* ProgramManager::loadProgram(std::string_view vertexFile, std::string_view fragmentFile, int type, uint64_t id,
                                     VertexLayoutType layout) {
  if (auto found = _cache.find(id); found != _cache.end()) {
    return found->second;
  }
  log(LogLevel::Debug, "{}Loading shader: {} {}, {} ...\n", id, vertexFile, fragmentFile);
  if (vertexFile.empty() || fragmentFile.empty()) {
    return nullptr;
  }
  const std::string vertexSource = readShaderFile(vertexFile);
  const std::string fragmentSource = readShaderFile(fragmentFile);
  if (vertexSource.empty() || fragmentSource.empty()) {
    return nullptr;
  }
  // The new program arrives with a reference that passes to the cache, which is why nothing is
  // released here.
  Program* program = DriverBase::getInstance()->newProgram(vertexSource, fragmentSource);
  if (program == nullptr) {
    return nullptr;
  }
  program->setProgramIds(type, id);
  // The unsigned cast makes negative values fail the test as well. A layout outside 0-9 leaves the
  // program with the empty layout from its constructor, to be filled by whoever uses it.
  if (static_cast<uint32_t>(layout) <= 9) {
    program->setupVertexLayout(layout);
  }
  _cache.emplace(id, program);
  return program;
}

ShaderCache* ShaderCache::getInstance() {
  if (shaderCache == nullptr) {
    shaderCache = new ShaderCache();
  }
  return shaderCache;
}

void ShaderCache::destroyInstance() {
  delete shaderCache;
  shaderCache = nullptr;
}

// Drops the cache's own reference to each module; those retained elsewhere survive.
ShaderCache::~ShaderCache() {
  for (auto& [hash, module] : _modules) {
    module->release();
  }
}

ShaderModule* ShaderCache::newVertexShaderModule(std::string_view source) {
  return newShaderModule(ShaderStage::VERTEX, source);
}

ShaderModule* ShaderCache::newFragmentShaderModule(std::string_view source) {
  return newShaderModule(ShaderStage::FRAGMENT, source);
}

// Returns a module that the cache owns, without adding a reference, so a caller that keeps it
// beyond the cache's life must retain it. A failed compile gives null and is not remembered.
ShaderModule* ShaderCache::newShaderModule(ShaderStage stage, std::string_view source) {
  // The stage is part of the key: the same text compiled for two stages is two modules.
  const uint64_t hash = XXH64(source.data(), source.size(), static_cast<uint64_t>(stage));
  if (auto found = _modules.find(hash); found != _modules.end()) {
    return found->second;
  }
  ShaderModule* module = DriverBase::getInstance()->newShaderModule(stage, source);
  if (module == nullptr) {
    return nullptr;
  }
  // Lets the module report the same key under which it is cached.
  module->setHashValue(hash);
  _modules.emplace(hash, module);
  return module;
}

ProgramStateRegistry* ProgramStateRegistry::getInstance() {
  if (registry == nullptr) {
    // The built-in variants are registered with the registry itself, not by the program manager:
    // made again after the director's reset, the registry must know them whichever of the two is
    // asked for first.
    registry = new ProgramStateRegistry();
    // The 2 is the sampler flags value of the lookup: a request for POSITION_TEXTURE_COLOR with
    // flags 2 yields DUAL_SAMPLER, with other flags the type itself.
    registry->registerProgram(POSITION_TEXTURE_COLOR, 2, DUAL_SAMPLER);
    registry->registerProgram(GRAY_SCALE, 2, DUAL_SAMPLER_GRAY);
    registry->registerProgram(HSV, 2, DUAL_SAMPLER_HSV);
  }
  return registry;
}

void ProgramStateRegistry::destroyInstance() {
  delete registry;
  registry = nullptr;
}

// Packs both values into one key, the type above bit 16 and the flags below, so each must fit in
// 16 bits or keys would clash. Type 5 with flags 2 gives 5 * 65536 + 2 = 327682. Registering the
// same pair again replaces the variant.
void ProgramStateRegistry::registerProgram(uint32_t programType, int textureSamplerFlags, uint32_t builtinProgramType) {
  _registry[(programType << 16) | static_cast<uint32_t>(textureSamplerFlags)] = builtinProgramType;
}

// Falls back to the given type when no variant is registered. A stored 0 also counts as none, so
// program 0 cannot serve as a variant.
uint32_t ProgramStateRegistry::getProgramType(uint32_t programType, int textureSamplerFlags) const {
  auto found = _registry.find((programType << 16) | static_cast<uint32_t>(textureSamplerFlags));
  return found != _registry.end() && found->second != 0 ? found->second : programType;
}

// The caller owns the new state. Only built-in programs can be reached this way: a custom id is at
// or above kSlots and gives null, as does a program that fails to load.
ProgramState* ProgramStateRegistry::newProgramState(uint32_t programType, int textureSamplerFlags) const {
  Program* program = Program::getBuiltinProgram(getProgramType(programType, textureSamplerFlags));
  return program != nullptr ? new ProgramState(program) : nullptr;
}

}  // namespace ax::backend
