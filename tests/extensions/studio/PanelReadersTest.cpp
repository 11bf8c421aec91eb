// The scroll, list and page view readers: each source compiled and loaded gives the view the same
// calls give in code; their children become items or pages; a table without a field its reader
// reads unchecked is refused.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ReaderTables.h"
#include "StudioScene.h"
#include "studio/PanelReaders.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/ScrollViewBar.h"
#include "ui/Text.h"

namespace studiotest_panel_readers {

using studiotest::layout;
namespace format = studio::format;

// Loads panel-like views from XML and compares them with views built by hand through the engine's
// own calls. For a scroll or list view, common sets the shared baseline, the case's build function
// adds its own settings, and the getters of both objects must then agree. The tests with children
// look at which of them end up as items or pages. The last test loads nothing: it takes the
// readers' field lists and checks which options tables the verifier lets through.
class PanelReadersTest : public studiotest::StudioScene {
protected:
    // The root's child "it" of a layout holding one object of the given type.
    template <typename W>
    W* loadOne(const std::string& ctype, const std::string& attributes, const std::string& inner) {
        // The object sits one level below a plain root, so it goes through the loader as a child
        // does, and it is found again by its fixed name.
        ax::Node* root = loadXml(layout("NodeObjectData", "",
                                        "<Children><AbstractNodeData Name=\"it\" ctype=\"" + ctype + "\" " +
                                            attributes + ">" + inner + "</AbstractNodeData></Children>"));
        EXPECT_NE(root, nullptr);
        // Null covers three failures: the layout did not load, the child is missing, or it has
        // another type than W. Callers must check before using the result.
        return root ? dynamic_cast<W*>(root->getChildByName("it")) : nullptr;
    }
};

// The common part every view is built with: named, at (5, 6), sized by the common options.
template <typename W>
void common(W& view, ax::Size size) {
    // This has to run before a case's build function, which overrides parts of it such as the
    // background colour. Turning off setIgnoreSize comes before setContentSize, so that the widget
    // takes the given size and not one of its own.
    view.setName("it");
    view.setAnchorPoint(ax::Vec2(0, 0));
    view.setPosition(ax::Vec2(5, 6));
    view.setIgnoreSize(false);
    view.setClippingEnabled(false);  // the editor's default, where the views clip by their own
    view.setBackGroundColorVector(ax::Vec2(0, -0.5F));
    view.setBackGroundGradientColors(ax::Color3B(0, 0, 0), ax::Color3B(0, 0, 0));
    // Black is what a source without a SingleColor must load as: expectSameScroll compares this
    // colour in every case, also where the background is not drawn.
    view.setBackGroundColor(ax::Color3B(0, 0, 0));
    view.setContentSize(size);
}

void expectSameScroll(const ax::ui::ScrollView& loaded, const ax::ui::ScrollView& built) {
    EXPECT_EQ(loaded.getName(), built.getName());
    EXPECT_EQ(loaded.getPosition(), built.getPosition());
    EXPECT_EQ(loaded.getContentSize(), built.getContentSize());
    EXPECT_EQ(loaded.getInnerContainerSize(), built.getInnerContainerSize());
    EXPECT_EQ(loaded.getDirection(), built.getDirection());
    EXPECT_EQ(loaded.isBounceEnabled(), built.isBounceEnabled());
    EXPECT_EQ(loaded.isScrollBarEnabled(), built.isScrollBarEnabled());
    EXPECT_EQ(loaded.isClippingEnabled(), built.isClippingEnabled());
    EXPECT_EQ(loaded.getBackGroundColorType(), built.getBackGroundColorType());
    EXPECT_EQ(loaded.getBackGroundColor(), built.getBackGroundColor());
    EXPECT_EQ(loaded.getBackGroundColorOpacity(), built.getBackGroundColorOpacity());
    // Both views must have a vertical bar or neither. The ASSERT leaves this function on a
    // mismatch, so the built view's bar can be used below without another check; the calling loop
    // still goes on.
    ASSERT_EQ(loaded.getVerticalScrollBar() != nullptr, built.getVerticalScrollBar() != nullptr);
    if (const ax::ui::ScrollViewBar* bar = loaded.getVerticalScrollBar()) {
        EXPECT_EQ(bar->isAutoHideEnabled(), built.getVerticalScrollBar()->isAutoHideEnabled());
        EXPECT_EQ(bar->getAutoHideTime(), built.getVerticalScrollBar()->getAutoHideTime());
    }
}

TEST_F(PanelReadersTest, ScrollViewSourcesLoadAsTheViewBuiltInCode) {
    using Direction = ax::ui::ScrollView::Direction;
    // The attributes and inner elements make the loaded view; build makes the same view in code
    // and lists only what differs from the baseline and from direction NONE.
    struct Case {
        const char* what;
        std::string attributes;
        std::string inner;
        std::function<void(ax::ui::ScrollView&)> build;
    };
    // The size and position match what the test passes to common and what common sets: 100 x 80 at
    // (5, 6).
    const std::string size = R"(<Size X="100" Y="80"/><Position X="5" Y="6"/>)";
    // Without an InnerNodeSize the inner container is 200 x 300 whatever the view's size, so cases
    // that leave it out set that size by hand. An unknown direction word gives the same view as no
    // word at all.
    const Case cases[] = {
        {"editor defaults: no scrolling, inner 200 x 300, bars on and hiding after 0.2 s", "", size,
         [](ax::ui::ScrollView& v) { v.setInnerContainerSize(ax::Size(200, 300)); }},
        {"vertical, bouncing, its own inner size, solid background",
         R"(ScrollDirectionType="Vertical" IsBounceEnabled="True" ComboBoxIndex="1" BackColorAlpha="100")",
         size + R"(<InnerNodeSize Width="100" Height="500"/><SingleColor R="10" G="20" B="30"/>)",
         [](ax::ui::ScrollView& v) {
             // The solid type comes from ComboBoxIndex 1 in the source, and BackColorAlpha sets
             // the background's opacity alone, not that of the view.
             v.setBackGroundColorType(ax::ui::Layout::BackGroundColorType::SOLID);
             v.setBackGroundColor(ax::Color3B(10, 20, 30));
             v.setBackGroundColorOpacity(100);
             v.setInnerContainerSize(ax::Size(100, 500));
             v.setDirection(Direction::VERTICAL);
             v.setBounceEnabled(true);
         }},
        {"bars that stay, after a given time",
         R"(ScrollDirectionType="Vertical" BarAutoHide="False" BarAutoHideTime="1.5")", size,
         [](ax::ui::ScrollView& v) {
             v.setInnerContainerSize(ax::Size(200, 300));
             // The direction comes before the bar settings because a scroll view makes its bars
             // anew when the direction changes; settings made earlier would be lost with the old
             // bars.
             v.setDirection(Direction::VERTICAL);
             v.setScrollBarAutoHideEnabled(false);
             v.setScrollBarAutoHideTime(1.5F);
         }},
        {"bars off: their auto-hide settings are not applied",
         R"(ScrollDirectionType="Vertical_Horizontal" BarEnabled="False" BarAutoHide="False")", size,
         [](ax::ui::ScrollView& v) {
             v.setInnerContainerSize(ax::Size(200, 300));
             v.setDirection(Direction::BOTH);
             // Auto-hide settings need bars that are enabled, and the engine asserts on that, so
             // BarAutoHide in this source must have no effect. Both views then have no vertical
             // bar and the comparison of its settings is skipped.
             v.setScrollBarEnabled(false);
         }},
        {"an unknown direction word keeps no scrolling", R"(ScrollDirectionType="Diagonal")", size,
         [](ax::ui::ScrollView& v) { v.setInnerContainerSize(ax::Size(200, 300)); }},
        {"an inner size smaller than the view takes the view's", R"(ScrollDirectionType="Horizontal")",
         size + R"(<InnerNodeSize Width="10" Height="10"/>)",
         [](ax::ui::ScrollView& v) {
             // The view is already 100 x 80 from common, so the engine raises this 10 x 10 to 100
             // x 80. The loaded view must end at the same size although its source says 10 x 10.
             v.setInnerContainerSize(ax::Size(10, 10));
             v.setDirection(Direction::HORIZONTAL);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* loaded = loadOne<ax::ui::ScrollView>("ScrollViewObjectData", c.attributes, c.inner);
        ASSERT_NE(loaded, nullptr);
        ax::ui::ScrollView* built = ax::ui::ScrollView::create();
        common(*built, ax::Size(100, 80));
        built->setDirection(Direction::NONE);  // the editor's default, where a new view scrolls vertically
        c.build(*built);
        // Setting the size again fits the inner container to the view once more, now with the
        // case's inner size in place: 200 x 300 is larger than 100 x 80 and stays.
        built->setContentSize(ax::Size(100, 80));
        expectSameScroll(*loaded, *built);
    }
}

TEST_F(PanelReadersTest, ListViewSourcesLoadAsTheListBuiltInCode) {
    using Gravity = ax::ui::ListView::Gravity;
    using Direction = ax::ui::ScrollView::Direction;
    struct Case {
        const char* what;
        std::string attributes;
        std::function<void(ax::ui::ListView&)> build;
    };
    // The direction decides which gravity text counts: a column uses HorizontalType and a row uses
    // VerticalType. "Vertical" gives a column and a missing text gives a row. The word
    // "Horizontal" is not recognised, so neither direction nor gravity is set, and the
    // Align_Bottom beside it has no effect.
    const Case cases[] = {
        {"a column with empty gravity: left", R"(DirectionType="Vertical" ItemMargin="12")",
         [](ax::ui::ListView& l) {
             l.setDirection(Direction::VERTICAL);
             l.setGravity(Gravity::LEFT);
             l.setItemMargin(12);
         }},
        {"a column centred", R"(DirectionType="Vertical" HorizontalType="Align_HorizontalCenter" IsBounceEnabled="True")",
         [](ax::ui::ListView& l) {
             l.setBounceEnabled(true);
             l.setDirection(Direction::VERTICAL);
             l.setGravity(Gravity::CENTER_HORIZONTAL);
         }},
        {"a row (no direction text) with empty gravity: top", "",
         [](ax::ui::ListView& l) {
             l.setDirection(Direction::HORIZONTAL);
             l.setGravity(Gravity::TOP);
         }},
        {"a row at the bottom", R"(VerticalType="Align_Bottom")",
         [](ax::ui::ListView& l) {
             l.setDirection(Direction::HORIZONTAL);
             l.setGravity(Gravity::BOTTOM);
         }},
        {"an unknown gravity text sets none", R"(DirectionType="Vertical" HorizontalType="Align_Middle")",
         [](ax::ui::ListView& l) { l.setDirection(Direction::VERTICAL); }},
        {"any other direction text keeps the list's own defaults", R"(DirectionType="Horizontal" VerticalType="Align_Bottom")",
         [](ax::ui::ListView&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The inner size of 900 x 900 is far beyond the 100 x 80 view, so if the reader applied
        // it, the last comparison of each case would fail.
        auto* loaded = loadOne<ax::ui::ListView>("ListViewObjectData", c.attributes,
                                                 R"(<Size X="100" Y="80"/><Position X="5" Y="6"/>)"
                                                 R"(<InnerNodeSize Width="900" Height="900"/>)");
        ASSERT_NE(loaded, nullptr);
        ax::ui::ListView* built = ax::ui::ListView::create();
        common(*built, ax::Size(100, 80));
        c.build(*built);
        built->setContentSize(ax::Size(100, 80));
        EXPECT_EQ(loaded->getDirection(), built->getDirection());
        // A list switches its layout type together with its direction, so this also catches a
        // direction that was set without going through the list's own setter.
        EXPECT_EQ(loaded->getLayoutType(), built->getLayoutType());
        // Where the source has an unknown gravity text, the built list makes no setGravity call,
        // so the loaded one must still have the gravity a new list starts with.
        EXPECT_EQ(loaded->getGravity(), built->getGravity());
        EXPECT_EQ(loaded->getItemMargin(), built->getItemMargin());
        EXPECT_EQ(loaded->isBounceEnabled(), built->isBounceEnabled());
        EXPECT_EQ(loaded->getContentSize(), built->getContentSize());
        // The editor's inner size is not applied: a list sizes its container from its items.
        EXPECT_EQ(loaded->getInnerContainerSize(), built->getInnerContainerSize());
    }
}

TEST_F(PanelReadersTest, AListTakesItsWidgetChildrenAsItemsSpacedByItsMargin) {
    const std::string item = R"(<AbstractNodeData Name="row%" ctype="PanelObjectData"><Size X="100" Y="20"/></AbstractNodeData>)";
    std::string rows;
    // Each pass copies the template and puts one digit in place of the percent sign, which gives
    // row0, row1 and row2 in that order.
    for (char n : std::string("012")) {
        std::string one = item;
        one.replace(one.find('%'), 1, 1, n);
        rows += one;
    }
    // The plain node after the rows is no widget, so it tests what the list does with a child it
    // cannot take as an item.
    auto* list = loadOne<ax::ui::ListView>(
        "ListViewObjectData", R"(DirectionType="Vertical" ItemMargin="12")",
        R"(<Size X="100" Y="80"/><Children>)" + rows + R"(<AbstractNodeData Name="plain" ctype="SingleNodeObjectData"/></Children>)");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 3u);
    // The plain node is dropped, not attached beside the items, so a lookup by name on the list
    // finds nothing.
    EXPECT_EQ(list->getChildByName("plain"), nullptr);
    // Adding items does not place them at once. The layout has to run before the positions are
    // read, since no frame is drawn here that would do it.
    list->runLayout();
    const float first = list->getItem(0)->getPosition().y;
    const float second = list->getItem(1)->getPosition().y;
    // The y axis points up, so the earlier row has the larger y. The rows share one height, so
    // their distance is that height plus the margin: 20 + 12 = 32.
    EXPECT_FLOAT_EQ(first - second, 20 + 12);
}

TEST_F(PanelReadersTest, APageViewIsReadAsAPanelAndTakesItsPanelsAsPages) {
    // The same look and inner elements go to both the page view and the panel below, so a
    // difference between the two can come only from their readers.
    const std::string look = R"(ClipAble="True" ComboBoxIndex="1" BackColorAlpha="90")";
    const std::string inner = R"(<Size X="120" Y="70"/><Position X="5" Y="6"/><SingleColor R="1" G="2" B="3"/>)";
    // The text between the two panels is a widget, which a list would take as an item, but a page
    // has to be a panel.
    auto* pages = loadOne<ax::ui::PageView>(
        "PageViewObjectData", look,
        inner + R"(<Children><AbstractNodeData Name="p0" ctype="PanelObjectData"><Size X="120" Y="70"/></AbstractNodeData>)"
                R"(<AbstractNodeData Name="label" ctype="TextObjectData"/>)"
                R"(<AbstractNodeData Name="p1" ctype="PanelObjectData"><Size X="120" Y="70"/></AbstractNodeData></Children>)");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getItems().size(), 2u);
    EXPECT_EQ(pages->getItem(0)->getName(), "p0");
    // The skipped label leaves no gap: p1 follows p0 directly, at index 1.
    EXPECT_EQ(pages->getItem(1)->getName(), "p1");
    EXPECT_EQ(pages->getChildByName("label"), nullptr);
    auto* panel = loadOne<ax::ui::Layout>("PanelObjectData", look, inner);
    ASSERT_NE(panel, nullptr);
    // The same table read by either reader gives the same background, clipping and size.
    EXPECT_EQ(pages->isClippingEnabled(), panel->isClippingEnabled());
    EXPECT_EQ(pages->getBackGroundColorType(), panel->getBackGroundColorType());
    EXPECT_EQ(pages->getBackGroundColor(), panel->getBackGroundColor());
    EXPECT_EQ(pages->getBackGroundColorOpacity(), panel->getBackGroundColorOpacity());
    EXPECT_EQ(pages->getContentSize(), panel->getContentSize());
    // Paging settings are the page view's own.
    EXPECT_EQ(pages->getDirection(), ax::ui::PageView::create()->getDirection());
}

TEST_F(PanelReadersTest, ATableWithoutAFieldItsReaderReadsUncheckedIsRefused) {
    using P = studio::panel_fields::Field;
    using S = studio::ScrollViewReader;
    using L = studio::ListViewReader;
    const format::TableSpec& scroll = S::getInstance()->optionsSpec();
    const format::TableSpec& list = L::getInstance()->optionsSpec();
    const format::TableSpec& page = studio::PageViewReader::getInstance()->optionsSpec();
    // These four fields are needed by all three readers here, on top of the fields each asks for
    // itself. The cases start from this list and leave one field out at a time.
    const std::vector<int> panel = {P::bgColor, P::bgStartColor, P::bgEndColor, P::colorVector};
    // The list is passed by value, so the additions go to a copy and the panel list stays as it is
    // for the next case.
    auto with = [](std::vector<int> fields, std::initializer_list<int> more) {
        fields.insert(fields.end(), more);
        return fields;
    };
    // The present fields and the set flags describe a table for verifiesWith; ok says whether the
    // verifier should accept it.
    struct Case {
        const char* what;
        const format::TableSpec& spec;
        std::vector<int> present;
        std::vector<int> flags;
        bool ok;
    };
    // Some fields are needed only under a flag: with backGroundScale9Enable set, the insets become
    // compulsory, and scale9Size alone is not enough. A list needs both gravity texts in its
    // table, although loading uses only the one for its direction.
    const Case cases[] = {
        {"scroll view with the panel's fields and its inner size", scroll, with(panel, {S::innerSize}), {}, true},
        {"scroll view without its inner size", scroll, panel, {}, false},
        {"scroll view without a panel colour", scroll, {P::bgStartColor, P::bgEndColor, P::colorVector, S::innerSize}, {}, false},
        {"nine-slice scroll view without its insets", scroll, with(panel, {S::innerSize, P::scale9Size}),
         {P::backGroundScale9Enable}, false},
        {"list view with its three texts", list, with(panel, {L::directionType, L::horizontalType, L::verticalType}), {}, true},
        {"list view without its direction text", list, with(panel, {L::horizontalType, L::verticalType}), {}, false},
        {"list view without its column gravity", list, with(panel, {L::directionType, L::verticalType}), {}, false},
        {"list view without its row gravity", list, with(panel, {L::directionType, L::horizontalType}), {}, false},
        {"page view with the panel's fields", page, panel, {}, true},
        {"page view without its gradient start", page, {P::bgColor, P::bgEndColor, P::colorVector}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only presence is tested. The helper fills the fields with blank or zero content, so an
        // accepted case says that nothing required is missing, not that the values make sense.
        EXPECT_EQ(studiotest::verifiesWith(c.spec, c.present, c.flags), c.ok);
    }
}

}  // namespace studiotest_panel_readers
