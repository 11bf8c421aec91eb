// The image loader on arbitrary bytes: every file type, unwrapped or not, with the device
// sampling no compressed format (software decoding) and every format (data kept).
#include "../../QuietFuzzing.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "renderer/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ax::Image::TextureSupport all;
  all.npot = all.pvrtc = all.etc1 = all.etc2 = all.s3tc = all.atitc = all.astc = all.bgra8888 = true;
  for (const ax::Image::TextureSupport& support : {ax::Image::TextureSupport{}, all}) {
    auto* image = new ax::Image();
    image->setTextureSupport(support);
    if (image->initWithImageData(data, size)) {
      // Touch every byte the image claims to hold.
      volatile uint8_t sum = 0;
      for (size_t i = 0; i < image->getDataLen(); ++i) sum = sum + image->getData()[i];
      for (int level = 0; level < image->getNumberOfMipmaps(); ++level)
        for (int i = 0; i < image->getMipmaps()[level].len; ++i) sum = sum + image->getMipmaps()[level].address[i];
    }
    image->release();
  }
  // The owned form takes a malloc'ed buffer and frees it whatever happens.
  auto* owned = static_cast<uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(owned, data, size);
  auto* image = new ax::Image();
  image->setTextureSupport({});
  image->initWithImageData(owned, size, true);
  image->release();
  return 0;
}
