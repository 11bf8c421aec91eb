// Deployment, morph and force-march candidates on small maps of the sample mod (which uses action
// points).
#include "OrdersFixture.h"

#include "components/Blueprint.h"
#include "components/CloseWeaponComponent.h"
#include "components/DeploymentComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "gamerules/LandMovementAbility.h"
#include "orders/CandidateGenerators.h"
#include "orders/DeploymentOrder.h"
#include "staticmodel/Hex.h"
#include "staticmodel/InterpenetrationTypeList.h"
#include "utils/StringPool.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

using namespace orders;
using components::TurnCounterStage;

using vdl::test::kBlue;
using vdl::test::kRed;

// Reads the target hexes off a list in the order the generator put them there. The static_cast is
// unchecked, so pass only lists filled by addPossibleDeployments; another kind of order would be
// undefined behaviour.
std::vector<int32_t> deploymentHexes(const PossibleOrderList& list)
{
    std::vector<int32_t> hexes;
    for (const auto& candidate : list)
        hexes.push_back(static_cast<const DeploymentOrder&>(*candidate->order).getHex());
    return hexes;
}

// A unit of blue that may deploy at any time, waiting at hex 0 of an 8 x 8 map whose "deploy1" area is hexes 9 to 13:
// hex 11 impassable, 12 blocked, 13 taken by a red unit.
struct Deploying {
    // areas is a piece of JSON that is joined to the world text, which is why it begins with a
    // comma. The default lists the hexes from 13 down to 9, so a result in rising order shows that
    // the generator does not simply follow the file.
    explicit Deploying(const std::string& areas = R"(,"areas":{"deploy1":[13,12,11,10,9]})")
        : fixture(8, 8, {1, 2}, {{11, R"({"t":3})"}, {12, R"({"t":4})"}}, areas)
    {
        fixture.unit(10, 0, kBlue);
        fixture.battle.add<components::ObstructionComponent>(10);
        fixture.battle.add<components::DeploymentComponent>(10).turn = static_cast<uint32_t>(-1); // at any time
        fixture.unit(20, 13, kRed);
        fixture.battle.add<components::ObstructionComponent>(20);
        fixture.actionPoints(kBlue, 3);
    }
    components::DeploymentComponent& deployment() { return *fixture.battle.entities.getComponent<components::DeploymentComponent>(10); }
    std::vector<int32_t> hexes()
    {
        PossibleOrderList out;
        addPossibleDeployments(10, fixture.services(), out);
        return deploymentHexes(out);
    }
    vdl::test::OrdersBattle fixture;
};

TEST(Deployment, FreeHexesOfTheSidesZoneInHexOrder)
{
    Deploying battle;
    // Of hexes 9 to 13 only two are left: 11 and 12 fall to their terrain and 13 to the red unit
    // standing there.
    EXPECT_EQ(battle.hexes(), (std::vector<int32_t>{9, 10}));
    // A behaviour tree that takes nothing but moves shuts out deployment, however many hexes are
    // free.
    battle.fixture.behaviours.kinds = {OrderType::Move};
    EXPECT_TRUE(battle.hexes().empty());
}

// The rows pin down the rule. Turn 0 means before the game only; -1 means at any time; a number
// such as 3 opens deployment from that game turn on, so it is refused in turn 2 and offered in
// turns 3 and 4. A unit already deployed is offered hexes again before the game, but no longer
// once play has begun.
TEST(Deployment, WhenTheUnitMayDeploy)
{
    struct Case {
        int32_t turn; // "t"
        bool deployed;
        TurnCounterStage stage;
        uint32_t gameTurn;
        bool offered;
    };
    const Case cases[] = {
        {0, false, TurnCounterStage::Pregame, 0, true},
        {0, false, TurnCounterStage::Playing, 1, false},
        {-1, false, TurnCounterStage::Playing, 5, true},
        {-1, false, TurnCounterStage::Pregame, 0, true},
        {3, false, TurnCounterStage::Playing, 2, false},
        {3, false, TurnCounterStage::Playing, 3, true},
        {3, false, TurnCounterStage::Playing, 4, true},
        {-1, true, TurnCounterStage::Playing, 2, false},
        {-1, true, TurnCounterStage::Pregame, 0, true},
    };
    for (const Case& c : cases) {
        Deploying battle;
        // -1 wraps round to the largest uint32_t, the value the component holds for a unit that
        // may deploy at any time.
        battle.deployment().turn = static_cast<uint32_t>(c.turn);
        battle.deployment().deployed = c.deployed;
        battle.fixture.turn().stage = c.stage;
        battle.fixture.turn().gameTurn = c.gameTurn;
        EXPECT_EQ(!battle.hexes().empty(), c.offered) << "t " << c.turn << " d " << c.deployed << " turn " << c.gameTurn;
    }
}

TEST(Deployment, TheSideMustHoldTheCostAndTheOrderCarriesIt)
{
    Deploying battle;
    battle.deployment().turn = static_cast<uint32_t>(-1);
    battle.deployment().cost = 2;
    // One point short of the cost of 2 gives no candidate; holding exactly 2 is enough.
    battle.fixture.battle.entities.getSideActionPoints(kBlue)->points = 1;
    EXPECT_TRUE(battle.hexes().empty());
    battle.fixture.battle.entities.getSideActionPoints(kBlue)->points = 2;
    PossibleOrderList out;
    addPossibleDeployments(10, battle.fixture.services(), out);
    // ASSERT rather than EXPECT, since front() on an empty list would be undefined.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front()->order->getActionPointCost(), 2);
}

// With a mobility component the unit's own ability has a say in which hexes it may enter. Of the
// free hexes 9 and 10, the first drops out because the unit is standing there, and 10 remains.
TEST(Deployment, AUnitThatMovesAsksItsMovementRuleAndNeverStaysWhereItIs)
{
    Deploying battle;
    gamerules::LandMovementAbility land{battle.fixture.battle.entities, battle.fixture.mod().secondaryHexTerrains(),
        battle.fixture.mod().hexSideTerrains(), battle.fixture.moves, battle.fixture.battle.positions, battle.fixture.info,
        battle.fixture.combat, battle.fixture.mod()};
    battle.fixture.battle.add<components::MobilityComponent>(10).ability = &land;
    // Both formed infantry, so the red unit's hex is closed to the blue one.
    const staticmodel::InterpenetrationType* infantry = battle.fixture.mod().interpenetrationTypes().find("infantry");
    for (const uint32_t id : {10u, 20u})
        battle.fixture.battle.entities.getComponent<components::ObstructionComponent>(id)->interpenetration = infantry;
    battle.fixture.battle.entities.getComponent<components::PositionComponent>(10)->position =
        ax::Vec3{battle.fixture.battle.world->hexAt(9)->centre().x, battle.fixture.battle.world->hexAt(9)->centre().y, 0.0f};
    // The component was changed directly, so the cached positions must be refreshed; otherwise the
    // unit could still count as standing on hex 0, and 9 would be offered too.
    battle.fixture.battle.positions.markDirty();
    EXPECT_EQ(battle.hexes(), std::vector<int32_t>{10});
}

TEST(Deployment, WithoutAZoneTheUnitsArrivalPointsCount)
{
    // Arrival points are placed at hex centres, read from a first build of the same map.
    const vdl::test::OrdersBattle probe(8, 8);
    // Builds one arrival point as JSON. The doubled braces are fmt's way of writing a literal
    // brace; the single pairs take id, x, y and side in turn.
    const auto point = [&](int id, int hex, int side) {
        const ax::Vec2 centre = probe.battle.world->hexAt(hex)->centre();
        return fmt::format(R"({{"id":{},"n":"north","pos":[{},{},0],"al":{}}})", id, centre.x, centre.y, side);
    };
    // The three points share the name north, but the last one belongs to side 2, so hex 30 must
    // not show up for the blue unit.
    const std::string points = ",\"dep\":[" + point(1, 20, 1) + "," + point(2, 22, 1) + "," + point(3, 30, 2) + "]";
    // This text takes the place of the default areas, so the side has no deploy1 zone and the
    // generator turns to the arrival points.
    Deploying battle(points);
    EXPECT_TRUE(battle.hexes().empty()); // no arrival area named
    battle.deployment().area = vdl::utils::StringPool::intern("north");
    EXPECT_EQ(battle.hexes(), (std::vector<int32_t>{20, 22}));
}

// ---- Morph ----

struct Morphing {
    // Unit 10 starts with what a morph asks for: the component, a tree that names another form,
    // and points to spend. The tests then spoil this state. The fixture keeps the address of
    // limbered, so a Morphing must stay where it was built.
    Morphing()
    {
        fixture.unit(10, 27, kBlue);
        fixture.battle.add<components::MorphableComponent>(10);
        fixture.battle.add<components::MobilityComponent>(10);
        fixture.behaviours.morphTarget = &limbered;
        fixture.actionPoints(kBlue, 2);
    }
    bool offered()
    {
        PossibleOrderList out;
        addPossibleMorph(10, fixture.services(), out);
        return !out.empty();
    }
    // broad is passed on as it is: false leaves out units that have moved, true lets them in.
    std::set<uint32_t> able(bool broad)
    {
        std::set<uint32_t> units;
        findUnitsAbleToMorph(units, broad, fixture.services());
        return units;
    }
    vdl::test::OrdersBattle fixture{8, 8};
    components::Blueprint limbered{"limbered", false};
};

TEST(Morph, OfferedUntilTheUnitAttacksOrMovedLastOrHasNoOtherForm)
{
    struct Case {
        const char* what;
        void (*change)(Morphing&);
    };
    const Case cases[] = {
        {"no other form", [](Morphing& m) { m.fixture.behaviours.morphTarget = nullptr; }},
        {"tree refuses morph", [](Morphing& m) { m.fixture.behaviours.kinds = {OrderType::Move}; }},
        {"close attack made", [](Morphing& m) { m.fixture.battle.add<components::CloseWeaponComponent>(10).a = true; }},
        {"weapon fired",
            [](Morphing& m) {
                auto& weapons = m.fixture.battle.add<components::RangedWeaponComponent>(10);
                weapons.links.resize(1);
                weapons.links[0].fired = true;
            }},
        {"the last charger", [](Morphing& m) { m.fixture.records.lastChargedEntity = 10; }},
        {"finished: moved with every weapon fired",
            [](Morphing& m) {
                m.fixture.battle.entities.getComponent<components::MobilityComponent>(10)->moved = components::MovedThisTurn::Normal;
                auto& weapons = m.fixture.battle.add<components::RangedWeaponComponent>(10);
                weapons.links.resize(1);
                weapons.links[0].fired = true;
            }},
    };
    for (const Case& c : cases) {
        Morphing morphing;
        // The check before the change proves that the start state does offer a morph, so the
        // refusal afterwards comes from the change.
        ASSERT_TRUE(morphing.offered());
        c.change(morphing);
        EXPECT_FALSE(morphing.offered()) << c.what;
    }
    // Before the game as well.
    Morphing pregame;
    pregame.fixture.turn().stage = TurnCounterStage::Pregame;
    EXPECT_TRUE(pregame.offered());
}

// Unit 10 is fresh and in both lists; 11 has moved and is only in the broad one. The others are in
// neither: 12 lacks the component, 13 belongs to the side that is not phasing, and 14 has rallied,
// which counts as acting even in the broad view.
TEST(Morph, UnitsAbleToMorphAreThePhasingSidesOnesThatHaveNotActed)
{
    Morphing morphing;
    morphing.fixture.unit(11, 28, kBlue);
    morphing.fixture.battle.add<components::MorphableComponent>(11);
    auto& moved = morphing.fixture.battle.add<components::MobilityComponent>(11);
    moved.moved = components::MovedThisTurn::Normal;
    morphing.fixture.unit(12, 29, kBlue); // no Morphable component
    morphing.fixture.unit(13, 30, kRed);
    morphing.fixture.battle.add<components::MorphableComponent>(13);
    morphing.fixture.unit(14, 31, kBlue);
    morphing.fixture.battle.add<components::MorphableComponent>(14);
    morphing.fixture.battle.add<components::MoralePointsComponent>(14).rallied = true;

    EXPECT_EQ(morphing.able(false), std::set<uint32_t>{10});
    EXPECT_EQ(morphing.able(true), (std::set<uint32_t>{10, 11}));
    morphing.fixture.battle.entities.getSideActionPoints(kBlue)->points = 0;
    EXPECT_TRUE(morphing.able(true).empty());
}

// ---- Force march ----

TEST(ForceMarch, OnlyFreshInfantryOfASideWithTwoPoints)
{
    struct Case {
        const char* what;
        void (*change)(vdl::test::OrdersBattle&);
        bool offered;
    };
    // The first row changes nothing and is the control: fresh infantry with two points is offered
    // the roll. Each other row alters one thing in that state, so one point is too few and two are
    // enough.
    const Case cases[] = {
        {"fresh infantry", [](vdl::test::OrdersBattle&) {}, true},
        {"one point left", [](vdl::test::OrdersBattle& b) { b.battle.entities.getSideActionPoints(kBlue)->points = 1; }, false},
        {"cavalry",
            [](vdl::test::OrdersBattle& b) {
                b.battle.entities.getComponent<components::NapoleonicDefenceComponent>(10)->tt = components::NapoleonicTroopType::LightCavalry;
            },
            false},
        {"moved",
            [](vdl::test::OrdersBattle& b) {
                b.battle.entities.getComponent<components::MobilityComponent>(10)->moved = components::MovedThisTurn::Normal;
            },
            false},
        {"force-marched", [](vdl::test::OrdersBattle& b) { b.battle.entities.getComponent<components::MobilityComponent>(10)->forceMarched = true; }, false},
        {"rolled already", [](vdl::test::OrdersBattle& b) { b.battle.entities.getComponent<components::MobilityComponent>(10)->forceMarchRolled = true; }, false},
        {"fought", [](vdl::test::OrdersBattle& b) { b.battle.add<components::CloseWeaponComponent>(10).a = true; }, false},
        {"no morale", [](vdl::test::OrdersBattle& b) { b.battle.entities.removeComponent(10, components::ComponentType::MoralePoints); }, false},
    };
    for (const Case& c : cases) {
        vdl::test::OrdersBattle battle(8, 8);
        battle.unit(10, 27, kBlue);
        battle.battle.add<components::MobilityComponent>(10);
        battle.battle.add<components::NapoleonicDefenceComponent>(10).tt = components::NapoleonicTroopType::Infantry;
        battle.battle.add<components::MoralePointsComponent>(10);
        battle.actionPoints(kBlue, 2);
        // The change comes last, since several cases fetch a component by id and use it unchecked;
        // it has to be there by then.
        c.change(battle);
        PossibleOrderList out;
        addPossibleForceMarchRoll(10, battle.services(), out);
        EXPECT_EQ(out.size(), c.offered ? 1u : 0u) << c.what;
        if (!out.empty())
            EXPECT_EQ(out.front()->order->describe(), "Entity 10 performs roll for force march");
    }
}

} // namespace
