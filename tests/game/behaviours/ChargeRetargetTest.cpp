// Near the end of its charge a unit whose target slipped away (moved, or left the hex it was to be
// attacked in) turns on the best enemy standing beside the charge's last hex instead.
#include "support/NodeServiceStandIns.h"
#include "support/SystemStandIns.h"
#include "game/logic/RulesFixture.h"
#include "support/LogCapture.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/PathMoveAction.h"
#include "behaviours/RequestTables.h"
#include "components/BehaviourTreeComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/FacingComponent.h"
#include "components/MoveComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "orders/ChargeOrder.h"
#include "staticmodel/Hex.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <functional>

namespace behaviours {
namespace {

using vdl::test::kBlue;
using vdl::test::kRed;
constexpr state::EntityID kCharger = 10, kTarget = 20, kOther = 30;
// The charger came along row 4 from 40 and stands at the end of its route, 42; the target was to
// be attacked in 43.
constexpr int32_t kRouteStart = 41, kChargeEnd = 42, kTargetHex = 43, kAway = 60, kBeside = 32;

// Each case gets a battle of its own and a single tick of the move node, then is judged by the
// charge order the unit still holds. That order is expected to remain a charge in every row; what
// differs is whom it names.
TEST(ChargeRetargetTest, ANewTargetBesideTheLastHex)
{
    // `setUp` runs after the common placing of units and before the tick; null leaves the battle
    // as placed. `target` also selects the further checks: `kOther` means the log line, the
    // destination and the new target hex are looked at too.
    struct Case {
        const char* why;
        std::function<void(vdl::test::RulesBattle&)> setUp;
        uint32_t target; // the order's target afterwards
    };
    // Only the position component changes. The order still names hex 43, so the tick finds the
    // target somewhere other than where it was to be attacked.
    auto targetLeaves = [](vdl::test::RulesBattle& b) {
        const staticmodel::Hex* away = b.world->hexAt(kAway);
        b.entities.getComponent<components::PositionComponent>(kTarget)->position =
            ax::Vec3{away->centre().x, away->centre().y, away->z()};
    };
    const Case cases[] = {
        {"the target still stands in its hex", nullptr, kTarget},
        {"the target left: the enemy beside the last hex is charged",
            [&](vdl::test::RulesBattle& b) {
                targetLeaves(b);
                b.soldierAt(kOther, kBeside, kRed);
                b.add<components::NapoleonicDefenceComponent>(kOther);
            },
            kOther},
        {"the target is on the move: the enemy beside is charged",
            [&](vdl::test::RulesBattle& b) {
                // A route from 43 to 44 makes the target count as moving although its position is
                // still hex 43, which keeps this case apart from the one where it has already
                // left.
                dataByType<PathMoveActionData>(b.add<components::BehaviourTreeComponent>(kTarget), NodeType::PathMove)
                    .route = std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{kTargetHex, 44});
                b.soldierAt(kOther, kBeside, kRed);
                b.add<components::NapoleonicDefenceComponent>(kOther);
            },
            kOther},
        {"an enemy on the move is no new target",
            [&](vdl::test::RulesBattle& b) {
                targetLeaves(b);
                b.soldierAt(kOther, kBeside, kRed);
                b.add<components::NapoleonicDefenceComponent>(kOther);
                // The candidate stands in 32 like the accepted one above; the route to 33 is the
                // one difference, so it alone explains why the order keeps its old target.
                dataByType<PathMoveActionData>(b.add<components::BehaviourTreeComponent>(kOther), NodeType::PathMove)
                    .route = std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{kBeside, 33});
            },
            kTarget},
        {"a carried enemy is no new target",
            [&](vdl::test::RulesBattle& b) {
                targetLeaves(b);
                b.soldierAt(kOther, kBeside, kRed);
                b.add<components::NapoleonicDefenceComponent>(kOther);
                // The link is added with its default values and no parent is named, so its mere
                // presence has to rule the candidate out.
                b.add<components::ParentLinkComponent>(kOther);
            },
            kTarget},
        {"a friend is no new target",
            [&](vdl::test::RulesBattle& b) {
                targetLeaves(b);
                b.soldierAt(kOther, kBeside, kBlue);
                b.add<components::NapoleonicDefenceComponent>(kOther);
            },
            kTarget},
        {"a unit without a close weapon does not look for another target",
            [&](vdl::test::RulesBattle& b) {
                targetLeaves(b);
                b.soldierAt(kOther, kBeside, kRed);
                b.add<components::NapoleonicDefenceComponent>(kOther);
                // Takes away what the common set-up gave the charger. The rest equals the second
                // case, where the switch does happen.
                b.entities.removeComponent(kCharger, components::ComponentType::CloseWeapon);
            },
            kTarget},
    };
    for (const Case& c : cases) {
        vdl::test::RulesBattle battle;
        battle.makeSides({kBlue, kRed});
        battle.soldierAt(kCharger, kChargeEnd, kBlue);
        battle.add<components::NapoleonicDefenceComponent>(kCharger);
        battle.add<components::CloseWeaponComponent>(kCharger);
        battle.add<components::FacingComponent>(kCharger).direction = {1.0f, 0.0f};
        battle.add<components::MoveComponent>(kCharger);
        battle.soldierAt(kTarget, kTargetHex, kRed);
        battle.add<components::NapoleonicDefenceComponent>(kTarget);
        auto& tree = battle.add<components::BehaviourTreeComponent>(kCharger);
        // The order reads: unit 10 goes to hex 42 and attacks hex 43, where unit 20 is expected.
        tree.currentOrder = std::make_shared<orders::ChargeOrder>(kCharger, kChargeEnd, kTargetHex, kTarget);
        auto& move = dataByType<PathMoveActionData>(tree, NodeType::PathMove);
        // The route's last hex is also the current hex, so the tick starts with the charger at the
        // end of its path, where the target is checked again.
        move.route = std::make_unique<std::vector<int32_t>>(std::vector<int32_t>{kRouteStart, kChargeEnd});
        move.currentHex = kChargeEnd;
        // The guard is needed because calling an empty `std::function` throws.
        if (c.setUp)
            c.setUp(battle);
        // Must follow the last placement: `setUp` may have written a position straight into its
        // component, and the lookup by hex has to take that in before the tick.
        battle.positions.markDirty();

        RequestTables requests;
        gamerules::Die die;
        const vdl::test::NodeServiceStandIns standIns{battle.mod(), die, battle.blueprints, battle.entities, battle.events, battle.rules};
        vdl::test::AbsentSystems absent;
        BehaviourContext context = absent.contextOver(battle.entities, battle.positions, battle.entityInfo, battle.combat,
            battle.moves, battle.events, requests);
        // `contextOver` is not handed the world, so it is set here before the node can ask for
        // hexes.
        context.world = battle.world.get();
        vdl::test::LogCapture log;
        // A temporary node is enough, since the route and the current hex are kept in the
        // component's node data and not in the node.
        PathMoveAction(0, standIns.services(), false).tick(tree, context, kCharger, 1.0f / 6.0f);

        // These two stop the test on failure because the cast below is only valid for an existing
        // order of type Charge.
        ASSERT_NE(tree.currentOrder, nullptr) << c.why;
        ASSERT_EQ(tree.currentOrder->getType(), orders::OrderType::Charge) << c.why;
        const auto& charge = static_cast<const orders::ChargeOrder&>(*tree.currentOrder);
        EXPECT_EQ(charge.getTarget(), c.target) << c.why;
        // Checked in both directions: the message must appear on a switch and be absent when the
        // old target is kept.
        EXPECT_EQ(log.contains("found secondary target"), c.target == kOther) << c.why;
        if (c.target == kOther) {
            // A switch leaves the end of the move at 42 and changes only whom and where to strike:
            // target 20 in 43 becomes 30 in 32.
            EXPECT_EQ(charge.getDestination(), kChargeEnd) << c.why;
            EXPECT_EQ(charge.getTargetHex(), kBeside) << c.why;
        }
    }
}

} // namespace
} // namespace behaviours
