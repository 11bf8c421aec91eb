// Armature data in the binary document container on arbitrary bytes: a damaged document registers
// nothing, nodes lacking the children read by place read as empty, and what was registered can be
// walked and dropped.
#include "../../QuietFuzzing.h"

#include <cstddef>
#include <cstdint>

#include "ArmatureData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  studio::DataReaderHelper::DataInfo info = studio_fuzz::armatureInfo();
  studio::DataReaderHelper::addDataFromBinaryCache(data, size, info);
  studio_fuzz::walkAndDropArmatureData();
  return 0;
}
