// Fire that is not a plain attack order, driven through trees on the rules test map: a turret aims
// before its shot, a watching unit keeps firing at the enemy it engaged, a line gives a charge a
// volley once the charger is close, and a bomber releases over its target and goes home.
#include "game/behaviours/ActionFixture.h"
#include "game/behaviours/MorphFixture.h"

#include "behaviours/FireSupportActions.h"
#include "behaviours/NodeDataAccess.h"
#include "behaviours/SystemServices.h"
#include "components/HitPointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/BattleLogSink.h"
#include "gamerules/LineOfSight.h"
#include "components/MorphableComponent.h"
#include "utils/StringPool.h"
#include "orders/AttackHexOrder.h"
#include "orders/ChargeOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/WeaponSpec.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <cmath>

namespace behaviours {
namespace fire_support_test {

using scripting::EventTypeId;
using vdl::test::ActionBattle;

using vdl::test::kBlue;
using vdl::test::kRed;

// Gives the entity one link per weapon, in the order listed, so a weapon's place in the list is
// its index in a fire request. The links keep plain pointers: the specs have to stay alive for as
// long as the battle uses them.
components::RangedWeaponComponent& armWith(
    ActionBattle& battle, state::EntityID id, std::initializer_list<const staticmodel::RangedWeaponSpec*> weapons)
{
    auto& component = battle.add<components::RangedWeaponComponent>(id);
    for (const auto* weapon : weapons) {
        components::RangedWeaponLink link;
        link.weapon = weapon;
        component.links.push_back(link);
    }
    return component;
}

// A tank hull on 44 facing east with a turret (its first permanent part) carrying the gun.
struct TankBattle {
    static constexpr state::EntityID kTank = 10, kTurret = 11, kEnemy = 20;

    // With gunInTurret false the turret carries the other weapon while the order still asks for
    // the gun, so no turret matches.
    explicit TankBattle(bool gunInTurret = true)
    {
        gun.name = "gun";
        other.name = "other";
        battle.unitAt(kTank, 44, kBlue);
        battle.add<components::FacingComponent>(kTank).direction = {1.0f, 0.0f};
        components::ChildLink link;
        link.entity = kTurret;
        battle.add<components::ChildLinksComponent>(kTank).links.push_back(link);
        // The turret is an entity of its own with its own position and facing. It starts on the
        // hull's hex, looking the same way, so it still has to turn towards the enemy.
        battle.placeAt(kTurret, 44);
        battle.add<components::FacingComponent>(kTurret).direction = {1.0f, 0.0f};
        armWith(battle, kTurret, {gunInTurret ? &gun : &other});
        battle.unitAt(kEnemy, 14, kRed);
        battle.give(kTank, battle.tree("tank"));
        // The order names both the tank that attacks and the turret that fires, as well as the
        // weapon; the shot later has the turret as its firer.
        battle.order(kTank, std::make_shared<orders::RangedAttackOrder>(kTank, kTurret, kEnemy, 0, &gun));
    }
    // Declared before the battle and so destroyed after it: the links and the order point to these
    // specs.
    staticmodel::RangedWeaponSpec gun;
    staticmodel::RangedWeaponSpec other;
    ActionBattle battle;
};

TEST(FireSupportTest, ATurretTurnsOntoTheTargetBeforeItsGunFires)
{
    TankBattle tank;
    auto& battle = tank.battle;
    // The order is announced and the turret is asked to turn in the same tick, but no shot may be
    // requested until it is on target.
    ASSERT_EQ(battle.tick(TankBattle::kTank), NodeResult::Running);
    const auto ordered = battle.firedOf(EventTypeId::AttackOrdered);
    ASSERT_EQ(ordered.size(), 1u);
    EXPECT_EQ(ordered[0].unsignedAt(1), TankBattle::kEnemy);
    // The wanted turret direction is given relative to the hull, whose forward is +y.
    ASSERT_EQ(battle.requests.turretRequests.count, 1u);
    const TurretRequest& request = battle.requests.turretRequests[0];
    EXPECT_EQ(request.mount, 0);
    const ax::Vec2 d = (battle.centre(14) - battle.centre(44)).getNormalized();
    // The hull faces east, so going over to its frame is a quarter turn to the left: (x, y)
    // becomes (-y, x). A target due east, (1, 0), would give (0, 1), which is straight ahead.
    EXPECT_NEAR(request.x, -d.y, 1e-5f);
    EXPECT_NEAR(request.y, d.x, 1e-5f);
    EXPECT_TRUE(battle.requests.shotRequests.count == 0);
    // Carries out the turret request; one step is enough to bring the gun onto the target.
    battle.moveStep();

    // Aimed: the attack node fires the turret's gun at once (no animation to wait for).
    EXPECT_EQ(battle.tick(TankBattle::kTank), NodeResult::Succeeded);
    ASSERT_EQ(battle.requests.shotRequests.count, 1u);
    EXPECT_EQ(battle.requests.shotRequests[0].firer, TankBattle::kTurret);
    EXPECT_EQ(battle.requests.shotRequests[0].target, TankBattle::kEnemy);
    EXPECT_EQ(battle.requests.shotRequests[0].weapon, &tank.gun);
    // The order is used up with the shot, so a further tick does not fire again.
    EXPECT_FALSE(battle.treeOf(TankBattle::kTank).currentOrder);
}

TEST(FireSupportTest, NoTurretCarryingTheWeaponDropsTheAttack)
{
    TankBattle tank(false);
    auto& battle = tank.battle;
    vdl::test::LogCapture log;
    EXPECT_EQ(battle.tick(TankBattle::kTank), NodeResult::Failed);
    EXPECT_TRUE(log.contains("AimTurretAction: 10 lacks a turret with the required weapon"));
    EXPECT_EQ(battle.requests.turretRequests.count, 0u);
    EXPECT_EQ(battle.requests.shotRequests.count, 0u);
    // The failed attack takes the order with it. If it stayed, the tank would look for the missing
    // turret again on each tick.
    EXPECT_FALSE(battle.treeOf(TankBattle::kTank).currentOrder);
}

// The battle log's overwatch marks.
struct OverwatchLog final : gamerules::BattleLogSink {
    void logOrder(const orders::Order&, uint32_t, bool) override {}
    void logRangedAttack(const combat::RangedCombat&) override {}
    // Counts the marks, so a test can tell one engagement from several; the other log calls are
    // ignored.
    void markOverwatchAttack() override { ++marks; }
    void logRandomValues(const replay::RandomValuesRecord&) override {}
    bool isExiting() const override { return false; }
    int marks = 0;
};

// Builds a small set of mod rules as JSON. The extra text goes directly behind the opening brace,
// in front of the first fixed key, so unless it is empty it has to be whole members and end with a
// comma of its own, for example "overwatchProbabilityThreshold": 0, with the comma included.
std::string modText(const std::string& era, const std::string& extra = "")
{
    return R"({)" + extra + R"(
  "hexterrains": [{"tilename":"open"},{"tilename":"beach"},{"tilename":"water"},{"tilename":"x"},{"tilename":"y"}],
  "interpenetrationtypes": {"foot": {"moving": ["foot"], "movingNoStop": []}},
  "secondaryhexterrains": {}, "hexsideterrains": {}, "hillheight": 0.5,
  "physicsgroundscale": 1, "accelerationduetogravity": 9.8,
  "generaluifont": "ui.ttf", "hitpointsfont": "hp.ttf", "hitpointsfontsize": 15, "era": ")" + era + R"(",
  "campaigns": [], "achievements": {"aiUnitsDestroyed": [], "aiDestroyedNoLoss": [], "completedScenariosHard": []},
  "rdns": "org.example.test", "hudWindows": []
})";
}

// The same battle runs under two eras. A missed shot of the watcher starts the engagement; under
// WW2 the same event leaves the unit with nothing to do. The Modern run goes on through turning,
// firing, ending and the conditions for engaging again.
TEST(FireSupportTest, OverwatchKeepsFiringAtTheEnemyItEngagedUnderTheModernRulesOnly)
{
    constexpr state::EntityID kWatcher = 10, kMover = 20, kCounter = 99;
    for (const char* era : {"Modern", "WW2"}) {
        SCOPED_TRACE(era);
        const bool modern = std::string(era) == "Modern";
        ActionBattle battle;
        vdl::test::ModText text(modText(era));
        vdl::test::ModFixture rules(text.path());
        OverwatchLog log;
        battle.nodeServices.use(rules.mod);
        battle.nodeServices.use(log);
        // The mover belongs to the red side, and overwatch after a shot is meant for enemies of
        // the phasing side. The end of the test switches this field to show the difference.
        battle.add<components::TurnCounterComponent>(kCounter).phasingSide = kRed;
        staticmodel::RangedWeaponSpec rifle;
        rifle.name = "rifle";
        staticmodel::RangedWeaponSpec launcher;
        launcher.name = "launcher";
        battle.unitAt(kWatcher, 44, kBlue);
        battle.add<components::FacingComponent>(kWatcher).direction = {1.0f, 0.0f};
        // Index 0 is the rifle and index 1 the launcher; the weapon index of the shot is checked
        // against this order.
        armWith(battle, kWatcher, {&rifle, &launcher});
        battle.unitAt(kMover, 14, kRed);
        battle.add<components::HitPointsComponent>(kMover).c = 3;
        battle.add<components::SpaceDefenceComponent>(kMover);
        battle.give(kWatcher, battle.tree("tank"));
        EXPECT_EQ(battle.tick(kWatcher), NodeResult::Failed) << "nothing to watch for";

        // Its own shot missed the moving enemy: it engages it again.
        battle.events.fire(scripting::EventData::make(EventTypeId::Miss, kWatcher, kMover, uint32_t{0}, std::string("rifle")));
        if (!modern) {
            EXPECT_EQ(battle.tick(kWatcher), NodeResult::Failed);
            continue;
        }
        // The reference is kept for the rest of the run. The node resets this record in place, so
        // later checks read its present state, with -1 standing for no target.
        const auto& data = *findDataByType<OverwatchFireActionData>(battle.treeOf(kWatcher), NodeType::OverwatchFire);
        EXPECT_EQ(data.target, static_cast<int32_t>(kMover));
        EXPECT_EQ(data.targetHex, 14);
        EXPECT_EQ(data.firer, static_cast<int32_t>(kWatcher));

        // It turns towards the target's hex first, fast.
        int turns = 0;
        // The number of steps to turn is left open. The limit of 40 keeps a watcher that never
        // fires from hanging the test, and the count after the loop reports it.
        while (battle.requests.shotRequests.count == 0 && turns++ < 40) {
            ASSERT_EQ(battle.tick(kWatcher), NodeResult::Running);
            // The step that fires need not ask for a turn, so the rate is checked only when there
            // is a request.
            if (battle.requests.facingRequests.count == 1) {
                EXPECT_FLOAT_EQ(battle.requests.facingRequests[0].turnRate, 48.0f);
            }
            battle.moveStep();
        }
        ASSERT_EQ(battle.requests.shotRequests.count, 1u);
        const RangedFireRequest shot = battle.requests.shotRequests[0];
        EXPECT_EQ(shot.target, kMover);
        // The event that started the engagement named the rifle, but the choice of weapon does not
        // follow it.
        EXPECT_EQ(shot.weaponIndex, 1u); // the last weapon that has not fired
        EXPECT_EQ(shot.weapon, &launcher);
        EXPECT_EQ(shot.instant, 1);
        // One engagement leaves one mark, however many ticks the turn took.
        EXPECT_EQ(log.marks, 1);
        // Emptied so that the zero count further down shows that the remaining ticks add no second
        // shot.
        battle.requests.shotRequests.clear();
        // Two more ticks: running, then done.
        EXPECT_EQ(battle.tick(kWatcher), NodeResult::Running);
        EXPECT_EQ(battle.tick(kWatcher), NodeResult::Succeeded);
        // The engagement is over and its target forgotten, so the node is back to having nothing
        // to watch for.
        EXPECT_EQ(battle.tick(kWatcher), NodeResult::Failed);
        EXPECT_EQ(battle.requests.shotRequests.count, 0u);

        // A hit that was not the primary one does not re-engage; a primary hit does.
        auto hit = [&](uint32_t primary) {
            // The next to last argument before the closing -1 is the primary flag; the rest stays
            // the same, so the outcome of the calls below depends on this flag and the phasing
            // side.
            battle.events.fire(scripting::EventData::make(EventTypeId::Hit, kWatcher, kMover, std::string("launcher"),
                int32_t{0}, uint32_t{0}, uint32_t{0}, 0.0f, 0.0f, 0.0f, primary, int32_t{-1}));
        };
        hit(0);
        EXPECT_EQ(data.target, -1);
        // An enemy of a side that is not phasing is left alone.
        battle.entities.getComponent<components::TurnCounterComponent>(kCounter)->phasingSide = kBlue;
        hit(1);
        EXPECT_EQ(data.target, -1);
        battle.entities.getComponent<components::TurnCounterComponent>(kCounter)->phasingSide = kRed;
        hit(1);
        EXPECT_EQ(data.target, static_cast<int32_t>(kMover));
    }
}

// Here the engagement starts with a movement check instead of a shot of the watcher's own. It
// takes two things: a clear line of sight, and a chance of hurting the enemy that reaches the
// mod's threshold.
TEST(FireSupportTest, AnEnemyMovingInViewDrawsOverwatchWhenTheModsThresholdAllowsIt)
{
    constexpr state::EntityID kWatcher = 10, kMover = 20;
    struct Case {
        const char* why;
        int32_t watcherHex;
        int32_t moverHex;
        // Kept as text because it is pasted into the JSON. A threshold of 0 is met by any chance,
        // while 2 is out of reach, since a probability never exceeds 1.
        const char* threshold; // the mod's; its default is 0.25
        bool engages;
    };
    const Case cases[] = {
        {"in view, and any chance of hurting it is enough", 44, 14, "0", true},
        {"in view, but no chance is enough", 44, 14, "2", false},
        {"behind the hill", 26, 48, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        // The appended comma separates this member from the fixed ones that modText puts after it.
        vdl::test::ModText text(modText("Modern", std::string(R"("overwatchProbabilityThreshold": )") + c.threshold + ","));
        vdl::test::ModFixture rules(text.path());
        OverwatchLog log;
        battle.nodeServices.use(rules.mod);
        battle.nodeServices.use(log);
        staticmodel::RangedWeaponSpec rifle;
        rifle.name = "rifle";
        battle.unitAt(kWatcher, c.watcherHex, kBlue);
        battle.add<components::FacingComponent>(kWatcher).direction = {1.0f, 0.0f};
        armWith(battle, kWatcher, {&rifle});
        battle.unitAt(kMover, c.moverHex, kRed);
        battle.add<components::HitPointsComponent>(kMover).c = 3;
        battle.add<components::SpaceDefenceComponent>(kMover);
        battle.give(kWatcher, battle.tree("tank"));
        {
            // The rule is held in a block of its own, so it is gone again before the event makes
            // the node do its own check.
            gamerules::ScopedLineOfSightRule rule(rules.mod, *battle.world, battle.entities, battle.positions,
                gamerules::LowSightBlocks::Counted, gamerules::Smoke::Ignored);
            // Traces the sight independently of the node. If the map changes, the test stops here
            // instead of letting the hidden case pass for another reason.
            const bool seen =
                gamerules::LineOfSightRule::traceBetweenHexes(*battle.world, c.watcherHex, 0, c.moverHex, 0, *rule);
            // The text of the case serves as the key: whoever rewords "behind the hill" in the
            // table has to change it here too, or the expectation flips.
            ASSERT_EQ(seen, std::string(c.why) != "behind the hill") << "the map no longer shows the case";
        }

        // The enemy moves where the unit watches.
        battle.events.fire(scripting::EventData::make(EventTypeId::CheckOverwatch, kMover, kWatcher));
        const auto* data = findDataByType<OverwatchFireActionData>(battle.treeOf(kWatcher), NodeType::OverwatchFire);
        if (!c.engages) {
            // The node may refuse before its data is ever created, or create it and leave it
            // without a target; both count as not engaged.
            EXPECT_TRUE(data == nullptr || data->target == -1);
            EXPECT_EQ(battle.tick(kWatcher), NodeResult::Failed);
            EXPECT_EQ(battle.requests.shotRequests.count, 0u);
            continue;
        }
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->target, static_cast<int32_t>(kMover));
        EXPECT_EQ(data->targetHex, c.moverHex);
        // As in the era test, the limit only guards against a watcher that never gets to fire.
        for (int turns = 0; battle.requests.shotRequests.count == 0 && turns < 40; ++turns) {
            ASSERT_EQ(battle.tick(kWatcher), NodeResult::Running);
            battle.moveStep();
        }
        ASSERT_EQ(battle.requests.shotRequests.count, 1u);
        EXPECT_EQ(battle.requests.shotRequests[0].target, kMover);
        EXPECT_EQ(battle.requests.shotRequests[0].instant, 1);
        EXPECT_EQ(log.marks, 1);
    }
}

// A die whose first two D6 rolls are `first` and `second`.
std::string dieStateRolling(int32_t first, int32_t second)
{
    // Tries seeds 1, 2, 3 and so on until one fits. There is no upper limit, so both values have
    // to lie between 1 and 6; about one seed in 36 gives a wanted pair.
    for (uint32_t seed = 1;; ++seed) {
        gamerules::Die die;
        die.setStateFromText(std::to_string(seed));
        // The left side is rolled first, which keeps the two values in order. If it does not
        // match, the second roll is skipped and the next seed starts with a new die.
        if (die.rollD6() == first && die.rollD6() == second)
            return std::to_string(seed);
    }
}

// A firing animation of 1 s released at 0.8 s, and `frames` standing frames.
struct ShootingAnimation final : AnimationTimes {
    // The length is returned and the moment of release goes out through the reference. The entity
    // and the action make no difference.
    float firingAnimation(uint32_t, Action, float& releaseTime) const override
    {
        releaseTime = 0.8f;
        return 1.0f;
    }
    float meleeAttackTime(uint32_t) const override { return 0.0f; }
    float longestAnimation(uint32_t, Action) const override { return 0.0f; }
    float doorAnimation(uint32_t) const override { return -1.0f; }
    int32_t standingFrames(uint32_t) const override { return frames; }
    int32_t frames = 0;
};

// The reaction has three stages, and a case may stop at each: the collision warning makes the line
// watch the charger, the charger coming close brings the leadership test, and a passed test starts
// a short delay that ends with the volley.
TEST(FireSupportTest, ALineGivesAChargeAVolleyWhenTheChargerComesCloseAndItPassesItsTest)
{
    constexpr state::EntityID kLine = 10, kCharger = 20;
    using components::NapoleonicFormation;
    struct Case {
        const char* why;
        NapoleonicFormation formation;
        int32_t chargerHex; // the charge moves to 43, beside the line on 44
        int32_t dice[2];
        // The three flags build on each other: a line that does not react is not tested, and one
        // that is not tested does not fire.
        bool reacts;
        bool tested;
        bool volley;
    };
    const Case cases[] = {
        {"passes its test and fires", NapoleonicFormation::Line, 42, {6, 6}, true, true, true},
        {"fails its test and holds its fire", NapoleonicFormation::Line, 42, {1, 1}, true, true, false},
        {"an unformed line gives no impact fire", NapoleonicFormation::Unformed, 42, {6, 6}, false, false, false},
        {"a charger still far away is not tested yet", NapoleonicFormation::Line, 41, {6, 6}, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        ShootingAnimation animation;
        battle.animations.use(animation);
        staticmodel::RangedWeaponSpec musket;
        musket.name = "musket";
        battle.soldierAt(kLine, 44, kBlue);
        // Facing west, towards 43, the line needs no turn before its test, so distance alone
        // decides when the test comes.
        battle.add<components::FacingComponent>(kLine).direction = {-1.0f, 0.0f};
        battle.add<components::NapoleonicDefenceComponent>(kLine).f = c.formation;
        armWith(battle, kLine, {&musket});
        battle.give(kLine, battle.tree("musketeers"));
        battle.soldierAt(kCharger, c.chargerHex, kRed);
        battle.add<components::NapoleonicDefenceComponent>(kCharger);
        battle.add<components::MoveComponent>(kCharger).maxSpeed = 1.0f; // closes to within 1.4
        // The charger has no tree to carry this out and stays where it is. The order is there for
        // the line to read: it is to move to 43 and strike the line on 44.
        battle.give(kCharger, nullptr).currentOrder = std::make_shared<orders::ChargeOrder>(kCharger, 43, 44, kLine);
        battle.positions.markDirty();
        // Two sixes pass the leadership test and two ones fail it. The state is set right before
        // the event, so that no earlier roll can use up the prepared pair.
        battle.die.setStateFromText(dieStateRolling(c.dice[0], c.dice[1]));

        battle.events.fire(scripting::EventData::make(EventTypeId::CollisionWarning, kCharger, kLine));
        const auto* data =
            findDataByType<ImpactSupportShootingActionData>(battle.treeOf(kLine), NodeType::ImpactSupportShooting);
        if (!c.reacts) {
            // An unformed line takes no notice of the warning, whether or not a data record
            // exists.
            EXPECT_TRUE(data == nullptr || data->charger == -1);
            EXPECT_EQ(battle.tick(kLine), NodeResult::Failed);
            continue;
        }
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->chargeHex, 43);
        EXPECT_FALSE(data->formSquare);

        // Facing the charge already: the test comes when the charger is close enough.
        EXPECT_EQ(battle.tick(kLine), NodeResult::Running);
        const auto tests = battle.firedOf(EventTypeId::LeadershipTest);
        ASSERT_EQ(tests.size(), c.tested ? 1u : 0u);
        // The request is made even though the line already faces the charge, and also in the case
        // where the charger is too far away for the test.
        EXPECT_EQ(battle.requests.facingRequests.count, 1u);
        if (!c.tested)
            continue;
        // The field holds 0 for a passed test and 1 for a failed one.
        EXPECT_EQ(tests[0].signedAt(1), c.volley ? 0 : 1);
        EXPECT_EQ(tests[0].signedAt(2), 2);
        EXPECT_EQ(battle.firedOf(EventTypeId::PreFire).size(), c.volley ? 1u : 0u);
        if (!c.volley) {
            // A failed test ends the reaction for good: the charger is forgotten, so the line is
            // not tested a second time on the next tick.
            EXPECT_EQ(data->charger, -1);
            EXPECT_EQ(battle.tick(kLine), NodeResult::Failed);
            continue;
        }
        EXPECT_EQ(battle.firedOf(EventTypeId::PreFire)[0].signedAt(4), 8);
        // The volley waits for an eighth of the firing release (0.8 s x 0.125 = 0.1 time units,
        // less than one step), failing while it waits and on the tick that fires.
        EXPECT_FLOAT_EQ(data->delay, 0.1f);
        EXPECT_EQ(battle.requests.shotRequests.count, 0u);
        // No move step lies between the ticks: the tick itself runs the delay down and fires,
        // although it reports failure.
        EXPECT_EQ(battle.tick(kLine), NodeResult::Failed);
        ASSERT_EQ(battle.requests.shotRequests.count, 1u);
        EXPECT_EQ(battle.requests.shotRequests[0].target, kCharger);
        EXPECT_EQ(battle.requests.shotRequests[0].weapon, &musket);
        // Forgetting the charger together with the shot limits the line to one volley per warning.
        EXPECT_EQ(data->charger, -1);
        EXPECT_EQ(battle.tick(kLine), NodeResult::Failed);
    }
}

// Follows one bombing run through its two halves. First the bomber flies on until a bomb dropped
// now would carry to the target. After that it flies off the map, and the run counts as completed
// only once no bomb of its own is left in the air.
TEST(FireSupportTest, ABomberReleasesOverItsTargetAndEndsWhenItsBombsHaveLanded)
{
    constexpr state::EntityID kBomber = 30, kBomb = 70;
    ActionBattle battle;
    staticmodel::RangedWeaponSpec bombs;
    bombs.name = "bombs";
    const float gravity = battle.mod().getGravityInMapUnits();
    // The height is derived from gravity and the fall time is later divided by it, so it has to be
    // above zero.
    ASSERT_GT(gravity, 0.0f);
    // High enough that a bomb falls on for 3 map units at a speed of 2; the target is 6.9 ahead.
    battle.aircraft(kBomber, 40, kBlue, gravity * 1.5f * 1.5f / 2.0f, 2.0f, 4.0f);
    // The release point depends on the present velocity, so the bomber starts at speed instead of
    // having to pick it up.
    battle.entities.getComponent<components::MoveComponent>(kBomber)->velocity = {2.0f, 0.0f, 0.0f};
    battle.give(kBomber, battle.tree("bomber"));
    battle.order(kBomber, std::make_shared<orders::AttackHexOrder>(kBomber, 46, &bombs, false));

    int step = 0;
    for (; step < 20 && battle.requests.shotRequests.count == 0; ++step) {
        ASSERT_EQ(battle.tick(kBomber), NodeResult::Running);
        // After the shot the bomber is not moved on, so the position read below is the one it
        // released from.
        if (battle.requests.shotRequests.count == 0)
            battle.moveStep();
    }
    ASSERT_EQ(battle.requests.shotRequests.count, 1u);
    const RangedFireRequest shot = battle.requests.shotRequests[0];
    EXPECT_EQ(shot.targetHex, 46);
    // The order was against a hex, so the shot carries the hex and no target entity.
    EXPECT_EQ(shot.target, kNoEntity);
    EXPECT_EQ(shot.weapon, &bombs);
    EXPECT_FALSE(battle.treeOf(kBomber).currentOrder);
    // Released where a bomb falling from its height travels on to the target.
    const ax::Vec3 at = battle.where(kBomber);
    const float speed = battle.entities.getComponent<components::MoveComponent>(kBomber)->velocity.length();
    // Time to fall from height z is the root of 2z / g. The starting height of g x 1.5 x 1.5 / 2
    // gives 1.5 time units, and a speed of 2 turns that into 3 map units.
    const float fall = std::sqrt(2.0f * at.z / gravity) * speed;
    const float distance = ax::Vec2(at.x, at.y).distance(battle.centre(46));
    // The bomber moves in steps and cannot release at the exact point, so a window is allowed.
    // With a fall distance of 3 and a speed of 2 it reaches from 1.5 to 4.
    EXPECT_GT(distance, fall - 0.75f * speed);
    EXPECT_LT(distance, fall + 0.5f * speed);
    battle.requests.shotRequests.clear();

    // A bomb still falls when the bomber has left the map: it waits for it.
    battle.add<components::ProjectileComponent>(kBomb).attacker = kBomber;
    NodeResult result = NodeResult::Running;
    // A point past the eastern edge of the map, farther out the higher the bomber flies.
    const float away = battle.world->grid().maxCorner().x + at.z + 3.0f;
    for (int more = 0; more < 400 && battle.where(kBomber).x < away; ++more) {
        result = battle.tick(kBomber);
        battle.moveStep();
    }
    // Tells a bomber that got away from a loop that merely ran out of steps.
    ASSERT_GE(battle.where(kBomber).x, away);
    result = battle.tick(kBomber);
    EXPECT_EQ(result, NodeResult::Running);
    EXPECT_TRUE(battle.firedOf(EventTypeId::BombingRunCompleted).empty());
    // With the bomb gone nothing holds the run open, and the very next tick completes it.
    battle.entities.destroyEntity(kBomb, 0);
    EXPECT_EQ(battle.tick(kBomber), NodeResult::Succeeded);
    EXPECT_EQ(battle.firedOf(EventTypeId::BombingRunCompleted).size(), 1u);
    const auto& data = *findDataByType<BombingRunActionData>(battle.treeOf(kBomber), NodeType::BombingRun);
    // The record is reset for the next order; a leftover release mark would make a new run look
    // half done.
    EXPECT_FALSE(data.released);
    EXPECT_EQ(data.target, -1);
}

// A bomber on 40 flying east at a speed of 2, too high to release anywhere on the map and too
// slow to turn (0.6 rad per time unit) to come round onto its target on 12 directly.
void sendOvershootingBomber(ActionBattle& battle, state::EntityID bomber, const staticmodel::RangedWeaponSpec& bombs)
{
    constexpr state::EntityID kTarget = 20;
    // The turn rate is a setting of the battle and has to be lowered before the bomber starts to
    // move.
    battle.turnRate = 0.6f;
    battle.aircraft(bomber, 40, kBlue, 20.0f, 2.0f, 4.0f);
    battle.entities.getComponent<components::MoveComponent>(bomber)->velocity = {2.0f, 0.0f, 0.0f};
    battle.unitAt(kTarget, 12, kRed);
    battle.give(bomber, battle.tree("bomber"));
    // The bomber is named twice, as the attacker and as the entity that fires, where the tank
    // names its turret. The order keeps a pointer to the spec, so the caller's object has to
    // outlive the run.
    battle.order(bomber, std::make_shared<orders::RangedAttackOrder>(bomber, bomber, kTarget, 0, &bombs));
}

// The node gives up circling when the distance to the target has grown three times in a row. The
// test records that distance on each tick and looks back over it at the moment the turn begins.
TEST(FireSupportTest, ABomberThatKeepsOvershootingTurnsBackTowardsItsHomePoint)
{
    constexpr state::EntityID kBomber = 30;
    ActionBattle battle;
    staticmodel::RangedWeaponSpec bombs;
    sendOvershootingBomber(battle, kBomber, bombs);
    // The home point is worked out here separately, as the far corner of the map plus half of the
    // near one, so that the node's direction has something to be compared with.
    const ax::Vec2 home = battle.world->grid().minCorner() * 0.5f + battle.world->grid().maxCorner();

    std::vector<float> distances;
    bool turned = false;
    for (int step = 0; step < 400 && !turned; ++step) {
        battle.tick(kBomber);
        ASSERT_EQ(battle.requests.shotRequests.count, 0u) << "too high to release anywhere on this map";
        const auto& data = *findDataByType<BombingRunActionData>(battle.treeOf(kBomber), NodeType::BombingRun);
        distances.push_back(data.previousDistance);
        if (data.turning) {
            // Three steps in a row moving away: it turns towards the home point.
            const size_t n = distances.size();
            // Three increases need four distances.
            ASSERT_GE(n, 4u);
            EXPECT_GT(distances[n - 1], distances[n - 2]);
            EXPECT_GT(distances[n - 2], distances[n - 3]);
            EXPECT_GT(distances[n - 3], distances[n - 4]);
            const ax::Vec2 at{battle.where(kBomber).x, battle.where(kBomber).y};
            // Both are unit vectors, so a small distance between them means nearly the same
            // direction.
            EXPECT_LT(data.turnDirection.distance((home - at).getNormalized()), 1e-4f);
            ASSERT_EQ(battle.requests.facingRequests.count, 1u);
            EXPECT_NEAR(battle.requests.facingRequests[0].x, data.turnDirection.x, 1e-6f);
            EXPECT_NEAR(battle.requests.facingRequests[0].y, data.turnDirection.y, 1e-6f);
            turned = true;
        }
        // Comes after the checks, so the home direction is compared from the place where the node
        // worked it out.
        battle.moveStep();
    }
    EXPECT_TRUE(turned);
}

// A musket line on 44 that can form square ("square-line" to "square-square" of the test
// blueprints), charged from 42 towards 43 by a unit of `chargerFormation`; `facing` the line's.
struct ChargedLine {
    static constexpr state::EntityID kLine = 10, kCharger = 20;

    // Sets the whole scene and ends by firing the collision warning, so a finished object has
    // already reacted and is ready for its first tick. Everything the reaction looks at has to be
    // in place before that last line.
    ChargedLine(components::NapoleonicFormation formation, components::NapoleonicFormation chargerFormation, ax::Vec2 facing)
    {
        // The blueprints are registered before the line is given one of them.
        battle.nodeServices.use(forms.blueprints);
        battle.useEntityInfo(forms.info);
        musket.name = "musket";
        battle.soldierAt(kLine, 44, kBlue);
        battle.add<components::FacingComponent>(kLine).direction = facing;
        battle.add<components::NapoleonicDefenceComponent>(kLine).f = formation;
        // The component names the form the line can change into; its present blueprint is
        // "square-line".
        battle.add<components::MorphableComponent>(kLine).blueprint = vdl::utils::StringPool::intern("square-square");
        battle.entities.setBlueprint(kLine, forms.blueprints.findBlueprint("square-line"));
        armWith(battle, kLine, {&musket});
        battle.give(kLine, battle.tree("musketeers"));
        battle.soldierAt(kCharger, 42, kRed);
        battle.add<components::NapoleonicDefenceComponent>(kCharger).f = chargerFormation;
        battle.add<components::MoveComponent>(kCharger).maxSpeed = 1.0f;
        // The same charge as in the volley test: to 43, against the line on 44.
        battle.give(kCharger, nullptr).currentOrder = std::make_shared<orders::ChargeOrder>(kCharger, 43, 44, kLine);
        battle.positions.markDirty();
        battle.events.fire(scripting::EventData::make(EventTypeId::CollisionWarning, kCharger, kLine));
    }
    const ImpactSupportShootingActionData* data()
    {
        // Looked up on each call and null if the warning created no data, so callers check it
        // first.
        return findDataByType<ImpactSupportShootingActionData>(battle.treeOf(kLine), NodeType::ImpactSupportShooting);
    }

    ActionBattle battle;
    // Built from the battle, so it has to be declared after it.
    vdl::test::TestForms forms{battle};
    staticmodel::RangedWeaponSpec musket;
};

// Whether to form square is settled by the warning, and whether it works out by the leadership
// test on the first tick. The second half of the test looks only at that first decision, for a
// line that has no reason to form square.
TEST(FireSupportTest, InfantryChargedByCavalryFormsSquareWhenItPassesItsTest)
{
    using components::NapoleonicFormation;
    constexpr state::EntityID kLine = ChargedLine::kLine, kCharger = ChargedLine::kCharger;
    struct Case {
        const char* why;
        int32_t dice[2];
        bool formsSquare;
    };
    const Case cases[] = {
        {"test passed: square", {6, 6}, true},
        {"test failed: stays in line", {1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Facing away from the charge: a square needs no turning.
        ChargedLine line(NapoleonicFormation::Line, NapoleonicFormation::Cavalry, {1.0f, 0.0f});
        auto& battle = line.battle;
        const auto* data = line.data();
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(data->formSquare);
        EXPECT_EQ(data->charger, static_cast<int32_t>(kCharger));
        // The warning was fired in the constructor, before these dice are set; the test rolls with
        // the tick, so they still decide it.
        battle.die.setStateFromText(dieStateRolling(c.dice[0], c.dice[1]));

        const NodeResult result = battle.tick(kLine);
        ASSERT_EQ(battle.firedOf(EventTypeId::LeadershipTest).size(), 1u);
        EXPECT_EQ(battle.requests.facingRequests.count, 0u) << "a square faces every way";
        EXPECT_TRUE(battle.firedOf(EventTypeId::PreFire).empty()) << "no volley from a square forming";
        const auto* defence = battle.entities.getComponent<components::NapoleonicDefenceComponent>(kLine);
        if (c.formsSquare) {
            EXPECT_EQ(result, NodeResult::Succeeded);
            EXPECT_EQ(defence->f, NapoleonicFormation::Square);
            // The change reaches further than the formation field: the line takes on the blueprint
            // named in its morph component.
            EXPECT_EQ(battle.entities.getBlueprint(kLine)->name(), "square-square");
            const auto changed = battle.firedOf(EventTypeId::FormationChanged);
            ASSERT_EQ(changed.size(), 1u);
            // The event carries the formation that was left, not the new one.
            EXPECT_EQ(changed[0].signedAt(2), static_cast<int32_t>(NapoleonicFormation::Line));
        } else {
            // A failed test still reports Running on this tick, but the charger is already
            // forgotten.
            EXPECT_EQ(result, NodeResult::Running);
            EXPECT_EQ(defence->f, NapoleonicFormation::Line);
            EXPECT_TRUE(battle.firedOf(EventTypeId::FormationChanged).empty());
        }
        EXPECT_EQ(data->charger, -1);
        EXPECT_EQ(battle.requests.shotRequests.count, 0u);
    }

    // A line already in square, or charged by infantry, gives fire instead of forming square.
    for (const auto& [formation, chargerFormation] :
        {std::pair{NapoleonicFormation::Square, NapoleonicFormation::Cavalry},
            std::pair{NapoleonicFormation::Line, NapoleonicFormation::Line}}) {
        // Here the line faces the charge. There is no tick: formSquare is already decided when the
        // constructor returns.
        ChargedLine line(formation, chargerFormation, {-1.0f, 0.0f});
        const auto* data = line.data();
        ASSERT_NE(data, nullptr);
        EXPECT_FALSE(data->formSquare);
        EXPECT_EQ(data->charger, static_cast<int32_t>(kCharger));
    }
}

// Once turned for home, the bomber has to get far enough from the target before it comes back, and
// a model with standing frames needs more room. The test waits for the end of the turn and
// measures how far out it happened.
TEST(FireSupportTest, ATurningBomberFliesOutAsFarAsItsModelTurns)
{
    constexpr state::EntityID kBomber = 30;
    struct Case {
        const char* why;
        int32_t frames;
        float outRun; // beyond the fall distance, before it comes back
    };
    // At a speed of 2: 14 without frames; 2 x 48 x 10 / 30 = 32 with 48.
    const Case cases[] = {{"no standing frames", 0, 14.0f}, {"48 standing frames", 48, 32.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ActionBattle battle;
        ShootingAnimation animation;
        animation.frames = c.frames;
        battle.animations.use(animation);
        staticmodel::RangedWeaponSpec bombs;
        sendOvershootingBomber(battle, kBomber, bombs);
        const float gravity = battle.mod().getGravityInMapUnits();

        // It turns for home, then stops turning once it is out past the fall distance plus the
        // turn-out distance over pi plus a half.
        bool turning = false;
        bool came = false;
        // A generous limit for a slow turn; a bomber that never comes back ends the loop and fails
        // the check after it.
        for (int step = 0; step < 3000 && !came; ++step) {
            battle.tick(kBomber);
            const auto& data = *findDataByType<BombingRunActionData>(battle.treeOf(kBomber), NodeType::BombingRun);
            // The end of the turn shows only as a change, so the loop remembers that turning was
            // set; the first later tick without it is the moment to measure.
            if (data.turning) {
                turning = true;
            } else if (turning) {
                const ax::Vec3 at = battle.where(kBomber);
                const float speed = battle.entities.getComponent<components::MoveComponent>(kBomber)->velocity.length();
                const float fall = std::sqrt(2.0f * at.z / gravity) * speed;
                // Beyond the fall distance this adds 14 / pi + 0.5, about 4.96, without frames,
                // and 32 / pi + 0.5, about 10.69, with 48 of them.
                const float limit = fall + c.outRun / 3.1415927f + 0.5f;
                EXPECT_GT(data.previousDistance, limit);
                // The distance is tested once per step, so the bomber may be past the limit by up
                // to the way it flies in one step, plus a little slack.
                EXPECT_LT(data.previousDistance, limit + speed * ActionBattle::kStep * 1.01f + 0.2f);
                came = true;
            }
            battle.moveStep();
        }
        EXPECT_TRUE(came);
    }
}

} // namespace fire_support_test
} // namespace behaviours
