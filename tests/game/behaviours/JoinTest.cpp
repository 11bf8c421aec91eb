// A leader joins a unit, taking a free place among its carried slots and being recorded as its
// leader, and leaves it again; a computer player's leader without an order picks its own unit.
#include "BehaviourFixture.h"

#include "behaviours/JoinActions.h"
#include "components/ChildLinksComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "core/PlayerRoster.h"
#include "orders/JoinOrder.h"
#include "orders/UnitOrders.h"

#include <gtest/gtest.h>

namespace behaviours {
namespace {

using scripting::EventTypeId;

constexpr state::EntityID kLeader = 1, kBattery = 2, kUnit = 3; // the battery is found first
constexpr int32_t kHex = 14;

// Puts a leader and two possible hosts in one hex, so distance never decides which host is joined.
// The tests tick the actions directly and check both ends of the link: the parent recorded on the
// leader, and the leader and slot recorded on the host.
struct JoinTest : ::testing::Test {
    JoinTest()
    {
        battle.nodeServices.use(players);
        battle.unitAt(kLeader, kHex, 1);
        battle.add<components::QualityComponent>(kLeader).l = true;
        leaderTree = &battle.treeFor(kLeader, nullptr);
        host(kBattery, components::NapoleonicTroopType::Artillery);
        host(kUnit, components::NapoleonicTroopType::Infantry);
        battle.positions.markDirty();
    }
    // The filled permanent slot comes first, so a join has to step past index 0 and take index 1,
    // the one free place.
    void host(state::EntityID id, components::NapoleonicTroopType type)
    {
        battle.unitAt(id, kHex, 1);
        battle.treeFor(id, nullptr);
        battle.add<components::NapoleonicDefenceComponent>(id).tt = type;
        battle.add<components::MoralePointsComponent>(id);
        auto& links = battle.add<components::ChildLinksComponent>(id);
        links.links.push_back({.entity = 50, .permanent = true}); // the gun crew, a part of the unit
        links.links.push_back({.entity = kNoEntity, .permanent = false});
    }
    components::ChildLinksComponent& links(state::EntityID id)
    {
        return *battle.entities.getComponent<components::ChildLinksComponent>(id);
    }
    // A missing component and an empty link both read as kNoEntity, so the checks hold before the
    // first join as well as after leaving.
    uint32_t parentOf(state::EntityID id)
    {
        const auto* link = battle.entities.getComponent<components::ParentLinkComponent>(id);
        return link != nullptr ? link->parent : kNoEntity;
    }

    vdl::test::BehaviourBattle battle{8, 8};
    core::PlayerRoster players;
    // Not owned: it points at the battle's component. It is taken before the hosts' trees are
    // added, so the fixture relies on a tree staying put when others are created.
    components::BehaviourTreeComponent* leaderTree = nullptr;
};

TEST_F(JoinTest, JoiningAndLeavingByOrder)
{
    leaderTree->currentOrder = std::make_shared<orders::JoinOrder>(kLeader, kUnit);
    EXPECT_EQ(JoinAction(0, battle.services()).tick(*leaderTree, battle.context, kLeader, 1.0f / 6.0f),
        NodeResult::Succeeded);
    EXPECT_EQ(parentOf(kLeader), kUnit);
    EXPECT_EQ(links(kUnit).leader, kLeader);
    EXPECT_EQ(links(kUnit).links[0].entity, 50u) << "a permanent slot is never taken";
    EXPECT_EQ(links(kUnit).links[1].entity, kLeader);
    EXPECT_EQ(leaderTree->currentOrder, nullptr);
    EXPECT_EQ(battle.countFired(EventTypeId::Join), 1u);

    // Leaving can be ordered on either of the two.
    for (state::EntityID actor : {kLeader, kUnit}) {
        auto& tree = *battle.entities.getComponent<components::BehaviourTreeComponent>(actor);
        // Joins again because the previous round ended with the leader free. In the first round
        // the leader is still joined from above, so the same join is simply ordered twice.
        leaderTree->currentOrder = std::make_shared<orders::JoinOrder>(kLeader, kUnit);
        JoinAction(0, battle.services()).tick(*leaderTree, battle.context, kLeader, 1.0f / 6.0f);
        // Set only after the join has run: when the actor is the leader, this is the same order
        // field that the join has just used.
        tree.currentOrder = std::make_shared<orders::UnjoinOrder>(actor);
        EXPECT_EQ(UnjoinAction(0, battle.services()).tick(tree, battle.context, actor, 1.0f / 6.0f), NodeResult::Succeeded);
        EXPECT_EQ(parentOf(kLeader), kNoEntity) << actor;
        EXPECT_EQ(links(kUnit).leader, kNoEntity) << actor;
        EXPECT_EQ(links(kUnit).links[1].entity, kNoEntity) << actor;
        EXPECT_EQ(links(kUnit).links[0].entity, 50u) << actor;
        EXPECT_EQ(tree.currentOrder, nullptr) << actor;
    }
    EXPECT_EQ(battle.countFired(EventTypeId::Unjoin), 2u);
}

TEST_F(JoinTest, WithoutAnOrderOnlyAComputerPlayersLeaderJoinsAndPrefersTroopsToGuns)
{
    struct Case {
        bool ai;
        uint32_t joined;
    };
    // The order of the cases matters, as both share one battle. The case without a computer player
    // leaves the leader free for the second; the other way round it would start with the leader
    // already joined.
    for (const Case c : {Case{false, kNoEntity}, Case{true, kUnit}}) {
        players.setPlayers(c.ai ? std::map<uint32_t, int32_t>{{1, 1}} : std::map<uint32_t, int32_t>{}, {}, "");
        // Staying unattached also counts as success, so the result alone does not tell whether a
        // join took place.
        EXPECT_EQ(JoinAction(0, battle.services()).tick(*leaderTree, battle.context, kLeader, 1.0f / 6.0f),
            NodeResult::Succeeded);
        EXPECT_EQ(parentOf(kLeader), c.joined) << "ai " << c.ai;
    }
    // Both hosts share the hex and have a free slot, so only the troop type sets them apart.
    EXPECT_EQ(links(kBattery).leader, kNoEntity) << "the battery found first gives way to the infantry";
}

// An order of another kind is neither carried out nor cleared by the join action, which still
// succeeds. The order therefore remains in the tree for the action that handles it.
TEST_F(JoinTest, AnotherOrderIsLeftAlone)
{
    leaderTree->currentOrder = std::make_shared<orders::UnjoinOrder>(kLeader);
    EXPECT_EQ(JoinAction(0, battle.services()).tick(*leaderTree, battle.context, kLeader, 1.0f / 6.0f),
        NodeResult::Succeeded);
    EXPECT_EQ(parentOf(kLeader), kNoEntity);
    EXPECT_NE(leaderTree->currentOrder, nullptr);
    EXPECT_EQ(battle.countFired(EventTypeId::Join), 0u);
}

} // namespace
} // namespace behaviours
