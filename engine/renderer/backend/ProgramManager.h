// The program manager (built-in and custom programs by id, loaded once), the shader cache
// (compiled shader modules shared by source) and the program-state registry (a program's
// two-texture variant). Process-wide, made on first use; main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "renderer/backend/Types.h"
#include "renderer/backend/VertexLayout.h"

namespace ax::backend {

class Program;
class ProgramState;
class ShaderModule;

// Built-in program ids.
enum ProgramType : uint32_t {
  POSITION_COLOR_LENGTH_TEXTURE = 0,
  POSITION_COLOR_TEXTURE_AS_POINTSIZE = 1,
  POSITION_COLOR = 2,
  POSITION_UCOLOR = 3,
  POSITION_TEXTURE = 4,
  POSITION_TEXTURE_COLOR = 5,
  POSITION_TEXTURE_COLOR_ALPHA_TEST = 6,
  LABEL_NORMAL = 7,
  LABEL_OUTLINE = 8,
  LABEL_DISTANCE_NORMAL = 9,
  LABEL_DISTANCE_OUTLINE = 10,
  LABEL_DISTANCE_GLOW = 11,
  LAYER_RADIA_GRADIENT = 12,
  DUAL_SAMPLER = 13,
  DUAL_SAMPLER_GRAY = 14,
  GRAY_SCALE = 15,
  CAMERA_CLEAR = 16,
  TERRAIN_3D = 17,
  LINE_COLOR_3D = 18,
  SKYBOX_3D = 19,
  SKINPOSITION_TEXTURE_3D = 20,
  SKINPOSITION_NORMAL_TEXTURE_3D = 21,
  POSITION_NORMAL_TEXTURE_3D = 22,
  POSITION_NORMAL_3D = 23,
  POSITION_TEXTURE_3D = 24,
  POSITION_3D = 26,
  PARTICLE_TEXTURE_3D = 29,
  PARTICLE_COLOR_3D = 30,
  QUAD_COLOR_2D = 31,
  QUAD_TEXTURE_2D = 32,
  HSV = 33,
  DUAL_SAMPLER_HSV = 34,
  VIDEO_TEXTURE_YUY2 = 35,
  VIDEO_TEXTURE_NV12 = 36,
  BUILTIN_COUNT = 37,
  CUSTOM_PROGRAM = 4096,
};

class ProgramManager {
public:
  static constexpr uint32_t kSlots = 38;

  struct Slot {
    std::string vertexFile;
    std::string fragmentFile;
    VertexLayoutType layout = VertexLayoutType::Unspec;
  };

  static ProgramManager* getInstance();
  static void destroyInstance();

  virtual ~ProgramManager();

  // Ids 0-37 load from the built-in slots, larger ids from the custom table; null for an id in
  // neither or a program that does not load.
  Program* getProgram(uint64_t id);
  Program* getBuiltinProgram(uint32_t id);
  // The cached program of that id, or the program made from the two shader files.
  Program* loadProgram(std::string_view vertexFile, std::string_view fragmentFile, int type, uint64_t id,
                       VertexLayoutType layout);
  // Adds a custom program (id above 37) that getProgram loads on first use.
  bool registerCustomProgram(uint64_t id, std::string vertexFile, std::string fragmentFile, VertexLayoutType layout);

  const Slot& getSlot(uint32_t id) const { return _slots[id < kSlots ? id : kSlots - 1]; }

private:
  ProgramManager();
  void init();

  std::array<Slot, kSlots> _slots;
  std::unordered_map<uint64_t, Slot> _customPrograms;
  std::unordered_map<uint64_t, Program*> _cache;
};

class ShaderCache {
public:
  static ShaderCache* getInstance();
  static void destroyInstance();

  ~ShaderCache();

  // The module compiled from the source, shared; null when the driver cannot make it.
  ShaderModule* newVertexShaderModule(std::string_view source);
  ShaderModule* newFragmentShaderModule(std::string_view source);

private:
  ShaderModule* newShaderModule(ShaderStage stage, std::string_view source);

  std::unordered_map<uint64_t, ShaderModule*> _modules;
};

class ProgramStateRegistry {
public:
  static ProgramStateRegistry* getInstance();
  static void destroyInstance();

  void registerProgram(uint32_t programType, int textureSamplerFlags, uint32_t builtinProgramType);
  uint32_t getProgramType(uint32_t programType, int textureSamplerFlags) const;
  // A new program state (caller's reference) for the program or its registered replacement.
  ProgramState* newProgramState(uint32_t programType, int textureSamplerFlags) const;

private:
  std::unordered_map<uint32_t, uint32_t> _registry;
};

}  // namespace ax::backend
