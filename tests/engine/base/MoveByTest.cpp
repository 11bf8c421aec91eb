/*
 * Steps move actions by hand through an ActionManager and checks where the node ends up. A test
 * adds actions to the fixture's node, advances them with frames and reads the position back. The
 * fixture holds its own references to node and manager, so both last until it lets them go.
 */
#include "ActionProbe.h"

#include "base/ActionManager.h"
#include "base/MoveBy.h"
#include "base/MoveTo.h"
#include "base/Node.h"

#include <gtest/gtest.h>

namespace {

class MoveByTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = new ax::ActionManager();
        node = ax::Node::create();
        node->retain();
    }
    void TearDown() override
    {
        // The manager is released while the node that its actions target still exists, and the
        // pool is drained once both references are gone.
        manager->release();
        node->release();
        ax::test::drainPool();
    }

    void frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i) {
            manager->update(dt);
        }
    }

    ax::ActionManager* manager = nullptr;
    ax::Node* node = nullptr;
};

TEST_F(MoveByTest, MovesAddUp)
{
    manager->addAction(ax::MoveBy::create(1.0f, ax::Vec3(100.0f, 0.0f, 0.0f)), node, false);
    manager->addAction(ax::MoveBy::create(1.0f, ax::Vec3(100.0f, 0.0f, 0.0f)), node, false);
    // One step more than four quarters, so both moves are over and have been removed. Their
    // distances add up: 100 + 100 = 200.
    frames(5, 0.25f);
    EXPECT_FLOAT_EQ(node->getPosition3D().x, 200.0f);
    EXPECT_EQ(manager->countActionsOfNode(node), 0u);
}

TEST_F(MoveByTest, OutsideMovesStayInEffect)
{
    manager->addAction(ax::MoveBy::create(1.0f, ax::Vec3(100.0f, 0.0f, 0.0f)), node, false);
    frames(3, 0.25f);
    const ax::Vec3 p = node->getPosition3D();
    // Shifts the node in the middle of the move. The remaining steps must add to this position,
    // not return to a path worked out from the start.
    node->setPosition3D(ax::Vec3(p.x, p.y + 50.0f, p.z));
    frames(2, 0.25f);
    EXPECT_FLOAT_EQ(node->getPosition3D().x, 100.0f);
    EXPECT_FLOAT_EQ(node->getPosition3D().y, 50.0f);
}

TEST_F(MoveByTest, ReverseNegatesTheDelta)
{
    ax::MoveBy* reversed = ax::MoveBy::create(1.0f, ax::Vec3(10.0f, -4.0f, 2.0f))->reverse();
    manager->addAction(reversed, node, false);
    frames(2, 1.0f);
    EXPECT_EQ(node->getPosition3D(), ax::Vec3(-10.0f, 4.0f, -2.0f));
}

TEST_F(MoveByTest, MoveToA2DPointMovesZToZero)
{
    node->setPosition3D(ax::Vec3(5.0f, 5.0f, 7.0f));
    manager->addAction(ax::MoveTo::create(1.0f, ax::Vec2(20.0f, 30.0f)), node, false);
    frames(3, 0.5f);
    EXPECT_EQ(node->getPosition3D(), ax::Vec3(20.0f, 30.0f, 0.0f));
}

TEST_F(MoveByTest, MoveToTakesItsDeltaAtStartAndHasNoReverse)
{
    ax::MoveTo* move = ax::MoveTo::create(1.0f, ax::Vec3(10.0f, 0.0f, 0.0f));
    EXPECT_EQ(move->reverse(), nullptr);
    node->setPosition3D(ax::Vec3(4.0f, 0.0f, 0.0f));
    // The clone is added once the node is at x = 4. After the zero-length step, half the duration
    // gives 4 + (10 - 4) * 0.5 = 7.
    manager->addAction(move->clone(), node, false);
    frames(1, 0.0f);
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(node->getPosition3D().x, 7.0f);
}

}  // namespace
