// The message window raised from anywhere, its follow-up command, and the standard window's wheel.
#include "WindowScene.h"

#include "menuui/MessageWindows.h"
#include "2d/Label.h"
#include "scripting/CommandManager.h"
#include "ui/Layout.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace menuui::test {

// Puts the message window's real controller behind a written layout and records in `said` what the
// follow-up commands run, so the tests can tell a command that ran early, late or not at all.
class MessageWindowsTest : public WindowScene {
protected:
    void SetUp() override
    {
        // The lines below use `game`, which the base has to set up first.
        WindowScene::SetUp();
        game->commands().registerCommand("say", [this](const std::string& text) { said.push_back(text); }, "", this);
        writeLayout("message", windowXml("message", node("TextObjectData", "titleLabel", 10, 10, 200, 20)));
        // The recording factory stands in for the real one; "message" gets its controller here.
        factory.make = [this](const std::string& name, ax::Node* root) -> std::unique_ptr<wincontrollers::WindowController> {
            if (name != "message")
                return nullptr;
            return std::make_unique<wincontrollers::MessageController>(root, game->timer());
        };
    }
    std::string shownText()
    {
        auto* message = windows->getController<wincontrollers::MessageController>("message");
        auto* label = message != nullptr
            ? dynamic_cast<ax::ui::Text*>(message->getRootNode()->getChildByName("titleLabel"))
            : nullptr;
        return label != nullptr ? label->getString() : "<none>";
    }
    std::vector<std::string> said;
};

TEST_F(MessageWindowsTest, TheMessageOpensOnTopInTheWindowManagerItIsGiven)
{
    writePlainWindow("settings");
    windows->showWindow("settings");
    wincontrollers::MessageController::showMessage(*windows, "Lost");
    ASSERT_TRUE(windows->isOpen("message"));
    EXPECT_EQ(windows->currentWindow(), "message");
    EXPECT_EQ(shownText(), "Lost");
}

TEST_F(MessageWindowsTest, TheFollowUpRunsAFrameAfterTheWindowCloses)
{
    wincontrollers::MessageController::showMessageThenRun(*windows, "Connection lost", "say(\"after\");");
    EXPECT_EQ(shownText(), "Connection lost");
    game->frame();
    EXPECT_TRUE(said.empty()) << "not while the message shows";
    windows->closeWindow("message");
    // Closing the window leaves the command waiting, so it does not run inside the close.
    EXPECT_TRUE(said.empty());
    game->frame();
    EXPECT_EQ(said, (std::vector<std::string>{"after"}));
}

TEST_F(MessageWindowsTest, ASecondMessageReplacesTheTextAndDropsTheFollowUp)
{
    wincontrollers::MessageController::showMessageThenRun(*windows, "First", "say(\"never\");");
    wincontrollers::MessageController::showMessage(*windows, "Second");
    EXPECT_EQ(shownText(), "Second");
    windows->closeWindow("message");
    // A surviving follow-up would have run in the first of these frames; the second leaves room
    // for a later one.
    game->frame();
    game->frame();
    EXPECT_TRUE(said.empty());
}

// A service's long error is shown whole: wrapped in the label's laid-out area, in smaller type
// when it would not fit at the laid-out size; a short one keeps that size.
TEST_F(MessageWindowsTest, ALongMessageIsShownWholeInsideItsArea)
{
    // Replaces the fixture's layout before the window first opens, giving the label a fixed area
    // of 300 x 60 and a size of 20 to shrink from.
    writeLayout("message", windowXml("message",
        node("TextObjectData", "titleLabel", 10, 10, 300, 60, "", " FontSize=\"20\" IsCustomSize=\"True\"")));
    std::string longText;
    // Twelve times 63 characters, 756 in total, is too much for that area at size 20.
    for (int i = 0; i < 12; ++i)
        longText += "The transfer of the challenge's state failed part way through. ";
    wincontrollers::MessageController::showMessage(*windows, longText);
    auto* label = dynamic_cast<ax::ui::Text*>(
        windows->getController<wincontrollers::MessageController>("message")->getRootNode()->getChildByName("titleLabel"));
    ASSERT_NE(label, nullptr);
    const float laidOutSize = 20.0f;
    EXPECT_EQ(label->getString(), longText);
    // The type shrinks but stops at kSmallestFontSize, while the widget keeps its laid-out area.
    EXPECT_LT(label->getFontSize(), laidOutSize);
    EXPECT_GE(label->getFontSize(), wincontrollers::MessageController::kSmallestFontSize);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 300.0f);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 60.0f);
    ASSERT_NE(label->getLabel(), nullptr);
    // The widget's own size is fixed, so the inner label's height is what shows whether the
    // wrapped text fits.
    EXPECT_LE(label->getLabel()->getContentSize().height, 60.0f) << "no line cut";
    // The open window's label is reused, so the size has to be set back from the reduced one.
    wincontrollers::MessageController::showMessage(*windows, "Short");
    EXPECT_FLOAT_EQ(label->getFontSize(), laidOutSize);
}

TEST_F(MessageWindowsTest, TheWheelScrollsTheMainScrollViewOnlyWhenItsContentIsTaller)
{
    ax::Node* root = ax::Node::create();
    // Created nodes are autoreleased; the reference taken here keeps the root alive until the
    // release at the end.
    root->retain();
    {
        wincontrollers::StandardWindowController none(root);
        EXPECT_FALSE(none.mouseScrolled(ax::Vec2(), ax::Vec2(0, 10))) << "no main scroll view";
    }
    ax::ui::ScrollView* view = ax::ui::ScrollView::create();
    view->setName("mainScrollView");
    view->setContentSize(ax::Size(100, 100));
    view->setInnerContainerSize(ax::Size(100, 100));
    root->addChild(view);
    ax::ui::Slider* slider = ax::ui::Slider::create();
    slider->setName("mainSlider");
    root->addChild(slider);
    wincontrollers::StandardWindowController standard(root);
    // The slider was visible when created; building the controller with content that fits hides
    // it.
    EXPECT_FALSE(slider->isVisible());
    EXPECT_FALSE(standard.mouseScrolled(ax::Vec2(), ax::Vec2(0, 10))) << "the content fits";
    view->setInnerContainerSize(ax::Size(100, 300));
    EXPECT_FALSE(standard.mouseScrolled(ax::Vec2(), ax::Vec2(0, 0))) << "no vertical amount";
    const float top = view->getInnerContainerPosition().y;
    // The view is 100 high and the content 300, so the container's y runs from -200 at the top of
    // the content to 0 at its bottom. A positive amount raises it: -200 + 50 = -150.
    EXPECT_EQ(top, -200.0f) << "the content starts at its top";
    EXPECT_TRUE(standard.mouseScrolled(ax::Vec2(9999, 9999), ax::Vec2(0, 50))) << "wherever the pointer is";
    EXPECT_EQ(view->getInnerContainerPosition().y, -150.0f);
    EXPECT_TRUE(standard.mouseScrolled(ax::Vec2(), ax::Vec2(0, 1000)));
    EXPECT_EQ(view->getInnerContainerPosition().y, 0.0f) << "clamped at the bottom";
    EXPECT_TRUE(standard.mouseScrolled(ax::Vec2(), ax::Vec2(0, -5000)));
    EXPECT_EQ(view->getInnerContainerPosition().y, -200.0f) << "clamped at the top";
    root->release();
}

} // namespace menuui::test
