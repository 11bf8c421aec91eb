// Armature data in the XML form on arbitrary bytes: animations of unknown armatures, tracks of
// unknown bones, parent tracks of any length and images without a size are read without reading
// outside the text, and what was registered can be walked and dropped.
#include "../../QuietFuzzing.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ArmatureData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  studio::DataReaderHelper::DataInfo info = studio_fuzz::armatureInfo();
  studio::DataReaderHelper::addDataFromXmlCache(std::string_view(reinterpret_cast<const char*>(data), size), info);
  studio_fuzz::walkAndDropArmatureData();
  return 0;
}
