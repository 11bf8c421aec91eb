// The armature runtime on data built here: the process counter, the playback controller and the
// bone tweens (blends, loops, events, speed), the bone tree, displays, colliders and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "StudioScene.h"
#include "base/AffineTransform.h"
#include "base/Director.h"
#include "base/PoolManager.h"
#include "base/RefPtr.h"
#include "renderer/TextureCache.h"
#include "studio/Armature.h"
#include "studio/ArmatureAnimation.h"
#include "studio/ArmatureDataManager.h"
#include "studio/ArmatureDataModel.h"
#include "studio/Bone.h"
#include "studio/ColliderDetector.h"
#include "studio/DisplayManager.h"
#include "studio/ProcessBase.h"
#include "studio/TransformMath.h"
#include "studio/Tween.h"

namespace armature_test {

using namespace studio;
// The tests write armatures as small spec tables, which registerArmature turns into model objects
// and files with the shared data manager; Armature::create then builds from them by name. Time is
// passed by hand through update, in steps of one frame at 60 a second, so positions and event
// times can be worked out exactly. Heard records what the listeners report together with the
// number of the update it came in. The manager outlives each test, which is why the tests register
// under names of their own.
constexpr float kFrame = 1.0f / 60;

// The order of the displays matters, since a key frame picks one by its index. An empty list gives
// a bone that moves but shows nothing.
struct BoneSpec {
    std::string name;
    std::string parent;
    std::vector<std::pair<DisplayType, std::string>> displays;
};

// Many tracks set x to the frame index, so a bone's x reads directly as its place in the movement.
// An empty event text means that passing the key reports nothing.
struct KeySpec {
    int frameIndex;
    float x;
    std::string event;
    int displayIndex = 0;
};

// The bone name has to match a BoneSpec of the armature, as a track is looked up by the name of
// the bone it drives.
struct TrackSpec {
    std::string bone;
    std::vector<KeySpec> keys;
};

// Lengths are in frames: duration spans the keys, durationTo is the blend into the movement, and
// durationTween is how long it then plays. With 30, 10 and 30 a movement starts at update 10 and
// completes at update 40.
struct MovementSpec {
    std::string name;
    int duration;
    int durationTo;
    int durationTween;
    bool loop;
    std::vector<TrackSpec> tracks;
};

// Registers an armature and its animation under the name.
void registerArmature(const std::string& name, const std::vector<BoneSpec>& bones,
                      const std::vector<MovementSpec>& movements, float version = 0.1f) {
    ArmatureData* armature = ArmatureData::create();
    armature->name = name;
    // Bones read this version through their armature's data, also those added after it was built.
    armature->version = version;
    for (const BoneSpec& spec : bones) {
        BoneData* bone = BoneData::create();
        bone->name = spec.name;
        bone->parentName = spec.parent;
        for (const auto& [type, displayName] : spec.displays) {
            // The cast gives the three create calls a common type. A type that is neither Sprite
            // nor Armature falls through to a particle display.
            DisplayData* display = type == DisplayType::Sprite     ? SpriteDisplayData::create()
                                   : type == DisplayType::Armature ? static_cast<DisplayData*>(ArmatureDisplayData::create())
                                                                   : ParticleDisplayData::create();
            display->displayName = displayName;
            bone->addDisplayData(display);
        }
        armature->addBoneData(bone);
    }
    AnimationData* animation = AnimationData::create();
    animation->name = name;
    for (const MovementSpec& spec : movements) {
        MovementData* movement = MovementData::create();
        movement->name = spec.name;
        movement->duration = spec.duration;
        movement->durationTo = spec.durationTo;
        movement->durationTween = spec.durationTween;
        movement->loop = spec.loop;
        for (const TrackSpec& trackSpec : spec.tracks) {
            MovementBoneData* track = MovementBoneData::create();
            track->name = trackSpec.bone;
            for (const KeySpec& key : trackSpec.keys) {
                FrameData* frame = FrameData::create();
                frame->frameIndex = key.frameIndex;
                frame->x = key.x;
                frame->event = key.event;
                frame->displayIndex = key.displayIndex;
                track->addFrameData(frame);
            }
            movement->addMovementBoneData(track);
        }
        animation->addMovement(movement);
    }
    // Registering a name again replaces the entry for armatures made later; those already built
    // keep their old data.
    ArmatureDataManager::getInstance()->addArmatureData(name, armature);
    ArmatureDataManager::getInstance()->addAnimationData(name, animation);
}

// What the listeners heard, with the number of updates run before each.
struct Heard {
    // Movement lines read "10 Start wave"; frame events read "1 arm:one@4", with the bone, the
    // event and the index of the key frame it belongs to.
    std::vector<std::string> lines;
    // Raised before each update, so something heard during the first one is marked 1, and
    // something sent by play before any update is marked 0.
    int updates = 0;

    // The listeners hold a pointer to this object, so it must stay in place for as long as the
    // armature is played or updated. Anything sent before this call goes unrecorded.
    void listen(Armature* armature) {
        armature->getAnimation()->setMovementEventListener(
            [this](Armature*, MovementEventKind kind, const std::string& movement) {
                // The enum value is used as the index, so the names must stand in the order of
                // MovementEventKind.
                static const char* const kNames[] = {"Start", "Complete", "LoopComplete"};
                lines.push_back(std::to_string(updates) + " " + kNames[static_cast<int>(kind)] + " " + movement);
            });
        armature->getAnimation()->setFrameEventListener([this](Bone* bone, const std::string& event, int origin, int) {
            lines.push_back(std::to_string(updates) + " " + std::string(bone->getName()) + ":" + event + "@" +
                            std::to_string(origin));
        });
    }
    // Drives the armature directly, without a director or a scene. The counter carries on over
    // several calls, so a second run continues the numbering.
    void run(Armature* armature, int frames, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) {
            ++updates;
            armature->update(dt);
        }
    }
};

// The armature runtime needs no window; the tests that draw or place armatures in a scene do.
class ArmatureTest : public ::testing::Test {};
class ArmatureSceneTest : public studiotest::StudioScene {};

// ---- Process counter ----

class CountingProcess : public ProcessBase {
public:
    // The phase length goes in through play. The raw duration is written to the member afterwards,
    // so that play cannot overwrite it.
    CountingProcess(int rawDuration, int nextFrameIndex) {
        play(nextFrameIndex, 0, 0, 0);
        _rawDuration = rawDuration;
    }
    int updates = 0;

protected:
    // The hook is counted because a stalled or empty process must skip it altogether, not just
    // leave the percentage unchanged.
    void onUpdate() override { ++updates; }
};

// One frame out of a phase of ten gives 0.1. A step of 1.5 seconds counts as a stall and is
// dropped whole, not made up later. A phase of length 0 has to reach 1 at once rather than divide
// by its length.
TEST(ProcessBaseTest, AdvancesByFrameTimesExceptWhenStalledOrEmpty) {
    struct Case {
        const char* what;
        int rawDuration;
        int nextFrameIndex;
        float dt;
        float percent;
        int updates;
    };
    const Case cases[] = {
        {"one frame of ten", 20, 10, kFrame, 0.1f, 1},
        {"a stalled frame advances nothing", 20, 10, 1.5f, 0.0f, 0},
        {"a movement of duration 0 advances nothing", 0, 10, kFrame, 0.0f, 0},
        {"a phase of length 0 ends at once", 20, 0, kFrame, 1.0f, 1},
    };
    for (const Case& c : cases) {
        CountingProcess process(c.rawDuration, c.nextFrameIndex);
        process.update(c.dt);
        EXPECT_FLOAT_EQ(process.getCurrentPercent(), c.percent) << c.what;
        EXPECT_EQ(process.updates, c.updates) << c.what;
    }
    // Five steps of a ten-step phase are half of it, and half of the last index, 10, in an
    // 11-frame movement is frame 5.
    CountingProcess halfway(11, 10);
    for (int i = 0; i < 5; ++i) {
        halfway.update(kFrame);
    }
    EXPECT_EQ(halfway.getCurrentFrameIndex(), 5);
}

// ---- Playback ----

TEST_F(ArmatureTest, AOnceMovementStartsAfterItsBlendAndCompletesOnce) {
    registerArmature("once", {{"arm", "", {}}},
                     {{"wave", 30, 10, 30, false, {{"arm", {{0, 0, ""}, {29, 29, ""}}}}}});
    Armature* armature = Armature::create("once");
    ASSERT_NE(armature, nullptr);
    Heard heard;
    heard.listen(armature);
    // Without a blend argument the movement's own durationTo of 10 applies. Start is heard at
    // update 10 and Complete 30 later, at 40; the other 20 updates must add nothing.
    armature->getAnimation()->play("wave");
    heard.run(armature, 60);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"10 Start wave", "40 Complete wave"}));
    EXPECT_TRUE(armature->getAnimation()->isComplete());
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
}

// With a blend of 0, play itself reports the start, before any update, so the listeners have to be
// in place first. Each wrap then comes after another 20 frames, at 20 and 40, and a looping
// movement reports no Complete.
TEST_F(ArmatureTest, ALoopingMovementWithoutBlendStartsInItsOwnUpdateAndReportsEachWrap) {
    registerArmature("loop", {{"arm", "", {}}}, {{"wave", 20, 0, 20, true, {{"arm", {{0, 0, ""}, {19, 19, ""}}}}}});
    Armature* armature = Armature::create("loop");
    Heard heard;
    heard.listen(armature);
    armature->getAnimation()->play("wave", 0);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"0 Start wave"}));
    heard.run(armature, 40);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"0 Start wave", "20 LoopComplete wave", "40 LoopComplete wave"}));
}

// Eleven frames run from index 0 to 10. An update of 5.5 frame times is half the movement, which
// is index 5 and so x 5, not 5.5. Element 12 of the matrix is its x translation, so the second
// check shows that the same update also carried the tween into the bone's transform.
TEST_F(ArmatureTest, ATweenIsHalfwayBetweenItsKeyFramesAtHalfTheMovement) {
    registerArmature("halfway", {{"arm", "", {}}}, {{"slide", 11, 0, 11, true, {{"arm", {{0, 0, ""}, {10, 10, ""}}}}}});
    Armature* armature = Armature::create("halfway");
    armature->getAnimation()->play("slide", 0);
    armature->update(5.5f * kFrame);
    EXPECT_NEAR(armature->getBone("arm")->getTweenData()->x, 5.0f, 1e-4f);
    EXPECT_NEAR(armature->getBone("arm")->getNodeToArmatureTransform().m[12], 5.0f, 1e-4f);
}

// One update of five frame times at double speed covers ten frames and so passes the keys at 4, 6
// and 8 together. Each must still report, in track order, though the bone never stops on any of
// them.
TEST_F(ArmatureTest, KeyFramesSteppedOverInOneUpdateFireTheirEventsInOrder) {
    registerArmature("events", {{"arm", "", {}}},
                     {{"beat", 40, 0, 40, false,
                       {{"arm", {{0, 0, ""}, {4, 4, "one"}, {6, 6, "two"}, {8, 8, "three"}, {39, 39, ""}}}}}});
    Armature* armature = Armature::create("events");
    Heard heard;
    heard.listen(armature);
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("beat", 0);
    // Set after play, the scale must also reach the tweens already running, because each bone's
    // tween counts its time separately from the animation.
    animation->setSpeedScale(2);
    EXPECT_FLOAT_EQ(armature->getBone("arm")->getTween()->getProcessScale(), 2);
    heard.run(armature, 1, 5 * kFrame);
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"0 Start beat", "1 arm:one@4", "1 arm:two@6", "1 arm:three@8"}));
    heard.run(armature, 30);
    // 30 more frames at two a frame time.
    EXPECT_EQ(heard.lines.back(), "16 Complete beat");
}

TEST_F(ArmatureTest, GotoAndPauseShowsFrameZeroWithoutEvents) {
    registerArmature("paused", {{"arm", "", {}}},
                     {{"beat", 20, 0, 20, true, {{"arm", {{0, 3, "zero"}, {10, 13, "ten"}, {19, 22, ""}}}}}});
    Armature* armature = Armature::create("paused");
    Heard heard;
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("beat");
    heard.run(armature, 12);
    // Listening starts only now, so the event at key 10, passed during the first twelve updates,
    // is not recorded and whatever is heard comes from the jump or after it.
    heard.listen(armature);
    animation->gotoAndPause(0);
    heard.run(armature, 10);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(heard.lines.empty()) << heard.lines.front();
    EXPECT_TRUE(animation->isPause());
    EXPECT_FLOAT_EQ(armature->getBone("arm")->getTweenData()->x, 3);
}

// The key's pose is applied by play itself, which is why x is 7 although the counter stands still.
// Neither Start nor the key's own event is sent.
TEST_F(ArmatureTest, AMovementOfDurationZeroNeverAdvancesNorCompletes) {
    registerArmature("pose", {{"arm", "", {}}}, {{"stand", 0, 0, 0, false, {{"arm", {{0, 7, "never"}}}}}});
    Armature* armature = Armature::create("pose");
    Heard heard;
    heard.listen(armature);
    armature->getAnimation()->play("stand");
    heard.run(armature, 10);
    EXPECT_TRUE(heard.lines.empty()) << heard.lines.front();
    EXPECT_FLOAT_EQ(armature->getBone("arm")->getTweenData()->x, 7);
}

// A movement of one frame has 0 as its last index, so turning a frame into a share of the movement
// could divide by zero. Two updates follow the jump, since a value that was not finite would be
// carried into the next step.
TEST_F(ArmatureTest, AJumpInAMovementOfOneFrameKeepsItsCounterFinite) {
    registerArmature("blink", {{"arm", "", {}}}, {{"flash", 1, 0, 1, true, {{"arm", {{0, 2, ""}}}}}});
    Armature* armature = Armature::create("blink");
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("flash");
    animation->gotoAndPlay(0);
    armature->update(kFrame);
    armature->update(kFrame);
    EXPECT_TRUE(std::isfinite(animation->getCurrentFrame()));
    EXPECT_TRUE(std::isfinite(animation->getCurrentPercent()));
    EXPECT_TRUE(std::isfinite(armature->getBone("arm")->getTween()->getCurrentFrame()));
    EXPECT_FLOAT_EQ(armature->getBone("arm")->getTweenData()->x, 2);
}

// The armature has one movement, at index 0, and two displays, so 1 and -1 are outside the
// movements and 2 is outside the displays. The sequence mixes a good index with a bad one and must
// also leave the current movement standing.
TEST_F(ArmatureTest, IndicesOutsideTheListsChangeNothing) {
    registerArmature("indices", {{"arm", "", {{DisplayType::Sprite, ""}, {DisplayType::Sprite, ""}}}},
                     {{"a", 10, 0, 10, true, {{"arm", {{0, 0, "", 1}, {9, 9, "", 1}}}}}});
    Armature* armature = Armature::create("indices");
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("a");
    Bone* arm = armature->getBone("arm");
    // Key frame 0 asks for display 1, so a later fall back to the first display would be noticed.
    ASSERT_EQ(arm->getDisplayManager()->getCurrentDisplayIndex(), 1);
    ax::Node* shown = arm->getDisplayRenderNode();
    animation->playByIndex(1);
    animation->playByIndex(-1);
    animation->playSequenceByIndex({0, 5});
    arm->changeDisplayWithIndex(2, false);
    EXPECT_EQ(animation->getCurrentMovementID(), "a");
    EXPECT_EQ(arm->getDisplayManager()->getCurrentDisplayIndex(), 1);
    EXPECT_EQ(arm->getDisplayRenderNode(), shown);
    EXPECT_EQ(arm->getDisplayManager()->getDecorativeDisplayByIndex(2), nullptr);
}

// The bone keeps the shown display for drawing; it must follow its display manager through every
// way the shown display changes.
TEST_F(ArmatureTest, TheBoneShowsWhatItsDisplayManagerShows) {
    // This one has to be registered before "shows" is created, because creating a bone's displays
    // builds the armatures nested in them.
    registerArmature("shown", {{"tip", "", {}}}, {});
    registerArmature("shows", {{"arm", "", {{DisplayType::Sprite, ""}, {DisplayType::Armature, "shown"}}}},
                     {{"a", 10, 0, 10, true, {{"arm", {{0, 0, "", 1}, {9, 9, "", 0}}}}}});
    Armature* armature = Armature::create("shows");
    Bone* arm = armature->getBone("arm");
    DisplayManager* manager = arm->getDisplayManager();
    // Compares both the node and its type, as the bone holds its own copy of each and one could go
    // stale without the other.
    const auto same = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(arm->getDisplayRenderNode(), manager->getDisplayRenderNode());
        EXPECT_EQ(arm->getDisplayRenderNodeType(), static_cast<int>(manager->getDisplayRenderNodeType()));
    };
    same("made");
    armature->getAnimation()->play("a");
    same("key frame 0 shows the nested armature");
    EXPECT_EQ(arm->getDisplayRenderNodeType(), static_cast<int>(DisplayType::Armature));
    arm->changeDisplayWithIndex(0, false);
    same("the sprite by hand");
    EXPECT_EQ(arm->getDisplayRenderNodeType(), static_cast<int>(DisplayType::Sprite));
    // For displays -1 is a request to show nothing, unlike an index past the end, which is
    // ignored.
    arm->changeDisplayWithIndex(-1, false);
    same("nothing");
    EXPECT_EQ(arm->getDisplayRenderNode(), nullptr);
    // The nested armature is shown again first, so that remaking the displays has a node to drop;
    // the bone must then hold null, not the old pointer.
    arm->changeDisplayWithIndex(1, true);
    arm->setBoneData(arm->getBoneData());
    same("the displays made again");
    EXPECT_EQ(arm->getDisplayRenderNode(), nullptr);
}

// The scale travels from the outer animation through the bone to the armature it shows. The links
// upwards are checked as well: the inner armature knows the bone that holds it, and its own bones
// reach that bone too.
TEST_F(ArmatureTest, SpeedScaleReachesNestedArmatures) {
    registerArmature("inner", {{"tip", "", {}}}, {{"spin", 10, 0, 10, true, {{"tip", {{0, 0, ""}, {9, 9, ""}}}}}});
    registerArmature("outer", {{"holder", "", {{DisplayType::Armature, "inner"}}}},
                     {{"hold", 10, 0, 10, true, {{"holder", {{0, 0, ""}, {9, 9, ""}}}}}});
    Armature* outer = Armature::create("outer");
    ASSERT_NE(outer, nullptr);
    Bone* holder = outer->getBone("holder");
    Armature* inner = holder->getChildArmature();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getParentBone(), holder);
    EXPECT_EQ(inner->getBone("tip")->getArmatureParentBone(), holder);
    outer->getAnimation()->play("hold");
    outer->getAnimation()->setSpeedScale(2);
    EXPECT_FLOAT_EQ(inner->getAnimation()->getSpeedScale(), 2);
    // Hiding the display lets the nested armature go from the bone.
    holder->changeDisplayWithIndex(-1, false);
    EXPECT_EQ(holder->getChildArmature(), nullptr);
}

// Building "ping" builds "pong", which asks for "ping" again while that is still being made. The
// chain must stop there: ping shows pong, and pong shows nothing. Without the stop, creation would
// recurse without end.
TEST_F(ArmatureTest, AnArmatureShownInsideItselfGetsNoSuchDisplay) {
    registerArmature("ping", {{"holder", "", {{DisplayType::Armature, "pong"}}}}, {});
    registerArmature("pong", {{"holder", "", {{DisplayType::Armature, "ping"}}}}, {});
    // The output is captured and thrown away to keep the expected log message out of the test's
    // own.
    testing::internal::CaptureStdout();
    Armature* ping = Armature::create("ping");
    testing::internal::GetCapturedStdout();
    ASSERT_NE(ping, nullptr);
    // The decorative entry exists even when no display could be made for it, so it can be read
    // through to a null display.
    auto shown = [](Armature* armature) {
        return armature->getBone("holder")->getDisplayManager()->getDecorativeDisplayByIndex(0)->getDisplay();
    };
    auto* pong = dynamic_cast<Armature*>(shown(ping));
    ASSERT_NE(pong, nullptr);
    EXPECT_EQ(shown(pong), nullptr);
}

// ---- Data ----

// Registering other data under a name (as every empty armature does under "new_armature") changes
// what armatures made afterwards are built from; one made before keeps its own data.
TEST_F(ArmatureTest, AnArmatureKeepsItsDataWhenItsNameIsRegisteredAgain) {
    using Made = ax::RefPtr<Armature>;
    // The makers are functions so that the second registration happens only after the first
    // armature is built. The reference-counted pointers keep both armatures alive when the
    // autorelease pool is cleared.
    struct Case {
        const char* what;
        std::function<Made()> makeFirst;
        std::function<Made()> makeSecond;
        std::vector<std::string> firstBones;
        std::vector<std::string> secondBones;
        float firstVersion;
    };
    // The first row changes both the bone and the version, so reading the wrong data shows in
    // either. The second row has no bones and relies on the data pointers being different.
    const Case cases[] = {
        {"a name registered again",
         [] {
             registerArmature("again", {{"arm", "", {}}}, {}, 0.25f);
             return Made(Armature::create("again"));
         },
         [] {
             registerArmature("again", {{"leg", "", {}}}, {}, 0.5f);
             return Made(Armature::create("again"));
         },
         {"arm"},
         {"leg"},
         0.25f},
        {"two empty armatures", [] { return Made(Armature::create()); }, [] { return Made(Armature::create()); }, {}, {},
         ArmatureData().version},
    };
    const auto boneNames = [](const Armature& armature) {
        std::vector<std::string> names;
        for (const auto& [name, bone] : armature.getArmatureData()->bones) {
            names.push_back(name);
        }
        return names;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Made first = c.makeFirst();
        const Made second = c.makeSecond();
        ASSERT_TRUE(first && second);
        // Nothing but the armatures holds the replaced data any more.
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_NE(first->getArmatureData(), second->getArmatureData());
        EXPECT_EQ(boneNames(*first), c.firstBones);
        EXPECT_EQ(boneNames(*second), c.secondBones);
        // A bone added later reads the version of the data its armature was built from.
        Bone* added = Bone::create("added");
        // By now the name may lead to newer data: in the first row 0.5 is registered, yet the bone
        // must read 0.25 from the data its armature holds.
        first->addBone(added, "");
        EXPECT_FLOAT_EQ(added->getDataVersion(), c.firstVersion);
    }
}

// ---- Bone tree ----

TEST_F(ArmatureTest, BonesAreMadeParentsFirstAndBadParentsMakeTopBones) {
    // The list puts "hand" before its parent, so "arm" is made first on its behalf. "ping" calls
    // for "pong", whose parent "ping" is still being made, so "pong" becomes a top bone and "ping"
    // hangs below it. A parent that is unknown or the bone itself also leaves the bone at the top.
    registerArmature("tree", {{"hand", "arm", {}},
                              {"arm", "", {}},
                              {"stray", "nobody", {}},
                              {"ping", "pong", {}},
                              {"pong", "ping", {}},
                              {"self", "self", {}}},
                     {});
    Armature* armature = Armature::create("tree");
    ASSERT_NE(armature, nullptr);
    std::vector<std::string> made;
    for (Bone* bone : armature->getBoneList()) {
        made.emplace_back(bone->getName());
    }
    EXPECT_EQ(made, (std::vector<std::string>{"arm", "hand", "stray", "pong", "ping", "self"}));
    EXPECT_EQ(armature->getBone("hand")->getParentBone(), armature->getBone("arm"));
    EXPECT_EQ(armature->getBone("ping")->getParentBone(), armature->getBone("pong"));
    std::vector<std::string> top;
    for (Bone* bone : armature->getTopBoneList()) {
        top.emplace_back(bone->getName());
    }
    EXPECT_EQ(top, (std::vector<std::string>{"arm", "stray", "pong", "self"}));
    EXPECT_EQ(Armature::create("no such armature"), nullptr);
}

TEST_F(ArmatureTest, ABoneTakenFromItsParentWithNoNewParentStillMoves) {
    registerArmature("detach", {{"arm", "", {}}, {"hand", "arm", {}}}, {});
    Armature* armature = Armature::create("detach");
    Bone* hand = armature->getBone("hand");
    armature->changeBoneParent(hand, "");
    EXPECT_EQ(hand->getParentBone(), nullptr);
    hand->getTweenData()->x = 12;
    // The tween data is written from outside the tween, so the bone has to be told; otherwise the
    // update could keep the transform it worked out before.
    hand->setTransformDirty(true);
    armature->update(kFrame);
    EXPECT_FLOAT_EQ(hand->getNodeToArmatureTransform().m[12], 12);
    armature->changeBoneParent(hand, "arm");
    EXPECT_EQ(hand->getParentBone(), armature->getBone("arm"));
    // Going back under the arm must also take the hand off the top list, or it would be updated
    // from two places.
    EXPECT_EQ(armature->getTopBoneList().size(), 1u);
    // Under its own child the arm would loop: it stays a top bone.
    armature->changeBoneParent(armature->getBone("arm"), "hand");
    EXPECT_EQ(armature->getBone("arm")->getParentBone(), nullptr);
    // This call has to return: with the arm and the hand below each other, walking the bones would
    // never end.
    armature->update(kFrame);
}

// The quarter turn sends the bone's x offset along the other axis, so leaving out the armature's
// placement, or applying it in the wrong order, gives a different point. The update of no time
// only refreshes the transforms.
TEST_F(ArmatureSceneTest, ABonesWorldTransformGoesThroughItsArmaturesPlacement) {
    registerArmature("placed", {{"arm", "", {}}}, {});
    Armature* armature = Armature::create("placed");
    scene->addChild(armature);
    armature->setPosition(100, 50);
    armature->setRotation(90);
    Bone* arm = armature->getBone("arm");
    arm->getTweenData()->x = 10;
    arm->setTransformDirty(true);
    armature->update(0);
    const ax::Vec2 world = ax::PointApplyTransform(ax::Vec2(0, 0), arm->getNodeToWorldTransform());
    const ax::Vec2 expected = armature->convertToWorldSpace(ax::Vec2(10, 0));
    EXPECT_NEAR(world.x, expected.x, 1e-3f);
    EXPECT_NEAR(world.y, expected.y, 1e-3f);
}

// ---- Displays and colliders ----

TEST_F(ArmatureSceneTest, AColliderFollowsItsBone) {
    ax::Texture2D* white = director->getTextureCache()->getWhiteTexture();
    ax::SpriteFrameCache::getInstance()->addSpriteFrame(
        ax::SpriteFrame::createWithTexture(white, ax::Rect(0, 0, 2, 2)), "box.png");
    TextureData* texture = TextureData::create();
    // The display is called "box.png" and the texture data "box": the data is found by the display
    // name without its extension.
    texture->name = "box";
    // With the pivot at 0 the contour is not shifted, so a vertex at (4, 0) stays 4 from the bone.
    texture->pivotX = 0;
    texture->pivotY = 0;
    ContourData* contour = ContourData::create();
    contour->addVertex(ax::Vec2(0, 0));
    contour->addVertex(ax::Vec2(4, 0));
    contour->addVertex(ax::Vec2(0, 4));
    texture->addContourData(contour);
    // This comes before the armature is created, because the collider bodies are built from the
    // contour while the bone's displays are made.
    ArmatureDataManager::getInstance()->addTextureData("box", texture);
    registerArmature("collider", {{"arm", "", {{DisplayType::Sprite, "box.png"}}}},
                     {{"move", 11, 0, 11, false, {{"arm", {{0, 0, ""}, {10, 10, ""}}}}}});
    Armature* armature = Armature::create("collider");
    ASSERT_NE(armature, nullptr);
    Bone* arm = armature->getBone("arm");
    ColliderDetector* detector = arm->getColliderDetector();
    ASSERT_NE(detector, nullptr);
    ASSERT_EQ(detector->getColliderBodyList().size(), 1u);
    // A reference to the detector's own list, so the checks below read what each update wrote
    // without asking again.
    const std::vector<ax::Vec2>& vertices = detector->getColliderBodyList().at(0)->getCalculatedVertexList();
    ASSERT_EQ(vertices.size(), 3u);
    armature->getAnimation()->play("move", 0);
    // Half of the 11 frames puts the bone at x 5, which moves the second vertex from 4 to 9 and
    // leaves the third at y 4.
    armature->update(5.5f * kFrame);
    EXPECT_NEAR(vertices[1].x, 9, 1e-3f);
    EXPECT_NEAR(vertices[2].y, 4, 1e-3f);
    armature->setPosition(100, 0);
    // The second half brings the bone to x 10. The armature's position is part of the result, so
    // the first vertex lands at 0 + 10 + 100 = 110.
    armature->update(5.5f * kFrame);
    EXPECT_NEAR(vertices[0].x, 110, 1e-3f);
    ax::SpriteFrameCache::getInstance()->removeSpriteFrameByName("box.png");
}

// ---- Transform maths ----

TEST(TransformMathTest, NodeDataSurvivesAMatrixRoundTrip) {
    struct Case {
        float x, y, skewX, skewY, scaleX, scaleY;
    };
    // Rows with opposite skews are pure rotations, the others are sheared. The angles stay within
    // half a turn and the scales above 0, because a matrix cannot tell an angle from the same
    // angle plus a full turn, nor a negative scale from a half turn. The 2.5 lies beyond a quarter
    // turn, where a plain arctangent would give the wrong quadrant.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 1},          {10, -4, 0.5f, -0.5f, 2, 3},  {3, 7, 0.3f, 0.2f, 1.5f, 0.5f},
        {-8, 2, -1.2f, 1.2f, 1, 1}, {1, 1, 2.5f, -2.5f, 0.25f, 4}, {0, 5, 0.1f, -0.7f, 1, 2},
    };
    for (const Case& c : cases) {
        BaseData in;
        in.x = c.x;
        in.y = c.y;
        in.skewX = c.skewX;
        in.skewY = c.skewY;
        in.scaleX = c.scaleX;
        in.scaleY = c.scaleY;
        ax::Mat4 matrix;
        TransformMath::nodeToMatrix(in, matrix);
        // Starts from the defaults, so a field that matrixToNode left unwritten would differ from
        // its case.
        BaseData out;
        TransformMath::matrixToNode(matrix, out);
        EXPECT_NEAR(out.x, c.x, 1e-5f);
        EXPECT_NEAR(out.y, c.y, 1e-5f);
        EXPECT_NEAR(out.skewX, c.skewX, 1e-5f);
        EXPECT_NEAR(out.skewY, c.skewY, 1e-5f);
        EXPECT_NEAR(out.scaleX, c.scaleX, 1e-5f);
        EXPECT_NEAR(out.scaleY, c.scaleY, 1e-5f);
    }
}

}  // namespace armature_test
