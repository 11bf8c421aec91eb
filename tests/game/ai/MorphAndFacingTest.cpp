// The computer player's late choices for a unit the filters left idle: turning to face the most
// targets, and changing form.
#include "AIBattle.h"
#include "components/FacingComponent.h"
#include "components/MorphableComponent.h"
#include "components/RangedWeaponComponent.h"
#include "orders/FaceOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/UnitOrders.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace vdl::test::ai_battle;

constexpr uint32_t kShooter = 20;
constexpr int kShooterHex = 5;

// A blue shooter in the middle of the 12-hex strip (west is angle pi, east angle 0), its weapon
// reaching 1 to 4 hexes within `arc`, and red targets on `targetHexes`; every hex is seen.
struct FacingBattle {
    // Builds the whole scene in one go: shooter, facing, weapon link, targets, sight for both
    // sides, and the selection at the end. From hex 5 the weapon covers hexes 1 to 4 and 6 to 9,
    // so a target on 11 is out of reach.
    FacingBattle(float arc, float facingAngle, const std::vector<int>& targetHexes)
    {
        weapon.name = "musket";
        weapon.minimumRange = 1;
        weapon.maximumRange = 4;
        battle.blueUnit(kShooter, kShooterHex);
        battle.fixture.battle.add<components::FacingComponent>(kShooter).direction =
            ax::Vec2{std::cos(facingAngle), std::sin(facingAngle)};
        auto& weapons = battle.fixture.battle.add<components::RangedWeaponComponent>(kShooter);
        weapons.arc = arc;
        // The link stores a pointer to the `weapon` member, so a FacingBattle must stay where it
        // was built.
        weapons.links.emplace_back().weapon = &weapon;
        uint32_t id = 30;
        for (int hex : targetHexes)
            battle.redUnit(id++, hex);
        for (uint32_t side : {kBlue, kRed})
            battle.fixture.battle.entities.getComponent<components::SideComponent>(side)->hexVisibility.assign(12, true);
        // Without the selection the shooter is offered no facing change and choose() returns null,
        // as OnlyAUnitThatMayChangeItsFacingNow shows.
        battle.orders.selectEntity(static_cast<int32_t>(kShooter));
    }
    std::shared_ptr<orders::Order> choose() { return battle.player().chooseFacing(kShooter); }

    // Declared before the battle so that it is destroyed after it; the shooter's weapon link
    // points here.
    staticmodel::RangedWeaponSpec weapon;
    AIBattle battle;
};

constexpr float kPi = std::numbers::pi_v<float>;
// Serves both as a starting facing square to the strip and as a wide arc. Half of that arc is 45
// degrees, so a direction 30 degrees off a target still sees it.
constexpr float kQuarterTurn = kPi / 2.0f;
// Half of it is 22.5 degrees: of the twelve directions 30 degrees apart only one sees a target.
constexpr float kNarrowArc = kPi / 4.0f;

TEST(FacingChoiceTest, TurnsTowardsTheMostTargetsWithinItsArc)
{
    struct Case {
        const char* name;
        float arc;
        float facing;             // the shooter's facing angle
        std::vector<int> targets; // hexes of the red units
        bool turns;
        float angle; // the chosen facing when it turns
    };
    // Directions are counted from east (0) upwards in steps of 30 degrees. With the wide arc, 150,
    // 180 and 210 degrees each see the targets on 2 and 3, so the first of them, 5 pi / 6, is
    // chosen. The limit of 7.5 degrees is about 0.131 radians, which is why an offset of 0.12
    // stays and 0.14 turns. In the tie case the shooter faces across the strip and sees neither
    // target, so it has a reason to turn.
    const Case cases[] = {
        {"two targets west, one east: faces west", kNarrowArc, 0.0f, {2, 3, 8}, true, kPi},
        {"already facing the most targets", kNarrowArc, kPi, {2, 3, 8}, false, 0.0f},
        {"within 7.5 degrees of the best direction is close enough", kNarrowArc, kPi - 0.12f, {2, 3, 8}, false, 0.0f},
        {"beyond 7.5 degrees it turns", kNarrowArc, kPi - 0.14f, {2, 3, 8}, true, kPi},
        {"a weapon that fires all round never turns", 6.2831855f, 0.0f, {2, 3, 8}, false, 0.0f},
        {"no target within range", kNarrowArc, 0.0f, {11}, false, 0.0f},
        {"a tie keeps the first direction counted (east)", kNarrowArc, kQuarterTurn, {3, 7}, true, 0.0f},
        {"a wide arc sees the targets from several directions: the first of them", kQuarterTurn, 0.0f, {2, 3, 8}, true,
            5.0f * kPi / 6.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FacingBattle battle(c.arc, c.facing, c.targets);
        const std::shared_ptr<orders::Order> order = battle.choose();
        // A mismatch ends the whole test, so the checks below run only on an order that was
        // expected.
        ASSERT_EQ(order != nullptr, c.turns);
        if (order) {
            ASSERT_EQ(order->getType(), orders::OrderType::Face);
            // The cast relies on the type check just above. The angles are compared as plain
            // numbers, so west has to come back as pi and not as -pi.
            EXPECT_NEAR(static_cast<const orders::FaceOrder&>(*order).getFacing(), c.angle, 1e-5f);
            EXPECT_EQ(order->getEntity(), kShooter);
        }
    }
}

TEST(FacingChoiceTest, OnlyAUnitThatMayChangeItsFacingNow)
{
    // Two targets stand behind a shooter facing east, a good reason to turn, so the null result
    // comes from the cleared selection.
    FacingBattle battle(kQuarterTurn, 0.0f, {2, 3});
    battle.battle.orders.clearSelection();
    EXPECT_EQ(battle.choose(), nullptr) << "no facing change offered to the unit";
}

TEST(MorphChoiceTest, NoMorphWithoutAMorphOrderOrAMorphableForm)
{
    AIBattle battle;
    battle.blueUnit(kShooter, kShooterHex);
    const ai::Candidates withMorph{std::make_shared<orders::PossibleOrder>(std::make_shared<orders::MorphOrder>(kShooter))};
    // The candidate list is in order here, so the missing component is the only obstacle.
    EXPECT_EQ(battle.player().chooseMorph(kShooter, withMorph, ai::Standing::Free, ai::MorphReason::NoOrder), nullptr)
        << "the unit has no Morphable";
    // From here on the component is present. The next null comes from the empty candidate list,
    // and the last one from a component that names no form.
    battle.fixture.battle.add<components::MorphableComponent>(kShooter);
    EXPECT_EQ(battle.player().chooseMorph(kShooter, {}, ai::Standing::Free, ai::MorphReason::NoOrder), nullptr)
        << "no Morph among the candidates";
    EXPECT_EQ(battle.player().chooseMorph(kShooter, withMorph, ai::Standing::Free, ai::MorphReason::NoOrder), nullptr)
        << "a Morphable without forms to change to";
}

} // namespace

namespace {

TEST(MorphChoiceTest, TheDefenceFilterKeepsTheLeastExposedForms)
{
    struct Case {
        const char* name;
        std::vector<float> exposures; // one per tied form, in option order
        std::vector<int32_t> kept;
    };
    const float tiny = 0.5e-7f;
    // Kept values are indices into the exposures. In {3, 1, 1} the first 1 displaces index 0 and
    // the second joins it, giving {1, 2}. In {1, 5, 3} the 3 is measured against the 1 and not
    // against the dropped 5, so it goes too.
    const Case cases[] = {
        {"the safest form alone", {3.0f, 1.0f, 2.0f}, {1}},
        {"equal exposures are kept together", {3.0f, 1.0f, 1.0f}, {1, 2}},
        {"values within the tolerance count as equal", {1.0f, 1.0f + tiny}, {0, 1}},
        {"a riskier form between two safe ones is dropped", {1.0f, 5.0f, 1.0f}, {0, 2}},
        {"a dropped value does not become the reference", {1.0f, 5.0f, 3.0f}, {0}},
        {"a single form stays", {4.0f}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with every form as a candidate, in option order. The comparison below also checks
        // that the survivors keep that order.
        std::vector<int32_t> indices;
        for (std::size_t i = 0; i < c.exposures.size(); ++i)
            indices.push_back(static_cast<int32_t>(i));
        EXPECT_EQ(ai::leastExposed(c.exposures, indices), c.kept);
    }
}

} // namespace
