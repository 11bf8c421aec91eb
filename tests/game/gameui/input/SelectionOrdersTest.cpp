// What a newly selected unit starts with: the weapon chosen for it and the band its ranged weapons
// reach, outlined on the map.
#include "gameui/input/SelectionOrders.h"

#include "game/logic/BattleFixture.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

#include <climits>

namespace selection_orders_test {

using gameui::WeaponStart;

// The choice depends on which kinds of attack the unit has and on what is already chosen; -1 means
// that no weapon is to be selected. A unit with both kinds, or with none, gets -1 even though both
// first weapons are known.
TEST(SelectionOrders, AUnitStartsWithItsFirstWeaponOfTheOnlyKindItsAttacksAre)
{
    // The weapon buttons' first ranged weapon is 2, the first close weapon 5.
    const auto start = [](bool melee, bool ranged) {
        // The two weapon numbers differ so that the result shows which kind was picked. The fields
        // not set here keep their defaults, and the later cases change one of them at a time.
        WeaponStart s;
        s.meleeLike = melee;
        s.rangedLike = ranged;
        s.firstRanged = 2;
        s.firstClose = 5;
        return s;
    };
    // The cases written as lambdas called on the spot copy a plain start and alter one field. A
    // chosen weapon group shows the difference between the kinds: it turns the ranged answer 2
    // into -1 but leaves the close answer 5 as it is.
    const struct {
        WeaponStart start;
        int32_t chosen;
        const char* why;
    } cases[] = {
        {start(false, true), 2, "only ranged attacks: the first ranged weapon"},
        {start(true, false), 5, "only close attacks: the first close weapon"},
        {start(true, true), -1, "both kinds: the player chooses"},
        {start(false, false), -1, "no attacks: nothing changes"},
        {[&] { auto s = start(false, true); s.rangedChosen = true; return s; }(), -1, "a ranged weapon already chosen stays"},
        {[&] { auto s = start(false, true); s.groupChosen = true; return s; }(), -1, "a Space weapon group chosen stays"},
        {[&] { auto s = start(false, true); s.firstRanged = -1; return s; }(), -1, "no ranged weapon to choose"},
        {[&] { auto s = start(true, false); s.closeChosen = true; return s; }(), -1, "a close weapon already chosen stays"},
        {[&] { auto s = start(true, false); s.closeWaits = true; return s; }(), -1, "no enemy around an ancient unit yet"},
        {[&] { auto s = start(true, false); s.groupChosen = true; return s; }(), 5, "a weapon group keeps only ranged choices"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gameui::startingWeapon(c.start), c.chosen) << c.why;
}

// Several weapons give one band, from the smallest minimum to the largest maximum: 1 to 2 and 3 to
// 4 together make 1 to 4.
TEST(SelectionOrders, TheRangeBandRunsFromTheNearestMinimumToTheFarthestMaximum)
{
    vdl::test::Battle battle(9, 9);
    const staticmodel::Hex& origin = *battle.world->hexAt(40); // the middle hex
    staticmodel::RangedWeaponSpec musket;
    musket.minimumRange = 1;
    musket.maximumRange = 2;
    staticmodel::RangedWeaponSpec mortar;
    mortar.minimumRange = 3;
    mortar.maximumRange = 4;
    // Left at its defaults, this weapon must add no hexes, not even the unit's own.
    staticmodel::RangedWeaponSpec unarmed; // no range at all
    // The hexes at a distance from the origin in [low, high].
    const auto band = [&](int low, int high) {
        // The expected set is found by measuring every hex of the map, both ends included. Hexes
        // beyond the map's edge are never counted, so the band needs no special care there. For 1
        // to 2 around the middle that makes 6 + 12 = 18 hexes.
        std::set<int32_t> hexes;
        for (int32_t i = 0; i < battle.world->hexCount(); ++i) {
            const int distance = origin.distanceTo(*battle.world->hexAt(i));
            if (distance >= low && distance <= high)
                hexes.insert(i);
        }
        return hexes;
    };
    // With `only` null all the unit's weapons count; otherwise just that one does, and only if it
    // is also in the list. The list may be empty or hold null entries, which are passed over.
    const struct {
        std::vector<const staticmodel::RangedWeaponSpec*> weapons;
        const staticmodel::RangedWeaponSpec* only;
        std::set<int32_t> expected;
        const char* why;
    } cases[] = {
        {{&musket}, nullptr, band(1, 2), "one weapon: its band, the unit's own hex left out"},
        {{&mortar}, nullptr, band(3, 4), "the hexes nearer than the minimum range are left out"},
        {{&musket, &mortar}, nullptr, band(1, 4), "two weapons: from the nearer minimum to the farther maximum"},
        {{&musket, &mortar}, &mortar, band(3, 4), "only the chosen weapon"},
        {{&musket}, &mortar, {}, "a chosen weapon the unit lacks reaches nothing"},
        {{&unarmed, nullptr}, nullptr, {}, "no weapon with a range"},
        {{}, nullptr, {}, "no weapons"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gameui::hexesInRange(*battle.world, origin, c.weapons, c.only), c.expected) << c.why;
}

} // namespace selection_orders_test
