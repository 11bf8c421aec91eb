// Labels drawn headless through the director match pictures in the repository: each kind of
// font with an outline and a shadow over a coloured background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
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
  // Over an opaque ground the picture stays opaque, as a desktop window, which keeps no alpha,
  // shows it.
  size_t translucent = 0;
  const size_t count = static_cast<size_t>(drawn.getWidth()) * static_cast<size_t>(drawn.getHeight());
  for (size_t i = 0; i < count; ++i) {
    translucent += drawn.getPixels()[i * Drawable::kBytesPerPixel + 3] != 255 ? 1 : 0;
  }
  EXPECT_EQ(translucent, 0u) << picture;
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

// Labels of one TrueType font share a glyph atlas, so their passes meet in the renderer's
// batching; each must still draw in its own text colour (and its own shadow colour). Four labels
// side by side over black: the summed channels of each label's column show its colour.
TEST_F(LabelDrawTest, TrueTypeLabelsSharingAnAtlasKeepTheirOwnColours) {
  struct Case {
    Color4B text;
    bool shadow;
    Color4B shadowColour;
  };
  // The colours in drawing order; each label keeps its own, so the last white one colours no other.
  const Case cases[] = {
      {Color4B(255, 0, 0, 255), false, Color4B()},
      {Color4B(0, 255, 0, 255), false, Color4B()},
      {Color4B(0, 0, 255, 255), true, Color4B(0, 0, 255, 255)},
      {Color4B(255, 255, 255, 255), true, Color4B(255, 0, 0, 255)},
  };
  constexpr int kColumn = 60;
  constexpr int kWidth = kColumn * 4;
  constexpr int kHeight = 40;
  Director* director = Director::getInstance();
  GLViewImpl* view = GLViewImpl::createWithRect("labels", Rect(0, 0, kWidth, kHeight));
  director->setOpenGLView(view);
  director->setProjection(Director::Projection::_2D);
  Scene* scene = Scene::create();
  for (size_t i = 0; i < std::size(cases); ++i) {
    Label* label = Label::createWithTTF("HH", kDejaVuSansBold, 24.0f);
    ASSERT_NE(label, nullptr);
    label->setTextColor(cases[i].text);
    if (cases[i].shadow) {
      label->enableShadow(cases[i].shadowColour, Size(4.0f, 0.0f), 0);
    }
    label->setPosition(Vec2(static_cast<float>(kColumn) * (static_cast<float>(i) + 0.5f) - 2.0f, kHeight / 2.0f));
    scene->addChild(label);
  }
  director->runWithScene(scene);
  director->mainLoop(0.016f);
  director->mainLoop(0.016f);
  const Drawable& drawn = static_cast<EAGLView*>(view->getEAGLView())->getDrawable();
  // Sums of red, green and blue in each column; the shadow's colour shows only right of the text
  // (offset 4), so the sums say both which text and which shadow colour were drawn.
  for (size_t i = 0; i < std::size(cases); ++i) {
    long sum[3] = {0, 0, 0};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = static_cast<int>(i) * kColumn; x < (static_cast<int>(i) + 1) * kColumn; ++x) {
        const uint32_t pixel = drawn.getPixel(x, y);
        sum[0] += (pixel >> 24) & 0xff;
        sum[1] += (pixel >> 16) & 0xff;
        sum[2] += (pixel >> 8) & 0xff;
      }
    }
    SCOPED_TRACE(::testing::Message() << "label " << i << ": sums " << sum[0] << ", " << sum[1] << ", " << sum[2]);
    const Color4B& text = cases[i].text;
    const bool shadowRed = cases[i].shadow && cases[i].shadowColour.r > 0;
    const bool shadowBlue = cases[i].shadow && cases[i].shadowColour.b > 0;
    const long most = std::max({sum[0], sum[1], sum[2]});
    ASSERT_GT(most, 255L * 20) << "the label drew nothing";
    // A channel neither the text nor the shadow has stays dark; one they have is well lit.
    const bool lit[3] = {text.r > 0 || shadowRed, text.g > 0, text.b > 0 || shadowBlue};
    for (int c = 0; c < 3; ++c) {
      if (lit[c]) {
        EXPECT_GT(sum[c], most / 4) << "channel " << c;
      } else {
        EXPECT_LT(sum[c], most / 50) << "channel " << c;
      }
    }
    // The white label's red shadow makes its red sum clearly the largest.
    if (text.r == 255 && text.g == 255 && shadowRed) {
      EXPECT_GT(sum[0], sum[1] + sum[1] / 5);
    }
  }
  Director::destroyInstance();
  backend::ProgramManager::destroyInstance();
  FontAtlasCache::purgeCachedData();
}

}  // namespace
}  // namespace ax::testing
