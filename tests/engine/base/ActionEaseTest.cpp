/*
 * Checks that easing actions pass a curved time on to the action they wrap, and that reverse() and
 * clone() give the right class with the right parameters. A table pairs the eases without
 * parameters with a factory, a curve and the class of their reverse, and one test walks it; the
 * elastic and Bezier eases have tests of their own. Probes that record the times they receive
 * serve as inner actions, except where a node's position shows the result. The tests release no
 * action themselves: the pool is drained after each test, and after each row of the table.
 */
#include "ActionProbe.h"

#include "base/ActionEase.h"
#include "base/MoveBy.h"
#include "base/MoveTo.h"
#include "base/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using ax::test::ActionProbe;

class ActionEaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        node = ax::Node::create();
        // This reference keeps the node alive when the table test drains the pool between its
        // rows.
        node->retain();
    }
    void TearDown() override
    {
        node->release();
        ax::test::drainPool();
    }

    ax::Node* node = nullptr;
    std::vector<std::string> log;
};

struct EaseCase {
    const char* name;
    std::function<ax::ActionEase*(ax::ActionInterval*)> create;
    float (*curve)(float);
    // A reference suffices: type_info objects can't be copied and last until the program ends.
    const std::type_info& reverseType;
};

// Wraps the create() of one ease class in a common signature; the result converts to the base
// pointer, so different classes fit one table column.
template <class E>
std::function<ax::ActionEase*(ax::ActionInterval*)> maker()
{
    return [](ax::ActionInterval* inner) { return E::create(inner); };
}

// Exponential, sine, bounce and back eases swap In and Out when reversed, and their InOut forms
// keep their class. The rows from quadratic on reverse into their own class, so an In stays an In.
const std::vector<EaseCase>& easeCases()
{
    using namespace ax;
    static const std::vector<EaseCase> cases = {
        {"ExponentialIn", maker<EaseExponentialIn>(), tween::expoIn, typeid(EaseExponentialOut)},
        {"ExponentialOut", maker<EaseExponentialOut>(), tween::expoOut, typeid(EaseExponentialIn)},
        {"ExponentialInOut", maker<EaseExponentialInOut>(), tween::expoInOut, typeid(EaseExponentialInOut)},
        {"SineIn", maker<EaseSineIn>(), tween::sineIn, typeid(EaseSineOut)},
        {"SineOut", maker<EaseSineOut>(), tween::sineOut, typeid(EaseSineIn)},
        {"SineInOut", maker<EaseSineInOut>(), tween::sineInOut, typeid(EaseSineInOut)},
        {"BounceIn", maker<EaseBounceIn>(), tween::bounceIn, typeid(EaseBounceOut)},
        {"BounceOut", maker<EaseBounceOut>(), tween::bounceOut, typeid(EaseBounceIn)},
        {"BounceInOut", maker<EaseBounceInOut>(), tween::bounceInOut, typeid(EaseBounceInOut)},
        {"BackIn", maker<EaseBackIn>(), tween::backIn, typeid(EaseBackOut)},
        {"BackOut", maker<EaseBackOut>(), tween::backOut, typeid(EaseBackIn)},
        {"BackInOut", maker<EaseBackInOut>(), tween::backInOut, typeid(EaseBackInOut)},
        {"QuadraticIn", maker<EaseQuadraticActionIn>(), tween::quadIn, typeid(EaseQuadraticActionIn)},
        {"QuadraticOut", maker<EaseQuadraticActionOut>(), tween::quadOut, typeid(EaseQuadraticActionOut)},
        {"QuadraticInOut", maker<EaseQuadraticActionInOut>(), tween::quadInOut, typeid(EaseQuadraticActionInOut)},
        {"QuarticIn", maker<EaseQuarticActionIn>(), tween::quartIn, typeid(EaseQuarticActionIn)},
        {"QuarticInOut", maker<EaseQuarticActionInOut>(), tween::quartInOut, typeid(EaseQuarticActionInOut)},
        {"QuinticIn", maker<EaseQuinticActionIn>(), tween::quintIn, typeid(EaseQuinticActionIn)},
        {"QuinticOut", maker<EaseQuinticActionOut>(), tween::quintOut, typeid(EaseQuinticActionOut)},
        {"QuinticInOut", maker<EaseQuinticActionInOut>(), tween::quintInOut, typeid(EaseQuinticActionInOut)},
        {"CircleIn", maker<EaseCircleActionIn>(), tween::circIn, typeid(EaseCircleActionIn)},
        {"CircleOut", maker<EaseCircleActionOut>(), tween::circOut, typeid(EaseCircleActionOut)},
        {"CircleInOut", maker<EaseCircleActionInOut>(), tween::circInOut, typeid(EaseCircleActionInOut)},
        {"CubicIn", maker<EaseCubicActionIn>(), tween::cubicIn, typeid(EaseCubicActionIn)},
        {"CubicOut", maker<EaseCubicActionOut>(), tween::cubicOut, typeid(EaseCubicActionOut)},
        {"CubicInOut", maker<EaseCubicActionInOut>(), tween::cubicInOut, typeid(EaseCubicActionInOut)},
    };
    return cases;
}

TEST_F(ActionEaseTest, EveryEaseUpdatesItsInnerActionWithItsCurve)
{
    for (const auto& c : easeCases()) {
        SCOPED_TRACE(c.name);
        ActionProbe* inner = ActionProbe::create(2.0f, &log);
        ax::ActionEase* ease = c.create(inner);
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getDuration(), 2.0f);
        EXPECT_EQ(ease->getInnerAction(), inner);
        ease->startWithTarget(node);
        EXPECT_EQ(inner->getTarget(), node);
        // The elapsed time runs 0, 0.7, 1.4, 2.1 over a duration of 2 seconds. The second update
        // therefore gets the curve at 0.7 / 2 = 0.35, and the last, past the end, gets it at 1 and
        // not at 1.05.
        for (float dt : {0.0f, 0.7f, 0.7f, 0.7f}) {
            ease->step(dt);
        }
        ASSERT_EQ(inner->updates.size(), 4u);
        EXPECT_EQ(inner->updates[1], c.curve(0.35f));
        EXPECT_EQ(inner->updates.back(), c.curve(1.0f));
        EXPECT_TRUE(ease->isDone());

        ax::ActionEase* reversed = ease->reverse();
        ASSERT_NE(reversed, nullptr);
        // Comparing typeid of the objects demands the exact class; a dynamic_cast would also
        // accept a subclass.
        EXPECT_EQ(typeid(*reversed), c.reverseType);
        ax::ActionEase* cloned = ease->clone();
        ASSERT_NE(cloned, nullptr);
        EXPECT_EQ(typeid(*cloned), typeid(*ease));
        // The clone needs an inner action of its own, or running both eases would drive one action
        // from two places.
        EXPECT_NE(cloned->getInnerAction(), inner);
        // The row's actions must not be used after this; the next row creates its own.
        ax::test::drainPool();
    }
}

TEST_F(ActionEaseTest, ExponentialEaseInFinishesItsInnerAction)
{
    auto* move = ax::MoveBy::create(1.0f, ax::Vec3(100.0f, 0.0f, 0.0f));
    ax::ActionEase* ease = ax::EaseExponentialIn::create(move);
    ease->startWithTarget(node);
    ease->step(0.0f);
    ease->step(1.0f);
    // Compared exactly, so the curve has to end at 1: an end value of 0.999 would leave the node
    // near 99.9.
    EXPECT_EQ(node->getPosition3D().x, 100.0f);
}

TEST_F(ActionEaseTest, ElasticEasesKeepTheirPeriod)
{
    ActionProbe* inner = ActionProbe::create(1.0f, &log);
    auto* ease = ax::EaseElasticOut::create(inner, 0.45f);
    ASSERT_NE(ease, nullptr);
    EXPECT_EQ(ease->getPeriod(), 0.45f);
    ease->startWithTarget(node);
    // Calling update() directly passes the time fraction itself, so no duration or step enters the
    // result.
    ease->update(0.3f);
    EXPECT_EQ(inner->updates.back(), ax::tween::elasticOut(0.3f, 0.45f));

    // Reversing turns Out into In but must carry the period along; the cast gives null, and the
    // test stops, if the class is wrong.
    auto* reversed = dynamic_cast<ax::EaseElasticIn*>(ease->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(reversed->getPeriod(), 0.45f);
    auto* cloned = dynamic_cast<ax::EaseElasticOut*>(ease->clone());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getPeriod(), 0.45f);
    auto* inOut = dynamic_cast<ax::EaseElasticInOut*>(ax::EaseElasticInOut::create(inner, 0.2f)->reverse());
    ASSERT_NE(inOut, nullptr);
    EXPECT_EQ(inOut->getPeriod(), 0.2f);
}

TEST_F(ActionEaseTest, BezierCarriesItsParameters)
{
    ActionProbe* inner = ActionProbe::create(1.0f, &log);
    ax::EaseBezierAction* ease = ax::EaseBezierAction::create(inner);
    // The four values are not symmetric, so a reverse that kept their order would give another
    // result.
    ease->setBezierParameters(0.0f, 0.2f, 0.9f, 1.0f);
    ease->startWithTarget(node);
    ease->update(0.4f);
    EXPECT_EQ(inner->updates.back(), ax::tween::bezier(0.0f, 0.2f, 0.9f, 1.0f, 0.4f));

    auto* cloned = dynamic_cast<ax::EaseBezierAction*>(ease->clone());
    ASSERT_NE(cloned, nullptr);
    cloned->startWithTarget(node);
    cloned->update(0.4f);
    // The cloned probe keeps its own list of updates, so this value can't come from the first
    // ease.
    auto* clonedInner = static_cast<ActionProbe*>(cloned->getInnerAction());
    EXPECT_EQ(clonedInner->updates.back(), ax::tween::bezier(0.0f, 0.2f, 0.9f, 1.0f, 0.4f));

    auto* reversed = dynamic_cast<ax::EaseBezierAction*>(ease->reverse());
    ASSERT_NE(reversed, nullptr);
    reversed->startWithTarget(node);
    reversed->update(0.4f);
    auto* reversedInner = static_cast<ActionProbe*>(reversed->getInnerAction());
    // Reversing turns the four values end for end, from (0, 0.2, 0.9, 1) to (1, 0.9, 0.2, 0),
    // while the time stays 0.4 and does not become 0.6.
    EXPECT_EQ(reversedInner->updates.back(), ax::tween::bezier(1.0f, 0.9f, 0.2f, 0.0f, 0.4f));

    // Without an inner reverse there is no reverse.
    ax::EaseBezierAction* aroundMoveTo = ax::EaseBezierAction::create(ax::MoveTo::create(1.0f, ax::Vec2(1.0f, 1.0f)));
    EXPECT_EQ(aroundMoveTo->reverse(), nullptr);
}

TEST_F(ActionEaseTest, ReverseOfQuadraticInWrapsTheReversedMove)
{
    auto* ease = ax::EaseQuadraticActionIn::create(ax::MoveBy::create(1.0f, ax::Vec3(10.0f, 0.0f, 0.0f)));
    auto* reversed = dynamic_cast<ax::EaseQuadraticActionIn*>(ease->reverse());
    ASSERT_NE(reversed, nullptr);
    reversed->startWithTarget(node);
    reversed->update(1.0f);
    // The forward ease never runs, so the node starts at 0; at time 1 the curve gives 1 and the
    // whole reversed move of -10 applies.
    EXPECT_EQ(node->getPosition3D().x, -10.0f);
}

TEST_F(ActionEaseTest, NullInnerAndMissingTarget)
{
    EXPECT_EQ(ax::EaseSineIn::create(nullptr), nullptr);
    EXPECT_EQ(ax::EaseElasticIn::create(nullptr, 0.3f), nullptr);
    EXPECT_EQ(ax::EaseBezierAction::create(nullptr), nullptr);

    ActionProbe* inner = ActionProbe::create(1.0f, &log);
    ax::ActionEase* ease = ax::EaseSineIn::create(inner);
    testing::internal::CaptureStderr();
    ease->startWithTarget(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ActionEase::startWithTarget error: target or _inner is nullptr!\n");
    // The refused start must leave no trace in the probe's log.
    EXPECT_TRUE(log.empty());

    // The same ease must still start normally after the refusal; stop() then reaches the inner
    // action and clears the ease's target.
    ease->startWithTarget(node);
    ease->stop();
    EXPECT_EQ(log.back(), "probe stop");
    EXPECT_EQ(ease->getTarget(), nullptr);
}

}  // namespace
