// The decompressors on arbitrary bytes: zlib/gzip inflation, CCZ containers, one-shot inflate.
#include "../../QuietFuzzing.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/ZipUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ax::PodByteBuffer inflated = ax::ZipUtils::inflateWithHint(data, size, -1);
  const bool inflates = inflated.size() > 0;
  if (inflates && inflated.data()[inflated.size() - 1] == 0xFF) inflated.clear();

  // inflateAll is the same loop started at 256 KiB: under the sanitizers every block that big is
  // mapped and its shadow written afresh, which cost most of each input's time. It can only
  // give bytes where the loop above did, so it runs on the streams that inflate.
  uint8_t* out = nullptr;
  if (inflates) {
    const size_t all = ax::ZipUtils::inflateAll(data, size, &out);
    if (all > 0) out[all - 1] ^= 1;
    std::free(out);
  }

  // Both cipher states: without a key "CCZp" is refused, with one it is deciphered first.
  for (int keyed = 0; keyed < 2; ++keyed) {
    if (keyed) ax::ZipUtils::setCczCipherKey({0x1234, 0x5678, 0x9abc, 0xdef0});
    out = nullptr;
    const int32_t n = ax::ZipUtils::unpackCcz(data, size, &out);
    if (n > 0) out[n - 1] ^= 1;
    std::free(out);
  }
  ax::ZipUtils::clearCczCipherKey();

  static std::vector<uint8_t> destination(4096);
  if (size < (1u << 20))
    ax::utils::inflateBuffer(data, int32_t(size), destination.data(), int32_t(destination.size()));
  return 0;
}
