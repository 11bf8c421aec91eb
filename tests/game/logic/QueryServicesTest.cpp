/*
 * Tests the services that answer questions about a battle: weapons, ammunition, leaders and
 * observation through combat, names and categories through entityInfo, minefields through moves
 * and airborne sightings through vision. The fixture supplies two sides and two weapon
 * specifications, and each test assembles its entities by hand from components. Most answers
 * follow the components as they stand. Minefields and sightings are remembered instead, so those
 * tests fire an event before they expect a change to show.
 */
#include "RulesFixture.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/InventoryComponent.h"
#include "components/MorphableComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/TankDefenceComponent.h"
#include "components/VisionComponent.h"
#include "staticmodel/WeaponSpec.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

namespace {

using vdl::test::kBlue;
using vdl::test::kRed;

struct QueriesTest : ::testing::Test {
    // The two weapons differ on purpose: the musket has an effective attack and no ammunition
    // settings, while the cannon has an ammunition level and may not fire without it.
    QueriesTest()
    {
        battle.makeSides({kBlue, kRed});
        musket.name = "musket";
        musket.hasEffectiveAttack = true;
        cannon.name = "cannon";
        cannon.maxAmmoLevel = 3;
        cannon.noFireWithoutAmmo = true;
    }
    // Gives an entity its weapons, each with a group number; -1 stands for no group. The links
    // store the address of the specification, so that object has to outlive them.
    components::RangedWeaponComponent& arm(state::EntityID id, std::initializer_list<std::pair<staticmodel::RangedWeaponSpec*, int32_t>> weapons)
    {
        auto& component = battle.add<components::RangedWeaponComponent>(id);
        for (const auto& [spec, group] : weapons) {
            components::RangedWeaponLink link;
            link.weapon = spec;
            link.g = group;
            component.links.push_back(link);
        }
        return component;
    }
    // `carrier` carries `passenger` in a passenger place.
    void carry(state::EntityID carrier, state::EntityID passenger)
    {
        // A carrier may already have links, in which case the passenger is added to them. The
        // relation is recorded at both ends, in the carrier's list and in the passenger's
        // ParentLink.
        auto* links = battle.entities.getComponent<components::ChildLinksComponent>(carrier);
        if (links == nullptr)
            links = &battle.add<components::ChildLinksComponent>(carrier);
        components::ChildLink link;
        link.entity = passenger;
        link.permanent = true;
        links->links.push_back(link);
        battle.add<components::ParentLinkComponent>(passenger).parent = carrier;
    }

    vdl::test::RulesBattle battle;
    staticmodel::RangedWeaponSpec musket;
    staticmodel::RangedWeaponSpec cannon;
};

TEST_F(QueriesTest, AUnitFightsWithItsOwnWeaponsThenItsPassengers)
{
    battle.unitAt(100, 44, kBlue);
    arm(100, {{&cannon, 0}});
    arm(101, {{&musket, 2}});
    carry(100, 101);
    battle.add<components::BuffComponent>(101);

    std::vector<logic::WeaponHolder> holders;
    battle.combat.getRangedWeapons(100, holders);
    ASSERT_EQ(holders.size(), 2u);
    EXPECT_EQ(holders[0].first, 100u);
    EXPECT_EQ(holders[1].first, 101u);
    // The count comes from the highest group number, not from the groups in use: only 0 and 2
    // occur here, which gives 2 + 1 = 3.
    EXPECT_EQ(battle.combat.getWeaponGroupCount(100), 3);
    EXPECT_EQ(battle.combat.getRangedWeaponCount(100), 2);
    EXPECT_EQ(battle.combat.getWeaponGroup(100, &musket), 2);
    EXPECT_EQ(battle.combat.getWeaponGroup(101, &cannon), 0) << "a parent's weapon: its group, 0";
    EXPECT_TRUE(battle.combat.hasEffectiveRangedAttack(100));

    battle.entities.getComponent<components::BuffComponent>(101)->addBuff(staticmodel::BuffType::WeaponDestroyed, 0);
    holders.clear();
    battle.combat.getRangedWeapons(100, holders);
    EXPECT_EQ(holders.size(), 1u) << "a passenger whose weapon is destroyed fights no more";
    holders.clear();
    battle.combat.getRangedWeaponHolders(100, holders);
    EXPECT_EQ(holders.size(), 2u) << "but still holds its weapon";
    std::vector<logic::WeaponRef> group;
    // A destroyed weapon keeps its place in its group and is returned with the disabled mark, so a
    // caller has to look at that mark.
    battle.combat.getWeaponsInGroup(100, group, 2);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_TRUE(group[0].disabled);
    EXPECT_EQ(group[0].spec(), &musket);
}

// With -1 as the highest group number the count comes to 0, although the unit has two weapons.
TEST_F(QueriesTest, WeaponsWithoutGroupsCountNoGroup)
{
    battle.unitAt(100, 44, kBlue);
    arm(100, {{&musket, -1}, {&cannon, -1}});
    EXPECT_EQ(battle.combat.getWeaponGroupCount(100), 0);
}

// The return value is true in all three calls, with or without ammunition, so the state has to be
// read from the two flags. A missing Inventory counts like a level of 0, and the level is stored
// under the weapon's name, here "cannon".
TEST_F(QueriesTest, Ammunition)
{
    battle.unitAt(100, 44, kBlue);
    arm(100, {{&cannon, 0}});
    bool outOfAmmo = false;
    bool cannotFire = false;
    EXPECT_TRUE(battle.combat.checkAmmunition(100, outOfAmmo, cannotFire));
    EXPECT_TRUE(outOfAmmo) << "no Inventory";
    EXPECT_TRUE(cannotFire);
    auto& inventory = battle.add<components::InventoryComponent>(100);
    inventory.a["cannon"] = 0;
    EXPECT_TRUE(battle.combat.checkAmmunition(100, outOfAmmo, cannotFire));
    EXPECT_TRUE(outOfAmmo);
    EXPECT_TRUE(cannotFire);
    EXPECT_FALSE(battle.combat.hasFireableRangedWeapon(100));
    inventory.a["cannon"] = 2;
    EXPECT_TRUE(battle.combat.checkAmmunition(100, outOfAmmo, cannotFire));
    EXPECT_FALSE(outOfAmmo);
    EXPECT_TRUE(battle.combat.hasFireableRangedWeapon(100));
}

// A leader counts only if something is left of its quality after subtracting the distance. At two
// hexes, Average leaves 2 - 2 = 0 and is not found, while Veteran leaves 3 - 2 = 1. The quality
// handed back is the full 3, not the reduced value.
TEST_F(QueriesTest, BestLeaderInRange)
{
    battle.unitAt(100, 40, kBlue);
    battle.unitAt(200, 42, kBlue); // two hexes away
    auto& quality = battle.add<components::QualityComponent>(200);
    quality.l = true;
    quality.q = components::TroopQuality::Average; // 2: 2 - 2 = 0
    int32_t distance = -1;
    int32_t leaderQuality = -1;
    EXPECT_FALSE(battle.combat.findBestLeaderInRange(100, nullptr, distance, leaderQuality));
    EXPECT_EQ(distance, -1) << "outs untouched";
    quality.q = components::TroopQuality::Veteran;
    EXPECT_TRUE(battle.combat.findBestLeaderInRange(100, nullptr, distance, leaderQuality));
    EXPECT_EQ(distance, 2);
    EXPECT_EQ(leaderQuality, 3);
}

// Sensitivity comes from a difference between the two armour values: 5 against 5 gives none, 3
// against 5 does. An entity that does not exist is not sensitive.
TEST_F(QueriesTest, FlankSensitivity)
{
    battle.unitAt(100, 44, kBlue);
    auto& armour = battle.add<components::TankDefenceComponent>(100);
    armour.fr = 5.0f;
    armour.fl = 5.0f;
    EXPECT_FALSE(battle.combat.isFlankSensitiveToRangedFire(100)) << "equal armour";
    armour.fl = 3.0f;
    EXPECT_TRUE(battle.combat.isFlankSensitiveToRangedFire(100));
    EXPECT_FALSE(battle.combat.isFlankSensitiveInCloseCombat(999));
}

// Observer and targets share a row: 34 is in plain view of 30, while the hill hides 39. A hex
// index of -1 is simply not observed.
TEST_F(QueriesTest, ObserversNeedALineOfSight)
{
    battle.unitAt(100, 30, kBlue);
    battle.add<components::VisionComponent>(100).o = true;
    EXPECT_TRUE(battle.combat.canSideObserveHex(kBlue, 34));
    EXPECT_FALSE(battle.combat.canSideObserveHex(kBlue, 39)) << "behind the hill";
    EXPECT_FALSE(battle.combat.canSideObserveHex(kRed, 34)) << "red has no observer";
    EXPECT_FALSE(battle.combat.canSideObserveHex(kBlue, -1));
}

// Goes from the least known to the best known entity: the identifier for none, an unused one, an
// entity without a name, and a named one. Without a name the display name falls back to the
// number.
TEST_F(QueriesTest, Names)
{
    battle.unitAt(12, 44, kBlue);
    EXPECT_EQ(battle.entityInfo.describeEntity(0xFFFFFFFFu), "(no entity)");
    EXPECT_EQ(battle.entityInfo.describeEntity(13), "13 (nonexistent entity)");
    EXPECT_EQ(battle.entityInfo.describeEntity(12), "entity 12");
    EXPECT_EQ(battle.entityInfo.getFullDisplayName(12), "12");
    battle.add<components::SelectableComponent>(12).name = "Grenadiers";
    EXPECT_EQ(battle.entityInfo.describeEntity(12), "12 'Grenadiers'");
    EXPECT_EQ(battle.entityInfo.getFullDisplayName(12), "Grenadiers") << "no side specification: no prefix";
}

TEST_F(QueriesTest, SideTurnOrderStartsWithTheFirstSide)
{
    battle.add<components::SideComponent>(0);
    auto& counter = battle.add<components::TurnCounterComponent>(50);
    std::vector<uint32_t> order;
    // The order starts at side 1 and wraps round after the last: 1, 2, then 0.
    counter.firstSide = 1;
    battle.entityInfo.getSideTurnOrder(order);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 0}));
    counter.firstSide = 5;
    // The vector still holds the previous order, so the call must replace its content. As 5 is not
    // a side, the order falls back to ascending.
    battle.entityInfo.getSideTurnOrder(order);
    EXPECT_EQ(order, (std::vector<uint32_t>{0, 1, 2}));
}

// Type alone does not settle the category: artillery is 2 in its own formation but 3 when
// limbered, the same as wagons. Infantry is 0 and lancers are 1, and an entity that does not exist
// also gets 3.
TEST_F(QueriesTest, TroopCategories)
{
    battle.unitAt(100, 44, kBlue);
    auto& defence = battle.add<components::NapoleonicDefenceComponent>(100);
    struct Case {
        components::NapoleonicTroopType type;
        components::NapoleonicFormation formation;
        int32_t category;
    };
    using T = components::NapoleonicTroopType;
    using F = components::NapoleonicFormation;
    for (const Case c : {Case{T::Artillery, F::Limbered, 3}, Case{T::Artillery, F::Artillery, 2},
             Case{T::Infantry, F::Line, 0}, Case{T::Lancers, F::Cavalry, 1}, Case{T::Wagons, F::Vehicle, 3}}) {
        defence.tt = c.type;
        defence.f = c.formation;
        EXPECT_EQ(battle.entityInfo.getTroopCategory(100), c.category);
    }
    EXPECT_EQ(battle.entityInfo.getTroopCategory(999), 3);
}

// Entity 102 has a ParentLink and a place in the carrier's list just like 101, but its link is not
// permanent. That flag decides whether an entity is answered for by its carrier or by itself.
TEST_F(QueriesTest, OuterEntityOfAPassengerIsItsCarrier)
{
    battle.unitAt(100, 44, kBlue);
    carry(100, 101);
    auto& towed = battle.add<components::ParentLinkComponent>(102);
    towed.parent = 100;
    components::ChildLink attached;
    attached.entity = 102;
    attached.permanent = false;
    battle.entities.getComponent<components::ChildLinksComponent>(100)->links.push_back(attached);
    EXPECT_EQ(battle.entityInfo.getOuterEntity(101), 100u);
    EXPECT_EQ(battle.entityInfo.getOuterEntity(102), 102u) << "attached, not carried";
    EXPECT_EQ(battle.entityInfo.getOuterEntity(100), 100u);
}

TEST_F(QueriesTest, MinefieldsAndStaticObstructionsAfterTheNextAction)
{
    staticmodel::WeaponSpec mines;
    mines.name = "mines";
    mines.minefield = true;
    battle.moves.attachWorld(*battle.world);
    battle.placeAt(800, 55 - 1);
    battle.add<components::CloseWeaponComponent>(800).weapon = &mines;
    EXPECT_FALSE(battle.moves.isMinefieldHex(54)) << "not before the next completed action";
    // The minefield hexes are refreshed when an action completes, not when the weapon is added,
    // which is why the same question gives false before this event and true after it. The land
    // ability then refuses the hex to infantry.
    battle.events.fire(scripting::EventData::make(scripting::EventTypeId::ActionCompleted));
    EXPECT_TRUE(battle.moves.isMinefieldHex(54));
    EXPECT_TRUE(battle.combat.isMinefield(800));
    EXPECT_EQ(battle.land.checkHex(battle.type("infantry"), 53, 54, *battle.world, false, nullptr),
        gamerules::StepAccess::Forbidden);
}

// The target hovers at a lift of 1.0, five hexes from the observer. It is seen at first, but a
// sight range of 4 in the turn counter puts it out of reach.
TEST_F(QueriesTest, AirborneEnemiesSeenWithinRange)
{
    battle.unitAt(100, 40, kBlue);
    battle.add<components::VisionComponent>(100).r = 6;
    battle.placeAt(200, 45 - 0 + 0, 1.0f); // over the water, five hexes east
    battle.add<components::AllegianceComponent>(200).side = kRed;
    battle.vision.attachWorld(*battle.world);
    EXPECT_TRUE(battle.vision.canSideSeeAirborne(kBlue, 200));
    auto& counter = battle.add<components::TurnCounterComponent>(50);
    counter.sightRange = 4;
    EXPECT_TRUE(battle.vision.canSideSeeAirborne(kBlue, 200)) << "answers stay until an event";
    // Makes the service drop its remembered answers, so the next question is worked out with the
    // new sight range.
    battle.events.fire(scripting::EventData::make(scripting::EventTypeId::ChangeSides, uint32_t{kRed}));
    EXPECT_FALSE(battle.vision.canSideSeeAirborne(kBlue, 200)) << "beyond the scenario's sight range";
    // Only one hex from the observer and well within range, so it is the missing height that makes
    // the answer false.
    battle.placeAt(201, 41);
    battle.add<components::AllegianceComponent>(201).side = kRed;
    EXPECT_FALSE(battle.vision.canSideSeeAirborne(kBlue, 201)) << "a ground unit";
    EXPECT_FALSE(battle.vision.canSideSeeAirborne(7, 200)) << "no Side component";
}

} // namespace
