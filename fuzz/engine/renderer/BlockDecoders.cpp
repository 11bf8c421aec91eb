// The block decoders on arbitrary blocks. The first four bytes choose the decoder, the width and
// the height (1 to 64 pixels); the rest is the source data, of whatever length.
#include "../../QuietFuzzing.h"
#include <cstddef>
#include <cstdint>
#include <vector>

#include "renderer/AstcDecoder.h"
#include "renderer/EtcDecoder.h"
#include "renderer/PvrtcDecoder.h"
#include "renderer/S3tcDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int width = data[1] % 64 + 1;
  const int height = data[2] % 64 + 1;
  const uint8_t* source = data + 4;
  const size_t length = size - 4;
  std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
  switch (data[0] % 9) {
    case 0: ax::etc::decode(ax::etc::kRgb, source, length, out.data(), width, height); break;
    case 1: ax::etc::decode(ax::etc::kRgba, source, length, out.data(), width, height); break;
    case 2: ax::s3tc::decode(source, length, out.data(), width, height, ax::s3tc::kDxt1); break;
    case 3: ax::s3tc::decode(source, length, out.data(), width, height, ax::s3tc::kDxt3); break;
    case 4: ax::s3tc::decode(source, length, out.data(), width, height, ax::s3tc::kDxt5); break;
    case 5: ax::pvrtc::decode(source, length, width, height, out.data(), ax::pvrtc::Mode::FourBit); break;
    case 6: ax::pvrtc::decode(source, length, width, height, out.data(), ax::pvrtc::Mode::TwoBit); break;
    default: {
      // Any block size the byte names, valid or not.
      const int blockWidth = data[3] % 13 + 1;
      const int blockHeight = data[3] / 13 % 13 + 1;
      ax::astc::decompress(source, length, out.data(), width, height, blockWidth, blockHeight);
      break;
    }
  }
  ax::etc::isValidEtc1Header(data, size);
  ax::etc::isValidEtc2Header(data, size);
  return 0;
}
