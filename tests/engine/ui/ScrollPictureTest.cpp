// A window of the scrolling and value widgets drawn headless and compared with the picture in
// the repository (tests/data/ui/scroll-widgets.png): a scroll view in both directions with its
// two bars over coloured tiles, a slider at 30 % and loading bars at 60 % from each side.
#include <string>

#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "engine/renderer/ReferencePicture.h"
#include "engine/ui/UiData.h"
#include "platform/EAGLView.h"
#include "platform/GLViewImpl.h"
#include "renderer/backend/ProgramManager.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"

namespace ax::ui::testing {
namespace scrollpicturetest {

// Builds the window that the test draws. Positions, sizes and colours here are what the reference
// picture shows, so a change to them needs a new picture. The window's 480 × 320 is the size of
// the view created in the test.
Scene* scrollScene() {
    Scene* scene = Scene::create();
    Layout* window = Layout::create();
    window->setContentSize(Size(480, 320));
    window->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    window->setBackGroundColor(Color3B(36, 44, 60));
    scene->addChild(window);

    ScrollView* view = ScrollView::create();
    view->setDirection(ScrollView::Direction::BOTH);
    // The content is larger than the view by 200 across and 300 down, so there is something to
    // scroll in both directions.
    view->setContentSize(Size(200, 200));
    view->setInnerContainerSize(Size(400, 500));
    view->setPosition(Vec2(20, 100));
    view->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    view->setBackGroundColor(Color3B(230, 230, 220));
    // Bars that hide themselves fade with time, which would make the picture depend on the frame
    // times.
    view->setScrollBarAutoHideEnabled(false);
    window->addChild(view);
    // Twenty tiles at a pitch of 100 cover the 400 × 500 content. Each is 90 wide with a margin of
    // 5 around it, which makes a gap of 10 between neighbours.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 4; ++column) {
            Layout* tile = Layout::create();
            tile->setContentSize(Size(90, 90));
            tile->setPosition(Vec2(5.0f + 100.0f * static_cast<float>(column), 5.0f + 100.0f * static_cast<float>(row)));
            tile->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
            // Red grows with the column and green with the row, so each tile has its own colour
            // and a wrong scroll position shows. The largest values, 195 and 200, still fit into a
            // byte.
            tile->setBackGroundColor(Color3B(static_cast<uint8_t>(60 + 45 * column), static_cast<uint8_t>(80 + 30 * row), 150));
            view->addChild(tile);
        }
    }
    // Part way down and right, so both bars sit inside their tracks.
    view->jumpToPercentBoth(Vec2(40, 30));

    Slider* slider = Slider::create();
    slider->loadBarImage(uiData("slider-bar.png"));
    slider->loadProgressBarImage(uiData("slider-progress.png"));
    slider->loadBallNormalImage(uiData("slider-ball.png"));
    // Without this the slider would keep the size of its bar image and not take the 200 × 12 set
    // next.
    slider->setIgnoreSize(false);
    slider->setContentSize(Size(200, 12));
    slider->setPosition(Vec2(350, 260));
    slider->setPercent(30);
    window->addChild(slider);

    // No direction is set on this bar, so it shows the default one; the bar below it fills from
    // the right with the same 60 %.
    LoadingBar* left = LoadingBar::create();
    left->loadImage(uiData("loading-200x16.png"));
    left->setPercent(60);
    left->setPosition(Vec2(350, 190));
    window->addChild(left);
    LoadingBar* right = LoadingBar::create();
    right->loadImage(uiData("loading-200x16.png"));
    right->setDirection(LoadingBar::Direction::RIGHT);
    right->setPercent(60);
    right->setPosition(Vec2(350, 150));
    window->addChild(right);
    LoadingBar* sliced = LoadingBar::create();
    sliced->loadImage(uiData("loading-200x16.png"));
    sliced->setScale9Enabled(true);
    // The caps are 4 points on each side of the 200 × 16 image: 200 - 4 - 192 and 16 - 4 - 8. The
    // bar is then stretched to a height of 24, where the corners must keep their shape.
    sliced->setCapInsets(Rect(4, 4, 192, 8));
    sliced->setContentSize(Size(200, 24));
    sliced->setPercent(60);
    sliced->setPosition(Vec2(350, 105));
    window->addChild(sliced);
    return scene;
}

TEST(ScrollPictureTest, TheScrollWindowMatchesTheReferencePicture) {
    Director* director = Director::getInstance();
    // This test makes its own view and director run instead of using the UiScene fixture, so it
    // also has to take both down at its end.
    GLViewImpl* view = GLViewImpl::createWithRect("scroll", Rect(0, 0, 480, 320));
    director->setOpenGLView(view);
    director->setProjection(Director::Projection::_2D);
    director->runWithScene(scrollScene());
    director->mainLoop(0.016f);
    director->mainLoop(0.016f);
    // This is a reference to what the view holds, so the comparison must be done before the
    // director is destroyed.
    const Drawable& drawn = static_cast<EAGLView*>(view->getEAGLView())->getDrawable();
    ax::testing::expectMatchesReferencePicture(drawn, uiData("scroll-widgets.png"));
    Director::destroyInstance();
    // The programs and font caches are shared by the whole process and are released separately
    // from the director, so that later tests start without leftovers of this one.
    backend::ProgramManager::destroyInstance();
    FontAtlasCache::purgeCachedData();
    FontFNT::purgeCachedData();
}

}  // namespace scrollpicturetest
}  // namespace ax::ui::testing
