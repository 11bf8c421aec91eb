// The tab control, tab item and tab header readers: a tab control compiled from its source loads
// with its tabs (headers and containers with their content) and with no "TabItem" nodes of its own,
// the XML and table defaults differ as the readers say, and incomplete tables are refused.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "2d/Label.h"
#include "ReaderTables.h"
#include "StudioScene.h"
#include "studio/TabReaders.h"
#include "ui/Layout.h"
#include "ui/TabControl.h"
#include "ui/Text.h"

namespace studiotest_tab_readers {

using studiotest::layout;
namespace format = studio::format;
using Dock = ax::ui::TabControl::Dock;
using Image = ax::ui::AbstractCheckButton::Image;

// The source directory macro must expand to a string literal ending in a slash, because
// "tests/data/ui/" is appended to it directly. The same string is written into the layout source
// and later compared with the image name, so both sides hold the identical path.
const std::string kUi = std::string(VANDREL_SOURCE_DIR) + "tests/data/ui/";

// One tab element: a header titled `title` and a container holding a text named `content`.
std::string tab(const std::string& title, const std::string& content, const std::string& headerInner = "") {
    // The arguments are pasted into the XML unescaped, so a title or content name must not hold
    // quotes, angle brackets or ampersands. The Children element stands beside Container, not
    // inside it, yet the tests expect its nodes within the container. tab("one", "first")
    // therefore has to give a header "one" and a panel "box-one" with the text "first". The size
    // 180 x 150 is repeated by hand in the comparison test.
    return R"(<AbstractNodeData ctype="TabItemObjectData"><Header TitleText=")" + title + R"(">)" + headerInner +
           R"(</Header><Container Name="box-)" + title + R"("><Size X="180" Y="150"/></Container><Children>)"
           R"(<AbstractNodeData Name=")" + content + R"(" ctype="TextObjectData"/></Children></AbstractNodeData>)";
}

class TabReadersTest : public studiotest::StudioScene {
protected:
    // Wraps the control in a plain root node, because a loaded child is looked up by its name
    // "it". Returns null when the layout does not load and also when "it" is some other type, so
    // callers assert on the result before using it. The name, position (5, 6) and size 200 x 180
    // fixed here are what the comparison test repeats.
    ax::ui::TabControl* loadControl(const std::string& attributes, const std::string& tabs) {
        ax::Node* root = loadXml(layout("NodeObjectData", "",
                                        R"(<Children><AbstractNodeData Name="it" ctype="TabControlObjectData" )" +
                                            attributes + R"(><Size X="200" Y="180"/><Position X="5" Y="6"/><Children>)" +
                                            tabs + "</Children></AbstractNodeData></Children>"));
        EXPECT_NE(root, nullptr);
        // EXPECT_NE above records a failure but lets the function go on, so a null root still has
        // to be caught here.
        return root ? dynamic_cast<ax::ui::TabControl*>(root->getChildByName("it")) : nullptr;
    }
};

// Each case loads a control from source and builds a second one through the public setters, then
// compares the two. Positions, sizes and scales worked out by the control therefore need no fixed
// numbers here. A default changed in the compiler or reader shows up as a difference from the
// built control.
TEST_F(TabReadersTest, ACompiledTabControlLoadsWithItsTabsAsTheControlBuiltInCode) {
    struct Case {
        const char* what;
        std::string attributes;
        Dock dock;
        int32_t width;
        int32_t height;
        float zoom;
        // The index expected after loading, not the one in the source: SelectedTabIndex 5 with two
        // tabs is expected to give -1, which stands for no selection.
        int32_t selected;
        bool ignoreTextureSize;
    };
    const Case cases[] = {
        {"editor defaults: 50 x 20 headers on top, the first tab, sized by the control", "", Dock::TOP, 50, 20, 0, 0, true},
        {"bottom, the second tab selected and zoomed, headers of their own size",
         R"(HeaderPlace="BOTTOM" HeaderWidth="60" HeaderHeight="25" SelectedTabIndex="1" SelectedTabZoom="0.25" )"
         R"(IgnoreHeaderTextureSize="False")",
         Dock::BOTTOM, 60, 25, 0.25F, 1, false},
        {"an unknown place keeps the one before it", R"(HeaderPlace="RIGHT" HeaderPlace="MIDDLE")", Dock::RIGHT, 50, 20, 0, 0,
         true},
        {"a selected index past the tabs selects none", R"(SelectedTabIndex="5")", Dock::TOP, 50, 20, 0, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* loaded = loadControl(c.attributes, tab("one", "first") + tab("two", "second"));
        // Stops this test at once on null, since the lines below dereference the control.
        ASSERT_NE(loaded, nullptr);
        // The tabs are the control's own (protected) children, never nodes of a "TabItem" type.
        EXPECT_EQ(loaded->getChildrenCount(), 0u);
        ax::ui::TabControl* built = ax::ui::TabControl::create();
        built->setIgnoreHeaderTextureSize(c.ignoreTextureSize);
        built->setHeaderDockPlace(c.dock);
        built->setHeaderWidth(static_cast<float>(c.width));
        built->setHeaderHeight(static_cast<float>(c.height));
        built->setHeaderSelectedZoom(c.zoom);
        for (const char* title : {"one", "two"}) {
            ax::ui::TabHeader* header = ax::ui::TabHeader::create();
            // The sources made by tab() give no FontSize, so the built header must be set to the
            // 12 that the compiler stores in that case.
            header->setTitleFontSize(12);
            header->setTitleText(title);
            ax::ui::Layout* box = ax::ui::Layout::create();
            box->setContentSize(ax::Size(180, 150));
            // Inserting at the current count appends: "one" goes to index 0 and "two" to index 1,
            // the order in which the source lists them.
            built->insertTab(static_cast<int32_t>(built->getTabCount()), header, box);
        }
        // Selected once both tabs are in, so that index 1 of the second case names an existing
        // tab.
        built->setSelectTab(c.selected);
        built->setName("it");
        built->setAnchorPoint(ax::Vec2(0, 0));
        built->setPosition(ax::Vec2(5, 6));
        built->setContentSize(ax::Size(200, 180));
        EXPECT_EQ(loaded->getName(), built->getName());
        EXPECT_EQ(loaded->getPosition(), built->getPosition());
        EXPECT_EQ(loaded->getContentSize(), built->getContentSize());
        EXPECT_EQ(loaded->getHeaderDockPlace(), built->getHeaderDockPlace());
        EXPECT_EQ(loaded->getHeaderWidth(), built->getHeaderWidth());
        EXPECT_EQ(loaded->getHeaderHeight(), built->getHeaderHeight());
        EXPECT_EQ(loaded->getHeaderSelectedZoom(), built->getHeaderSelectedZoom());
        EXPECT_EQ(loaded->isIgnoreHeaderTextureSize(), built->isIgnoreHeaderTextureSize());
        EXPECT_EQ(loaded->getSelectedTabIndex(), built->getSelectedTabIndex());
        EXPECT_EQ(loaded->getContainerPosition(), built->getContainerPosition());
        EXPECT_EQ(loaded->getContainerSize(), built->getContainerSize());
        // The loop below fetches tabs 0 and 1 and dereferences their headers, so a wrong count has
        // to stop the test here.
        ASSERT_EQ(loaded->getTabCount(), 2u);
        for (int32_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            const ax::ui::TabHeader* a = loaded->getTabHeader(i);
            const ax::ui::TabHeader* b = built->getTabHeader(i);
            EXPECT_EQ(a->getTitleText(), b->getTitleText());
            EXPECT_EQ(a->getTitleFontSize(), b->getTitleFontSize());
            EXPECT_EQ(a->isSelected(), b->isSelected());
            EXPECT_EQ(a->getPosition(), b->getPosition());
            EXPECT_EQ(a->getContentSize(), b->getContentSize());
            EXPECT_EQ(a->getScale(), b->getScale());
            // The container is a panel holding the tab's content.
            auto* box = dynamic_cast<ax::ui::Layout*>(loaded->getTabContainer(i));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->getName(), i == 0 ? "box-one" : "box-two");
            EXPECT_NE(dynamic_cast<ax::ui::Text*>(box->getChildByName(i == 0 ? "first" : "second")), nullptr);
            EXPECT_EQ(box->isVisible(), built->getTabContainer(i)->isVisible());
        }
    }
}

// Ending the list is not an error: the control must load in each case and only the number of tabs
// differs. With "one", a panel and "three" the count is 1, since "three" is never reached. With an
// untyped child in the middle it is 2.
TEST_F(TabReadersTest, TheTabListEndsAtTheFirstChildThatIsNoTab) {
    struct Case {
        const char* what;
        std::string children;
        size_t tabs;
    };
    const Case cases[] = {
        {"a child of another type ends the list, although a tab follows",
         tab("one", "a") + R"(<AbstractNodeData ctype="PanelObjectData"/>)" + tab("three", "c"), 1},
        {"a child without a type is passed over", tab("one", "a") + R"(<AbstractNodeData/>)" + tab("three", "c"), 2},
        {"no tabs", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* control = loadControl("", c.children);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->getTabCount(), c.tabs);
    }
}

// The tab element holds nothing but its Children. The header must still exist, with an empty
// title, and the text "inside" needs a container to land in.
TEST_F(TabReadersTest, ATabWithoutHeaderOrContainerStillGetsBoth) {
    auto* control = loadControl("", R"(<AbstractNodeData ctype="TabItemObjectData"><Children>)"
                                    R"(<AbstractNodeData Name="inside" ctype="TextObjectData"/></Children></AbstractNodeData>)");
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->getTabCount(), 1u);
    EXPECT_EQ(control->getTabHeader(0)->getTitleText(), "");
    ASSERT_NE(control->getTabContainer(0), nullptr);
    EXPECT_NE(control->getTabContainer(0)->getChildByName("inside"), nullptr);
}

TEST_F(TabReadersTest, HeaderSourcesAndTablesTakeTheirOwnDefaults) {
    // The cross has to name a picture that does not exist and the disabled background one that
    // does. Together they show that a missing image is skipped without stopping the images read
    // after it.
    const std::string cross = "<NodeNormalFileData Type=\"Normal\" Path=\"" + kUi + "nowhere.png\"/>";
    const std::string disabledBack = "<DisableBackFileData Type=\"Normal\" Path=\"" + kUi + "tab-back.png\"/>";
    // Three tabs with one purpose each: index 0 keeps the source defaults, index 1 carries the
    // colour, font and images, and index 2 sets only a title and a font size.
    auto* control = loadControl(
        "", tab("plain", "a") +
                tab("styled", "b",
                    R"(<TextColor A="40" R="10" G="20" B="30"/><FontResource Type="Normal" Path="fonts/nowhere.ttf"/>)" + cross +
                        disabledBack) +
                R"(<AbstractNodeData ctype="TabItemObjectData"><Header TitleText="big" FontSize="30"/></AbstractNodeData>)");
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->getTabCount(), 3u);
    // Without "FontSize" the source stores 12.
    EXPECT_EQ(control->getTabHeader(0)->getTitleFontSize(), 12);
    EXPECT_EQ(control->getTabHeader(2)->getTitleFontSize(), 30);
    ax::ui::TabHeader* styled = control->getTabHeader(1);
    // The title colour is opaque whatever the source's alpha; a missing font keeps the default one.
    EXPECT_EQ(styled->getTitleRenderer()->getTextColor(), ax::Color4B(10, 20, 30, 255));
    // An untouched header supplies the expected font name, so the test does not depend on what the
    // default font is called.
    ax::ui::TabHeader* fresh = ax::ui::TabHeader::create();
    EXPECT_EQ(styled->getTitleRenderer()->getSystemFontName(), fresh->getTitleRenderer()->getSystemFontName());
    // A missing cross is not loaded; the disabled background after it is.
    EXPECT_EQ(styled->getImageName(Image::CROSS), "");
    EXPECT_EQ(styled->getImageName(Image::DISABLED_BACKGROUND), kUi + "tab-back.png");

    // A table without the size gives size 0.
    using H = TabHeaderReader;
    // These eight fields are the ones the refusal test below finds to be required. The font size
    // is not among them, so a table may lack it. The reader then takes 0, while a compiled source
    // without FontSize gives 12.
    const std::vector<uint8_t> table = studiotest::tableWith(
        H::spec(), {H::fontResource, H::titleText, H::textColor, H::backGroundBoxData, H::backGroundBoxSelectedData,
                    H::backGroundBoxDisabledData, H::frontCrossData, H::frontCrossDisabledData});
    auto* header = dynamic_cast<ax::ui::TabHeader*>(H::getInstance()->createNodeFromOptions(studiotest::rootTable(table)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getTitleFontSize(), 0);
}

TEST_F(TabReadersTest, ATableWithoutAFieldItsReaderReadsUncheckedIsRefused) {
    using H = TabHeaderReader;
    using C = TabControlReader;
    const std::vector<int> header = {H::fontResource, H::titleText, H::textColor, H::backGroundBoxData,
                                     H::backGroundBoxSelectedData, H::backGroundBoxDisabledData, H::frontCrossData,
                                     H::frontCrossDisabledData};
    // The full set must pass first. Only then can each refusal in the loop be put down to the
    // single field left out.
    EXPECT_TRUE(studiotest::verifiesWith(H::spec(), header));
    for (int missing : header) {
        std::vector<int> present = header;
        // Works on a copy, so each round lacks exactly one field and the next starts again from
        // the full list.
        std::erase(present, missing);
        EXPECT_FALSE(studiotest::verifiesWith(H::spec(), present)) << "header without field " << missing;
    }
    // A tab control table needs its list of tabs and nothing more to pass. Widget options alone
    // are refused, because the list is then absent.
    EXPECT_TRUE(studiotest::verifiesWith(C::spec(), {C::tabItems}));
    EXPECT_FALSE(studiotest::verifiesWith(C::spec(), {C::widgetOptions}));
}

}  // namespace studiotest_tab_readers
