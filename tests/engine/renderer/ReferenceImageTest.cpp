#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "base/Director.h"
#include "base/Scene.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/linux/view/Drawable.h"
#include "renderer/Image.h"
#include "renderer/RenderCheckScene.h"
#include "renderer/backend/ProgramManager.h"

namespace ax {
namespace {

// The render-check scene, drawn headless through the director, matches the picture in the
// repository (tests/data/render/render-check.png). Set VANDREL_UPDATE_REFERENCE=1 to write the
// picture anew after a deliberate change, and look at it before committing it.
TEST(ReferenceImageTest, RenderCheckSceneMatchesTheReferencePicture) {
  const std::string reference = std::string(std::getenv("VANDREL_TEST_DATA")) + "render/render-check.png";
  Director* director = Director::getInstance();
  GLViewImpl* view = GLViewImpl::createWithRect("render-check", Rect(0, 0, 192, 144));
  director->setOpenGLView(view);
  director->setProjection(Director::Projection::_2D);
  director->runWithScene(createRenderCheckScene());
  director->mainLoop(0.016f);
  director->mainLoop(0.016f);
  const Drawable& drawn = static_cast<EAGLView*>(view->getEAGLView())->getDrawable();

  if (std::getenv("VANDREL_UPDATE_REFERENCE") != nullptr) {
    std::string error;
    ASSERT_TRUE(drawn.savePng(reference, error)) << error;
  }
  auto* expected = new Image();
  ASSERT_TRUE(expected->initWithImageFile(reference)) << reference;
  ASSERT_EQ(expected->getWidth(), drawn.getWidth());
  ASSERT_EQ(expected->getHeight(), drawn.getHeight());
  ASSERT_EQ(expected->getPixelFormat(), backend::PixelFormat::RGBA8);

  // Rasterisers may differ by a few levels, and along edges by a pixel.
  constexpr int kLevels = 6;
  int worst = 0;
  int offPixels = 0;
  const uint8_t* want = expected->getData();
  const uint8_t* got = drawn.getPixels();
  const int pixels = drawn.getWidth() * drawn.getHeight();
  for (int i = 0; i < pixels; ++i) {
    int difference = 0;
    for (int c = 0; c < 4; ++c) {
      difference = std::max(difference, std::abs(int(want[i * 4 + c]) - int(got[i * 4 + c])));
    }
    worst = std::max(worst, difference);
    offPixels += difference > kLevels ? 1 : 0;
  }
  EXPECT_LE(offPixels, pixels / 200) << "worst difference " << worst;
  expected->release();

  Director::destroyInstance();
  backend::ProgramManager::destroyInstance();
}

}  // namespace
}  // namespace ax
