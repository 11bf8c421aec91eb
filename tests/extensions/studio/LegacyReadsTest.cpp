// The older forms of the widget readers: legacy JSON records and legacy key/value binary records,
// built in memory; and the defaults in which the editor's XML, the JSON and the binary forms
// differ.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "ReaderTables.h"
#include "StudioScene.h"
#include "studio/PanelReaders.h"
#include "studio/TabReaders.h"
#include "studio/ToggleReaders.h"
#include "studio/WidgetReaders.h"
#include "2d/Label.h"
#include "ui/Button.h"
#include "ui/Scale9Sprite.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace studiotest_legacy_reads {

using studio::LegacyBinaryNode;
using studiotest::layout;
using Colour = ax::Color3B;

// Ends in a slash: the readers get it as the folder of the file, and the checks expect image names
// to be this text with the record's path added.
const std::string kUi = std::string(VANDREL_SOURCE_DIR) + "tests/data/ui/";

// A binary record of key/value children.
LegacyBinaryNode record(std::vector<LegacyBinaryNode> children) { return {"", "", std::move(children)}; }
// Values are text even for numbers and flags, so a size is "70" and a true flag is "1"; the
// readers do the conversion.
LegacyBinaryNode key(std::string name, std::string value) { return {std::move(name), std::move(value), {}}; }
// An image entry: path, plist and resource type as its three children.
LegacyBinaryNode image(std::string name, std::string path, std::string type) {
    // The sheet name stays empty, as the images here are single files. The type is text as well,
    // which lets a case pass a number that is no resource type.
    return {std::move(name), "", {key("path", std::move(path)), key("plistFile", ""), key("resourceType", std::move(type))}};
}

class LegacyReadsTest : public studiotest::StudioScene {
protected:
    static rapidjson::Document parse(const char* text) {
        rapidjson::Document document;
        document.Parse(text);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a document.
        EXPECT_FALSE(document.HasParseError()) << text;
        return document;
    }
};

// A widget of one kind read by its reader from one record, then checked.
struct Case {
    const char* what;
    // A factory and not a widget, so that each widget is created when its row runs and not while
    // the table is built.
    std::function<ax::ui::Widget*()> create;
    studio::WidgetReaderProtocol* reader;
    // Also the switch between the two forms: rows with a text leave the binary record empty, and
    // rows with a null here are read from the binary record.
    const char* json;                     // the JSON record, or null for a binary one
    LegacyBinaryNode binary;
    std::function<void(ax::ui::Widget&)> check;
};

// Gives the different create functions one signature, returning the base class, so that they fit
// the create field of a case.
template <typename W>
ax::ui::Widget* make() {
    return W::create();
}

// W may also be a base class of what was created: the page view case reads its background through
// Layout.
template <typename W>
W& as(ax::ui::Widget& widget) {
    auto* typed = dynamic_cast<W*>(&widget);
    EXPECT_NE(typed, nullptr);
    return *typed;
}

// Takes one row from creation through reading to its check. A failed ASSERT in here returns from
// this function alone, so the remaining rows still run, and the trace names the row that failed.
void run(const Case& c) {
    SCOPED_TRACE(c.what);
    ax::ui::Widget* widget = c.create();
    if (c.json) {
        rapidjson::Document document;
        document.Parse(c.json);
        ASSERT_FALSE(document.HasParseError()) << c.json;
        // The document's root object is the record itself, without the tree that a whole file
        // would put around it.
        c.reader->applyJsonOptions(widget, document, kUi);
    } else {
        c.reader->applyBinaryOptions(widget, c.binary, kUi);
    }
    // The parsed document is gone by now, so the check sees what the widget itself has kept.
    c.check(*widget);
}

TEST_F(LegacyReadsTest, JsonRecordsReadAsTheirReadersSay) {
    const Case cases[] = {
        {"image view: nine-slice without its size is 80 x 80", make<ax::ui::ImageView>, studio::ImageViewReader::getInstance(),
         R"({"scale9Enable": true, "fileNameData": {"path": "", "resourceType": 0}})", {},
         [](ax::ui::Widget& w) {
             EXPECT_TRUE(as<ax::ui::ImageView>(w).isScale9Enabled());
             // Nine-slice is on but neither scale9Width nor scale9Height is given, so each side
             // falls back to 80.
             EXPECT_EQ(w.getContentSize(), ax::Size(80, 80));
         }},
        {"image view: no nine-slice key turns it off", make<ax::ui::ImageView>, studio::ImageViewReader::getInstance(),
         R"({"scale9Width": 5})", {}, [](ax::ui::Widget& w) { EXPECT_FALSE(as<ax::ui::ImageView>(w).isScale9Enabled()); }},
        {"text: the older editor's text and size", make<ax::ui::Text>, studio::TextReader::getInstance(), R"({})", {},
         [](ax::ui::Widget& w) {
             // An empty record still sets a text and a size: the JSON form has defaults of its own
             // for missing keys.
             EXPECT_EQ(as<ax::ui::Text>(w).getString(), "Text Label");
             EXPECT_EQ(as<ax::ui::Text>(w).getFontSize(), 20);
         }},
        {"text: values of the wrong type read as the defaults", make<ax::ui::Text>, studio::TextReader::getInstance(),
         R"({"text": 12, "fontSize": "big", "touchScaleEnable": "yes", "hAlignment": 2.5})", {},
         [](ax::ui::Widget& w) {
             // A number where a text belongs, and a text where a number or a flag belongs, count
             // as missing, so the values are those of the empty record above.
             EXPECT_EQ(as<ax::ui::Text>(w).getString(), "Text Label");
             EXPECT_EQ(as<ax::ui::Text>(w).getFontSize(), 20);
             EXPECT_FALSE(as<ax::ui::Text>(w).isTouchScaleEnabled());
         }},
        {"text: an area needs both sides; alignments when present", make<ax::ui::Text>, studio::TextReader::getInstance(),
         R"({"text": "Hi", "areaWidth": 40, "vAlignment": 2})", {},
         [](ax::ui::Widget& w) {
             EXPECT_EQ(as<ax::ui::Text>(w).getString(), "Hi");
             // The width of 40 has no height beside it, so no area is set at all and the size
             // stays 0 x 0.
             EXPECT_EQ(as<ax::ui::Text>(w).getTextAreaSize(), ax::Size(0, 0));
             EXPECT_EQ(as<ax::ui::Text>(w).getLabel()->getVerticalAlignment(), ax::TextVAlignment::BOTTOM);
         }},
        {"panel: a solid background, 100 opaque, in the panel's colour", make<ax::ui::Layout>, studio::LayoutReader::getInstance(), R"({})", {},
         [](ax::ui::Widget& w) {
             auto& p = as<ax::ui::Layout>(w);
             // Even an empty record paints a background here; the binary form of the same panel
             // does not.
             EXPECT_EQ(p.getBackGroundColorType(), ax::ui::Layout::BackGroundColorType::SOLID);
             EXPECT_EQ(p.getBackGroundColorOpacity(), 100);
             EXPECT_EQ(p.getBackGroundColor(), Colour(150, 200, 255));
             EXPECT_EQ(p.getBackGroundStartColor(), Colour(255, 255, 255));
             EXPECT_EQ(p.getBackGroundColorVector(), ax::Vec2(0, -0.5F));
             EXPECT_EQ(p.getLayoutType(), ax::ui::Layout::Type::ABSOLUTE);
         }},
        {"panel: its layout type and an image tint from the common colour", make<ax::ui::Layout>, studio::LayoutReader::getInstance(),
         R"({"layoutType": 1, "colorR": 9, "opacity": 77, "bgColorR": 1, "colorType": 2,
             "backGroundImageData": {"path": "panel-90x60.png", "resourceType": 0}})", {},
         [](ax::ui::Widget& w) {
             auto& p = as<ax::ui::Layout>(w);
             EXPECT_EQ(p.getLayoutType(), ax::ui::Layout::Type::VERTICAL);
             EXPECT_EQ(p.getBackGroundColorType(), ax::ui::Layout::BackGroundColorType::GRADIENT);
             // Channels fall back one by one: bgColorR replaces the 150 with 1, while green and
             // blue keep the panel's 200 and 255.
             EXPECT_EQ(p.getBackGroundColor(), Colour(1, 200, 255));
             EXPECT_EQ(p.getBackGroundImageFileName(), kUi + "panel-90x60.png");
             ASSERT_NE(p.getBackGroundImage(), nullptr);
             // The image is tinted by the record's common colour, not by the background colour:
             // colorR gives 9 and the two missing channels are 255. Its opacity is likewise the
             // record's common one.
             EXPECT_EQ(p.getBackGroundImage()->getColor(), Colour(9, 255, 255));
             EXPECT_EQ(p.getBackGroundImage()->getOpacity(), 77);
         }},
        {"page view: its own default colours", make<ax::ui::PageView>, studio::PageViewReader::getInstance(), R"({})", {},
         [](ax::ui::Widget& w) {
             // Read through Layout, where the background belongs; the same empty record gave a
             // plain panel 150, 200, 255.
             EXPECT_EQ(as<ax::ui::Layout>(w).getBackGroundColor(), Colour(150, 150, 100));
             EXPECT_EQ(as<ax::ui::Layout>(w).getBackGroundEndColor(), Colour(255, 150, 100));
         }},
        {"scroll view: its colours, a 200 x 200 inner size, vertical", make<ax::ui::ScrollView>, studio::ScrollViewReader::getInstance(),
         R"({})", {},
         [](ax::ui::Widget& w) {
             auto& s = as<ax::ui::ScrollView>(w);
             EXPECT_EQ(s.getBackGroundColor(), Colour(255, 150, 100));
             EXPECT_EQ(s.getInnerContainerSize(), ax::Size(200, 200));
             EXPECT_EQ(s.getDirection(), ax::ui::ScrollView::Direction::VERTICAL);
             EXPECT_FALSE(s.isBounceEnabled());
         }},
        {"scroll view: a direction number is truncated", make<ax::ui::ScrollView>, studio::ScrollViewReader::getInstance(),
         R"({"direction": 2.7, "bounceEnable": true})", {},
         [](ax::ui::Widget& w) {
             // 2.7 becomes 2, which is horizontal; rounding would give 3.
             EXPECT_EQ(as<ax::ui::ScrollView>(w).getDirection(), ax::ui::ScrollView::Direction::HORIZONTAL);
             EXPECT_TRUE(as<ax::ui::ScrollView>(w).isBounceEnabled());
         }},
        {"list view: its colours, a row at the top", make<ax::ui::ListView>, studio::ListViewReader::getInstance(), R"({})", {},
         [](ax::ui::Widget& w) {
             auto& l = as<ax::ui::ListView>(w);
             EXPECT_EQ(l.getBackGroundColor(), Colour(150, 150, 255));
             // Without a direction key a list view becomes a row, whereas the scroll view above
             // becomes a column.
             EXPECT_EQ(l.getDirection(), ax::ui::ScrollView::Direction::HORIZONTAL);
             EXPECT_EQ(l.getGravity(), ax::ui::ListView::Gravity::TOP);
             EXPECT_EQ(l.getItemMargin(), 0);
         }},
        {"list view: a column with its gravity and margin", make<ax::ui::ListView>, studio::ListViewReader::getInstance(),
         R"({"direction": 1, "gravity": 2, "itemMargin": 6.5})", {},
         [](ax::ui::Widget& w) {
             auto& l = as<ax::ui::ListView>(w);
             EXPECT_EQ(l.getDirection(), ax::ui::ScrollView::Direction::VERTICAL);
             // With direction 1 the list is a column, and gravity 2 centres its items across it.
             EXPECT_EQ(l.getGravity(), ax::ui::ListView::Gravity::CENTER_HORIZONTAL);
             // 6.5 has an exact binary form, so comparing floats for equality is sound here.
             EXPECT_EQ(l.getItemMargin(), 6.5F);
         }},
        {"radio button: only the common keys, no images", make<ax::ui::RadioButton>, studio::RadioButtonReader::getInstance(),
         R"({"name": "r", "backGroundBoxData": {"path": "panel-90x60.png", "resourceType": 0}})", {},
         [](ax::ui::Widget& w) {
             EXPECT_EQ(w.getName(), "r");
             // The record does name a background image, so the empty name shows that this reader
             // passes over image keys in JSON. The name check shows that the record was read at
             // all.
             EXPECT_EQ(as<ax::ui::RadioButton>(w).getImageName(ax::ui::AbstractCheckButton::BACKGROUND), "");
         }},
        {"button: a title of the wrong type is not set", make<ax::ui::Button>, studio::ButtonReader::getInstance(),
         R"({"text": ["Quit"], "fontSize": 9})", {},
         [](ax::ui::Widget& w) {
             // The title is a list and not a text, so none is set. The font size in the same
             // record is still applied, which the next check reads from the label.
             EXPECT_EQ(as<ax::ui::Button>(w).getTitleText(), "");
             EXPECT_EQ(as<ax::ui::Button>(w).getTitleLabel()->getSystemFontSize(), 9);
         }},
    };
    for (const Case& c : cases) {
        run(c);
    }
}

TEST_F(LegacyReadsTest, BinaryRecordsReadAsTheirReadersSay) {
    const Case cases[] = {
        {"button without children: a white title", make<ax::ui::Button>, studio::ButtonReader::getInstance(), nullptr, record({}),
         [](ax::ui::Widget& w) {
             // The title colour is set even when no key mentions it, with 255 for each missing
             // channel, so a label exists after an empty record.
             ASSERT_NE(as<ax::ui::Button>(w).getTitleLabel(), nullptr);
             EXPECT_EQ(as<ax::ui::Button>(w).getTitleLabel()->getTextColor(), ax::Color4B(255, 255, 255, 255));
         }},
        {"nine-slice button: insets and size after the pass", make<ax::ui::Button>, studio::ButtonReader::getInstance(), nullptr,
         record({key("scale9Width", "70"), key("capInsetsX", "2"), key("scale9Enable", "1"), key("scale9Height", "30"),
                 key("text", "Go"), key("textColorG", "9"), key("width", "10"), key("height", "10")}),
         [](ax::ui::Widget& w) {
             auto& b = as<ax::ui::Button>(w);
             EXPECT_TRUE(b.isScale9Enabled());
             // The size keys come before and after scale9Enable, so their order must not matter:
             // 70 x 30 is applied once all keys are read and wins over the record's own 10 x 10.
             EXPECT_EQ(b.getContentSize(), ax::Size(70, 30));
             EXPECT_EQ(b.getTitleText(), "Go");
             // Only the green channel is in the record; red and blue come out as 255.
             EXPECT_EQ(b.getTitleLabel()->getTextColor(), ax::Color4B(255, 9, 255, 255));
         }},
        {"plain button: its size is the record's, not the nine-slice size", make<ax::ui::Button>, studio::ButtonReader::getInstance(),
         nullptr, record({key("ignoreSize", "0"), key("scale9Width", "70"), key("scale9Height", "30"), key("width", "10"),
                          key("height", "12")}),
         [](ax::ui::Widget& w) { EXPECT_EQ(w.getContentSize(), ax::Size(10, 12)); }},
        {"image view: common keys, the derived ones and its image", make<ax::ui::ImageView>, studio::ImageViewReader::getInstance(), nullptr,
         record({key("name", ""), key("x", "4"), key("opacity", "90"), key("colorR", "20"), key("flipX", "1"),
                 key("anchorPointX", "0.25"), image("fileNameData", "pic.png", "0")}),
         [](ax::ui::Widget& w) {
             // An empty name is replaced by "default" and not kept empty.
             EXPECT_EQ(w.getName(), "default");
             // y is missing and reads as 0, so one coordinate is enough to place the widget.
             EXPECT_EQ(w.getPosition(), ax::Vec2(4, 0));
             EXPECT_EQ(w.getOpacity(), 90);
             // The common colour falls back to 255 for each missing channel, so one key tints the
             // widget without blacking out the others.
             EXPECT_EQ(w.getColor(), Colour(20, 255, 255));
             EXPECT_TRUE(w.isFlippedX());
             EXPECT_EQ(w.getAnchorPoint().x, 0.25F);
             EXPECT_EQ(as<ax::ui::ImageView>(w).getImageFileName(), kUi + "pic.png");
         }},
        {"image view: the record's size comes after its nine-slice size", make<ax::ui::ImageView>,
         studio::ImageViewReader::getInstance(), nullptr,
         record({key("scale9Enable", "1"), key("ignoreSize", "0"), key("scale9Width", "33"), key("scale9Height", "44"),
                 key("width", "20"), key("height", "10"), key("capInsetsX", "3")}),
         [](ax::ui::Widget& w) {
             EXPECT_TRUE(as<ax::ui::ImageView>(w).isScale9Enabled());
             // The reverse of the nine-slice button: here the record's 20 x 10 is applied after
             // the nine-slice 33 x 44 and therefore stays.
             EXPECT_EQ(w.getContentSize(), ax::Size(20, 10));
         }},
        {"text: its keys; the font in the file's folder without a test", make<ax::ui::Text>, studio::TextReader::getInstance(), nullptr,
         record({key("text", "Hello"), key("fontSize", "17"), key("fontName", "f.ttf"), key("areaWidth", "50"),
                 key("areaHeight", "20"), key("hAlignment", "2"), key("vAlignment", "9"), key("touchScaleEnable", "1")}),
         [](ax::ui::Widget& w) {
             auto& t = as<ax::ui::Text>(w);
             EXPECT_EQ(t.getString(), "Hello");
             EXPECT_EQ(t.getFontSize(), 17);
             // Both sides are given here, so the area takes effect, unlike the JSON case that has
             // just a width.
             EXPECT_EQ(t.getTextAreaSize(), ax::Size(50, 20));
             EXPECT_EQ(t.getLabel()->getHorizontalAlignment(), ax::TextHAlignment::RIGHT);
             EXPECT_EQ(t.getLabel()->getVerticalAlignment(), ax::TextVAlignment::TOP);  // 9 is no alignment
             EXPECT_TRUE(t.isTouchScaleEnabled());
         }},
        {"panel: colours, gradient, layout type and the image tint", make<ax::ui::Layout>, studio::LayoutReader::getInstance(), nullptr,
         record({key("clipAble", "1"), key("colorType", "2"), key("bgStartColorR", "7"), key("bgEndColorB", "8"),
                 key("bgColorG", "5"), key("vectorX", "1"), key("bgColorOpacity", "60"), key("layoutType", "2"),
                 key("colorR", "30"), key("opacity", "40"), image("backGroundImageData", "panel-90x60.png", "0")}),
         [](ax::ui::Widget& w) {
             auto& p = as<ax::ui::Layout>(w);
             EXPECT_TRUE(p.isClippingEnabled());
             EXPECT_EQ(p.getBackGroundColorType(), ax::ui::Layout::BackGroundColorType::GRADIENT);
             // In the binary form a missing background channel reads as 0, not as the JSON form's
             // default: one key per colour gives 7, 0, 0 here, then 0, 0, 8 and 0, 5, 0.
             EXPECT_EQ(p.getBackGroundStartColor(), Colour(7, 0, 0));
             EXPECT_EQ(p.getBackGroundEndColor(), Colour(0, 0, 8));
             EXPECT_EQ(p.getBackGroundColor(), Colour(0, 5, 0));
             // vectorY is missing and gives 0, where the JSON form falls back to -0.5.
             EXPECT_EQ(p.getBackGroundColorVector(), ax::Vec2(1, 0));
             EXPECT_EQ(p.getBackGroundColorOpacity(), 60);
             EXPECT_EQ(p.getLayoutType(), ax::ui::Layout::Type::HORIZONTAL);
             ASSERT_NE(p.getBackGroundImage(), nullptr);
             // The tint follows the common colour, whose missing channels are 255, although the
             // background colours of the same record use 0.
             EXPECT_EQ(p.getBackGroundImage()->getColor(), Colour(30, 255, 255));
             EXPECT_EQ(p.getBackGroundImage()->getOpacity(), 40);
         }},
        {"scroll view: direction, bounce, inner size", make<ax::ui::ScrollView>, studio::ScrollViewReader::getInstance(), nullptr,
         record({key("direction", "2"), key("bounceEnable", "1"), key("innerWidth", "300"), key("innerHeight", "400")}),
         [](ax::ui::Widget& w) {
             auto& s = as<ax::ui::ScrollView>(w);
             EXPECT_EQ(s.getDirection(), ax::ui::ScrollView::Direction::HORIZONTAL);
             EXPECT_TRUE(s.isBounceEnabled());
             // Both sides are larger than the view, so the inner size is taken as written.
             EXPECT_EQ(s.getInnerContainerSize(), ax::Size(300, 400));
         }},
        {"list view: gravity and margin", make<ax::ui::ListView>, studio::ListViewReader::getInstance(), nullptr,
         record({key("direction", "1"), key("gravity", "5"), key("itemMargin", "7.5")}),
         [](ax::ui::Widget& w) {
             auto& l = as<ax::ui::ListView>(w);
             EXPECT_EQ(l.getDirection(), ax::ui::ScrollView::Direction::VERTICAL);
             // Gravity 5 is stored as written although the list is a column; the reader does not
             // match it against the direction.
             EXPECT_EQ(l.getGravity(), ax::ui::ListView::Gravity::CENTER_VERTICAL);
             EXPECT_EQ(l.getItemMargin(), 7.5F);
         }},
        {"check box: the common keys once, and its images", make<ax::ui::CheckBox>, studio::CheckBoxReader::getInstance(), nullptr,
         record({key("tag", "3"), key("colorB", "4"), image("frontCrossData", "cross.png", "0"),
                 image("backGroundBoxData", "ab", "0"), image("backGroundBoxSelectedData", "sel.png", "7")}),
         [](ax::ui::Widget& w) {
             auto& b = as<ax::ui::CheckBox>(w);
             EXPECT_EQ(b.getTag(), 3);
             // Two channels are missing and stay at 255. A common colour applied from an
             // incomplete record would show up here as a 0.
             EXPECT_EQ(b.getColor(), Colour(255, 255, 4));
             EXPECT_EQ(b.getImageName(ax::ui::AbstractCheckButton::CROSS), kUi + "cross.png");
             // A name of two characters or fewer, or a type past 1, names nothing.
             EXPECT_EQ(b.getImageName(ax::ui::AbstractCheckButton::BACKGROUND), "");
             EXPECT_EQ(b.getImageName(ax::ui::AbstractCheckButton::SELECTED_BACKGROUND), "");
         }},
    };
    for (const Case& c : cases) {
        run(c);
    }
}

// The three forms of one scroll view (10 x 10) without an inner size, and of a panel without
// background keys, end in different widgets: each form has its own defaults.
TEST_F(LegacyReadsTest, TheXmlJsonAndBinaryFormsDifferInTheirDefaults) {
    studio::ScrollViewReader* reader = studio::ScrollViewReader::getInstance();
    ax::Node* root = loadXml(layout("NodeObjectData", "",
                                    R"(<Children><AbstractNodeData Name="s" ctype="ScrollViewObjectData"><Size X="10" Y="10"/>)"
                                    R"(</AbstractNodeData><AbstractNodeData Name="p" ctype="PanelObjectData"><Size X="10" Y="10"/>)"
                                    R"(</AbstractNodeData></Children>)"));
    ASSERT_NE(root, nullptr);
    auto* fromXml = dynamic_cast<ax::ui::ScrollView*>(root->getChildByName("s"));
    ASSERT_NE(fromXml, nullptr);
    ax::ui::ScrollView* fromJson = ax::ui::ScrollView::create();
    // The temporary document lives until the end of this statement, which is long enough for the
    // reader to finish with it.
    reader->applyJsonOptions(fromJson, parse(R"({"width": 10, "height": 10})"), "");
    ax::ui::ScrollView* fromBinary = ax::ui::ScrollView::create();
    reader->applyBinaryOptions(fromBinary, record({key("width", "10"), key("height", "10")}), "");
    // All three views are 10 x 10 and none gives an inner size, so the numbers below are purely
    // the defaults of each form.
    EXPECT_EQ(fromXml->getInnerContainerSize(), ax::Size(200, 300));
    EXPECT_EQ(fromJson->getInnerContainerSize(), ax::Size(200, 200));
    EXPECT_EQ(fromBinary->getInnerContainerSize(), ax::Size(10, 10));  // (0, 0), never smaller than the view

    auto* panelXml = dynamic_cast<ax::ui::Layout*>(root->getChildByName("p"));
    ASSERT_NE(panelXml, nullptr);
    ax::ui::Layout* panelJson = ax::ui::Layout::create();
    // An empty object still goes through the reader, so the panel gets the JSON defaults and not
    // those of a freshly created widget.
    studio::LayoutReader::getInstance()->applyJsonOptions(panelJson, parse("{}"), "");
    ax::ui::Layout* panelBinary = ax::ui::Layout::create();
    studio::LayoutReader::getInstance()->applyBinaryOptions(panelBinary, record({}), "");
    // The XML form agrees with the JSON form in the vector but not in the type or the opacity: no
    // background at 255 against a solid one at 100.
    EXPECT_EQ(panelXml->getBackGroundColorType(), ax::ui::Layout::BackGroundColorType::NONE);
    EXPECT_EQ(panelXml->getBackGroundColorOpacity(), 255);
    EXPECT_EQ(panelXml->getBackGroundColorVector(), ax::Vec2(0, -0.5F));
    EXPECT_EQ(panelJson->getBackGroundColorType(), ax::ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panelJson->getBackGroundColorOpacity(), 100);
    EXPECT_EQ(panelJson->getBackGroundColorVector(), ax::Vec2(0, -0.5F));
    EXPECT_EQ(panelBinary->getBackGroundColorType(), ax::ui::Layout::BackGroundColorType::NONE);
    // Compared with a fresh panel and not with a number, because the binary reader leaves the
    // opacity alone when its key is missing; the test then holds whatever the engine's default is.
    EXPECT_EQ(panelBinary->getBackGroundColorOpacity(), ax::ui::Layout::create()->getBackGroundColorOpacity());
    // The vector is different from the opacity: it is set even without its keys, to 0, 0.
    EXPECT_EQ(panelBinary->getBackGroundColorVector(), ax::Vec2(0, 0));

    // A tab control table without header sizes gives 0 x 0 headers, the editor's source 50 x 20.
    const std::vector<uint8_t> table = studiotest::tableWith(TabControlReader::spec(), {TabControlReader::tabItems});
    auto* control = dynamic_cast<ax::ui::TabControl*>(
        TabControlReader::getInstance()->createNodeFromOptions(studiotest::rootTable(table)));
    ASSERT_NE(control, nullptr);
    // Zero is taken as written and not replaced by the size of a header texture, as the flag
    // checked last is off.
    EXPECT_EQ(control->getHeaderWidth(), 0);
    EXPECT_EQ(control->getHeaderHeight(), 0);
    EXPECT_FALSE(control->isIgnoreHeaderTextureSize());
}

}  // namespace studiotest_legacy_reads
