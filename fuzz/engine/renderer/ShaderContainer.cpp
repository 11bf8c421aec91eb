// The shader container reader on arbitrary bytes: every read stays inside the bytes given, and
// every lookup on the module answers.
#include "../../QuietFuzzing.h"
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "renderer/backend/metal/ShaderModuleMTL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (auto stage : {ax::backend::ShaderStage::VERTEX, ax::backend::ShaderStage::FRAGMENT}) {
    // No device: the reader runs, nothing is compiled.
    ax::backend::ShaderModuleMTL module(nullptr, stage, bytes);
    volatile size_t sink = module.getUniformBufferSize();
    sink = sink + static_cast<size_t>(module.getUniformInfo("u_MVPMatrix").location + 1);
    sink = sink + static_cast<size_t>(module.getAttributeLocation("a_position") + 1);
    sink = sink + module.getActiveUniforms().size() + module.getAttributeInfo().size();
  }
  return 0;
}
