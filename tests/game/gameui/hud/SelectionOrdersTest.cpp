// What a newly selected unit starts with: the weapon chosen for it.
#include "gameui/hud/SelectionOrders.h"

#include <gtest/gtest.h>

namespace selection_orders_test {

using gameui::WeaponStart;

// A result of -1 means no weapon is picked and the selection stays as it is, while 2 and 5 are the
// indices handed in as firstRanged and firstClose.
TEST(SelectionOrders, AUnitStartsWithItsFirstWeaponOfTheOnlyKindItsAttacksAre)
{
    // The weapon buttons' first ranged weapon is 2, the first close weapon 5.
    const auto start = [](bool melee, bool ranged) {
        // Fields not set here keep WeaponStart's own defaults, so a row that needs another flag
        // copies this result inside a lambda called on the spot and changes one field.
        WeaponStart s;
        s.meleeLike = melee;
        s.rangedLike = ranged;
        s.firstRanged = 2;
        s.firstClose = 5;
        return s;
    };
    // The groupChosen flag turns 2 into -1 for a ranged unit but leaves 5 for a close one, so the
    // test for a chosen group belongs to the ranged choice alone.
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

} // namespace selection_orders_test
