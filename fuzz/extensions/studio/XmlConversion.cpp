// The layout compiler on arbitrary text: whatever it accepts comes out as a layout file that the
// loader's verifier passes.
#include "../../QuietFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "LayoutCompiler.h"
#include "studio/SceneLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  const layoutc::CompileResult result =
      layoutc::compileLayout(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!result.ok) return 0;
  ax::SceneLoader* loader = ax::SceneLoader::getInstance();
  if (!studio::format::verifySceneFile(
          result.bytes.data(), result.bytes.size(),
          [loader](std::string_view classname, std::string_view custom) { return loader->optionsSpecFor(classname, custom); },
          nullptr)) {
    std::abort();
  }
  return 0;
}
