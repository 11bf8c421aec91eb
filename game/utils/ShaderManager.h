// vdl::utils::ShaderManager: the three shader programs the game adds to the engine's built-in
// ones, made on first request and kept for the life of the process:
//   0 an alpha mask with opacity, 1 the same mask displaced by a height map (overlays on the
//   battle map's relief), 2 a brightening texture shader.
// Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace ax::backend {
class Program;
}

namespace vdl::utils {

class ShaderManager {
public:
  enum ProgramType : int32_t { MASK = 0, HEIGHT_MASK = 1, BRIGHTEN = 2 };

  ShaderManager() = default;
  ~ShaderManager();
  ShaderManager(const ShaderManager&) = delete;
  ShaderManager& operator=(const ShaderManager&) = delete;

  // The program of that type, made once (custom program type 4096, id 4096 + type); null for
  // another type or when the driver cannot make it.
  ax::backend::Program* getProgram(int32_t type);

private:
  std::unordered_map<int32_t, ax::backend::Program*> _programs;
};

}  // namespace vdl::utils
