// Camera backgrounds that draw: the sky box refuses faces it cannot make a cube of, and the
// colour brush clears the camera's view.
#include <gtest/gtest.h>

#include "2d/CameraBackgroundBrushes.h"
#include "base/AutoreleasePool.h"
#include "base/Camera.h"
#include "base/PoolManager.h"
#include "engine/renderer/RenderFixture.h"
#include "renderer/TextureCube.h"

namespace ax::testing {
namespace {

// Builds camera background brushes on a render fixture. One test passes sets of six file names to
// the sky box and checks which are refused; the other draws a frame and reads its centre pixel
// back. What create() returns is left to the current autorelease pool, which the teardown empties
// before the base fixture tears down, so brushes and cameras go first.
class CameraBackgroundTest : public RenderFixture {
protected:
  void TearDown() override {
    PoolManager::getInstance()->getCurrentPool()->clear();
    RenderFixture::TearDown();
  }
};

TEST_F(CameraBackgroundTest, ASkyBoxNeedsSixMatchingFaces) {
  const std::string face = "tests/data/render/cube/face";
  struct Case {
    const char* name;
    int replaced;  // the face given another file, or -1
    const char* with;
    bool made;
  };
  const Case cases[] = {
      {"six faces", -1, "", true},
      {"a missing face", 2, "tests/data/render/cube/no-such.png", false},
      {"a face that is not square", 4, "tests/data/render/cube/wide.png", false},
      {"a face that is not an image", 0, "tests/data/render/sheet/pieces.plist", false},
      {"an empty name", 5, "", false},
  };
  for (const Case& c : cases) {
    std::string faces[6];
    for (int i = 0; i < 6; ++i) {
      // Only the face at index replaced gets the other name. With -1 no index matches, so the set
      // is face0.png to face5.png.
      faces[i] = i == c.replaced ? std::string(c.with) : face + std::to_string(i) + ".png";
    }
    ::testing::internal::CaptureStderr();
    CameraBackgroundSkyBoxBrush* brush =
        CameraBackgroundSkyBoxBrush::create(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(brush != nullptr, c.made) << c.name;
    // The log must name the create function exactly when no brush is made: a refusal may not be
    // silent, and a success may not report one.
    EXPECT_EQ(log.find("CameraBackgroundSkyBoxBrush::create") != std::string::npos, !c.made) << c.name << ": " << log;
    if (brush != nullptr) {
      EXPECT_EQ(brush->getBrushType(), CameraBackgroundBrush::BrushType::SKYBOX);
      EXPECT_TRUE(brush->isValid());
    }
  }
}

TEST_F(CameraBackgroundTest, TheColourBrushClearsTheView) {
  Camera* camera = Camera::create();
  camera->setBackgroundBrush(CameraBackgroundColorBrush::create(Color4F(0.0f, 0.0f, 1.0f, 1.0f), 1.0f));
  // The frame is given red and the brush blue, so a blue centre pixel can only come from the
  // brush.
  frame(Color4F(1.0f, 0.0f, 0.0f, 1.0f), [&] { camera->clearBackground(); });
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgba{0, 0, 255, 255}));
  // The depth brush leaves the colour alone.
  camera->setBackgroundBrush(CameraBackgroundDepthBrush::create(1.0f));
  frame(Color4F(1.0f, 0.0f, 0.0f, 1.0f), [&] { camera->clearBackground(); });
  EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), (Rgba{255, 0, 0, 255}));
}

}  // namespace
}  // namespace ax::testing
