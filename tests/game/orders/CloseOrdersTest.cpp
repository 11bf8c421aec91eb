// Melee and charge candidates, the close combats that predict them, the charge route, and the
// rules object a ranged attack order builds. The Napoleonic combat test mod has no action points,
// so charges are open; its map is 6 x 5 (hex 16 a hill, hex 20 light woods).
#include "OrdersFixture.h"
#include "game/combat/CombatFixture.h"

#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TankDefenceComponent.h"
#include "gamerules/LandMovementAbility.h"
#include "combat/AncientCloseCombat.h"
#include "combat/CombatFactory.h"
#include "combat/ModernCombat.h"
#include "combat/NapoleonicCloseCombat.h"
#include "combat/NapoleonicCombat.h"
#include "combat/SpaceCloseCombat.h"
#include "combat/SpaceCombat.h"
#include "combat/TankCombat.h"
#include "logic/MoveInfo.h"
#include "orders/CandidateGenerators.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpec.h"
#include "support/ScopedEnvironment.h"
#include "support/Sides.h"

#include "support/LogCapture.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <typeinfo>

namespace {

using components::ComponentType;
using components::NapoleonicFormation;
using components::NapoleonicTroopType;
using namespace orders;

using vdl::test::kBlue;
using vdl::test::kRed;
// The fixture's turnCounter() is given no identifier, yet the counter is looked up under this one
// afterwards, so the number has to agree with the one the fixture uses.
constexpr uint32_t kCounter = 9000;

// The combat test battle with what the generators read besides: sides that see every hex, a turn
// counter in play, a movement rule, and trees that take every order.
struct CloseBattle : vdl::test::CombatBattle {
    // The family picks the combat test mod, and through its era also the defence and the close
    // weapon that fighter() hands out.
    explicit CloseBattle(const std::string& family = "napoleonic") : CombatBattle(family)
    {
        // Has to run before the next line, which dereferences the counter without a check.
        turnCounter(false);
        auto& turn = *get<components::TurnCounterComponent>(kCounter);
        turn.stage = components::TurnCounterStage::Playing;
        // Blue has the turn unless a test changes it, which decides whose units
        // findUnitsWithRangedTargets() reports.
        turn.phasingSide = kBlue;
        turn.firstSide = kBlue;
        for (const uint32_t side : {kBlue, kRed})
            add<components::SideComponent>(side).hexVisibility.assign(static_cast<size_t>(world->hexCount()), true);
        // Done in the body because the behaviour table is a member of this class and does not
        // exist yet while the base battle is being built. The rules and the combat context get the
        // same table, so a test that narrows its kinds changes the answer for both.
        rules.setBehaviourQueries(behaviours);
        moves.attachWorld(*world);
        context.behaviours = &behaviours;
    }
    OrderServices services()
    {
        // Built anew on each call from the battle's members, so it must not outlive the battle.
        // The combat factory is not set here; ShootingBattle adds it for the ranged queries.
        OrderServices bundle{entities, mod(), *world, combat, entityInfo, positions, moves, vision, behaviours, records, blueprints};
        bundle.combatContext = &context;
        return bundle;
    }
    // A unit of the mod's rules family (Napoleonic infantry with a bayonet, or Ancient troops with
    // a spear) with a tree; it moves `allowance` hexes of open ground.
    uint32_t fighter(uint32_t id, int hex, uint32_t side, float allowance = 6.0f)
    {
        // The two sides get opposite directions, so a blue unit and a red one to its right in the
        // same row are turned towards each other.
        unit(id, hex, side, 4, side == kBlue ? ax::Vec2{1.0f, 0.0f} : ax::Vec2{-1.0f, 0.0f});
        // Any era other than Ancient gets the Napoleonic defence. Tests that need a different
        // defence build the unit with unit() and add the component themselves.
        if (mod().getEra() == staticmodel::Era::Ancient) {
            add<components::AncientDefenceComponent>(id);
        } else {
            auto& defence = add<components::NapoleonicDefenceComponent>(id);
            defence.tt = NapoleonicTroopType::Infantry;
            defence.f = NapoleonicFormation::Column;
        }
        add<components::BehaviourTreeComponent>(id);
        // A charge route needs the unit to have an Obstruction; without it findChargePath()
        // returns an empty route.
        add<components::ObstructionComponent>(id);
        add<components::CloseWeaponComponent>(id).weapon = closeWeapon();
        auto& mobility = add<components::MobilityComponent>(id);
        // All fighters point at the one movement ability owned by this battle; what differs
        // between them is the allowance below.
        mobility.ability = &land;
        mobility.movement = allowance;
        return id;
    }
    const staticmodel::WeaponSpec* closeWeapon()
    {
        // The tests call this again to build the combat they expect, so the prediction and the
        // expectation are worked out with the weapon of the same name.
        return weapons.load(mod().getEra() == staticmodel::Era::Ancient ? "spear" : "bayonet");
    }
    // Starts from an empty list and fresh services each time, so a test can change a component and
    // call again to see the effect.
    PossibleOrderList charges(uint32_t id)
    {
        PossibleOrderList out;
        addPossibleCharges(id, services(), out);
        return out;
    }
    PossibleOrderList melees(uint32_t id)
    {
        PossibleOrderList out;
        addPossibleMelees(id, services(), out);
        return out;
    }

    vdl::test::TableBehaviours behaviours;
    state::TurnRecords records;
    // It is given parts of the base battle, which are complete before this member is built. The
    // movement rules are attached to the world later, in the constructor's body, and so before any
    // test asks for a route.
    gamerules::LandMovementAbility land{entities, modFixture.mod.secondaryHexTerrains(), modFixture.mod.hexSideTerrains(),
        moves, positions, entityInfo, combat, modFixture.mod};
};

// Melee and charge orders each have their own getTarget(), so the type decides the cast. Whatever
// is not a melee is taken for a charge, so pass lists of these two kinds only. The order of the
// list is kept, which lets a test check the sorting.
std::vector<uint32_t> targetsOf(const PossibleOrderList& list)
{
    std::vector<uint32_t> ids;
    for (const auto& candidate : list)
        ids.push_back(candidate->order->getType() == OrderType::Melee
                ? static_cast<const MeleeOrder&>(*candidate->order).getTarget()
                : static_cast<const ChargeOrder&>(*candidate->order).getTarget());
    return ids;
}

// ---- Melee ----

// Without action points melee targets are found by the Ancient (or Space) defence.
TEST(Melee, EveryEnemyNextToTheUnitInIdentifierOrderWithTheRulesPrediction)
{
    CloseBattle battle("ancient");
    battle.fighter(10, 14, kBlue);
    // Unit 23 is created before 21, so the expected 21, 23 cannot simply be the order of creation.
    battle.fighter(23, 15, kRed);
    battle.fighter(21, 13, kRed);
    battle.fighter(22, 9, kBlue);  // a friend next to it
    battle.fighter(24, 17, kRed);  // three hexes away
    battle.unit(25, 8, kRed, 4);   // no defence the rules know
    // With the Obstruction in place, the missing defence is the difference that matters between
    // this neighbour and the ones attacked.
    battle.add<components::ObstructionComponent>(25);
    const PossibleOrderList list = battle.melees(10);
    EXPECT_EQ(targetsOf(list), (std::vector<uint32_t>{21, 23}));
    for (const auto& candidate : list) {
        const auto& melee = static_cast<const PossibleMelee&>(*candidate);
        const auto& order = static_cast<const MeleeOrder&>(*melee.order);
        // The expectation comes from the rules object itself, built with the attacker's own hex
        // 14, because a melee is fought from where the unit stands. The test thus checks that the
        // candidate carries the rule's numbers and not what those numbers are.
        const combat::AncientCloseCombat expected(10, order.getTarget(), battle.closeWeapon(), battle.context,
            battle.world->hexAt(14), false);
        EXPECT_FLOAT_EQ(melee.attackerHits, expected.expectedAttackerHits);
        EXPECT_FLOAT_EQ(melee.defenderHits, expected.expectedDefenderHits);
        // Without this, a prediction of zero on both sides would satisfy the comparisons above.
        EXPECT_GT(melee.attackerHits, 0.0f);
        // Without action points a melee costs nothing.
        EXPECT_EQ(order.getActionPointCost(), 0);
    }
}

TEST(Melee, AUnitThatFoughtFiredOrIsHeldOffersNone)
{
    struct Case {
        const char* what;
        void (*change)(CloseBattle&);
    };
    // Each change but the last two acts on the attacker or the turn; the tree refuses by listing
    // only moves, and the carrier case needs no entity 99, since having a parent is enough to take
    // the target out.
    const Case cases[] = {
        {"close attack made", [](CloseBattle& b) { b.get<components::CloseWeaponComponent>(10)->a = true; }},
        {"a ranged weapon fired",
            [](CloseBattle& b) {
                auto& weapons = b.add<components::RangedWeaponComponent>(10);
                weapons.links.resize(2);
                // The second weapon's shot already rules out a melee, although the first is
                // unused. A charge is judged differently: there the same shot does no harm.
                weapons.links[1].fired = true;
            }},
        {"immobilised", [](CloseBattle& b) { b.add<components::BuffComponent>(10).addBuff(staticmodel::BuffType::Immobilised, 1); }},
        {"ceasefire", [](CloseBattle& b) { b.get<components::TurnCounterComponent>(kCounter)->ceasefire = true; }},
        {"no close weapon", [](CloseBattle& b) { b.get<components::CloseWeaponComponent>(10)->weapon = nullptr; }},
        {"tree refuses melee", [](CloseBattle& b) { b.behaviours.kinds = {OrderType::Move}; }},
        {"target inside a carrier", [](CloseBattle& b) { b.add<components::ParentLinkComponent>(21).parent = 99; }},
    };
    for (const Case& c : cases) {
        CloseBattle battle("ancient");
        battle.fighter(10, 14, kBlue);
        battle.fighter(21, 15, kRed);
        // Exactly one melee before the change, so the empty list after it can be put down to that
        // change.
        ASSERT_EQ(battle.melees(10).size(), 1u);
        c.change(battle);
        EXPECT_TRUE(battle.melees(10).empty()) << c.what;
    }
}

TEST(Melee, TheCloseCombatOfAMeleeFollowsTheTargetsRules)
{
    CloseBattle battle;
    battle.fighter(10, 14, kBlue);
    battle.fighter(21, 15, kRed);
    battle.unit(22, 13, kRed, 4);
    battle.add<components::AncientDefenceComponent>(22);
    battle.unit(23, 9, kRed, 4);
    battle.add<components::SpaceDefenceComponent>(23);
    // This one has no defence at all, so no rules can be chosen for it and the result is null.
    battle.unit(24, 8, kRed, 4);

    // The attacker has a Napoleonic defence in all these calls, yet the rules change with the
    // target: 21 Napoleonic, 22 Ancient, 23 Space. The raw pointer is compared within the same
    // expression, while the temporary that owns the combat still exists.
    EXPECT_NE(dynamic_cast<combat::NapoleonicCloseCombat*>(MeleeOrder::createCloseCombat(MeleeOrder(10, 21), battle.context).get()), nullptr);
    EXPECT_NE(dynamic_cast<combat::AncientCloseCombat*>(MeleeOrder::createCloseCombat(MeleeOrder(10, 22), battle.context).get()), nullptr);
    EXPECT_NE(dynamic_cast<combat::SpaceCloseCombat*>(MeleeOrder::createCloseCombat(MeleeOrder(10, 23), battle.context).get()), nullptr);
    EXPECT_EQ(MeleeOrder::createCloseCombat(MeleeOrder(10, 24), battle.context), nullptr);
    // Against 21 the rules were found a moment ago, so the null that follows comes from the
    // missing close weapon.
    battle.get<components::CloseWeaponComponent>(10)->weapon = nullptr;
    EXPECT_EQ(MeleeOrder::createCloseCombat(MeleeOrder(10, 21), battle.context), nullptr);
}

// With action points (the sample mod): the cost, the side's two points, and the leader rules.
struct PointsMelee : ::testing::Test {
    PointsMelee()
    {
        bayonet.name = "bayonet";
        fixture.actionPoints(kBlue, 2);
        // Hexes 27 and 28 lie side by side in one row, so 10 has exactly one enemy to attack until
        // a test adds another.
        fighter(10, 27, kBlue);
        fighter(21, 28, kRed);
    }
    uint32_t fighter(uint32_t id, int hex, uint32_t side)
    {
        fixture.unit(id, hex, side);
        // The component keeps a pointer to the fixture's own weapon, so one spec serves all
        // fighters and has to live as long as they do.
        fixture.battle.add<components::CloseWeaponComponent>(id).weapon = &bayonet;
        fixture.battle.add<components::ObstructionComponent>(id);
        fixture.battle.add<components::HitPointsComponent>(id).c = 3;
        fixture.battle.add<components::MoralePointsComponent>(id);
        return id;
    }
    // The generator looks at the candidates already in the list, so a test can hand in earlier
    // ones. The texts returned cover only what was added behind them.
    std::vector<std::string> melees(const PossibleOrderList& before = {})
    {
        PossibleOrderList out = before;
        addPossibleMelees(10, fixture.services(), out);
        std::vector<std::string> texts;
        // Starting at the old size skips the orders handed in; with none handed in, this is the
        // whole list.
        for (size_t i = before.size(); i < out.size(); ++i)
            texts.push_back(out[i]->order->describe() + " costs " + std::to_string(out[i]->order->getActionPointCost()));
        return texts;
    }
    vdl::test::OrdersBattle fixture{8, 8};
    staticmodel::WeaponSpec bayonet;
};

TEST_F(PointsMelee, CostsTwoOrThreeWithALeaderAndNeedsTwoPoints)
{
    EXPECT_EQ(melees(), std::vector<std::string>{"Melee attack 21 with 10 costs 2"});
    // The link alone raises the cost from 2 to 3; no unit 40 is created. The side still has just
    // two points and the melee is offered all the same, so the condition is two points and not the
    // full cost.
    fixture.battle.add<components::ChildLinksComponent>(10).leader = 40;
    EXPECT_EQ(melees(), std::vector<std::string>{"Melee attack 21 with 10 costs 3"});
    // One point is below the two required, so nothing is offered.
    fixture.battle.entities.getSideActionPoints(kBlue)->points = 1;
    EXPECT_TRUE(melees().empty());
}

TEST_F(PointsMelee, ALeaderIsAttackedOnlyAloneAndWhereTheUnitCannotMove)
{
    fixture.battle.add<components::QualityComponent>(21).l = true;
    // With no earlier candidates in the list, no move into hex 28 is known and the lone leader can
    // be attacked.
    EXPECT_EQ(melees().size(), 1u);
    // A move into the leader's hex is on offer: the unit would rather move there.
    const PossibleOrderList withMove{std::make_shared<PossibleOrder>(std::make_shared<MoveOrder>(10, 28))};
    // The rule works on the list as it stands, so move candidates have to be added before the
    // melees; a move added later would not hold the attack back.
    EXPECT_TRUE(melees(withMove).empty());
    // A leader sharing its hex with a unit is never a melee target.
    fighter(22, 28, kRed);
    // Hex 28 now holds the leader and an ordinary unit, and the attack goes to the ordinary one.
    EXPECT_EQ(melees(), std::vector<std::string>{"Melee attack 22 with 10 costs 2"});
}

// The horse-and-musket close-combat rules weigh both sides' troops: a unit without a
// NapoleonicDefence of its own (a leader with a sabre) is offered no melee against a target those
// rules govern: they could not resolve it.
TEST_F(PointsMelee, NoHorseAndMusketMeleeWithoutADefenceOfItsOwn)
{
    struct Case {
        const char* what;
        bool attacker, target; // who has a NapoleonicDefence
        size_t offered;
    };
    // The target's defence decides which rules apply, so the only combination refused is a target
    // with the defence and an attacker without it. An attacker's defence on its own changes
    // nothing.
    const Case cases[] = {
        {"neither: no rules weigh it, the sample mod's leaders", false, false, 1},
        {"both", true, true, 1},
        {"the target only", false, true, 0},
        {"the attacker only", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [id, has] : {std::pair{10u, c.attacker}, std::pair{21u, c.target}}) {
            // All cases run on the same two units, so the defence given by the previous case is
            // taken away before the new one is set.
            fixture.battle.entities.removeComponent(id, ComponentType::NapoleonicDefence);
            if (has)
                fixture.battle.add<components::NapoleonicDefenceComponent>(id);
        }
        EXPECT_EQ(melees().size(), c.offered);
    }
}

// ---- Charge ----

TEST(Charge, FromEveryHexNextToAnEnemyFurtherAwayThanOneHex)
{
    CloseBattle battle;
    battle.fighter(10, 24, kBlue);
    battle.fighter(21, 28, kRed);
    battle.fighter(22, 25, kRed); // next to the start: a melee target, never charged
    const PossibleOrderList list = battle.charges(10);
    std::vector<int32_t> destinations;
    for (const auto& candidate : list) {
        const auto& charge = static_cast<const ChargeOrder&>(*candidate->order);
        // Each destination aims at 21; a candidate against 22, which stands next to the start,
        // would fail here.
        EXPECT_EQ(charge.getTarget(), 21u);
        EXPECT_EQ(charge.getTargetHex(), 28);
        // The destination is the hex the charge ends on, beside the enemy, and not the enemy's own
        // hex.
        EXPECT_EQ(battle.world->hexAt(charge.getDestination())->distanceTo(*battle.world->hexAt(28)), 1);
        destinations.push_back(charge.getDestination());
        const auto& values = static_cast<const PossibleCharge&>(*candidate);
        // The combat is built from the destination instead of hex 24, because the charge is fought
        // after the unit has arrived and the hex it attacks from counts.
        const combat::NapoleonicCloseCombat expected(10, 21, battle.weapons.load("bayonet"), battle.context,
            battle.world->hexAt(charge.getDestination()));
        EXPECT_FLOAT_EQ(values.attackerHits, expected.expectedAttackerHits);
        // For a charge the defender's figure is the one that includes its fire, whereas a melee
        // candidate uses expectedDefenderHits without it.
        EXPECT_FLOAT_EQ(values.defenderHits, expected.expectedDefenderHitsWithFire);
        // Any evasion value other than zero turns into the plain yes or no of the candidate.
        EXPECT_EQ(values.evades, expected.evasion != 0);
    }
    // In hex order, all four hexes next to the enemy that the unit reaches.
    EXPECT_EQ(destinations, (std::vector<int32_t>{22, 23, 27, 29}));
}

TEST(Charge, NotOfferedWhenTheUnitMovedFiredFirstFoughtOrIsHeld)
{
    struct Case {
        const char* what;
        void (*change)(CloseBattle&);
        bool offered;
    };
    // Most rows bar the charge, but the one where the second weapon has fired leaves it open. That
    // row also shows that this arrangement of units offers charges at all, which the rows
    // expecting none rely on.
    const Case cases[] = {
        {"moved", [](CloseBattle& b) { b.get<components::MobilityComponent>(10)->moved = components::MovedThisTurn::Normal; }, false},
        {"first weapon fired",
            [](CloseBattle& b) {
                auto& weapons = b.add<components::RangedWeaponComponent>(10);
                weapons.links.resize(2);
                // Entry 0 is the weapon that counts for a charge. Its shot closes the charge,
                // while the same mark on entry 1 in the next case does not.
                weapons.links[0].fired = true;
            },
            false},
        {"another weapon fired",
            [](CloseBattle& b) {
                auto& weapons = b.add<components::RangedWeaponComponent>(10);
                weapons.links.resize(2);
                weapons.links[1].fired = true;
            },
            true},
        {"close attack made", [](CloseBattle& b) { b.get<components::CloseWeaponComponent>(10)->a = true; }, false},
        {"crew stunned", [](CloseBattle& b) { b.add<components::BuffComponent>(10).addBuff(staticmodel::BuffType::CrewStunned, 1); }, false},
        {"finished", [](CloseBattle& b) { b.get<components::BehaviourTreeComponent>(10)->orderInProgress = true; }, false},
        {"ceasefire", [](CloseBattle& b) { b.get<components::TurnCounterComponent>(kCounter)->ceasefire = true; }, false},
        {"tree refuses charges", [](CloseBattle& b) { b.behaviours.kinds = {OrderType::Melee}; }, false},
        {"target unseen", [](CloseBattle& b) { b.get<components::SideComponent>(kBlue)->hexVisibility[28] = false; }, false},
        {"target beaten", [](CloseBattle& b) { b.get<components::HitPointsComponent>(21)->c = 0; }, false},
    };
    for (const Case& c : cases) {
        // A fresh battle for each row, since the changes are not undone.
        CloseBattle battle;
        battle.fighter(10, 24, kBlue);
        battle.fighter(21, 28, kRed);
        c.change(battle);
        // The case compares whether there is any charge, not how many; unlike the melee cases
        // there is no check before the change.
        EXPECT_EQ(!battle.charges(10).empty(), c.offered) << c.what;
    }
}

// The Napoleonic combat mod with "restrictedChargeMoves" set: a copy made for the test, found
// through the test data folder it points the fixture at.
struct RestrictedChargeMod {
    RestrictedChargeMod()
    {
        // Read before the variable is redirected at the end of this constructor; afterwards it
        // would name the copy instead of the source.
        const char* data = std::getenv("VANDREL_TEST_DATA");
        const std::filesystem::path from = std::string(data ? data : "tests/data/") + "combat-napoleonic";
        const std::filesystem::path to = folder.file("combat-napoleonic");
        std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
        std::string text = vdl::test::readWholeFile((to / "data/mod.json").string());
        const std::string era = "\"era\": \"Napoleonic\",";
        // The era line has to appear in the mod file exactly as written above. If it does not,
        // find() returns npos and replace() throws, so a changed layout stops the test instead of
        // leaving the mod unrestricted.
        text.replace(text.find(era), era.size(), era + " \"restrictedChargeMoves\": true,");
        // The stream is a temporary and is closed at the end of the statement, so the file is
        // complete before a battle reads it.
        std::ofstream((to / "data/mod.json").string()) << text;
        // From here on the test data folder contains this one mod, so a battle of another family
        // could not be loaded while the object lives.
        environment.set("VANDREL_TEST_DATA", folder.path());
    }
    // Members are destroyed in reverse order, so the environment goes first and the variable no
    // longer points at the folder when that is removed.
    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment environment;
};

TEST(Charge, RestrictedMovesKeepOnlyRoutesNoLongerThanTheStraightWayToTheNearestHex)
{
    // Must be created before the battle, whose constructor loads the mod through the redirected
    // variable.
    RestrictedChargeMod restricted;
    CloseBattle battle;
    // Confirms that the edited copy is the mod in use. With the ordinary one, four destinations
    // would be expected below.
    ASSERT_TRUE(battle.mod().restrictedChargeMoves());
    battle.fighter(10, 24, kBlue);
    battle.fighter(21, 28, kRed);
    // Hex 27 is three hexes away and reached in three steps; the other hexes next to the enemy
    // (22, 23, 29) take longer routes and are dropped.
    std::vector<int32_t> destinations;
    for (const auto& candidate : battle.charges(10))
        destinations.push_back(static_cast<const ChargeOrder&>(*candidate->order).getDestination());
    EXPECT_EQ(destinations, std::vector<int32_t>{27});
}

TEST(Charge, NoneWithoutAHorseAndMusketDefenceOfItsOwn)
{
    CloseBattle battle;
    battle.fighter(10, 24, kBlue);
    battle.fighter(21, 28, kRed);
    // The unit keeps its bayonet, its movement and its Obstruction, so the defence is the one
    // thing missing compared with a unit that can charge.
    battle.entities.removeComponent(10, ComponentType::NapoleonicDefence);
    // Capturing starts after the setup, so the count covers what the generator logs and nothing
    // from building the battle.
    vdl::test::LogCapture log;
    EXPECT_TRUE(battle.charges(10).empty());
    EXPECT_EQ(log.warnings(), 0) << "the rules were not asked";
}

TEST(Charge, AGeneralStandingAloneIsNotCharged)
{
    CloseBattle battle;
    battle.fighter(10, 24, kBlue);
    battle.fighter(21, 28, kRed);
    // The last argument marks 21 as the general. No other unit shares hex 28, so no charge goes to
    // that hex at all.
    battle.quality(21, components::TroopQuality::Average, true);
    EXPECT_TRUE(battle.charges(10).empty());
}

TEST(Charge, NeverWithActionPoints)
{
    // This fixture runs on the sample mod, which has action points, unlike the combat mod behind
    // CloseBattle.
    vdl::test::OrdersBattle fixture(8, 8);
    fixture.unit(10, 0, kBlue);
    fixture.battle.add<components::MobilityComponent>(10);
    fixture.battle.add<components::CloseWeaponComponent>(10);
    // Three hexes from the unit, so the enemy is not left out for standing next to it, which would
    // make it a melee target.
    fixture.unit(21, 3, kRed);
    fixture.battle.add<components::HitPointsComponent>(21).c = 3;
    fixture.battle.add<components::NapoleonicDefenceComponent>(21);
    PossibleOrderList out;
    addPossibleCharges(10, fixture.services(), out);
    EXPECT_TRUE(out.empty());
}

TEST(Charge, TheRouteRunsFromTheStartToTheDestinationOnlyWhereTheChargeCanGo)
{
    CloseBattle battle;
    battle.fighter(10, 24, kBlue);
    battle.fighter(21, 28, kRed);
    for (const auto& candidate : battle.charges(10)) {
        const auto& charge = static_cast<const ChargeOrder&>(*candidate->order);
        std::vector<const staticmodel::Hex*> route;
        ChargeOrder::findChargePath(route, 10, charge.getDestination(), battle.entities, *battle.world, battle.mod(), battle.entityInfo);
        // Fatal on failure, because front() and back() on an empty route would be undefined. The
        // start and a different destination make two hexes the least a route can have.
        ASSERT_GE(route.size(), 2u) << charge.describe();
        EXPECT_EQ(route.front()->index(), 24);
        EXPECT_EQ(route.back()->index(), charge.getDestination());
        // Each hex must adjoin the one before, so the route lists every step and leaves no gaps.
        for (size_t i = 1; i < route.size(); ++i)
            EXPECT_EQ(route[i - 1]->distanceTo(*route[i]), 1) << charge.describe();
    }
    // Three ways to have no route: 24 is the hex the unit already stands on, and -1 and 999 are
    // outside the map, whose 30 hexes run from 0 to 29. The result is an empty route, not an
    // error.
    for (const int32_t unreachable : {24, -1, 999}) {
        std::vector<const staticmodel::Hex*> route;
        ChargeOrder::findChargePath(route, 10, unreachable, battle.entities, *battle.world, battle.mod(), battle.entityInfo);
        EXPECT_TRUE(route.empty()) << unreachable;
    }
    // Beyond the unit's allowance.
    battle.get<components::MobilityComponent>(10)->movement = 1.0f;
    std::vector<const staticmodel::Hex*> far;
    ChargeOrder::findChargePath(far, 10, 27, battle.entities, *battle.world, battle.mod(), battle.entityInfo);
    EXPECT_TRUE(far.empty());
    // Put back so that the next check fails for the missing Obstruction and not for the short
    // allowance.
    battle.get<components::MobilityComponent>(10)->movement = 6.0f;
    // Without an Obstruction there is no charge route at all.
    battle.entities.removeComponent(10, ComponentType::Obstruction);
    std::vector<const staticmodel::Hex*> route;
    ChargeOrder::findChargePath(route, 10, 27, battle.entities, *battle.world, battle.mod(), battle.entityInfo);
    EXPECT_TRUE(route.empty());
}

TEST(Charge, TheCloseCombatFollowsTheChargingUnitsRulesFromTheDestination)
{
    CloseBattle battle;
    battle.fighter(10, 24, kBlue);
    battle.fighter(21, 28, kRed);
    // The arguments are the unit, the destination, the target's hex and the target, so this charge
    // is fought from 27 against 21 on 28.
    const ChargeOrder charge(10, 27, 28, 21);
    auto fight = ChargeOrder::createCloseCombat(charge, battle.context);
    const auto* napoleonic = dynamic_cast<const combat::NapoleonicCloseCombat*>(fight.get());
    ASSERT_NE(napoleonic, nullptr);
    // Built by hand with hex 27 as the attacker's place. A combat worked out from the start hex 24
    // would not be the one wanted here.
    const combat::NapoleonicCloseCombat fromDestination(10, 21, battle.weapons.load("bayonet"), battle.context, battle.world->hexAt(27));
    EXPECT_FLOAT_EQ(napoleonic->expectedAttackerHits, fromDestination.expectedAttackerHits);
    // A destination off the map (a forged step) predicts nothing rather than failing.
    const auto nowhere = ChargeOrder::createCloseCombat(ChargeOrder(10, -1, 28, 21), battle.context);
    // The object exists even without a hex to fight from, so a caller must look at its figures and
    // cannot take a null check as proof that the destination was valid.
    ASSERT_NE(nowhere, nullptr);
    EXPECT_FLOAT_EQ(static_cast<const combat::NapoleonicCloseCombat&>(*nowhere).expectedAttackerHits, 0.0f);

    // An attacker of the Ancient family charges by the Ancient rules; one of no family fights by
    // the Space rules with its weapon, and not at all without one.
    battle.unit(11, 12, kBlue, 4);
    // The target still has a Napoleonic defence, yet the Ancient rules are chosen. A charge goes
    // by the charging unit's family, the reverse of a melee, which goes by the target's.
    battle.add<components::AncientDefenceComponent>(11);
    battle.add<components::CloseWeaponComponent>(11).weapon = battle.weapons.load("bayonet");
    EXPECT_NE(dynamic_cast<combat::AncientCloseCombat*>(ChargeOrder::createCloseCombat(ChargeOrder(11, 13, 14, 21), battle.context).get()), nullptr);
    battle.unit(12, 18, kBlue, 4);
    // Unit 12 gets no defence, so it falls through to the Space rules. The reference is kept to
    // take the weapon away from the same unit afterwards.
    auto& close = battle.add<components::CloseWeaponComponent>(12);
    close.weapon = battle.weapons.load("bayonet");
    EXPECT_NE(dynamic_cast<combat::SpaceCloseCombat*>(ChargeOrder::createCloseCombat(ChargeOrder(12, 19, 20, 21), battle.context).get()), nullptr);
    close.weapon = nullptr;
    EXPECT_EQ(ChargeOrder::createCloseCombat(ChargeOrder(12, 19, 20, 21), battle.context), nullptr);
}

// ---- Units with ranged targets, and how far a unit is through its turn ----

struct ShootingBattle : CloseBattle {
    // A fighter with a musket as well, so it has both a close and a ranged weapon and can be
    // tested for having used either.
    uint32_t shooter(uint32_t id, int hex, uint32_t side)
    {
        fighter(id, hex, side);
        rangedWeapon(id, "musket");
        return id;
    }
    OrderServices shootingServices()
    {
        // The bundle of the base battle with the combat factory added, which the queries about
        // ranged targets are given on top of the combat context.
        OrderServices bundle = services();
        bundle.combatFactory = &factory;
        return bundle;
    }
    // The search adds to the set it is given, so each call starts with an empty one and reflects
    // the battle at that moment.
    std::set<uint32_t> withTargets()
    {
        std::set<uint32_t> units;
        findUnitsWithRangedTargets(units, shootingServices());
        return units;
    }
    // The states run from 0 for a fresh unit through 1 for one partly used to 2 for one that has
    // finished.
    int32_t activity(uint32_t id) { return getActivityState(id, shootingServices()); }
    // Dereferences without a check, so it is meant for units made by fighter() or shooter(), which
    // have the component.
    components::MobilityComponent& mobility(uint32_t id) { return *get<components::MobilityComponent>(id); }
    combat::CombatFactory factory{context};
};

TEST(RangedTargets, ThePhasingSidesUnitsWithAShotWorthTaking)
{
    struct Case {
        const char* what;
        void (*change)(ShootingBattle&);
        std::set<uint32_t> expected;
    };
    // Red 21 is armed and has blue 10 in range as well, but is missing from the first result
    // because only the side whose turn it is gets reported. A normal move keeps the musket usable;
    // a strategic one does not.
    const Case cases[] = {
        {"both sides armed, blue phasing", [](ShootingBattle&) {}, {10}},
        {"moved, the musket fires on the move",
            [](ShootingBattle& b) { b.mobility(10).moved = components::MovedThisTurn::Normal; }, {10}},
        {"moved strategically", [](ShootingBattle& b) { b.mobility(10).moved = components::MovedThisTurn::Strategic; }, {}},
        {"fired already", [](ShootingBattle& b) { b.get<components::RangedWeaponComponent>(10)->links[0].fired = true; }, {}},
        {"fought in close combat", [](ShootingBattle& b) { b.get<components::CloseWeaponComponent>(10)->a = true; }, {}},
        {"the enemy out of range", [](ShootingBattle& b) { b.moveTo(21, 17); }, {}},
        {"ceasefire", [](ShootingBattle& b) { b.get<components::TurnCounterComponent>(kCounter)->ceasefire = true; }, {}},
    };
    for (const Case& c : cases) {
        ShootingBattle battle;
        battle.shooter(10, 14, kBlue);
        // Two hexes from blue 10 and within the musket's range. Moving the unit to 17 makes it
        // three, which is already too far.
        battle.shooter(21, 16, kRed);
        c.change(battle);
        EXPECT_EQ(battle.withTargets(), c.expected) << c.what;
    }
}

// The targets are read once for all the units asked about: each unit still finds its own enemies,
// and what the side may not shoot at stays out for every unit. Blue 10 has red 21 in range, blue
// 11 has red 22 (a unit without a ranged weapon) in range; neither is in range of the other.
TEST(RangedTargets, EachUnitOfTheSideIsJudgedAgainstItsOwnTargets)
{
    struct Case {
        const char* what;
        void (*change)(ShootingBattle&);
        std::set<uint32_t> expected;
    };
    // The rows remove one unit's target and leave the other's alone, so a result with both or
    // neither would show that the units are not judged apart. With red phasing, 22 is absent
    // because it has no ranged weapon to fire.
    const Case cases[] = {
        {"each with its own enemy", [](ShootingBattle&) {}, {10, 11}},
        {"the second one's enemy out of its range", [](ShootingBattle& b) { b.moveTo(22, 4); }, {10}},
        {"the second one's enemy unseen by blue",
            [](ShootingBattle& b) { b.get<components::SideComponent>(kBlue)->hexVisibility[24] = false; }, {10}},
        {"the first one's enemy unseen by blue",
            [](ShootingBattle& b) { b.get<components::SideComponent>(kBlue)->hexVisibility[16] = false; }, {11}},
        {"the second one's enemy carried inside another",
            [](ShootingBattle& b) { b.add<components::ParentLinkComponent>(22).parent = 21; }, {10}},
        {"the second one's enemy gone over to blue",
            [](ShootingBattle& b) { b.get<components::AllegianceComponent>(22)->side = kBlue; }, {10}},
        {"the first one fired already",
            [](ShootingBattle& b) { b.get<components::RangedWeaponComponent>(10)->links[0].fired = true; }, {11}},
        {"red phasing", [](ShootingBattle& b) { b.get<components::TurnCounterComponent>(kCounter)->phasingSide = kRed; }, {21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShootingBattle battle;
        battle.shooter(10, 14, kBlue);
        battle.shooter(11, 26, kBlue);
        battle.shooter(21, 16, kRed);
        // A fighter and not a shooter: it serves as the target of 11 and cannot appear in a result
        // itself.
        battle.fighter(22, 24, kRed);
        c.change(battle);
        EXPECT_EQ(battle.withTargets(), c.expected);
        // The same answer as each unit's own candidates give.
        std::set<uint32_t> oneByOne;
        // The three units with a musket, asked one at a time. This checks the shared reading of
        // the targets against the generator that works for a single unit.
        for (const uint32_t id : {10u, 11u, 21u}) {
            // The side is read after the change, so the red-phasing row skips 10 and 11 here and
            // asks 21 alone.
            if (battle.get<components::AllegianceComponent>(id)->side != battle.get<components::TurnCounterComponent>(kCounter)->phasingSide)
                continue;
            PossibleOrderList out;
            addPossibleRangedAttacks(id, battle.shootingServices(), out);
            // A candidate counts only if it promises some result; a shot with an expected result
            // of zero does not make its unit one with a target.
            for (const auto& candidate : out)
                if (static_cast<const PossibleRangedAttack&>(*candidate).expectedResult > 0.0f)
                    oneByOne.insert(id);
        }
        EXPECT_EQ(oneByOne, c.expected);
    }
}

TEST(RangedTargets, ActivityStateFreshPartlyUsedOrFinished)
{
    ShootingBattle battle;
    battle.shooter(10, 14, kBlue);
    battle.shooter(21, 16, kRed);
    // Nothing used yet: the unit has not moved and its musket is loaded.
    EXPECT_EQ(battle.activity(10), 0);
    // Moved with the musket still loaded and an enemy in range: partly used.
    battle.mobility(10).moved = components::MovedThisTurn::Normal;
    EXPECT_EQ(battle.activity(10), 1);
    // No target left for it: finished.
    battle.moveTo(21, 17);
    // The musket is still unfired, but at three hexes there is nothing for it to hit, so the unit
    // that has moved has nothing left to do.
    EXPECT_EQ(battle.activity(10), 2);
    // Every weapon fired: finished.
    battle.moveTo(21, 16);
    // Red is back in range, so this time it is the spent weapon and not the lack of a target that
    // finishes the unit.
    battle.get<components::RangedWeaponComponent>(10)->links[0].fired = true;
    EXPECT_EQ(battle.activity(10), 2);
    // Without a behaviour tree a unit counts as finished.
    battle.unit(11, 2, kBlue, 4);
    // Made with unit() and not fighter(), which is why it has no behaviour tree.
    EXPECT_EQ(battle.activity(11), 2);

    // A unit that can change form: moved with one of two weapons fired is partly used whatever
    // targets there are.
    ShootingBattle morphing;
    morphing.shooter(10, 14, kBlue);
    morphing.add<components::MorphableComponent>(10);
    auto& weapons = *morphing.get<components::RangedWeaponComponent>(10);
    // A copy of the first entry gives the unit two muskets, of which the next line marks just the
    // second as fired.
    weapons.links.push_back(weapons.links[0]);
    weapons.links[1].fired = true;
    morphing.mobility(10).moved = components::MovedThisTurn::Normal;
    // There is no enemy in this battle at all, so a unit without the Morphable component would
    // have no target to keep it from counting as finished.
    EXPECT_EQ(morphing.activity(10), 1);
}

// ---- The rules object of a ranged attack ----

TEST(RangedAttackCombat, ChosenByTheTargetsDefenceAsTheCombatFactoryDoes)
{
    CloseBattle battle;
    battle.fighter(10, 14, kBlue);
    battle.rangedWeapon(10, "musket");
    const staticmodel::RangedWeaponSpec* musket = battle.weapons.get("musket");
    struct Case {
        const char* defence;
        ComponentType type;
        // A pointer, because type_info objects cannot be copied; they last for the whole program,
        // so their addresses may be kept in a table.
        const std::type_info* rules; // null: no rules object
    };
    // The rules do not map one to one to the defences: fire at an Ancient defence is resolved by
    // the Napoleonic combat. The last row names Position because that matches no branch below, so
    // its unit gets no defence.
    const Case cases[] = {
        {"tank", ComponentType::TankDefence, &typeid(combat::TankCombat)},
        {"napoleonic", ComponentType::NapoleonicDefence, &typeid(combat::NapoleonicCombat)},
        {"ancient", ComponentType::AncientDefence, &typeid(combat::NapoleonicCombat)},
        {"space", ComponentType::SpaceDefence, &typeid(combat::SpaceCombat)},
        {"none", ComponentType::Position, nullptr},
    };
    // Each case gets a new unit under the next identifier, so a target has one defence at most and
    // nothing remains from the case before.
    uint32_t target = 30;
    for (const Case& c : cases) {
        battle.unit(target, 16, kRed, 4);
        // The component class is a template argument and has to be known when compiling, so the
        // type held in the row is turned into a call by hand. A new defence in the table needs a
        // branch here too.
        if (c.type == ComponentType::TankDefence)
            battle.add<components::TankDefenceComponent>(target);
        else if (c.type == ComponentType::NapoleonicDefence)
            battle.add<components::NapoleonicDefenceComponent>(target);
        else if (c.type == ComponentType::AncientDefence)
            battle.add<components::AncientDefenceComponent>(target);
        else if (c.type == ComponentType::SpaceDefence)
            battle.add<components::SpaceDefenceComponent>(target);
        const RangedAttackOrder order(10, 10, target, 0, musket);
        const auto rules = order.createCombat(battle.context);
        if (c.rules == nullptr) {
            EXPECT_EQ(rules, nullptr) << c.defence;
        } else {
            ASSERT_NE(rules, nullptr) << c.defence;
            // Applied to a reference, typeid gives the class of the object actually made.
            // Comparing it is stricter than a dynamic_cast, which would also accept a derived
            // class.
            const auto& made = *rules;
            EXPECT_TRUE(typeid(made) == *c.rules) << c.defence;
        }
        ++target;
    }
}

TEST(RangedAttackCombat, FireTeamsFightASpaceDefenceByTheModernRule)
{
    // With the modern mod and a rifle, the Space defence leads to a different class than in the
    // test above, where a musket fired at the same kind of defence gave SpaceCombat. The defence
    // alone therefore does not settle the rules.
    CloseBattle battle("modern");
    battle.unit(10, 14, kBlue, 4);
    battle.rangedWeapon(10, "rifle");
    battle.unit(21, 16, kRed, 4);
    battle.add<components::SpaceDefenceComponent>(21);
    const auto rules = RangedAttackOrder(10, 10, 21, 0, battle.weapons.get("rifle")).createCombat(battle.context);
    ASSERT_NE(rules, nullptr);
    const auto& made = *rules;
    EXPECT_TRUE(typeid(made) == typeid(combat::ModernCombat));
}

} // namespace
