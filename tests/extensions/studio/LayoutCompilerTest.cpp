// The layout compiler: compiled files read back through the readers give the tree of the source,
// nested layouts and audio nodes load as their readers say, and broken sources are refused.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <fmt/format.h>
#include <pugixml.hpp>

#include "StudioScene.h"
#include "base/ActionManager.h"
#include "studio/ComAudio.h"
#include "studio/LayoutFormat.h"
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

// The options table of the root's first child in a compiled layout.
studio::format::TableView firstChildOptions(const std::vector<uint8_t>& bytes) {
    namespace format = studio::format;
    const format::TableView root(flatbuffers::GetRoot<flatbuffers::Table>(bytes.data()));
    const auto* children = root.table(format::scene_file::nodeTree).tables(format::node_tree::children);
    return format::TableView(children->Get(0)).table(format::node_tree::options).table(0);
}

TEST(ProjectNodeAndAudioXml, OptionsAsTheEditorWritesThem) {
    namespace format = studio::format;
    std::vector<uint8_t> keep;
    {
        keep = compile(layout("NodeObjectData", "", R"(<Children><A ctype="ProjectNodeObjectData"><FileData Path="ui/panel.lyd"/></A></Children>)"));
        const format::TableView project = firstChildOptions(keep);
        EXPECT_EQ(project.string(studio::project_node_options::fileName), "ui/panel.lyb");
        EXPECT_EQ(project.scalar<float>(studio::project_node_options::innerActionSpeed, 0), 1.0f);
    }
    {
        keep = compile(layout("NodeObjectData", "", R"(<Children><A ctype="ProjectNodeObjectData" InnerActionSpeed="0"/></Children>)"));
        const format::TableView project = firstChildOptions(keep);
        EXPECT_EQ(project.string(studio::project_node_options::fileName), "");
        EXPECT_FALSE(project.has(studio::project_node_options::innerActionSpeed));
    }
    {
        keep = compile(layout("NodeObjectData", "",
                              R"(<Children><A ctype="SimpleAudioObjectData" Name="click" Volume="0.8" Loop="true">)"
                              R"(<FileData Path="a.ogg" Plist="x"/></A></Children>)"));
        const format::TableView audio = firstChildOptions(keep);
        EXPECT_EQ(audio.scalar<int32_t>(studio::com_audio_options::volume, 0), 0);
        EXPECT_FALSE(audio.boolean(studio::com_audio_options::loop));
        EXPECT_EQ(audio.string(studio::com_audio_options::name), "click");
        const format::ResourceValues file = format::readResourceData(audio.table(studio::com_audio_options::fileNameData));
        EXPECT_EQ(file.path, "a.ogg");
        EXPECT_EQ(file.resourceType, 0);
    }
}

TEST(ComAudioTables, ASheetFrameGivesNoFileButKeepsLoopAndName) {
    namespace format = studio::format;
    flatbuffers::FlatBufferBuilder builder;
    const auto resource = format::writeResourceData(builder, {"click.ogg", "sheet.plist", 1});
    const auto name = builder.CreateString("click");
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(studio::com_audio_options::name), name);
    builder.AddElement<uint8_t>(format::slot(studio::com_audio_options::loop), 1, 0);
    builder.AddOffset(format::slot(studio::com_audio_options::fileNameData), resource);
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    studio::ComAudio* audio = studio::ComAudioReader::getInstance()->createComAudio(
        flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer()));
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->getFile(), "");
    EXPECT_TRUE(audio->isLoop());
    EXPECT_EQ(audio->getName(), "click");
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
    // The nested file's timeline runs on the project node; a missing file has none.
    EXPECT_EQ(found->getActionManager()->countActionsOfNode(found), 1u);

    ax::Node* missing = root->getChildByName("missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(studiotest::customProperty(missing), "outer");
    EXPECT_EQ(missing->getPosition(), ax::Vec2(7, 8));
    EXPECT_EQ(missing->getChildrenCount(), 1u);
    EXPECT_EQ(missing->getActionManager()->countActionsOfNode(missing), 0u);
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
