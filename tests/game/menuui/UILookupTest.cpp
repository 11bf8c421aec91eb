// Finding controls by name, the image setters' warnings, point tests, the wheel over a list and
// the tooltip's placement.
#include "WindowScene.h"

#include "menuui/TooltipCollection.h"
#include "menuui/UILookup.h"
#include "renderer/backend/ProgramState.h"
#include "ui/Button.h"
#include "ui/Scale9Sprite.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/Text.h"

#include <functional>

namespace menuui::test {

namespace {

ax::Node* named(const char* name, ax::Node* parent)
{
    ax::Node* node = ax::Node::create();
    node->setName(name);
    parent->addChild(node);
    return node;
}

// A window of `size` under `parent` with the tooltip's label and background.
struct TooltipWindow {
    ax::Node* root;
    ax::ui::Text* text;
    ax::ui::ImageView* background;
};

TooltipWindow tooltipWindow(ax::Node* parent, const ax::Size& size)
{
    ax::Node* root = named("root", parent);
    root->setContentSize(size);
    auto* text = ax::ui::Text::createWithText("x", "", 20);
    text->setName("toolTipText");
    root->addChild(text);
    ax::ui::ImageView* background = ax::ui::ImageView::create();
    background->setName("toolTipBackground");
    background->setIgnoreSize(false);
    root->addChild(background);
    return {root, text, background};
}

} // namespace

using UILookupTest = WindowScene;

// Buttons without pictures keep the size their layout gives them.
constexpr const char* kScale9 = R"( Scale9Enable="True" Scale9Width="1" Scale9Height="1")";

TEST_F(UILookupTest, FindChildByNameTakesTheFirstMatchInPreOrderAndNeverTheRoot)
{
    ax::Node* root = named("target", menuLayer);
    ax::Node* first = named("first", root);
    ax::Node* deep = named("target", named("middle", first));
    named("target", root);
    EXPECT_EQ(findChildByName(root, "target"), deep);
    EXPECT_EQ(findChildByName(root, "nothing"), nullptr);
    EXPECT_EQ(findChildByName(nullptr, "target"), nullptr);
}

TEST_F(UILookupTest, TypedLookupsWarnOnlyWhenAskedTo)
{
    ax::Node* root = named("root", menuLayer);
    auto* label = ax::ui::Text::create();
    label->setName("label");
    root->addChild(label);
    named("plain", root);
    EXPECT_EQ(findChildText(root, "label"), label);
    EXPECT_EQ(findChildButton(root, "label"), nullptr);
    const int warnings = capture.warnings();
    EXPECT_EQ(findChildTextOrWarn(root, "label", "ChooseMapController"), label);
    EXPECT_EQ(capture.warnings(), warnings);
    struct Case {
        const char* name;
        const char* warning;
    } cases[] = {
        {"missing", "warning: In ChooseMapController, missing control 'missing'"},
        {"plain", "warning: In ChooseMapController, wrong type control 'plain'"},
        {"label", "warning: In ChooseMapController, wrong type control 'label'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(findChildButtonOrWarn(root, c.name, "ChooseMapController"), nullptr) << c.name;
        EXPECT_TRUE(capture.has(c.warning)) << c.name;
    }
}

TEST_F(UILookupTest, ImageSettersWarnOfFramesTheCacheDoesNotHold)
{
    ax::ui::Button* button = ax::ui::Button::create();
    ax::ui::ImageView* image = ax::ui::ImageView::create();
    setButtonImages(button, "no-such-frame", true);
    EXPECT_TRUE(capture.has("warning: Missing button image: 'no-such-frame'"));
    setButtonDisabledImage(button, "no-disabled-frame");
    EXPECT_TRUE(capture.has("warning: Missing button image: 'no-disabled-frame'"));
    EXPECT_FALSE(button->isNormalImageLoaded());
    const int warnings = capture.warnings();
    EXPECT_FALSE(trySetButtonImages(button, "no-such-frame", false));
    EXPECT_TRUE(trySetButtonImages(nullptr, "no-such-frame", false));
    EXPECT_EQ(capture.warnings(), warnings) << "the quiet form";
    EXPECT_FALSE(setImageViewImage(image, "no-image-frame"));
    EXPECT_TRUE(capture.has("warning: Missing ImageView image: 'no-image-frame'"));
    EXPECT_FALSE(setImageViewImage(nullptr, "no-image-frame"));
}

// The rectangle of the content size whose lower-left corner is the anchor point in world
// coordinates: for a centred anchor, from the node's position up and to the right.
// A row's text stays on one line inside its row, however long: a text that fits is shown as it
// is, a longer one is cut at a whole character (never inside one of several bytes) and ends in
// "...", wherever the label is anchored.
TEST_F(UILookupTest, ARowsTextStaysOnOneLineInsideItsRow)
{
    const std::string accented = "\xc3\xa9"; // one character of two bytes
    const struct {
        std::string text;
        float anchor;
        bool whole;
    } cases[] = {
        {"Ligny", 0.0f, true},
        {"Two\nlines", 0.0f, true},
        {std::string(300, 'W'), 0.0f, false},
        {std::string(10'000, 'x'), 0.0f, false},
        {std::string(10'000, 'x'), 0.5f, false},
        {std::string(10'000, 'x'), 1.0f, false},
        {[&] {
             std::string many;
             for (int i = 0; i < 5'000; ++i)
                 many += accented;
             return many;
         }(),
            0.0f, false},
    };
    for (const auto& c : cases) {
        ax::Node* row = named("row", menuLayer);
        row->setContentSize(ax::Size(200.0f, 30.0f));
        auto* label = ax::ui::Text::createWithText("", "", 20);
        label->setAnchorPoint(ax::Vec2(c.anchor, 0.5f));
        label->setPosition(ax::Vec2(c.anchor == 0.0f ? 10.0f : c.anchor == 1.0f ? 190.0f : 100.0f, 15.0f));
        row->addChild(label);
        label->setTextAreaSize(ax::Size(120.0f, 200.0f));
        setTextWithinParent(label, c.text);
        const std::string& shown = label->getString();
        const float width = label->getAutoRenderSize().width;
        const float left = label->getPositionX() - c.anchor * width;
        SCOPED_TRACE(c.text.substr(0, 20) + " anchored at " + std::to_string(c.anchor));
        EXPECT_GE(left, -0.01f);
        EXPECT_LE(left + width, 200.01f);
        EXPECT_EQ(shown.find('\n'), std::string::npos) << "one line";
        menuLayer->removeChild(row);
        if (c.whole) {
            EXPECT_EQ(shown.size(), c.text.size());
            continue;
        }
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.substr(shown.size() - 3), "...");
        EXPECT_GT(shown.size(), 3u) << "as much of the text as fits";
        EXPECT_EQ(c.text.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << "the text's own start";
        EXPECT_NE(static_cast<unsigned char>(shown[shown.size() - 4]), 0xc3u) << "never inside a character";
    }
}

TEST_F(UILookupTest, APointIsOverANodeOnItsEdgesToo)
{
    ax::Node* node = named("box", menuLayer);
    node->setContentSize(ax::Size(40, 20));
    node->setAnchorPoint(ax::Vec2(0.5f, 0.5f));
    node->setPosition(ax::Vec2(100, 100));
    struct Case {
        ax::Vec2 point;
        bool over;
    } cases[] = {{{100, 100}, true}, {{140, 120}, true}, {{120, 110}, true}, {{140, 100}, true}, {{99, 100}, false},
        {{100, 99}, false}, {{141, 110}, false}, {{120, 121}, false}, {{80, 90}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isPointOverNode(node, c.point), c.over) << c.point.x << "," << c.point.y;
    EXPECT_FALSE(isPointOverNode(nullptr, ax::Vec2(100, 100)));
}

TEST_F(UILookupTest, TheWheelScrollsAListOnlyUnderThePointer)
{
    ax::ui::ListView* list = ax::ui::ListView::create();
    list->setContentSize(ax::Size(100, 100));
    list->setAnchorPoint(ax::Vec2(0, 0));
    list->setPosition(ax::Vec2(50, 50));
    menuLayer->addChild(list);
    for (int i = 0; i < 5; ++i) {
        ax::ui::Widget* row = ax::ui::Widget::create();
        row->setIgnoreSize(false);
        row->setContentSize(ax::Size(100, 60));
        list->addItem(row);
    }
    list->layoutNow();
    ASSERT_EQ(list->getInnerContainerSize().height, 300.0f);
    EXPECT_FALSE(scrollOnMouseWheel(list, ax::Vec2(10, 10), 30.0f)) << "outside the list";
    EXPECT_FALSE(scrollOnMouseWheel(list, ax::Vec2(100, 100), 0.0f)) << "no amount";
    EXPECT_FALSE(scrollOnMouseWheel(nullptr, ax::Vec2(100, 100), 30.0f));
    EXPECT_TRUE(scrollOnMouseWheel(list, ax::Vec2(100, 100), 30.0f));
    EXPECT_EQ(list->getInnerContainerPosition().y, -170.0f);
}

TEST_F(UILookupTest, TooltipsStayInsideTheWindow)
{
    const TooltipWindow window = tooltipWindow(menuLayer, ax::Size(480, 320));
    ax::Node* root = window.root;
    ax::ui::Text* text = window.text;
    ax::ui::ImageView* background = window.background;
    ax::Node* hovered = named("hovered", root);
    hovered->setContentSize(ax::Size(60, 30));
    wincontrollers::TooltipCollection tooltips(root);
    EXPECT_EQ(text->getString(), "");
    EXPECT_FALSE(background->isVisible());
    tooltips.setTooltip(hovered, "A tooltip wider than the pointer's distance from the edge");
    tooltips.setTooltip(hovered, "Wide tooltip text here");
    int state = wincontrollers::TooltipCollection::kNone;
    tooltips.selectTooltip(hovered, state);
    EXPECT_EQ(state, wincontrollers::TooltipCollection::kChanged);
    EXPECT_EQ(text->getString(), "Wide tooltip text here");
    const ax::Size size = text->getContentSize();
    constexpr float kGap = wincontrollers::TooltipCollection::kGap;
    // The control's box and the tooltip's, in the window.
    const auto controlBox = [&] {
        const ax::Vec2 a = root->convertToNodeSpace(hovered->convertToWorldSpace(ax::Vec2::ZERO));
        const ax::Size over = hovered->getContentSize();
        const ax::Vec2 b = root->convertToNodeSpace(hovered->convertToWorldSpace(ax::Vec2(over.width, over.height)));
        return ax::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    };
    const auto tipBox = [&] {
        const ax::Size bg = background->getContentSize();
        return ax::Rect(text->getPosition().x - bg.width / 2, text->getPosition().y - bg.height / 2, bg.width, bg.height);
    };
    const auto inWindow = [&](const ax::Rect& r) {
        return r.getMinX() >= -0.5f && r.getMaxX() <= 480.5f && r.getMinY() >= -0.5f && r.getMaxY() <= 320.5f;
    };
    // Room right of the control: there, whatever the pointer's place over it.
    for (const ax::Vec2 pointer : {ax::Vec2(3, 2), ax::Vec2(50, 28)}) {
        tooltips.placeTooltip(state, pointer);
        EXPECT_GE(tipBox().getMinX(), controlBox().getMaxX() + kGap - 0.5f) << "right of the control";
        EXPECT_TRUE(inWindow(tipBox()));
    }
    // A control too wide for the tooltip beside it: below it, whatever the pointer's height over it.
    hovered->setContentSize(ax::Size(200, 30));
    hovered->setPosition(ax::Vec2(100, 100));
    for (const float pointerY : {101.0f, 115.0f, 129.0f}) {
        tooltips.placeTooltip(state, ax::Vec2(120, pointerY));
        EXPECT_LE(tipBox().getMaxY(), controlBox().getMinY() - kGap + 0.5f) << "below the control";
        EXPECT_TRUE(inWindow(tipBox()));
    }
    // And at the bottom: above it.
    hovered->setPosition(ax::Vec2(100, 0));
    tooltips.placeTooltip(state, ax::Vec2(120, 2));
    EXPECT_GE(tipBox().getMinY(), controlBox().getMaxY() + kGap - 0.5f) << "above the control";
    EXPECT_TRUE(inWindow(tipBox()));
    EXPECT_TRUE(background->isVisible());
    EXPECT_EQ(background->getContentSize(), ax::Size(size.width + 8, size.height + 8));
    tooltips.placeTooltip(state, ax::Vec2(479, 300));
    EXPECT_EQ(text->getPosition().x, std::round(480 - size.width / 2 - wincontrollers::TooltipCollection::kMargin))
        << "its background whole inside the right edge";
    EXPECT_TRUE(inWindow(tipBox()));
    state = wincontrollers::TooltipCollection::kNone;
    tooltips.selectTooltip(hovered, state);
    EXPECT_EQ(state, wincontrollers::TooltipCollection::kSame);
    tooltips.placeTooltip(wincontrollers::TooltipCollection::kNone, ax::Vec2());
    EXPECT_EQ(text->getString(), "");
    EXPECT_FALSE(background->isVisible());
}

// The battle's order buttons stand in a row with their weapon's name under them: a button's
// tooltip keeps clear of that name as of a control, and above the row it is read whole.
TEST_F(UILookupTest, ATooltipCoversNoTextReadBesideTheControls)
{
    const TooltipWindow window = tooltipWindow(menuLayer, ax::Size(800, 600));
    ax::Node* root = window.root;
    const auto button = [&](const char* name, float x) {
        ax::ui::Button* made = ax::ui::Button::create();
        made->setName(name);
        made->setIgnoreSize(false);
        made->setAnchorPoint(ax::Vec2::ZERO);
        made->setContentSize(ax::Size(64, 64));
        made->setPosition(ax::Vec2(x, 300));
        root->addChild(made);
        return made;
    };
    // A row wider than the tooltip either side of the hovered button, which stands in its middle.
    for (const auto& [name, x] : {std::pair<const char*, float>{"a", 100}, {"b", 168}, {"d", 304}, {"e", 372}})
        button(name, x);
    ax::ui::Button* swords = button("swords", 236);
    ax::ui::Text* weapon = ax::ui::Text::createWithText("Bayonet", "", 20);
    weapon->setName("weaponInfoLabel");
    weapon->setIgnoreSize(false);
    weapon->setContentSize(ax::Size(280, 24)); // as the layout sizes it, under the whole row
    weapon->setAnchorPoint(ax::Vec2::ZERO);
    weapon->setPosition(ax::Vec2(100, 270));
    root->addChild(weapon);
    wincontrollers::TooltipCollection tooltips(root);
    tooltips.setTooltip(swords, "Melee (2AP)");
    int state = wincontrollers::TooltipCollection::kNone;
    tooltips.selectTooltip(swords, state);
    tooltips.placeTooltip(state, ax::Vec2(268, 332));
    const ax::Size bg = window.background->getContentSize();
    const ax::Rect tip(window.text->getPosition().x - bg.width / 2, window.text->getPosition().y - bg.height / 2, bg.width, bg.height);
    const ax::Rect name = weapon->getBoundingBox();
    EXPECT_FALSE(tip.getMinX() < name.getMaxX() && name.getMinX() < tip.getMaxX() && tip.getMinY() < name.getMaxY() &&
        name.getMinY() < tip.getMaxY()) << "over the weapon's name";
    EXPECT_GE(tip.getMinY(), swords->getBoundingBox().getMaxY()) << "above the row";
}

// A tooltip goes to the first place round its control, right, left, below, above, that covers no
// other shown control; with none free it still stays clear of its own control, inside the window.
TEST_F(UILookupTest, ATooltipCoversNoOtherControlWhereThereIsRoom)
{
    const TooltipWindow window = tooltipWindow(menuLayer, ax::Size(800, 320));
    ax::Node* root = window.root;
    ax::ui::Text* text = window.text;
    ax::ui::ImageView* background = window.background;
    const auto button = [&](const char* name, float x, float y, float w, float h) {
        ax::ui::Button* made = ax::ui::Button::create();
        made->setName(name);
        made->setIgnoreSize(false);
        made->setAnchorPoint(ax::Vec2::ZERO);
        made->setContentSize(ax::Size(w, h));
        made->setPosition(ax::Vec2(x, y));
        root->addChild(made);
        return made;
    };
    // Two half buttons side by side between two full ones, in the window's middle column.
    ax::ui::Button* top = button("top", 340, 250, 120, 40);
    ax::ui::Button* left = button("left", 340, 200, 58, 40);
    ax::ui::Button* right = button("right", 402, 200, 58, 40);
    ax::ui::Button* full = button("full", 340, 150, 120, 40);
    wincontrollers::TooltipCollection tooltips(root);
    const auto tipBox = [&] {
        const ax::Size bg = background->getContentSize();
        return ax::Rect(text->getPosition().x - bg.width / 2, text->getPosition().y - bg.height / 2, bg.width, bg.height);
    };
    const auto boxOf = [](const ax::Node* node) { return node->getBoundingBox(); };
    const auto covers = [&](const ax::Node* node) {
        const ax::Rect tip = tipBox();
        const ax::Rect other = boxOf(node);
        return tip.getMinX() < other.getMaxX() && other.getMinX() < tip.getMaxX() && tip.getMinY() < other.getMaxY() &&
            other.getMinY() < tip.getMaxY();
    };
    const auto inWindow = [&](const ax::Rect& r) {
        return r.getMinX() >= -0.5f && r.getMaxX() <= 800.5f && r.getMinY() >= -0.5f && r.getMaxY() <= 320.5f;
    };
    // Each hover with a text of its own, so that every one places the tooltip anew.
    const auto hover = [&](ax::Node* node, const std::string& tip) {
        tooltips.setTooltip(node, tip);
        int state = wincontrollers::TooltipCollection::kNone;
        tooltips.selectTooltip(node, state);
        const ax::Rect over = boxOf(node);
        tooltips.placeTooltip(state, ax::Vec2(over.origin.x + over.size.width / 2, over.origin.y + over.size.height / 2));
    };
    struct Case {
        ax::Node* hovered;
        const char* where;
    };
    for (const Case& c : {Case{left, "the left half"}, Case{right, "the right half"}, Case{full, "the lower one"},
             Case{top, "the upper one"}}) {
        SCOPED_TRACE(c.where);
        hover(c.hovered, std::string("Says what ") + c.where + " does");
        EXPECT_TRUE(inWindow(tipBox()));
        for (const ax::Node* control : {top, left, right, full})
            EXPECT_FALSE(covers(control)) << control->getName();
    }
    // Its neighbour stands on the right: left of it.
    hover(left, "Says what it does");
    EXPECT_FALSE(covers(right));
    EXPECT_LE(tipBox().getMaxX(), boxOf(left).getMinX());

    // Too wide for either side: below, clear of the row under it too when that is hidden.
    full->setVisible(false);
    hover(left, "A tooltip much too wide to stand beside the button in this window");
    EXPECT_LE(tipBox().getMaxY(), boxOf(left).getMinY());
    // With the button under it shown again nothing round it is free: still clear of its own control.
    full->setVisible(true);
    hover(left, "A tooltip much too wide to stand beside the button in this narrow window");
    EXPECT_FALSE(covers(left));
    EXPECT_TRUE(inWindow(tipBox()));
}

TEST_F(UILookupTest, HoverHighlightsTheEnabledButtonUnderThePointerAndShowsItsTooltip)
{
    writeLayout("hover", windowXml("hover",
        node("ButtonObjectData", "enabled", 10, 10, 60, 30, "tooltip(\"Go\");", kScale9) +
            node("ButtonObjectData", "disabled", 100, 10, 60, 30, "tooltip(\"Off\");", std::string(kScale9) + R"( DisplayState="False")",
                node("TextObjectData", "inside", 0, 0, 60, 30, "tooltip(\"Inside\");", R"( LabelText="in")")) +
            node("TextObjectData", "toolTipText", 200, 200, 100, 20)));
    windows->showWindow("hover");
    ax::Node* root = controller("hover")->getRootNode();
    auto* tip = dynamic_cast<ax::ui::Text*>(root->getChildByName("toolTipText"));
    ASSERT_NE(tip, nullptr);
    auto* enabled = dynamic_cast<ax::ui::Button*>(root->getChildByName("enabled"));
    ASSERT_NE(enabled, nullptr);
    const auto program = [&] {
        ax::backend::ProgramState* state = enabled->getRendererNormal()->getProgramState();
        return state != nullptr ? state->getProgram() : nullptr;
    };
    windows->mouseMoved(ax::Vec2(20, 20));
    EXPECT_EQ(windows->highlightedButton(), enabled);
    EXPECT_EQ(tip->getString(), "Go");
    if (shaders.getProgram(vdl::utils::ShaderManager::BRIGHTEN) != nullptr) {
        EXPECT_EQ(program(), shaders.getProgram(vdl::utils::ShaderManager::BRIGHTEN)) << "the button wears the highlight";
    }
    windows->mouseMoved(ax::Vec2(105, 15));
    EXPECT_EQ(windows->highlightedButton(), nullptr) << "a disabled button is not highlighted";
    EXPECT_NE(program(), nullptr) << "the pointer left: a plain program is back";
    EXPECT_NE(program(), shaders.getProgram(vdl::utils::ShaderManager::BRIGHTEN));
    EXPECT_EQ(tip->getString(), "Inside") << "but what lies in it is examined";
    windows->mouseMoved(ax::Vec2(400, 300));
    EXPECT_EQ(tip->getString(), "");
}

// Under a still pointer a tooltip goes with its control: when the control hides, moves away or a
// window opens over it, the next frame shows no tooltip; back under the pointer, it shows again.
TEST_F(UILookupTest, ATooltipGoesWithItsControlUnderAStillPointer)
{
    const std::string tip = node("TextObjectData", "toolTipText", 200, 200, 100, 20);
    writeLayout("under", windowXml("under", node("ButtonObjectData", "endTurn", 10, 10, 60, 30, "tooltip(\"End turn\");", kScale9) + tip));
    writeLayout("over", windowXml("over", node("ButtonObjectData", "other", 300, 300, 60, 30, "tooltip(\"Other\");", kScale9) + tip));
    windows->showWindow("under");
    ax::Node* root = controller("under")->getRootNode();
    auto* text = dynamic_cast<ax::ui::Text*>(root->getChildByName("toolTipText"));
    ax::Node* button = root->getChildByName("endTurn");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(button, nullptr);
    windows->mouseMoved(ax::Vec2(20, 20));
    ASSERT_EQ(text->getString(), "End turn");
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* shown;
    };
    const Step steps[] = {
        {"hidden", [&] { button->setVisible(false); }, ""},
        {"shown again", [&] { button->setVisible(true); }, "End turn"},
        {"moved off the screen", [&] { button->setPositionX(-200.0f); }, ""},
        {"back", [&] { button->setPositionX(10.0f); }, "End turn"},
        {"a window over it", [&] { windows->showWindow("over"); }, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        windows->update(0.0f);
        EXPECT_EQ(text->getString(), step.shown);
    }
}

// A view laid out again (the window resized) moves the controls from under a pointer whose place in
// the new view is not known until it moves: no tooltip stays, nor comes back with the next frames.
TEST_F(UILookupTest, ATooltipGoesWhenTheViewIsLaidOutAgain)
{
    writeLayout("resized", windowXml("resized", node("ButtonObjectData", "unitInfo", 10, 10, 60, 30, "tooltip(\"Unit information\");", kScale9) +
        node("TextObjectData", "toolTipText", 200, 200, 100, 20)));
    windows->showWindow("resized");
    auto* text = dynamic_cast<ax::ui::Text*>(controller("resized")->getRootNode()->getChildByName("toolTipText"));
    ASSERT_NE(text, nullptr);
    windows->mouseMoved(ax::Vec2(20, 20));
    ASSERT_EQ(text->getString(), "Unit information");
    windows->fitWindowsToView();
    EXPECT_EQ(text->getString(), "");
    windows->update(0.0f);
    windows->update(0.0f);
    EXPECT_EQ(text->getString(), "") << "the old pointer is not hovered again";
    windows->mouseMoved(ax::Vec2(20, 20));
    EXPECT_EQ(text->getString(), "Unit information") << "the pointer moved: hovered again";
}

} // namespace menuui::test
