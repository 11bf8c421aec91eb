// The layout compiler: compiled files read back through the readers give the tree of the source,
// nested layouts and audio nodes load as their readers say, broken sources are refused, and the
// styles a source includes fill in what its objects do not write.
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include <gtest/gtest.h>
#include <fmt/format.h>
#include <pugixml.hpp>

#include "StudioScene.h"
#include "base/ActionManager.h"
#include "studio/ComAudio.h"
#include "studio/LayoutFormat.h"
#include "studio/ProjectNodeReader.h"
#include "support/TempFolder.h"
#include "2d/Label.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace studiotest_layout_compiler {

using studiotest::compile;
using studiotest::layout;

// One line per node, indented by depth: name, tag, position and custom property.
void dumpNode(ax::Node* node, int depth, std::string* out) {
    *out += std::string(static_cast<size_t>(depth) * 2, ' ') +
            fmt::format("{} tag={} at=({},{}) data={}\n", node->getName(), node->getTag(), node->getPosition().x,
                        node->getPosition().y, studiotest::customProperty(node));
    // Children follow in the node's own order, which has to match the order inside the source's
    // Children element for the two dumps to be equal.
    for (ax::Node* child : node->getChildren()) {
        dumpNode(child, depth + 1, out);
    }
}

// Writes the same line format as dumpNode, so a change to one format string has to be made in the
// other. What the source leaves out reads as empty text or 0, because pugixml answers a missing
// element or attribute with an empty handle instead of failing.
void dumpSource(pugi::xml_node element, int depth, std::string* out) {
    const pugi::xml_node position = element.child("Position");
    *out += std::string(static_cast<size_t>(depth) * 2, ' ') +
            fmt::format("{} tag={} at=({},{}) data={}\n", element.attribute("Name").value(),
                        element.attribute("Tag").as_int(), position.attribute("X").as_float(),
                        position.attribute("Y").as_float(), element.attribute("UserData").value());
    // An element without Children gives an empty handle with nothing to iterate, which ends the
    // recursion at a leaf.
    for (pugi::xml_node child : element.child("Children").children()) {
        dumpSource(child, depth + 1, out);
    }
}

class LayoutCompilerTest : public studiotest::StudioScene {};

TEST_F(LayoutCompilerTest, TheSampleWindowReadsBackAsItsSource) {
    const std::string source = std::string(VANDREL_SOURCE_DIR) + "tests/data/layouts/sample-window.lyd";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(source.c_str()));
    std::string expected;
    // The first ObjectData in document order is the root object. The elements wrapped around it
    // have no counterpart in the loaded tree, so the dump starts here at depth 0.
    dumpSource(document.find_node([](pugi::xml_node n) { return std::string_view(n.name()) == "ObjectData"; }), 0,
               &expected);

    // The compiled file is read ready-made from its folder, not compiled here, so it has to be in
    // step with the source for the dumps to match.
    ax::Node* root = ax::SceneLoader::getInstance()->createNode(std::string(VANDREL_COMPILED_LAYOUTS) + "sample-window.lyb");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    std::string loaded;
    dumpNode(root, 0, &loaded);
    // One text for the whole tree checks names, tags, positions, custom properties, nesting and
    // order together, and a failure prints both trees.
    EXPECT_EQ(loaded, expected);
    ax::Node* sound = root->getChildByName("click-sound");
    ASSERT_NE(sound, nullptr);
    // The sound hangs on its node as a component, found under this fixed name.
    auto* audio = dynamic_cast<studio::ComAudio*>(sound->getComponent("playable_extension"));
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->getFile(), "sounds/click.wav");
    EXPECT_FALSE(audio->isLoop());
}

TEST_F(LayoutCompilerTest, BrokenSourcesAreRefused) {
    // Two texts that are no document: an element left open, and nothing at all.
    EXPECT_FALSE(layoutc::compileLayout("<ObjectData ctype=\"NodeObjectData\">").ok);
    EXPECT_FALSE(layoutc::compileLayout("").ok);
    std::string deep = "<ObjectData>";
    // Each round opens two elements, so 60 rounds put 120 of them below the root object.
    for (int i = 0; i < 60; ++i) {
        deep += "<Children><N Name=\"n\">";
    }
    // Everything opened is closed again, so the text is well-formed and the refusal has to come
    // from its depth, which the error text confirms.
    for (int i = 0; i < 60; ++i) {
        deep += "</N></Children>";
    }
    deep += "</ObjectData>";
    const layoutc::CompileResult result = layoutc::compileLayout(deep);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("deeper"), std::string::npos) << result.error;
}

// Included style files by name, as a reader of the source's folder would give them.
layoutc::IncludeReader includes(std::map<std::string, std::string> files) {
    // The returned reader owns the map, so it stays usable after this function's argument is gone.
    // A name not in the map gives nullopt, which stands for a file that cannot be read, as opposed
    // to an empty file.
    return [files = std::move(files)](const std::string& path) -> std::optional<std::string> {
        const auto found = files.find(path);
        return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
}

// A window including "look.lys", with the given objects.
std::string styledWindow(const std::string& objects) {
    // The include is written whatever the objects are, so a compile needs a reader that knows
    // "look.lys" even when no object names a style.
    return "<GameFile><Include Path=\"look.lys\" /><Content><Content><ObjectData ctype=\"NodeObjectData\">"
           "<Children>" + objects + "</Children></ObjectData></Content></Content></GameFile>";
}

// "big" has no ctype of its own: it takes the type, the text and the colour from "text" and
// replaces the font size, 30, with 50. "panel" shows that a style can carry child elements as well
// as attributes.
const char* const kLook = R"(<Styles>
  <Style Name="text" ctype="TextObjectData" FontSize="30" LabelText="from the style"><ColorValue A="255" R="10" G="20" B="30" /></Style>
  <Style Name="big" Style="text" FontSize="50" />
  <Style Name="panel" ctype="PanelObjectData" ComboBoxIndex="1" BackColorAlpha="255"><SingleColor A="255" R="1" G="2" B="3" /><Size X="64" Y="32" /></Style>
</Styles>)";

class LayoutStyleTest : public studiotest::StudioScene {};

TEST_F(LayoutStyleTest, AnObjectTakesWhatItsStylesSayAndItDoesNot) {
    // None of these objects writes a ctype, so even the kind of node comes from the style. "own"
    // writes a size, a text and a colour that must win over the style's, and "inner" shows that
    // styles reach objects nested in a styled one.
    const layoutc::CompileResult result = layoutc::compileLayout(
        styledWindow(R"(<AbstractNodeData Name="plain" Style="text" />)"
                     R"(<AbstractNodeData Name="own" Style="text" FontSize="12" LabelText="own"><ColorValue A="255" R="200" G="100" B="0" /></AbstractNodeData>)"
                     R"(<AbstractNodeData Name="chained" Style="big" />)"
                     R"(<AbstractNodeData Name="panel" Style="panel"><Children><AbstractNodeData Name="inner" Style="text" /></Children></AbstractNodeData>)"),
        includes({{"look.lys", kLook}}));
    ASSERT_TRUE(result.ok) << result.error;
    ax::Node* root = load(result.bytes);
    ASSERT_NE(root, nullptr);
    struct Case {
        const char* name;
        float fontSize;
        const char* text;
        ax::Color4B colour;
    };
    // "chained" is the case with two sources: 50 comes from "big", while the text and the colour
    // come from the style that "big" builds on.
    const Case cases[] = {
        {"plain", 30, "from the style", {10, 20, 30, 255}},
        {"own", 12, "own", {200, 100, 0, 255}},
        {"chained", 50, "from the style", {10, 20, 30, 255}},
        {"inner", 30, "from the style", {10, 20, 30, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "inner" is a child of the panel, so a name the root does not have is looked up there.
        auto* text = dynamic_cast<ax::ui::Text*>(root->getChildByName(c.name) ? root->getChildByName(c.name)
                                                                                : root->getChildByName("panel")->getChildByName(c.name));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getFontSize(), c.fontSize);
        EXPECT_EQ(text->getString(), c.text);
        // The style's ColorValue ends up as the label's text colour, so it is read from the label
        // and not from the widget.
        EXPECT_EQ(text->getLabel()->getTextColor(), c.colour);
    }
    auto* panel = dynamic_cast<ax::ui::Layout*>(root->getChildByName("panel"));
    ASSERT_NE(panel, nullptr);
    // Both values come from child elements of the style, SingleColor and Size; the object itself
    // wrote neither.
    EXPECT_EQ(panel->getBackGroundColor(), ax::Color3B(1, 2, 3));
    EXPECT_EQ(panel->getContentSize(), ax::Size(64, 32));
}

TEST(LayoutStyles, BrokenStylesAreRefused) {
    // The error field is a fragment the message has to contain, so that a source refused for some
    // other reason does not pass.
    struct Case {
        const char* what;
        std::string source;
        std::map<std::string, std::string> files;
        const char* error;
    };
    // The files map is what the include reader will find. Empty, it makes the include itself fail;
    // in the last case "a" leads to "b" and "b" back to "a", which has to end in an error and not
    // in endless lookups.
    const Case cases[] = {
        {"an include that is not there", styledWindow(""), {}, "look.lys"},
        {"an include that is no XML", styledWindow(""), {{"look.lys", "<Styles>"}}, "not well-formed"},
        {"an unknown style", styledWindow(R"(<AbstractNodeData Name="x" Style="nothing" />)"), {{"look.lys", kLook}},
         "no style 'nothing'"},
        {"styles in a circle", styledWindow(R"(<AbstractNodeData Name="x" Style="a" />)"),
         {{"look.lys", R"(<Styles><Style Name="a" Style="b" /><Style Name="b" Style="a" /></Styles>)"}}, "comes round"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const layoutc::CompileResult result = layoutc::compileLayout(c.source, includes(c.files));
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
}

TEST(LayoutStyles, IncludesAreReadFromTheSourcesFolderOnly) {
    vdl::test::TempFolder folder;
    // Both files exist with the same valid content, so a refusal below can come from the path
    // alone.
    folder.write("ui/look.lys", kLook);
    folder.write("secret.lys", kLook);
    const layoutc::IncludeReader read = layoutc::includesFrom(folder.file("ui"));
    EXPECT_TRUE(read("look.lys").has_value());
    // Three ways to miss the folder: climbing out with "..", naming a file by its full path, and
    // naming no file. The first two point at a file that is really there.
    for (const std::string& outside : {std::string("../secret.lys"), folder.file("secret.lys"), std::string()})
        EXPECT_FALSE(read(outside).has_value()) << outside;
}

TEST(ProjectNodeNames, TheNestedFileIsTheCompiledOne) {
    // The name is cut at its dot and gets the new ending. This looks at the whole path, so
    // "a.b/panel" is cut inside the folder name and gives "a.lyb", and a name without a dot just
    // has the ending added.
    const std::pair<const char*, const char*> names[] = {
        {"ui/panel.lyd", "ui/panel.lyb"}, {"ui/panel", "ui/panel.lyb"}, {"a.b/panel", "a.lyb"}, {"", ".lyb"}};
    for (const auto& [source, compiled] : names) {
        EXPECT_EQ(studio::ProjectNodeReader::compiledFileName(source), compiled) << source;
    }
}

// The options table of the root's first child in a compiled layout.
studio::format::TableView firstChildOptions(const std::vector<uint8_t>& bytes) {
    namespace format = studio::format;
    // FlatBuffers reads in place: the view points into the given bytes, so the caller has to keep
    // the vector alive and unchanged while using the result.
    const format::TableView root(flatbuffers::GetRoot<flatbuffers::Table>(bytes.data()));
    const auto* children = root.table(format::scene_file::nodeTree).tables(format::node_tree::children);
    // The options of a node are wrapped once: slot 0 of the options table holds the table that
    // belongs to the node's kind.
    return format::TableView(children->Get(0)).table(format::node_tree::options).table(0);
}

TEST(ProjectNodeAndAudioXml, OptionsAsTheEditorWritesThem) {
    namespace format = studio::format;
    // Holds the bytes the views below point into. Each block assigns a new file to it, which ends
    // the views of the block before.
    std::vector<uint8_t> keep;
    {
        keep = compile(layout("NodeObjectData", "", R"(<Children><A ctype="ProjectNodeObjectData"><FileData Path="ui/panel.lyd"/></A></Children>)"));
        const format::TableView project = firstChildOptions(keep);
        EXPECT_EQ(project.string(studio::project_node_options::fileName), "ui/panel.lyb");
        // The source writes no speed. The fallback passed here is 0, so reading 1 shows that the
        // compiler stored the value itself.
        EXPECT_EQ(project.scalar<float>(studio::project_node_options::innerActionSpeed, 0), 1.0f);
    }
    {
        keep = compile(layout("NodeObjectData", "", R"(<Children><A ctype="ProjectNodeObjectData" InnerActionSpeed="0"/></Children>)"));
        const format::TableView project = firstChildOptions(keep);
        // Without FileData the name stays empty; it does not become the bare ".lyb" that
        // compiledFileName gives for an empty name.
        EXPECT_EQ(project.string(studio::project_node_options::fileName), "");
        // A speed of 0 leaves the field out of the table, so a reader sees its own fallback there.
        // This differs from a speed that is not written at all, which is stored as 1.
        EXPECT_FALSE(project.has(studio::project_node_options::innerActionSpeed));
    }
    {
        keep = compile(layout("NodeObjectData", "",
                              R"(<Children><A ctype="SimpleAudioObjectData" Name="click" Volume="0.8" Loop="true">)"
                              R"(<FileData Path="a.ogg" Plist="x"/></A></Children>)"));
        const format::TableView audio = firstChildOptions(keep);
        // The source says 0.8 and a loop, yet the compiled table reads as volume 0 and no loop,
        // while the name and the file do come through.
        EXPECT_EQ(audio.scalar<int32_t>(studio::com_audio_options::volume, 0), 0);
        EXPECT_FALSE(audio.boolean(studio::com_audio_options::loop));
        EXPECT_EQ(audio.string(studio::com_audio_options::name), "click");
        const format::ResourceValues file = format::readResourceData(audio.table(studio::com_audio_options::fileNameData));
        EXPECT_EQ(file.path, "a.ogg");
        // The Plist attribute alone does not make this a sheet frame: with no Type written, the
        // resource type is 0.
        EXPECT_EQ(file.resourceType, 0);
    }
}

TEST(ComAudioTables, ASheetFrameGivesNoFileButKeepsLoopAndName) {
    namespace format = studio::format;
    flatbuffers::FlatBufferBuilder builder;
    // The resource and the name are written before StartTable because a FlatBuffers table cannot
    // have other objects built while it is open. Type 1 together with a sheet marks the file as a
    // frame of that sheet.
    const auto resource = format::writeResourceData(builder, {"click.ogg", "sheet.plist", 1});
    const auto name = builder.CreateString("click");
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(studio::com_audio_options::name), name);
    // The last argument is the default. AddElement leaves out a value equal to it, so 1 against 0
    // makes sure the field is in the table.
    builder.AddElement<uint8_t>(format::slot(studio::com_audio_options::loop), 1, 0);
    builder.AddOffset(format::slot(studio::com_audio_options::fileNameData), resource);
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    studio::ComAudio* audio = studio::ComAudioReader::getInstance()->createComAudio(
        flatbuffers::GetRoot<flatbuffers::Table>(builder.GetBufferPointer()));
    ASSERT_NE(audio, nullptr);
    // A sheet frame is not a sound file to play, so the path is dropped while the rest of the
    // record is still applied.
    EXPECT_EQ(audio->getFile(), "");
    EXPECT_TRUE(audio->isLoop());
    EXPECT_EQ(audio->getName(), "click");
}

TEST_F(LayoutCompilerTest, NestedLayoutsLoadInsideTheirProjectNodes) {
    vdl::test::TempFolder temp;
    // The file name is given with its compiled ending, since that is the name the project nodes
    // ask for although their sources say ".lyd".
    auto writeCompiled = [&](const std::string& name, const std::string& xml) {
        const std::vector<uint8_t> bytes = compile(xml);
        return temp.write(name, std::string(bytes.begin(), bytes.end()));
    };
    writeCompiled("inner.lyb", layout("NodeObjectData", R"(Name="inner-root" UserData="inner")",
                                      R"(<Children><AbstractNodeData Name="leaf" ctype="NodeObjectData"/></Children>)"));
    // The two placeholders take the node's name and the nested file. The text is a run-time string
    // used twice, hence fmt::runtime at the calls.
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
    // "leaf" comes from the nested file and "extra" from the outer one; both end up as direct
    // children of the project node.
    EXPECT_NE(found->getChildByName("leaf"), nullptr);
    EXPECT_NE(found->getChildByName("extra"), nullptr);
    // The nested file's timeline runs on the project node; a missing file has none.
    EXPECT_EQ(found->getActionManager()->countActionsOfNode(found), 1u);

    ax::Node* missing = root->getChildByName("missing");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(studiotest::customProperty(missing), "outer");
    EXPECT_EQ(missing->getPosition(), ax::Vec2(7, 8));
    // A missing nested file does not cost the node: it keeps its own properties and "extra", its
    // one child from the outer file.
    EXPECT_EQ(missing->getChildrenCount(), 1u);
    EXPECT_EQ(missing->getActionManager()->countActionsOfNode(missing), 0u);
}

TEST_F(LayoutCompilerTest, ALayoutThatNestsItselfIsCutWithALogLine) {
    vdl::test::TempFolder temp;
    // The source below names this same file by its ".lyd" name, which the compiler turns into
    // ".lyb", so loading it asks for itself again.
    const std::string self = temp.path() + "self.lyb";
    const std::vector<uint8_t> bytes = compile(layout(
        "NodeObjectData", R"(Name="self-root")",
        R"(<Children><AbstractNodeData Name="again" ctype="ProjectNodeObjectData"><FileData Path=")" + temp.path() +
            R"(self.lyd"/></AbstractNodeData></Children>)"));
    temp.write("self.lyb", std::string(bytes.begin(), bytes.end()));
    testing::internal::CaptureStderr();
    ax::Node* root = ax::SceneLoader::getInstance()->createNode(self);
    // The capture ends before the first ASSERT, because an early return would leave the error
    // stream redirected for the tests that follow.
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
