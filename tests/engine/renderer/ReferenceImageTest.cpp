#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "base/Director.h"
#include "base/Scene.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "platform/linux/view/Drawable.h"
#include "engine/renderer/ReferencePicture.h"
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

  testing::expectMatchesReferencePicture(drawn, reference);

  Director::destroyInstance();
  backend::ProgramManager::destroyInstance();
}

}  // namespace
}  // namespace ax
