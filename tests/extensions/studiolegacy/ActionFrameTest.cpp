// The key frames of the older action lists: the action each kind builds, run on a plain node,
// and the easing each easing type wraps it in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ActionEase.h"
#include "base/MoveTo.h"
#include "base/Node.h"
#include "base/RotateBy.h"
#include "base/RotateTo.h"
#include "base/TweenFunction.h"
#include "studiolegacy/ActionFrame.h"

namespace studiotest_action_frame {

using namespace studio;

// Runs the frame's action (of one second) on a node prepared by `prepare`, to `progress`.
ax::Node* runTo(ActionFrame* frame, float progress, ActionFrame* source = nullptr,
                void (*prepare)(ax::Node*) = nullptr) {
    ax::Node* node = ax::Node::create();
    if (prepare) {
        prepare(node);
    }
    ax::ActionInterval* action = frame->getAction(1, source);
    EXPECT_NE(action, nullptr);
    if (action) {
        action->startWithTarget(node);
        action->update(progress);
    }
    return node;
}

TEST(ActionFrameTest, FramesNeverGivenValuesDriveToTheirDefaults) {
    // A node far from every default, so that reaching one shows.
    const auto away = [](ax::Node* node) {
        node->setScale(3);
        node->setOpacity(10);
        node->setColor(ax::Color3B(10, 20, 30));
        node->setPosition(ax::Vec2(7, 8));
    };
    ax::Node* scaled = runTo(ActionScaleFrame::create(), 1, nullptr, away);
    EXPECT_FLOAT_EQ(scaled->getScaleX(), 1);
    EXPECT_FLOAT_EQ(scaled->getScaleY(), 1);
    EXPECT_EQ(runTo(ActionFadeFrame::create(), 1, nullptr, away)->getOpacity(), 255);
    EXPECT_EQ(runTo(ActionTintFrame::create(), 1, nullptr, away)->getColor(), ax::Color3B(255, 255, 255));
    EXPECT_EQ(runTo(ActionMoveFrame::create(), 1, nullptr, away)->getPosition(), ax::Vec2(0, 0));
}

TEST(ActionFrameTest, EachKindDrivesItsProperty) {
    ActionFadeFrame* fade = ActionFadeFrame::create();
    fade->setOpacity(128);
    EXPECT_EQ(runTo(fade, 1)->getOpacity(), 128);
    // Halfway from 255 the fade stands at 191 (the byte is truncated).
    EXPECT_EQ(runTo(fade, 0.5f)->getOpacity(), 191);

    ActionTintFrame* tint = ActionTintFrame::create();
    tint->setColor(ax::Color3B(0, 100, 200));
    EXPECT_EQ(runTo(tint, 1)->getColor(), ax::Color3B(0, 100, 200));

    ActionMoveFrame* move = ActionMoveFrame::create();
    move->setPosition(ax::Vec2(40, -20));
    EXPECT_EQ(runTo(move, 0.5f)->getPosition(), ax::Vec2(20, -10));

    ActionScaleFrame* scale = ActionScaleFrame::create();
    scale->setScaleX(2);
    scale->setScaleY(0.5f);
    EXPECT_FLOAT_EQ(runTo(scale, 1)->getScaleX(), 2);
    EXPECT_FLOAT_EQ(runTo(scale, 1)->getScaleY(), 0.5f);
}

TEST(ActionFrameTest, ARotationFromASourceFrameTurnsByTheDifference) {
    ActionRotationFrame* to = ActionRotationFrame::create();
    to->setRotation(90);
    ActionRotationFrame* from = ActionRotationFrame::create();
    from->setRotation(30);
    // Started on an unturned node, a turn by 60 ends at 60 and a turn to 90 at 90.
    EXPECT_FLOAT_EQ(runTo(to, 1, from)->getRotation(), 60);
    EXPECT_NE(dynamic_cast<ax::RotateBy*>(to->getAction(1, from)), nullptr);
    EXPECT_FLOAT_EQ(runTo(to, 1)->getRotation(), 90);
    EXPECT_NE(dynamic_cast<ax::RotateTo*>(to->getAction(1, nullptr)), nullptr);
    // Other kinds ignore the source.
    ActionFadeFrame* fade = ActionFadeFrame::create();
    fade->setOpacity(128);
    EXPECT_EQ(runTo(fade, 1, from)->getOpacity(), 128);
}

// The x a move from 0 to 100 eased by the frame's easing reaches at progress t.
float easedX(int32_t type, std::vector<float> parameters, float t) {
    ActionMoveFrame* move = ActionMoveFrame::create();
    move->setPosition(ax::Vec2(100, 0));
    move->setEasingType(type);
    move->setEasingParameters(parameters);
    return runTo(move, t)->getPositionX();
}

TEST(ActionFrameTest, EasingTypesOneToThirtyFollowTheLayoutTweenCurves) {
    // The older lists number their easings as the layout files number their tweens.
    for (int32_t type = 1; type <= 30; ++type) {
        for (float t : {0.2f, 0.7f}) {
            SCOPED_TRACE(std::to_string(type) + " at " + std::to_string(t));
            EXPECT_NEAR(easedX(type, {}, t), 100 * ax::tween::byType(type, t, nullptr), 1e-3f);
        }
    }
    // The quartic ease-out, which the engine has no class for: 1 - (t - 1)^4.
    EXPECT_NEAR(easedX(11, {}, 0.5f), 93.75f, 1e-3f);
}

TEST(ActionFrameTest, UnknownAndIncompleteEasingsLeaveTheActionUnwrapped) {
    struct Case {
        int32_t type;
        std::vector<float> parameters;
    };
    const Case cases[] = {{0, {}}, {31, {}}, {-2, {}}, {10000, {}}, {-1, {0.1f, 0.9f}}, {-1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ActionMoveFrame* move = ActionMoveFrame::create();
        move->setPosition(ax::Vec2(100, 0));
        move->setEasingType(c.type);
        move->setEasingParameters(c.parameters);
        ax::ActionInterval* action = move->getAction(1);
        EXPECT_NE(dynamic_cast<ax::MoveTo*>(action), nullptr);
        EXPECT_FLOAT_EQ(easedX(c.type, c.parameters, 0.3f), 30);
    }
}

TEST(ActionFrameTest, ABezierFrameWithFourParametersFollowsItsCurve) {
    const std::vector<float> control = {0, 0.9f, 1, 1, 7};
    ActionMoveFrame* move = ActionMoveFrame::create();
    move->setEasingType(ActionFrame::kBezier);
    move->setEasingParameters(control);
    EXPECT_NE(dynamic_cast<ax::EaseBezierAction*>(move->getAction(1)), nullptr);
    EXPECT_NEAR(easedX(-1, control, 0.3f), 100 * ax::tween::bezier(0, 0.9f, 1, 1, 0.3f), 1e-3f);
    // The frame keeps its own copy of the parameters.
    EXPECT_EQ(move->getEasingParameters(), control);
}

TEST(ActionFrameTest, TheBaseFrameBuildsNothing) {
    struct Bare : ActionFrame {
        Bare() : ActionFrame(ActionFrameKind::Move) {}
    };
    Bare bare;
    testing::internal::CaptureStdout();
    EXPECT_EQ(bare.getAction(1), nullptr);
    EXPECT_EQ(bare.getAction(1, &bare), nullptr);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("Need a definition of <getAction> for ActionFrame"), std::string::npos) << said;
    EXPECT_EQ(bare.applyEasing(nullptr), nullptr);
}

TEST(ActionFrameTest, AnOpacityBeyondAByteKeepsItsLowBitsAndHugeOnesFadeToNothing) {
    struct Case {
        int32_t opacity;
        uint8_t reached;
    };
    const Case cases[] = {{300, 44}, {-1, 255}, {2147483647, 0}, {-2147483647 - 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        ActionFadeFrame* fade = ActionFadeFrame::create();
        fade->setOpacity(c.opacity);
        EXPECT_EQ(runTo(fade, 1)->getOpacity(), c.reached);
    }
}

}  // namespace studiotest_action_frame
