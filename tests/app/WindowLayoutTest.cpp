// Every window, shown as a player meets it, on screens of 800 x 600, 1024 x 768 and 1920 x 1080
// points: its ground is opaque and covers the screen, no text it shows reaches past its panel or the screen, and
// no control lies partly over another.
//
// A text's panel is the nearest enclosing button, panel with a background, image view with a
// picture or scroll view (across its scrolling only; along it the text scrolls); the text is
// where its lines are drawn, which for a wrapped text can be taller than its box. Controls are
// buttons, check boxes, sliders, text fields and scroll views; two that cover exactly the same
// rectangle are stacked on purpose (the screen shows one of them), any other overlap is a fault.
#include "ShownWindows.h"

#include "2d/Label.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"
#include "menuui/TooltipCollection.h"
#include "menuui/UILookup.h"
#include "menuui/WindowController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace windowlayout {

// Drawing is not exact to the point: a rounding of the layout at a scale.
constexpr float kSlack = 1.0f;

std::string describe(const ax::Rect& r)
{
    return "(" + std::to_string(static_cast<int>(std::lround(r.origin.x))) + ", " +
        std::to_string(static_cast<int>(std::lround(r.origin.y))) + ", " +
        std::to_string(static_cast<int>(std::lround(r.size.width))) + " x " +
        std::to_string(static_cast<int>(std::lround(r.size.height))) + ")";
}

// `local` (in the node's space) in the screen's points.
ax::Rect onScreen(const ax::Node* node, const ax::Rect& local)
{
    float left = INFINITY, bottom = INFINITY, right = -INFINITY, top = -INFINITY;
    for (const ax::Vec2& corner : {local.origin, ax::Vec2(local.getMaxX(), local.getMinY()),
             ax::Vec2(local.getMinX(), local.getMaxY()), ax::Vec2(local.getMaxX(), local.getMaxY())}) {
        const ax::Vec2 point = node->convertToWorldSpace(corner);
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        bottom = std::min(bottom, point.y);
        top = std::max(top, point.y);
    }
    return ax::Rect(left, bottom, right - left, top - bottom);
}

ax::Rect box(const ax::Node* node)
{
    return onScreen(node, ax::Rect(0, 0, node->getContentSize().width, node->getContentSize().height));
}

bool inside(const ax::Rect& inner, const ax::Rect& outer, bool acrossX, bool acrossY)
{
    return (!acrossX || (inner.getMinX() >= outer.getMinX() - kSlack && inner.getMaxX() <= outer.getMaxX() + kSlack)) &&
        (!acrossY || (inner.getMinY() >= outer.getMinY() - kSlack && inner.getMaxY() <= outer.getMaxY() + kSlack));
}

// Where a label's lines are drawn, in its own space: its box, or the lines' height placed by its
// vertical alignment when they are taller than a box of fixed height.
ax::Rect linesOf(ax::Label* label)
{
    const ax::Size size = label->getContentSize();
    if (label->getLabelType() == ax::Label::LabelType::STRING_TEXTURE || label->getDimensions().height <= 0.0f)
        return ax::Rect(0, 0, size.width, size.height);
    const float lines = static_cast<float>(label->getStringNumLines()) * label->getLineHeight();
    float top = size.height;
    if (label->getVerticalAlignment() == ax::TextVAlignment::CENTER)
        top = size.height - (size.height - lines) / 2.0f;
    else if (label->getVerticalAlignment() == ax::TextVAlignment::BOTTOM)
        top = lines;
    return ax::Rect(0, std::min(0.0f, top - lines), size.width, std::max(size.height, top) - std::min(0.0f, top - lines));
}

bool shows(const std::string& text) { return text.find_first_not_of(" \t\n") != std::string::npos; }

// What a text is measured against.
struct Frame {
    ax::Rect rect;
    bool acrossX = true, acrossY = true;
    std::string name;
};

// The part of `r` inside `view`; empty when they do not meet.
ax::Rect within(const ax::Rect& r, const ax::Rect& view)
{
    const float left = std::max(r.getMinX(), view.getMinX());
    const float bottom = std::max(r.getMinY(), view.getMinY());
    const float right = std::min(r.getMaxX(), view.getMaxX());
    const float top = std::min(r.getMaxY(), view.getMaxY());
    return right > left && top > bottom ? ax::Rect(left, bottom, right - left, top - bottom) : ax::Rect();
}

class WindowChecker {
public:
    WindowChecker(ax::Node* root, const ax::Rect& screen) : m_screen(screen)
    {
        walk(root, Frame{screen, true, true, "the screen"}, Frame{screen, true, true, "the screen"}, screen);
    }
    std::vector<std::string> faults;

    void checkControls()
    {
        for (size_t i = 0; i < m_controls.size(); ++i)
            for (size_t j = i + 1; j < m_controls.size(); ++j) {
                const Control& a = m_controls[i];
                const Control& b = m_controls[j];
                if (isAncestor(a.node, b.node) || isAncestor(b.node, a.node))
                    continue;
                const ax::Rect& r = a.rect;
                const ax::Rect& s = b.rect;
                const float width = std::min(r.getMaxX(), s.getMaxX()) - std::max(r.getMinX(), s.getMinX());
                const float height = std::min(r.getMaxY(), s.getMaxY()) - std::max(r.getMinY(), s.getMinY());
                if (width <= kSlack || height <= kSlack)
                    continue;
                const bool stacked = std::fabs(r.getMinX() - s.getMinX()) <= kSlack &&
                    std::fabs(r.getMinY() - s.getMinY()) <= kSlack && std::fabs(r.size.width - s.size.width) <= kSlack &&
                    std::fabs(r.size.height - s.size.height) <= kSlack;
                if (!stacked)
                    faults.push_back("control '" + std::string(a.node->getName()) + "' " + describe(r) + " lies over '" +
                        std::string(b.node->getName()) + "' " + describe(s));
            }
    }

private:
    struct Control {
        ax::Node* node;
        ax::Rect rect;
    };

    static bool isAncestor(const ax::Node* ancestor, const ax::Node* node)
    {
        for (const ax::Node* up = node->getParent(); up != nullptr; up = up->getParent())
            if (up == ancestor)
                return true;
        return false;
    }

    void checkText(ax::Label* label, const std::string& owner, const Frame& panel, const Frame& clip, const ax::Rect& seen)
    {
        if (label == nullptr || !label->isVisible() || !shows(label->getString()))
            return;
        const ax::Rect drawn = onScreen(label, linesOf(label));
        if (within(drawn, seen).size.width <= 0.0f)
            return; // scrolled out of sight
        const std::string what = "text of '" + owner + "' (\"" + label->getString().substr(0, 40) + "\") " + describe(drawn);
        if (!inside(drawn, panel.rect, panel.acrossX, panel.acrossY))
            faults.push_back(what + " reaches past " + panel.name + " " + describe(panel.rect));
        if (!inside(drawn, m_screen, clip.acrossX, clip.acrossY))
            faults.push_back(what + " reaches past the screen");
    }

    // `panel`: what this node's texts are measured against; `clip`: which directions the screen
    // bounds (a scroll view's content leaves along its scrolling); `seen`: the part of the screen
    // the enclosing scroll views show.
    void walk(ax::Node* node, Frame panel, Frame clip, ax::Rect seen)
    {
        if (!node->isVisible())
            return;
        const std::string name(node->getName());
        if (auto* text = dynamic_cast<ax::ui::Text*>(node))
            checkText(text->getLabel(), name, panel, clip, seen);
        else if (auto* bitmapText = dynamic_cast<ax::ui::TextBMFont*>(node))
            checkText(bitmapText->getLabel(), name, panel, clip, seen);
        else if (auto* label = dynamic_cast<ax::Label*>(node))
            checkText(label, name, panel, clip, seen);

        const ax::Rect rect = box(node);
        const auto control = [&] {
            if (const ax::Rect shown = within(rect, seen); shown.size.width > 0.0f)
                m_controls.push_back({node, shown});
        };
        if (auto* scroll = dynamic_cast<ax::ui::ScrollView*>(node)) {
            const bool vertical = scroll->getDirection() == ax::ui::ScrollView::Direction::VERTICAL;
            const bool horizontal = scroll->getDirection() == ax::ui::ScrollView::Direction::HORIZONTAL;
            panel = Frame{rect, vertical, horizontal, "scroll view '" + name + "'"};
            clip.acrossX = clip.acrossX && vertical;
            clip.acrossY = clip.acrossY && horizontal;
            control();
            seen = within(rect, seen);
        } else if (auto* button = dynamic_cast<ax::ui::Button*>(node)) {
            control();
            panel = Frame{rect, true, true, "button '" + name + "'"};
            checkText(button->getTitleLabel(), name, panel, clip, seen);
        } else if (dynamic_cast<ax::ui::CheckBox*>(node) != nullptr || dynamic_cast<ax::ui::Slider*>(node) != nullptr ||
                   dynamic_cast<ax::ui::TextField*>(node) != nullptr) {
            control();
        } else if (auto* layout = dynamic_cast<ax::ui::Layout*>(node)) {
            const bool coloured = layout->getBackGroundColorType() != ax::ui::Layout::BackGroundColorType::NONE &&
                layout->getBackGroundColorOpacity() > 0;
            if (coloured || !layout->getBackGroundImageFileName().empty())
                panel = Frame{rect, panel.acrossX, panel.acrossY, "panel '" + name + "'"};
        } else if (auto* image = dynamic_cast<ax::ui::ImageView*>(node)) {
            if (!image->getImageFileName().empty())
                panel = Frame{rect, panel.acrossX, panel.acrossY, "image '" + name + "'"};
        }
        for (ax::Node* child : node->getChildren())
            walk(child, panel, clip, seen);
    }

    ax::Rect m_screen;
    std::vector<Control> m_controls;
};

// Every window of the sample mod by its layout's name, but the battle screen's own overlay (a HUD
// over the map, with its own picture tests).
std::set<std::string> sampleWindows()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VANDREL_TEST_SOURCE_DATA) + "../../data/ui"))
        if (entry.path().extension() == ".lyd")
            names.insert(entry.path().stem().string());
    names.erase("map-overlay");
    return names;
}

struct ScreenSize {
    int width, height;
};

class WindowLayoutTest : public ::testing::TestWithParam<ScreenSize> {};

TEST_P(WindowLayoutTest, TextsStayInTheirPanelsAndControlsDoNotOverlap)
{
    const ScreenSize size = GetParam();
    shownwindows::ShownWindowsProgram program(size.width, size.height);
    ASSERT_TRUE(program.started);
    menuui::WindowManager& windows = program.windows();
    ax::Director* director = ax::Director::getInstance();
    std::set<std::string> unchecked = sampleWindows();
    for (const shownwindows::Shown& window : shownwindows::windowsToShow(program.game())) {
        SCOPED_TRACE(window.name);
        unchecked.erase(window.name);
        window.show(windows, program.game());
        ASSERT_TRUE(windows.isOpen(window.name));
        programscene::runFrames(3);
        ax::Node* root = windows.controllerOf(window.name)->getRootNode();
        ASSERT_NE(root, nullptr);
        const ax::Rect screen(director->getVisibleOrigin(), director->getVisibleSize());
        // The window's own ground: its first child, an opaque panel over the whole screen.
        ASSERT_FALSE(root->getChildren().empty());
        auto* ground = dynamic_cast<ax::ui::Layout*>(root->getChildren().front());
        ASSERT_NE(ground, nullptr) << "the window's first child is no panel";
        EXPECT_TRUE(ground->getBackGroundColorType() != ax::ui::Layout::BackGroundColorType::NONE &&
            ground->getBackGroundColorOpacity() == 255 && ground->getDisplayedOpacity() == 255)
            << "the ground '" << ground->getName() << "' lets the screen under it show through";
        EXPECT_TRUE(inside(screen, box(ground), true, true))
            << "the ground " << describe(box(ground)) << " leaves part of the screen " << describe(screen) << " uncovered";
        WindowChecker checker(root, screen);
        // The developer's test screen is built in code over the whole window, its buttons floating
        // over its two lists.
        if (std::string(window.name) != "test-scenario")
            checker.checkControls();
        for (const std::string& fault : checker.faults)
            ADD_FAILURE() << fault;
    }
    for (const std::string& name : unchecked)
        ADD_FAILURE() << "the window '" << name << "' is not among the windows shown";
}

// The start menu's buttons stand in one column: a row of two half buttons spans exactly the
// width of a full one on every screen shape, rather than drifting apart on a wide screen.
TEST_P(WindowLayoutTest, TheStartMenusButtonPairsKeepToTheColumn)
{
    const ScreenSize size = GetParam();
    shownwindows::ShownWindowsProgram program(size.width, size.height);
    ASSERT_TRUE(program.started);
    menuui::WindowManager& windows = program.windows();
    windows.showWindow("start-menu");
    ASSERT_TRUE(windows.isOpen("start-menu"));
    programscene::runFrames(3);
    ax::Node* root = windows.controllerOf("start-menu")->getRootNode();
    ASSERT_NE(root, nullptr);
    const auto find = [&](std::string_view name) { return menuui::findChildByName(root, name); };
    const ax::Node* column = find("campaignButton");
    ASSERT_NE(column, nullptr);
    const ax::Rect full = box(column);
    for (const auto& [left, right] : {std::pair{"newGameButton", "quickBattleButton"}, std::pair{"aboutButton", "manualButton"}}) {
        SCOPED_TRACE(left);
        const ax::Node* l = find(left);
        const ax::Node* r = find(right);
        ASSERT_NE(l, nullptr);
        ASSERT_NE(r, nullptr);
        EXPECT_NEAR(box(l).getMinX(), full.getMinX(), 0.5f);
        EXPECT_NEAR(box(r).getMaxX(), full.getMaxX(), 0.5f);
        EXPECT_LT(box(l).getMaxX(), box(r).getMinX());
    }
}

// The shade behind a window's question (save over a slot, leave an army unsaved, delete an army)
// covers the whole screen whatever its shape, and the question stands in its middle: on a wide
// screen the shade covered only the middle of the window, its sides left bright and open to taps.
TEST_P(WindowLayoutTest, AQuestionsShadeCoversTheWholeScreen)
{
    const ScreenSize size = GetParam();
    shownwindows::ShownWindowsProgram program(size.width, size.height);
    ASSERT_TRUE(program.started);
    menuui::WindowManager& windows = program.windows();
    struct Question {
        std::string_view window, shade, question;
    };
    const Question questions[] = {{"save-game", "confirmOverwritePanel", "confirmOverwriteBackground"},
        {"edit-army", "confirmLeavePanel", "confirmLeaveBackground"},
        {"armies-list", "confirmDeletePanel", "confirmDeleteBackground"}};
    int shown = 0;
    for (const shownwindows::Shown& window : shownwindows::windowsToShow(program.game())) {
        for (const Question& q : questions) {
            if (window.name != q.window)
                continue;
            SCOPED_TRACE(window.name);
            window.show(windows, program.game());
            ASSERT_TRUE(windows.isOpen(window.name));
            ax::Node* root = windows.controllerOf(window.name)->getRootNode();
            ax::Node* shade = menuui::findChildByName(root, q.shade);
            const ax::Node* question = menuui::findChildByName(root, q.question);
            ASSERT_NE(shade, nullptr);
            ASSERT_NE(question, nullptr);
            shade->setVisible(true);
            programscene::runFrames(3);
            const ax::Director* director = ax::Director::getInstance();
            const ax::Rect screen(director->getVisibleOrigin(), director->getVisibleSize());
            EXPECT_TRUE(inside(screen, box(shade), true, true))
                << "the shade " << describe(box(shade)) << " leaves part of the screen " << describe(screen) << " uncovered";
            const auto middle = [](const ax::Rect& r) {
                return ax::Vec2((r.getMinX() + r.getMaxX()) * 0.5f, (r.getMinY() + r.getMaxY()) * 0.5f);
            };
            EXPECT_NEAR(middle(box(question)).x, middle(screen).x, 0.5f);
            EXPECT_NEAR(middle(box(question)).y, middle(screen).y, 0.5f);
            ++shown;
        }
    }
    EXPECT_EQ(shown, 3) << "every question's window was shown";
}

// A tooltip over the start menu covers no other control: hovering each control that has one shows
// its tooltip inside the screen, clear of every shown button, at two screen sizes and at one and
// two pixels a point.
struct TooltipScreen {
    int width, height, scale;
};

class StartMenuTooltipTest : public ::testing::TestWithParam<TooltipScreen> {};

// Every shown control under `node`: buttons, check boxes, sliders, text fields.
void shownControls(ax::Node* node, std::vector<ax::Node*>& controls)
{
    if (!node->isVisible())
        return;
    if (dynamic_cast<ax::ui::Button*>(node) != nullptr || dynamic_cast<ax::ui::CheckBox*>(node) != nullptr ||
        dynamic_cast<ax::ui::Slider*>(node) != nullptr || dynamic_cast<ax::ui::TextField*>(node) != nullptr)
        controls.push_back(node);
    for (ax::Node* child : node->getChildren())
        shownControls(child, controls);
}

TEST_P(StartMenuTooltipTest, ATooltipCoversNoOtherControl)
{
    const TooltipScreen size = GetParam();
    shownwindows::ShownWindowsProgram program(size.width, size.height, nullptr, size.scale);
    ASSERT_TRUE(program.started);
    menuui::WindowManager& windows = program.windows();
    windows.showWindow("start-menu");
    ASSERT_TRUE(windows.isOpen("start-menu"));
    programscene::runFrames(3);
    wincontrollers::WindowController* controller = windows.controllerOf("start-menu");
    ax::Node* root = controller->getRootNode();
    ASSERT_NE(controller->tooltips, nullptr);
    ax::Node* background = controller->tooltips->tooltipBackground();
    ASSERT_NE(background, nullptr);
    ax::Director* director = ax::Director::getInstance();
    const ax::Rect screen(director->getVisibleOrigin(), director->getVisibleSize());
    std::vector<ax::Node*> controls;
    shownControls(root, controls);
    int hovered = 0;
    for (ax::Node* control : controls) {
        const std::string* tooltip = controller->tooltips->tooltipOf(control);
        if (tooltip == nullptr || tooltip->empty())
            continue;
        SCOPED_TRACE(control->getName());
        ++hovered;
        const ax::Rect over = box(control);
        windows.mouseMoved(ax::Vec2((over.getMinX() + over.getMaxX()) / 2.0f, (over.getMinY() + over.getMaxY()) / 2.0f));
        programscene::runFrames(1);
        ASSERT_TRUE(background->isVisible()) << "no tooltip shown";
        const ax::Rect shown = box(background);
        EXPECT_TRUE(inside(shown, screen, true, true)) << describe(shown) << " leaves the screen " << describe(screen);
        for (ax::Node* other : controls) {
            const ax::Rect covered = box(other);
            const bool overlap = shown.getMinX() < covered.getMaxX() - kSlack && covered.getMinX() < shown.getMaxX() - kSlack &&
                shown.getMinY() < covered.getMaxY() - kSlack && covered.getMinY() < shown.getMaxY() - kSlack;
            EXPECT_FALSE(overlap) << "the tooltip " << describe(shown) << " covers '" << other->getName() << "' "
                                  << describe(covered);
        }
    }
    EXPECT_GE(hovered, 5) << "the start menu's controls that say what they do";
}

INSTANTIATE_TEST_SUITE_P(TwoScreensTwoScales, StartMenuTooltipTest,
    ::testing::Values(TooltipScreen{1024, 768, 1}, TooltipScreen{1024, 768, 2}, TooltipScreen{1920, 1080, 1},
        TooltipScreen{1920, 1080, 2}),
    [](const ::testing::TestParamInfo<TooltipScreen>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "at" +
            std::to_string(info.param.scale);
    });

INSTANTIATE_TEST_SUITE_P(ThreeScreens, WindowLayoutTest,
    ::testing::Values(ScreenSize{800, 600}, ScreenSize{1024, 768}, ScreenSize{1920, 1080}),
    [](const ::testing::TestParamInfo<ScreenSize>& info) {
        return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    });

} // namespace windowlayout
