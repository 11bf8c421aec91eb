// The layout compiler: compiled files read back through the readers give the tree of the source,
// nested layouts and audio nodes load as their readers say, and broken sources are refused.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <fmt/format.h>
#include <pugixml.hpp>

#include "StudioScene.h"
#include "studio/ComAudio.h"
#include "studio/ProjectNodeReader.h"
#include "support/TempFolder.h"

namespace studiotest_layout_compiler {

using studiotest::compile;
using studiotest::layout;

// One line per node, indented by depth: name, tag, position and custom property.
void dumpNode(ax::Node* node, int depth, std::string* out) {
    *out += std::string(static_cast<size_t>(depth) * 2, ' ') +
            fmt::format("{} tag={} at=({},{}) data={}\n", node->getName(), node->getTag(), node->getPosition().x,
                        node->getPosition().y, studiotest::customProperty(node));
    for (ax::Node* child : node->getChildren()) {
        dumpNode(child, depth + 1, out);
    }
}

void dumpSource(pugi::xml_node element, int depth, std::string* out) {
    const pugi::xml_node position = element.child("Position");
    *out += std::string(static_cast<size_t>(depth) * 2, ' ') +
            fmt::format("{} tag={} at=({},{}) data={}\n", element.attribute("Name").value(),
                        element.attribute("Tag").as_int(), position.attribute("X").as_float(),
                        position.attribute("Y").as_float(), element.attribute("UserData").value());
    for (pugi::xml_node child : element.child("Children").children()) {
        dumpSource(child, depth + 1, out);
    }
}

class LayoutCompilerTest : public studiotest::StudioScene {};

TEST_F(LayoutCompilerTest, TheSampleWindowReadsBackAsItsSource) {
    const std::string source = std::string(VANDREL_SOURCE_DIR) + "data/ui/sample-window.lyd";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(source.c_str()));
    std::string expected;
    dumpSource(document.find_node([](pugi::xml_node n) { return std::string_view(n.name()) == "ObjectData"; }), 0,
               &expected);

    ax::Node* root = ax::SceneLoader::getInstance()->createNode(std::string(VANDREL_SAMPLE_LAYOUTS) + "ui/sample-window.lyb");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    std::string loaded;
    dumpNode(root, 0, &loaded);
    EXPECT_EQ(loaded, expected);
    ax::Node* sound = root->getChildByName("click-sound");
    ASSERT_NE(sound, nullptr);
    auto* audio = dynamic_cast<studio::ComAudio*>(sound->getComponent("playable_extension"));
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->getFile(), "sounds/click.ogg");
    EXPECT_FALSE(audio->isLoop());
}

TEST_F(LayoutCompilerTest, BrokenSourcesAreRefused) {
    EXPECT_FALSE(layoutc::compileLayout("<ObjectData ctype=\"NodeObjectData\">").ok);
    EXPECT_FALSE(layoutc::compileLayout("").ok);
    std::string deep = "<ObjectData>";
    for (int i = 0; i < 60; ++i) {
        deep += "<Children><N Name=\"n\">";
    }
    for (int i = 0; i < 60; ++i) {
        deep += "</N></Children>";
    }
    deep += "</ObjectData>";
    const layoutc::CompileResult result = layoutc::compileLayout(deep);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("deeper"), std::string::npos) << result.error;
}

TEST(ProjectNodeNames, TheNestedFileIsTheCompiledOne) {
    const std::pair<const char*, const char*> names[] = {
        {"ui/panel.lyd", "ui/panel.lyb"}, {"ui/panel", "ui/panel.lyb"}, {"a.b/panel", "a.lyb"}, {"", ".lyb"}};
    for (const auto& [source, compiled] : names) {
        EXPECT_EQ(studio::ProjectNodeReader::compiledFileName(source), compiled) << source;
    }
}

TEST_F(LayoutCompilerTest, NestedLayoutsLoadInsideTheirProjectNodes) {
    vdl::test::TempFolder temp;
    auto writeCompiled = [&](const std::string& name, const std::string& xml) {
        const std::vector<uint8_t> bytes = compile(xml);
        return temp.write(name, std::string(bytes.begin(), bytes.end()));
    };
    writeCompiled("inner.lyb", layout("NodeObjectData", R"(Name="inner-root" UserData="inner")",
                                      R"(<Children><AbstractNodeData Name="leaf" ctype="NodeObjectData"/></Children>)"));
    const std::string project = R"(<AbstractNodeData Name="{}" ctype="ProjectNodeObjectData" UserData="outer" InnerActionSpeed="2">)"
                                R"(<Position X="7" Y="8"/><FileData Type="Normal" Path="{}"/>)"
                                R"(<Children><AbstractNodeData Name="extra" ctype="NodeObjectData"/></Children></AbstractNodeData>)";
    const std::string outer = layout(
        "NodeObjectData", R"(Name="outer-root")",
        "<Children>" + fmt::format(fmt::runtime(project), "found", temp.path() + "inner.lyd") +
            fmt::format(fmt::runtime(project), "missing", temp.path() + "nowhere.lyd") + "</Children>");
    ax::Node* root = ax::SceneLoader::getInstance()->createNode(writeCompiled("outer.lyb", outer));
    ASSERT_NE(root, nullptr);
    // In the scene, as a window is: the nested layout's timeline runs on its node until it closes.
    scene->addChild(root);

    ax::Node* found = root->getChildByName("found");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(studiotest::customProperty(found), "outer");  // the project node's own, read last
    EXPECT_EQ(found->getPosition(), ax::Vec2(7, 8));
    EXPECT_NE(found->getChildByName("leaf"), nullptr);
    EXPECT_NE(found->getChildByName("extra"), nullptr);

    ax::Node* missing = root->getChildByName("missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(studiotest::customProperty(missing), "outer");
    EXPECT_EQ(missing->getPosition(), ax::Vec2(7, 8));
    EXPECT_EQ(missing->getChildrenCount(), 1u);
}

TEST_F(LayoutCompilerTest, ALayoutThatNestsItselfIsCutWithALogLine) {
    vdl::test::TempFolder temp;
    const std::string self = temp.path() + "self.lyb";
    const std::vector<uint8_t> bytes = compile(layout(
        "NodeObjectData", R"(Name="self-root")",
        R"(<Children><AbstractNodeData Name="again" ctype="ProjectNodeObjectData"><FileData Path=")" + temp.path() +
            R"(self.lyd"/></AbstractNodeData></Children>)"));
    temp.write("self.lyb", std::string(bytes.begin(), bytes.end()));
    testing::internal::CaptureStderr();
    ax::Node* root = ax::SceneLoader::getInstance()->createNode(self);
    const std::string logged = testing::internal::GetCapturedStderr();
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    // The file nests once inside itself; the second nesting is the one refused.
    ax::Node* again = root->getChildByName("again");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getChildByName("again"), nullptr);
    EXPECT_NE(logged.find("nested in itself"), std::string::npos) << logged;
}

}  // namespace studiotest_layout_compiler
