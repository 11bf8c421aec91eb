#include "BehaviourFixture.h"

#include "behaviours/TreeQueries.h"
#include "orders/MoveOrder.h"

#include <gtest/gtest.h>

namespace behaviours {
namespace {

using vdl::test::BehaviourBattle;

TEST(TreeQueries, AnswerFromTheTreeAndTheCurrentOrder)
{
    BehaviourBattle battle;
    auto tree = battle.tree(R"({"type": "Priority", "children": [
        {"type": "Sequence", "children": [{"type": "HaveOrder", "order": "Face"}, {"type": "FaceTarget"}]},
        {"type": "FaceAttacker"}]})");
    ASSERT_TRUE(tree);
    TreeQueries queries(battle.entities, battle.services);
    EXPECT_TRUE(queries.treeHandlesOrder(tree.get(), 7));
    EXPECT_FALSE(queries.treeHandlesOrder(tree.get(), 4));
    EXPECT_FALSE(queries.treeHandlesOrder(nullptr, 7));
    EXPECT_TRUE(queries.hasNodeType(tree.get(), "FaceAttacker"));
    EXPECT_FALSE(queries.hasNodeType(tree.get(), "BombingRun"));
    EXPECT_FALSE(queries.hasNodeType(tree.get(), "COUNT"));

    auto& component = battle.treeFor(1, tree.get());
    EXPECT_FALSE(queries.hasPendingOrder(1, 0));
    auto move = std::make_shared<orders::MoveOrder>(1u, 3);
    component.currentOrder = move;
    EXPECT_TRUE(queries.hasPendingOrder(1, 0));
    EXPECT_FALSE(queries.hasPendingOrder(1, 4));
    EXPECT_FALSE(queries.hasFlaggedMoveOrder(1));
    move->setForcedMarch(true);
    EXPECT_TRUE(queries.hasFlaggedMoveOrder(1));
    EXPECT_EQ(queries.findMorphTarget(1), nullptr); // no Morphable component
}

} // namespace
} // namespace behaviours
