// The reader of the older UI files: class names, the placing of children, design sizes, sheets,
// custom classes and bad input, in both the JSON and the binary form; and the sample file of
// tests/data/legacy, whose two forms build the same tree and the same actions.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "DocumentPacker.h"
#include "extensions/studio/StudioScene.h"
#include "2d/FontAtlasCache.h"
#include "2d/FontFNT.h"
#include "2d/Label.h"
#include "2d/SpriteFrameCache.h"
#include "base/ObjectFactory.h"
#include "platform/FileUtils.h"
#include "studiolegacy/ActionManagerEx.h"
#include "studio/DocumentContainer.h"
#include "studiolegacy/GUIReader.h"
#include "studiolegacy/WidgetPropertiesReader.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"

namespace studiotest_legacy_ui {

using studio::LegacyBinaryNode;
using studio::WidgetPropertiesReader;
using studio::WidgetPropertiesReader0300;

// These tests write small UI files as JSON text, build widgets from them through the fixture, and
// check the tree, the recorded design size, the loaded sheets and the stored actions. For the
// binary form the same text is packed first, so one loop holds both readers to the same
// expectations. Design sizes, actions, sprite frames, fonts and search paths live in process-wide
// singletons, mostly under the file name a test passes in. The fixture clears or restores what
// would reach the next test, so a new file name whose actions get stored belongs in its list too.
// The last test reads the shipped sample in both forms and compares the two results as text.
enum class Form { Json, Binary };

// The result is more than a trace label: the design size test puts it into its file names, and
// TearDown lists those names literally as design-JSON.lyj and design-binary.lyj. A change of
// either word here needs the same change there.
std::string formName(Form form) { return form == Form::Json ? "JSON" : "binary"; }

// Fixture for all the tests below. It turns JSON text into a widget tree in either form and takes
// back the process-wide changes the builds make.
class LegacyUiReaderTest : public studiotest::StudioScene {
protected:
    void SetUp() override {
        StudioScene::SetUp();
        // Copied after the base has set itself up, so whatever paths it added are part of what
        // TearDown puts back.
        searchPaths = ax::FileUtils::getInstance()->getSearchPaths();
    }
    // The order matters. The action store is emptied and the search paths go back before the base
    // tears its scene down, and the font caches are purged only after that.
    void TearDown() override {
        // The store would keep the widgets its actions drive past this director.
        for (const char* name : {"tree.lyj", "design-JSON.lyj", "design-binary.lyj", "sized.lyj", "late.lyj",
                                        "sheets.lyj", "font.lyj", "bad.lyj", "deep.lyj", "sample-menu.lyj", "sample-menu.lyb"}) {
            // A default rapidjson value is null and holds no actions, so loading it under a name
            // replaces what was stored there with nothing. Names that this test never loaded go
            // through the same call.
            studio::ActionManagerEx::getInstance()->loadFromJson(name, rapidjson::Value(), nullptr, 1600);
        }
        ax::FileUtils::getInstance()->setSearchPaths(searchPaths);
        StudioScene::TearDown();
        // The font caches are the process's; a test leaves none of its fonts behind.
        ax::FontAtlasCache::purgeCachedData();
        ax::FontFNT::purgeCachedData();
    }

    // A whole file from its JSON text, in the given form: the JSON read with `folder` as its
    // file path, or the text packed into a binary document and read from that.
    ax::ui::Widget* build(Form form, const std::string& text, const std::string& fileName,
                          const std::string& folder = "") {
        WidgetPropertiesReader0300* reader = WidgetPropertiesReader0300::create();
        if (form == Form::Json) {
            // The parsed document, like the container in the binary branch, lives only until this
            // function returns. The widgets must therefore own whatever they keep from it.
            rapidjson::Document document;
            document.Parse(text.c_str());
            // A gtest ASSERT can't be used in a function that returns a value, so a failed parse
            // is only reported here and the build still runs.
            EXPECT_FALSE(document.HasParseError()) << text;
            return reader->buildFromJson(document, folder, fileName);
        }
        // The folder has no part in this branch, because the binary reader takes only the root
        // node and the file name. The sheet test relies on that: it passes a folder and expects it
        // to make no difference.
        const docpack::PackResult packed = docpack::packDocument(text);
        EXPECT_TRUE(packed.ok) << packed.error;
        studio::DocumentContainer container;
        // The packed bytes are a local of the same block as the container, so they stay alive
        // while the reader walks its nodes.
        EXPECT_TRUE(container.load(packed.bytes.data(), packed.bytes.size()));
        return reader->buildFromBinary(container.root(), fileName);
    }
    // A file holding the one widget tree, its design size 480 x 320.
    ax::ui::Widget* buildTree(Form form, const std::string& tree) {
        // The tree text is spliced in as it stands and must be one complete JSON object. Every
        // tree built here shares the name tree.lyj, so one entry in TearDown covers them all.
        return build(form, R"({"designWidth": 480, "designHeight": 320, "widgetTree": )" + tree + "}", "tree.lyj");
    }

    // The search paths as they stood before the test body ran.
    std::vector<std::string> searchPaths;
};

// A widget-tree object of a class with the given options and children.
std::string widget(const std::string& classname, const std::string& options, const std::string& children = "") {
    // Plain splicing with no escaping: options is the inside of the braces and children the inside
    // of the brackets, with the commas between entries supplied by the caller. For example, class
    // Panel with the options "x": 4 gives {"classname": "Panel", "options": {"x": 4}, "children":
    // []}.
    return R"({"classname": ")" + classname + R"(", "options": {)" + options + R"(}, "children": [)" + children + "]}";
}

TEST_F(LegacyUiReaderTest, ClassNamesMapToWidgetsAndReaders) {
    struct Case {
        const char* name;
        const char* mapped;
        const char* reader;
        // The lambdas may return the pointer of a dynamic_cast; std::function turns it into a
        // bool, true when the cast succeeded.
        std::function<bool(ax::ui::Widget*)> made;
    };
    // An unknown name is mapped to itself, and the reader's name is the mapped name with Reader
    // appended. So TextArea goes through Text to TextReader, while ButtonReader, which is not
    // mapped, becomes ButtonReaderReader.
    const Case cases[] = {
        {"Panel", "Layout", "LayoutReader", [](ax::ui::Widget* w) { return dynamic_cast<ax::ui::Layout*>(w); }},
        {"TextButton", "Button", "ButtonReader", [](ax::ui::Widget* w) { return dynamic_cast<ax::ui::Button*>(w); }},
        {"Label", "Text", "TextReader", [](ax::ui::Widget* w) { return dynamic_cast<ax::ui::Text*>(w); }},
        {"TextArea", "Text", "TextReader", [](ax::ui::Widget* w) { return dynamic_cast<ax::ui::Text*>(w); }},
        {"LabelAtlas", "TextAtlas", "TextAtlasReader", [](ax::ui::Widget* w) { return dynamic_cast<ax::ui::TextAtlas*>(w); }},
        {"LabelBMFont", "TextBMFont", "TextBMFontReader", [](ax::ui::Widget* w) { return w != nullptr; }},
        {"PageView", "PageView", "PageViewReader", [](ax::ui::Widget* w) { return dynamic_cast<ax::ui::PageView*>(w); }},
        {"Nonsense", "Nonsense", "NonsenseReader", [](ax::ui::Widget* w) { return w == nullptr; }},
        // A name the factory knows that is no widget makes none.
        {"ButtonReader", "ButtonReader", "ButtonReaderReader", [](ax::ui::Widget* w) { return w == nullptr; }},
    };
    // The static functions are called below before any file has been read, so the classes are
    // registered by hand first.
    studio::GUIReader::getInstance()->registerClasses();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WidgetPropertiesReader::mapLegacyClassName(c.name), c.mapped);
        EXPECT_EQ(WidgetPropertiesReader::readerNameForClass(c.name), c.reader);
        EXPECT_TRUE(c.made(WidgetPropertiesReader::createWidgetForClass(c.name)));
    }
    // Built from a file, a panel is read as a layout: its background colour is the panel's.
    for (Form form : {Form::Json, Form::Binary}) {
        SCOPED_TRACE(formName(form));
        auto* panel = dynamic_cast<ax::ui::Layout*>(
            buildTree(form, widget("Panel", R"("width": 30, "height": 20, "bgColorR": 9, "colorType": 1)")));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getContentSize(), ax::Size(30, 20));
        EXPECT_EQ(panel->getBackGroundColor().r, 9);
        auto* button = dynamic_cast<ax::ui::Button*>(buildTree(form, widget("TextButton", R"("name": "b")")));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getName(), "b");
    }
}

// A page view is also a list view, a scroll view and a layout, so a lookup that tested the base
// classes first would answer LayoutReader for all four. A null widget gives an empty name instead
// of a crash, which the tree description further down relies on.
TEST_F(LegacyUiReaderTest, TheReaderOfAWidgetIsItsMostDerivedClasss) {
    struct Case {
        ax::ui::Widget* widget;
        const char* reader;
    };
    const Case cases[] = {
        {ax::ui::PageView::create(), "PageViewReader"},   {ax::ui::ListView::create(), "ListViewReader"},
        {ax::ui::ScrollView::create(), "ScrollViewReader"}, {ax::ui::Layout::create(), "LayoutReader"},
        {ax::ui::Button::create(), "ButtonReader"},       {ax::ui::TextAtlas::create(), "TextAtlasReader"},
        {ax::ui::Text::create(), "TextReader"},           {ax::ui::ImageView::create(), "ImageViewReader"},
        {ax::ui::Widget::create(), "WidgetReader"},       {nullptr, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WidgetPropertiesReader::readerNameForWidget(c.widget), c.reader) << c.reader;
    }
}

TEST_F(LegacyUiReaderTest, ChildrenOfWidgetsThatAreNotLayoutsMoveByTheirParentsAnchor) {
    // A 100 x 50 button anchored at its centre: (50, 25) in points.
    const std::string child = widget("Panel", R"("name": "child", "x": 10, "y": 20)");
    const std::string percent =
        widget("Panel", R"("name": "percent", "positionType": 1, "positionPercentX": 0.1, "positionPercentY": 0.2)");
    // With ignoreSize false the button keeps the 100 x 50 given here, and the sums below depend on
    // that size.
    const std::string button = widget(
        "Button", R"("name": "button", "ignoreSize": false, "width": 100, "height": 50, "x": 200, "y": 100)",
        child + "," + percent);
    // Same size, anchor and child as the button; only the class differs, so a different result for
    // the child can come only from the parent being a layout.
    const std::string under = widget("Panel", R"("name": "under", "width": 100, "height": 50, "anchorPointX": 0.5,
                                                 "anchorPointY": 0.5)", child);
    for (Form form : {Form::Json, Form::Binary}) {
        SCOPED_TRACE(formName(form));
        ax::ui::Widget* root = buildTree(form, widget("Panel", R"("name": "root")", button + "," + under));
        ASSERT_NE(root, nullptr);
        ax::Node* inButton = root->getChildByName("button")->getChildByName("child");
        ASSERT_NE(inButton, nullptr);
        // The file says (10, 20), and the parent's anchor adds 100 x 0.5 and 50 x 0.5: 10 + 50 =
        // 60 and 20 + 25 = 45.
        EXPECT_EQ(inButton->getPosition(), ax::Vec2(60, 45));
        auto* inPercent = dynamic_cast<ax::ui::Widget*>(root->getChildByName("button")->getChildByName("percent"));
        ASSERT_NE(inPercent, nullptr);
        // Percent positions are fractions of the parent's size, so the anchor itself is added
        // rather than its points: 0.1 + 0.5 = 0.6, and 0.2 + 0.5 = 0.7 below.
        EXPECT_NEAR(inPercent->getPositionPercent().x, 0.6f, 1e-6);
        EXPECT_NEAR(inPercent->getPositionPercent().y, 0.7f, 1e-6);
        // A layout parent leaves its children where the file put them.
        ax::Node* inLayout = root->getChildByName("under")->getChildByName("child");
        ASSERT_NE(inLayout, nullptr);
        EXPECT_EQ(inLayout->getPosition(), ax::Vec2(10, 20));
    }
}

TEST_F(LegacyUiReaderTest, ChildrenOfPageViewsArePagesAndOfListViewsItems) {
    const std::string panel = widget("Panel", R"("width": 40, "height": 30)");
    const std::string image = widget("ImageView", R"("name": "row")");
    for (Form form : {Form::Json, Form::Binary}) {
        SCOPED_TRACE(formName(form));
        // The same child text is used several times over, so equal names must neither merge nor
        // replace pages or rows.
        ax::ui::Widget* root = buildTree(
            form, widget("Panel", "", widget("PageView", R"("name": "pages")", panel + "," + panel) + "," +
                                          widget("ListView", R"("name": "list")", image + "," + image + "," + image)));
        ASSERT_NE(root, nullptr);
        auto* pages = dynamic_cast<ax::ui::PageView*>(root->getChildByName("pages"));
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(pages->getItems().size(), 2u);
        auto* list = dynamic_cast<ax::ui::ListView*>(root->getChildByName("list"));
        ASSERT_NE(list, nullptr);
        // This stops the test before the third item is read from a list that may be shorter.
        ASSERT_EQ(list->getItems().size(), 3u);
        EXPECT_EQ(list->getItems()[2]->getName(), "row");
    }
}

TEST_F(LegacyUiReaderTest, AFileWithoutADesignSizeRecordsTheWindowsSize) {
    struct Case {
        const char* keys;
        // What is stored under the file name. It falls back as a pair: a width of 0 with a height
        // of 200 records 480 x 320, not 480 x 200.
        ax::Size recorded;
        // The size of the root panel, which gets the file's own numbers without the fallback. A
        // missing width counts as 0, so a height of 200 alone gives 0 x 200.
        ax::Size root;
    };
    const Case cases[] = {
        {R"("designWidth": 0, "designHeight": 200)", {480, 320}, {0, 200}},
        {R"("designHeight": 200)", {480, 320}, {0, 200}},
        {R"("designWidth": -5, "designHeight": -1)", {480, 320}, {0, 0}},  // widgets refuse negative sizes
        {R"("designWidth": 640, "designHeight": 200)", {640, 200}, {640, 200}},
    };
    for (Form form : {Form::Json, Form::Binary}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(formName(form) + ": " + c.keys);
            // One name for each form, so a size recorded by the JSON build can't satisfy the check
            // of the binary one. The cases within a form share the name, and each build records
            // its size over the last.
            const std::string name = "design-" + formName(form) + ".lyj";
            // The design keys are written before the tree because the binary reader takes the
            // entries in their order; the late.lyj case below shows what happens the other way
            // round.
            ax::ui::Widget* root =
                build(form, std::string("{") + c.keys + R"(, "widgetTree": )" + widget("Panel", "") + "}", name);
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(studio::GUIReader::getInstance()->getFileDesignSize(name), c.recorded);
            // A root layout of no size takes the size as read.
            EXPECT_EQ(root->getContentSize(), c.root);
        }
    }
    // A root with a size of its own keeps it.
    ax::ui::Widget* sized = build(Form::Json, R"({"designWidth": 640, "designHeight": 200, "widgetTree": )" +
                                                  widget("Panel", R"("width": 10, "height": 10)") + "}",
                                  "sized.lyj");
    EXPECT_EQ(sized->getContentSize(), ax::Size(10, 10));
    // Binary design sizes count only before the tree.
    build(Form::Binary, R"({"widgetTree": )" + widget("Panel", "") + R"(, "designWidth": 640, "designHeight": 200})",
          "late.lyj");
    EXPECT_EQ(studio::GUIReader::getInstance()->getFileDesignSize("late.lyj"), ax::Size(480, 320));
}

TEST_F(LegacyUiReaderTest, JsonSheetsAreFoundInTheFilesFolderAndBinaryOnesByName) {
    const std::string file = R"({"textures": ["legacy.plist", ""], "widgetTree": )" + widget("Panel", "") + "}";
    // The frame cache outlives the director: start without the sheet another test loaded.
    ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    // By name alone the sheet is not found...
    build(Form::Binary, file, "sheets.lyj", VANDREL_GENERATED_SHEETS);
    EXPECT_EQ(cache->findFrame("legacy-row.png"), nullptr);
    // ...but the JSON form looks in the file's folder.
    build(Form::Json, file, "sheets.lyj", VANDREL_GENERATED_SHEETS);
    EXPECT_NE(cache->findFrame("legacy-row.png"), nullptr);
    // The frames from the JSON build are dropped, so the next lookup can succeed only through the
    // binary build.
    cache->removeSpriteFrames();
    // The binary form finds it where the search paths lead.
    ax::FileUtils::getInstance()->addSearchPath(VANDREL_GENERATED_SHEETS, ax::FileUtils::SearchPathPosition::Front);
    build(Form::Binary, file, "sheets.lyj");
    EXPECT_NE(cache->findFrame("legacy-row.png"), nullptr);
}

TEST_F(LegacyUiReaderTest, AJsonFilesWidgetsFindTheirFilesInTheFilesFolder) {
    const std::string file = R"({"widgetTree": )" +
                             widget("LabelBMFont", R"("fileNameData": {"path": "dejavu-sans-24.fnt", "resourceType": 0})") + "}";
    auto* label = dynamic_cast<ax::ui::TextBMFont*>(build(Form::Json, file, "font.lyj", VANDREL_FONTS_DIR));
    ASSERT_NE(label, nullptr);
    // The folder is put straight in front of the file's path with no separator added, so a folder
    // handed to the reader has to end in a slash.
    EXPECT_EQ(label->getLabel()->getBMFontFilePath(), std::string(VANDREL_FONTS_DIR) + "dejavu-sans-24.fnt");
}

// Records what the custom parser was handed.
class BadgeParser : public ax::Object {
public:
    // Each call becomes one line of class, widget name and stars, such as LegacyTestBadge:badge:3.
    // The options are tested for being an object before the member is looked up, since rapidjson
    // allows that only on objects; anything without a whole number of stars is written as none.
    void parse(const std::string& className, ax::ui::Widget* widget, const rapidjson::Value& options) {
        calls.push_back(className + ":" + (widget ? std::string(widget->getName()) : std::string()) + ":" +
                        (options.IsObject() && options.HasMember("stars") && options["stars"].IsInt()
                             ? std::to_string(options["stars"].GetInt())
                             : "none"));
    }
    // Grows with each call, in the order the reader makes them; the test clears it before each
    // form.
    std::vector<std::string> calls;
};

// A custom widget class: an image view under a name of its own.
ax::Object* makeBadge() { return ax::ui::ImageView::create(); }

TEST_F(LegacyUiReaderTest, ACustomClassIsReadByItsWidgetsReaderThenByItsParser) {
    // The object factory is shared by the whole process and this entry is not removed, so the name
    // has to stay different from the engine's own classes.
    ax::ObjectFactory::getInstance()->registerType(ax::ObjectFactory::TInfo("LegacyTestBadge", &makeBadge));
    BadgeParser parser;
    // The cast is needed because the method belongs to the derived class while the registration
    // takes a pointer to a member of its base. The parser is a local of this test, so the
    // registration is withdrawn at the end, before the object goes.
    studio::GUIReader::getInstance()->registerCustomParser(
        "LegacyTestBadge", &parser, static_cast<studio::GUIReader::CustomParser>(&BadgeParser::parse));
    // Options nested past the JSON reader's bound are refused whole.
    const std::string deep = std::string(600, '[') + std::string(600, ']');
    for (Form form : {Form::Json, Form::Binary}) {
        SCOPED_TRACE(formName(form));
        parser.calls.clear();
        ax::ui::Widget* root = buildTree(
            form, widget("Panel", "",
                         widget("LegacyTestBadge", R"("name": "badge", "x": 4, "customProperty": "{\"stars\": 3}")") +
                             "," + widget("LegacyTestBadge", R"("name": "plain")") + "," +
                             widget("LegacyTestBadge", R"("name": "broken", "customProperty": "{\"stars\"")") + "," +
                             widget("LegacyTestBadge",
                                    R"("name": "deep", "customProperty": "{\"stars\": 3, \"d\": )" + deep + R"(}")")));
        ASSERT_NE(root, nullptr);
        // The image view's reader gave the common options.
        ASSERT_NE(dynamic_cast<ax::ui::ImageView*>(root->getChildByName("badge")), nullptr);
        EXPECT_EQ(root->getChildByName("badge")->getPositionX(), 4);
        // The parser is called for every badge in file order, also when customProperty is absent,
        // cut short or too deep. In the deep case the stars of 3 are lost along with the rest. The
        // names in the lines show that the widget's own reader had already run.
        EXPECT_EQ(parser.calls,
                  (std::vector<std::string>{"LegacyTestBadge:badge:3", "LegacyTestBadge:plain:none",
                                            "LegacyTestBadge:broken:none", "LegacyTestBadge:deep:none"}));
    }
    // A class without a parser keeps only what its widget's reader gave.
    studio::GUIReader::getInstance()->registerCustomParser("LegacyTestBadge", nullptr, nullptr);
    EXPECT_NE(buildTree(Form::Json, widget("LegacyTestBadge", R"("name": "alone")")), nullptr);
}

TEST_F(LegacyUiReaderTest, BadTreesBuildWhatTheyCanAndNothingElse) {
    struct Case {
        const char* what;
        std::string file;
        size_t children;  // of the root; SIZE_MAX for no root
    };
    const std::string ok = widget("Panel", R"("name": "ok")");
    // A child that can't be made takes its whole subtree with it: the Gizmo between two good
    // panels holds a good panel too, yet the count is 2 and not 3. Among the entries 1, "x", null,
    // [] and a panel, only the panel counts. A wrong type in a single value costs that value, not
    // the widget.
    const Case cases[] = {
        {"no widget tree", R"({"textures": []})", SIZE_MAX},
        {"a tree of an unknown class", R"({"widgetTree": )" + widget("Gizmo", "", ok) + "}", SIZE_MAX},
        {"a tree without a class", R"({"widgetTree": {"options": {}, "children": [)" + ok + "]}}", SIZE_MAX},
        {"an unknown child among good ones",
         R"({"widgetTree": )" + widget("Panel", "", ok + "," + widget("Gizmo", "", ok) + "," + ok) + "}", 2},
        {"children that are no objects", R"({"widgetTree": {"classname": "Panel", "children": [1, "x", null, [], )" +
                                             ok + "]}}",
         1},
        {"children that are no array", R"({"widgetTree": {"classname": "Panel", "children": {"a": 1}}})", 0},
        {"options of the wrong type", R"({"widgetTree": {"classname": "Button", "options": [1, 2]}})", 0},
        {"values of the wrong types",
         R"({"textures": "x", "designWidth": "wide", "widgetTree": )" +
             widget("Panel", R"("width": "wide", "name": 5, "children": 3, "x": [])") + R"(, "animation": [1]})",
         0},
        {"no animation", R"({"widgetTree": )" + widget("Panel", "") + "}", 0},
    };
    for (Form form : {Form::Json, Form::Binary}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(formName(form) + ": " + c.what);
            ax::ui::Widget* root = build(form, c.file, "bad.lyj");
            if (c.children == SIZE_MAX) {
                EXPECT_EQ(root, nullptr);
            } else {
                ASSERT_NE(root, nullptr);
                EXPECT_EQ(root->getChildrenCount(), c.children);
            }
        }
    }
    // A document that is no object builds nothing and stores no actions.
    rapidjson::Document array;
    array.Parse("[1, 2]");
    // The name array.lyj is not in TearDown's list, which is right only as long as neither this
    // call nor the binary one below stores anything under it.
    EXPECT_EQ(WidgetPropertiesReader0300::create()->buildFromJson(array, "", "array.lyj"), nullptr);
    EXPECT_EQ(studio::ActionManagerEx::getInstance()->findActions("array.lyj"), nullptr);
    EXPECT_EQ(WidgetPropertiesReader0300::create()->buildFromBinary(LegacyBinaryNode(), "array.lyj"), nullptr);
}

// A chain of `depth` panels, each holding the next and a leaf named after its level.
std::string chain(int depth) {
    // Built from the inside out: the deepest panel comes first, then each round wraps it in the
    // level above and sets a leaf beside it. So chain(2) is level1 holding level2 and a leaf, and
    // the deepest level has no leaf of its own.
    std::string tree = widget("Panel", R"("name": "level)" + std::to_string(depth) + "\"");
    for (int level = depth - 1; level >= 1; --level) {
        tree = widget("Panel", R"("name": "level)" + std::to_string(level) + "\"", tree + "," + widget("Panel", R"("name": "leaf")"));
    }
    return tree;
}

// The same nesting as nodes in memory, without the leaves. Each round opens the object for the
// next level, so after the last panel one empty object without a class remains, which must build
// nothing.
LegacyBinaryNode binaryChain(int depth) {
    LegacyBinaryNode tree{"widgetTree", "", {}, LegacyBinaryNode::Object};
    LegacyBinaryNode* at = &tree;
    for (int level = 1; level <= depth; ++level) {
        at->children.push_back({"classname", "Panel", {}, LegacyBinaryNode::String});
        at->children.push_back({"options", "", {{"name", "level" + std::to_string(level), {}}}, LegacyBinaryNode::Object});
        at->children.push_back({"children", "", {}, LegacyBinaryNode::Array});
        at->children.back().children.push_back({"", "", {}, LegacyBinaryNode::Object});
        // The pointer moves only after the last push into this level's list. Later pushes go into
        // lists further down, so the element it points to is not moved by a growing vector.
        at = &at->children.back().children.back();
    }
    return tree;
}

// The deepest level below `root` that was built.
int deepest(ax::Node* root) {
    // The root counts as level 1, and a null root gives 0. The walk follows one child at each
    // level, the last widget not named leaf, so it measures chains and not trees with several
    // branches.
    int level = 0;
    for (ax::Node* at = root; at; ++level) {
        ax::Node* next = nullptr;
        for (ax::Node* child : at->getChildren()) {
            if (child->getName() != "leaf" && dynamic_cast<ax::ui::Widget*>(child)) {
                next = child;
            }
        }
        at = next;
    }
    return level;
}

TEST_F(LegacyUiReaderTest, TreesDeeperThanSixtyFourLevelsLoseOnlyTheirDeeperSubtrees) {
    ax::ui::Widget* root = buildTree(Form::Json, chain(70));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(deepest(root), WidgetPropertiesReader0300::kMaxDepth);
    // The leaves beside the levels kept are kept too.
    ax::Node* level63 = root;
    // The root is level1, so the walk starts at 2. The numbers 63, 64 and 65 here and below are
    // fixed and must follow if kMaxDepth changes.
    for (int level = 2; level <= 63; ++level) {
        level63 = level63->getChildByName("level" + std::to_string(level));
        ASSERT_NE(level63, nullptr) << level;
    }
    EXPECT_NE(level63->getChildByName("leaf"), nullptr);
    EXPECT_NE(level63->getChildByName("level64"), nullptr);
    EXPECT_EQ(level63->getChildByName("level64")->getChildByName("level65"), nullptr);

    // The binary form, built in memory: the document packer refuses such nesting.
    LegacyBinaryNode document{"", "", {binaryChain(70)}, LegacyBinaryNode::Object};
    ax::ui::Widget* binary = WidgetPropertiesReader0300::create()->buildFromBinary(document, "deep.lyj");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(deepest(binary), WidgetPropertiesReader0300::kMaxDepth);
    // A shallower tree is whole.
    EXPECT_EQ(deepest(buildTree(Form::Json, chain(64))), 64);
}

// --- The sample file ----------------------------------------------------------------------------

// The tree as text: class, name, tags, placing, size, colour and, nested, the children.
void describe(ax::Node* node, std::ostringstream& out, int indent = 0) {
    // The cast gives null for nodes that are no widgets; they get an empty reader name and no
    // action tag, but their children are still listed.
    auto* widget = dynamic_cast<ax::ui::Widget*>(node);
    out << std::string(indent * 2, ' ') << WidgetPropertiesReader::readerNameForWidget(widget) << " '" << node->getName()
        << "' tag " << node->getTag();
    if (widget) {
        out << " action " << widget->getActionTag();
    }
    const ax::Vec2 anchor = node->getAnchorPoint();
    // Opacity and colour are single bytes, and without the casts to int the stream would write
    // them as characters. The sample test searches for pieces of this line, so its wording and
    // order are fixed there as well.
    out << " at " << node->getPositionX() << "," << node->getPositionY() << " size " << node->getContentSize().width
        << "x" << node->getContentSize().height << " anchor " << anchor.x << "," << anchor.y << " scale "
        << node->getScaleX() << "," << node->getScaleY() << " opacity " << int(node->getOpacity()) << " colour "
        << int(node->getColor().r) << "," << int(node->getColor().g) << "," << int(node->getColor().b)
        << (node->isVisible() ? "" : " hidden") << "\n";
    // A page view is a list view too, so this line appears for both and gives the number of pages
    // or of rows.
    if (auto* list = dynamic_cast<ax::ui::ListView*>(node)) {
        out << std::string(indent * 2, ' ') << "  items " << list->getItems().size() << "\n";
    }
    for (ax::Node* child : node->getChildren()) {
        describe(child, out, indent + 1);
    }
}

std::string describe(ax::Node* node) {
    std::ostringstream out;
    describe(node, out);
    return out.str();
}

std::string describe(const ax::RefVector<studio::ActionObject*>& actions) {
    std::ostringstream out;
    for (studio::ActionObject* action : actions) {
        out << action->getName() << " loop " << action->getLoop() << " unit " << action->getUnitTime() << " total "
            << action->getTotalTime() << "\n";
        for (studio::ActionNode* node : action->getActionNodes()) {
            // Targets are written by name, not by address, so the actions of two separately built
            // trees can compare equal. The numbers after the name are the frame counts, one for
            // each frame kind in the order of the enum.
            out << "  tag " << node->getActionTag() << " target "
                << (node->getTarget() ? node->getTarget()->getName() : "<none>");
            for (size_t kind = 0; kind < studio::kActionFrameKinds; ++kind) {
                out << " " << node->getFrames(static_cast<studio::ActionFrameKind>(kind)).size();
            }
            out << "\n";
        }
    }
    return out.str();
}

TEST_F(LegacyUiReaderTest, TheSampleFilesTwoFormsBuildTheSameTreeAndActions) {
    ax::FileUtils* files = ax::FileUtils::getInstance();
    // The paths are added before either build, because the binary form finds its sheets only
    // through them.
    files->addSearchPath(VANDREL_GENERATED_SHEETS, ax::FileUtils::SearchPathPosition::Front);
    files->addSearchPath(VANDREL_FONTS_DIR, ax::FileUtils::SearchPathPosition::Front);
    const std::string text = files->getStringFromFile(VANDREL_SOURCE_DIR "tests/data/legacy/sample-menu.lyj");
    rapidjson::Document document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.HasParseError());
    // The two forms are stored under different names, .lyj and .lyb, so the actions of both are
    // still there side by side when they are compared at the end.
    ax::ui::Widget* fromJson = WidgetPropertiesReader0300::create()->buildFromJson(document, "", "sample-menu.lyj");
    const ax::Data bytes = files->getDataFromFile(VANDREL_PACKED_LEGACY "sample-menu.lyb");
    studio::DocumentContainer container;
    ASSERT_TRUE(container.load(bytes.getBytes(), bytes.getSize()));
    ax::ui::Widget* fromBinary = WidgetPropertiesReader0300::create()->buildFromBinary(container.root(), "sample-menu.lyb");
    ASSERT_NE(fromJson, nullptr);
    ASSERT_NE(fromBinary, nullptr);
    const std::string tree = describe(fromJson);
    // Once the two texts are equal, the searches below need to look at only one of them. They are
    // still needed, since two readers that are wrong in the same way would pass this line.
    EXPECT_EQ(tree, describe(fromBinary));
    // What the file holds: the button's label centred on it, two pages, three rows.
    EXPECT_NE(tree.find("ButtonReader 'goButton' tag 11 action 11 at 120,270 size 96x32"), std::string::npos) << tree;
    // The position is half of the button's 96 x 32, which shows the shift by the parent's anchor
    // at work in a real file.
    EXPECT_NE(tree.find("TextReader 'goLabel' tag 14 action 14 at 48,16"), std::string::npos) << tree;
    EXPECT_NE(tree.find("TextAtlasReader 'score' tag 12 action 12 at 360,270 size 64x24"), std::string::npos) << tree;
    EXPECT_NE(tree.find("PageViewReader 'pages'"), std::string::npos) << tree;
    EXPECT_NE(tree.find("items 3"), std::string::npos) << tree;
    EXPECT_EQ(studio::GUIReader::getInstance()->getFileDesignSize("sample-menu.lyb"), ax::Size(480, 320));

    const auto* jsonActions = studio::ActionManagerEx::getInstance()->findActions("sample-menu.lyj");
    const auto* binaryActions = studio::ActionManagerEx::getInstance()->findActions("sample-menu.lyb");
    ASSERT_NE(jsonActions, nullptr);
    ASSERT_NE(binaryActions, nullptr);
    EXPECT_EQ(describe(*jsonActions), describe(*binaryActions));
    // Fixes the actual content after the comparison of the two forms. Both targets must have been
    // found by their tags, and the five numbers are the frame counts by kind.
    EXPECT_EQ(describe(*jsonActions),
              "intro loop 0 unit 0.1 total 1\n"
              "  tag 11 target goButton 2 2 0 0 2\n"
              "  tag 12 target score 2 2 0 0 2\n");
}

}  // namespace studiotest_legacy_ui
