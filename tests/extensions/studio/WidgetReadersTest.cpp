// The per-widget readers: each layout source compiled and loaded gives the widget that the same
// calls made in code give, and an options table without a field its reader reads unchecked is
// refused by the verifier before any reader sees it.
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "2d/Label.h"
#include "ReaderTables.h"
#include "StudioScene.h"
#include "WidgetChecks.h"
#include "platform/FontDefinition.h"
#include "studio/LayoutFormat.h"
#include "studio/WidgetReaders.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace studiotest_widget_readers {

using studiotest::layout;
namespace format = studio::format;

// Compares image views, texts, buttons and panels loaded from layout sources with twins built by
// direct calls. Each of these tests walks a table of cases: loadOne turns the attributes and inner
// elements into a widget, the twin gets the shared setup and then what the case adds, and
// expectSameWidget is followed by the getters particular to that type. A legacy JSON record is
// checked through the name list it leaves on the button. The last test creates no widgets and only
// asks whether a given set of present fields passes a reader's table specification. Paths are
// joined to the source directory as it stands, so that macro has to end in a slash.
const std::string kImage = std::string(VANDREL_SOURCE_DIR) + "tests/data/ui/panel-90x60.png";

// Adds nothing to the base fixture, from which the tests take loadOne; it gives them their suite
// name.
class WidgetReadersTest : public studiotest::StudioScene {};

using studiotest::expectSameWidget;

TEST_F(WidgetReadersTest, ImageViewSourcesLoadAsTheViewBuiltInCode) {
    struct Case {
        const char* what;
        std::string attributes;
        std::string inner;
        bool scale9;
        ax::Size size;
        ax::Rect insets;
        // An empty name means that no image is expected. It also steers the twin below, which then
        // never calls loadImage.
        std::string image;
    };
    const std::string file = "<FileData Type=\"Normal\" Path=\"" + kImage + "\"/>";
    // The Scale9 attributes become the insets as origin, then size: 2, 3, 20, 10. Only the exact
    // text True switches nine-slice on, so the lower-case case expects a plain view of 40 by 30.
    const Case cases[] = {
        {"plain: the size of the common options",
         "", R"(<Size X="40" Y="30"/><Position X="5" Y="6"/>)" + file, false, {40, 30}, {}, kImage},
        {"nine-slice: its own size wins over the common one",
         R"(Scale9Enable="True" Scale9OriginX="2" Scale9OriginY="3" Scale9Width="20" Scale9Height="10")",
         R"(<Size X="120" Y="70"/><Position X="5" Y="6"/>)" + file, true, {120, 70}, {2, 3, 20, 10}, kImage},
        {"Scale9Enable other than True is off", R"(Scale9Enable="true")",
         R"(<Size X="40" Y="30"/><Position X="5" Y="6"/>)" + file, false, {40, 30}, {}, kImage},
        {"a missing file is not loaded",
         "", R"(<Size X="40" Y="30"/><Position X="5" Y="6"/><FileData Type="Normal" Path="nowhere.png"/>)", false,
         {40, 30}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* loaded = loadOne<ax::ui::ImageView>("ImageViewObjectData", c.attributes, c.inner);
        ASSERT_NE(loaded, nullptr);
        ax::ui::ImageView* built = ax::ui::ImageView::create();
        // Skipping the call leaves the twin as create made it, which is the state a view with a
        // missing file has to match.
        if (!c.image.empty()) {
            built->loadImage(c.image);
        }
        built->setScale9Enabled(c.scale9);
        built->setName("it");
        built->setAnchorPoint(ax::Vec2(0, 0));
        built->setPosition(ax::Vec2(5, 6));
        // With this off the view takes the size of the case, not one that follows from its
        // picture.
        built->setIgnoreSize(false);
        built->setContentSize(c.size);
        // The plain cases carry an empty rectangle as a filler. It is not applied, so the
        // comparison of insets below is between two untouched views.
        if (c.scale9) {
            built->setCapInsets(c.insets);
        }
        expectSameWidget(*loaded, *built);
        EXPECT_EQ(loaded->isScale9Enabled(), built->isScale9Enabled());
        EXPECT_EQ(loaded->getImageFileName(), built->getImageFileName());
        EXPECT_EQ(loaded->getCapInsets(), built->getCapInsets());
    }
}

TEST_F(WidgetReadersTest, TextSourcesLoadAsTheLabelBuiltInCode) {
    struct Case {
        const char* what;
        std::string attributes;
        std::string inner;
        std::function<void(ax::ui::Text&)> build;
    };
    // Shared by the three cases. The 90 by 24 matters only where IsCustomSize is True; elsewhere
    // the twin is never given it. The colour attributes carry alpha as A="128", which the twin
    // passes last, as 10, 20, 30, 128.
    const std::string common = R"(<Size X="90" Y="24"/><Position X="5" Y="6"/><ColorValue A="128" R="10" G="20" B="30"/>)";
    const Case cases[] = {
        {"defaults: the editor's text and size, sized by its text", "", common,
         [](ax::ui::Text& t) {
             // The source names no font size, font or text, so these three calls spell out the
             // values that loading has to supply: 20, an empty name and Text Label.
             t.setFontSize(20);
             t.setFontName("");
             t.setString("Text Label");
         }},
        {"font, alignment, custom size and effects",
         R"(FontName="Arial" FontSize="16" LabelText="Hello" HorizontalAlignmentType="HT_Right" )"
         R"(VerticalAlignmentType="VT_Bottom" IsCustomSize="True" TouchScaleChangeAble="True" OutlineEnabled="True" )"
         R"(OutlineSize="3" BoldEnabled="True" UnderlineEnabled="True" Alpha="200")",
         common + R"(<FontResource Path="fonts/nowhere.ttf"/><OutlineColor A="255" R="1" G="2" B="3"/>)",
         [](ax::ui::Text& t) {
             t.setTouchScaleEnabled(true);
             t.setFontSize(16);
             // The case also has a FontResource path, but the expected name is the one from the
             // FontName attribute.
             t.setFontName("Arial");
             t.setTextHorizontalAlignment(ax::TextHAlignment::RIGHT);
             t.setTextVerticalAlignment(ax::TextVAlignment::BOTTOM);
             // The source gives A="255" R="1" G="2" B="3", while Color4B takes red, green, blue,
             // alpha, hence 1, 2, 3, 255. The 3 after it is OutlineSize.
             t.enableOutline(ax::Color4B(1, 2, 3, 255), 3);
             t.setString("Hello");
             t.setOpacity(200);
             // IsCustomSize reverses the shared setup, which made the text ignore its size; only
             // then does the 90 by 24 of the common source count.
             t.setIgnoreSize(false);
             t.setContentSize(ax::Size(90, 24));
             // Bold and underline are set on the inner label, as the comparison below also reads
             // them from there.
             t.getLabel()->enableBold();
             t.getLabel()->enableUnderline();
         }},
        {"unknown alignment texts leave them at the start", R"(VerticalAlignmentType="VT_Middle" AreaWidth="50" AreaHeight="0")",
         common,
         [](ax::ui::Text& t) {
             // There is no alignment call here on purpose: VT_Middle matches no known value, so
             // the loaded text has to keep the alignment that a new one starts with.
             t.setFontSize(20);
             t.setFontName("");
             // A height of 0 is a real value here and is passed on together with the width of 50.
             t.setTextAreaSize(ax::Size(50, 0));
             t.setString("Text Label");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* loaded = loadOne<ax::ui::Text>("TextObjectData", c.attributes, c.inner);
        ASSERT_NE(loaded, nullptr);
        ax::ui::Text* built = ax::ui::Text::create();
        built->setName("it");
        built->setAnchorPoint(ax::Vec2(0, 0));
        built->setPosition(ax::Vec2(5, 6));
        // Has to come before the build step, because the custom size case switches it off again.
        built->setIgnoreSize(true);
        c.build(*built);
        // The common colour reaches the text colour, alpha included, never the node colour.
        built->setTextColor(ax::Color4B(10, 20, 30, 128));
        expectSameWidget(*loaded, *built);
        EXPECT_EQ(loaded->getString(), built->getString());
        EXPECT_EQ(loaded->getFontName(), built->getFontName());
        EXPECT_EQ(loaded->getFontSize(), built->getFontSize());
        EXPECT_EQ(loaded->getTextAreaSize(), built->getTextAreaSize());
        EXPECT_EQ(loaded->isTouchScaleEnabled(), built->isTouchScaleEnabled());
        // Alignment, effect and style are compared on the inner labels, so a value that reached
        // the widget but not its label would show as a difference.
        const ax::Label& a = *loaded->getLabel();
        const ax::Label& b = *built->getLabel();
        EXPECT_EQ(a.getTextColor(), b.getTextColor());
        EXPECT_EQ(a.getHorizontalAlignment(), b.getHorizontalAlignment());
        EXPECT_EQ(a.getVerticalAlignment(), b.getVerticalAlignment());
        EXPECT_EQ(a.getLabelEffectType(), b.getLabelEffectType());
        EXPECT_EQ(a.getOutlineSize(), b.getOutlineSize());
        EXPECT_EQ(a.isBold(), b.isBold());
        EXPECT_EQ(a.isUnderline(), b.isUnderline());
        EXPECT_EQ(a.isItalics(), b.isItalics());
        EXPECT_EQ(a.isStrikethrough(), b.isStrikethrough());
    }
}

TEST_F(WidgetReadersTest, ButtonSourcesLoadAsTheButtonBuiltInCode) {
    const std::string ui = std::string(VANDREL_SOURCE_DIR) + "tests/data/ui/";
    // The disabled entry has the type Default and a path to nowhere.png. The twin loads no
    // disabled image, so the loaded button must report none either.
    const std::string images = "<NormalFileData Type=\"Normal\" Path=\"" + ui + "button-normal.png\"/>" +
                               "<PressedFileData Type=\"Normal\" Path=\"" + ui + "button-pressed.png\"/>" +
                               "<DisabledFileData Type=\"Default\" Path=\"" + ui + "nowhere.png\"/>";
    struct Case {
        const char* what;
        std::string attributes;
        std::string inner;
        std::function<void(ax::ui::Button&)> build;
    };
    const std::string common = R"(<Size X="100" Y="40"/><Position X="5" Y="6"/>)";
    const Case cases[] = {
        {"editor defaults: title size 14, white, bright", "", common + images,
         [&](ax::ui::Button& b) {
             // The source has no FontSize: 14 is the button's default title size, where a text
             // starts at 20.
             b.setTitleFontSize(14);
             b.setContentSize(ax::Size(100, 40));
         }},
        {"nine-slice, dimmed, coloured and outlined title",
         R"(Scale9Enable="True" Scale9OriginX="4" Scale9OriginY="5" Scale9Width="6" Scale9Height="7" )"
         R"(DisplayState="False" ButtonText="Quit" FontName="Arial" FontSize="18" OutlineEnabled="True" )"
         R"(OutlineSize="2" ItalicsEnabled="True")",
         R"(<Size X="150" Y="50"/><Position X="5" Y="6"/><TextColor A="7" R="9" G="8" B="7"/>)"
         R"(<OutlineColor A="255" R="1" G="2" B="3"/>)" + images,
         [&](ax::ui::Button& b) {
             b.setScale9Enabled(true);
             b.setTitleText("Quit");
             // TextColor also has A="7", but the title colour has three channels, so only 9, 8, 7
             // arrive.
             b.setTitleColor(ax::Color3B(9, 8, 7));
             b.setTitleFontName("Arial");
             b.setTitleFontSize(18);
             // The one attribute DisplayState="False" has two effects, so the twin needs both
             // calls: the button is dimmed and also disabled.
             b.setBright(false);
             b.setEnabled(false);
             b.getTitleLabel()->enableOutline(ax::Color4B(1, 2, 3, 255), 2);
             // Origin 4, 5 and size 6, 7 from the Scale9 attributes. These are the inner stretch
             // area, apart from the 150 by 50 of the whole button.
             b.setCapInsets(ax::Rect(4, 5, 6, 7));
             b.setContentSize(ax::Size(150, 50));
             b.getTitleLabel()->enableItalics();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* loaded = loadOne<ax::ui::Button>("ButtonObjectData", c.attributes, c.inner);
        ASSERT_NE(loaded, nullptr);
        ax::ui::Button* built = ax::ui::Button::create();
        built->loadNormalImage(ui + "button-normal.png");
        built->loadPressedImage(ui + "button-pressed.png");
        // An empty title, white colour and empty font name are what a source without title
        // attributes has to give. They are set for both cases and replaced by the build step where
        // the case names others.
        built->setTitleText("");
        built->setTitleColor(ax::Color3B(255, 255, 255));
        built->setTitleFontName("");
        built->setName("it");
        built->setAnchorPoint(ax::Vec2(0, 0));
        built->setPosition(ax::Vec2(5, 6));
        built->setIgnoreSize(false);
        // Runs after the shared setup so that its values win: Quit over the empty title, 9, 8, 7
        // over white, Arial over the empty font name.
        c.build(*built);
        expectSameWidget(*loaded, *built);
        EXPECT_EQ(loaded->isScale9Enabled(), built->isScale9Enabled());
        EXPECT_EQ(loaded->getNormalImageName(), built->getNormalImageName());
        EXPECT_EQ(loaded->isPressedImageLoaded(), built->isPressedImageLoaded());
        EXPECT_EQ(loaded->isDisabledImageLoaded(), built->isDisabledImageLoaded());
        EXPECT_EQ(loaded->getCapInsetsNormalRenderer(), built->getCapInsetsNormalRenderer());
        EXPECT_EQ(loaded->isBright(), built->isBright());
        EXPECT_EQ(loaded->isEnabled(), built->isEnabled());
        EXPECT_EQ(loaded->getTitleText(), built->getTitleText());
        EXPECT_EQ(loaded->getTitleFontName(), built->getTitleFontName());
        // Stops the test before the label is dereferenced. Both cases need a title label,
        // including the one whose title is empty.
        ASSERT_NE(loaded->getTitleLabel(), nullptr);
        const ax::Label& a = *loaded->getTitleLabel();
        const ax::Label& b = *built->getTitleLabel();
        EXPECT_EQ(a.getColor(), b.getColor());
        EXPECT_EQ(a.getLabelEffectType(), b.getLabelEffectType());
        EXPECT_EQ(a.getOutlineSize(), b.getOutlineSize());
        EXPECT_EQ(a.isItalics(), b.isItalics());
        EXPECT_EQ(a.isBold(), b.isBold());
    }
}

TEST_F(WidgetReadersTest, TheLegacyButtonImageNamesBelongToTheButton) {
    rapidjson::Document record;
    // Two images have resource type 1, whose path is taken as written, and the third has type 7,
    // which yields no path.
    record.Parse(R"({"normalData": {"path": "n.png", "resourceType": 1}, "pressedData": {"path": "p.png", "resourceType": 1},
                     "disabledData": {"path": "d.png", "resourceType": 7}, "fontName": "Arial"})");
    ASSERT_FALSE(record.HasParseError());
    ax::ui::Button* button = ax::ui::Button::create();
    studio::ButtonReader::getInstance()->applyJsonOptions(button, record, "");
    // User data is an untyped pointer, so this cast is right only while the button reader stores
    // an ImageNameList there; nothing checks the type at run time.
    auto* list = static_cast<studio::ImageNameList*>(button->getUserData());
    ASSERT_NE(list, nullptr);
    // The places are fixed: normal, pressed, disabled, font name. The image with type 7 leaves an
    // empty string in its place, which keeps Arial at index 3.
    EXPECT_EQ(list->names, (std::vector<std::string>{"n.png", "p.png", "", "Arial"}));
    // The button holds the only reference, as a component: the list goes with the button, and a
    // later user object (the JSON scene form's action tag) does not free it.
    EXPECT_EQ(button->getComponent(studio::ImageNameList::COMPONENT_NAME), list);
    EXPECT_EQ(list->getReferenceCount(), 1u);
}

TEST_F(WidgetReadersTest, PanelSourcesLoadAsThePanelBuiltInCode) {
    const std::string file = "<FileData Type=\"Normal\" Path=\"" + kImage + "\"/>";
    struct Case {
        const char* what;
        std::string attributes;
        std::string inner;
        std::function<void(ax::ui::Layout&)> build;
    };
    const std::string common = R"(<Size X="200" Y="100"/><Position X="5" Y="6"/>)";
    const Case cases[] = {
        {"editor defaults: no background, the common size", "", common,
         [](ax::ui::Layout& p) {
             // The expected direction without a ColorVector is 0, -0.5, and the missing colours
             // become black. They are set explicitly so that the twin does not depend on what a
             // new Layout starts with.
             p.setBackGroundColorVector(ax::Vec2(0, -0.5F));
             p.setBackGroundGradientColors(ax::Color3B(0, 0, 0), ax::Color3B(0, 0, 0));
             p.setBackGroundColor(ax::Color3B(0, 0, 0));
             p.setContentSize(ax::Size(200, 100));
         }},
        {"gradient, clipped, half opaque, a vector without ScaleY",
         R"(ClipAble="True" ComboBoxIndex="2" BackColorAlpha="384")",
         common + R"(<SingleColor A="9" R="1" G="2" B="3"/><FirstColor R="4" G="5" B="6"/><EndColor R="7" G="8" B="9"/>)"
                  R"(<ColorVector ScaleX="1"/>)",
         [](ax::ui::Layout& p) {
             p.setClippingEnabled(true);
             // ScaleX is given as 1 and ScaleY is missing, so each part falls back by itself: 1
             // from the source, -0.5 from the default.
             p.setBackGroundColorVector(ax::Vec2(1, -0.5F));
             // ComboBoxIndex="2" stands for the gradient type.
             p.setBackGroundColorType(ax::ui::Layout::BackGroundColorType::GRADIENT);
             p.setBackGroundGradientColors(ax::Color3B(4, 5, 6), ax::Color3B(7, 8, 9));
             // The single colour is expected even though the gradient is in use, so the reader has
             // to store both. The A="9" of SingleColor is not used for the opacity.
             p.setBackGroundColor(ax::Color3B(1, 2, 3));
             // Only the low byte of BackColorAlpha is kept: 384 - 256 = 128.
             p.setBackGroundColorOpacity(128);
             p.setContentSize(ax::Size(200, 100));
         }},
        {"nine-slice image: its own size wins",
         R"(Scale9Enable="True" Scale9OriginX="3" Scale9OriginY="4" Scale9Width="5" Scale9Height="6")",
         R"(<Size X="150" Y="90"/><Position X="5" Y="6"/>)" + file,
         [](ax::ui::Layout& p) {
             p.setBackGroundImageScale9Enabled(true);
             p.setBackGroundColorVector(ax::Vec2(0, -0.5F));
             p.setBackGroundGradientColors(ax::Color3B(0, 0, 0), ax::Color3B(0, 0, 0));
             p.setBackGroundColor(ax::Color3B(0, 0, 0));
             p.setBackGroundImage(kImage);
             // Taken from the Scale9 attributes as origin 3, 4 and size 5, 6, and applied once the
             // image and its nine-slice mode are set.
             p.setBackGroundImageCapInsets(ax::Rect(3, 4, 5, 6));
             p.setContentSize(ax::Size(150, 90));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* loaded = loadOne<ax::ui::Layout>("PanelObjectData", c.attributes, c.inner);
        ASSERT_NE(loaded, nullptr);
        ax::ui::Layout* built = ax::ui::Layout::create();
        built->setName("it");
        built->setAnchorPoint(ax::Vec2(0, 0));
        built->setPosition(ax::Vec2(5, 6));
        built->setIgnoreSize(false);
        c.build(*built);
        expectSameWidget(*loaded, *built);
        EXPECT_EQ(loaded->isClippingEnabled(), built->isClippingEnabled());
        EXPECT_EQ(loaded->getBackGroundColorType(), built->getBackGroundColorType());
        EXPECT_EQ(loaded->getBackGroundColor(), built->getBackGroundColor());
        // Start, end and single colour are compared in every case, not only the gradient one, so a
        // stray value in a colour that is not drawn still fails the test.
        EXPECT_EQ(loaded->getBackGroundStartColor(), built->getBackGroundStartColor());
        EXPECT_EQ(loaded->getBackGroundEndColor(), built->getBackGroundEndColor());
        EXPECT_EQ(loaded->getBackGroundColorVector(), built->getBackGroundColorVector());
        EXPECT_EQ(loaded->getBackGroundColorOpacity(), built->getBackGroundColorOpacity());
        EXPECT_EQ(loaded->isBackGroundImageScale9Enabled(), built->isBackGroundImageScale9Enabled());
        EXPECT_EQ(loaded->getBackGroundImageFileName(), built->getBackGroundImageFileName());
        EXPECT_EQ(loaded->getBackGroundImageCapInsets(), built->getBackGroundImageCapInsets());
    }
}

// An options table holding the given fields, verified against a reader's field list.
bool verifies(const format::TableSpec& spec, const std::vector<int>& present, bool scale9 = false) {
    // The third argument lists the fields to be set as true flags. The index belongs to the image
    // view's table, so the flag makes sense only with that specification; the text, button and
    // panel cases pass false.
    return studiotest::verifiesWith(spec, present,
                                    scale9 ? std::vector<int>{studio::ImageViewReader::scale9Enabled} : std::vector<int>{});
}

TEST_F(WidgetReadersTest, ATableWithoutAFieldItsReaderReadsUncheckedIsRefused) {
    using IV = studio::ImageViewReader;
    using T = studio::TextReader;
    using B = studio::ButtonReader;
    const format::TableSpec& button = B::getInstance()->optionsSpec();
    // The six fields a button table cannot do without. The common widget options are not among
    // them: the list passes without that field, whereas a text table is refused when it lacks it.
    const std::vector<int> allButton = {B::normalData, B::pressedData, B::disabledData, B::fontResource, B::text,
                                        B::fontName};
    using P = studio::panel_fields::Field;
    const format::TableSpec& panel = studio::LayoutReader::getInstance()->optionsSpec();
    const std::vector<int> allPanel = {P::bgColor, P::bgStartColor, P::bgEndColor, P::colorVector};
    // Takes the list by value, so the caller's full list stays whole for the next case. The field
    // has to be in the list: otherwise find returns the end, and erasing that is undefined.
    auto without = [](std::vector<int> fields, int field) {
        fields.erase(std::find(fields.begin(), fields.end(), field));
        return fields;
    };
    const format::TableSpec& image = IV::getInstance()->optionsSpec();
    const format::TableSpec& text = T::getInstance()->optionsSpec();
    struct Case {
        const char* what;
        // A reference, not a copy: the specification has to outlive the table of cases.
        const format::TableSpec& spec;
        std::vector<int> present;
        bool scale9;
        bool ok;
    };
    const std::vector<int> allText = {T::widgetOptions, T::fontResource, T::fontName, T::text};
    // For image views the rule depends on data: insets and size are required only when the
    // nine-slice flag is set. With the image alone a plain view passes, while a nine-slice view
    // lacking either one is refused. The failing text, button and panel cases each drop a single
    // field from a list that passes, so a refusal can be traced to that field.
    const Case cases[] = {
        {"image view with its image", image, {IV::fileNameData}, false, true},
        {"image view without its image", image, {IV::widgetOptions, IV::capInsets, IV::scale9Size}, false, false},
        {"nine-slice image view with insets and size", image, {IV::fileNameData, IV::capInsets, IV::scale9Size}, true, true},
        {"nine-slice image view without insets", image, {IV::fileNameData, IV::scale9Size}, true, false},
        {"nine-slice image view without its size", image, {IV::fileNameData, IV::capInsets}, true, false},
        {"plain image view without insets or size", image, {IV::fileNameData}, false, true},
        {"text with its four", text, allText, false, true},
        {"text without common options", text, {T::fontResource, T::fontName, T::text}, false, false},
        {"text without font resource", text, {T::widgetOptions, T::fontName, T::text}, false, false},
        {"text without font name", text, {T::widgetOptions, T::fontResource, T::text}, false, false},
        {"text without its text", text, {T::widgetOptions, T::fontResource, T::fontName}, false, false},
        {"button with its six", button, allButton, false, true},
        {"button without normal image", button, without(allButton, B::normalData), false, false},
        {"button without pressed image", button, without(allButton, B::pressedData), false, false},
        {"button without disabled image", button, without(allButton, B::disabledData), false, false},
        {"button without font resource", button, without(allButton, B::fontResource), false, false},
        {"button without title", button, without(allButton, B::text), false, false},
        {"button without font name", button, without(allButton, B::fontName), false, false},
        {"panel with its colours and vector", panel, allPanel, false, true},
        {"panel without its colour", panel, without(allPanel, P::bgColor), false, false},
        {"panel without its gradient end", panel, without(allPanel, P::bgEndColor), false, false},
        {"panel without its vector", panel, without(allPanel, P::colorVector), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(verifies(c.spec, c.present, c.scale9), c.ok);
    }
}

}  // namespace studiotest_widget_readers
