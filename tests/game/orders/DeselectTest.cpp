// Whether the HUD drops the selection after a move or a ranged attack: only when the unit has
// nothing left to do with it. (Transporters: TransportMoveTest.cpp.)
#include "OrdersFixture.h"

#include "components/MobilityComponent.h"
#include "components/MorphableComponent.h"
#include "components/RangedWeaponComponent.h"
#include "orders/MoveOrder.h"
#include "orders/OrderType.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/WeaponSpec.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

namespace {

using namespace orders;

using vdl::test::kBlue;

// Puts one blue unit, id 10, on hex 27 and leaves it to each case to add the components it needs.
// Weapon links and orders are given the addresses of this object's own specs, so every case builds
// its own Selected and uses it in place.
struct Selected {
    Selected()
    {
        fixture.unit(10, 27, kBlue);
        fixture.combat.setBehaviourQueries(fixture.behaviours);
        fixture.behaviours.kinds = {OrderType::Move, OrderType::RangedAttack};
        for (auto* weapon : {&musket, &pistol, &drone}) {
            weapon->name = weapon == &musket ? "musket" : weapon == &pistol ? "pistol" : "drone";
            weapon->projectile = "ball";
        }
        drone.loiteringMunition = true;
    }
    // Adds a weapon entry: weapon, group, move-and-fire value, fired.
    components::RangedWeaponComponent& weapon(const staticmodel::RangedWeaponSpec* spec, int32_t group = -1,
        float moveAndFire = 0.0f, bool fired = false)
    {
        // The first call creates the component and later calls reuse it, so two calls give one
        // component with two links. The reference returned is the component, not the new link, so
        // a field set on the result belongs to the unit's weapons as a whole.
        auto* weapons = fixture.battle.entities.getComponent<components::RangedWeaponComponent>(10);
        if (weapons == nullptr)
            weapons = &fixture.battle.add<components::RangedWeaponComponent>(10);
        components::RangedWeaponLink link;
        link.weapon = spec;
        link.g = group;
        link.moveRateMultiplier = moveAndFire;
        link.fired = fired;
        weapons->links.push_back(link);
        return *weapons;
    }
    components::MobilityComponent& mobility() { return fixture.battle.add<components::MobilityComponent>(10); }
    bool afterShot(const staticmodel::RangedWeaponSpec* spec)
    {
        // The order is only built and asked, not dispatched. The shot therefore leaves no mark on
        // the links, and a case that needs an earlier shot passes fired = true itself.
        return RangedAttackOrder(10, 10, 20, 0, spec).deselectsAfterIssue(fixture.battle.entities, fixture.combat,
            *fixture.battle.world, fixture.info, fixture.moves, fixture.mod());
    }
    bool afterMove()
    {
        // The unit stays on hex 27 with its components untouched, so the answer has to allow for
        // the move that this order would make.
        return MoveOrder(10, 28).deselectsAfterIssue(fixture.battle.entities, fixture.combat, *fixture.battle.world,
            fixture.info, fixture.moves, fixture.mod());
    }

    vdl::test::OrdersBattle fixture{8, 8};
    staticmodel::RangedWeaponSpec musket, pistol, drone;
};

TEST(Deselect, ARangedAttackDeselectsWhenNoOtherWeaponMayStillFire)
{
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything and must
        // reach the weapons and the fixture through the Selected they are given.
        void (*setUp)(Selected&);
        bool deselects;
    };
    // Every row fires the musket. Its own link does not count as something left to do even while
    // fired is false: alone it gives true, but an unfired pistol beside it gives false.
    const Case cases[] = {
        {"its only weapon", [](Selected& s) { s.weapon(&s.musket); s.mobility(); }, true},
        {"its only weapon, may still move after firing",
            [](Selected& s) {
                s.weapon(&s.musket);
                s.mobility().aac = true;
            },
            false},
        {"a second weapon unfired", [](Selected& s) { s.weapon(&s.musket); s.weapon(&s.pistol); s.mobility(); }, false},
        {"the second weapon already fired",
            [](Selected& s) {
                s.weapon(&s.musket);
                s.weapon(&s.pistol, -1, 0.0f, true);
                s.mobility();
            },
            true},
        {"the group that fired is closed",
            [](Selected& s) {
                s.weapon(&s.musket, 0, 0.0f, true);
                s.weapon(&s.pistol, 0).gc = 1;
                s.mobility();
            },
            true},
        {"the group that fired may fire on",
            [](Selected& s) {
                s.weapon(&s.musket, 0, 0.0f, true);
                s.weapon(&s.pistol, 0).fawog = true;
                s.mobility();
            },
            false},
        {"another group is open",
            [](Selected& s) {
                s.weapon(&s.musket, 0, 0.0f, true);
                s.weapon(&s.pistol, 1).gc = 2;
                s.mobility();
            },
            false},
        {"moved: the other weapon cannot fire after moving",
            [](Selected& s) {
                // The same weapons as in the row with the unfired pistol, which expects false.
                // Only moved differs: with the pistol's multiplier at 0.0 the answer turns to
                // true, and with 0.5 in the next row it is false again.
                s.weapon(&s.musket);
                s.weapon(&s.pistol);
                s.mobility().moved = components::MovedThisTurn::Normal;
            },
            true},
        {"moved: the other weapon fires on the move",
            [](Selected& s) {
                s.weapon(&s.musket);
                s.weapon(&s.pistol, -1, 0.5f);
                s.mobility().moved = components::MovedThisTurn::Normal;
            },
            false},
        {"no mobility, a second weapon", [](Selected& s) { s.weapon(&s.musket); s.weapon(&s.pistol); }, false},
        {"no mobility, its only weapon", [](Selected& s) { s.weapon(&s.musket); }, true},
    };
    for (const Case& c : cases) {
        Selected selected;
        c.setUp(selected);
        EXPECT_EQ(selected.afterShot(&selected.musket), c.deselects) << c.what;
    }
    // A loitering munition always ends the unit's turn.
    Selected loitering;
    loitering.weapon(&loitering.drone);
    // An unfired pistol keeps the unit selected after a musket shot, so the expected true must
    // come from the drone's loiteringMunition flag.
    loitering.weapon(&loitering.pistol);
    loitering.mobility();
    EXPECT_TRUE(loitering.afterShot(&loitering.drone));
}

TEST(Deselect, AMoveDeselectsUnlessTheUnitMayStillFireMorphOrTurn)
{
    struct Case {
        const char* what;
        void (*setUp)(Selected&);
        bool deselects;
    };
    // No row sets moved, yet a multiplier of 0.0 must already give true: the order has to judge
    // weapons as if the unit had moved. With 0.5 the weapon can still fire, so the unit stays
    // selected.
    const Case cases[] = {
        {"nothing else to do", [](Selected&) {}, true},
        {"a weapon that cannot fire after moving", [](Selected& s) { s.weapon(&s.musket, -1, 0.0f); }, true},
        {"a weapon that fires after moving", [](Selected& s) { s.weapon(&s.musket, -1, 0.5f); }, false},
        {"morphable", [](Selected& s) { s.fixture.battle.add<components::MorphableComponent>(10); }, false},
        {"its tree takes facing orders",
            [](Selected& s) {
                // The facing question needs a tree to ask about; the table never looks inside it.
                static const int standIn = 0;
                // Dereferenced without a check, so this relies on fixture.unit having given unit
                // 10 a behaviour tree component.
                auto& tree = *s.fixture.battle.entities.getComponent<components::BehaviourTreeComponent>(10);
                tree.tree = reinterpret_cast<decltype(tree.tree)>(&standIn);
                // The constructor allows only Move and RangedAttack, so facing cannot keep the
                // unit selected in the other rows.
                s.fixture.behaviours.kinds.insert(OrderType::Face);
            },
            false},
    };
    for (const Case& c : cases) {
        Selected selected;
        c.setUp(selected);
        EXPECT_EQ(selected.afterMove(), c.deselects) << c.what;
    }
}

} // namespace
