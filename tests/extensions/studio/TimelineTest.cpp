// Layout animations: key frames, their rows and playback, the loading of a layout file's action
// section, and the key-frame kinds driving real nodes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "2d/Sprite.h"
#include "ActionSection.h"
#include "StudioScene.h"
#include "base/ActionManager.h"
#include "base/MoveBy.h"
#include "base/Node.h"
#include "studio/ActionTimeline.h"
#include "studio/ComExtensionData.h"
#include "studio/Frame.h"
#include "studio/Timeline.h"

namespace studiotest_timeline {

using namespace studio::timeline;
using studiotest::ActionSection;
namespace fs = studio::format::frame_slot;

// A key frame that writes down each entering: (its index, the index shown).
class RecordingFrame : public Frame {
public:
    using Log = std::vector<std::pair<uint32_t, uint32_t>>;
    // The frame is autoreleased, so a test that keeps a bare pointer relies on a timeline holding
    // it or on the pool not being drained. The test bodies here never run the main loop; only
    // SetUp and TearDown do. The log is borrowed and must outlive the frame.
    static RecordingFrame* create(uint32_t index, Log* log, bool enterWhenPassed = false) {
        auto* frame = new RecordingFrame();
        frame->setFrameIndex(index);
        frame->_log = log;
        frame->_enterWhenPassed = enterWhenPassed;
        frame->autorelease();
        return frame;
    }
    // The second number tells how the frame was reached. An event frame at 5 that a step passes
    // over is logged as (5, 5), while a jump to 6 that lands on the same key frame logs (5, 6).
    // The next frame handed in is ignored.
    void onEnter(Frame*, uint32_t current) override { _log->emplace_back(_frameIndex, current); }
    // The copy writes to the same log as the original. The last applied progress is not carried
    // over, so a copy starts at -1 again.
    Frame* clone() const override { return create(_frameIndex, _log, _enterWhenPassed); }
    // Progress lies between 0 and 1 in these tests, so -1 can only mean that onApply was never
    // called.
    float applied = -1;

protected:
    // Receives the progress after easing, which is why the easing test can read the curve's result
    // straight from it.
    void onApply(float percent) override { applied = percent; }

private:
    // Not owned. onEnter dereferences it without a check, so a recording frame has to come from
    // create() with a real log.
    Log* _log = nullptr;
};

// A node carrying the action tag the timelines look for.
ax::Node* tagged(int32_t actionTag, const char* name = "") {
    ax::Node* node = ax::Node::create();
    node->setName(name);
    auto* data = studio::ComExtensionData::create();
    // The action tag sits in the extension component and is separate from the node's own tag. A
    // timeline with setActionTag(1) is meant for a node made by tagged(1), whatever that node's
    // getTag() returns.
    data->setActionTag(actionTag);
    node->addComponent(data);
    return node;
}

class TimelineTest : public studiotest::StudioScene {
protected:
    // The loader is a singleton that keeps decoded files by name, so without the clear a later
    // test using the same name would be answered from this one's cache. It is emptied before the
    // base class tears down the scene and the director.
    void TearDown() override {
        TimelineLoader::getInstance()->clear();
        StudioScene::TearDown();
    }

    // A timeline of recording frames at `indexes`, those in `passed` entered when passed.
    Timeline* row(const std::vector<uint32_t>& indexes, const std::vector<uint32_t>& passed = {}) {
        Timeline* timeline = Timeline::create();
        for (uint32_t index : indexes) {
            const bool whenPassed = std::find(passed.begin(), passed.end(), index) != passed.end();
            // Frames from every row of a test share the fixture's one log, so entries appear in
            // the order in which they happened. An index listed in `passed` but not in `indexes`
            // has no effect.
            timeline->addFrame(RecordingFrame::create(index, &log, whenPassed));
        }
        return timeline;
    }

    RecordingFrame::Log log;
};

// --- Rows of key frames ------------------------------------------------------------------------

TEST_F(TimelineTest, SteppingEntersPassedEventFramesAndWrapsBackOnce) {
    struct Case {
        const char* what;
        std::vector<uint32_t> passed;
        uint32_t from;
        uint32_t to;
        RecordingFrame::Log entered;  // during the step alone
        uint32_t current;
    };
    // The rows have key frames at 0, 5 and 8. A step back does not walk backwards: from 5 to 2 it
    // goes on past 8, wraps to 0 and stays there, because 2 lies between 0 and 5. The event at 8
    // is therefore logged as (8, 8), followed by (0, 2). A step to 9 shows the last key frame
    // under its own index, (8, 8).
    const Case cases[] = {
        {"3 to 9 over an event at 5", {5}, 3, 9, {{5, 5}, {8, 8}}, 8},
        {"3 to 9 with no events", {}, 3, 9, {{8, 8}}, 8},
        {"back from 5 to 2 over an event at 8", {8}, 5, 2, {{8, 8}, {0, 2}}, 0},
        {"inside the span changes no frame", {}, 1, 4, {}, 0},
        {"before the first key frame", {}, 5, 0, {{0, 0}}, 0},
    };
    for (const Case& c : cases) {
        log.clear();
        Timeline* timeline = row({0, 5, 8}, c.passed);
        timeline->gotoFrame(c.from);
        // The jump to the starting frame enters a key frame and logs it too, so the log is emptied
        // again to leave the entries of the step alone.
        log.clear();
        timeline->stepToFrame(c.to);
        EXPECT_EQ(log, c.entered) << c.what;
        EXPECT_EQ(timeline->getCurrentKeyFrame()->getFrameIndex(), c.current) << c.what;
    }
}

TEST_F(TimelineTest, SteppingPastTheLastKeyFrameEntersItOnce) {
    Timeline* timeline = row({0, 5, 8});
    timeline->gotoFrame(6);
    log.clear();
    // From 6 the current key frame is 5, so this step enters 8 and logs it as (8, 8) although 20
    // was asked for. The steps to 21 and 30 find 8 already current and add nothing.
    timeline->stepToFrame(20);
    timeline->stepToFrame(21);
    timeline->stepToFrame(30);
    EXPECT_EQ(log, (RecordingFrame::Log{{8, 8}}));
}

TEST_F(TimelineTest, JumpingEntersTheBracketingFrameAndReentersALastEventFrame) {
    Timeline* timeline = row({0, 5, 8}, {8});
    // The jump to 6 lands between 5 and 8 and enters 5 as (5, 6). The jump to 9 enters 8 as (8,
    // 9), with the index asked for, whereas a step there logs (8, 8).
    timeline->gotoFrame(6);
    timeline->gotoFrame(7);  // same key frame: not entered again
    timeline->gotoFrame(9);
    timeline->gotoFrame(12);  // an event frame at the end fires on every jump onto it
    EXPECT_EQ(log, (RecordingFrame::Log{{5, 6}, {8, 9}, {8, 12}}));
    auto* current = static_cast<RecordingFrame*>(timeline->getCurrentKeyFrame());
    timeline->gotoFrame(6);
    // Frame 6 is one frame into the span of three from 5 to 8, so the applied progress is (6 - 5)
    // / (8 - 5), a third.
    EXPECT_FLOAT_EQ(static_cast<RecordingFrame*>(timeline->getCurrentKeyFrame())->applied, 1.0f / 3);
    EXPECT_NE(current, timeline->getCurrentKeyFrame());
}

// With no key frame to enter, both calls must return without touching one, and the current key
// frame stays null.
TEST_F(TimelineTest, AnEmptyRowIgnoresJumpsAndSteps) {
    Timeline* timeline = Timeline::create();
    timeline->gotoFrame(3);
    timeline->stepToFrame(4);
    EXPECT_EQ(timeline->getCurrentKeyFrame(), nullptr);
}

TEST_F(TimelineTest, FramesAddedOutOfOrderAreKeptInIndexOrderAndEveryWalkEnds) {
    // Added 8, 0, 5 (and a second 5): the row sorts them, equal indexes in arrival order, so a
    // step can never walk round without end.
    Timeline* timeline = Timeline::create();
    // Both pointers are kept because the two frames have the same index and can be told apart only
    // by address.
    auto* first5 = RecordingFrame::create(5, &log, true);
    auto* second5 = RecordingFrame::create(5, &log, true);
    // The casts give the braced list one element type, without which the loop could not deduce it
    // from the mixed pointers.
    for (Frame* frame : {static_cast<Frame*>(RecordingFrame::create(8, &log)),
                         static_cast<Frame*>(RecordingFrame::create(0, &log)), static_cast<Frame*>(first5),
                         static_cast<Frame*>(second5)}) {
        timeline->addFrame(frame);
    }
    std::vector<uint32_t> order;
    for (const Frame* frame : timeline->getFrames()) {
        order.push_back(frame->getFrameIndex());
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 5, 5, 8}));
    EXPECT_EQ(timeline->getFrames()[1], first5);
    timeline->gotoFrame(1);
    log.clear();
    timeline->stepToFrame(7);
    // From 1, the step to 7 passes the first 5, an event frame, logged under its own index as (5,
    // 5). It then lands on the second 5, logged with the index shown as (5, 7).
    EXPECT_EQ(log, (RecordingFrame::Log{{5, 5}, {5, 7}}));
    // A frame moved after it was added breaks the order; the walk still stops within one lap.
    first5->setFrameIndex(50);
    timeline->stepToFrame(9);
    timeline->stepToFrame(3);
    // The two entries checked above are still in the log, so the limit of 12 leaves five for each
    // of the two walks: one for every frame of the row and one for the landing.
    EXPECT_LE(log.size(), 12u);
}

// --- Easing ------------------------------------------------------------------------------------

TEST_F(TimelineTest, EasingGoesThroughTheCurveExceptForLinearAndShortCustomCurves) {
    struct Case {
        const char* what;
        bool tween;
        int32_t type;
        std::vector<float> params;
        float expected;  // applied at progress 0.25; -1 when nothing is applied
    };
    // "Quad in" squares the progress: 0.25 * 0.25 = 0.0625. The custom curve takes the progress as
    // the curve's own parameter and uses the y values 0, 1, 1, 1, giving 1 - 0.75^3 = 0.578125. It
    // needs four points, eight values; with none or with only two points the progress passes
    // through unchanged.
    const Case cases[] = {
        {"no tween applies nothing", false, 1, {}, -1},
        {"linear", true, 0, {}, 0.25f},
        {"no easing", true, 10000, {}, 0.25f},
        {"quad in", true, 4, {}, 0.0625f},
        {"custom curve without points", true, -1, {}, 0.25f},
        {"custom curve with two of four points", true, -1, {0, 0, 0.5f, 1}, 0.25f},
        {"custom curve through (0,0) (0,1) (1,1) (1,1)", true, -1, {0, 0, 0, 1, 1, 1, 1, 1}, 0.578125f},
    };
    for (const Case& c : cases) {
        // A new frame for each case, so `applied` starts at -1 and a frame without tween can be
        // seen to have applied nothing.
        RecordingFrame* frame = RecordingFrame::create(0, &log);
        frame->setTween(c.tween);
        frame->setTweenType(c.type);
        // Exactly as many values as the case gives, so reading past them is caught.
        frame->setEasingParams(c.params);
        frame->apply(0.25f);
        EXPECT_FLOAT_EQ(frame->applied, c.expected) << c.what;
    }
}

TEST_F(TimelineTest, AClonedFrameKeepsItsValuesButNoTimelineOrNode) {
    PositionFrame* frame = PositionFrame::create();
    frame->setFrameIndex(7);
    frame->setTween(false);
    frame->setTweenType(3);
    frame->setEasingParams({1, 2});
    frame->setPosition({4, 5});
    Timeline* timeline = Timeline::create();
    timeline->addFrame(frame);
    // The original has both a timeline and a node by now, so the null links found on the copy come
    // from cloning and not from links that were never set.
    frame->setNode(scene);
    auto* copy = dynamic_cast<PositionFrame*>(frame->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getFrameIndex(), 7u);
    EXPECT_FALSE(copy->isTween());
    EXPECT_EQ(copy->getTweenType(), 3);
    EXPECT_EQ(copy->getEasingParams(), (std::vector<float>{1, 2}));
    EXPECT_EQ(copy->getPosition(), ax::Vec2(4, 5));
    EXPECT_EQ(copy->getTimeline(), nullptr);
    EXPECT_EQ(copy->getNode(), nullptr);
}

// --- Playback ----------------------------------------------------------------------------------

class PlaybackTest : public TimelineTest {
protected:
    // An action of `duration` frames whose one row (tag 1) keys positions x = 0 at 0 and 100 at
    // 10, started on a node of tag 1.
    ActionTimeline* started(int32_t duration) {
        // Kept in the fixture so that tests can read the position the row has written. The x value
        // is ten times the frame number up to frame 10, so frame 5 puts the node at 50.
        target = tagged(1);
        scene->addChild(target);
        ActionTimeline* action = ActionTimeline::create();
        action->setDuration(duration);
        Timeline* timeline = Timeline::create();
        timeline->setActionTag(1);
        for (auto [index, x] : {std::pair{0u, 0.0f}, std::pair{10u, 100.0f}}) {
            PositionFrame* frame = PositionFrame::create();
            frame->setFrameIndex(index);
            frame->setPosition({x, 0});
            timeline->addFrame(frame);
        }
        action->addTimeline(timeline);
        // Running the action binds its rows to nodes by action tag, so the row has to be added
        // before this. A row added later stays unbound until the action is run again.
        target->runAction(action);
        return action;
    }
    // Advances the action by hand, one sixtieth of a second at a time, which is one frame at speed
    // 1. The director's loop is not run meanwhile, so nothing else moves the action and the frame
    // counts are exact.
    void run(ActionTimeline* action, int frames) {
        for (int i = 0; i < frames; ++i) {
            action->step(1.0f / 60);
        }
    }
    ax::Node* target = nullptr;
};

TEST_F(PlaybackTest, ARangeThatDoesNotLoopEndsOnItsLastFrameAndCallsItsCallbacksOnce) {
    ActionTimeline* action = started(30);
    int atTen = 0;
    int lastFrame = 0;
    // Registered for frame 10, where the played range ends, and not for the action's own end at
    // 30.
    action->addFrameEndCallback(10, "end", [&] { ++atTen; });
    action->setLastFrameCallFunc([&] { ++lastFrame; });
    action->playFromFrame(0, 10, false);
    run(action, 5);
    EXPECT_EQ(action->getCurrentFrame(), 5);
    EXPECT_FLOAT_EQ(target->getPositionX(), 50);
    // Twenty more steps would reach frame 25. The range stops at 10 instead, and the surplus steps
    // must neither move the node nor call the end callback again.
    run(action, 20);
    EXPECT_EQ(action->getCurrentFrame(), 10);
    EXPECT_FALSE(action->isPlaying());
    EXPECT_EQ(atTen, 1);
    EXPECT_GE(lastFrame, 1);
    EXPECT_FLOAT_EQ(target->getPositionX(), 100);
}

TEST_F(PlaybackTest, ALoopingRangeJumpsBackToItsStart) {
    ActionTimeline* action = started(30);
    // Playing sets the current frame to 2 at once, so the first step already shows 3. Both ends
    // belong to the range: 6 is shown, the next step shows 2, and the pattern repeats every five
    // steps.
    action->playFromFrame(2, 6, true);
    std::vector<int32_t> shown;
    for (int i = 0; i < 10; ++i) {
        action->step(1.0f / 60);
        shown.push_back(action->getCurrentFrame());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{3, 4, 5, 6, 2, 3, 4, 5, 6, 2}));
    EXPECT_TRUE(action->isPlaying());
}

TEST_F(PlaybackTest, NothingAdvancesWithoutSpeedDurationOrTimelines) {
    struct Case {
        const char* what;
        float speed;
        int32_t duration;
        bool removeTimelines;
    };
    // Each case takes away one of the three things playback needs, the speed, the duration or the
    // timelines, and leaves the other two in place. Ten steps must then leave the current frame at
    // 0.
    for (const Case& c : {Case{"speed 0", 0, 30, false}, Case{"duration 0", 1, 0, false},
                          Case{"no timelines", 1, 30, true}}) {
        ActionTimeline* action = c.removeTimelines ? ActionTimeline::create() : started(c.duration);
        // started() would add a row, so this case builds its own action and has to supply the
        // duration and a node to run on itself.
        if (c.removeTimelines) {
            action->setDuration(c.duration);
            ax::Node* bare = ax::Node::create();
            scene->addChild(bare);
            bare->runAction(action);
        }
        action->setTimeSpeed(c.speed);
        action->playFromFrame(0, 30, false);
        run(action, 10);
        EXPECT_EQ(action->getCurrentFrame(), 0) << c.what;
    }
}

TEST_F(PlaybackTest, LessThanAFrameChangesNothingAndTwoFramesAtOnceStillFireEvents) {
    ActionTimeline* action = started(30);
    Timeline* events = Timeline::create();
    events->setActionTag(1);
    EventFrame* event = EventFrame::create();
    event->setFrameIndex(3);
    event->setEvent("boom");
    events->addFrame(event);
    action->addTimeline(events);
    // The event row was added after started() had already run the action, so the action is taken
    // off the node and run again to have that row bound.
    target->getActionManager()->removeAllActionsOfNode(target);
    target->runAction(action);  // binds the new row too
    std::vector<std::string> heard;
    action->setFrameEventCallFunc([&](Frame* frame) { heard.push_back(static_cast<EventFrame*>(frame)->getEvent()); });
    action->playFromFrame(0, 30, false);
    // The three steps add up to half a frame, then 2.5, then 4.5 frames. The current frame is the
    // whole part, so it goes 0, 2, 4 and never stops on 3, where the event lies; the event must be
    // heard all the same, and only once.
    action->step(0.5f / 60);
    EXPECT_EQ(action->getCurrentFrame(), 0);
    action->step(2.0f / 60);
    action->step(2.0f / 60);
    EXPECT_EQ(action->getCurrentFrame(), 4);
    EXPECT_EQ(heard, std::vector<std::string>{"boom"});
}

TEST_F(PlaybackTest, RangesCallbacksAndTimelinesKeepTheirRules) {
    ActionTimeline* action = started(30);
    // The current frame moves only inside the playing range.
    action->playFromFrame(5, 10, false);
    // Frame 20 is inside the action's 30 frames but outside the range 5 to 10, so the call is
    // ignored and the current frame stays at 5.
    action->setCurrentFrame(20);
    EXPECT_EQ(action->getCurrentFrame(), 5);
    action->setCurrentFrame(7);
    EXPECT_EQ(action->getCurrentFrame(), 7);
    // A name that does not exist plays nothing.
    action->pause();
    action->play("missing", true);
    EXPECT_FALSE(action->isPlaying());
    action->addAnimationInfo({"walk", 2, 8, {}});
    // A name already taken keeps its first range: "walk" still ends at 8 and not at 1.
    action->addAnimationInfo({"walk", 0, 1, {}});
    EXPECT_EQ(action->getAnimationInfo("walk").endIndex, 8);
    action->play("walk", false);
    EXPECT_EQ(action->getStartFrame(), 2);
    EXPECT_EQ(action->getEndFrame(), 8);
    // Empty callbacks are not stored; the last key of a frame takes the frame's entry with it.
    action->addFrameEndCallback(4, "none", {});
    EXPECT_EQ(action->frameEndCallbackCount(4), 0u);
    action->addFrameEndCallback(4, "a", [] {});
    action->removeFrameEndCallback(4, "a");
    EXPECT_EQ(action->frameEndCallbackCount(4), 0u);
    // A timeline added twice is held once; removing it leaves its tag's list in place.
    Timeline* timeline = action->getTimelines().front();
    action->addTimeline(timeline);
    EXPECT_EQ(action->getTimelines().size(), 1u);
    action->removeTimeline(timeline);
    EXPECT_TRUE(action->getTimelines().empty());
    EXPECT_EQ(timeline->getActionTimeline(), nullptr);
}

TEST_F(PlaybackTest, TwoNodesOfOneTagBindTheNodeVisitedLast) {
    // The root has tag 0 and takes no part. The other three share tag 4, and `inner` hangs below
    // `first`, so the visiting order matters: going level by level would end on `inner`, going
    // depth first ends on `second`.
    ax::Node* root = tagged(0, "root");
    ax::Node* first = tagged(4, "first");
    ax::Node* second = tagged(4, "second");
    ax::Node* inner = tagged(4, "inner");
    root->addChild(first);
    root->addChild(second);
    first->addChild(inner);
    scene->addChild(root);
    ActionTimeline* action = ActionTimeline::create();
    Timeline* timeline = Timeline::create();
    timeline->setActionTag(4);
    VisibleFrame* frame = VisibleFrame::create();
    timeline->addFrame(frame);
    action->addTimeline(timeline);
    root->runAction(action);
    // Depth first: root, first, inner, second.
    EXPECT_EQ(frame->getNode(), second);
}

TEST_F(PlaybackTest, ACloneCopiesTimelinesAndRangesButNotPlayState) {
    ActionTimeline* action = started(30);
    int ended = 0;
    // Adding a range with a callback also registers that callback at the range's end frame. This
    // is why the copy is expected to hold one end callback at frame 8.
    action->addAnimationInfo({"walk", 2, 8, [&] { ++ended; }});
    action->playFromFrame(3, 9, true);
    ActionTimeline* copy = action->clone();
    EXPECT_EQ(copy->getDuration(), 30);
    EXPECT_EQ(copy->getTimelines().size(), 1u);
    EXPECT_NE(copy->getTimelines().front(), action->getTimelines().front());
    EXPECT_TRUE(copy->hasAnimationInfo("walk"));
    EXPECT_FALSE(copy->isPlaying());
    // The original is playing 3 to 9. The copy starts with an empty range and has to be played on
    // its own.
    EXPECT_EQ(copy->getEndFrame(), 0);
    EXPECT_EQ(copy->frameEndCallbackCount(8), 1u);
}

// --- Key-frame kinds ---------------------------------------------------------------------------

TEST_F(TimelineTest, ColourTruncatesAndAlphaWritesEvenWithoutADifference) {
    ax::Sprite* sprite = ax::Sprite::create();
    scene->addChild(sprite);
    ColorFrame* black = ColorFrame::create();
    black->setColor({0, 0, 0});
    ColorFrame* white = ColorFrame::create();
    white->setFrameIndex(10);
    black->setNode(sprite);
    // Entering hands over the next frame, from which the difference to blend over is taken.
    // `white` never gets a colour and relies on its default: half of 255 is 127.5, which is cut to
    // 127.
    black->onEnter(white, 0);
    black->apply(0.5f);
    EXPECT_EQ(sprite->getColor(), ax::Color3B(127, 127, 127));

    AlphaFrame* alpha = AlphaFrame::create();
    alpha->setAlpha(200);
    alpha->setNode(sprite);
    // The frame is its own next frame, so there is no difference to blend. Alpha still writes its
    // 200 over the opacity of 10 set below, unlike the position frame at the end, which leaves the
    // node at (1, 1).
    alpha->onEnter(alpha, 0);
    sprite->setOpacity(10);
    alpha->apply(0.5f);
    EXPECT_EQ(sprite->getOpacity(), 200);

    // A value kind whose next frame holds the same value writes nothing while applying.
    PositionFrame* still = PositionFrame::create();
    still->setPosition({5, 5});
    still->setNode(sprite);
    still->onEnter(still, 0);
    sprite->setPosition({1, 1});
    still->apply(0.5f);
    EXPECT_EQ(sprite->getPosition(), ax::Vec2(1, 1));
}

class InnerActionTest : public TimelineTest {
protected:
    // A nested node (tag 9) running an inner action of 40 frames with the range "wave" 5..25,
    // and an outer action of 60 frames.
    void SetUp() override {
        TimelineTest::SetUp();
        nested = tagged(9);
        // An inner action frame finds the action to drive under the node's own tag, so the node
        // needs this tag as well as the action tag. `inner` is never given a tag here, so the
        // node's has to be in place before the action is run on it.
        nested->setTag(9);
        scene->addChild(nested);
        inner = ActionTimeline::create();
        inner->setDuration(40);
        inner->addAnimationInfo({"wave", 5, 25, {}});
        nested->runAction(inner);
        // Leaves the inner action standing still, so that a later isPlaying() can only be the work
        // of a key frame.
        inner->pauseAtFrame(0);
        outer = ActionTimeline::create();
        outer->setDuration(60);
        // This member hides the row() helper of TimelineTest, so calls to that helper do not
        // compile inside this fixture or its tests.
        row = Timeline::create();
        // The row belongs to the outer action so that a frame can reach the outer duration of 60,
        // against which the inner range is cut.
        outer->addTimeline(row);
    }
    InnerActionFrame* frameAt(uint32_t index, int32_t type) {
        InnerActionFrame* frame = InnerActionFrame::create();
        frame->setFrameIndex(index);
        frame->setInnerActionType(type);
        row->addFrame(frame);
        // The outer action is never run, so nothing binds the row to a node and the frame is given
        // its node by hand.
        frame->setNode(nested);
        return frame;
    }
    ax::Node* nested = nullptr;
    ActionTimeline* inner = nullptr;
    ActionTimeline* outer = nullptr;
    Timeline* row = nullptr;
};

TEST_F(InnerActionTest, TheInnerRangeIsNamedOrIndexedAndCutToTheOuterAction) {
    struct Case {
        const char* what;
        uint32_t at;
        int32_t type;
        const char* name;  // null: by indexes 0..20
        int32_t start;
        int32_t end;
        bool loop;
    };
    // At frame 50 of 60 only ten outer frames are left, so 0..20 is cut to 0..10; at frame 10
    // fifty are left and the range fits. "-- ALL --" takes the inner duration of 40 as its end.
    // With an unknown name the indexes count, and as that case never sets them they are 0 and 0.
    const Case cases[] = {
        {"indexes 0..20 at frame 50 of 60 play 0..10", 50, InnerActionFrame::LoopAction, nullptr, 0, 10, true},
        {"indexes 0..20 at frame 10 play whole", 10, InnerActionFrame::NoLoopAction, nullptr, 0, 20, false},
        {"-- ALL -- plays the whole inner action", 0, InnerActionFrame::LoopAction, "-- ALL --", 0, 40, true},
        {"a named range", 0, InnerActionFrame::NoLoopAction, "wave", 5, 25, false},
        {"an unknown name keeps the indexes", 0, InnerActionFrame::LoopAction, "nothing", 0, 0, true},
    };
    for (const Case& c : cases) {
        InnerActionFrame* frame = frameAt(c.at, c.type);
        if (c.name) {
            frame->setEnterWithName(true);
            frame->setAnimationName(c.name);
        } else {
            frame->setStartFrameIndex(0);
            frame->setEndFrameIndex(20);
        }
        frame->onEnter(frame, c.at);
        EXPECT_EQ(inner->getStartFrame(), c.start) << c.what;
        EXPECT_EQ(inner->getEndFrame(), c.end) << c.what;
        EXPECT_TRUE(inner->isPlaying()) << c.what;
        // Takes the frame out again and stops the inner action, so the next case starts with an
        // empty row and its isPlaying() check does not pass on playback left from this one.
        row->removeFrame(frame);
        inner->pauseAtFrame(0);
    }
    // A single frame moves the inner action to the given index and leaves it stopped there, where
    // the two play types set a range and start it.
    InnerActionFrame* single = frameAt(0, InnerActionFrame::SingleFrame);
    single->setSingleFrameIndex(12);
    single->onEnter(single, 0);
    EXPECT_EQ(inner->getCurrentFrame(), 12);
    EXPECT_FALSE(inner->isPlaying());
}

TEST_F(InnerActionTest, AnotherActionUnderTheNodesTagIsLeftAlone) {
    // The inner action from SetUp is removed so that the MoveBy is the only action to be found
    // under tag 9.
    nested->getActionManager()->removeAllActionsOfNode(nested);
    ax::Action* move = ax::MoveBy::create(1.0f, ax::Vec3(10, 0, 0));
    move->setTag(9);
    nested->runAction(move);
    InnerActionFrame* frame = frameAt(0, InnerActionFrame::LoopAction);
    frame->setEndFrameIndex(20);
    frame->onEnter(frame, 0);  // would play a MoveBy as a timeline
    EXPECT_EQ(nested->getActionByTag(9), move);
}

TEST_F(TimelineTest, EventFramesFireOnlyInsideThePlayingRangeOfTheirAction) {
    ax::Node* node = tagged(3);
    scene->addChild(node);
    ActionTimeline* action = ActionTimeline::create();
    action->setDuration(40);
    Timeline* events = Timeline::create();
    events->setActionTag(3);
    EventFrame* early = EventFrame::create();
    early->setFrameIndex(10);
    early->setEvent("early");
    EventFrame* late = EventFrame::create();
    late->setFrameIndex(30);
    late->setEvent("late");
    events->addFrame(early);
    events->addFrame(late);
    action->addTimeline(events);
    std::vector<std::string> heard;
    action->setFrameEventCallFunc([&](Frame* f) { heard.push_back(static_cast<EventFrame*>(f)->getEvent()); });
    node->runAction(action);
    // The range ends at 20 of 40 frames, between the two events. The forty steps that follow would
    // reach frame 30 if the range did not stop them, so hearing only "early" shows that the range
    // holds.
    action->playFromFrame(0, 20, false);
    for (int i = 0; i < 40; ++i) {
        action->step(1.0f / 60);
    }
    EXPECT_EQ(heard, std::vector<std::string>{"early"});
    // A lone event frame given a node has no action to raise through.
    EventFrame* lone = EventFrame::create();
    lone->setNode(node);
    // The frame belongs to no timeline, so there is no action to ask for a callback. Nothing is
    // compared afterwards: the call only has to return.
    lone->onEnter(lone, 0);
}

// --- Loading -----------------------------------------------------------------------------------

TEST_F(TimelineTest, TimelinesApplyByTagThenPropertyWhateverTheFileOrder) {
    // The rows are handed over with tags 5, 2, 5, 1 and 7 and with "Scale" ahead of "Alpha" for
    // tag 5, so the sorted result below cannot arise from file order.
    ActionSection file;
    const auto scale = file.timeline("Scale", 5, {file.slot(fs::scaleFrame, file.vec2Frame(0, 2, 2))});
    const auto alphaLate = file.timeline("Scale", 2, {file.slot(fs::scaleFrame, file.vec2Frame(0, 1, 1))});
    const auto alpha = file.timeline("Alpha", 5, {file.slot(fs::intFrame, file.intFrame(0, 300))});
    const auto empty = file.timeline("", 1, {});
    const auto unknown = file.timeline("Unknown", 7, {file.slot(fs::intFrame, file.intFrame(0, 3))});
    const auto bytes = file.finish(20, std::nullopt, {scale, alphaLate, alpha, empty, unknown});
    ActionTimeline* action =
        TimelineLoader::getInstance()->createActionFromData(studiotest::toData(bytes), "order.lyb");
    ASSERT_NE(action, nullptr);
    std::vector<std::pair<int32_t, size_t>> order;  // tag, frames
    for (const Timeline* timeline : action->getTimelines()) {
        order.emplace_back(timeline->getActionTag(), timeline->getFrames().size());
    }
    // Tag 2, then tag 5's "Alpha" before its "Scale"; the unknown property stays with no frames;
    // the empty one is dropped.
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, size_t>>{{2, 1}, {5, 1}, {5, 1}, {7, 0}}));
    EXPECT_NE(dynamic_cast<AlphaFrame*>(action->getTimelines()[1]->getFrames()[0]), nullptr);
    // The stored value 300 does not fit in a byte, and only its low eight bits are kept: 300 - 256
    // = 44.
    EXPECT_EQ(static_cast<AlphaFrame*>(action->getTimelines()[1]->getFrames()[0])->getAlpha(), 44);
    // No speed stored: the action stands still until one is set.
    EXPECT_EQ(action->getTimeSpeed(), 0.0f);
    EXPECT_EQ(action->getDuration(), 20);
}

TEST_F(TimelineTest, FramesReadTheirTweenAndEasingAsTheirKindAllows) {
    ActionSection file;
    // The easing has points but no type. The four points are read back as eight floats, x before y
    // for each point, and the type comes out as -1, the custom curve.
    const auto curve = file.easing(std::nullopt, {{0, 0}, {0, 1}, {1, 1}, {1, 1}});
    const auto position = file.timeline("Position", 1, {file.slot(fs::pointFrame, file.vec2Frame(0, 1, 2, curve)),
                                                        file.slot(fs::pointFrame, file.vec2Frame(5, 3, 4, 0, false))});
    const auto alpha = file.timeline("Alpha", 1, {file.slot(fs::intFrame, file.intFrame(0, 9, file.easing(4, {})))});
    const auto z = file.timeline("ZOrder", 1, {file.slot(fs::intFrame, file.intFrame(0, 9, file.easing(4, {})))});
    const auto bytes = file.finish(10, 1.0f, {position, alpha, z});
    ActionTimeline* action = TimelineLoader::getInstance()->createActionFromData(studiotest::toData(bytes), "ease.lyb");
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->getTimelines().size(), 3u);
    // All three rows have tag 1, so the property name decides the order: Alpha, Position, ZOrder.
    // The indexes below depend on this and not on the order passed to finish().
    const Timeline* alphaRow = action->getTimelines()[0];
    const Timeline* positionRow = action->getTimelines()[1];
    const Timeline* zRow = action->getTimelines()[2];
    const Frame* eased = positionRow->getFrames()[0];
    EXPECT_TRUE(eased->isTween());  // absent tween byte
    EXPECT_EQ(eased->getTweenType(), -1);  // easing data without a type
    EXPECT_EQ(eased->getEasingParams(), (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_FALSE(positionRow->getFrames()[1]->isTween());
    EXPECT_EQ(alphaRow->getFrames()[0]->getTweenType(), 0);  // an alpha frame fades linearly
    // The z order row was stored with the same easing type 4 as the alpha row but keeps it, so the
    // linear fade is a rule for alpha frames and not for integer frames in general.
    EXPECT_EQ(zRow->getFrames()[0]->getTweenType(), 4);
}

TEST_F(TimelineTest, AFileLackingARequiredTableOrFieldIsRefused) {
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>(ActionSection&)> build;
    };
    const Case cases[] = {
        {"a timeline without frames",
         [](ActionSection& f) { return f.finish(10, 1.0f, {f.timeline("Position", 1, {}, false)}); }},
        {"a point frame without its point",
         [](ActionSection& f) {
             // The callback that would add the frame's own fields adds nothing, so the table has
             // an index but no point.
             const auto frame = f.frame(0, std::nullopt, [](flatbuffers::FlatBufferBuilder&) {});
             return f.finish(10, 1.0f, {f.timeline("Position", 1, {f.slot(fs::pointFrame, frame)})});
         }},
        {"a range without a name",
         [](ActionSection& f) {
             // The range is written as a table with no fields at all. FlatBuffers does not allow
             // one table to be started inside another, so this table and the list holding it are
             // finished before the root table is begun.
             const auto start = f.builder.StartTable();
             const ActionSection::Table nameless(f.builder.EndTable(start));
             const auto list = f.builder.CreateVector(std::vector<ActionSection::Table>{nameless});
             const auto action = f.builder.StartTable();
             const ActionSection::Table actionTable(f.builder.EndTable(action));
             (void)actionTable;
             const auto root = f.builder.StartTable();
             f.builder.AddOffset(studio::format::slot(studio::format::scene_file::animationList), list);
             f.builder.Finish(ActionSection::Table(f.builder.EndTable(root)));
             // The bytes are copied out because the buffer belongs to the builder, which goes away
             // with the section object.
             return std::vector<uint8_t>(f.builder.GetBufferPointer(),
                                         f.builder.GetBufferPointer() + f.builder.GetSize());
         }},
    };
    for (const Case& c : cases) {
        // Each case gets its own section, since a builder that has been finished cannot be used
        // for another buffer.
        ActionSection file;
        const auto bytes = c.build(file);
        // The case text also serves as the file name. It differs from case to case, so no case can
        // be answered from the loader's cache by another.
        EXPECT_EQ(TimelineLoader::getInstance()->createActionFromData(studiotest::toData(bytes), c.what), nullptr)
            << c.what;
    }
    // A slot without the table its property keys adds no frame.
    ActionSection file;
    // Offset 0 stands for no table. The frame is skipped, but the file is still accepted and its
    // timeline stays, unlike the files refused above.
    const auto bytes = file.finish(10, 1.0f, {file.timeline("Position", 1, {file.slot(fs::pointFrame, 0)})});
    ActionTimeline* action = TimelineLoader::getInstance()->createActionFromData(studiotest::toData(bytes), "hole.lyb");
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->getTimelines().front()->getFrames().empty());
}

TEST_F(TimelineTest, OneFileNameDecodesOnceAndHandsOutIndependentClones) {
    ActionSection file;
    const auto bytes = file.finish(10, 1.0f, {file.timeline("Scale", 1, {file.slot(fs::scaleFrame, file.vec2Frame(0, 1, 1))})});
    TimelineLoader* loader = TimelineLoader::getInstance();
    ActionTimeline* first = loader->createActionFromData(studiotest::toData(bytes), "twice.lyb");
    // Different bytes under the same name: the cache answers.
    ActionTimeline* second = loader->createActionFromData(ax::Data(), "twice.lyb");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->getTimelines().front(), second->getTimelines().front());
    // Changing one clone must reach neither the other clone nor the cached action, which are both
    // still expected to have duration 10.
    first->setDuration(99);
    EXPECT_EQ(second->getDuration(), 10);
    EXPECT_EQ(loader->loadActionFromData(ax::Data(), "twice.lyb")->getDuration(), 10);
}

TEST_F(TimelineTest, TheSceneLoaderPicksTheFormByExtension) {
    ActionSection file;
    const ax::Data binary = studiotest::toData(file.finish(12, 1.0f, {}));
    // The three leading bytes are the UTF-8 byte order mark, which has to be skipped before the
    // JSON can be parsed.
    const std::string json = "\xEF\xBB\xBF{\"action\": {\"duration\": 7, \"timelines\": [{\"frameType\": \"x\"}]}}";
    ax::Data text;
    std::memcpy(text.resize(json.size()), json.data(), json.size());
    ax::SceneLoader* loader = ax::SceneLoader::getInstance();
    ActionTimeline* fromBinary = loader->createTimeline(binary, "a.lyb");
    ActionTimeline* fromJson = loader->createTimeline(text, "a.json");
    ASSERT_NE(fromBinary, nullptr);
    ASSERT_NE(fromJson, nullptr);
    EXPECT_EQ(fromBinary->getDuration(), 12);
    EXPECT_EQ(fromJson->getDuration(), 7);
    EXPECT_EQ(fromJson->getTimeSpeed(), 1.0f);
    EXPECT_TRUE(fromJson->getTimelines().empty());  // no frame readers are registered
    // An extension that is neither of the binary nor of the JSON form gives null, even though the
    // bytes themselves are a valid action.
    EXPECT_EQ(loader->createTimeline(binary, "a.png"), nullptr);
    ax::Data broken;
    // Three bytes of malformed JSON with no terminator. The JSON form answers with an empty action
    // of duration 0, whereas the binary form refuses bad data with null.
    std::memcpy(broken.resize(3), "{x]", 3);
    ActionTimeline* unparsed = loader->createTimeline(broken, "b.lyj");
    ASSERT_NE(unparsed, nullptr);
    EXPECT_EQ(unparsed->getDuration(), 0);
}

}  // namespace studiotest_timeline

namespace studiotest_timeline {

// --- Layout sources ----------------------------------------------------------------------------

TEST_F(TimelineTest, ALayoutSourcesAnimationCompilesIntoItsActionSection) {
    // Covers one timeline for each kind of frame the assertions look at, with the rows in another
    // order than the loaded one. The value 300 is again more than an alpha byte can hold. Tag 8
    // belongs to no node of the tree below, so its row is checked for its values only and drives
    // nothing.
    const std::string animation = R"(
      <Animation Duration="30" Speed="0.5">
        <Timeline ActionTag="7" Property="Position">
          <PointFrame FrameIndex="0" X="0" Y="10"><EasingData Type="-1"><Points>
            <PointF X="0" Y="0"/><PointF X="0" Y="1"/><PointF X="1" Y="1"/><PointF X="1" Y="1"/></Points></EasingData></PointFrame>
          <PointFrame FrameIndex="20" Tween="False" X="100" Y="10"/>
        </Timeline>
        <Timeline ActionTag="7" Property="Alpha"><IntFrame FrameIndex="0" Value="300"/></Timeline>
        <Timeline ActionTag="7" Property="ColorValue"><ColorFrame FrameIndex="4"><Color A="255" R="10" G="20" B="30"/></ColorFrame></Timeline>
        <Timeline ActionTag="7" Property="VisibleForFrame"><BoolFrame FrameIndex="0" Value="False"/></Timeline>
        <Timeline ActionTag="7" Property="FrameEvent"><EventFrame FrameIndex="5" Value="ping"/></Timeline>
        <Timeline ActionTag="8" Property="ActionValue">
          <InnerActionFrame FrameIndex="0" InnerActionType="LoopAction" CurrentAnimationName="-- ALL --" SingleFrameIndex="3"/>
        </Timeline>
      </Animation>
      <AnimationList><AnimationInfo Name="slide" StartIndex="0" EndIndex="20"/></AnimationList>)";
    const std::string xml = "<GameFile><Content><Content>" + animation +
                            R"(<ObjectData Name="root" ctype="NodeObjectData"><Children>)"
                            R"(<AbstractNodeData Name="mover" ActionTag="7" ctype="NodeObjectData"/>)"
                            R"(</Children></ObjectData></Content></Content></GameFile>)";
    const std::vector<uint8_t> bytes = studiotest::compile(xml);
    // The same compiled bytes are used twice, here for the action and further down for the node
    // tree, since a layout file carries both.
    ActionTimeline* action = TimelineLoader::getInstance()->createActionFromData(studiotest::toData(bytes), "source.lyb");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->getDuration(), 30);
    EXPECT_EQ(action->getTimeSpeed(), 0.5f);
    ASSERT_TRUE(action->hasAnimationInfo("slide"));
    EXPECT_EQ(action->getAnimationInfo("slide").endIndex, 20);
    std::vector<std::string> kinds;
    for (const Timeline* timeline : action->getTimelines()) {
        for (const Frame* frame : timeline->getFrames()) {
            // Written as "tag:frame index", so a single list shows both the order of the rows and
            // the frames inside each.
            kinds.push_back(std::to_string(timeline->getActionTag()) + ":" + std::to_string(frame->getFrameIndex()));
        }
    }
    // Tag 7 in property order (Alpha, ColorValue, FrameEvent, Position, VisibleForFrame), then 8.
    EXPECT_EQ(kinds, (std::vector<std::string>{"7:0", "7:4", "7:5", "7:0", "7:20", "7:0", "8:0"}));
    const auto& rows = action->getTimelines();
    EXPECT_EQ(static_cast<AlphaFrame*>(rows[0]->getFrames()[0])->getAlpha(), 44);
    EXPECT_EQ(static_cast<ColorFrame*>(rows[1]->getFrames()[0])->getColor(), ax::Color3B(10, 20, 30));
    EXPECT_EQ(static_cast<EventFrame*>(rows[2]->getFrames()[0])->getEvent(), "ping");
    EXPECT_EQ(rows[3]->getFrames()[0]->getEasingParams().size(), 8u);
    EXPECT_FALSE(rows[3]->getFrames()[1]->isTween());
    EXPECT_FALSE(static_cast<VisibleFrame*>(rows[4]->getFrames()[0])->isVisible());
    auto* inner = static_cast<InnerActionFrame*>(rows[5]->getFrames()[0]);
    EXPECT_EQ(inner->getInnerActionType(), InnerActionFrame::LoopAction);
    EXPECT_EQ(inner->getAnimationName(), "-- ALL --");
    EXPECT_EQ(inner->getSingleFrameIndex(), 3);

    // Played on the tree it came with: the tagged node slides along its eased curve.
    ax::Node* root = ax::SceneLoader::getInstance()->createNodeFromBinaryData(studiotest::toData(bytes));
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    ax::Node* mover = root->getChildByName("mover");
    root->runAction(action);
    // Replaces the stored speed of 0.5, at which the five steps below would cover only two and a
    // half frames.
    action->setTimeSpeed(1);
    action->playFromFrame(0, 20, false);
    // No step has been taken yet: playing a range applies its first frame at once.
    EXPECT_EQ(mover->getPosition(), ax::Vec2(0, 10));
    for (int i = 0; i < 5; ++i) {
        action->step(1.0f / 60);
    }
    // A quarter of the way in time, further along the curve that starts steep.
    EXPECT_GT(mover->getPositionX(), 25);
    EXPECT_FALSE(mover->isVisible());

    // An element the compiler does not know inside a timeline must fail the compilation, and the
    // error has to name that element so the source can be corrected.
    const layoutc::CompileResult bad = layoutc::compileLayout(
        "<GameFile><Animation><Timeline Property=\"Alpha\"><Nonsense/></Timeline></Animation>"
        "<ObjectData ctype=\"NodeObjectData\"/></GameFile>");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("Nonsense"), std::string::npos) << bad.error;
}

}  // namespace studiotest_timeline
