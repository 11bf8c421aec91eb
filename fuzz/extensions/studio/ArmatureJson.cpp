// Armature data in the JSON form on arbitrary bytes: mistyped, missing and repeated members take
// their defaults, huge durations saturate, and what was registered can be walked and dropped.
#include "../../QuietFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ArmatureData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  studio::DataReaderHelper::DataInfo info = studio_fuzz::armatureInfo();
  studio::DataReaderHelper::addDataFromJsonCache(std::string_view(reinterpret_cast<const char*>(data), size), info);
  studio_fuzz::walkAndDropArmatureData();
  return 0;
}
