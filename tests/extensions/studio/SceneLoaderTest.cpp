// The scene loader over compiled and hand-made layout files: versions, verification, readers by
// type name, children, handlers and nested layouts.
#include <stdexcept>

#include <gtest/gtest.h>

#include "StudioScene.h"
#include "support/TempFolder.h"
#include "studio/LayoutFormat.h"

namespace studiotest_scene_loader {

using studiotest::compile;
using studiotest::layout;
namespace format = studio::format;

// A scene file with the given version text (none when null) and one plain node.
std::vector<uint8_t> sceneWithVersion(const char* version) {
    flatbuffers::FlatBufferBuilder builder;
    format::WidgetOptionsValues values;
    values.name = "root";
    const auto options = format::writeWidgetOptions(builder, values);
    const auto holderStart = builder.StartTable();
    builder.AddOffset(format::slot(0), options);
    const auto holder = flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(holderStart));
    const auto classname = builder.CreateString("Node");
    const auto treeStart = builder.StartTable();
    builder.AddOffset(format::slot(format::node_tree::classname), classname);
    builder.AddOffset(format::slot(format::node_tree::options), holder);
    const auto tree = flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(treeStart));
    flatbuffers::Offset<flatbuffers::String> versionText;
    if (version) {
        versionText = builder.CreateString(version);
    }
    const auto start = builder.StartTable();
    if (version) {
        builder.AddOffset(format::slot(format::scene_file::version), versionText);
    }
    builder.AddOffset(format::slot(format::scene_file::nodeTree), tree);
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
}

class SceneLoaderTest : public studiotest::StudioScene {};

TEST_F(SceneLoaderTest, VersionsUpToTheLoadersThirdNumberLoadAndNewerOnesAreRefused) {
    struct Case {
        const char* version;
        bool loads;
    };
    const Case cases[] = {
        {"10.0.3000.0", true}, {"2.1.2999.9", true}, {"3.10", true},     {"", true},
        {nullptr, true},       {"10.0.3001.0", false}, {"1..2.5000", false}, {"1.2.99999999999", false},
    };
    vdl::test::TempFolder temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "(no version field)");
        const std::vector<uint8_t> bytes = sceneWithVersion(c.version);
        const std::string path = temp.write("v.lyb", std::string(bytes.begin(), bytes.end()));
        if (c.loads) {
            ax::Node* root = ax::SceneLoader::getInstance()->createNodeFromBinaryFile(path);
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->getName(), "root");
            EXPECT_NE(ax::SceneLoader::getInstance()->createNode(path), nullptr);
        } else {
            EXPECT_THROW(ax::SceneLoader::getInstance()->createNodeFromBinaryFile(path), std::logic_error);
            testing::internal::CaptureStderr();
            EXPECT_EQ(ax::SceneLoader::getInstance()->createNode(path), nullptr);
            const std::string logged = testing::internal::GetCapturedStderr();
            EXPECT_NE(logged.find("error: The sceneloader version not match, require version is:" + std::string(c.version) +
                                  ", but 10.0.3000.0 provided!"),
                      std::string::npos)
                << logged;
        }
    }
}

TEST(SceneLoaderNames, ExtensionsAndOlderTypeNames) {
    EXPECT_EQ(ax::SceneLoader::extensionOf("ui/a.b/window.lyb"), "lyb");
    EXPECT_EQ(ax::SceneLoader::extensionOf("window"), "window");
    EXPECT_EQ(ax::SceneLoader::extensionOf("a.json"), "json");
    const std::pair<const char*, const char*> names[] = {
        {"Panel", "Layout"},       {"Label", "Text"},          {"TextArea", "Text"}, {"TextButton", "Button"},
        {"LabelAtlas", "TextAtlas"}, {"LabelBMFont", "TextBMFont"}, {"Sprite", "Sprite"}, {"panel", "panel"},
    };
    for (const auto& [name, mapped] : names) {
        EXPECT_EQ(ax::SceneLoader::mappedTypeName(name), mapped) << name;
    }
}

TEST_F(SceneLoaderTest, OnlyLybLyjAndJsonNamesAreLoaded) {
    vdl::test::TempFolder temp;
    const std::vector<uint8_t> bytes = sceneWithVersion("10.0.3000.0");
    const std::string contents(bytes.begin(), bytes.end());
    EXPECT_NE(ax::SceneLoader::getInstance()->createNode(temp.write("w.lyb", contents)), nullptr);
    EXPECT_EQ(ax::SceneLoader::getInstance()->createNode(temp.write("w.bin", contents)), nullptr);
    EXPECT_EQ(ax::SceneLoader::getInstance()->createNode(temp.write("w.LYB", contents)), nullptr);
    const std::string json = R"({"nodeTree": {"classname": "Node", "options": {"tag": 3}}})";
    for (const char* name : {"w.lyj", "w.json", "a.b/w.lyj"}) {
        const ax::Node* root = ax::SceneLoader::getInstance()->createNode(temp.write(name, json));
        ASSERT_NE(root, nullptr) << name;
        EXPECT_EQ(root->getTag(), 3) << name;
    }
    EXPECT_EQ(ax::SceneLoader::getInstance()->createNode(temp.write("w.LYJ", json)), nullptr);
    EXPECT_EQ(ax::SceneLoader::getInstance()->createNode(temp.write("w.lyd", contents)), nullptr);
    EXPECT_EQ(ax::SceneLoader::getInstance()->createNode(temp.write("lyb", contents)), nullptr);
    EXPECT_EQ(ax::SceneLoader::getInstance()->createNode(temp.path() + "missing.lyb"), nullptr);
}

TEST_F(SceneLoaderTest, DamagedFilesAreRefusedWithALogLine) {
    const std::vector<uint8_t> good = compile(layout("NodeObjectData", R"(Name="root" UserData="hello")",
                                                     R"(<Children><AbstractNodeData Name="a" ctype="SpriteObjectData"/></Children>)"));
    ASSERT_NE(load(good), nullptr);
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> make;
    };
    const Case cases[] = {
        {"empty", [] { return std::vector<uint8_t>(); }},
        {"three bytes", [] { return std::vector<uint8_t>{1, 2, 3}; }},
        {"root offset past the end", [&] {
             auto bytes = good;
             bytes[0] = 0xF0;
             bytes[1] = 0xFF;
             return bytes;
         }},
        {"cut in half", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2); }},
        {"strings unterminated", [&] {
             auto bytes = good;
             for (size_t i = 0; i + 5 < bytes.size(); ++i) {
                 // The custom property's terminating NUL, overwritten.
                 if (std::memcmp(&bytes[i], "hello", 5) == 0) {
                     bytes[i + 5] = 'x';
                 }
             }
             return bytes;
         }},
        {"a list longer than the file", [&] {
             auto bytes = good;
             // The children list of the root: its count sits right after the "a" node's tree.
             for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
                 uint32_t value;
                 std::memcpy(&value, &bytes[i], 4);
                 if (value == 1) {
                     const uint32_t huge = 0x00FFFFFF;
                     std::memcpy(&bytes[i], &huge, 4);
                 }
             }
             return bytes;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = c.make();
        testing::internal::CaptureStderr();
        EXPECT_EQ(load(bytes), nullptr);
        const std::string logged = testing::internal::GetCapturedStderr();
        if (!bytes.empty()) {
            EXPECT_NE(logged.find("refused"), std::string::npos) << logged;
        }
    }
}

// A file whose lists name one table over and over: `fanOut` nodes, each holding the same
// `fanOut` leaves, `levels` deep.
std::vector<uint8_t> sharedTrees(int fanOut, int levels) {
    flatbuffers::FlatBufferBuilder builder;
    const auto classname = builder.CreateString("Node");
    auto tree = [&](flatbuffers::Offset<flatbuffers::Vector<flatbuffers::Offset<flatbuffers::Table>>> children) {
        const auto start = builder.StartTable();
        builder.AddOffset(format::slot(format::node_tree::classname), classname);
        if (!children.IsNull()) {
            builder.AddOffset(format::slot(format::node_tree::children), children);
        }
        return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
    };
    flatbuffers::Offset<flatbuffers::Table> node = tree({});
    for (int level = 0; level < levels; ++level) {
        const std::vector<flatbuffers::Offset<flatbuffers::Table>> same(static_cast<size_t>(fanOut), node);
        node = tree(builder.CreateVector(same));
    }
    const auto start = builder.StartTable();
    builder.AddOffset(format::slot(format::scene_file::nodeTree), node);
    builder.Finish(flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start)));
    return {builder.GetBufferPointer(), builder.GetBufferPointer() + builder.GetSize()};
}

TEST_F(SceneLoaderTest, AFileThatNamesItsTablesOverAndOverIsRefused) {
    // 10 × 10 × 10 nodes: shared, but within the limit, so built whole.
    ax::Node* small = load(sharedTrees(10, 3));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getChildrenCount(), 10u);
    EXPECT_EQ(small->getChildren().at(9)->getChildren().at(9)->getChildrenCount(), 10u);
    // A million leaves from a few kilobytes.
    const std::vector<uint8_t> bytes = sharedTrees(100, 3);
    EXPECT_LT(bytes.size(), 4096u);
    testing::internal::CaptureStderr();
    EXPECT_EQ(load(bytes), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
}

TEST_F(SceneLoaderTest, ATypeWithoutReaderIsRefusedNamingTheReaderTwice) {
    vdl::test::TempFolder temp;
    const std::vector<uint8_t> bytes = compile(layout(
        "NodeObjectData", "", R"(<Children><AbstractNodeData Name="odd" ctype="GizmoObjectData"/></Children>)"));
    const std::string path = temp.write("w.lyb", std::string(bytes.begin(), bytes.end()));
    try {
        ax::SceneLoader::getInstance()->createNodeFromBinaryFile(path);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        const std::string text = error.what();
        const size_t first = text.find("GizmoReader");
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_NE(text.find("<item>GizmoReader</item>", first + 1), std::string::npos) << text;
        EXPECT_EQ(text.find("error: Missing custom reader class name:GizmoReader, please config"), 0u);
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(ax::SceneLoader::getInstance()->createNode(path), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("GizmoReader"), std::string::npos);
}

}  // namespace studiotest_scene_loader
