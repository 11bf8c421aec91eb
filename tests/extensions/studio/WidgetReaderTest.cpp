// The common widget options: the binary table onto a widget, the editor's XML, and the two legacy
// record forms.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "StudioScene.h"
#include "studio/LayoutFormat.h"
#include "studio/WidgetReader.h"
#include "ui/LayoutComponent.h"
#include "ui/Widget.h"

namespace studiotest_widget_reader {

using studiotest::compile;
using studiotest::layout;
namespace format = studio::format;

// Feeds the common widget reader from binary option tables, from bytes compiled out of the
// editor's XML, and from JSON and key and value text records, then checks the widget that results.
// From a table the reader creates the widget itself. For the two record forms the test creates the
// widget and the reader only applies options to it, so values set beforehand can be seen to stay
// or go. The fixture keeps the bytes of the last table, since a FlatBuffer is read in place.
class WidgetReaderTest : public studiotest::StudioScene {
protected:
    ax::ui::Widget* widgetOf(const format::WidgetOptionsValues& values, bool withCallbacks = true) {
        flatbuffers::FlatBufferBuilder builder;
        builder.Finish(format::writeWidgetOptions(builder, values, withCallbacks));
        // The builder frees its buffer when this method returns, so the bytes are copied to the
        // fixture first. The reader's pointer then stays valid until the next call replaces them.
        table.assign(builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize());
        return dynamic_cast<ax::ui::Widget*>(
            studio::WidgetReader::getInstance()->createNodeFromOptions(flatbuffers::GetRoot<flatbuffers::Table>(table.data())));
    }
    std::vector<uint8_t> table;
};

TEST_F(WidgetReaderTest, DefaultsGiveAVisibleOpaqueWidgetWithoutLayoutComponent) {
    flatbuffers::FlatBufferBuilder builder;
    const auto start = builder.StartTable();
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    auto* widget = dynamic_cast<ax::ui::Widget*>(studio::WidgetReader::getInstance()->createNodeFromOptions(
        flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer())));
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    EXPECT_EQ(widget->getOpacity(), 255);
    EXPECT_EQ(widget->getComponent(ax::ui::LayoutComponent::COMPONENT_NAME), nullptr);
    EXPECT_TRUE(widget->isLayoutComponentEnabled());
}

TEST_F(WidgetReaderTest, TheCommonOptionsReachTheWidget) {
    format::WidgetOptionsValues values;
    values.name = "ok-button";
    // The order is alpha, red, green, blue, so 20, 30, 40 is the colour. The opacity expected
    // below comes from the separate alpha field.
    values.color = {10, 20, 30, 40};
    values.alpha = 200;
    values.ignoreSize = true;
    values.size = {120, 40};
    values.flipX = true;
    values.callBackType = "Click";
    values.callBackName = "onOk";
    values.customProperty = "closeCurrentWindow();";
    values.actionTag = 77;
    // The component is optional: an empty one has to be put in place before a field of it can be
    // set through the arrow.
    values.layoutComponent = format::LayoutComponentValues{};
    values.layoutComponent->horizontalEdge = "leftEdge";
    ax::ui::Widget* widget = widgetOf(values);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->getName(), "ok-button");
    EXPECT_EQ(widget->getColor(), ax::Color3B(20, 30, 40));  // the alpha byte never reaches it
    EXPECT_EQ(widget->getOpacity(), 200);
    // Written as true above but expected false here: the flag does not pass through unchanged.
    EXPECT_FALSE(widget->isIgnoringSize());
    EXPECT_EQ(widget->getContentSize(), ax::Size(120, 40));
    EXPECT_TRUE(widget->isFlippedX());
    EXPECT_EQ(widget->getCallbackType(), "Click");
    EXPECT_EQ(widget->getCallbackName(), "onOk");
    EXPECT_EQ(widget->getActionTag(), 77);
    EXPECT_EQ(studiotest::customProperty(widget), "closeCurrentWindow();");
    auto* layoutComponent =
        dynamic_cast<ax::ui::LayoutComponent*>(widget->getComponent(ax::ui::LayoutComponent::COMPONENT_NAME));
    ASSERT_NE(layoutComponent, nullptr);
    // The text leftEdge selects no edge, yet the component is still attached.
    EXPECT_EQ(layoutComponent->getHorizontalEdge(), ax::ui::LayoutComponent::HorizontalEdge::None);
}

TEST_F(WidgetReaderTest, TheXmlConversionWritesTheCallbacks) {
    const std::vector<uint8_t> bytes =
        compile(layout("WidgetObjectData", R"(CallBackType="Touch" CallBackName="drag" VisibleForFrame="False" FlipX="TRUE")"));
    const format::TableView tree =
        format::TableView(flatbuffers::GetRoot<flatbuffers::Table>(bytes.data())).table(format::scene_file::nodeTree);
    const format::WidgetOptionsValues values =
        format::readWidgetOptions(tree.table(format::node_tree::options).table(0));
    EXPECT_EQ(values.callBackType, "Touch");
    EXPECT_EQ(values.callBackName, "drag");
    EXPECT_FALSE(values.visible);
    // TRUE in capitals does not count as true, so the flip stays off.
    EXPECT_FALSE(values.flipX);
    ax::Node* widget = load(bytes);
    ASSERT_NE(dynamic_cast<ax::ui::Widget*>(widget), nullptr);
    EXPECT_FALSE(widget->isVisible());
}

TEST_F(WidgetReaderTest, LegacyJsonRecords) {
    struct Case {
        const char* json;
        std::function<void(ax::ui::Widget*)> check;
    };
    // Each record names only a few keys, so the checks cover missing ones too: no name gives
    // default, x without y gives (3, 0), and scaleX of 2 alone leaves scaleY at 1.
    const Case cases[] = {
        {R"({"x": 3})", [](ax::ui::Widget* w) {
             EXPECT_EQ(w->getName(), "default");
             EXPECT_EQ(w->getPosition(), ax::Vec2(3, 0));
         }},
        {R"({"name": "ok", "width": 30, "height": 20, "scaleX": 2})", [](ax::ui::Widget* w) {
             EXPECT_EQ(w->getName(), "ok");
             EXPECT_EQ(w->getContentSize(), ax::Size(30, 20));
             EXPECT_EQ(w->getScaleX(), 2);
             EXPECT_EQ(w->getScaleY(), 1);
         }},
        {R"({"visible": false, "tag": 4})", [](ax::ui::Widget* w) {
             EXPECT_FALSE(w->isVisible());
             EXPECT_EQ(w->getTag(), 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        rapidjson::Document document;
        document.Parse(c.json);
        ax::ui::Widget* widget = ax::ui::Widget::create();
        studio::WidgetReader::getInstance()->applyJsonOptions(widget, document, "");
        c.check(widget);
    }
    rapidjson::Document colour;
    // The opacity is cut to a byte: 300 - 256 = 44. Missing green and blue become 255, while the
    // missing anchorPointX keeps the widget's own 0.25.
    colour.Parse(R"({"opacity": 300, "colorR": 9, "anchorPointY": 1})");
    ax::ui::Widget* widget = ax::ui::Widget::create();
    widget->setAnchorPoint(ax::Vec2(0.25f, 0.75f));
    studio::WidgetReader::getInstance()->applyJsonColorOptions(widget, colour);
    EXPECT_EQ(widget->getOpacity(), 44);
    EXPECT_EQ(widget->getColor(), ax::Color3B(9, 255, 255));
    EXPECT_EQ(widget->getAnchorPoint(), ax::Vec2(0.25f, 1));
}

// Builds a legacy record as a root with one childless child for each pair, in the order given.
// Repeated keys stay separate children.
studio::LegacyBinaryNode record(std::vector<std::pair<std::string, std::string>> pairs) {
    studio::LegacyBinaryNode node;
    for (auto& [key, value] : pairs) {
        node.children.push_back({key, value, {}});
    }
    return node;
}

TEST_F(WidgetReaderTest, LegacyBinaryRecordsReadOnlyOneAsTrueAndEmptyNamesAsDefault) {
    studio::WidgetReader* reader = studio::WidgetReader::getInstance();
    ax::ui::Widget* widget = ax::ui::Widget::create();
    reader->applyBinaryOptions(widget, record({{"visible", "true"}, {"name", ""}, {"touchAble", "1"}}), "");
    EXPECT_FALSE(widget->isVisible());
    EXPECT_EQ(widget->getName(), "default");
    EXPECT_TRUE(widget->isTouchEnabled());
    EXPECT_TRUE(reader->textToBool("1"));
    EXPECT_FALSE(reader->textToBool("2"));
    // Digits are read up to the first other character, so the tail is dropped without failing the
    // conversion.
    EXPECT_EQ(reader->textToInt("12abc"), 12);
}

TEST_F(WidgetReaderTest, ALegacyBinaryRecordInheritsNothingFromTheOneBefore) {
    studio::WidgetReader* reader = studio::WidgetReader::getInstance();
    ax::ui::Widget* first = ax::ui::Widget::create();
    // Sets size, percentages and x, all of which the second record leaves out. The same reader
    // serves both calls, so a value it held on to would show on the second widget.
    reader->applyBinaryOptions(first, record({{"ignoreSize", "0"}, {"width", "50"}, {"height", "60"}, {"sizePercentX", "0.5"},
                                              {"positionPercentY", "0.25"}, {"x", "5"}}),
                               "");
    EXPECT_EQ(first->getContentSize(), ax::Size(50, 60));
    ax::ui::Widget* second = ax::ui::Widget::create();
    second->setPosition(ax::Vec2(7, 8));
    second->setIgnoreSize(false);
    reader->applyBinaryOptions(second, record({{"name", "second"}}), "");
    // Missing size and percentages come out as zero, but a missing position leaves the 7, 8 set
    // beforehand alone.
    EXPECT_EQ(second->getContentSize(), ax::Size(0, 0));
    EXPECT_EQ(second->getPositionPercent(), ax::Vec2(0, 0));
    EXPECT_EQ(second->getPosition(), ax::Vec2(7, 8));
}

TEST(WidgetReaderPaths, LegacyResourcePaths) {
    rapidjson::Document document;
    document.Parse(R"({"image": "button.png"})");
    // The number picks the form: 0 puts the directory before the name, 1 returns the name as it
    // stands, 2 gives an empty path. The directory is joined without a separator, so it has to
    // bring its own slash.
    EXPECT_EQ(studio::WidgetReader::resourcePath(document, "image", 0, "ui/old/"), "ui/old/button.png");
    EXPECT_EQ(studio::WidgetReader::resourcePath(document, "image", 1, "ui/old/"), "button.png");
    EXPECT_EQ(studio::WidgetReader::resourcePath(document, "image", 2, "ui/old/"), "");
    EXPECT_EQ(studio::WidgetReader::resourcePath(document, "missing", 1, "ui/old/"), "");
    EXPECT_EQ(studio::WidgetReader::resourcePath(record({{"path", "ab"}}), 1, "ui/old/"), "");
    EXPECT_EQ(studio::WidgetReader::resourcePath(record({{"path", "abc"}}), 0, "ui/old/"), "ui/old/abc");
}

}  // namespace studiotest_widget_reader
