// Tab controls: header and container placement by dock, selection by taps and by index, the
// header width rule, header sizes from their images, and cloning into a plain widget.
#include <string>
#include <vector>

#include "engine/ui/UiData.h"
#include "engine/ui/UiScene.h"
#include "ui/Layout.h"
#include "ui/TabControl.h"

namespace ax::ui::testing {
namespace {

// Builds tab controls with recorded headers and checks how dock, index and touches move headers,
// containers and the selection. The control's anchor is zero and it is left at the scene's origin,
// so its local coordinates also serve as touch points. A new control is 200 × 200 with headers of
// 50 × 20, and the expected positions follow from these numbers. Changing the selection changes a
// header's scale and drawing order as well as which container is visible, so tests look at several
// of these together.
class TabControlTest : public UiScene {
protected:
    TabControl* control(int tabs) {
        TabControl* tabControl = TabControl::create();
        tabControl->setAnchorPoint(Vec2::ZERO);
        scene->addChild(tabControl);
        for (int i = 0; i < tabs; ++i) {
            TabHeader* header = TabHeader::create("Tab " + std::to_string(i), uiData("tab-back.png"),
                                                  uiData("check-cross.png"));
            // The prefix carries the index, so the shared list tells which header sent an event:
            // "h2 click" is from the third.
            record(header, "h" + std::to_string(i));
            tabControl->insertTab(i, header, Layout::create());
        }
        return tabControl;
    }
    // Reads visibility tab by tab, so one comparison proves both that the right container shows
    // and that the others are hidden.
    static std::vector<bool> shownContainers(TabControl* tabControl) {
        std::vector<bool> shown;
        for (size_t i = 0; i < tabControl->getTabCount(); ++i) {
            shown.push_back(tabControl->getTabContainer(static_cast<int32_t>(i))->isVisible());
        }
        return shown;
    }
};

TEST_F(TabControlTest, HeadersAndContainersByDock) {
    struct Case {
        TabControl::Dock dock;
        std::vector<Vec2> headers;
        Vec2 containerPosition;
        Size containerSize;
        Vec2 anchor;
    };
    // The anchor puts each header's inner edge on the border with the container. At the top, a
    // header at (75, 180) with anchor (0.5, 0) spans x 50 to 100 and y 180 to 200, and the
    // container fills the 180 below. At the left, x 50 is the header's right edge and the
    // container takes the other 150.
    const Case cases[] = {
        {TabControl::Dock::TOP, {{25, 180}, {75, 180}, {125, 180}}, {0, 0}, {200, 180}, {0.5f, 0}},
        {TabControl::Dock::LEFT, {{50, 190}, {50, 170}, {50, 150}}, {50, 0}, {150, 200}, {1, 0.5f}},
        {TabControl::Dock::BOTTOM, {{25, 20}, {75, 20}, {125, 20}}, {0, 20}, {200, 180}, {0.5f, 1}},
        {TabControl::Dock::RIGHT, {{150, 190}, {150, 170}, {150, 150}}, {0, 0}, {150, 200}, {0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.dock));
        TabControl* tabControl = control(3);
        EXPECT_EQ(tabControl->getContentSize(), Size(200, 200));
        // The tabs are already inserted when the dock changes, so this checks that existing
        // headers and containers are moved, not only later ones.
        tabControl->setHeaderDockPlace(c.dock);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tabControl->getTabHeader(i)->getPosition(), c.headers[i]) << i;
            EXPECT_EQ(tabControl->getTabHeader(i)->getAnchorPoint(), c.anchor) << i;
            EXPECT_EQ(tabControl->getTabContainer(i)->getPosition(), c.containerPosition) << i;
            EXPECT_EQ(tabControl->getTabContainer(i)->getContentSize(), c.containerSize) << i;
        }
        tabControl->removeFromParent();
    }
}

TEST_F(TabControlTest, TheFirstTabIsSelectedAndDrawnAboveTheOthers) {
    TabControl* tabControl = control(3);
    EXPECT_EQ(tabControl->getSelectedTabIndex(), 0);
    // Both orders are negative, and the selected header's is the higher one, so it is drawn over
    // its neighbours where its enlarged edges overlap them.
    EXPECT_EQ(tabControl->getTabHeader(0)->getLocalZOrder(), -1);
    EXPECT_EQ(tabControl->getTabHeader(1)->getLocalZOrder(), -2);
    EXPECT_FLOAT_EQ(tabControl->getTabHeader(0)->getScale(), 1.1f);
    EXPECT_TRUE(tabControl->getTabHeader(0)->isSelected());
    EXPECT_EQ(shownContainers(tabControl), (std::vector<bool>{true, false, false}));
    // One index below and one above the valid 0 to 2. Either clears the selection and hides all
    // containers instead of keeping the old tab.
    for (int index : {-1, 3}) {
        // Selects a tab again first, so that the second index also starts from a control with
        // something to clear.
        tabControl->setSelectTab(0);
        tabControl->setSelectTab(index);
        EXPECT_EQ(tabControl->getSelectedTabIndex(), -1);
        EXPECT_EQ(shownContainers(tabControl), (std::vector<bool>{false, false, false}));
    }
}

TEST_F(TabControlTest, TapsMoveTheSelection) {
    TabControl* tabControl = control(3);
    frame();
    calls.clear();
    press(25, 190);
    lift(25, 190);
    // Tab 0 is already selected, so the tap gives the touch and click records but no selection
    // event.
    EXPECT_EQ(calls, (std::vector<std::string>{"h0 began", "h0 ended", "h0 click"}));
    calls.clear();
    // The third header spans x 100 to 150, so 125 is its middle.
    press(125, 190);
    lift(125, 190);
    // The selection event comes after the click. Header 0 loses its selection in the same tap, and
    // nothing is recorded for it.
    EXPECT_EQ(calls, (std::vector<std::string>{"h2 began", "h2 ended", "h2 click", "h2 event 0"}));
    EXPECT_EQ(tabControl->getSelectedTabIndex(), 2);
    EXPECT_FALSE(tabControl->getTabHeader(0)->isSelected());
    EXPECT_EQ(shownContainers(tabControl), (std::vector<bool>{false, false, true}));
}

TEST_F(TabControlTest, HeaderSettings) {
    TabControl* tabControl = control(2);
    tabControl->setHeaderWidth(50.9f);
    // The fraction is dropped, not rounded up.
    EXPECT_EQ(tabControl->getHeaderWidth(), 50);
    tabControl->setHeaderWidth(80.0f);
    // The width sets the spacing: the second header's centre is at 80 + 40 = 120, although the
    // header itself is still 50 wide.
    EXPECT_EQ(tabControl->getTabHeader(1)->getPosition(), Vec2(120, 180));
    // Header sizes stay as they were.
    EXPECT_EQ(tabControl->getTabHeader(1)->getContentSize(), Size(50, 20));
    tabControl->setHeaderSelectedZoom(0.3f);
    // The zoom is added to 1, and the selected header takes it at once, without being selected
    // again.
    EXPECT_FLOAT_EQ(tabControl->getTabHeader(0)->getScale(), 1.3f);
    // Headers that follow their images take the size of their backgrounds.
    tabControl->setIgnoreHeaderTextureSize(false);
    // The flags run in opposite senses: not ignoring the texture size means that the header
    // ignores its own set size.
    EXPECT_TRUE(tabControl->getTabHeader(0)->isIgnoringSize());
    TabHeader* later = TabHeader::create("Later", uiData("check-back.png"), "");
    tabControl->insertTab(2, later, Layout::create());
    EXPECT_EQ(later->getContentSize(), Size(24, 24));
    // Index 5 is past the end of three tabs, so the insert is refused and the count stays at 3.
    tabControl->insertTab(5, TabHeader::create(), Layout::create());
    EXPECT_EQ(tabControl->getTabCount(), 3u);
}

TEST_F(TabControlTest, AHeaderOutsideAControlFiresNoSelectionEvent) {
    TabHeader* header = TabHeader::create("Alone", uiData("tab-back.png"), "");
    header->setAnchorPoint(Vec2::ZERO);
    header->setPosition(Vec2(10, 10));
    record(header, "h");
    scene->addChild(header);
    press(20, 20);
    lift(20, 20);
    EXPECT_EQ(calls, (std::vector<std::string>{"h began", "h ended", "h click"}));
    // The header still toggles on its own; only the "h event" record is absent, as no control is
    // there to manage a selection.
    EXPECT_TRUE(header->isSelected());
}

TEST_F(TabControlTest, CloningGivesAPlainWidget) {
    TabControl* tabControl = control(2);
    Widget* copy = tabControl->clone();
    ASSERT_NE(copy, nullptr);
    // Code that clones a tree holding a tab control must not cast the result back: the cast gives
    // null, for the headers too.
    EXPECT_EQ(dynamic_cast<TabControl*>(copy), nullptr);
    EXPECT_EQ(copy->description(), "Widget");
    EXPECT_EQ(dynamic_cast<TabHeader*>(tabControl->getTabHeader(0)->clone()), nullptr);
}

}  // namespace
}  // namespace ax::ui::testing
