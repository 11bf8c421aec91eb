/*
 * Drives the about window's controller directly with scroll, pinch and touch calls and checks what
 * the window then shows. The fixture builds a small tree by hand, a title and a background holding
 * the version label, and each test calls open() to put a controller on it. The hidden log view is
 * tested by counting changes of direction across wheel and pinch, and the closing by running
 * frames of the real window manager.
 */
#include "wincontrollers/AboutController.h"

#include "ui/ImageView.h"
#include "utils/AppVersion.h"
#include "utils/Log.h"

#include "ControllerScene.h"

namespace aboutcontrollertest {

using wincontrollers::AboutController;

class AboutControllerTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        other = add<ax::ui::Text>("title");
        background = add<ax::ui::ImageView>("background");
        // A widget that ignores its size takes that of its content, so this has to be off for the
        // 480 by 320 to hold.
        background->setIgnoreSize(false);
        background->setContentSize(ax::Size(480.0f, 320.0f));
        version = add<ax::ui::Text>("versionLabel", background);
    }
    void TearDown() override
    {
        // The controller goes first, while the nodes it was opened on still exist.
        controller.reset();
        ControllerScene::TearDown();
    }
    void open()
    {
        controller = openController<AboutController>(root, game->mod(), game->commands(), *windows, game->timer(),
                                                     &capture.history());
    }

    ax::ui::Text* other = nullptr;
    ax::ui::ImageView* background = nullptr;
    ax::ui::Text* version = nullptr;
    wincontrollerstest::Opened<AboutController> controller;
};

TEST_F(AboutControllerTest, SaysWhatTheProgramIsWithItsVersion)
{
    open();
    EXPECT_EQ(version->getString(), "Vandrel v" + vdl::utils::getAppVersionString() + " for Linux");
}

TEST_F(AboutControllerTest, FiveChangesOfWheelDirectionRevealTheLogOnce)
{
    open();
    const ax::Vec2 point(10.0f, 10.0f);
    // The first scroll only sets a direction, so these five amounts make four changes. The zero
    // below leaves the last direction at up, and the -1 after it is the fifth change.
    for (float amount : {1.0f, -1.0f, 1.0f, -1.0f, 1.0f}) {
        controller->mouseScrolled(point, ax::Vec2(0.0f, amount));
        EXPECT_EQ(controller->sysInfoView(), nullptr);
    }
    controller->mouseScrolled(point, ax::Vec2(0.0f, 0.0f)); // no direction: not a swing
    // Logged before the view appears, so that the line is in the history the view is filled from.
    logger_log(LOGGER_INFO, "system: headless");
    controller->mouseScrolled(point, ax::Vec2(0.0f, -1.0f));
    ASSERT_NE(controller->sysInfoView(), nullptr);
    ax::ui::ScrollView* shown = controller->sysInfoView();
    EXPECT_EQ(controller->sysInfoView()->getParent(), background);
    EXPECT_FALSE(other->isVisible());
    EXPECT_FALSE(version->isVisible());
    EXPECT_TRUE(background->isVisible());
    auto* text = dynamic_cast<ax::ui::Text*>(controller->sysInfoView()->getInnerContainer()->getChildren().at(0));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->getString().find("info: system: headless"), std::string::npos);
    EXPECT_EQ(text->getFontName(), game->mod().getGeneralUIFont()) << "the mod's name already holds its folder";

    // Six more swings would be enough to reveal a second view if the count simply started again.
    for (float amount : {1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f})
        controller->mouseScrolled(point, ax::Vec2(0.0f, amount));
    EXPECT_EQ(controller->sysInfoView(), shown) << "once only";
    EXPECT_EQ(background->getChildrenCount(), 2u) << "the label and one log view";
}

TEST_F(AboutControllerTest, PinchesCountWithTheWheel)
{
    open();
    const ax::Vec2 point(10.0f, 10.0f);
    // A scale above 1 counts as up and one below 1 as down. The sequence is up, down, nothing, up,
    // down, up: four changes, and the 0.8 further on makes the fifth.
    controller->gesture(point, 1.1f);
    controller->mouseScrolled(point, ax::Vec2(0.0f, -1.0f));
    controller->gesture(point, 1.0f); // no pinch
    controller->gesture(point, 1.2f);
    controller->gesture(point, 0.9f);
    controller->mouseScrolled(point, ax::Vec2(0.0f, 3.0f));
    EXPECT_EQ(controller->sysInfoView(), nullptr);
    controller->gesture(point, 0.8f);
    EXPECT_NE(controller->sysInfoView(), nullptr);
}

TEST_F(AboutControllerTest, ATapClosesTheWindowNextFrameAndADragDoesNot)
{
    writePlainWindow("about");
    writePlainWindow("start-menu");
    windows->showWindow("about");
    frame();
    open();
    controller->sysInfo();
    controller->touchCallback(nullptr, 0);
    // The 1 is a move between the press (0) and the release (2), and it alone turns the tap into a
    // drag.
    controller->touchCallback(nullptr, 1);
    controller->touchCallback(nullptr, 2);
    frame();
    frame();
    EXPECT_TRUE(windows->isOpen("about")) << "a drag";

    controller->touchCallback(nullptr, 0);
    controller->touchCallback(nullptr, 2);
    EXPECT_TRUE(windows->isOpen("about")) << "not before the next frame";
    frame();
    EXPECT_FALSE(windows->isOpen("about"));
    EXPECT_TRUE(windows->isOpen("start-menu")) << "nothing else was open";
}

} // namespace aboutcontrollertest
