// The selectable list's pool and highlight, the eight-piece frame and the diagnostics overlay.
#include "WindowScene.h"

#include "menuui/WidgetHelpers.h"

#include "2d/DrawNode.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"

namespace menuui::test {

namespace {

template <typename T>
T* placed(T* node, const std::string& name, ax::Node* parent)
{
    node->setName(name);
    parent->addChild(node);
    return node;
}

ax::ui::ImageView* sizedImage(const std::string& name, ax::Node* parent, float width, float height)
{
    ax::ui::ImageView* image = placed(ax::ui::ImageView::create(), name, parent);
    image->setIgnoreSize(false);
    image->setContentSize(ax::Size(width, height));
    return image;
}

} // namespace

class SelectionListTest : public WindowScene {
protected:
    void SetUp() override
    {
        WindowScene::SetUp();
        root = placed(ax::Node::create(), "root", menuLayer);
        list = placed(ax::ui::ListView::create(), "list", root);
        list->setContentSize(ax::Size(200, 100));
        ax::ui::Layout* row = placed(ax::ui::Layout::create(), "row", root);
        row->setContentSize(ax::Size(200, 40));
        highlight = sizedImage("highlight", root, 200, 30);
    }
    ax::Node* root = nullptr;
    ax::ui::ListView* list = nullptr;
    ax::ui::ImageView* highlight = nullptr;
};

TEST_F(SelectionListTest, RowsComeFromAPoolAndTheHighlightFollowsTheSelection)
{
    SelectionList rows(root, "list", "row", "highlight");
    ASSERT_TRUE(rows.isValid());
    EXPECT_EQ(root->getChildByName("row"), nullptr) << "the template leaves the window";
    EXPECT_EQ(highlight->getParent(), nullptr);
    ax::ui::Widget* fourth = rows.row(3);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(rows.poolSize(), 4u);
    EXPECT_EQ(list->getItems().size(), 4u);
    EXPECT_EQ(fourth->getTag(), 3);
    EXPECT_EQ(rows.row(-1), nullptr);
    rows.select(7);
    EXPECT_EQ(rows.selected(), 3) << "clamped to the last row";
    EXPECT_EQ(highlight->getParent(), fourth);
    EXPECT_TRUE(highlight->isVisible());
    EXPECT_EQ(highlight->getPosition(), ax::Vec2(0, 5));
    EXPECT_EQ(highlight->getLocalZOrder(), 5);
    ax::ui::Widget* first = rows.row(0);
    rows.clear();
    EXPECT_EQ(list->getItems().size(), 0u);
    EXPECT_EQ(rows.selected(), 3) << "clearing keeps the number";
    rows.select(1);
    EXPECT_EQ(rows.selected(), -1) << "no rows: nothing is selected";
    EXPECT_FALSE(highlight->isVisible());
    EXPECT_EQ(rows.row(0), first);
    EXPECT_EQ(rows.poolSize(), 4u) << "row 0 is reused, not cloned again";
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
    ASSERT_NE(rows.row(1), nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(list->getItems()[0], rows.row(0));
}

TEST_F(SelectionListTest, AListWithoutItsTemplateIsInert)
{
    SelectionList rows(root, "list", "no-template", "highlight");
    EXPECT_FALSE(rows.isValid());
    EXPECT_EQ(rows.row(0), nullptr);
    rows.select(0);
    rows.clear();
    EXPECT_FALSE(rows.mouseScrolled(ax::Vec2(10, 10), ax::Vec2(0, 5)));
    EXPECT_EQ(highlight->getParent(), root) << "nothing was taken out of the window";
}

using EightPieceFrameTest = WindowScene;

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
    EXPECT_EQ(root->getChildByName("edge0")->getPosition(), ax::Vec2(0, 0));
}

TEST_F(EightPieceFrameTest, DiagnosticsDrawTheirLinesOnlyWhenDirty)
{
    ax::Node* map = placed(ax::Node::create(), "map", menuLayer);
    {
        vdl::utils::OnMapDiagnostics diagnostics(map, game->mod());
        EXPECT_EQ(vdl::utils::OnMapDiagnostics::current(), &diagnostics);
        diagnostics.addSegment(ax::Vec2(0, 0), ax::Vec2(2, 1));
        diagnostics.redraw();
        EXPECT_EQ(map->getChildrenCount(), 0u) << "not dirty: nothing drawn";
        diagnostics.markDirty();
        diagnostics.redraw();
        ASSERT_EQ(map->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<ax::DrawNode*>(map->getChildren().at(0)), nullptr);
    }
    EXPECT_EQ(vdl::utils::OnMapDiagnostics::current(), nullptr);
}

} // namespace menuui::test
