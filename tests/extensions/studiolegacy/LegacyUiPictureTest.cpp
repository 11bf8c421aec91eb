// The older UI sample of tests/data/legacy drawn headless: as loaded, and with its first action
// applied at half a second (the button moved down, grown and half faded; the score moved right,
// shrunk and faded along a sine curve). Compared with the pictures in tests/data/render/studio/
// (VANDREL_UPDATE_REFERENCE=1 writes them; look at each).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "extensions/studio/StudioScene.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "engine/renderer/ReferencePicture.h"
#include "platform/EAGLView.h"
#include "platform/FileUtils.h"
#include "platform/GLViewImpl.h"
#include "studiolegacy/ActionManagerEx.h"
#include "studiolegacy/WidgetPropertiesReader.h"
#include "ui/Widget.h"

namespace studiotest_legacy_picture {

TEST(LegacyUiPictureTest, TheSampleMenuAsLoadedAndHalfwayThroughItsAction) {
    ax::FileUtils* files = ax::FileUtils::getInstance();
    const std::vector<std::string> searchPaths = files->getSearchPaths();
    files->addSearchPath(VANDREL_GENERATED_SHEETS, ax::FileUtils::SearchPathPosition::Front);
    files->addSearchPath(VANDREL_FONTS_DIR, ax::FileUtils::SearchPathPosition::Front);
    ax::Director* director = ax::Director::getInstance();
    ax::GLViewImpl* view = ax::GLViewImpl::createWithRect("legacy", ax::Rect(0, 0, 480, 320));
    director->setOpenGLView(view);
    director->setProjection(ax::Director::Projection::_2D);
    ax::Scene* scene = ax::Scene::create();
    director->runWithScene(scene);

    const std::string text = files->getStringFromFile(VANDREL_SOURCE_DIR "tests/data/legacy/sample-menu.lyj");
    rapidjson::Document document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.HasParseError());
    ax::ui::Widget* root =
        studio::WidgetPropertiesReader0300::create()->buildFromJson(document, "", "sample-menu.lyj");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    const auto* actions = studio::ActionManagerEx::getInstance()->findActions("sample-menu.lyj");
    ASSERT_NE(actions, nullptr);
    ASSERT_FALSE(actions->empty());

    const std::string pictures = std::string(std::getenv("VANDREL_TEST_DATA")) + "render/studio/";
    const auto* eagl = static_cast<ax::EAGLView*>(view->getEAGLView());
    director->mainLoop(0.0f);
    ax::testing::expectMatchesReferencePicture(eagl->getDrawable(), pictures + "legacy-menu.png");

    for (studio::ActionNode* node : actions->at(0)->getActionNodes()) {
        EXPECT_TRUE(node->applyAtTime(0.5f));
    }
    ax::Node* button = root->getChildByName("goButton");
    ASSERT_NE(button, nullptr);
    EXPECT_NEAR(button->getPositionY(), 235, 1e-3);
    EXPECT_NEAR(button->getScaleX(), 1.25f, 1e-4);
    EXPECT_EQ(button->getOpacity(), 191);
    director->mainLoop(0.0f);
    ax::testing::expectMatchesReferencePicture(eagl->getDrawable(), pictures + "legacy-menu-halfway.png");

    // The store lets go of the tree before the director goes.
    studio::ActionManagerEx::getInstance()->loadFromJson("sample-menu.lyj", rapidjson::Value(), nullptr, 1600);
    studiotest::endPictures(scene, searchPaths);
}

}  // namespace studiotest_legacy_picture
