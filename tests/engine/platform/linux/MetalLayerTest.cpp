#include "platform/linux/metal/Metal.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/linux/view/Drawable.h"

namespace {

// A layer's frames are BGRA (as on the device); the view's surface is RGBA. Each colour written
// into a frame must reach the surface with its channels in place, and must read back from the
// frame's texture in BGRA order.
TEST(MetalLayerTest, PresentedFrameKeepsEveryChannelInPlace) {
  const auto device = ax::mtl::Device::systemDefault();
  ASSERT_NE(device, nullptr) << "no GPU device (EGL) on this machine";
  struct Pixel {
    const char* name;
    uint8_t r, g, b, a;
  };
  const std::vector<Pixel> pixels = {
      {"red", 255, 0, 0, 255}, {"green", 0, 255, 0, 255}, {"blue", 0, 0, 255, 255},
      {"each channel its own value", 10, 20, 30, 40}, {"transparent", 0, 0, 0, 0},
  };
  const uint32_t width = static_cast<uint32_t>(pixels.size());
  std::vector<uint8_t> bgra;
  for (const Pixel& p : pixels) bgra.insert(bgra.end(), {p.b, p.g, p.r, p.a});

  ax::Drawable surface;
  surface.resize(static_cast<int>(width), 1);
  {
    ax::mtl::MetalLayer layer;
    layer.setDevice(device);
    layer.setTarget(&surface);
    const auto frame = layer.nextDrawable();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->texture()->replaceRegion(0, 0, width, 1, 0, 0, bgra.data(), bgra.size()));
    layer.present(*frame);

    for (uint32_t x = 0; x < width; ++x) {
      const Pixel& p = pixels[x];
      const uint32_t rgba = uint32_t(p.r) << 24 | uint32_t(p.g) << 16 | uint32_t(p.b) << 8 | p.a;
      EXPECT_EQ(surface.getPixel(static_cast<int>(x), 0), rgba) << p.name;
    }
    std::vector<uint8_t> readBack(bgra.size());
    ASSERT_TRUE(frame->texture()->getBytes(readBack.data(), readBack.size()));
    EXPECT_EQ(readBack, bgra);
  }
  ax::mtl::Device::destroySystemDefault();
}

}  // namespace
