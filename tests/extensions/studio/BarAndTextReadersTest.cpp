// The bar and text readers: layout sources compiled and loaded against the widgets built in code,
// the defaults that differ between the editor's XML, the options table and the two older forms,
// and the records those older forms hold, built in memory.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "2d/Label.h"
#include "2d/SpriteFrame.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "WidgetChecks.h"
#include "ReaderTables.h"
#include "StudioScene.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "studio/BarReaders.h"
#include "LanguageFile.h"
#include "support/TempFolder.h"
#include "studio/LocalizationManager.h"
#include "studio/TextReaders.h"
#include "ui/Scale9Sprite.h"

namespace studiotest_bar_text_readers {

using studiotest::layout;
namespace format = studio::format;
using studio::LegacyBinaryNode;

// Ends in a slash because file names are appended to it directly. It serves in two ways: joined to
// a name it gives the full path written into a layout source, and alone it is the folder handed to
// the legacy readers, whose records hold only local names.
const std::string kUi = std::string(VANDREL_SOURCE_DIR) + "tests/data/ui/";
const std::string kFonts = VANDREL_FONTS_DIR;

// Shared fixture for the reader tests. It wraps one node's XML in a complete layout, loads it, and
// returns the resulting widget by name, so that a test can set it beside a widget built by hand.
class BarAndTextReadersTest : public studiotest::StudioScene {
protected:
    // The base class tears down first, so the font caches are emptied only after the scene's own
    // cleanup has run.
    void TearDown() override {
        studiotest::StudioScene::TearDown();
        // The font caches are the process's; a test leaves none of its fonts behind.
        ax::FontAtlasCache::purgeCachedData();
        // This is a second cache, apart from the atlases: it holds the parsed bitmap-font
        // descriptions. Clearing just one of the two would let a font loaded by one test still be
        // found by the next.
        ax::FontFNT::purgeCachedData();
    }
    // The nodes under test are children of a plain root node. A child that its reader refuses
    // therefore shows up as a name missing below a root that still exists, which is what the test
    // of broken rich text markup looks for.
    ax::Node* loadRoot(const std::string& children) {
        return loadXml(layout("NodeObjectData", "", "<Children>" + children + "</Children>"));
    }
    // The ctype in the source selects the reader, and W is the widget class expected from it. A
    // missing node and a node of another class both come back as null, so each caller must check
    // the result before using it. The attributes go into the tag as they stand, so markup
    // characters inside a value have to be escaped already.
    template <typename W>
    W* loadOne(const std::string& ctype, const std::string& attributes, const std::string& inner) {
        ax::Node* root = loadRoot("<AbstractNodeData Name=\"it\" ctype=\"" + ctype + "\" " + attributes + ">" + inner +
                                  "</AbstractNodeData>");
        // An EXPECT and not an ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns a pointer. The null root is handled on the next line
        // instead.
        EXPECT_NE(root, nullptr);
        return root ? dynamic_cast<W*>(root->getChildByName("it")) : nullptr;
    }
    // A sprite frame of the given image under `name` in the frame cache.
    void addFrame(const std::string& name, const std::string& file) {
        // The frame spans the whole texture, so a widget showing the frame has the same renderer
        // size as one that loaded the file. That lets frame cases and file cases share one
        // expected size. The ASSERT below leaves only this helper; the calling test goes on.
        ax::Texture2D* texture = director->getTextureCache()->addImage(file);
        ASSERT_NE(texture, nullptr);
        ax::SpriteFrameCache::getInstance()->addSpriteFrame(
            ax::SpriteFrame::createWithTexture(texture, ax::Rect(ax::Vec2::ZERO, texture->getContentSize())), name);
    }
};

// The hand-built widgets repeat these numbers as size (120, 20) and position (5, 6). Change them
// here and every expectation written with those literals has to change too.
const std::string kPlace = R"(<Size X="120" Y="20"/><Position X="5" Y="6"/>)";

// A legacy binary record: key, value and children.
LegacyBinaryNode entry(std::string key, std::string value, std::vector<LegacyBinaryNode> children = {}) {
    // The parts are taken by value and moved in, so nested calls can build a whole record tree
    // from temporaries without copying the subtrees.
    return LegacyBinaryNode{std::move(key), std::move(value), std::move(children)};
}
// A legacy binary image entry: its name first, its type third.
LegacyBinaryNode imageEntry(const std::string& key, const std::string& name, const std::string& type) {
    // The empty plistFile entry is there to hold the second place, which keeps the type third.
    // Dropping it would move the type up one place.
    return entry(key, "", {entry("path", name), entry("plistFile", ""), entry("resourceType", type)});
}

// Parse failures are reported with the offending text but do not stop the test. The document is
// returned by move, since a rapidjson document cannot be copied.
rapidjson::Document parsed(const char* text) {
    rapidjson::Document document;
    document.Parse(text);
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

// --- Loading bar -------------------------------------------------------------------------------

TEST_F(BarAndTextReadersTest, LoadingBarSourcesLoadAsTheBarBuiltInCode) {
    // The frame has to be in the cache before the cases run, because two of them name
    // bar-frame.png and nothing else supplies it. Its pixels come from the 200x16 image, so those
    // cases expect {200, 16} like the ones that name the file.
    addFrame("bar-frame.png", kUi + "loading-200x16.png");
    const std::string file = "<ImageFileData Type=\"Normal\" Path=\"" + kUi + "loading-200x16.png\"/>";
    struct Case {
        // Each row pairs source text with the state it must produce, not with the raw value: a
        // ProgressInfo of -5 is listed as percent 0 and 250 as 100. The same expected values are
        // then used to build the comparison bar.
        const char* what;
        std::string attributes;
        std::string inner;
        float percent;
        ax::ui::LoadingBar::Direction direction;
        ax::Size image;  // the texture the bar shows, zero for none
    };
    // The direction rows show that the ProgressType comparison is exact: left_to_right in lower
    // case is not recognised as Left_To_Right, so it counts as filling from the right. The last
    // two rows show that an image that can't be found and an absent element give the same result.
    const Case cases[] = {
        {"no ProgressInfo: the table's 80", "", file, 80, ax::ui::LoadingBar::Direction::LEFT, {200, 16}},
        {"from the right, 30 %", R"(ProgressType="Right_To_Left" ProgressInfo="30")", file, 30,
         ax::ui::LoadingBar::Direction::RIGHT, {200, 16}},
        {"any ProgressType but Left_To_Right fills from the right", R"(ProgressType="left_to_right")", file, 80,
         ax::ui::LoadingBar::Direction::RIGHT, {200, 16}},
        {"-5 is 0", R"(ProgressInfo="-5")", file, 0, ax::ui::LoadingBar::Direction::LEFT, {200, 16}},
        {"250 is 100", R"(ProgressInfo="250")", file, 100, ax::ui::LoadingBar::Direction::LEFT, {200, 16}},
        {"text that is no number is 0", R"(ProgressInfo="half")", file, 0, ax::ui::LoadingBar::Direction::LEFT,
         {200, 16}},
        {"a plain name that is a loaded frame shows the frame", "", R"(<ImageFileData Type="Normal" Path="bar-frame.png"/>)",
         80, ax::ui::LoadingBar::Direction::LEFT, {200, 16}},
        {"the frame under its own type", "", R"(<ImageFileData Type="PlistSubImage" Path="bar-frame.png"/>)", 80,
         ax::ui::LoadingBar::Direction::LEFT, {200, 16}},
        {"neither file nor frame: no image, no error", "", R"(<ImageFileData Type="Normal" Path="nowhere.png"/>)", 80,
         ax::ui::LoadingBar::Direction::LEFT, {0, 0}},
        {"no image element at all", "", "", 80, ax::ui::LoadingBar::Direction::LEFT, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* loaded = loadOne<ax::ui::LoadingBar>("LoadingBarObjectData", c.attributes, kPlace + c.inner);
        ASSERT_NE(loaded, nullptr);
        ax::ui::LoadingBar* built = ax::ui::LoadingBar::create();
        // A zero size marks the cases without an image. The comparison bar then loads nothing
        // either, so the two bars are compared in the same empty state.
        if (c.image.width > 0) {
            built->loadImage(kUi + "loading-200x16.png");
        }
        built->setDirection(c.direction);
        built->setPercent(c.percent);
        built->setName("it");
        built->setAnchorPoint(ax::Vec2(0, 0));
        built->setPosition(ax::Vec2(5, 6));
        // A widget that ignores its size takes it from its content, so the flag must be cleared
        // before the size is set, or the 120x20 would not hold.
        built->setIgnoreSize(false);
        built->setContentSize(ax::Size(120, 20));
        studiotest::expectSameWidget(*loaded, *built);
        EXPECT_EQ(loaded->getPercent(), built->getPercent());
        EXPECT_EQ(loaded->getDirection(), built->getDirection());
        // The renderer size is that of the texture, not of the widget. It stays at 200x16 although
        // the bar is laid out at 120x20, which makes it a check that the right image was found.
        EXPECT_EQ(loaded->getRendererSize(), c.image);
        EXPECT_FALSE(loaded->isScale9Enabled());
    }
}

// Builds the options table by hand with the percent left out, so that the reader has to fall back
// on the table's default. The legacy forms differ: JSON without a percent gives 100, and a binary
// record leaves the bar's value alone.
TEST_F(BarAndTextReadersTest, ALoadingBarTableWithoutPercentFillsEightyPercent) {
    flatbuffers::FlatBufferBuilder builder;
    // FlatBuffers does not allow one table to be written inside another, so the image record must
    // be finished before StartTable. Only its offset is stored in the outer table.
    const auto image = format::writeResourceData(builder, format::ResourceValues{});
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(studio::LoadingBarReader::textureData), image);
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    // The table is a view into the builder's own memory. It can be read only after Finish, and
    // only while the builder is alive.
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    auto* bar = dynamic_cast<ax::ui::LoadingBar*>(studio::LoadingBarReader::getInstance()->createNodeFromOptions(table));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPercent(), 80);
    EXPECT_EQ(bar->getDirection(), ax::ui::LoadingBar::Direction::LEFT);
}

// Covers the JSON form, whose defaults are its own: a missing percent means a full bar, where the
// options table gives 80.
TEST_F(BarAndTextReadersTest, LegacyLoadingBarsReadTheirOwnDefaults) {
    struct Case {
        const char* what;
        const char* json;
        float percent;
        bool scale9;
        ax::Rect insets;
        ax::Size size;
    };
    // In the nine-slice row only capInsetsX is given, so the expected insets are {2, 0, 1, 1}: x
    // from the record, y 0, width and height 1. That row has no width or height key, so with
    // ignoreSize false the bar ends up with size zero.
    const Case cases[] = {
        {"no percent: full", R"({"textureData": {"path": "loading-200x16.png"}, "ignoreSize": false, "width": 90,
            "height": 10})", 100, false, {}, {90, 10}},
        {"a percent of the wrong type reads as full", R"({"percent": "40"})", 100, false, {}, {0, 0}},
        {"nine-slice with insets of width and height 1 by default",
         R"({"textureData": {"path": "loading-200x16.png"}, "scale9Enable": true, "capInsetsX": 2, "percent": 25,
            "direction": 1, "ignoreSize": false})", 25, true, {2, 0, 1, 1}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const rapidjson::Document record = parsed(c.json);
        ax::ui::LoadingBar* bar = ax::ui::LoadingBar::create();
        studio::LoadingBarReader::getInstance()->applyJsonOptions(bar, record, kUi);
        EXPECT_EQ(bar->getPercent(), c.percent);
        EXPECT_EQ(bar->isScale9Enabled(), c.scale9);
        // The insets are compared only for nine-slice bars, so the empty rectangles in the other
        // rows are fillers and not expectations.
        if (c.scale9) {
            EXPECT_EQ(bar->getCapInsets(), c.insets);
        }
        EXPECT_EQ(bar->getContentSize(), c.size);
    }
    // The path holds just a file name. The bar can show a 200x16 image only if the reader joined
    // that name to the folder passed as its last argument.
    const rapidjson::Document image = parsed(R"({"textureData": {"path": "loading-200x16.png", "resourceType": 0}})");
    ax::ui::LoadingBar* bar = ax::ui::LoadingBar::create();
    studio::LoadingBarReader::getInstance()->applyJsonOptions(bar, image, kUi);
    EXPECT_EQ(bar->getRendererSize(), ax::Size(200, 16)) << "a local name is found in the legacy file's folder";
}

TEST_F(BarAndTextReadersTest, LegacyBinaryLoadingBarRecordsApplyTheirKeys) {
    // In this form every value is text, flags and numbers alike: "1" switches nine-slice on, "1"
    // as direction means filling from the right, and "35" becomes the percent.
    const LegacyBinaryNode record = entry(
        "options", "",
        {entry("name", "bar"), entry("width", "150"), entry("height", "12"), entry("x", "7"),
         imageEntry("textureData", "loading-200x16.png", "0"), entry("direction", "1"), entry("percent", "35"),
         entry("scale9Enable", "1"), entry("capInsetsX", "3"), entry("capInsetsWidth", "9")});
    ax::ui::LoadingBar* bar = ax::ui::LoadingBar::create();
    studio::LoadingBarReader::getInstance()->applyBinaryOptions(bar, record, kUi);
    EXPECT_EQ(bar->getName(), "bar");
    EXPECT_EQ(bar->getPercent(), 35);
    EXPECT_EQ(bar->getDirection(), ax::ui::LoadingBar::Direction::RIGHT);
    EXPECT_TRUE(bar->isScale9Enabled());
    EXPECT_EQ(bar->getCapInsets().origin.x, 3);
    EXPECT_EQ(bar->getContentSize(), ax::Size(150, 12));
    EXPECT_EQ(bar->getPosition().x, 7);
    // A record without a percent keeps the bar's own.
    ax::ui::LoadingBar* other = ax::ui::LoadingBar::create();
    // 42 is neither a default seen in the other forms (80 or 100) nor the 0 of unreadable text. If
    // it survives, the reader did not write a percent at all, rather than writing one that happens
    // to match.
    other->setPercent(42);
    studio::LoadingBarReader::getInstance()->applyBinaryOptions(other, entry("options", "", {entry("name", "b")}), kUi);
    EXPECT_EQ(other->getPercent(), 42);
}

// --- Slider ------------------------------------------------------------------------------------

std::string sliderImages(const std::string& ballType, const std::string& ballPath) {
    // Only the normal knob varies, so a case can point it at a frame that isn't loaded while the
    // track, the filled part and the pressed knob stay valid. No element is written for the
    // disabled knob.
    return "<BackGroundData Type=\"Normal\" Path=\"" + kUi + "slider-bar.png\"/>" +
           "<ProgressBarData Type=\"Normal\" Path=\"" + kUi + "slider-progress.png\"/>" +
           "<BallNormalData Type=\"" + ballType + "\" Path=\"" + ballPath + "\"/>" +
           "<BallPressedData Type=\"Normal\" Path=\"" + kUi + "slider-ball.png\"/>";
}

TEST_F(BarAndTextReadersTest, SliderSourcesLoadAsTheSliderBuiltInCode) {
    // The shown column stands for two states at once: the single DisplayState attribute drives
    // both the bright look and whether the slider is enabled.
    struct Case {
        const char* what;
        std::string attributes;
        std::string inner;
        int32_t percent;
        bool shown;
        bool ball;  // the normal knob image loaded
    };
    const std::string ball = kUi + "slider-ball.png";
    // A source without PercentInfo gives 0, while an options table without the field gives 50, as
    // the next test shows. The two defaults must not be merged. DisplayState is matched exactly,
    // so "true" in lower case turns the slider off just as "False" does.
    const Case cases[] = {
        {"no PercentInfo stores 0, not the table's 50", "", sliderImages("Normal", ball), 0, true, true},
        {"PercentInfo 50 reads back as 50", R"(PercentInfo="50")", sliderImages("Normal", ball), 50, true, true},
        {"150 ends at the maximum", R"(PercentInfo="150")", sliderImages("Normal", ball), 100, true, true},
        {"dimmed and disabled", R"(DisplayState="False" PercentInfo="20")", sliderImages("Normal", ball), 20, false,
         true},
        {"DisplayState other than True is off", R"(DisplayState="true")", sliderImages("Normal", ball), 0, false, true},
        {"a knob frame not in the cache: no knob, the rest loads", "", sliderImages("PlistSubImage", "no-ball.png"), 0,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* loaded = loadOne<ax::ui::Slider>("SliderObjectData", c.attributes, kPlace + c.inner);
        ASSERT_NE(loaded, nullptr);
        ax::ui::Slider* built = ax::ui::Slider::create();
        built->loadBarImage(kUi + "slider-bar.png");
        // For the missing frame the comparison slider goes without a normal knob too, but still
        // gets its pressed knob. One failed image must not keep the others from loading.
        if (c.ball) {
            built->loadBallNormalImage(ball);
        }
        built->loadBallPressedImage(ball);
        built->loadProgressBarImage(kUi + "slider-progress.png");
        built->setBright(c.shown);
        built->setEnabled(c.shown);
        built->setName("it");
        built->setAnchorPoint(ax::Vec2(0, 0));
        built->setPosition(ax::Vec2(5, 6));
        built->setIgnoreSize(false);
        built->setContentSize(ax::Size(120, 20));
        // The percent is set once the track has its final length, because the knob's place is a
        // share of that length.
        built->setPercent(c.percent);
        studiotest::expectSameWidget(*loaded, *built);
        EXPECT_EQ(loaded->getPercent(), built->getPercent());
        EXPECT_EQ(loaded->isBright(), built->isBright());
        EXPECT_EQ(loaded->isEnabled(), built->isEnabled());
        EXPECT_EQ(loaded->getRendererSize(), built->getRendererSize());
        // The size of the knob's renderer tells whether an image was loaded into it. In the case
        // without a knob both sliders must report the same size for a renderer that was given no
        // image.
        EXPECT_EQ(loaded->getSlidBallNormalRenderer()->getContentSize(), built->getSlidBallNormalRenderer()->getContentSize());
        EXPECT_EQ(loaded->getProgressBarRenderer()->getContentSize(), built->getProgressBarRenderer()->getContentSize());
        EXPECT_FALSE(loaded->isScale9Enabled());
    }
}

TEST_F(BarAndTextReadersTest, ASliderTableWithoutPercentIsAtFiftyAndEnabled) {
    flatbuffers::FlatBufferBuilder builder;
    std::vector<flatbuffers::Offset<flatbuffers::Table>> images;
    // The slider's reader needs all five images present, even if they are empty, so five default
    // records are written first. Nothing else goes into the table, which leaves percent and state
    // to their defaults.
    for (int i = 0; i < 5; ++i) {
        images.push_back(format::writeResourceData(builder, format::ResourceValues{}));
    }
    const auto start = builder.StartTable();
    for (int i = 0; i < 5; ++i) {
        // Counts up from barFileNameData, so this relies on the five image fields having
        // consecutive numbers. Renumbering them in the reader would put the images into other
        // fields here.
        builder.AddOffset(format::slot(studio::SliderReader::barFileNameData + i), images[i]);
    }
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    auto* slider = dynamic_cast<ax::ui::Slider*>(studio::SliderReader::getInstance()->createNodeFromOptions(table));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getPercent(), 50);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_TRUE(slider->isBright());
}

TEST_F(BarAndTextReadersTest, LegacySlidersReadTheirOwnDefaults) {
    // The record turns nine-slice on but has no length key, so the width checked below can only be
    // the reader's fallback of 290. The missing percent reads as 0, not as the 50 of the options
    // table.
    const rapidjson::Document nineSlice =
        parsed(R"({"scale9Enable": true, "height": 20, "barFileNameData": {"path": "slider-bar.png"}})");
    ax::ui::Slider* slider = ax::ui::Slider::create();
    studio::SliderReader::getInstance()->applyJsonOptions(slider, nineSlice, kUi);
    EXPECT_EQ(slider->getContentSize().width, 290) << "a nine-slice track without length";
    EXPECT_EQ(slider->getPercent(), 0);

    const rapidjson::Document plain = parsed(R"({"percent": 30, "ballNormalData": {"path": "slider-ball.png"}})");
    ax::ui::Slider* other = ax::ui::Slider::create();
    studio::SliderReader::getInstance()->applyJsonOptions(other, plain, kUi);
    EXPECT_EQ(other->getPercent(), 30);
    // 24x24 is the knob image's own size, so this proves that the local name was resolved against
    // the folder and the image loaded.
    EXPECT_EQ(other->getSlidBallNormalRenderer()->getContentSize(), ax::Size(24, 24));

    // The percent stands before the image entries here and must still be 64 at the end: loading
    // the images afterwards may not reset it.
    const LegacyBinaryNode record =
        entry("options", "",
              {entry("name", "s"), entry("scale9Enable", "1"), entry("length", "180"), entry("height", "14"),
               entry("percent", "64"), imageEntry("barFileNameData", "slider-bar.png", "0"),
               imageEntry("ballNormalData", "slider-ball.png", "0"), imageEntry("progressBarData", "x", "0")});
    ax::ui::Slider* binary = ax::ui::Slider::create();
    studio::SliderReader::getInstance()->applyBinaryOptions(binary, record, kUi);
    EXPECT_EQ(binary->getPercent(), 64);
    EXPECT_TRUE(binary->isScale9Enabled());
    EXPECT_EQ(binary->getName(), "s");
    EXPECT_EQ(binary->getSlidBallNormalRenderer()->getContentSize(), ax::Size(24, 24));
    ax::ui::Slider* kept = ax::ui::Slider::create();
    // A value set beforehand shows that an empty record leaves the percent untouched, unlike a
    // JSON record without one, which sets 0.
    kept->setPercent(12);
    studio::SliderReader::getInstance()->applyBinaryOptions(kept, entry("options", "", {}), kUi);
    EXPECT_EQ(kept->getPercent(), 12) << "a record without a percent keeps the slider's";
}

// --- Rich text ---------------------------------------------------------------------------------

TEST_F(BarAndTextReadersTest, RichTextIsMadeFromItsMarkup) {
    struct Case {
        const char* what;
        std::string attributes;
        std::string markup;
    };
    // The markup is escaped because it sits in an XML attribute. The layout's parser turns
    // &lt;b&gt; back into a tag, so the reader receives the same string that the markup column
    // passes to createWithXML.
    const Case cases[] = {
        {"no XmlDefinition: the word RichText", "", "RichText"},
        {"its markup", R"(XmlDefinition="&lt;b&gt;Hold&lt;/b&gt; the bridge")", "<b>Hold</b> the bridge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The raw string starts with a space, which separates Tag from whatever attribute comes
        // before it. Without it the second case would run two attributes together.
        auto* loaded = loadOne<ax::ui::RichText>("RichTextObjectData", c.attributes + R"( Tag="7")", kPlace);
        ASSERT_NE(loaded, nullptr);
        ax::ui::RichText* built = ax::ui::RichText::createWithXML(c.markup);
        ASSERT_NE(built, nullptr);
        built->setName("it");
        built->setTag(7);
        built->setAnchorPoint(ax::Vec2(0, 0));
        built->setPosition(ax::Vec2(5, 6));
        built->setIgnoreSize(false);
        built->setContentSize(ax::Size(120, 20));
        studiotest::expectSameWidget(*loaded, *built);
        EXPECT_EQ(loaded->getTag(), 7);
        // The comparison of the widgets does not have to look into the text, so the number of
        // elements is checked as well. Markup with a bold word and a plain rest yields separate
        // elements, where unparsed text would give a single one.
        ASSERT_EQ(loaded->getElements().size(), built->getElements().size());
    }
}

TEST_F(BarAndTextReadersTest, RichTextMarkupThatDoesNotParseDropsOnlyThatNode) {
    // The message is printed during loading, so capturing must begin before the load. It must also
    // end before the checks, since gtest prints failures to standard output and they would be
    // swallowed.
    testing::internal::CaptureStdout();
    // The broken node comes first on purpose of the check: the text node after it can only exist
    // if loading went on past the failure.
    ax::Node* root = loadRoot(R"(<AbstractNodeData Name="bad" ctype="RichTextObjectData" XmlDefinition="&lt;b&gt;open"/>)"
                              R"(<AbstractNodeData Name="next" ctype="TextObjectData"/>)");
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(said.find("Rich text markup that does not parse left out"), std::string::npos) << said;
    EXPECT_EQ(root->getChildByName("bad"), nullptr);
    EXPECT_NE(root->getChildByName("next"), nullptr);
}

// --- Text fields -------------------------------------------------------------------------------

// A language file that translates "two-lines" into two lines and "tail" into a line ending in a
// line feed, loaded into the current manager for each test.
class LocalizedBarAndTextReadersTest : public BarAndTextReadersTest {
protected:
    // A fatal failure in here, such as a language file that won't load, makes gtest skip the test
    // body. No test then runs against untranslated keys, where its failures would mislead.
    void SetUp() override {
        BarAndTextReadersTest::SetUp();
        const std::string path = folder.write(
            "texts.lang", studiotest::languageFile({{"two-lines", "first\nsecond"}, {"tail", "last\n"}}));
        ASSERT_TRUE(studio::currentLocalizationManager()->loadLanguageData(path));
    }
    // The language data lives in the current manager and not in the fixture, so it is replaced
    // here, before the base class tears down the rest.
    void TearDown() override {
        studio::currentLocalizationManager()->loadLanguageData("");
        BarAndTextReadersTest::TearDown();
    }
    // As a member it is made before SetUp and destroyed after TearDown, so the language file
    // exists for as long as the manager might read it.
    vdl::test::TempFolder folder;
};

TEST_F(LocalizedBarAndTextReadersTest, TextFieldSourcesLoadAsTheFieldBuiltInCode) {
    // The length is compared only where maxLength is true. In the other rows it just records what
    // the source says or implies.
    struct Case {
        const char* what;
        std::string attributes;
        std::string text;
        std::string placeHolder;
        int32_t fontSize;
        bool maxLength;
        int32_t length;
        bool password;
    };
    // The limit works only when it is enabled. With MaxLengthText 3 and no enabling attribute,
    // "Hello there" stays whole; with it, "Hello" becomes "Hel". Translations are cut at the first
    // line feed: "first\nsecond" gives "first" and "last\n" gives "last".
    const Case cases[] = {
        {"editor defaults", "", "", "Text Field", 20, false, 10, false},
        {"a limit that is off ignores its length", R"(LabelText="Hello there" MaxLengthText="3")", "Hello there",
         "Text Field", 20, false, 3, false},
        {"a limit cuts the text", R"(LabelText="Hello" MaxLengthEnable="True" MaxLengthText="3" FontSize="16")", "Hel",
         "Text Field", 16, true, 3, false},
        {"password with its mask", R"(PasswordEnable="True" PasswordStyleText="#" PlaceHolderText="secret")", "",
         "secret", 20, false, 10, true},
        {"a translation keeps its first line", R"(LabelText="two-lines" IsLocalized="True")", "first", "Text Field", 20,
         false, 10, false},
        {"a translation loses its final line feed", R"(LabelText="tail" IsLocalized="True")", "last", "Text Field", 20,
         false, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Asking to ignore the size still gives the options' size.
        auto* loaded = loadOne<ax::ui::TextField>("TextFieldObjectData", c.attributes + R"( IgnoreSize="True")", kPlace);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getString(), c.text);
        EXPECT_EQ(loaded->getPlaceHolder(), c.placeHolder);
        EXPECT_EQ(loaded->getFontSize(), c.fontSize);
        EXPECT_EQ(loaded->isMaxLengthEnabled(), c.maxLength);
        if (c.maxLength) {
            EXPECT_EQ(loaded->getMaxLength(), c.length);
        }
        EXPECT_EQ(loaded->isPasswordEnabled(), c.password);
        EXPECT_FALSE(loaded->isIgnoringSize());
        EXPECT_EQ(loaded->getContentSize(), ax::Size(120, 20));
        EXPECT_EQ(loaded->getPosition(), ax::Vec2(5, 6));
        // Lets the label break a line inside a word, so text without spaces can still wrap within
        // the field's width.
        EXPECT_TRUE(loaded->getRenderer()->isLineBreakWithoutSpace());
    }
}

TEST_F(LocalizedBarAndTextReadersTest, SelfDrawnFieldSourcesLoadWithTheirColoursAndFlags) {
    struct Case {
        const char* what;
        std::string attributes;
        std::string inner;
        std::string text;
        bool enabled;
        bool editable;
        ax::Color4B textColour;
        ax::Color4B hintColour;
    };
    // Colours are listed as red, green, blue, alpha, whereas the source writes A first: A=200 with
    // R=1, G=2, B=3 is expected as {1, 2, 3, 200}. A source without colour elements gives all
    // zeros, transparent black, and not the widget's own colours.
    const Case cases[] = {
        {"enabled and editable when the source says nothing", "", "", "", true, true, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {"disabled, read-only, coloured", R"(Enabled="False" Editable="no" LabelText="abc" MaxLengthText="5")",
         R"(<TextColor A="200" R="1" G="2" B="3"/><PlaceholderColor A="9" R="4" G="5" B="6"/>)"
         R"(<CursorColor A="0" R="7" G="8" B="9"/>)",
         "abc", false, false, {1, 2, 3, 200}, {4, 5, 6, 9}},
        {"a translation keeps its first line", R"(LabelText="two-lines" IsLocalized="True")", "", "first", true, true,
         {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* loaded = loadOne<ax::ui::TextFieldEx>("TextFieldExObjectData", c.attributes, kPlace + c.inner);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->getString(), c.text);
        EXPECT_EQ(loaded->isEnabled(), c.enabled);
        EXPECT_EQ(loaded->isEditable(), c.editable);
        EXPECT_EQ(loaded->getTextColor(), c.textColour);
        EXPECT_EQ(loaded->getPlaceHolderColor(), c.hintColour);
        // This reader has its own default hint. The ordinary text field's is "Text Field", so the
        // two defaults can't be shared.
        EXPECT_EQ(loaded->getPlaceHolder(), "Text Field Extend");
        EXPECT_EQ(loaded->getContentSize(), ax::Size(120, 20));
        EXPECT_EQ(loaded->getPosition(), ax::Vec2(5, 6));
    }
}

TEST_F(BarAndTextReadersTest, ACursorColoursAlphaHasNoEffect) {
    // The two sources differ in nothing but the cursor's alpha, 0 against 255, so any difference
    // between the cursors would have to come from it. The first field is still read after the
    // second layout has loaded, so loading again must not release the earlier tree.
    auto* clear = loadOne<ax::ui::TextFieldEx>("TextFieldExObjectData", "",
                                               kPlace + R"(<CursorColor A="0" R="7" G="8" B="9"/>)");
    auto* opaque = loadOne<ax::ui::TextFieldEx>("TextFieldExObjectData", "",
                                                kPlace + R"(<CursorColor A="255" R="7" G="8" B="9"/>)");
    ASSERT_NE(clear, nullptr);
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(clear->getCursor()->getColor(), opaque->getCursor()->getColor());
    EXPECT_EQ(clear->getCursor()->getOpacity(), opaque->getCursor()->getOpacity());
}

TEST_F(BarAndTextReadersTest, LegacyTextFieldsReadTheirKeys) {
    // The limit of 4 cuts "abcdefg" to "abcd". A password field hides its text only on screen, so
    // getString must still return the real characters. There is no fontSize key, which leaves the
    // reader's default of 20.
    const rapidjson::Document json = parsed(R"({"placeHolder": "name", "maxLengthEnable": true, "maxLength": 4,
        "text": "abcdefg", "passwordEnable": true, "touchSizeWidth": 30, "touchSizeHeight": 12})");
    ax::ui::TextField* field = ax::ui::TextField::create();
    studio::TextFieldReader::getInstance()->applyJsonOptions(field, json, "");
    EXPECT_EQ(field->getPlaceHolder(), "name");
    EXPECT_EQ(field->getString(), "abcd");
    EXPECT_TRUE(field->isPasswordEnabled());
    EXPECT_EQ(field->getTouchSize(), ax::Size(30, 12));
    EXPECT_EQ(field->getFontSize(), 20);

    ax::ui::TextField* fallback = ax::ui::TextField::create();
    testing::internal::CaptureStdout();
    // A value of the wrong type is not converted: the number 5 doesn't become "5", and "big" isn't
    // read as 0. Each is reported and replaced by the default, and the reader carries on with the
    // next key.
    studio::TextFieldReader::getInstance()->applyJsonOptions(fallback, parsed(R"({"text": 5, "fontSize": "big"})"), "");
    const std::string said = testing::internal::GetCapturedStdout();
    // The text is compared exactly, so this literal has to match the reader's default letter for
    // letter.
    EXPECT_EQ(fallback->getString(), "Text Tield") << "values of the wrong type read as the defaults";
    EXPECT_EQ(fallback->getFontSize(), 20);
    EXPECT_NE(said.find("Legacy JSON key 'text' is not a string"), std::string::npos) << said;
    EXPECT_NE(said.find("Legacy JSON key 'fontSize' is not an integer"), std::string::npos) << said;

    // The text comes before the limit in this record, yet "hello" must end up as "he". The limit
    // therefore has to hold whatever the order of the keys, for example by applying the text after
    // all keys are read.
    const LegacyBinaryNode record = entry("options", "",
                                          {entry("text", "hello"), entry("fontSize", "18"), entry("touchSizeWidth", "40"),
                                           entry("touchSizeHeight", "16"), entry("maxLengthEnable", "1"),
                                           entry("maxLength", "2"), entry("name", "f")});
    ax::ui::TextField* binary = ax::ui::TextField::create();
    studio::TextFieldReader::getInstance()->applyBinaryOptions(binary, record, "");
    EXPECT_EQ(binary->getString(), "he");
    EXPECT_EQ(binary->getFontSize(), 18);
    EXPECT_EQ(binary->getTouchSize(), ax::Size(40, 16));
    EXPECT_EQ(binary->getName(), "f");
}

// --- Bitmap-font and character-map texts -------------------------------------------------------

TEST_F(LocalizedBarAndTextReadersTest, BitmapFontSourcesLoadAsTheLabelBuiltInCode) {
    const std::string font = kFonts + "dejavu-sans-24.fnt";
    // An existing file that isn't a font tests a different path from a missing one: the file is
    // found, but reading it as a font fails. Both must leave the label without a font and keep its
    // text.
    const std::string broken = kUi + "panel-90x60.png";  // a file, but no bitmap font
    struct Case {
        const char* what;
        std::string attributes;
        std::string file;
        std::string text;
        bool hasFont;
    };
    // Bitmap-font labels keep a translation's line breaks, so "two-lines" gives both lines here
    // where the text fields keep only the first.
    const Case cases[] = {
        {"the editor's text", "", font, "Fnt Text Label", true},
        {"its own text", R"(LabelText="Turn 3")", font, "Turn 3", true},
        {"a translation keeps every line", R"(LabelText="two-lines" IsLocalized="True")", font, "first\nsecond", true},
        {"a file that is no font: no font, no error", R"(LabelText="x")", broken, "x", false},
        {"a missing file: no font", R"(LabelText="x")", kFonts + "nowhere.fnt", "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* loaded = loadOne<ax::ui::TextBMFont>("TextBMFontObjectData", c.attributes,
                                                   kPlace + "<LabelBMFontFile_CNB Type=\"Normal\" Path=\"" + c.file + "\"/>");
        ASSERT_NE(loaded, nullptr);
        ax::ui::TextBMFont* built = ax::ui::TextBMFont::create();
        if (c.hasFont) {
            built->setFntFile(font);
        }
        built->setString(c.text);
        built->setName("it");
        built->setAnchorPoint(ax::Vec2(0, 0));
        built->setPosition(ax::Vec2(5, 6));
        // The source gives 120x20, but the label is left to take its size from its text. If the
        // reader applied the source's size, the comparison below would fail.
        built->setIgnoreSize(true);
        // Sized by its text, never by the options' size.
        studiotest::expectSameWidget(*loaded, *built);
        EXPECT_EQ(loaded->getString(), c.text);
        // For the cases without a font, the comparison label was never given one, so equal paths
        // mean that the reader did not leave the unusable file name behind.
        EXPECT_EQ(loaded->getLabel()->getBMFontFilePath(), built->getLabel()->getBMFontFilePath());
    }
}

TEST_F(BarAndTextReadersTest, CharacterMapSourcesLoadAsTheLabelBuiltInCode) {
    const std::string map = kFonts + "dejavu-digits-16x24.png";
    struct Case {
        const char* what;
        std::string file;
        bool hasMap;
    };
    const Case cases[] = {
        {"a plain file", "<LabelAtlasFileImage_CNB Type=\"Normal\" Path=\"" + map + "\"/>", true},
        {"a missing file", R"(<LabelAtlasFileImage_CNB Type="Normal" Path="nowhere.png"/>)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* loaded = loadOne<ax::ui::TextAtlas>(
            "TextAtlasObjectData", R"(LabelText="2026" CharWidth="16" CharHeight="24" StartChar="0")", kPlace + c.file);
        ASSERT_NE(loaded, nullptr);
        ax::ui::TextAtlas* built = ax::ui::TextAtlas::create();
        // The text and the map are set by one call, so without a map the text isn't set either. In
        // the missing-file case the source still says 2026, but both labels must hold no text.
        if (c.hasMap) {
            // The map is a grid of 16x24 cells that starts at the character "0", and a character's
            // distance from it picks the cell: "0" uses the first cell and "2" the third.
            built->setProperty("2026", map, 16, 24, "0");
        }
        built->setName("it");
        built->setAnchorPoint(ax::Vec2(0, 0));
        built->setPosition(ax::Vec2(5, 6));
        built->setIgnoreSize(true);
        studiotest::expectSameWidget(*loaded, *built);
        EXPECT_EQ(loaded->getString(), built->getString());
    }
}

TEST_F(BarAndTextReadersTest, ACharacterMapOfAnotherResourceTypeIsNotSet) {
    const std::string map = kFonts + "dejavu-digits-16x24.png";
    flatbuffers::FlatBufferBuilder builder;
    // The nested tables and the strings all have to be finished before StartTable, because
    // FlatBuffers refuses to write them while a table is open.
    const auto common = format::writeWidgetOptions(builder, format::WidgetOptionsValues{});
    // The image exists and works as a plain file in the test above, so the type 1 given here is
    // the only reason for the reader to pass it over.
    const auto file = format::writeResourceData(builder, format::ResourceValues{map, "", 1});
    const auto shown = builder.CreateString("12");
    const auto first = builder.CreateString("0");
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(studio::TextAtlasReader::widgetOptions), common);
    builder.AddOffset(format::slot(studio::TextAtlasReader::charMapFileData), file);
    builder.AddOffset(format::slot(studio::TextAtlasReader::stringValue), shown);
    builder.AddOffset(format::slot(studio::TextAtlasReader::startCharMap), first);
    // The last argument is the field's default. FlatBuffers leaves out a value equal to its
    // default, so 16 and 24 are stored, while a 0 would be absent from the table.
    builder.AddElement<int32_t>(format::slot(studio::TextAtlasReader::itemWidth), 16, 0);
    builder.AddElement<int32_t>(format::slot(studio::TextAtlasReader::itemHeight), 24, 0);
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    const auto* table = flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer());
    auto* label = dynamic_cast<ax::ui::TextAtlas*>(studio::TextAtlasReader::getInstance()->createNodeFromOptions(table));
    ASSERT_NE(label, nullptr);
    // The table holds "12", but text and map go in together, so refusing the map leaves the label
    // empty. A label is still created, and it still takes its size from its content.
    EXPECT_EQ(label->getString(), "");
    EXPECT_TRUE(label->isIgnoringSize());
}

TEST_F(BarAndTextReadersTest, LegacyCharacterMapRecordsNeedTheirCellSize) {
    // Builds the same record with either size key left out, so that a refusal can only be due to
    // the missing key.
    auto record = [](bool width, bool height) {
        std::vector<LegacyBinaryNode> keys = {entry("stringValue", "42"),
                                              imageEntry("charMapFileData", "dejavu-digits-16x24.png", "0"),
                                              entry("startCharMap", "0")};
        if (width) {
            keys.push_back(entry("itemWidth", "16"));
        }
        if (height) {
            // The fraction is deliberate input: the cell height has to come out as the whole
            // number 24, the height of a cell in the image.
            keys.push_back(entry("itemHeight", "24.7"));
        }
        return entry("options", "", std::move(keys));
    };
    struct Case {
        const char* what;
        bool width;
        bool height;
        std::string shown;
    };
    const Case cases[] = {
        {"both sizes: set, cut to whole numbers", true, true, "42"},
        {"no itemWidth: refused", false, true, ""},
        {"no itemHeight: refused", true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ax::ui::TextAtlas* label = ax::ui::TextAtlas::create();
        testing::internal::CaptureStdout();
        studio::TextAtlasReader::getInstance()->applyBinaryOptions(label, record(c.width, c.height), kFonts);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(label->getString(), c.shown);
        // One comparison checks both directions: the message must appear when nothing is shown,
        // and must not appear when the text was set.
        EXPECT_EQ(said.find("without \"itemWidth\" or \"itemHeight\" refused") != std::string::npos, c.shown.empty())
            << said;
    }
    const rapidjson::Document json = parsed(R"({"charMapFileData": {"path": "dejavu-digits-16x24.png"},
        "stringValue": "77", "itemWidth": 16, "itemHeight": 24, "startCharMap": "0"})");
    ax::ui::TextAtlas* fromJson = ax::ui::TextAtlas::create();
    studio::TextAtlasReader::getInstance()->applyJsonOptions(fromJson, json, kFonts);
    EXPECT_EQ(fromJson->getString(), "77");
    ax::ui::TextAtlas* noStart = ax::ui::TextAtlas::create();
    studio::TextAtlasReader::getInstance()->applyJsonOptions(
        noStart, parsed(R"({"charMapFileData": {"path": "dejavu-digits-16x24.png"}, "stringValue": "77"})"), kFonts);
    EXPECT_EQ(noStart->getString(), "") << "without its first character the map is not set";
}

TEST_F(BarAndTextReadersTest, LegacyBitmapFontRecordsReadTheirKeys) {
    // The record has no text key, so the label shows this form's default, "Text Label". The
    // editor's XML has another, "Fnt Text Label".
    const rapidjson::Document json = parsed(R"({"fileNameData": {"path": "dejavu-sans-24.fnt"}})");
    ax::ui::TextBMFont* label = ax::ui::TextBMFont::create();
    studio::TextBMFontReader::getInstance()->applyJsonOptions(label, json, kFonts);
    EXPECT_EQ(label->getString(), "Text Label");
    EXPECT_EQ(label->getLabel()->getBMFontFilePath(), kFonts + "dejavu-sans-24.fnt");
    ax::ui::TextBMFont* binary = ax::ui::TextBMFont::create();
    // The entry's type is "1", so the font is passed over even though the file exists in the
    // folder. The text is still applied, which shows that a refused font doesn't end the reading
    // of the record.
    studio::TextBMFontReader::getInstance()->applyBinaryOptions(
        binary, entry("options", "", {imageEntry("fileNameData", "dejavu-sans-24.fnt", "1"), entry("text", "Hi")}), kFonts);
    EXPECT_EQ(binary->getString(), "Hi");
    EXPECT_EQ(binary->getLabel()->getBMFontFilePath(), "") << "only a plain file is a font";
}

// --- Missing fields ----------------------------------------------------------------------------

TEST_F(BarAndTextReadersTest, ATableWithoutAFieldItsReaderReadsUncheckedIsRefused) {
    using LB = studio::LoadingBarReader;
    using S = studio::SliderReader;
    using RT = studio::RichTextReader;
    using TF = studio::TextFieldReader;
    using TX = studio::TextFieldExReader;
    using BM = studio::TextBMFontReader;
    using TA = studio::TextAtlasReader;
    // These lists hold the fields each reader needs. A failing case takes a full list and removes
    // one entry, so the refusal can be pinned on that single field. A field that becomes required
    // in a reader has to be added here, or the cases expected to pass will fail.
    const std::vector<int> slider = {S::barFileNameData, S::ballNormalData, S::ballPressedData, S::ballDisabledData,
                                     S::progressBarData};
    const std::vector<int> field = {TF::widgetOptions, TF::fontResource, TF::fontName, TF::text, TF::placeHolder};
    const std::vector<int> fieldEx = {TX::widgetOptions, TX::fontResource, TX::fontName, TX::text, TX::placeholderText,
                                      TX::textColor, TX::placeholderColor, TX::cursorColor};
    const std::vector<int> font = {BM::widgetOptions, BM::fileNameData, BM::text};
    const std::vector<int> atlas = {TA::widgetOptions, TA::charMapFileData, TA::stringValue, TA::startCharMap};
    using studiotest::without;
    // Fields in present are written into the table, and those in flagsOn are the booleans set to
    // true. The second list matters where a flag makes another field necessary.
    struct Case {
        const char* what;
        const format::TableSpec& spec;
        std::vector<int> present;
        std::vector<int> flagsOn;
        bool ok;
    };
    // The bar, the slider and the rich text pass without widgetOptions, so common options are
    // optional for them, while the self-drawn field is refused without its own. The password mask
    // is needed only while passwordEnabled is on: the same five fields pass without the flag and
    // fail with it.
    const Case cases[] = {
        {"bar with its image", LB::getInstance()->optionsSpec(), {LB::textureData}, {}, true},
        {"bar without its image", LB::getInstance()->optionsSpec(), {LB::widgetOptions}, {}, false},
        {"slider with its five images", S::getInstance()->optionsSpec(), slider, {}, true},
        {"slider without its track", S::getInstance()->optionsSpec(), without(slider, S::barFileNameData), {}, false},
        {"slider without its disabled knob", S::getInstance()->optionsSpec(), without(slider, S::ballDisabledData), {},
         false},
        {"slider without its filled part", S::getInstance()->optionsSpec(), without(slider, S::progressBarData), {},
         false},
        {"rich text with its markup", RT::getInstance()->optionsSpec(), {RT::xmlDefinition}, {}, true},
        {"rich text without its markup", RT::getInstance()->optionsSpec(), {RT::widgetOptions}, {}, false},
        {"text field with its five", TF::getInstance()->optionsSpec(), field, {}, true},
        {"text field without its place-holder", TF::getInstance()->optionsSpec(), without(field, TF::placeHolder), {},
         false},
        {"text field without its font name", TF::getInstance()->optionsSpec(), without(field, TF::fontName), {}, false},
        {"password field without its mask", TF::getInstance()->optionsSpec(), field, {TF::passwordEnabled}, false},
        {"password field with its mask", TF::getInstance()->optionsSpec(), [&] {
             // Works on a copy, so the shared list stays at five fields for the other cases; the
             // mask becomes the sixth only here.
             auto all = field;
             all.push_back(TF::passwordStyleText);
             return all;
         }(), {TF::passwordEnabled}, true},
        {"self-drawn field with its eight", TX::getInstance()->optionsSpec(), fieldEx, {}, true},
        {"self-drawn field without its cursor colour", TX::getInstance()->optionsSpec(), without(fieldEx, TX::cursorColor),
         {}, false},
        {"self-drawn field without common options", TX::getInstance()->optionsSpec(),
         without(fieldEx, TX::widgetOptions), {}, false},
        {"bitmap font with its three", BM::getInstance()->optionsSpec(), font, {}, true},
        {"bitmap font without its file", BM::getInstance()->optionsSpec(), without(font, BM::fileNameData), {}, false},
        {"bitmap font without its text", BM::getInstance()->optionsSpec(), without(font, BM::text), {}, false},
        {"character map with its four", TA::getInstance()->optionsSpec(), atlas, {}, true},
        {"character map without its first character", TA::getInstance()->optionsSpec(),
         without(atlas, TA::startCharMap), {}, false},
        {"character map without its text", TA::getInstance()->optionsSpec(), without(atlas, TA::stringValue), {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares the verdict with the expected one, so a table wrongly accepted fails the test
        // just as one wrongly refused does. The check is not fatal, and the remaining cases still
        // run.
        EXPECT_EQ(studiotest::verifiesWith(c.spec, c.present, c.flagsOn), c.ok);
    }
}

}  // namespace studiotest_bar_text_readers
