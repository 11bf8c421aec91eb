// The manual's reading (what is left out), its layout into panels and section links, the link
// jump and the wheel, and the how-to pages.
#include "wincontrollers/DocumentationControllers.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/PageView.h"

#include "ControllerScene.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace documentationtest {

using wincontrollers::DocumentationController;
using wincontrollers::Manual;

// Reads small JSON manuals and lays them out over a window built in code, whose lists each hold
// one template item: an entry panel and a section link. SetUp fixes the view sizes and the font
// size, and the tests work out the expected heights and counts from those numbers. A
// DocumentationController is built only after the controls are ready; the tests then touch links
// or turn the wheel and read back which entry each panel shows and where the list stands. The
// how-to pages are tested apart, with a page view and two buttons driven by script commands.
Manual parse(const char* json)
{
    rapidjson::Document document;
    document.Parse(json);
    return wincontrollers::readManual(document);
}

class DocumentationTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        content = add<ax::ui::ListView>("listContent");
        // The view is only 60 high, less than the first entry of a section with a header needs, so
        // a test can tell an entry in view from one that has no panel yet.
        content->setContentSize(ax::Size(300.0f, 60.0f));
        auto* panel = ax::ui::Layout::create();
        panel->setName("panelSection0");
        panel->setContentSize(ax::Size(300.0f, 100.0f));
        for (const char* name : {"txtSectionTitle", "txtTitle", "txtContent"}) {
            // The font size of 20 is the base of the heights the tests expect: at 1.2 times the
            // size, one line takes 24.
            auto* text = ax::ui::Text::createWithText("", "", 20.0f);
            text->setName(name);
            panel->addChild(text);
        }
        add<ax::ui::ImageView>("imgContent", panel);
        // This one panel is the template for the entries' panels, so its texts must be in place
        // before a controller is built.
        content->addItem(panel);
        links = add<ax::ui::ListView>("listLinks");
        links->setContentSize(ax::Size(100.0f, 200.0f));
        auto* link = ax::ui::Layout::create();
        link->setName("panelLink0");
        link->setContentSize(ax::Size(100.0f, 30.0f));
        // The link's title at its left, as the window has it.
        auto* linkText = add<ax::ui::Text>("txt", link);
        linkText->setAnchorPoint(ax::Vec2(0.0f, 0.5f));
        linkText->setPosition(ax::Vec2(5.0f, 15.0f));
        links->addItem(link);
        title = add<ax::ui::Text>("titleLabel");
    }

    ax::ui::ListView* content = nullptr;
    ax::ui::ListView* links = nullptr;
    ax::ui::Text* title = nullptr;
};

TEST_F(DocumentationTest, TheManualKeepsWhatFitsItsFormat)
{
    // Of the four sections two remain. "Moving" keeps only "Roads", as its other lines lack a text
    // or a header or have a number for one. The section titled 3 and the one without lines are
    // dropped, while "Empty" stays with no entries.
    const Manual manual = parse(R"({"documentation": {"title": "Manual", "sections": [
        {"title": "Moving", "lines": [{"header": "Roads", "paragraph": "Fast."}, {"header": "No text"},
            {"paragraph": "No header"}, {"header": 5, "paragraph": "Bad header"}]},
        {"title": 3, "lines": [{"header": "a", "paragraph": "b"}]},
        {"title": "No lines"},
        {"title": "Empty", "lines": []}]}})");
    EXPECT_EQ(manual.title, "Manual");
    ASSERT_EQ(manual.sections.size(), 2u);
    EXPECT_EQ(manual.sections[0].title, "Moving");
    ASSERT_EQ(manual.sections[0].entries.size(), 1u);
    EXPECT_EQ(manual.sections[0].entries[0].first, "Roads");
    EXPECT_TRUE(manual.sections[1].entries.empty());
    // Wrong types at each level, from the sections up to the root itself, must give an empty
    // manual and not a failure.
    for (const char* odd : {R"({"documentation": {"sections": {}}})", R"({"documentation": 1})", "[]", "{}"})
        EXPECT_TRUE(parse(odd).sections.empty()) << odd;

    // The line count is an estimate from the length in bytes: 88 bytes count as one line, 100 as
    // two, and the line break adds one more, which makes three.
    EXPECT_EQ(wincontrollers::paragraphLines(std::string(99, 'x') + "\n"), 2 + 1) << "100 bytes, one break";
    EXPECT_EQ(wincontrollers::paragraphLines(""), 0);
    EXPECT_EQ(wincontrollers::paragraphLines(std::string(88, 'x')), 1);
}

TEST_F(DocumentationTest, SectionsOfThreeAndTwoEntriesMakeFiveEntriesAndTwoLinks)
{
    const Manual manual = parse(R"({"documentation": {"title": "", "sections": [
        {"title": "Moving", "lines": [{"header": "Roads", "paragraph": "One."}, {"header": "Woods", "paragraph": "Two."},
            {"header": "", "paragraph": "Three."}]},
        {"title": "Fighting", "lines": [{"header": "", "paragraph": "Four."}, {"header": "Melee", "paragraph": "Five."}]}]}})");
    DocumentationController documentation(root, manual);
    // Entries are numbered through all sections: 0 to 2 belong to "Moving", 3 and 4 to "Fighting".
    ASSERT_EQ(documentation.entryCount(), 5u);
    ASSERT_EQ(links->getItems().size(), 2u);
    EXPECT_EQ(links->getItem(1)->getName(), "panelLink1");
    EXPECT_EQ(menuui::findChildText(links->getItem(1), "txt")->getString(), "Fighting");
    EXPECT_FALSE(title->isVisible()) << "no title";
    // The first entry of a section with a header gets 40 more; the second section's first has none.
    const float allowance = std::trunc((20.0f + 20.0f) * 1.2f);
    const float oneLine = std::ceil(1.2f * 20.0f);
    const float spacing = DocumentationController::kEntrySpacing;
    // With texts of size 20, one line is 24 and the allowance 48. Entry 0 is thus 24 + 48 + 40 =
    // 112 and entry 3, without a header, 72, each with the spacing added.
    EXPECT_FLOAT_EQ(documentation.entryHeight(0), oneLine + allowance + 40.0f + spacing);
    EXPECT_FLOAT_EQ(documentation.entryHeight(3), oneLine + allowance + spacing);
    // A later entry has room for its header alone, and the same room between header and text as
    // the first; one without a header has no room for it.
    EXPECT_FLOAT_EQ(documentation.entryHeight(1), oneLine + std::trunc(20.0f * 1.2f) + spacing);
    EXPECT_FLOAT_EQ(documentation.entryHeight(2), oneLine + spacing);
    for (size_t k = 1; k < 5; ++k)
        EXPECT_FLOAT_EQ(documentation.entryTop(k), documentation.entryTop(k - 1) - documentation.entryHeight(k - 1))
            << "entry " << k << " right below the one before";
    // Heights are measured upwards from the bottom of the inner container, so the first entry's
    // top is the container's full height and later tops are smaller.
    EXPECT_FLOAT_EQ(documentation.entryTop(0), content->getInnerContainerSize().height);
    ASSERT_NE(documentation.panelOf(0), nullptr) << "the first entry is in view";
    EXPECT_EQ(documentation.panelOf(3), nullptr) << "the view of 60 points shows no more than the first";

    // The number in a link's name is the section's index, not the entry's: section 1 begins at
    // entry 3.
    documentation.linkTouched("panelLink1");
    ax::ui::Widget* panel = documentation.panelOf(3);
    ASSERT_NE(panel, nullptr) << "the section's first entry is shown";
    // The position is that of the anchor point, so the part of the panel above it is added: with
    // an anchor of 0.5 and a height of 72, the top is 36 above the position. Adding the inner
    // container's offset then gives the place within the view.
    const float top = panel->getPosition().y + (1.0f - panel->getAnchorPoint().y) * panel->getContentSize().height;
    EXPECT_FLOAT_EQ(top + content->getInnerContainerPosition().y, content->getContentSize().height)
        << "the section's first panel at the top of the view";
    EXPECT_FLOAT_EQ(panel->getContentSize().height, documentation.entryHeight(3));
    // Entry 3 opens its section but has no header of its own, so the section title is shown and
    // the header's text is hidden.
    EXPECT_FALSE(menuui::findChildText(panel, "txtTitle")->isVisible());
    EXPECT_TRUE(menuui::findChildText(panel, "txtSectionTitle")->isVisible());
    EXPECT_EQ(menuui::findChildText(panel, "txtContent")->getString(), "Four.");
    // None of these names a section of this manual: a letter for the number, no number at all, and
    // 7 where there are two sections. The calls have to return without reaching for a section.
    documentation.linkTouched("panelLinkX");
    documentation.linkTouched("panelLink");
    documentation.linkTouched("panelLink7");

    const float before = content->getInnerContainerPosition().y;
    // A scroll far beyond the content stops at its ends. The inner container is at -d when the top
    // is in view, where d is what the content has over the view's height, and at 0 when the bottom
    // is.
    EXPECT_TRUE(documentation.mouseScrolled(ax::Vec2(), ax::Vec2(0.0f, -10000.0f)));
    const float d = content->getInnerContainerSize().height - content->getContentSize().height;
    EXPECT_FLOAT_EQ(content->getInnerContainerPosition().y, -d);
    EXPECT_NE(before, -d + 1.0f);
    EXPECT_NE(documentation.panelOf(0), nullptr) << "back at the top";
    EXPECT_TRUE(documentation.mouseScrolled(ax::Vec2(), ax::Vec2(0.0f, 10000.0f)));
    EXPECT_FLOAT_EQ(content->getInnerContainerPosition().y, 0.0f);
    ASSERT_NE(documentation.panelOf(4), nullptr) << "the last entry is shown at the bottom";
    EXPECT_FALSE(menuui::findChildText(documentation.panelOf(4), "txtSectionTitle")->isVisible());
    EXPECT_EQ(menuui::findChildText(documentation.panelOf(4), "txtContent")->getString(), "Five.");
}

// A manual of any length makes the panels its view shows at once, not one per entry; scrolled
// through, each entry shown is filled with its own text.
TEST_F(DocumentationTest, ALongManualMakesOnlyThePanelsInView)
{
    // With 100 entries in each section, entry e of section s has the index 100 * s + e. Entry 9999
    // therefore reads "P99.99", and section 50 starts at entry 5000.
    std::string sections;
    for (int s = 0; s < 100; ++s) {
        sections += std::string(s == 0 ? "" : ",") + R"({"title": "S)" + std::to_string(s) + R"(", "lines": [)";
        for (int e = 0; e < 100; ++e)
            sections += std::string(e == 0 ? "" : ",") + R"({"header": "H", "paragraph": "P)" + std::to_string(s) +
                "." + std::to_string(e) + R"("})";
        sections += "]}";
    }
    const std::string text = R"({"documentation": {"title": "Long", "sections": [)" + sections + "]}}";
    DocumentationController documentation(root, parse(text.c_str()));
    ASSERT_EQ(documentation.entryCount(), 10000u);
    // Goes down in many steps rather than one jump, so that panels have to be filled again for new
    // entries on the way, which is where a stale text would remain.
    for (int step = 0; step < 400; ++step) {
        documentation.mouseScrolled(ax::Vec2(), ax::Vec2(0.0f, 2000.0f));
        documentation.update(0.0f);
    }
    EXPECT_LE(documentation.panels().size(), 4u) << "a view of 60 points over entries of at least 36";
    ASSERT_NE(documentation.panelOf(9999), nullptr);
    EXPECT_EQ(menuui::findChildText(documentation.panelOf(9999), "txtContent")->getString(), "P99.99");
    documentation.linkTouched("panelLink50");
    ASSERT_NE(documentation.panelOf(5000), nullptr);
    EXPECT_EQ(menuui::findChildText(documentation.panelOf(5000), "txtSectionTitle")->getString(), "S50");
    EXPECT_LE(documentation.panels().size(), 4u);
    // panels() may also hold panels that are hidden at the moment, so the visible ones are counted
    // by themselves.
    size_t shown = 0;
    for (ax::ui::Widget* panel : documentation.panels())
        shown += panel->isVisible() ? 1 : 0;
    EXPECT_GE(shown, 1u);
}

// The section links of a manual of any length: only the links the list shows are made, and the
// last link, scrolled into view, names its own section (sections without entries have none) and
// jumps to it.
struct LinkCase {
    int sections;
    size_t made; // links of 30 in a list of 200: at most eight reach into it at once
};

// Takes the window from DocumentationTest's SetUp and adds the parameter that TEST_P needs.
class DocumentationLinksTest : public DocumentationTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(DocumentationLinksTest, OnlyTheLinksInViewAreMade)
{
    const LinkCase c = GetParam();
    // Every third section, from the second, has no entries and so no link.
    std::string sections;
    // Tracks the last section with an entry, since the last section of all may have none. Of 9
    // sections, 1, 4 and 7 are empty, which leaves six links, the last for section 8.
    int lastLinked = 0;
    int linkedCount = 0;
    for (int s = 0; s < c.sections; ++s) {
        const bool empty = s % 3 == 1;
        sections += std::string(s == 0 ? "" : ",") + R"({"title": "S)" + std::to_string(s) + R"(", "lines": [)" +
            (empty ? "" : R"({"header": "H", "paragraph": "P"})") + "]}";
        if (!empty) {
            lastLinked = s;
            ++linkedCount;
        }
    }
    const std::string text = R"({"documentation": {"title": "Long", "sections": [)" + sections + "]}}";
    DocumentationController documentation(root, parse(text.c_str()));
    EXPECT_EQ(links->getItems().size(), c.made);
    // The list is never shorter than its view: six links need 180 and still give 200, eight give
    // 240, and the 20000 links of 30000 sections give 600000, though only eight widgets exist.
    EXPECT_FLOAT_EQ(links->getInnerContainerSize().height, std::max(200.0f, 30.0f * static_cast<float>(linkedCount)))
        << "the list is as long as all its links";
    links->jumpToBottom();
    ax::ui::Widget* last = links->getItems().back();
    // The widgets are reused, so after the scroll the last one must carry the last linked
    // section's name and title. The name keeps the section's own index, with the empty sections
    // counted.
    EXPECT_EQ(last->getName(), "panelLink" + std::to_string(lastLinked));
    EXPECT_EQ(menuui::findChildText(last, "txt")->getString(), "S" + std::to_string(lastLinked));
    documentation.linkTouched(std::string(last->getName()));
    // Each linked section has exactly one entry here, so the last link leads to the manual's last
    // entry.
    ASSERT_NE(documentation.panelOf(documentation.entryCount() - 1), nullptr);
    EXPECT_EQ(links->getItems().size(), c.made) << "scrolling makes no more links";
}

// The cases run from a single link, through six that leave room in the list and eight that
// overfill it, to far more links than widgets. The section counts differ, which keeps the
// generated test names unique, as the test library requires.
INSTANTIATE_TEST_SUITE_P(Lengths, DocumentationLinksTest,
    ::testing::Values(LinkCase{1, 1}, LinkCase{9, 6}, LinkCase{12, 8}, LinkCase{30000, 8}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return "Sections" + std::to_string(info.param.sections); });

// An entry's text keeps the template's distance from the panel's sides, on the right as on the left.
TEST_F(DocumentationTest, EntryTextsKeepAMarginFromThePanelsSides)
{
    // The template is changed before the controller is built, so that the panels made from it take
    // over the margin of 12.
    auto* model = menuui::findChildText(content->getItem(0), "txtContent");
    model->setAnchorPoint(ax::Vec2(0.0f, 0.0f));
    model->setPosition(ax::Vec2(12.0f, 10.0f));
    // A view of 600 has room for both entries, so both have a panel to check.
    content->setContentSize(ax::Size(300.0f, 600.0f));
    const Manual manual = parse(R"({"documentation": {"title": "", "sections": [
        {"title": "Moving", "lines": [{"header": "Roads", "paragraph": "One."}, {"header": "Woods", "paragraph": "Two."}]}]}})");
    DocumentationController documentation(root, manual);
    ASSERT_EQ(documentation.panels().size(), 2u);
    for (ax::ui::Widget* panel : documentation.panels()) {
        const auto* text = menuui::findChildText(panel, "txtContent");
        ASSERT_NE(text, nullptr);
        // Takes the anchor's share of the width off the position to get the text's left edge. In a
        // panel 300 wide the text must run from 12 to 288.
        const float left = text->getPosition().x - text->getAnchorPoint().x * text->getTextAreaSize().width;
        EXPECT_FLOAT_EQ(left, 12.0f) << panel->getName();
        EXPECT_FLOAT_EQ(left + text->getTextAreaSize().width, panel->getContentSize().width - 12.0f) << panel->getName();
    }
}

TEST_F(DocumentationTest, MissingControlsLeaveTheScreenAsLaidOut)
{
    // The list has to be gone before the controller looks for its controls. The links pointer must
    // not be used after this.
    root->removeChild(links);
    DocumentationController documentation(root, parse(R"({"documentation": {"title": "T", "sections": [
        {"title": "S", "lines": [{"header": "h", "paragraph": "p"}]}]}})"));
    EXPECT_TRUE(capture.has("warning: In DocumentationController, missing control 'listLinks'"));
    // The template panel is still the only item and the wheel is not taken, so nothing was laid
    // out for the entry.
    EXPECT_EQ(content->getItems().size(), 1u);
    EXPECT_FALSE(documentation.mouseScrolled(ax::Vec2(), ax::Vec2(0.0f, 5.0f)));
}

TEST_F(DocumentationTest, TheHowToPages)
{
    auto* pages = add<ax::ui::PageView>("Portal");
    pages->setContentSize(ax::Size(200.0f, 100.0f));
    for (int i = 0; i < 3; ++i) {
        auto* page = ax::ui::Layout::create();
        page->setContentSize(ax::Size(200.0f, 100.0f));
        pages->addPage(page);
    }
    auto* previous = add<ax::ui::Button>("previousButton");
    auto* next = add<ax::ui::Button>("nextButton");
    // This controller registers script commands, so it is opened with the closer that unregisters
    // them. It ends with the test's body, before TearDown takes the window and the game away.
    auto howTo = openController<wincontrollers::HowToController>(root, game->commands());
    // The page view scrolls to a page over its updates; the screen follows each frame.
    const auto page = [&](const std::string& commands) {
        run(commands);
        for (int i = 0; i < 30; ++i) {
            pages->update(0.1f);
            howTo->update(0.1f);
        }
        return pages->getCurrentPageIndex();
    };
    pages->setCurrentPageIndex(0);
    // Each button is enabled exactly where it turns a page.
    struct Step {
        const char* command;
        int64_t page;
        bool previousEnabled;
        bool nextEnabled;
    };
    // Each step starts from the page the one before left: 0, 1, 2, 2, 1. Turning back on the first
    // page and on from the last must change nothing, and the final step shows that both buttons
    // are enabled again in the middle.
    const Step steps[] = {{"howToPrevious();", 0, false, true}, {"howToNext();", 1, true, true},
        {"howToNext();", 2, true, false}, {"howToNext();", 2, true, false}, {"howToPrevious();", 1, true, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.command);
        EXPECT_EQ(page(step.command), step.page);
        EXPECT_EQ(previous->isEnabled(), step.previousEnabled);
        EXPECT_EQ(next->isEnabled(), step.nextEnabled);
    }
}

} // namespace documentationtest
