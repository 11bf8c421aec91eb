// The plist sheet reader on arbitrary bytes: the frames it accepts lie inside their texture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "platform/FileUtils.h"
#include "renderer/StandardRenderServices.h"
#include "renderer/Texture2D.h"

namespace {

// One 64 x 32 texture for every input.
ax::Texture2D* sheetTexture() {
  // Built on the first call and kept for the whole run. The services are installed first, because
  // the texture is created through them.
  static ax::Texture2D* texture = [] {
    ax::StandardRenderServices::install();
    auto* made = new ax::Texture2D();
    // Four bytes a pixel for RGBA8: 64 x 32 x 4 = 8192 bytes.
    const std::vector<uint8_t> pixels(64 * 32 * 4, 255);
    made->initWithData(pixels.data(), pixels.size(), ax::backend::PixelFormat::RGBA8, 64, 32);
    return made;
  }();
  return texture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  bool complete = false;
  const ax::ValueMap sheet =
      ax::FileUtils::getInstance()->getValueMapFromData(reinterpret_cast<const char*>(data), int(size), &complete);
  ax::Texture2D* texture = sheetTexture();
  ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
  ax::PlistSpriteSheetLoader::addFrames(sheet, "fuzz.plist", texture, *cache);
  // Every frame it kept must lie inside the texture, in pixels.
  auto frames = sheet.find("frames");
  if (frames != sheet.end() && frames->second.getType() == ax::Value::Type::MAP) {
    for (const auto& [name, value] : frames->second.asValueMap()) {
      const ax::SpriteFrame* frame = cache->getSpriteFrameByName(name);
      // The loader may refuse an entry, so a name without a frame is no failure.
      if (frame == nullptr) continue;
      const ax::Rect& r = frame->getRectInPixels();
      // A rotated frame keeps its upright size, so the sides are swapped to get the area it
      // covers: 20 x 40 covers 40 x 20, which fits the height of 32.
      const float w = frame->isRotated() ? r.size.height : r.size.width;
      const float h = frame->isRotated() ? r.size.width : r.size.height;
      if (r.origin.x < 0 || r.origin.y < 0 || r.origin.x + w > 64.0f || r.origin.y + h > 32.0f) std::abort();
    }
  }
  // The cache is shared by the whole process; left filled, it would answer the next input's names
  // with this input's frames.
  cache->removeUnusedSpriteFrames();
  cache->removeSpriteFrames();
  return 0;
}
