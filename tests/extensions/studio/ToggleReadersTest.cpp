// The check box, radio button and radio button group readers: sources compiled and loaded against
// the widgets built in code, the flags' differing defaults, the group's first selection, the
// five images required by the verifier, and the check box's legacy image names owned by it.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "ReaderTables.h"
#include "StudioScene.h"
#include "studio/ToggleReaders.h"
#include "support/TempFolder.h"
#include "ui/CheckBox.h"
#include "ui/RadioButton.h"

namespace studiotest_toggle_readers {

using studiotest::layout;
namespace format = studio::format;
using Image = ax::ui::AbstractCheckButton::Image;

// Toggle widgets are reached here by three routes: source markup run through the fixture's loader,
// field tables handed straight to a reader, and a JSON scene written to a temporary folder. The
// markup route needs a named child under a wrapping root, which the fixture's two loading helpers
// supply. Its result is compared with a button put into the same state by direct calls, or with
// literal expected values. The table route bypasses the markup so that fields can be left out. The
// JSON test steps the main loop before looking at the widgets, because ownership shows only after
// that.
const std::string kUi = std::string(VANDREL_SOURCE_DIR) + "tests/data/ui/";

class ToggleReadersTest : public studiotest::StudioScene {
protected:
    // Puts the given markup into the Children element of a root NodeObjectData, so the objects
    // arrive as children of the returned node and can be looked up there by name.
    ax::Node* loadObjects(const std::string& objects) {
        return loadXml(layout("NodeObjectData", "", "<Children>" + objects + "</Children>"));
    }
    // Builds one element named "it" from the three strings, then finds it again under the loaded
    // root by that name. The result is null when loading failed, when no such child exists, or
    // when the child is not a W, so callers must assert on it before dereferencing.
    template <typename W>
    W* loadOne(const std::string& ctype, const std::string& attributes, const std::string& inner) {
        ax::Node* root = loadObjects("<AbstractNodeData Name=\"it\" ctype=\"" + ctype + "\" " + attributes + ">" +
                                     inner + "</AbstractNodeData>");
        // A fatal ASSERT cannot be used here because it returns without a value. The failure is
        // only recorded, which is why the next line still handles a null root.
        EXPECT_NE(root, nullptr);
        return root ? dynamic_cast<W*>(root->getChildByName("it")) : nullptr;
    }
};

// Compares through the base class, so one function serves both button types. The checks are
// non-fatal, so a single run reports every property that differs.
void expectSameButton(const ax::ui::AbstractCheckButton& loaded, const ax::ui::AbstractCheckButton& built) {
    EXPECT_EQ(loaded.getName(), built.getName());
    EXPECT_EQ(loaded.getPosition(), built.getPosition());
    EXPECT_EQ(loaded.getContentSize(), built.getContentSize());
    EXPECT_EQ(loaded.isSelected(), built.isSelected());
    EXPECT_EQ(loaded.isBright(), built.isBright());
    EXPECT_EQ(loaded.isEnabled(), built.isEnabled());
    // Images are compared by name, and slots that neither button loaded are compared too. An image
    // loaded into the wrong slot therefore shows up.
    for (Image image : {Image::BACKGROUND, Image::SELECTED_BACKGROUND, Image::CROSS, Image::DISABLED_BACKGROUND,
                        Image::DISABLED_CROSS}) {
        EXPECT_EQ(loaded.getImageName(image), built.getImageName(image)) << "image " << image;
    }
}

// The check box and the radio button share their source form; the flags' defaults differ only in
// their tables, which the editor's form never leaves to them.
TEST_F(ToggleReadersTest, CheckBoxAndRadioButtonSourcesLoadAsTheButtonsBuiltInCode) {
    // The disabled background names nowhere.png, and the hand-built button never loads that image.
    // The comparison passes only if the loaded button reports the same name for it as a button
    // without one.
    const std::string images = "<NormalBackFileData Type=\"Normal\" Path=\"" + kUi + "check-back.png\"/>" +
                               "<NodeNormalFileData Type=\"Default\" Path=\"" + kUi + "check-cross.png\"/>" +
                               "<DisableBackFileData Type=\"Normal\" Path=\"" + kUi + "nowhere.png\"/>";
    struct Case {
        const char* what;
        std::string attributes;
        std::function<void(ax::ui::AbstractCheckButton&)> build;
    };
    // Each case pairs extra source attributes with the calls that bring a hand-built button to the
    // matching state. A single DisplayState="False" has to match two calls, since it clears both
    // brightness and enabling.
    const Case cases[] = {
        {"editor defaults: unselected, bright and enabled", "", [](ax::ui::AbstractCheckButton& b) { b.setSelected(false); }},
        {"checked", R"(CheckedState="True")", [](ax::ui::AbstractCheckButton& b) { b.setSelected(true); }},
        {"\"true\" is not \"True\"", R"(CheckedState="true")", [](ax::ui::AbstractCheckButton& b) { b.setSelected(false); }},
        {"dimmed and disabled", R"(CheckedState="True" DisplayState="False")",
         [](ax::ui::AbstractCheckButton& b) {
             b.setSelected(true);
             b.setBright(false);
             b.setEnabled(false);
         }},
    };
    for (const char* ctype : {"CheckBoxObjectData", "RadioButtonObjectData"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ctype) + ": " + c.what);
            // Loading as the abstract base lets both types share the loop, giving two types times
            // four cases, or eight comparisons. The branches below check the concrete type.
            auto* loaded = loadOne<ax::ui::AbstractCheckButton>(ctype, c.attributes,
                                                                R"(<Size X="30" Y="30"/><Position X="5" Y="6"/>)" + images);
            ASSERT_NE(loaded, nullptr);
            ax::ui::AbstractCheckButton* built = nullptr;
            if (std::string(ctype) == "CheckBoxObjectData") {
                EXPECT_NE(dynamic_cast<ax::ui::CheckBox*>(loaded), nullptr);
                built = ax::ui::CheckBox::create();
            } else {
                EXPECT_NE(dynamic_cast<ax::ui::RadioButton*>(loaded), nullptr);
                built = ax::ui::RadioButton::create();
            }
            built->loadBackgroundImage(kUi + "check-back.png");
            built->loadCrossImage(kUi + "check-cross.png");
            c.build(*built);
            built->setName("it");
            built->setAnchorPoint(ax::Vec2(0, 0));
            built->setPosition(ax::Vec2(5, 6));
            // Ignoring the size is switched off before the size is set, so that the 30 by 30 given
            // in the markup is what the comparison sees.
            built->setIgnoreSize(false);
            built->setContentSize(ax::Size(30, 30));
            expectSameButton(*loaded, *built);
        }
    }
}

TEST_F(ToggleReadersTest, TablesWithoutTheFlagsGiveEachReadersDefaults) {
    using F = studio::check_button_fields::Field;
    // These five fields go into each table because the verifier refuses a table lacking one of
    // them. Only the flags vary between the cases.
    const std::vector<int> images = {F::backGroundBoxData, F::backGroundBoxSelectedData, F::frontCrossData,
                                     F::backGroundBoxDisabledData, F::frontCrossDisabledData};
    struct Case {
        const char* what;
        studio::NodeReaderProtocol* reader;
        std::vector<int> flags;
        bool selected;
        // Expected value for both isBright and isEnabled, which the readers derive together from
        // the display flag.
        bool shown;
    };
    // The third case is the counterpart of the second: with both flags present the radio button
    // comes out selected and shown, so the earlier false values stem from the missing fields and
    // not from flags being ignored.
    const Case cases[] = {
        {"check box without flags: selected, bright", studio::CheckBoxReader::getInstance(), {}, true, true},
        {"radio button without flags: unselected, dimmed and disabled", studio::RadioButtonReader::getInstance(), {}, false,
         false},
        {"radio button with both flags", studio::RadioButtonReader::getInstance(), {F::selectedState, F::displaystate}, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> table = studiotest::tableWith(c.reader->optionsSpec(), images, c.flags);
        ax::Node* node = c.reader->createNodeFromOptions(studiotest::rootTable(table));
        auto* button = dynamic_cast<ax::ui::AbstractCheckButton*>(node);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isSelected(), c.selected);
        EXPECT_EQ(button->isBright(), c.shown);
        EXPECT_EQ(button->isEnabled(), c.shown);
    }
}

TEST_F(ToggleReadersTest, AGroupSelectsItsFirstButtonUnlessItMayHaveNone) {
    // The percent sign is a placeholder for the digit that makes the names unique. The loop copies
    // the template and replaces that one character, giving b0 and b1.
    const std::string button = R"(<AbstractNodeData Name="b%" ctype="RadioButtonObjectData"><Size X="20" Y="20"/></AbstractNodeData>)";
    std::string buttons;
    for (char n : std::string("01")) {
        std::string one = button;
        one.replace(one.find('%'), 1, 1, n);
        buttons += one;
    }
    struct Case {
        const char* what;
        std::string attributes;
        // Expected index of the selected button, with -1 for no selection. Its sign also gives the
        // expected isAllowedNoSelection below: 0 expects false, -1 expects true.
        int32_t selected;
    };
    const Case cases[] = {
        {"a group that needs a selection takes its first button", "", 0},
        {"a group that may have none keeps none", R"(AllowedNoSelection="True")", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* group = loadOne<ax::ui::RadioButtonGroup>("RadioButtonGroupObjectData", c.attributes,
                                                        R"(<Position X="5" Y="6"/><Children>)" + buttons + "</Children>");
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getPosition(), ax::Vec2(5, 6));
        // Checked fatally before the selection, since an expected index of 0 means something only
        // if both buttons joined the group.
        ASSERT_EQ(group->getNumberOfRadioButtons(), 2u);
        EXPECT_EQ(group->isAllowedNoSelection(), c.selected < 0);
        EXPECT_EQ(group->getSelectedButtonIndex(), c.selected);
    }
}

TEST_F(ToggleReadersTest, ATableWithoutOneOfTheFiveImagesIsRefused) {
    using F = studio::check_button_fields::Field;
    const std::vector<int> images = {F::backGroundBoxData, F::backGroundBoxSelectedData, F::frontCrossData,
                                     F::backGroundBoxDisabledData, F::frontCrossDisabledData};
    // The casts give both list elements one common type. Without them the two different pointer
    // types would leave the loop's initializer list without a deducible element type.
    for (const studio::NodeReaderProtocol* reader :
         {static_cast<studio::NodeReaderProtocol*>(studio::CheckBoxReader::getInstance()),
          static_cast<studio::NodeReaderProtocol*>(studio::RadioButtonReader::getInstance())}) {
        const format::TableSpec& spec = reader->optionsSpec();
        SCOPED_TRACE(spec.name);
        // The full set must verify first. Otherwise the refusals below could have some cause other
        // than the removed field.
        EXPECT_TRUE(studiotest::verifiesWith(spec, images));
        for (int missing : images) {
            // A fresh copy for each round keeps exactly one field missing, so four of the five
            // images remain every time.
            std::vector<int> present = images;
            std::erase(present, missing);
            EXPECT_FALSE(studiotest::verifiesWith(spec, present)) << "without field " << missing;
        }
    }
    // The group reads a missing common table as its defaults.
    EXPECT_TRUE(studiotest::verifiesWith(studio::RadioButtonGroupReader::getInstance()->optionsSpec(), {}));
}

// Adds a folder for files the test writes itself. GoogleTest builds a new fixture object per test,
// so the folder is not shared between tests.
class ToggleJsonSceneTest : public ToggleReadersTest {
protected:
    vdl::test::TempFolder temp;
};

// The image names a legacy JSON read attaches as user data stay alive as long as the widget, also
// when the JSON scene form then gives the widget its action tag as user object.
TEST_F(ToggleJsonSceneTest, LegacyImageNamesLiveAsLongAsTheirWidget) {
    // Both widgets carry an action tag, so the tag's user object and the image name list have to
    // coexist on the same widget. The box leaves out two of its images to show what absent entries
    // yield.
    const std::string path = temp.write(
        "ui/window.json",
        R"({"nodeTree": {"classname": "Node", "options": {}, "children": [
            {"classname": "CheckBox", "options": {"name": "box", "actionTag": 4,
              "backGroundBoxData": {"path": "back.png", "resourceType": 1},
              "frontCrossData": {"path": "cross.png", "resourceType": 0},
              "frontCrossDisabledData": {"path": "gone.png", "resourceType": 5}}},
            {"classname": "Button", "options": {"name": "button", "actionTag": 5,
              "normalData": {"path": "n.png", "resourceType": 1}, "fontName": "Arial"}}]}})");
    ax::Node* root = ax::SceneLoader::getInstance()->createNode(path);
    ASSERT_NE(root, nullptr);
    // The scene must take the root before the loop step below. Once the pool drains, a root
    // without an owner would be gone and the lookups would use a dangling pointer.
    scene->addChild(root);
    director->mainLoop(0.016f);  // the autorelease pool drains: only owners keep the lists alive
    ax::Node* box = root->getChildByName("box");
    ASSERT_NE(box, nullptr);
    // User data is an untyped pointer that owns nothing, and the cast checks nothing. The
    // comparison with the component two checks further down shows that the widget itself holds
    // this same list.
    auto* names = static_cast<studio::ImageNameList*>(box->getUserData());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names, box->getComponent(studio::ImageNameList::COMPONENT_NAME));
    // A plain file is named relative to the JSON file's folder; a type past 1 names nothing.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    // Slot 0 is the background and slot 2 the cross. Type 1 keeps back.png as written, while type
    // 0 puts the folder, including its trailing slash, before cross.png. The last slot is empty
    // although gone.png is given, because its type is 5; the other two have no entry in the JSON.
    EXPECT_EQ(names->names, (std::vector<std::string>{"back.png", "", folder + "cross.png", "", ""}));
    ax::Node* button = root->getChildByName("button");
    ASSERT_NE(button, nullptr);
    auto* buttonNames = static_cast<studio::ImageNameList*>(button->getUserData());
    ASSERT_NE(buttonNames, nullptr);
    EXPECT_EQ(buttonNames->names[0], "n.png");
    // The button's list also carries its font name, in slot 3 and exactly as written, without a
    // folder in front.
    EXPECT_EQ(buttonNames->names[3], "Arial");
}

}  // namespace studiotest_toggle_readers
