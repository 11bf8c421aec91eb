/*
 * Checks how a change log is read from JSON and how its window draws it. The ChangeLog tests read
 * sample files and compare entries, latest version and warnings. The controller tests put template
 * texts for a title, a bullet and a line into a scroll view, open the controller on a log, then
 * move the inner container and call update, which brings the drawn rows in line with the new
 * position. The controller gets the log by pointer, so each test declares the log first and lets
 * it outlive the controller.
 */
#include "wincontrollers/ChangeLog.h"
#include "wincontrollers/ChangeLogController.h"

#include "ControllerScene.h"
#include "support/TempFolder.h"

#include <set>

namespace changelogtest {

using wincontrollers::ChangeLog;
using vdl::utils::VersionNumber;

TEST(ChangeLogTest, ReadsVersionsSkippingWhatIsNotAVersion)
{
    // The capture starts before the log is made, because the warnings come from the constructor.
    vdl::test::LogCapture capture;
    const ChangeLog log("tests/data/changelog/mixed.json");
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.entry(0)->version, VersionNumber(1, 2, 0));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(log.entry(0)->lines, (std::vector<std::string>{"First line of 1.2.0", "Second line of 1.2.0"}));
    // 1.10.1 stands before 1.9.9, so the entries are not sorted by version and the latest one has
    // to be searched for.
    EXPECT_EQ(log.entry(1)->version, VersionNumber(1, 10, 1));
    EXPECT_EQ(log.entry(2)->version, VersionNumber(1, 9, 9));
    EXPECT_EQ(log.entry(2)->lines, (std::vector<std::string>{"kept", "also kept"}));
    // Index 3 is one past the last entry and gives null, so a caller can test the result instead
    // of the size.
    EXPECT_EQ(log.entry(3), nullptr);
    // Numeric order, not text order.
    EXPECT_EQ(log.latestVersion(), VersionNumber(1, 10, 1));
    // The whole list is compared, so one warning more or in another order fails too. 'V1.9.9' also
    // shows that a title with a capital V is read as version 1.9.9, and that a bad line costs only
    // that line, not the version.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{
                                   "warning: ChangeLog: version 4 has a title that is not a text; skipped",
                                   "warning: ChangeLog: version 'V1.9.9' has a line that is not a text; line skipped",
                               }));
}

TEST(ChangeLogTest, NoVersionsListGivesAnEmptyLogAtZero)
{
    vdl::test::LogCapture capture;
    // Both files must end in the same state: no entries, and 0.0.0 as the latest version instead
    // of a failure.
    for (const char* file : {"tests/data/changelog/not-a-list.json", "tests/data/changelog/missing.json"}) {
        const ChangeLog log(file);
        EXPECT_EQ(log.size(), 0u) << file;
        EXPECT_EQ(log.latestVersion(), VersionNumber(0, 0, 0)) << file;
    }
}

TEST(ChangeLogTest, TheGamesOwnChangeLogReads)
{
    const ChangeLog log;
    // This has to be an ASSERT: with an empty log entry(0) would be null and the next line would
    // read through it.
    ASSERT_GT(log.size(), 0u);
    EXPECT_FALSE(log.entry(0)->lines.empty());
}

class ChangeLogControllerTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        view = add<ax::ui::ScrollView>("mainScrollView");
        // The view is 100 high, which is where the 100.0f in the tests' scroll positions comes
        // from.
        view->setContentSize(ax::Size(400.0f, 100.0f));
        title = templateText("txtVersionTitle", 10.0f, 80.0f);
        bullet = templateText("bulletPoint", 10.0f, 60.0f);
        item = templateText("txtListItem", 30.0f, 60.0f);
        heading = add<ax::ui::Text>("txtTitle");
        slider = add<ax::ui::Slider>("mainSlider");
    }
    ax::ui::Text* templateText(const std::string& name, float x, float y)
    {
        // The text "template" marks a widget that has not been filled in, which the tests below
        // look for.
        auto* text = ax::ui::Text::createWithText("template", "", 16.0f);
        text->setName(name);
        // With the anchor at the lower left, the position is that corner, whatever the length of
        // the text.
        text->setAnchorPoint(ax::Vec2(0.0f, 0.0f));
        text->setPosition(ax::Vec2(x, y));
        view->addChild(text);
        return text;
    }
    // The texts drawn: rows out of view have no widget, or one hidden until it shows another row.
    std::vector<std::string> shown()
    {
        std::vector<std::string> texts;
        // The scroll view passes its added children on to its inner container, so the templates
        // and the rows made from them are found there.
        for (ax::Node* child : view->getInnerContainer()->getChildren())
            if (auto* text = dynamic_cast<ax::ui::Text*>(child); text != nullptr && text->isVisible())
                texts.push_back(text->getString());
        return texts;
    }

    ax::ui::ScrollView* view = nullptr;
    ax::ui::Text* title = nullptr;
    ax::ui::Text* bullet = nullptr;
    ax::ui::Text* item = nullptr;
    ax::ui::Text* heading = nullptr;
    ax::ui::Slider* slider = nullptr;
};

TEST_F(ChangeLogControllerTest, LaysOutEveryVersionFromTheTemplatesFirstTitleOnTop)
{
    const ChangeLog log("tests/data/changelog/mixed.json");
    auto controller = openController<wincontrollers::ChangeLogController>(root, &log);
    EXPECT_EQ(title->getString(), "v1.2.0") << "the template is the first title";
    EXPECT_EQ(item->getString(), "First line of 1.2.0");
    EXPECT_TRUE(title->isVisible());
    EXPECT_TRUE(bullet->isVisible());

    const float innerHeight = view->getInnerContainerSize().height;
    EXPECT_GT(innerHeight, 100.0f) << "grown to hold the whole log";
    // The first title keeps its distance from the top of the content.
    EXPECT_FLOAT_EQ(innerHeight - title->getPositionY(), 100.0f - 80.0f);
    EXPECT_FLOAT_EQ(item->getPositionY(), bullet->getPositionY());
    EXPECT_LT(item->getPositionY(), title->getPositionY());
    EXPECT_FALSE(slider->isVisible());

    // Scrolled from the top to the bottom, every title and line shows, never twice at once, each
    // line beside a bullet and below the title before it.
    std::set<std::string> seen;
    // The top of the content shows at 100 - innerHeight and the bottom at 0. Steps of 50 are half
    // the view's height, so neighbouring positions overlap. The std::min makes the last step land
    // exactly on 0, which the comparison that ends the loop relies on: a height of 230 gives -130,
    // -80, -30, 0.
    for (float y = 100.0f - innerHeight;; y = std::min(0.0f, y + 50.0f)) {
        view->setInnerContainerPosition(ax::Vec2(0.0f, y));
        controller->update(0.0f);
        // A multiset keeps repeats, so a row drawn twice can be counted. The bullets still carry
        // "template" and appear once per line, so they are left out.
        std::multiset<std::string> drawn;
        for (const std::string& text : shown())
            if (text != "template")
                drawn.insert(text);
        for (const std::string& text : drawn)
            EXPECT_EQ(drawn.count(text), 1u) << "'" << text << "' drawn twice at " << y;
        seen.insert(drawn.begin(), drawn.end());
        if (y == 0.0f)
            break;
    }
    // Three titles and five lines: nothing is lost on the way and nothing else turns up.
    EXPECT_EQ(seen, (std::set<std::string>{"v1.2.0", "First line of 1.2.0", "Second line of 1.2.0", "v1.10.1",
                        "Only line of 1.10.1", "v1.9.9", "kept", "also kept"}));

    controller->setUpdatedTo("v0.1.0");
    EXPECT_EQ(heading->getString(), "Updated to v0.1.0");
}

// A log of hundreds of lines makes the rows a view shows, measures the rest a frame at a time and
// scrolls through all of them.
TEST_F(ChangeLogControllerTest, ALongLogMakesOnlyTheRowsInViewAndScrollsToItsEnd)
{
    std::string lines;
    for (int i = 0; i < 600; ++i)
        lines += (i ? ",\"Line " : "\"Line ") + std::to_string(i) + "\"";
    vdl::test::TempFolder folder;
    const ChangeLog log(folder.write("changelog.json", R"({"versions": [{"title": "2.0.0", "lines": [)" + lines + "]}]}"));
    ASSERT_EQ(log.size(), 1u);
    auto controller = openController<wincontrollers::ChangeLogController>(root, &log);
    // 600 lines and one title make 601 rows.
    EXPECT_EQ(controller->rowCount(), 601u);
    EXPECT_LT(controller->measuredRows(), 601u) << "the rest is measured as the frames go";
    // The counter keeps the loop from running forever: 601 updates are enough for 601 rows at one
    // a frame, and if measuring stalls the ASSERT below fails.
    int frames = 0;
    // At least a line a frame.
    while (controller->measuredRows() < controller->rowCount() && frames++ < 601)
        controller->update(0.0f);
    ASSERT_EQ(controller->measuredRows(), controller->rowCount());
    // At the bottom: the last line shows, and no more slots were made than a view holds.
    view->setInnerContainerPosition(ax::Vec2(0.0f, 0.0f));
    controller->update(0.0f);
    const std::vector<std::string> texts = shown();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Line 599"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Line 0"), texts.end());
    // Few slots for 601 rows, after showing both ends of the log, means that slots are used again
    // for other rows. The limit on children below holds the widgets themselves to the same rule.
    EXPECT_LE(controller->slotCount(), 20u);
    EXPECT_LE(view->getInnerContainer()->getChildrenCount(), 40u);
    // Back at the top, the first title and line again.
    view->setInnerContainerPosition(ax::Vec2(0.0f, 100.0f - view->getInnerContainerSize().height));
    // Widgets that served the bottom rows must show the top ones again, so title and text are both
    // checked after the update.
    controller->update(0.0f);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->getString(), "v2.0.0");
    const std::vector<std::string> top = shown();
    EXPECT_NE(std::find(top.begin(), top.end(), "Line 0"), top.end());
}

TEST_F(ChangeLogControllerTest, MissingTemplatesAreNamedAndNothingIsLaidOut)
{
    item->removeFromParent();
    const ChangeLog log("tests/data/changelog/mixed.json");
    auto controller = openController<wincontrollers::ChangeLogController>(root, &log);
    EXPECT_TRUE(capture.has("warning: In ChangeLog, missing control 'txtListItem'"));
    // The title template is present, yet it stays unfilled: one missing template stops the whole
    // layout.
    EXPECT_EQ(title->getString(), "template");
}

} // namespace changelogtest
