// Preparing a window's nodes: captions and labels translated, "auto_" images, the node scripts'
// markers and press handlers, and the first script that does not parse stopping the walk.
#include "WindowScene.h"

#include "game/staticmodel/StaticModelFixtures.h"

#include "menuui/TooltipCollection.h"
#include "scripting/CommandManager.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <cstdlib>

namespace menuui::test {

namespace {

// VANDREL_TEST_DATA has to be set and to end in a separator, as the name is appended directly and
// a null pointer cannot make a string.
std::string testData(const std::string& name) { return std::string(std::getenv("VANDREL_TEST_DATA")) + name; }

// Names the node and attaches the script as extension data, where preparing the window looks for
// it. An empty script adds no component, so the node counts as having none. The node comes back in
// its own type for further setup.
template <typename T>
T* scripted(T* node, const std::string& name, const std::string& script)
{
    node->setName(name);
    if (!script.empty()) {
        auto* data = studio::ComExtensionData::create();
        data->setCustomProperty(script);
        node->addComponent(data);
    }
    return node;
}

} // namespace

// Builds nodes by hand under a root in the menu layer, has the window manager prepare them and
// then taps them. Preparing registers markers such as tooltips with the owner's collection and
// installs press handlers for the remaining calls; `error` stays empty when the scripts parse.
// What the "say" commands run by a tap were given shows up in `said`.
class NodeScriptsTest : public WindowScene {
protected:
    void SetUp() override
    {
        WindowScene::SetUp();
        game->commands().registerCommand("say", [this](const std::string& text) { said.push_back(text); }, "", this);
        root = ax::Node::create();
        root->setContentSize(ax::Size(kWidth, kHeight));
        // The root has to be in the running scene for taps to reach its buttons.
        menuLayer->addChild(root);
        owner = std::make_unique<NotingController>(root, notes, "test");
        // The markers are registered here, so the collection must exist before prepare runs.
        owner->tooltips = std::make_unique<wincontrollers::TooltipCollection>(root);
    }
    void TearDown() override
    {
        // The owner refers to the root, so it goes before the base takes the scene down.
        owner.reset();
        WindowScene::TearDown();
    }
    // A button of 40 x 20 at (x, 100), lower left corner.
    ax::ui::Button* button(const std::string& name, const std::string& script, float x)
    {
        auto* made = scripted(ax::ui::Button::create(testData("ui/button-normal.png")), name, script);
        made->setAnchorPoint(ax::Vec2(0, 0));
        made->setPosition(ax::Vec2(x, 100));
        root->addChild(made);
        return made;
    }
    void prepare()
    {
        // Preparing reports a failure through this variable, so a value from an earlier call must
        // not remain.
        error.reset();
        windows->prepareWindowNodes(root, error, *owner, false);
    }
    void tapButton(const ax::ui::Button* pressed)
    {
        // The tap takes world coordinates. Five units in from the lower left corner lies inside
        // the 40 x 20 button.
        const ax::Vec2 corner = pressed->convertToWorldSpace(ax::Vec2(0, 0));
        tap(corner.x + 5, corner.y + 5);
    }

    ax::Node* root = nullptr;
    std::unique_ptr<NotingController> owner;
    std::optional<std::string> error;
    std::vector<std::string> said;
};

TEST_F(NodeScriptsTest, MarkersRegisterAndTheOtherCallsBecomeTheButtonsPressHandler)
{
    ax::ui::Button* talking = button("talking", "say(\"hi\"); tooltip(\"Greets\"); dynamicMultiline(0);", 10);
    ax::ui::Button* quiet = button("quiet", "tooltip(\"Only a tip\");", 100);
    std::vector<std::string> earlier;
    // Set before preparing: a handler installed for the script would replace it, since a widget
    // holds one touch callback.
    quiet->setTouchCallback([&](ax::Object*, ax::ui::Widget::TouchEventType type) {
        if (type == ax::ui::Widget::TouchEventType::ENDED)
            earlier.push_back("kept");
    });
    auto* multiline = scripted(ax::ui::Text::create(), "multi", "dynamicMultiline(1); useScrollViewWidth(0);");
    root->addChild(multiline);
    prepare();
    ASSERT_FALSE(error.has_value()) << *error;
    EXPECT_EQ(*owner->tooltips->tooltipOf(talking), "Greets");
    EXPECT_EQ(*owner->tooltips->tooltipOf(quiet), "Only a tip");
    EXPECT_FALSE(owner->tooltips->isDynamicMultiline(talking)) << "0 marks nothing";
    EXPECT_TRUE(owner->tooltips->isDynamicMultiline(multiline));
    EXPECT_TRUE(owner->tooltips->scrollViewWidthNodes().empty());
    tapButton(talking);
    EXPECT_EQ(said, (std::vector<std::string>{"hi"})) << "run in the touch's own event, markers left out";
    EXPECT_FALSE(capture.contains("dynamicMultiline")) << "the marker is not run as a command";
    tapButton(quiet);
    EXPECT_EQ(earlier, (std::vector<std::string>{"kept"})) << "a tooltip alone installs no handler";
}

TEST_F(NodeScriptsTest, LabelsAndSpritesKeepTheirTooltipsButGetNoHandler)
{
    auto* label = scripted(ax::ui::Text::createWithText("Caption", "", 20), "label", "showWindow(\"about\"); tooltip(\"Tip\");");
    // Labels and panels do not take touches by default. They are enabled here so that a missing
    // handler, not a missed touch, explains the result.
    label->setTouchEnabled(true);
    label->setAnchorPoint(ax::Vec2(0, 0));
    label->setPosition(ax::Vec2(10, 200));
    root->addChild(label);
    // A panel (the losses meters' bars stand in one) says what it holds.
    auto* panel = scripted(ax::ui::Layout::create(), "panel", "showWindow(\"about\"); tooltip(\"Panel tip\");");
    panel->setTouchEnabled(true);
    panel->setContentSize(ax::Size(60, 40));
    panel->setPosition(ax::Vec2(200, 200));
    root->addChild(panel);
    // The window exists, so a handler installed on either node would really open it and fail the
    // last check.
    writePlainWindow("about");
    prepare();
    EXPECT_EQ(*owner->tooltips->tooltipOf(label), "Tip");
    ASSERT_NE(owner->tooltips->tooltipOf(panel), nullptr);
    EXPECT_EQ(*owner->tooltips->tooltipOf(panel), "Panel tip");
    tap(15, 205);
    tap(210, 210);
    EXPECT_FALSE(windows->isOpen("about"));
}

TEST_F(NodeScriptsTest, ACheckBoxRunsItsCommandsOneFrameAfterTheTouch)
{
    auto* box = scripted(ax::ui::CheckBox::create(testData("ui/check-back.png"), testData("ui/check-cross.png")), "box",
        "say(\"box\");");
    box->setAnchorPoint(ax::Vec2(0, 0));
    box->setPosition(ax::Vec2(300, 100));
    root->addChild(box);
    prepare();
    tap(305, 105);
    // A button runs its script in the touch itself; a check box waits for the next frame.
    EXPECT_TRUE(said.empty());
    game->frame();
    EXPECT_EQ(said, (std::vector<std::string>{"box"}));
}

TEST_F(NodeScriptsTest, UserCommandsClosedRunNothing)
{
    ax::ui::Button* talking = button("talking", "say(\"hi\");", 10);
    prepare();
    // The gate closes after preparing, so the handler is installed and the refusal comes at the
    // press.
    game->commands().setAcceptUserCommands(false);
    tapButton(talking);
    game->commands().setAcceptUserCommands(true);
    EXPECT_TRUE(said.empty());
    EXPECT_TRUE(capture.has("warning: CommandManager: User commands are not accepted right now."));
}

TEST_F(NodeScriptsTest, AutoImagesLoadTheirFileAndIgnoreTheirScript)
{
    // Lets the bare file name be found. "auto_panel-90x60" loses its prefix and gains ".png",
    // giving "panel-90x60.png", and the loaded image gives the node its 90 x 60.
    ax::FileUtils::getInstance()->addSearchPath(testData("ui/"), ax::FileUtils::SearchPathPosition::Front);
    auto* image = scripted(ax::ui::ImageView::create(), "auto_panel-90x60", "tooltip(\"never\");");
    auto* plain = scripted(ax::ui::ImageView::create(), "plain", "tooltip(\"shown\");");
    root->addChild(image);
    root->addChild(plain);
    prepare();
    EXPECT_EQ(image->getImageFileName(), "panel-90x60.png");
    EXPECT_EQ(image->getContentSize(), ax::Size(90, 60));
    EXPECT_EQ(owner->tooltips->tooltipOf(image), nullptr);
    EXPECT_EQ(*owner->tooltips->tooltipOf(plain), "shown");
}

// A caption written into a layout warns unless the mod allows such captions (the sample mod's
// layouts carry theirs) or it is the test scenarios' own.
TEST_F(NodeScriptsTest, DirectCaptionsWarnUnlessTheModAllowsThemOrTheyAreTheTestScenariosOne)
{
    vdl::test::ModFixture strict(testData("ui/mod-without-direct-captions.json"));
    ASSERT_TRUE(strict.mod.isBuilt());
    const struct {
        const char* name;
        const staticmodel::Mod& mod;
        bool warns;
    } cases[] = {{"a mod without the setting", strict.mod, true}, {"the sample mod", game->mod(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager gets its mod through the services, so each case builds a new one.
        WindowManagerServices services = servicesWith(keys);
        services.mod = &c.mod;
        windows = std::make_unique<WindowManager>(services);
        ax::ui::Button* direct = button("direct", "", 10);
        direct->setTitleText("Quit");
        ax::ui::Button* tests = button("tests", "", 100);
        tests->setTitleText("Test Scenarios");
        // A capture of its own keeps one case's warning from counting in the next.
        vdl::test::LogCapture log{LOGGER_DEBUG};
        prepare();
        EXPECT_EQ(log.has("warning: Button 'direct' has a direct button caption 'Quit', and directButtonCaptionsOK is not set."),
            c.warns);
        EXPECT_FALSE(log.contains("caption 'Test Scenarios'"));
        EXPECT_EQ(direct->getTitleText(), "Quit") << "no catalogue entry: the caption stays";
        // The buttons would otherwise be prepared again in the next case.
        root->removeAllChildren();
    }
}

TEST_F(NodeScriptsTest, TheFirstScriptThatDoesNotParseStopsTheWalk)
{
    // The closing parenthesis is missing. This button is added first and so is walked first.
    ax::ui::Button* bad = button("bad", "say(\"x\"", 10);
    ax::ui::Button* after = button("after", "say(\"after\"); tooltip(\"late\");", 100);
    prepare();
    ASSERT_TRUE(error.has_value());
    // A result of 0 from rfind limited to position 0 means that the error starts with this text.
    EXPECT_EQ(error->rfind("Node script on 'bad':\nsay(\"x\"\n", 0), 0u) << *error;
    EXPECT_GT(error->size(), std::string("Node script on 'bad':\nsay(\"x\"\n").size()) << "the parser's message ends it";
    // The later button got neither tooltip nor handler, though its own script is valid.
    EXPECT_EQ(owner->tooltips->tooltipOf(after), nullptr);
    tapButton(after);
    EXPECT_TRUE(said.empty());
    (void)bad;
}

TEST_F(NodeScriptsTest, AParseErrorInAWindowIsLoggedAndTheWindowStillOpens)
{
    writeLayout("faulty", windowXml("faulty", node("ButtonObjectData", "bad", 10, 10, 40, 20, "showWindow(") +
                                                  node("ButtonObjectData", "good", 60, 10, 40, 20, "tooltip(\"tip\");")));
    windows->showWindow("faulty");
    ASSERT_TRUE(windows->isOpen("faulty"));
    // The window's name is put before the error and the opening goes on. The button after the
    // faulty one stays without its tooltip.
    EXPECT_TRUE(capture.contains("warning: In window \"faulty\": Node script on 'bad':"));
    ax::Node* good = controller("faulty")->getRootNode()->getChildByName("good");
    EXPECT_EQ(controller("faulty")->tooltips->tooltipOf(good), nullptr);
}

TEST_F(NodeScriptsTest, ScrollViewWidthNodesTakeTheirScrollViewsWidthAndKeepTheirShape)
{
    ax::ui::ScrollView* view = ax::ui::ScrollView::create();
    view->setContentSize(ax::Size(200, 100));
    root->addChild(view);
    ax::Node* inner = ax::Node::create();
    // The image is not a direct child of the scroll view, so the view has to be looked for among
    // the ancestors and not just in the parent.
    view->addChild(inner);
    auto* wide = scripted(ax::ui::ImageView::create(), "wide", "useScrollViewWidth(1);");
    // Without this the widget would take its texture's size instead of the one set next.
    wide->setIgnoreSize(false);
    wide->setContentSize(ax::Size(100, 33));
    inner->addChild(wide);
    auto* alone = scripted(ax::ui::ImageView::create(), "alone", "useScrollViewWidth(1);");
    alone->setIgnoreSize(false);
    alone->setContentSize(ax::Size(50, 20));
    root->addChild(alone);
    prepare();
    ASSERT_EQ(owner->tooltips->scrollViewWidthNodes().size(), 2u);
    // Preparing collects the nodes and this call resizes them. Width 100 becomes 200, so the
    // height doubles too, from 33 to 66.
    windows->applyScrollViewWidths(*owner->tooltips);
    EXPECT_EQ(wide->getContentSize(), ax::Size(200, 66));
    EXPECT_EQ(alone->getContentSize(), ax::Size(50, 20)) << "no scroll view above it";
}

} // namespace menuui::test
