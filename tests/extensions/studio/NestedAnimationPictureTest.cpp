// The about window's banner, a layout nested twice: the outer nested layout's frame-0 key frame of
// kind "ActionValue" plays, looping, the animation of the layout nested in it, so its panel slides
// and fades in. Drawn headless at frames 0, 15 and 30 and compared with the pictures in
// tests/data/render/studio/ (VANDREL_UPDATE_REFERENCE=1 writes them; look at each).
#include <gtest/gtest.h>

#include <string>

#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "2d/LayerColor.h"
#include "StudioScene.h"
#include "base/ActionManager.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "engine/renderer/ReferencePicture.h"
#include "platform/EAGLView.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "renderer/backend/ProgramManager.h"
#include "studio/ActionTimeline.h"
#include "ui/WidgetTypes.h"

namespace studiotest_nested_picture {

using studio::timeline::ActionTimeline;

TEST(NestedAnimationPictureTest, TheAboutBannerSlidesAndFadesIn) {
    ax::FileUtils* files = ax::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(VANDREL_SAMPLE_LAYOUTS "ui", ax::FileUtils::SearchPathPosition::Front);
    ax::Director* director = ax::Director::getInstance();
    ax::GLViewImpl* view = ax::GLViewImpl::createWithRect("banner", ax::Rect(0, 0, 640, 160));
    director->setOpenGLView(view);
    director->setProjection(ax::Director::Projection::_2D);
    ax::ui::registerWidgetTypes();
    ax::Scene* scene = ax::Scene::create();
    director->runWithScene(scene);
    // An opaque ground, so that the pictures hold the colours as the window shows them.
    ax::LayerColor* ground = ax::LayerColor::create();
    ground->initWithColor(ax::Color4B(48, 48, 48, 255), 640, 160);
    scene->addChild(ground);
    // As the about window holds it.
    const std::vector<uint8_t> outer = studiotest::compile(studiotest::layout(
        "NodeObjectData", R"(Name="window")",
        R"(<Children><AbstractNodeData Name="aboutBanner" ActionTag="105" Tag="105" ctype="ProjectNodeObjectData">)"
        R"(<Position X="20" Y="45"/><FileData Type="Normal" Path="about/banner.lyd"/></AbstractNodeData></Children>)"));
    ax::Node* window = ax::SceneLoader::getInstance()->createNodeFromBinaryData(studiotest::toData(outer));
    ASSERT_NE(window, nullptr);
    scene->addChild(window);
    ax::Node* banner = window->getChildByName("aboutBanner");
    ASSERT_NE(banner, nullptr);
    ax::Node* nested = banner->getChildByName("slidingBanner");
    ASSERT_NE(nested, nullptr);
    ax::Node* panel = nested->getChildByName("slidingPanel");
    ASSERT_NE(panel, nullptr);
    auto* inner = dynamic_cast<ActionTimeline*>(nested->getActionByTag(nested->getTag()));
    ASSERT_NE(inner, nullptr);
    // The outer nested layout stands at frame 0; its key frame there set the inner one playing.
    EXPECT_TRUE(inner->isPlaying());
    EXPECT_EQ(inner->getEndFrame(), 180);

    const std::string pictures = std::string(std::getenv("VANDREL_TEST_DATA")) + "render/studio/";
    const auto* eagl = static_cast<ax::EAGLView*>(view->getEAGLView());
    // The first drawing steps by nothing: frame 0 as loaded. Each later one steps one frame.
    director->mainLoop(0.0f);
    for (int frame : {0, 15, 30}) {
        for (int step = 0; step < 60 && inner->getCurrentFrame() < frame; ++step) {
            director->mainLoop(1.0f / 60);
        }
        SCOPED_TRACE(frame);
        EXPECT_EQ(inner->getCurrentFrame(), frame);
        ax::testing::expectMatchesReferencePicture(eagl->getDrawable(),
                                                   pictures + "nested-animation-" + std::to_string(frame) + ".png");
    }
    EXPECT_FLOAT_EQ(panel->getPositionX(), 0);
    EXPECT_EQ(panel->getOpacity(), 255);
    // Past the end of its 180 frames the inner animation starts again.
    for (int i = 0; i < 160; ++i) {
        director->mainLoop(1.0f / 60);
    }
    EXPECT_TRUE(inner->isPlaying());
    EXPECT_LT(inner->getCurrentFrame(), 30);
    EXPECT_LT(panel->getPositionX(), 0);

    studiotest::endPictures(scene, searchPaths);
}

}  // namespace studiotest_nested_picture
