// The selectable list's rows in view and highlight, the eight-piece frame and the diagnostics overlay.
#include "WindowScene.h"

#include "menuui/WidgetHelpers.h"

#include "2d/DrawNode.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"

#include <algorithm>
#include <vector>

namespace menuui::test {

namespace {

// The parent retains the node through addChild, so callers keep only a raw pointer. Returning T*
// rather than ax::Node* lets a call be chained with the concrete type's own setters.
template <typename T>
T* placed(T* node, const std::string& name, ax::Node* parent)
{
    node->setName(name);
    parent->addChild(node);
    return node;
}

// The size has to be set after setIgnoreSize(false): while a widget ignores its custom size it
// takes the size of its picture, and these images have none.
ax::ui::ImageView* sizedImage(const std::string& name, ax::Node* parent, float width, float height)
{
    ax::ui::ImageView* image = placed(ax::ui::ImageView::create(), name, parent);
    image->setIgnoreSize(false);
    image->setContentSize(ax::Size(width, height));
    return image;
}

} // namespace

// Gives each test a list 200 by 100, a template row 40 high and a highlight 30 high, all children
// of one root so that SelectionList can find them by name. The expected numbers in the tests below
// follow from these sizes.
class SelectionListTest : public WindowScene {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the root is attached to menuLayer.
        WindowScene::SetUp();
        root = placed(ax::Node::create(), "root", menuLayer);
        list = placed(ax::ui::ListView::create(), "list", root);
        list->setContentSize(ax::Size(200, 100));
        ax::ui::Layout* row = placed(ax::ui::Layout::create(), "row", root);
        row->setContentSize(ax::Size(200, 40));
        highlight = sizedImage("highlight", root, 200, 30);
    }
    // Plain pointers that own nothing; the node tree holds the references while the nodes are
    // attached.
    ax::Node* root = nullptr;
    ax::ui::ListView* list = nullptr;
    ax::ui::ImageView* highlight = nullptr;
};

// Lists of every length: only as many widgets as the view shows are made, the content is as long
// as all the rows, and wherever the view is scrolled each widget in the list stands where the row
// it shows belongs, filled with that row.
TEST_F(SelectionListTest, OnlyTheRowsInViewHaveWidgetsAndEachStandsWhereItsRowBelongs)
{
    // Rows of 40 with 5 between them, paddings 3 above and 7 below, in a view 100 high: at most
    // four rows reach into the view at once.
    list->setItemMargin(5.0f);
    // From one row's bottom to the next: the row's 40 plus the margin of 5.
    const float step = 45.0f;
    // The counts lie on both sides of the pool's limit. Two whole rows and the gaps round them
    // take 5 + 40 + 5 + 40 + 5 = 95 of the view's 100, which leaves 5 for slices of a row above
    // and a row below, hence four widgets from four rows up.
    const struct {
        int rows;
        size_t widgets;
    } cases[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {5, 4}, {100, 4}, {10000, 4}};
    for (const auto& c : cases) {
        // Each list afresh, with its own template and highlight in the window.
        list->removeAllItems();
        list->setPadding(0.0f, 3.0f, 0.0f, 7.0f);
        // Constructing a SelectionList takes the template and the highlight out of the root, so
        // each pass after the first must put new ones there or the next list would not be valid.
        if (root->getChildByName("row") == nullptr) {
            placed(ax::ui::Layout::create(), "row", root)->setContentSize(ax::Size(200, 40));
            sizedImage("highlight", root, 200, 30);
        }
        SelectionList rows(root, "list", "row", "highlight");
        ASSERT_TRUE(rows.isValid());
        std::vector<int> filled;
        // The tag must already hold the row's index when the filler runs; the checks below
        // identify widgets by it.
        rows.setRows(c.rows, [&](ax::ui::Widget* row, int index) {
            EXPECT_EQ(row->getTag(), index);
            filled.push_back(index);
        });
        EXPECT_EQ(rows.rowCount(), c.rows);
        EXPECT_EQ(rows.poolSize(), c.widgets) << c.rows << " rows";
        EXPECT_EQ(list->getItems().size(), c.widgets) << c.rows << " rows";
        EXPECT_EQ(filled.size(), c.widgets) << c.rows << " rows: only the rows in view are filled";
        // Five rows give 3 + 7 + 200 + 20 = 230. One row gives 50, but the inner container is
        // never shorter than the view, so 100 is expected there.
        const float length = c.rows == 0 ? 0.0f : 3.0f + 7.0f + 40.0f * c.rows + 5.0f * (c.rows - 1);
        list->runLayout();
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, std::max(length, 100.0f)) << c.rows << " rows " << list->getTopPadding() << " " << list->getBottomPadding() << " " << list->getItems().size() << " " << list->getItemMargin() << " " << list->getInnerContainerPosition().y;
        for (const float at : {0.0f, 0.37f, 0.5f, 1.0f}) {
            list->jumpToPercentVertical(100.0f * at);
            list->runLayout();
            const float inner = list->getInnerContainerSize().height;
            // The inner container's y is zero or negative, and its negation is the height in the
            // content at which the view starts. With five rows scrolled to the top it is -130, so
            // the view spans 130 to 230.
            const float viewBottom = -list->getInnerContainerPosition().y;
            int inView = 0;
            for (int r = 0; r < c.rows; ++r) {
                // Rows count downwards from the top while y grows upwards. With five rows, row 0
                // has its bottom at 230 - 3 - 40 = 187 and row 2 at 97.
                const float bottom = inner - 3.0f - step * static_cast<float>(r) - 40.0f;
                // Strict comparisons: a row that merely touches the view's edge needs no widget.
                // In the example above row 2 reaches up to 137, past 130, and is seen; row 3 ends
                // at 92 and is not.
                const bool seen = bottom < viewBottom + 100.0f && bottom + 40.0f > viewBottom;
                ax::ui::Widget* widget = rows.shownRow(r);
                if (seen) {
                    ++inView;
                    ASSERT_NE(widget, nullptr) << c.rows << " rows at " << at << ": row " << r << " is seen";
                }
                // A row out of view may or may not have a widget, as the pool can hold one more
                // than is seen. If it has one, its tag and place must still be right.
                if (widget == nullptr)
                    continue;
                EXPECT_EQ(widget->getTag(), r);
                EXPECT_NEAR(widget->getPositionY(), bottom, 0.01f) << c.rows << " rows at " << at << ": row " << r;
            }
            EXPECT_LE(static_cast<size_t>(inView), c.widgets);
        }
        EXPECT_EQ(rows.poolSize(), c.widgets) << "scrolling makes no more widgets";
        // Both ends of the range: indexes run from 0 to rowCount() - 1.
        EXPECT_EQ(rows.shownRow(-1), nullptr);
        EXPECT_EQ(rows.shownRow(c.rows), nullptr);
    }
}

// A scroll of a row fills only the row come into view: the rows still in view keep their
// widgets, whichever way the list goes.
TEST_F(SelectionListTest, AScrollFillsOnlyTheRowsComeIntoView)
{
    SelectionList rows(root, "list", "row", "highlight");
    std::vector<int> filled;
    rows.setRows(100, [&](ax::ui::Widget*, int index) { filled.push_back(index); });
    EXPECT_EQ(filled, (std::vector<int>{0, 1, 2, 3}));
    ax::ui::Widget* second = rows.shownRow(1);
    // A positive step moves the content up and shows later rows. The four widgets go from rows 0-3
    // to 1-4, then 2-5, back to 0-3, and after 400, which is ten rows of 40, to 10-13, where no
    // old row remains and all four are filled again.
    const struct {
        float by;
        std::vector<int> filled;
    } steps[] = {{40.0f, {4}}, {40.0f, {5}}, {-80.0f, {0, 1}}, {400.0f, {10, 11, 12, 13}}};
    for (const auto& step : steps) {
        filled.clear();
        // No layout or update call follows, so the refill has to happen within the position change
        // itself.
        list->setInnerContainerPosition(list->getInnerContainerPosition() + ax::Vec2(0.0f, step.by));
        EXPECT_EQ(filled, step.filled) << "by " << step.by;
        if (step.filled == std::vector<int>{4})
            EXPECT_EQ(rows.shownRow(1), second) << "row 1, still in view, keeps its widget";
        // Written as k + 1 < size so that an empty list gives no pass. Recycled widgets must be
        // reordered among the items as well as moved, or neighbouring tags would not differ by
        // one.
        for (int k = 0; k + 1 < static_cast<int>(list->getItems().size()); ++k)
            EXPECT_EQ(list->getItems()[static_cast<size_t>(k)]->getTag() + 1,
                list->getItems()[static_cast<size_t>(k) + 1]->getTag())
                << "by " << step.by << ": the widgets stand in the rows' order";
    }
    EXPECT_EQ(rows.poolSize(), 4u);
}

TEST_F(SelectionListTest, TheHighlightIsOnTheSelectedRowWhileItIsShown)
{
    SelectionList rows(root, "list", "row", "highlight");
    ASSERT_TRUE(rows.isValid());
    EXPECT_EQ(root->getChildByName("row"), nullptr) << "the template leaves the window";
    EXPECT_EQ(highlight->getParent(), nullptr);
    // A null filler is accepted: the rows are made and tagged without being filled.
    rows.setRows(10, nullptr);
    rows.select(1);
    EXPECT_EQ(highlight->getParent(), rows.shownRow(1));
    EXPECT_TRUE(highlight->isVisible());
    // The row is 40 high and the highlight 30, so half of the remaining 10 lies below it.
    EXPECT_EQ(highlight->getPosition(), ax::Vec2(0, 5));
    EXPECT_EQ(highlight->getLocalZOrder(), 5);
    rows.select(12);
    EXPECT_EQ(rows.selected(), 9) << "clamped to the last row";
    EXPECT_EQ(rows.shownRow(9), nullptr);
    EXPECT_FALSE(highlight->isVisible()) << "the selected row is out of view";
    // select is not called again; scrolling alone has to move the highlight to the widget that now
    // shows row 9.
    list->jumpToBottom();
    ASSERT_NE(rows.shownRow(9), nullptr);
    EXPECT_EQ(highlight->getParent(), rows.shownRow(9)) << "scrolled into view, the row wears it";
    EXPECT_TRUE(highlight->isVisible());
    list->jumpToTop();
    EXPECT_FALSE(highlight->isVisible()) << "the widget that wore it shows another row now";
    rows.clear();
    EXPECT_EQ(list->getItems().size(), 0u);
    EXPECT_EQ(rows.selected(), 9) << "clearing keeps the number";
    // With no rows there is nothing to clamp to, so the index becomes -1, whereas clear by itself
    // left it at 9.
    rows.select(1);
    EXPECT_EQ(rows.selected(), -1) << "no rows: nothing is selected";
    EXPECT_FALSE(highlight->isVisible());
}

// As the layouts have it: the template row is the list's own first item, and leaves it.
TEST_F(SelectionListTest, ATemplateRowInsideTheListIsNoItemOfIt)
{
    ax::ui::Layout* inner = ax::ui::Layout::create();
    inner->setName("inner-row");
    inner->setContentSize(ax::Size(200, 40));
    list->addItem(inner);
    SelectionList rows(root, "list", "inner-row", "highlight");
    ASSERT_TRUE(rows.isValid());
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(inner->getParent(), nullptr);
    rows.setRows(2, nullptr);
    // Two rows of 40 fit in the view, so both have widgets; a count of three would mean the
    // template was still among the items.
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItems()[0], rows.shownRow(0));
}

// When the template is not found, the constructor must leave the highlight where it is, and each
// later call must return without touching the list or running the filler.
TEST_F(SelectionListTest, AListWithoutItsTemplateIsInert)
{
    SelectionList rows(root, "list", "no-template", "highlight");
    EXPECT_FALSE(rows.isValid());
    rows.setRows(3, [](ax::ui::Widget*, int) { ADD_FAILURE() << "an inert list fills nothing"; });
    EXPECT_EQ(rows.shownRow(0), nullptr);
    rows.select(0);
    rows.clear();
    EXPECT_FALSE(rows.mouseScrolled(ax::Vec2(10, 10), ax::Vec2(0, 5)));
    EXPECT_EQ(highlight->getParent(), root) << "nothing was taken out of the window";
}

using EightPieceFrameTest = WindowScene;

// Pieces are 4 by 6. Inside the area, the right-hand ones stand at x = 10 + 100 - 4 = 106 and the
// top ones at y = 20 + 50 - 6 = 64. The stretched ones lose a corner at both ends: 100 - 8 = 92
// wide, 50 - 12 = 38 high.
TEST_F(EightPieceFrameTest, PiecesBorderTheAreaInsideOrOutside)
{
    ax::Node* root = placed(ax::Node::create(), "root", menuLayer);
    for (int i = 0; i < 8; ++i)
        sizedImage("edge" + std::to_string(i), root, 4, 6);
    EightPieceFrame frame(root, "edge");
    ASSERT_TRUE(frame.isValid());
    frame.setFrame(ax::Vec2(10, 20), ax::Size(100, 50));
    EXPECT_EQ(frame.piece(5)->getPosition(), ax::Vec2(10, 20));
    EXPECT_EQ(frame.piece(7)->getPosition(), ax::Vec2(106, 20));
    EXPECT_EQ(frame.piece(0)->getPosition(), ax::Vec2(10, 64));
    EXPECT_EQ(frame.piece(2)->getPosition(), ax::Vec2(106, 64));
    EXPECT_EQ(frame.piece(6)->getContentSize(), ax::Size(92, 6));
    EXPECT_EQ(frame.piece(3)->getContentSize(), ax::Size(4, 38));
    EXPECT_EQ(frame.piece(1)->getPosition(), ax::Vec2(14, 64));
    // Outside the area, the lower-left corner moves out by its own size to (10 - 4, 20 - 6), and
    // the upper-right one starts where the area ends, at (110, 70).
    frame.surround(ax::Vec2(10, 20), ax::Size(100, 50));
    EXPECT_EQ(frame.piece(5)->getPosition(), ax::Vec2(6, 14)) << "the border lies outside the area";
    EXPECT_EQ(frame.piece(2)->getPosition(), ax::Vec2(110, 70));
}

TEST_F(EightPieceFrameTest, AMissingPieceIsNamedAndTheFrameIgnoresEveryCall)
{
    ax::Node* root = placed(ax::Node::create(), "root", menuLayer);
    for (int i = 0; i < 8; ++i) {
        if (i != 5)
            sizedImage("edge" + std::to_string(i), root, 4, 6);
    }
    EightPieceFrame frame(root, "edge");
    EXPECT_FALSE(frame.isValid());
    EXPECT_TRUE(capture.has("warning: Missing ImageView: 'edge5'"));
    frame.setFrame(ax::Vec2(10, 20), ax::Size(100, 50));
    frame.moveTo(menuLayer);
    // Finding edge0 under the root shows that moveTo did nothing, and its untouched position that
    // setFrame did nothing; a complete frame would have put it at (10, 64).
    EXPECT_EQ(root->getChildByName("edge0")->getPosition(), ax::Vec2(0, 0));
}

TEST_F(EightPieceFrameTest, DiagnosticsDrawTheirLinesOnlyWhenDirty)
{
    // The map is made outside the inner block so that it outlives the diagnostics drawn on it. The
    // block's end destroys them, after which current() must be null again.
    ax::Node* map = placed(ax::Node::create(), "map", menuLayer);
    {
        vdl::utils::OnMapDiagnostics diagnostics(map, game->mod());
        EXPECT_EQ(vdl::utils::OnMapDiagnostics::current(), &diagnostics);
        diagnostics.addSegment(ax::Vec2(0, 0), ax::Vec2(2, 1));
        diagnostics.redraw();
        EXPECT_EQ(map->getChildrenCount(), 0u) << "not dirty: nothing drawn";
        // The same redraw call runs before and after this, so the child count shows that the flag,
        // not the added segment, makes it draw.
        diagnostics.markDirty();
        diagnostics.redraw();
        ASSERT_EQ(map->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<ax::DrawNode*>(map->getChildren().at(0)), nullptr);
    }
    EXPECT_EQ(vdl::utils::OnMapDiagnostics::current(), nullptr);
}

} // namespace menuui::test
