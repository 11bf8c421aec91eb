// The older action lists: action nodes built from frames, JSON and binary elements, applied at a
// time and played; action objects; and the store that keeps each file's actions by name.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "extensions/studio/StudioScene.h"
#include "base/ActionManager.h"
#include "base/Sequence.h"
#include "base/Spawn.h"
#include "studiolegacy/ActionManagerEx.h"
#include "studiolegacy/ActionNode.h"
#include "studiolegacy/ActionObject.h"
#include "ui/Button.h"
#include "ui/Layout.h"
#include "ui/Widget.h"

namespace studiotest_legacy_action {

using namespace studio;

// A leaf: a name and its value as text, whatever the property's type, with no children. The reader
// does the conversion to numbers.
LegacyBinaryNode key(std::string name, std::string value) { return {std::move(name), std::move(value), {}}; }
LegacyBinaryNode list(std::string name, std::vector<LegacyBinaryNode> children) {
    return {std::move(name), "", std::move(children), LegacyBinaryNode::Array};
}
// Objects have no name here, since they stand either as the root or as elements of a list.
LegacyBinaryNode object(std::vector<LegacyBinaryNode> children) { return {"", "", std::move(children), LegacyBinaryNode::Object}; }

// Uses EXPECT because googletest's ASSERT macros can return only from a void function. A text that
// fails to parse is therefore reported, and the document is returned anyway.
rapidjson::Document parse(const char* text) {
    rapidjson::Document document;
    document.Parse(text);
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

template <class F>
F* frameAt(int32_t index) {
    F* frame = F::create();
    frame->setFrameIndex(index);
    return frame;
}

ActionMoveFrame* moveAt(int32_t index, float x, float y) {
    ActionMoveFrame* frame = frameAt<ActionMoveFrame>(index);
    frame->setPosition(ax::Vec2(x, y));
    return frame;
}

// Holds a small tree for the actions to drive: a layout with tag 1 and, inside it, a widget with
// tag 7. Nodes find their widget through these tags, so the tags in the tests' JSON and binary
// data have to match them.
class LegacyActionTest : public studiotest::StudioScene {
protected:
    // The base class comes first, since it provides the scene the tree is added to. The version is
    // set for every test because the store is shared, and a test that lowered it would otherwise
    // change how the next one reads positions.
    void SetUp() override {
        StudioScene::SetUp();
        root = ax::ui::Layout::create();
        root->setActionTag(1);
        driven = ax::ui::Widget::create();
        driven->setActionTag(7);
        root->addChild(driven);
        scene->addChild(root);
        setEditorVersion(1600);
    }
    void TearDown() override {
        // The store would keep the widgets its actions drive past this director.
        ActionManagerEx::getInstance()->loadFromJson("legacy-test-menu.json", rapidjson::Value(), nullptr, 1600);
        // The nodes are let go before the base class takes down the scene, in which the widgets
        // they are bound to live.
        kept.clear();
        StudioScene::TearDown();
    }
    // The version the store passes to the nodes it reads; the last JSON load sets it.
    static void setEditorVersion(int32_t version) {
        // A null value has no action list, so this load changes the version and leaves an empty
        // entry under the name "version".
        ActionManagerEx::getInstance()->loadFromJson("version", rapidjson::Value(), nullptr, version);
    }
    // A node driving `driven` through the given frames, at 0.1 s a frame.
    ActionNode* nodeWith(std::vector<ActionFrame*> frames) {
        ActionNode* node = ActionNode::create();
        node->setActionTag(7);
        for (ActionFrame* frame : frames) {
            node->addFrame(frame);
        }
        node->bindTarget(root);
        node->setUnitTime(0.1f);
        // Kept past the frames the tests draw, which empty the autorelease pool.
        kept.pushBack(node);
        return node;
    }

    // Holds a reference to each node made by nodeWith until TearDown.
    ax::RefVector<ActionNode*> kept;
    ax::ui::Layout* root = nullptr;
    ax::ui::Widget* driven = nullptr;
};

TEST_F(LegacyActionTest, MovesTenFramesApartAtATenthOfASecondTakeOneSecond) {
    ActionNode* node = nodeWith({moveAt(0, 0, 0), moveAt(10, 100, 50)});
    ASSERT_NE(node->getSpawn(), nullptr);
    // Ten frames between the two indices at 0.1 s each.
    EXPECT_FLOAT_EQ(node->getSpawn()->getDuration(), 1);
    EXPECT_EQ(node->getTarget(), driven);
    // Played, the move runs from where the widget stands to the second frame's position: the
    // first frame of a list of several sets nothing.
    driven->setPosition(ax::Vec2(20, 0));
    node->play();
    EXPECT_FALSE(node->isDone());
    // An interval action uses its first step to set its elapsed time to zero, whatever time has
    // passed. This empty frame takes that step, so the next one counts its full 0.5 s.
    director->mainLoop(0.0f);
    director->mainLoop(0.5f);
    // Halfway from (20, 0) to (100, 50) is (60, 25). Had the first frame been applied, x would be
    // 50.
    EXPECT_NEAR(driven->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(driven->getPositionY(), 25, 1e-3);
    director->mainLoop(0.6f);
    EXPECT_EQ(driven->getPosition(), ax::Vec2(100, 50));
    EXPECT_TRUE(node->isDone());
}

TEST_F(LegacyActionTest, ASingleFrameSetsItsValueAtOnce) {
    ActionFadeFrame* fade = frameAt<ActionFadeFrame>(4);
    fade->setOpacity(40);
    ActionNode* node = nodeWith({fade});
    ASSERT_NE(node->getSpawn(), nullptr);
    // The frame's index of 4 adds no wait: a list of one frame has no distance to cover.
    EXPECT_FLOAT_EQ(node->getSpawn()->getDuration(), 0);
    node->play();
    director->mainLoop(0.0f);
    EXPECT_EQ(driven->getOpacity(), 40);
}

TEST_F(LegacyActionTest, EveryListRunsAtOnceInOneSpawn) {
    ActionScaleFrame* big = frameAt<ActionScaleFrame>(20);
    big->setScaleX(2);
    big->setScaleY(3);
    ActionNode* node = nodeWith({moveAt(0, 0, 0), moveAt(10, 100, 0), frameAt<ActionScaleFrame>(0), big});
    // The longer list sets the spawn's length; both start together whatever their first index.
    EXPECT_FLOAT_EQ(node->getSpawn()->getDuration(), 2);
    node->getSpawn()->startWithTarget(driven);
    // update takes a fraction of the whole spawn, so 0.5 is one second in. The move lasts one
    // second and is over, at x = 100; the scale lasts two and is halfway from 1 to 3.
    node->getSpawn()->update(0.5f);
    EXPECT_NEAR(driven->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(driven->getScaleY(), 2, 1e-3);
    EXPECT_EQ(node->getFirstFrameIndex(), 0);
    EXPECT_EQ(node->getLastFrameIndex(), 20);
}

TEST_F(LegacyActionTest, ApplyingAtATimeShowsTheStateThenWithoutRunningAnything) {
    ActionNode* node = nodeWith({moveAt(0, 0, 0), moveAt(10, 100, 50)});
    driven->setPosition(ax::Vec2(7, 7));
    // 0.5 s at 0.1 s a frame is frame 5, halfway between the two positions.
    EXPECT_TRUE(node->applyAtTime(0.5f));
    EXPECT_NEAR(driven->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(driven->getPositionY(), 25, 1e-3);
    // The state is set directly on the widget and nothing is handed to the action manager, so no
    // later frame goes on changing it.
    EXPECT_EQ(director->getActionManager()->countActionsOfNode(driven), 0u);
    // On a frame: that frame.
    EXPECT_TRUE(node->applyAtTime(0.0f));
    EXPECT_EQ(driven->getPosition(), ax::Vec2(0, 0));
    // After every frame: nothing changes.
    driven->setPosition(ax::Vec2(7, 7));
    EXPECT_FALSE(node->applyAtTime(2.0f));
    EXPECT_EQ(driven->getPosition(), ax::Vec2(7, 7));
    // A NaN time fails every ordered comparison with a frame's index, so it has to end up with the
    // times that match nothing and must not reach the widget as a NaN position.
    EXPECT_FALSE(node->applyAtTime(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(driven->getPosition(), ax::Vec2(7, 7));
}

TEST_F(LegacyActionTest, BeforeTheFirstFrameThatFrameIsShownAndTheAnswerIsFalse) {
    ActionNode* node = nodeWith({moveAt(5, 30, 40), moveAt(10, 100, 50)});
    // 0.2 s is frame 2, ahead of the first frame at 5. The widget does change, so false here does
    // not mean that nothing was done.
    EXPECT_FALSE(node->applyAtTime(0.2f));
    EXPECT_EQ(driven->getPosition(), ax::Vec2(30, 40));
    // The last list that had frames around the time decides.
    ActionFadeFrame* fade = frameAt<ActionFadeFrame>(0);
    node->addFrame(fade);
    node->addFrame(frameAt<ActionFadeFrame>(10));
    // Frame 2 still lies before the move's frames, but the fade's frames at 0 and 10 enclose it,
    // which makes the answer true. The new frames count at once, without binding again or setting
    // the unit time again.
    EXPECT_TRUE(node->applyAtTime(0.2f));
}

TEST_F(LegacyActionTest, RotationsBetweenFramesTurnFromTheFrameBefore) {
    ActionRotationFrame* first = frameAt<ActionRotationFrame>(0);
    first->setRotation(30);
    ActionRotationFrame* second = frameAt<ActionRotationFrame>(10);
    second->setRotation(90);
    ActionNode* node = nodeWith({first, second});
    EXPECT_TRUE(node->applyAtTime(0.5f));
    // 30 + (90 − 30) × 0.5 = 60. Turning from the widget's own rotation of 0 by the same half step
    // would give 30.
    EXPECT_NEAR(driven->getRotation(), 60, 1e-3);
}

TEST_F(LegacyActionTest, ANodeWithoutItsWidgetDoesNothing) {
    ActionNode* node = ActionNode::create();
    // No widget in the tree has this tag, so binding finds nothing and leaves the target null.
    node->setActionTag(99);
    node->addFrame(moveAt(0, 0, 0));
    node->addFrame(moveAt(10, 100, 50));
    node->bindTarget(root);
    node->setUnitTime(0.1f);
    EXPECT_EQ(node->getTarget(), nullptr);
    EXPECT_EQ(node->rebuildActions(), nullptr);
    node->play();
    node->stop();
    // With no target there are no actions to wait for, so a caller polling for the end is not left
    // waiting.
    EXPECT_TRUE(node->isDone());
    driven->setPosition(ax::Vec2(7, 7));
    // The answer tells whether frames enclose the time, not whether a widget was changed.
    EXPECT_TRUE(node->applyAtTime(0.5f));
    EXPECT_EQ(driven->getPosition(), ax::Vec2(7, 7));
    // A root that is not a widget binds nothing and reads nothing.
    ActionNode* unrooted = ActionNode::create();
    const rapidjson::Document element = parse(R"({"ActionTag": 7, "actionframelist": [{"positionx": 1}]})");
    unrooted->loadFromJson(element, ax::Node::create());
    unrooted->loadFromBinary(object({key("ActionTag", "7")}), scene);
    // Even the tag stays at 0: the root is checked before anything is taken from the element.
    EXPECT_EQ(unrooted->getActionTag(), 0);
    EXPECT_TRUE(unrooted->getFrames(ActionFrameKind::Move).empty());
    EXPECT_EQ(unrooted->getTarget(), nullptr);
}

TEST_F(LegacyActionTest, OneJsonElementMakesOneFramePerPropertyItHolds) {
    // The first element holds three properties and gives three frames, the second gives a rotation
    // and a tint, and the third has an index but no property and so gives none.
    const rapidjson::Document element = parse(R"({"ActionTag": 7, "actionframelist": [
        {"frameid": 6, "tweenType": 3, "tweenParameter": [0.5, 1], "positionx": 12, "scalex": 2, "opacity": 100},
        {"frameid": 9, "rotation": 45, "colorr": 300, "colorg": 20},
        {"frameid": 12}
    ]})");
    ActionNode* node = ActionNode::create();
    node->loadFromJson(element, root);
    EXPECT_EQ(node->getActionTag(), 7);
    EXPECT_EQ(node->getTarget(), driven);
    const auto& moves = node->getFrames(ActionFrameKind::Move);
    const auto& scales = node->getFrames(ActionFrameKind::Scale);
    const auto& fades = node->getFrames(ActionFrameKind::Fade);
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(scales.size(), 1u);
    ASSERT_EQ(fades.size(), 1u);
    // Frames made from one element share its index and its easing, parameters included.
    for (ActionFrame* frame : {moves.front(), scales.front(), fades.front()}) {
        EXPECT_EQ(frame->getFrameIndex(), 6);
        EXPECT_EQ(frame->getEasingType(), 3);
        EXPECT_EQ(frame->getEasingParameters(), (std::vector<float>{0.5f, 1}));
    }
    // Missing partner values are 0 in this form.
    EXPECT_EQ(static_cast<ActionMoveFrame*>(moves.front())->getPosition(), ax::Vec2(12, 0));
    EXPECT_FLOAT_EQ(static_cast<ActionScaleFrame*>(scales.front())->getScaleY(), 0);
    EXPECT_FLOAT_EQ(static_cast<ActionFadeFrame*>(fades.front())->getOpacity(), 100);
    ASSERT_EQ(node->getFrames(ActionFrameKind::Rotation).size(), 1u);
    ASSERT_EQ(node->getFrames(ActionFrameKind::Tint).size(), 1u);
    // 300 does not fit a colour byte and keeps its low eight bits: 300 − 256 = 44. The missing
    // blue is 0.
    EXPECT_EQ(static_cast<ActionTintFrame*>(node->getFrames(ActionFrameKind::Tint).front())->getColor(),
              ax::Color3B(44, 20, 0));
    // The second element names no easing, and the 3 of the element before it is not carried over.
    EXPECT_EQ(node->getFrames(ActionFrameKind::Rotation).front()->getEasingType(), 0);
}

TEST_F(LegacyActionTest, OlderFilesMoveAWidgetRelativeToItsParentsAnchor) {
    // A widget under a button whose anchor lies at (50, 25) in points.
    ax::ui::Button* button = ax::ui::Button::create();
    // With automatic sizing off, the button keeps the 100 by 50 given next, and its centred anchor
    // lies at (50, 25).
    button->setIgnoreSize(false);
    button->setContentSize(ax::Size(100, 50));
    button->setActionTag(20);
    ax::ui::Widget* label = ax::ui::Widget::create();
    label->setActionTag(21);
    button->addChild(label);
    root->addChild(button);
    struct Case {
        int32_t version;
        int32_t tag;
        ax::Vec2 expected;
    };
    // The shifted case is 10 + 50 = 60 and 20 + 25 = 45. The other two differ from it in one thing
    // each, the version or the widget, which shows that the shift needs both an older file and a
    // parent that is no layout.
    const Case cases[] = {
        {1599, 21, {60, 45}},  // older: shifted by the parent's anchor
        {1600, 21, {10, 20}},  // the version the reader passes: as written
        {1599, 20, {10, 20}},  // the button's parent is a layout: as written
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " tag " + std::to_string(c.tag));
        // Has to come before the load: the node asks the store for the version while it reads its
        // positions.
        setEditorVersion(c.version);
        const std::string text = R"({"ActionTag": )" + std::to_string(c.tag) +
                                 R"(, "actionframelist": [{"frameid": 0, "positionx": 10, "positiony": 20}]})";
        ActionNode* node = ActionNode::create();
        node->loadFromJson(parse(text.c_str()), root);
        ASSERT_EQ(node->getFrames(ActionFrameKind::Move).size(), 1u);
        EXPECT_EQ(static_cast<ActionMoveFrame*>(node->getFrames(ActionFrameKind::Move).front())->getPosition(),
                  c.expected);
    }
}

TEST_F(LegacyActionTest, BinaryFramesTakeWhatTheirElementSaidBeforeEachProperty) {
    // The order of the keys is the point here. A move is made when "positiony" is met, a scale at
    // "scaley" and a tint at "colorr", with whatever partner values and easing have been read by
    // then. The "positionx" that follows in the first object comes too late and makes no frame of
    // its own.
    const LegacyBinaryNode element = object({
        key("ActionTag", "7"),
        list("actionframelist",
             {
                 object({key("frameid", "3"), key("positiony", "20"), key("positionx", "5"), key("scaley", "4"),
                         key("colorg", "9"), key("colorr", "1"), key("tweenType", "2"), key("opacity", "300")}),
                 object({key("frameid", "8"), list("tweenParameter", {key("", "0.25"), key("", "x")}),
                         key("scalex", "2"), key("scaley", "3"), key("rotation", "15"), key("ignored", "1")}),
             }),
    });
    ActionNode* node = ActionNode::create();
    node->loadFromBinary(element, root);
    EXPECT_EQ(node->getTarget(), driven);
    const auto& moves = node->getFrames(ActionFrameKind::Move);
    ASSERT_EQ(moves.size(), 1u);
    // "positiony" came first: the move takes the x pending then, 0.
    EXPECT_EQ(static_cast<ActionMoveFrame*>(moves.front())->getPosition(), ax::Vec2(0, 20));
    EXPECT_EQ(moves.front()->getFrameIndex(), 3);
    // "tweenType" stands after "positiony" in the element, so the move misses it, while the later
    // "opacity" gets it.
    EXPECT_EQ(moves.front()->getEasingType(), 0);
    const auto& scales = node->getFrames(ActionFrameKind::Scale);
    ASSERT_EQ(scales.size(), 2u);
    // No "scalex" had been read, and the pending value starts at 1 in this form, where the JSON
    // form takes a missing partner as 0.
    EXPECT_FLOAT_EQ(static_cast<ActionScaleFrame*>(scales[0])->getScaleX(), 1);
    EXPECT_FLOAT_EQ(static_cast<ActionScaleFrame*>(scales[0])->getScaleY(), 4);
    EXPECT_FLOAT_EQ(static_cast<ActionScaleFrame*>(scales[1])->getScaleX(), 2);
    // The parameter "x" is no number and reads as 0, but keeps its place in the list.
    EXPECT_EQ(scales[1]->getEasingParameters(), (std::vector<float>{0.25f, 0}));
    const auto& tints = node->getFrames(ActionFrameKind::Tint);
    ASSERT_EQ(tints.size(), 1u);
    // Green was pending when red completed the frame; blue was not given and starts at 255.
    EXPECT_EQ(static_cast<ActionTintFrame*>(tints.front())->getColor(), ax::Color3B(1, 9, 255));
    const auto& fades = node->getFrames(ActionFrameKind::Fade);
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades.front()->getEasingType(), 2);
    // Opacity is stored as read, not limited to 255.
    EXPECT_FLOAT_EQ(static_cast<ActionFadeFrame*>(fades.front())->getOpacity(), 300);
    ASSERT_EQ(node->getFrames(ActionFrameKind::Rotation).size(), 1u);
    EXPECT_EQ(node->getFrames(ActionFrameKind::Rotation).front()->getFrameIndex(), 8);
}

TEST_F(LegacyActionTest, FrameIndicesAtTheEndsOfTheirRangeDoNotOverflow) {
    ActionNode* node = nodeWith({moveAt(INT_MIN, 0, 0), moveAt(INT_MAX, 100, 0)});
    ASSERT_NE(node->getSpawn(), nullptr);
    // The distance is 2^32 − 1 frames, about 4.29e8 s at 0.1 s each. Taken as a 32-bit signed
    // difference it would overflow, so it has to be computed in a wider type.
    EXPECT_GT(node->getSpawn()->getDuration(), 4e8f);
    EXPECT_TRUE(node->applyAtTime(0.0f));
    // Frame 0 is the middle of the range. The wide tolerance allows for rounding on numbers this
    // large.
    EXPECT_NEAR(driven->getPositionX(), 50, 1);
    EXPECT_EQ(node->getFirstFrameIndex(), INT_MIN);
    EXPECT_EQ(node->getLastFrameIndex(), INT_MAX);
}

TEST_F(LegacyActionTest, AListOfManyFramesPlaysWithoutNestingAsDeep) {
    // A sequence nested once per frame would recurse that deep to update and to be released.
    std::vector<ActionFrame*> frames;
    constexpr int kFrames = 200000;
    // The end is included: 200001 frames make 200000 steps between them.
    for (int i = 0; i <= kFrames; ++i) {
        frames.push_back(moveAt(i, static_cast<float>(i), 0));
    }
    ActionNode* node = nodeWith(frames);
    ASSERT_NE(node->getSpawn(), nullptr);
    EXPECT_NEAR(node->getSpawn()->getDuration(), kFrames / 10.0f, 1);
    node->getSpawn()->startWithTarget(driven);
    node->getSpawn()->update(1);
    EXPECT_FLOAT_EQ(driven->getPositionX(), kFrames);
    // Changing the unit time rebuilds the spawn at once: 200000 × 0.2 s is 40000 s, twice the
    // length before.
    node->setUnitTime(0.2f);
    EXPECT_NEAR(node->getSpawn()->getDuration(), kFrames / 5.0f, 1);
}

TEST_F(LegacyActionTest, AnActionObjectReadsItsNodesAndTotalTime) {
    const rapidjson::Document json = parse(R"({"name": "intro", "loop": true, "unittime": 0.5, "actionnodelist": [
        {"ActionTag": 7, "actionframelist": [{"frameid": 2, "opacity": 0}, {"frameid": 6, "opacity": 255}]},
        {"ActionTag": 1, "actionframelist": [{"frameid": 0, "positionx": 1}, {"frameid": 10, "positionx": 2}]}
    ]})");
    ActionObject* fromJson = ActionObject::create();
    fromJson->loadFromJson(json, root);
    // The same action as the JSON above, in the binary form. "positiony" is spelled out because a
    // move is made there; with "positionx" alone the second node would have no frames.
    const LegacyBinaryNode binary = object({
        key("name", "intro"), key("loop", "1"), key("unittime", "0.5"),
        list("actionnodelist",
             {object({key("ActionTag", "7"),
                      list("actionframelist", {object({key("frameid", "2"), key("opacity", "0")}),
                                               object({key("frameid", "6"), key("opacity", "255")})})}),
              object({key("ActionTag", "1"),
                      list("actionframelist", {object({key("frameid", "0"), key("positionx", "1"), key("positiony", "0")}),
                                               object({key("frameid", "10"), key("positionx", "2"), key("positiony", "0")})})})}),
    });
    ActionObject* fromBinary = ActionObject::create();
    fromBinary->loadFromBinary(binary, root);
    for (ActionObject* action : {fromJson, fromBinary}) {
        EXPECT_EQ(action->getName(), "intro");
        EXPECT_TRUE(action->getLoop());
        EXPECT_FLOAT_EQ(action->getUnitTime(), 0.5f);
        ASSERT_EQ(action->getActionNodes().size(), 2u);
        EXPECT_FLOAT_EQ(action->getActionNodes().at(0)->getUnitTime(), 0.5f);
        EXPECT_EQ(action->getActionNodes().at(0)->getTarget(), driven);
        // Tag 1 belongs to the root itself, so the search for a widget starts with the root and
        // not with its children.
        EXPECT_EQ(action->getActionNodes().at(1)->getTarget(), root);
        // The longest node spans ten frames.
        EXPECT_FLOAT_EQ(action->getTotalTime(), 5);
    }
    // Without keys: no name, no loop, and a unit time of 0.
    ActionObject* bare = ActionObject::create();
    bare->loadFromJson(parse("{}"), root);
    EXPECT_EQ(bare->getName(), "");
    EXPECT_FALSE(bare->getLoop());
    EXPECT_FLOAT_EQ(bare->getUnitTime(), 0);
    EXPECT_FLOAT_EQ(bare->getTotalTime(), 0);
}

TEST_F(LegacyActionTest, AFilesActionsAreKeptUnderItsNameWhateverItsFolder) {
    ActionManagerEx* store = ActionManagerEx::getInstance();
    store->loadFromJson("ui/legacy-test-menu.json", parse(R"({"actionlist": [{"name": "a"}, {"name": "b"}]})"), root,
                        1600);
    const ax::RefVector<ActionObject*>* first = store->findActions("legacy-test-menu.json");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->size(), 2u);
    ActionObject* replaced = first->at(0);
    // The count is compared with itself after the next load, so the test need not know who else
    // holds the object. Reading it then relies on the autorelease pool still holding the action,
    // which it does because no frame is drawn in between.
    const uint32_t held = replaced->getReferenceCount();
    store->loadFromJson("other/legacy-test-menu.json", parse(R"({"actionlist": [{"name": "c"}]})"), root, 1599);
    EXPECT_EQ(store->getEditorVersion(), 1599);
    // The list is looked up again after a load, since the pointer found before belongs to what
    // that load replaced.
    const ax::RefVector<ActionObject*>* second = store->findActions("anywhere/legacy-test-menu.json");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->size(), 1u);
    EXPECT_EQ(second->at(0)->getName(), "c");
    // The store let go of the first file's actions.
    EXPECT_EQ(replaced->getReferenceCount(), held - 1);
    // A binary load keeps the version and reads the "actionlist" child.
    store->loadFromBinary("legacy-test-menu.json", root,
                          object({list("actionlist", {object({key("name", "d")}), object({key("name", "e")})})}));
    EXPECT_EQ(store->getEditorVersion(), 1599);
    ASSERT_EQ(store->findActions("legacy-test-menu.json")->size(), 2u);
    EXPECT_EQ(store->findActions("legacy-test-menu.json")->at(1)->getName(), "e");
    // Without "actionlist" (or with none of its own kind) a file keeps no actions.
    store->loadFromJson("legacy-test-menu.json", parse(R"({"actionlist": 5})"), root, 1600);
    // A file that was loaded without usable actions gives an empty list, while a name that was not
    // loaded gives null, so callers of findActions must tell the two apart.
    EXPECT_TRUE(store->findActions("legacy-test-menu.json")->empty());
    EXPECT_EQ(store->findActions("never-loaded.json"), nullptr);
}

}  // namespace studiotest_legacy_action
