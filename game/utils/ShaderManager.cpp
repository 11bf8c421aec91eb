/*
 * Builds shader programs on demand from built-in vertex and fragment sources and caches them by
 * type. The map holds the reference that the destructor releases, so callers borrow the pointer
 * and must not use it once the manager is gone.
 */
#include "utils/ShaderManager.h"

#include <string>

#include "renderer/backend/BuiltinShaders.h"
#include "renderer/backend/DriverBase.h"
#include "renderer/backend/Program.h"

namespace vdl::utils {

namespace {
// Indexed by ProgramType, so the order must follow the enum's values.
constexpr const char* kFragmentShaders[] = {"vdl/color_fs", "vdl/colorNormal_fs", "vdl/cameraClear_fs"};
}  // namespace

ShaderManager::~ShaderManager() {
  for (auto& [type, program] : _programs) {
    program->release();
  }
}

ax::backend::Program* ShaderManager::getProgram(int32_t type) {
  if (auto found = _programs.find(type); found != _programs.end()) {
    return found->second;
  }
  // Must come before the array lookup below, which has no bounds check of its own.
  if (type < MASK || type > BRIGHTEN) {
    return nullptr;
  }
  const std::string vertex(ax::backend::builtinShaderContainer("vdl/positionTextureColor_vs"));
  const std::string fragment(ax::backend::builtinShaderContainer(kFragmentShaders[type]));
  ax::backend::Program* program = ax::backend::DriverBase::getInstance()->newProgram(vertex, fragment);
  if (program == nullptr) {
    // A failure is not cached, so the next request for this type tries again.
    return nullptr;
  }
  program->setProgramIds(ax::backend::Program::kCustomProgramType,
                         static_cast<uint64_t>(ax::backend::Program::kCustomProgramType + type));
  program->setupVertexLayout(ax::backend::VertexLayoutType::Sprite);
  _programs.emplace(type, program);
  return program;
}

}  // namespace vdl::utils
