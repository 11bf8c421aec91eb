// How the loader builds a tree: readers found by custom class names, callback handlers and the
// stack they live on, children attached by their parent's kind, audio nodes, the node types read
// later, the camera reader and the older JSON scene form.
#include <gtest/gtest.h>

#include "2d/CameraBackgroundBrushes.h"
#include "StudioScene.h"
#include "base/Camera.h"
#include "base/Mat4.h"
#include "base/ObjectFactory.h"
#include "studio/ActionTimelineData.h"
#include "studio/ComAudio.h"
#include "studio/Light3DReader.h"
#include "studio/UserCameraReader.h"
#include "studio/WidgetCallBackHandlerProtocol.h"
#include "studio/WidgetReader.h"
#include "studiolegacy/LegacyForms.h"
#include "support/TempFolder.h"
#include "ui/Button.h"
#include "ui/ListView.h"
#include "ui/RadioButton.h"
#include "ui/Text.h"

namespace studiotest_loader_behaviour {

using studiotest::compile;
using studiotest::layout;
namespace format = studio::format;

// A widget whose bound click callback a test can reach.
class ProbeWidget : public ax::ui::Widget {
public:
    // The widget goes to the autorelease pool, so the returned pointer stays valid only while the
    // pool or a parent it was added to holds it.
    static ProbeWidget* create() {
        auto* widget = new ProbeWidget();
        widget->init();
        widget->autorelease();
        return widget;
    }
    // Opens the inherited protected callback to the tests. An empty function converts to false,
    // which is how a test tells a widget that was never bound from one that was.
    const ClickCallback& clickCallback() const { return _clickCallback; }
};

// A widget that hands out click callbacks that record their name.
class HandlerWidget : public ax::ui::Widget, public studio::WidgetCallBackHandlerProtocol {
public:
    const ClickCallback& clickCallback() const { return _clickCallback; }
    static HandlerWidget* create() {
        auto* widget = new HandlerWidget();
        widget->init();
        widget->autorelease();
        return widget;
    }
    // Touch and event requests get an empty function; only clicks are recorded by this handler.
    ax::ui::Widget::TouchCallback touchCallbackFor(std::string_view) override { return {}; }
    // The name is copied into a string because the view may not outlive the call. The closure
    // keeps a bare pointer to this handler, so the handler must still exist when the click runs.
    // The handler's own name is read at click time, so a handler called "outer" asked for
    // "innerClicked" records "outer:innerClicked".
    ax::ui::Widget::ClickCallback clickCallbackFor(std::string_view name) override {
        // Stands for a handler that knows no callback of that name: the widget that asked must end
        // up without one.
        if (name == "none") {
            return {};
        }
        return [this, text = std::string(name)](ax::Object*) { clicks.push_back(std::string(getName()) + ":" + text); };
    }
    ax::ui::Widget::EventCallback eventCallbackFor(std::string_view) override { return {}; }
    std::vector<std::string> clicks;
};

// A reader that makes its widget with `make` and applies the common widget options.
template <typename Make>
class TestReader : public ax::Object, public studio::NodeReaderProtocol {
public:
    explicit TestReader(Make make) : _make(make) {}
    // Options are written by the common widget reader, so they have the layout that applyOptions
    // reads back and optionsSpec names. The three have to stay in step.
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override {
        return studio::WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    }
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override {
        studio::WidgetReader::getInstance()->applyOptions(node, options);
    }
    // Options are applied before the node is returned, so the loader receives it with its name and
    // callback settings already read.
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override {
        ax::Node* node = _make();
        applyOptions(node, options);
        return node;
    }
    const format::TableSpec& optionsSpec() const override { return format::kWidgetOptions; }

private:
    Make _make;
};

// Registers a reader under the given name. Each lambda has its own type, so each call in SetUp
// instantiates its own copy of this function with its own static reader. Two calls passing the
// same Make type would share the first reader, whatever their names.
template <typename Make>
void fileReader(const char* name, Make make) {
    // Built on the first call and kept for the whole run. SetUp runs before every test, so later
    // calls only register the same object again.
    static TestReader<Make>* reader = new TestReader<Make>(make);
    // The static reader needs no capture, and the factory hands out this one shared instance
    // instead of a new object on each request.
    const ax::ObjectFactory::Instance creator = [] { return static_cast<ax::Object*>(reader); };
    ax::ObjectFactory::getInstance()->registerType(ax::ObjectFactory::TInfo(name, creator));
}

// The readers are registered as "HandlerReader", "GroupReader" and so on, while the layouts below
// ask for CustomClassName "Handler" or "Group": the class name plus "Reader" is what gets looked
// up.
class LoaderBehaviourTest : public studiotest::StudioScene {
protected:
    void SetUp() override {
        StudioScene::SetUp();
        fileReader("HandlerReader", [] { return static_cast<ax::Node*>(HandlerWidget::create()); });
        fileReader("GroupReader", [] { return static_cast<ax::Node*>(ax::ui::RadioButtonGroup::create()); });
        fileReader("RadioReader", [] { return static_cast<ax::Node*>(ax::ui::RadioButton::create()); });
        fileReader("ProbeReader", [] { return static_cast<ax::Node*>(ProbeWidget::create()); });
    }

    // Attributes and inner text are pasted in as they are, so the caller supplies valid XML.
    // Nested nodes have to be wrapped with children() first, while other elements such as image
    // files go in directly.
    static std::string child(const char* name, const char* type, const char* attributes = "", const std::string& inner = "") {
        return std::string("<AbstractNodeData Name=\"") + name + "\" ctype=\"" + type + "\" " + attributes + ">" + inner +
               "</AbstractNodeData>";
    }
    static std::string children(const std::string& inner) { return "<Children>" + inner + "</Children>"; }
};

TEST_F(LoaderBehaviourTest, HandlersBindTheirDescendantsAndLeaveTheStackAsTheyFoundIt) {
    // The tree is window, outer, inner, and then three probes under inner. Two handlers, one
    // inside the other, show whether a widget is bound by its nearest handler above or by some
    // other one.
    const std::string xml = layout(
        "NodeObjectData", R"(Name="window")",
        children(child("outer", "WidgetObjectData", R"(CustomClassName="Handler")",
                       children(child("inner", "WidgetObjectData", R"(CustomClassName="Handler" CallBackType="Click" CallBackName="innerClicked")",
                                      children(child("ok", "WidgetObjectData", R"(CustomClassName="Probe" CallBackType="Click" CallBackName="ok")") +
                                               child("lower", "WidgetObjectData", R"(CustomClassName="Probe" CallBackType="click" CallBackName="ok")") +
                                               child("empty", "WidgetObjectData", R"(CustomClassName="Probe" CallBackType="Click" CallBackName="none")")))))));
    ax::SceneLoader* loader = ax::SceneLoader::getInstance();
    // The depth is taken before the load and compared after it, so the check is that pushes and
    // pops balance.
    const size_t depth = loader->getCallbackHandlerDepth();
    ax::Node* root = loadXml(xml);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(loader->getCallbackHandlerDepth(), depth);
    EXPECT_EQ(loader->getCallbackHandler(), nullptr);

    auto* outer = dynamic_cast<HandlerWidget*>(root->getChildByName("outer"));
    ASSERT_NE(outer, nullptr);
    auto* inner = dynamic_cast<HandlerWidget*>(outer->getChildByName("inner"));
    ASSERT_NE(inner, nullptr);
    // The inner handler's own callback comes from the handler above it.
    ASSERT_TRUE(inner->clickCallback());
    // The click is called on inner, yet the record appears in outer's list, because outer made the
    // closure.
    inner->clickCallback()(inner);
    EXPECT_EQ(outer->clicks, std::vector<std::string>{"outer:innerClicked"});
    auto* ok = dynamic_cast<ProbeWidget*>(inner->getChildByName("ok"));
    ASSERT_TRUE(ok && ok->clickCallback());
    ok->clickCallback()(ok);
    EXPECT_EQ(inner->clicks, std::vector<std::string>{"inner:ok"});
    auto* lower = dynamic_cast<ProbeWidget*>(inner->getChildByName("lower"));
    auto* empty = dynamic_cast<ProbeWidget*>(inner->getChildByName("empty"));
    ASSERT_TRUE(lower && empty);
    // The handler would have returned a working callback for the name "ok", so the missing
    // callback comes from the type: "click" does not match "Click".
    EXPECT_FALSE(lower->clickCallback());
    // Here the type matches and the handler is asked, but it answers "none" with an empty
    // function.
    EXPECT_FALSE(empty->clickCallback());
}

TEST_F(LoaderBehaviourTest, AHandlerLoadCutShortStillEmptiesTheStack) {
    // The unknown node type sits below the handler, so the load fails while the handler is still
    // on the stack. An early return that skipped the pop would leave the depth one too high.
    const std::string xml = layout("NodeObjectData", "",
                                   children(child("handler", "WidgetObjectData", R"(CustomClassName="Handler")",
                                                  children(child("odd", "GizmoObjectData")))));
    vdl::test::TempFolder temp;
    const std::vector<uint8_t> bytes = compile(xml);
    // The compiled bytes are copied by range, which keeps any zero bytes that a C string would be
    // cut off at.
    const std::string path = temp.write("w.lyb", std::string(bytes.begin(), bytes.end()));
    ax::SceneLoader* loader = ax::SceneLoader::getInstance();
    const size_t depth = loader->getCallbackHandlerDepth();
    // Captured only to keep the expected complaint out of the test output; its text is not
    // checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(loader->createNode(path), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(loader->getCallbackHandlerDepth(), depth);
}

TEST_F(LoaderBehaviourTest, ChildrenAreAttachedByTheirParentsKind) {
    const std::string xml = layout(
        "NodeObjectData", "",
        children(child("group", "WidgetObjectData", R"(CustomClassName="Group")",
                       children(child("first", "WidgetObjectData", R"(CustomClassName="Radio")") +
                                child("second", "WidgetObjectData", R"(CustomClassName="Radio")") +
                                child("caption", "WidgetObjectData")))));
    // Collects names in the order in which the loader reports nodes, to be compared with the
    // tree's order at the end.
    std::vector<std::string> attached;
    ax::Node* root = ax::SceneLoader::getInstance()->createNodeFromBinaryData(
        studiotest::toData(compile(xml)), [&](ax::Node* node) { attached.push_back(std::string(node->getName())); });
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    auto* group = dynamic_cast<ax::ui::RadioButtonGroup*>(root->getChildByName("group"));
    ASSERT_NE(group, nullptr);
    // Both radio buttons count as the group's buttons, while the caption is a plain child: two
    // buttons, three children.
    EXPECT_EQ(group->getNumberOfRadioButtons(), 2u);
    EXPECT_EQ(group->getChildrenCount(), 3u);
    // Children are reported before their parent, so "group" comes last although it is created
    // first. The root is not reported.
    EXPECT_EQ(attached, (std::vector<std::string>{"first", "second", "caption", "group"}));
}

TEST_F(LoaderBehaviourTest, AnAudioNodesComponentIsAlwaysPlayableExtension) {
    ax::Node* root = loadXml(layout("NodeObjectData", "",
                                    children(child("music", "SimpleAudioObjectData", R"(Loop="True" Volume="0.8")",
                                                   R"(<FileData Type="Normal" Path="music/theme.ogg"/>)"))));
    ASSERT_NE(root, nullptr);
    ax::Node* music = root->getChildByName("music");
    ASSERT_NE(music, nullptr);
    // The component is found under a fixed name, not under the node's own name; the lookup of
    // "music" further down must therefore give nothing.
    auto* audio = dynamic_cast<studio::ComAudio*>(music->getComponent("playable_extension"));
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->isLoop());
    EXPECT_EQ(audio->getFile(), "music/theme.ogg");
    EXPECT_EQ(music->getComponent("music"), nullptr);
}

TEST_F(LoaderBehaviourTest, TheUserCamera) {
    struct Case {
        const char* attributes;
        const char* inner;
        uint32_t flag;
    };
    // No flag attribute gives 0, and so does a mode in the wrong case. USER3 gives 8, the bit 1 <<
    // 3. A numeric CameraFlagData wins over the mode, and the last two rows swap the attributes to
    // show that their order does not matter.
    const Case cases[] = {
        {"", "", 0},
        {R"(UserCameraFlagMode="USER3")", "", 8},
        {R"(UserCameraFlagMode="user3")", "", 0},
        {R"(UserCameraFlagMode="USER1" CameraFlagData="64")", "", 64},
        {R"(CameraFlagData="64" UserCameraFlagMode="USER1")", "", 64},
    };
    for (const Case& c : cases) {
        // Names the failing row by its attributes, since all rows share the same assertions.
        SCOPED_TRACE(c.attributes);
        ax::Node* root = loadXml(layout("NodeObjectData", "", children(child("eye", "UserCameraObjectData", c.attributes, c.inner))));
        ASSERT_NE(root, nullptr);
        auto* camera = dynamic_cast<ax::Camera*>(root->getChildByName("eye"));
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->getCameraFlag(), c.flag);
        ax::Mat4 expected;
        // No row sets a lens, so these are the defaults: a 60 degree field of view, an aspect of
        // 480 / 320 = 1.5, near plane 1 and far plane 1000.
        ax::Mat4::createPerspective(60, 480.0f / 320.0f, 1, 1000, &expected);
        // Compares the matrices bit for bit, with no tolerance, so both have to come from the same
        // calculation with the same inputs.
        EXPECT_EQ(std::memcmp(camera->getProjectionMatrix().m, expected.m, sizeof(expected.m)), 0);
    }
}

TEST_F(LoaderBehaviourTest, CamerasTakeTheSkyBoxOfTheLastSceneNodeReadInTheirLoad) {
    auto face = [](int i) { return "tests/data/render/cube/face" + std::to_string(i) + ".png"; };
    // The first `faces` images name real files and the rest name a missing one. images(5) thus
    // leaves only BackImage without a file, which makes the sky box incomplete.
    auto images = [&](int faces) {
        std::string text;
        const char* names[] = {"LeftImage", "RightImage", "UpImage", "DownImage", "ForwardImage", "BackImage"};
        for (int i = 0; i < 6; ++i) {
            text += std::string("<") + names[i] + " Type=\"Normal\" Path=\"" + (i < faces ? face(i) : std::string("missing.png")) + "\"/>";
        }
        return text;
    };
    const std::string sceneWithSkyBox = child("world", "GameNode3DObjectData", R"(SkyBoxEnabled="True")", images(6));
    const std::string sceneWithout = child("plain", "GameNode3DObjectData", "", "");
    const std::string fiveFaces = child("five", "UserCameraObjectData", R"(SkyBoxEnabled="True")", images(5));
    const std::string sixFaces = child("six", "UserCameraObjectData", R"(SkyBoxEnabled="True")", images(6));
    const std::string none = child("none", "UserCameraObjectData", "", "");
    // The order of the siblings is the test: none, world, five, six, plain, after. Each camera
    // sees the state left by the scene node read last before it, so moving one entry changes what
    // is expected.
    ax::Node* root = loadXml(layout("NodeObjectData", "",
                                    children(none + sceneWithSkyBox + fiveFaces + sixFaces + sceneWithout +
                                             child("after", "UserCameraObjectData", "", ""))));
    ASSERT_NE(root, nullptr);
    // Gives null both for a missing name and for a node that is no camera.
    auto camera = [&](const char* name) { return dynamic_cast<ax::Camera*>(root->getChildByName(name)); };
    ASSERT_NE(camera("five"), nullptr);
    // A camera read before any scene node, or after one without a sky box, has no scene sky box.
    EXPECT_EQ(dynamic_cast<ax::CameraBackgroundSkyBoxBrush*>(camera("none")->getBackgroundBrush()), nullptr);
    EXPECT_EQ(dynamic_cast<ax::CameraBackgroundSkyBoxBrush*>(camera("after")->getBackgroundBrush()), nullptr);
    // Five faces of its own: the scene's; six: its own.
    auto* sceneBrush = dynamic_cast<ax::CameraBackgroundSkyBoxBrush*>(camera("five")->getBackgroundBrush());
    ASSERT_NE(sceneBrush, nullptr);
    auto* ownBrush = dynamic_cast<ax::CameraBackgroundSkyBoxBrush*>(camera("six")->getBackgroundBrush());
    ASSERT_NE(ownBrush, nullptr);
    // Different pointers show that "six" built a brush from its own images instead of sharing the
    // one "five" got.
    EXPECT_NE(ownBrush, sceneBrush);
    // The scene's brush is not held past its load, so no later load can meet it gone.
    EXPECT_EQ(studio::GameNode3DReader::getSceneBrush(), nullptr);
    // This load has a scene sky box but no camera to take it, so the brush must be let go at the
    // end of the load even when nobody used it.
    ax::Node* later = loadXml(layout("NodeObjectData", "", children(sceneWithSkyBox)));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(studio::GameNode3DReader::getSceneBrush(), nullptr);
}

class JsonSceneTest : public LoaderBehaviourTest {
protected:
    // Every call writes the same file, so a second call in one test replaces the first text. A
    // loaded root is added to the scene, which keeps it alive for the checks; a failed load gives
    // null and adds nothing.
    ax::Node* loadJson(const std::string& text) {
        const std::string path = temp.write("scene/window.json", text);
        ax::Node* root = ax::SceneLoader::getInstance()->createNode(path);
        if (root) {
            scene->addChild(root);
        }
        return root;
    }
    vdl::test::TempFolder temp;
};

TEST_F(JsonSceneTest, CommonKeysChildrenAndComponents) {
    // The text starts with a UTF-8 byte order mark, which the loader has to skip before parsing.
    ax::Node* root = loadJson(
        "\xEF\xBB\xBF"
        R"({"editorVersion": "3.x", "nodeTree": {"classname": "Node", "options": {"visible": true, "x": 4, "tag": 9, "actionTag": 21},
            "components": [{"componentType": "ComAudio", "componentName": "click", "comAudioFilePath": "a.ogg", "comAudioloop": true}],
            "children": [{"classname": "Sprite", "options": {"scaleX": 1}},
                         {"classname": "Gizmo", "options": {}},
                         {"classname": "Sprite", "options": {"visible": true, "anchorPointX": 0, "opacity": 100}}]}})");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->isVisible());
    // Only x is given, so y stays 0.
    EXPECT_EQ(root->getPosition(), ax::Vec2(4, 0));
    EXPECT_EQ(root->getTag(), 9);
    // The action tag is not the node's tag: 9 goes to the node itself, while 21 is kept in the
    // user object.
    auto* data = dynamic_cast<studio::timeline::ActionTimelineData*>(root->getUserObject());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getActionTag(), 21);
    // In this form the component keeps the name from the file, unlike the audio node of the XML
    // form.
    auto* audio = dynamic_cast<studio::ComAudio*>(root->getComponent("click"));
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->isLoop());
    // The "Gizmo" child is dropped and its siblings stay, so the sprites are at 0 and 1. In the
    // binary form an unknown type makes the whole load fail.
    ASSERT_EQ(root->getChildrenCount(), 2u);
    ax::Node* hidden = root->getChildren().at(0);
    // The first sprite has no "visible" key, and a missing key means hidden, not shown.
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->getAnchorPoint(), ax::Vec2(0.5f, 0.5f));
    ax::Node* shown = root->getChildren().at(1);
    EXPECT_TRUE(shown->isVisible());
    // Only the x anchor is given; y keeps the sprite's default of 0.5.
    EXPECT_EQ(shown->getAnchorPoint(), ax::Vec2(0, 0.5f));
    EXPECT_EQ(shown->getOpacity(), 100);
}

// Nothing registers the widget types beforehand: the loader does, so no widget goes missing.
TEST_F(JsonSceneTest, WidgetsComeWithoutAnyEarlierRegistration) {
    ax::Node* root = loadJson(
        R"({"nodeTree": {"classname": "Node", "options": {},
            "children": [{"classname": "Button", "options": {"name": "ok"}},
                         {"classname": "Text", "options": {"name": "title", "text": "Hello"}},
                         {"classname": "ListView", "options": {"name": "rows"}}]}})");
    ASSERT_NE(root, nullptr);
    // The count is asserted first, because the checks below index the children directly.
    ASSERT_EQ(root->getChildrenCount(), 3u);
    EXPECT_NE(dynamic_cast<ax::ui::Button*>(root->getChildren().at(0)), nullptr);
    EXPECT_NE(dynamic_cast<ax::ui::Text*>(root->getChildren().at(1)), nullptr);
    EXPECT_NE(dynamic_cast<ax::ui::ListView*>(root->getChildren().at(2)), nullptr);
}

TEST_F(JsonSceneTest, BrokenTextAndSelfNestingGiveNothingOrAStop) {
    // Three ways to have no tree: text cut off in the middle, an object without "nodeTree", and an
    // array at the top.
    EXPECT_EQ(loadJson("{\"nodeTree\": "), nullptr);
    EXPECT_EQ(loadJson("{}"), nullptr);
    EXPECT_EQ(loadJson("[1, 2]"), nullptr);
    // Must be the very path loadJson writes to, otherwise the file would name some other file and
    // not itself.
    const std::string self = temp.path() + "scene/window.json";
    ax::Node* root = loadJson(R"({"nodeTree": {"classname": "SubGraph", "options": {"fileName": ")" + self + R"("}}})");
    // The file names itself: the nesting stops at its limit, and the innermost gives nothing.
    EXPECT_EQ(root, nullptr);
}

TEST_F(JsonSceneTest, ANestedFileLeavesItsParentsVersionAlone) {
    // Children of a widget follow their file's version: an older file's are placed from the
    // parent's anchor, a "3.x" file's where they say. The nested file is older than its parent.
    const std::string nested = temp.write("inner/nested.json", R"({"editorVersion": "1.6", "nodeTree": {"classname": "Node"}})");
    // The nested file comes before "after", so its version is read between the parent's version
    // and the placing of that child. If 1.6 leaked out, "after" would be placed from the parent's
    // anchor, which for a centred 100 by 50 button is (50, 25), and would miss (10, 20).
    ax::Node* root = loadJson(R"({"editorVersion": "3.x", "nodeTree": {"classname": "Button",
        "options": {"ignoreSize": false, "width": 100, "height": 50},
        "children": [{"classname": "SubGraph", "options": {"fileName": ")" + nested + R"("}},
                     {"classname": "Button", "options": {"name": "after", "x": 10, "y": 20}}]}})");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 2u);
    EXPECT_EQ(root->getChildren().at(1)->getPosition(), ax::Vec2(10, 20));
}

TEST_F(JsonSceneTest, WithoutTheOlderFormsATextLayoutIsRefusedWithALogLine) {
    const std::string path = temp.write("scene/plain.json", R"({"nodeTree": {"classname": "Node"}})");
    // The loader is shared by all tests, so the form removed here has to be put back before the
    // test ends.
    ax::SceneLoader::getInstance()->setTextForm(nullptr);
    testing::internal::CaptureStdout();
    const ax::Node* root = ax::SceneLoader::getInstance()->createNode(path);
    const std::string said = testing::internal::GetCapturedStdout();
    // Restored before the first check, so that later tests and the last load here find the form
    // again.
    studio::LegacyForms::install();
    EXPECT_EQ(root, nullptr);
    EXPECT_NE(said.find("SceneLoader: no reader of the older JSON form, '" + path + "' not loaded"), std::string::npos) << said;
    // The same file loads once the form is back, so the refusal above was not caused by the file.
    EXPECT_NE(ax::SceneLoader::getInstance()->createNode(path), nullptr);
}

}  // namespace studiotest_loader_behaviour
