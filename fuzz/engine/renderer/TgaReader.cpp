// The TGA reader on arbitrary bytes.
#include "../../QuietFuzzing.h"
#include <cstddef>
#include <cstdint>

#include "renderer/TGAlib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto image = ax::readTgaImage(data, size);
  if (image && image->status == ax::TgaStatus::Ok) {
    // The volatile sum keeps the compiler from dropping these reads, so a pixelsLength beyond the
    // real buffer shows up under the sanitizers.
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < image->pixelsLength; ++i) sum = sum + image->pixels[i];
  }
  return 0;
}
