// The scene loader on arbitrary bytes: a buffer that fails verification gives no node, one that
// passes is built without reading outside it, and nothing it builds outlives the input.
#include "../../QuietFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "LoadLayout.h"
#include "base/Data.h"
#include "base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // Refused inputs log an error each; the corpus would drown the run in them.
  ax::setLogOutput(static_cast<ax::LogLevel>(5), false);
  ax::Data buffer;
  if (size > 0) std::memcpy(buffer.resize(size), data, size);
  studio_fuzz::loadLayout(buffer);
  return 0;
}
