// The node reader: the editor's XML into WidgetOptions, and WidgetOptions onto a node.
#include <gtest/gtest.h>

#include "StudioScene.h"
#include "studio/LayoutFormat.h"
#include "studio/NodeReader.h"
#include "ui/LayoutComponent.h"

namespace studiotest_node_reader {

using studiotest::compile;
using studiotest::layout;
namespace format = studio::format;

// The WidgetOptions of a compiled layout's root node.
format::WidgetOptionsValues rootOptions(const std::vector<uint8_t>& bytes) {
    // The path runs from the root table to its node tree, then to the options, whose field 0 holds
    // the WidgetOptions. These views point into the bytes, so the vector has to stay alive while
    // they are read.
    const format::TableView root(flatbuffers::GetRoot<flatbuffers::Table>(bytes.data()));
    const format::TableView tree = root.table(format::scene_file::nodeTree);
    return format::readWidgetOptions(tree.table(format::node_tree::options).table(0));
}

TEST(NodeReaderXml, AttributesAndElementsReadAsTheEditorWritesThem) {
    // The attributes and inner elements go into the root node of a layout; check then asserts on
    // the values read back from the compiled bytes, with no node created.
    struct Case {
        const char* what;
        const char* attributes;
        const char* inner;
        std::function<void(const format::WidgetOptionsValues&)> check;
    };
    // Numbers too wide for their field are cut, not clamped: Alpha 300 becomes 300 - 256 = 44, and
    // ActionTag 4294967297, which is 2^32 + 1, becomes 1. Visibility comes from VisibleForFrame;
    // when it is missing the node is visible, but when it is there, "true" in lower case counts as
    // false.
    const Case cases[] = {
        {"FlipX in lower case is false", R"(FlipX="true" FlipY="True")", "",
         [](const auto& v) {
             // Flags are compared with the exact text "True", so a change to a comparison that
             // ignores case would alter how existing layouts load.
             EXPECT_FALSE(v.flipX);
             EXPECT_TRUE(v.flipY);
         }},
        {"Visible alone leaves the node visible", R"(Visible="False")", "", [](const auto& v) { EXPECT_TRUE(v.visible); }},
        {"VisibleForFrame False hides", R"(VisibleForFrame="False")", "", [](const auto& v) { EXPECT_FALSE(v.visible); }},
        {"VisibleForFrame true (lower case) hides", R"(VisibleForFrame="true")", "",
         [](const auto& v) { EXPECT_FALSE(v.visible); }},
        {"no AnchorPoint element gives (0, 0)", "", "<Position X=\"5\" Y=\"6\"/>",
         [](const auto& v) {
             // The missing element must not be confused with the missing Scale below: an absent
             // anchor reads as 0 on both axes, while an absent scale reads as 1.
             EXPECT_EQ(v.anchorPoint.x, 0);
             EXPECT_EQ(v.anchorPoint.y, 0);
             EXPECT_EQ(v.position.x, 5);
         }},
        {"missing Scale and ColorValue take 1 and 255", "", "",
         [](const auto& v) {
             EXPECT_EQ(v.scale.x, 1);
             EXPECT_EQ(v.scale.y, 1);
             EXPECT_EQ(v.color.a, 255);
             EXPECT_EQ(v.color.r, 255);
             // The colour's own alpha and the Alpha attribute are two separate values, and each
             // has the default 255.
             EXPECT_EQ(v.alpha, 255);
         }},
        {"Alpha keeps its low 8 bits", R"(Alpha="300")", "", [](const auto& v) { EXPECT_EQ(v.alpha, 44); }},
        {"ColorValue with R alone", "", R"(<ColorValue R="10"/>)",
         [](const auto& v) {
             // Each channel falls back by itself, so one that is given does not turn the others to
             // 0.
             EXPECT_EQ(v.color.r, 10);
             EXPECT_EQ(v.color.g, 255);
             EXPECT_EQ(v.color.a, 255);
         }},
        {"numbers that are no numbers read as 0", R"(Tag="x12" ZOrder="7z" RotationSkewX="abc")", "",
         [](const auto& v) {
             // Leading digits count and the rest is dropped: "7z" gives 7, while "x12" starts with
             // no digit and gives 0. Bad numbers do not make the compile fail.
             EXPECT_EQ(v.tag, 0);
             EXPECT_EQ(v.zOrder, 7);
             EXPECT_EQ(v.rotationSkew.x, 0);
         }},
        {"ActionTag keeps 32 bits", R"(ActionTag="4294967297")", "", [](const auto& v) { EXPECT_EQ(v.actionTag, 1); }},
        {"callbacks are the widget readers' and stay empty here", R"(CallBackType="Click" CallBackName="ok")", "",
         [](const auto& v) {
             EXPECT_EQ(v.callBackType, "");
             EXPECT_EQ(v.callBackName, "");
         }},
        {"layout settings always written", R"(HorizontalEdge="RightEdge" LeftMargin="4.5" PercentWidthEnabled="True")",
         R"(<PreSize X="0.25" Y="0.5"/>)",
         [](const auto& v) {
             // This guards the dereferences below. A failure leaves only the lambda, so the loop
             // still goes on to the next case.
             ASSERT_TRUE(v.layoutComponent);
             EXPECT_EQ(v.layoutComponent->horizontalEdge, "RightEdge");
             EXPECT_EQ(v.layoutComponent->leftMargin, 4.5f);
             EXPECT_TRUE(v.layoutComponent->sizeXPercentEnabled);
             // The percentage is kept as a fraction of 1, as written in PreSize, and is not scaled
             // to 100.
             EXPECT_EQ(v.layoutComponent->sizeYPercent, 0.5f);
         }},
        {"user data becomes the custom property", R"(UserData="run();" Name="n")", "",
         [](const auto& v) {
             EXPECT_EQ(v.customProperty, "run();");
             EXPECT_EQ(v.name, "n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The compiled bytes are a temporary that lives until the end of this whole statement, so
        // they are still there while check looks at the values.
        c.check(rootOptions(compile(layout("NodeObjectData", c.attributes, c.inner))));
    }
}

class NodeReaderApply : public studiotest::StudioScene {};

TEST_F(NodeReaderApply, OnlyChangedScaleVisibilityAndAlphaTouchTheNode) {
    ax::Node* node = ax::Node::create();
    // The starting values lie away from the defaults on purpose: a reader that wrote every
    // property without looking would overwrite them, and the checks below would show it.
    node->setScaleX(3);
    node->setVisible(false);
    node->setOpacity(77);
    flatbuffers::FlatBufferBuilder builder;
    format::WidgetOptionsValues values;
    // X equals the default 1 and must leave the node's 3 alone; Y differs from it and is written
    // as 2. Each axis is decided by itself.
    values.scale = {1, 2};
    values.color = {255, 255, 255, 255};
    builder.Finish(format::writeWidgetOptions(builder, values));
    studio::NodeReader::getInstance()->applyOptions(node, flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer()));
    EXPECT_EQ(node->getScaleX(), 3);
    EXPECT_EQ(node->getScaleY(), 2);
    // Applying options does not show a hidden node again: a table that says visible is taken as
    // nothing to change, and the opacity of 77 stays for the same reason.
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 77);
    EXPECT_EQ(node->getColor(), ax::Color3B(255, 255, 255));
    EXPECT_EQ(studiotest::customProperty(node), "");
}

TEST_F(NodeReaderApply, ATableWithoutVisibleOrAlphaGivesAVisibleOpaqueNode) {
    flatbuffers::FlatBufferBuilder builder;
    // The table ends up without a single field, so whatever the node gets comes from the defaults
    // of the reader and not from the buffer.
    const auto start = builder.StartTable();
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    ax::Node* node = studio::NodeReader::getInstance()->createNodeFromOptions(
        flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer()));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getScaleX(), 1);
    // No layout settings in the table means no component on the node. Compiled XML differs here,
    // since its settings are written even when the source names none.
    EXPECT_EQ(node->getComponent(ax::ui::LayoutComponent::COMPONENT_NAME), nullptr);
}

TEST_F(NodeReaderApply, ReadingANodeAgainReplacesItsExtensionData) {
    ax::Node* node = ax::Node::create();
    studio::NodeReader::attachExtensionData(node, "first();", 1);
    // The second call has to take the place of the first. Were the older data kept, "first();"
    // would still be found on the node.
    studio::NodeReader::attachExtensionData(node, "", 2);
    EXPECT_EQ(studiotest::customProperty(node), "");
}

TEST_F(NodeReaderApply, EdgeTextsAreComparedExactly) {
    struct Case {
        const char* horizontal;
        const char* vertical;
        ax::ui::LayoutComponent::HorizontalEdge h;
        ax::ui::LayoutComponent::VerticalEdge v;
    };
    using H = ax::ui::LayoutComponent::HorizontalEdge;
    using V = ax::ui::LayoutComponent::VerticalEdge;
    // Each axis knows its own words: "LeftEdge" gives Left horizontally but None vertically.
    // "BothEdge" maps to Center on either axis, and a difference in case alone is enough to give
    // None.
    const Case cases[] = {
        {"LeftEdge", "TopEdge", H::Left, V::Top},
        {"RightEdge", "BottomEdge", H::Right, V::Bottom},
        {"BothEdge", "BothEdge", H::Center, V::Center},
        {"leftedge", "LeftEdge", H::None, V::None},
        {"", "", H::None, V::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horizontal);
        const std::string attributes =
            std::string("HorizontalEdge=\"") + c.horizontal + "\" VerticalEdge=\"" + c.vertical + "\"";
        ax::Node* node = loadXml(layout("NodeObjectData", attributes));
        ASSERT_NE(node, nullptr);
        auto* component =
            dynamic_cast<ax::ui::LayoutComponent*>(node->getComponent(ax::ui::LayoutComponent::COMPONENT_NAME));
        // The component is expected in every case, even where both edges come out as None, because
        // the compiler writes the layout settings whether or not an edge is recognised.
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->getHorizontalEdge(), c.h);
        EXPECT_EQ(component->getVerticalEdge(), c.v);
    }
}

}  // namespace studiotest_node_reader
