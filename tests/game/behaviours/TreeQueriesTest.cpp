/*
 * Asks TreeQueries about a parsed tree and about a unit's current order. Questions about a tree
 * take the tree itself and answer false for a type or order it lacks; questions about orders take
 * an entity id and read the order held by that entity's BehaviourTreeComponent, so the test sets
 * that field by hand between the checks.
 */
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
    TreeQueries queries(battle.entities, battle.services());
    EXPECT_TRUE(queries.treeHandlesOrder(tree.get(), orders::OrderType::Face));
    EXPECT_FALSE(queries.treeHandlesOrder(tree.get(), orders::OrderType::Charge));
    EXPECT_FALSE(queries.treeHandlesOrder(nullptr, orders::OrderType::Face));
    EXPECT_TRUE(queries.hasNodeType(tree.get(), "FaceAttacker"));
    EXPECT_FALSE(queries.hasNodeType(tree.get(), "BombingRun"));
    EXPECT_FALSE(queries.hasNodeType(tree.get(), "COUNT"));

    auto& component = battle.treeFor(1, tree.get());
    EXPECT_FALSE(queries.hasPendingOrder(1, orders::OrderType::Move));
    auto move = std::make_shared<orders::MoveOrder>(1u, 3);
    component.currentOrder = move;
    EXPECT_TRUE(queries.hasPendingOrder(1, orders::OrderType::Move));
    EXPECT_FALSE(queries.hasPendingOrder(1, orders::OrderType::Charge));
    EXPECT_FALSE(queries.hasFlaggedMoveOrder(1));
    // The component shares this same order object, so the change is seen without setting
    // currentOrder again.
    move->setForcedMarch(true);
    EXPECT_TRUE(queries.hasFlaggedMoveOrder(1));
    EXPECT_EQ(queries.findMorphTarget(1), nullptr); // no Morphable component
}

} // namespace
} // namespace behaviours
