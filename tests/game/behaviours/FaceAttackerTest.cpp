// A unit turns its front to whoever shot at it, hit or missed, unless the shot or the unit gives
// no reason to; the turn itself goes through the facing requests.
#include "BehaviourFixture.h"

#include "behaviours/BehaviourTree.h"
#include "behaviours/FacingActions.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "components/FacingComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "scripting/EventData.h"
#include "staticmodel/WeaponSpecManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace behaviours {
namespace {

using scripting::EventData;
using scripting::EventTypeId;

constexpr state::EntityID kVictim = 1, kShooter = 2;
constexpr int32_t kVictimHex = 14, kShooterHex = 30;

// The defaults describe a direct, primary hit on the victim, so a case passes just the argument it
// is about. The shooter comes before the victim, and the integer literals carry explicit types
// because event fields are read back as signed or unsigned.
EventData hit(const char* weapon, uint32_t victim = kVictim, uint32_t indirect = 0, uint32_t primary = 1)
{
    return EventData::make(EventTypeId::Hit, kShooter, victim, weapon, int32_t{0}, uint32_t{0}, indirect, 1.0f, 2.0f,
        0.0f, primary, int32_t{-1});
}
EventData miss(const char* weapon, uint32_t indirect = 0)
{
    // Here the indirect flag stands before the weapon, the reverse of their order in a Hit.
    return EventData::make(EventTypeId::Miss, kShooter, kVictim, indirect, weapon);
}

TEST(FaceAttackerTest, WhichShotsTurnTheUnit)
{
    const std::string plain = R"({"root": {"type": "Priority", "children": [{"type": "FaceAttacker"}]}})";
    // The same first node, plus a branch for a Face order. No such order is given in the last
    // case: having the branch in the tree is enough to keep FaceAttacker quiet.
    const std::string takesFaceOrders = R"({"root": {"type": "Priority", "children": [{"type": "FaceAttacker"},
        {"type": "Sequence", "children": [{"type": "HaveOrder", "order": "Face"}, {"type": "FaceTarget"}]}]}})";
    struct Case {
        const char* why;
        EventData event;
        bool turns;
        // Runs after the unit has its components and tree but before the event, so it can change
        // what the event handler finds.
        std::function<void(vdl::test::BehaviourBattle&)> setUp = nullptr;
        // Null means the tree with FaceAttacker alone.
        const std::string* tree = nullptr;
    };
    const Case cases[] = {
        {"a direct hit", hit("musket"), true},
        {"a miss", miss("musket"), true},
        {"a hit on another unit", hit("musket", kShooter), false},
        {"a hit that is not the primary one", hit("musket", kVictim, 0, 0), false},
        {"indirect fire", hit("howitzer", kVictim, 1), false},
        {"an indirect miss", miss("howitzer", 1), false},
        {"no weapon named", hit(""), false},
        {"a weapon the mod does not have", miss("no-such-gun"), false},
        {"a unit that turned to fire this turn",
            hit("musket"), false,
            [](vdl::test::BehaviourBattle& b) {
                b.entities.getComponent<components::NapoleonicDefenceComponent>(kVictim)->tr = true;
            }},
        {"a unit whose flank fears no fire",
            hit("musket"), false,
            [](vdl::test::BehaviourBattle& b) {
                b.entities.getComponent<components::NapoleonicDefenceComponent>(kVictim)->afa =
                    components::AffectedByFlankAttacks::Close;
            }},
        {"a moving unit",
            hit("musket"), false,
            [](vdl::test::BehaviourBattle& b) {
                // A route in the PathMove data is what makes the unit count as moving; this one
                // leads from 14 to 15. The tree has no PathMove node, so the data is put in place
                // by hand.
                dataByType<PathMoveActionData>(*b.entities.getComponent<components::BehaviourTreeComponent>(kVictim),
                    NodeType::PathMove)
                    .route = std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{kVictimHex, kVictimHex + 1});
            }},
        {"a unit its player turns with Face orders", hit("musket"), false, nullptr, &takesFaceOrders},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so neither an active turn nor a facing request carries over
        // from the one before.
        vdl::test::BehaviourBattle battle{8, 8};
        staticmodel::WeaponSpecManager weapons;
        battle.nodeServices.use(weapons);
        battle.unitAt(kVictim, kVictimHex, 1);
        battle.add<components::FacingComponent>(kVictim).direction = {1.0f, 0.0f};
        battle.add<components::NapoleonicDefenceComponent>(kVictim);
        battle.unitAt(kShooter, kShooterHex, 2);
        const auto tree = battle.tree(c.tree != nullptr ? *c.tree : plain);
        ASSERT_NE(tree, nullptr);
        auto& component = battle.treeFor(kVictim, tree.get());
        if (c.setUp)
            c.setUp(battle);
        // The event goes straight to the root node instead of through battle.events, so the
        // outcome depends on the tree alone.
        tree->getRoot()->onEvent(c.event, component, battle.context, kVictim);
        const auto* data = findDataByType<FaceAttackerActionData>(component, NodeType::FaceAttacker);
        // Data that does not exist counts as not turning, the same as data with active unset.
        ASSERT_EQ(data != nullptr && data->active, c.turns) << c.why;
        if (!c.turns)
            continue;
        // The point to face is the shooter's position, not the 1 and 2 that hit() puts in the
        // event; a Miss carries no such values.
        const ax::Vec3 shooter = battle.entities.getComponent<components::PositionComponent>(kShooter)->position;
        EXPECT_FLOAT_EQ(data->pointX, shooter.x) << c.why;
        EXPECT_FLOAT_EQ(data->pointY, shooter.y) << c.why;
        EXPECT_EQ(battle.tick(*tree, kVictim), NodeResult::Running) << c.why;
        EXPECT_EQ(battle.requests.facingRequests.count, 1u) << c.why;
    }
}

} // namespace
} // namespace behaviours
