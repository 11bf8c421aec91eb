// Labels drawn headless through the director match pictures in the repository: each kind of
// font with an outline and a shadow over a coloured background.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "engine/2d/TextFixtures.h"
#include "engine/renderer/ReferencePicture.h"
#include "platform/EAGLView.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "platform/linux/view/Drawable.h"
#include "renderer/backend/ProgramManager.h"

namespace ax::testing {
namespace {

constexpr float kViewWidth = 160.0f;
constexpr float kViewHeight = 48.0f;

// Draws the label centred over a slate background for two frames and compares the frame.
void expectLabelPicture(const std::string& picture, const std::function<Label*()>& make) {
  Director* director = Director::getInstance();
  GLViewImpl* view = GLViewImpl::createWithRect("labels", Rect(0, 0, kViewWidth, kViewHeight));
  director->setOpenGLView(view);
  director->setProjection(Director::Projection::_2D);
  Scene* scene = Scene::create();
  Sprite* background = Sprite::create();
  background->setTextureRect(Rect(0.0f, 0.0f, kViewWidth, kViewHeight));
  background->setAnchorPoint(Vec2::ZERO);
  background->setColor(Color3B(40, 60, 90));
  scene->addChild(background);
  Label* label = make();
  ASSERT_NE(label, nullptr) << picture;
  label->setPosition(Vec2(kViewWidth / 2.0f, kViewHeight / 2.0f));
  scene->addChild(label);
  director->runWithScene(scene);
  director->mainLoop(0.016f);
  director->mainLoop(0.016f);
  const Drawable& drawn = static_cast<EAGLView*>(view->getEAGLView())->getDrawable();
  expectMatchesReferencePicture(drawn, std::string(std::getenv("VANDREL_TEST_DATA")) + "text/" + picture);
  Director::destroyInstance();
  backend::ProgramManager::destroyInstance();
  FontAtlasCache::purgeCachedData();
  FontFNT::purgeCachedData();
}

class LabelDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!FileUtils::getInstance()->isFileExist(kDejaVuSans)) {
      GTEST_SKIP() << kDejaVuSans << " is missing (Debian package fonts-dejavu-core)";
    }
  }
};

TEST_F(LabelDrawTest, TrueTypeWithOutlineAndShadow) {
  expectLabelPicture("label-truetype.png", [] {
    Label* label = Label::createWithTTF("Vandrel 1815", kDejaVuSansBold, 20.0f);
    label->setTextColor(Color4B(255, 230, 120, 255));
    label->enableOutline(Color4B(160, 20, 20, 255), 2);
    label->enableShadow(Color4B(0, 0, 0, 200), Size(3.0f, -3.0f), 0);
    return label;
  });
}

TEST_F(LabelDrawTest, SystemFontWithOutlineAndShadow) {
  expectLabelPicture("label-system.png", [] {
    Label* label = Label::createWithSystemFont("Vandrel 1815", "Verdana", 24.0f);
    label->setTextColor(Color4B(255, 230, 120, 255));
    label->enableOutline(Color4B(160, 20, 20, 255), 2);
    label->enableShadow(Color4B(0, 0, 0, 200), Size(3.0f, -3.0f), 0);
    return label;
  });
}

TEST_F(LabelDrawTest, BitmapFontWithOutlineAndShadow) {
  expectLabelPicture("label-bitmap-font.png", [] {
    Label* label = Label::createWithBMFont(kBitmapFont, "Vandrel 1815");
    label->setColor(Color3B(255, 230, 120));
    label->enableOutline(Color4B(160, 20, 20, 255), 1);
    label->enableShadow(Color4B(0, 0, 0, 200), Size(3.0f, -3.0f), 0);
    return label;
  });
}

TEST_F(LabelDrawTest, CharacterMapWithOutlineAndShadow) {
  expectLabelPicture("label-character-map.png", [] {
    Label* label = Label::createWithCharMap(kDigitsMap, 16, 24, '0');
    label->setString("1815");
    label->setColor(Color3B(255, 230, 120));
    label->enableOutline(Color4B(160, 20, 20, 255), 1);
    label->enableShadow(Color4B(0, 0, 0, 200), Size(3.0f, -3.0f), 0);
    return label;
  });
}

}  // namespace
}  // namespace ax::testing
