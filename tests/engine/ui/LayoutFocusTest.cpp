// Focus moves among the children of containers: a 3 × 3 grid (a vertical column of three
// horizontal rows of three widgets), with looping on and off.
#include <functional>
#include <string>
#include <vector>

#include "base/EventDispatcher.h"
#include "base/EventFocus.h"
#include "base/EventListener.h"
#include "engine/ui/UiScene.h"
#include "ui/Layout.h"

namespace ax::ui::testing {
namespace {

using Direction = Widget::FocusDirection;

// Sees the focus events the widgets post.
class FocusProbe : public EventListener {
public:
    static FocusProbe* create(std::function<void(EventFocus*)> seen) {
        auto* probe = new FocusProbe();
        // Listens for the name under which focus events are posted, and the cast relies on just
        // that type arriving under it. The callback is copied into the lambda because it must
        // outlive this call.
        probe->init(Type::UNKNOWN, "__cc_focus_event", [seen](Event* event) { seen(static_cast<EventFocus*>(event)); });
        probe->autorelease();
        return probe;
    }
    // The dispatcher asks this when a listener is added, and would ignore one that answers false.
    bool checkAvailable() override { return true; }
    EventListener* clone() override { return nullptr; }
};

// Builds the grid afresh for each test, as layouts within a layout: the column handles up and
// down, each row left and right. Cells are named by row and then column, so "12" is the last cell
// of the middle row.
class LayoutFocusTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        column = Layout::create();
        column->setLayoutType(Layout::Type::VERTICAL);
        column->setContentSize(Size(120, 120));
        scene->addChild(column);
        for (int r = 0; r < 3; ++r) {
            Layout* row = Layout::create();
            row->setLayoutType(Layout::Type::HORIZONTAL);
            row->setContentSize(Size(120, 40));
            column->addChild(row);
            rows.push_back(row);
            for (int c = 0; c < 3; ++c) {
                Widget* cell = sizedWidget(Size(40, 40));
                cell->setName(std::to_string(r) + std::to_string(c));
                row->addChild(cell);
                cells[r][c] = cell;
            }
        }
        // Gives the containers a frame to put their children in place before tests compare
        // distances between cells.
        frame();
    }

    // Moves the focus from the focused widget; answers the name of the widget focused after.
    std::string step(Direction direction) {
        // Some widget must hold the focus already, so tests call requestFocus() before the first
        // step.
        Widget* focused = Widget::getFocusedWidget();
        // The search moves the focus itself; its answer is dropped here and the new focus is read
        // back below.
        focused->findNextFocus(direction, focused);
        return Widget::getFocusedWidget() != nullptr ? std::string(Widget::getFocusedWidget()->getName()) : "none";
    }

    Layout* column = nullptr;
    std::vector<Layout*> rows;
    // Indexed by row, then column, like the names.
    Widget* cells[3][3] = {};
};

TEST_F(LayoutFocusTest, MovesOnTheGrid) {
    struct Case {
        const char* name;
        int row, col;
        bool loopRows, loopColumn;
        std::vector<Direction> moves;
        // Names the focused cell after each move, so it needs one entry per move.
        std::vector<std::string> expected;
    };
    // Moving down from "11" picks the nearest cell of the next row, "21". Looping from the last
    // row back to the first picks the farthest instead. From "21", with its centre at x 60, both
    // "00" at 20 and "02" at 100 are 40 away sideways, against 0 for "01"; of the two equals the
    // first one wins, hence "00".
    const Case cases[] = {
        {"right along a row", 1, 0, false, false, {Direction::RIGHT, Direction::RIGHT}, {"11", "12"}},
        {"right past the end, no loop", 1, 2, false, false, {Direction::RIGHT}, {"12"}},
        {"right past the end, row loops", 1, 2, true, false, {Direction::RIGHT}, {"10"}},
        {"left past the start, row loops", 1, 0, true, false, {Direction::LEFT}, {"12"}},
        {"down into the next row, nearest cell", 1, 1, false, false, {Direction::DOWN}, {"21"}},
        {"up into the previous row", 1, 2, false, false, {Direction::UP}, {"02"}},
        {"down past the last row, no loop", 2, 1, false, false, {Direction::DOWN}, {"21"}},
        {"down past the last row, column loops: farthest of the first row", 2, 1, false, true, {Direction::DOWN}, {"00"}},
        {"up past the first row, no loop", 0, 0, false, false, {Direction::UP}, {"00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Layout* row : rows) {
            // The grid is shared by all rows of the table, so both loop settings are written each
            // time and nothing carries over.
            row->setLoopFocus(c.loopRows);
        }
        column->setLoopFocus(c.loopColumn);
        cells[c.row][c.col]->requestFocus();
        ASSERT_EQ(Widget::getFocusedWidget(), cells[c.row][c.col]);
        for (size_t i = 0; i < c.moves.size(); ++i) {
            // Each step starts where the one before ended.
            EXPECT_EQ(step(c.moves[i]), c.expected[i]) << i;
        }
    }
}

TEST_F(LayoutFocusTest, WidgetsThatRefuseFocusAreSkipped) {
    cells[1][1]->setFocusEnabled(false);
    cells[1][0]->requestFocus();
    // The middle cell is passed over in both directions, so one step goes from "10" to "12" and
    // the next one back.
    EXPECT_EQ(step(Direction::RIGHT), "12");
    EXPECT_EQ(step(Direction::LEFT), "10");
}

TEST_F(LayoutFocusTest, AbsoluteContainersKeepTheFocusWhereItIs) {
    rows[1]->setLayoutType(Layout::Type::ABSOLUTE);
    cells[1][1]->requestFocus();
    for (Direction direction : {Direction::LEFT, Direction::RIGHT, Direction::UP, Direction::DOWN}) {
        // The row is asked directly instead of through step(), and it must hand back the widget it
        // was given in each direction.
        EXPECT_EQ(rows[1]->findNextFocus(direction, cells[1][1]), cells[1][1]);
    }
}

TEST_F(LayoutFocusTest, FocusChangesAreReportedOnceToBothWidgetsAndPosted) {
    std::vector<std::string> seen;
    // Writes each event as "loser>winner", with "-" where there is no widget.
    auto* listener = FocusProbe::create([&seen](EventFocus* event) {
        Widget* losing = event->getWidgetLoseFocus();
        Widget* getting = event->getWidgetGetFocus();
        seen.push_back((losing != nullptr ? std::string(losing->getName()) : "-") + ">" +
                       (getting != nullptr ? std::string(getting->getName()) : "-"));
    });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    cells[0][0]->requestFocus();
    // This widget already has the focus, so the repeated request must not post a second event.
    cells[0][0]->requestFocus();
    cells[0][1]->requestFocus();
    // The two adjacent literals join into "->00": nothing had the focus before the first request.
    EXPECT_EQ(seen, (std::vector<std::string>{"-" ">00", "00>01"}));
    EXPECT_FALSE(cells[0][0]->isFocused());
    EXPECT_TRUE(cells[0][1]->isFocused());
    // The callback refers to the local list above, so the listener has to be gone before the test
    // returns.
    director->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(LayoutFocusTest, TheNextFocusHookAnswersFirst) {
    cells[0][0]->requestFocus();
    cells[0][0]->nextFocusHook = [this](Direction direction) {
        // Answers a widget only for DOWN. Going by distance, the grid would have chosen the cell
        // right below, "10"; reaching "22" shows that the hook was asked first.
        return direction == Direction::DOWN ? cells[2][2] : nullptr;
    };
    EXPECT_EQ(step(Direction::DOWN), "22");
}

}  // namespace
}  // namespace ax::ui::testing
