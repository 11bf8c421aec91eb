// Inventory: read, save form, refusals.
#include "SaveFormCases.h"

#include "components/InventoryComponentFactory.h"

namespace components {
namespace {

// The outer key a is written even when there are no entries. A name given twice keeps its last
// quantity: shell 1 and then shell 2 saves as 2.
TEST(InventoryComponentTest, ReadsAndSavesEveryEntry)
{
    InventoryComponentFactory factory;
    const test::SaveCase cases[] = {
        {R"({})", R"({"a":{}})"},
        {R"({"a":{}})", R"({"a":{}})"},
        // Entries are written in name order, so a save is the same on every machine.
        {R"({"a":{"shell":3,"mg":10}})", R"({"a":{"mg":10,"shell":3}})"},
        {R"({"a":{"shell":1,"shell":2}})", R"({"a":{"shell":2}})"},
        // Empty and negative entries are saved: the recovery rolls never top up a negative one.
        {R"({"a":{"shell":0}})", R"({"a":{"shell":0}})"},
        {R"({"a":{"shell":-1,"he":7}})", R"({"a":{"he":7,"shell":-1}})"},
        {R"({"a":{"dé \"x\"":2147483647}})", R"({"a":{"dé \"x\"":2147483647}})"},
    };
    test::expectSaveForms<InventoryComponent>(factory, cases);
}

TEST(InventoryComponentTest, EqualWhenTheSameNamesHoldTheSameQuantities)
{
    InventoryComponent a;
    InventoryComponent b;
    a.a = {{"mg", 3}, {"he", 1}};
    // The same pairs in the other order, to show that the order of insertion plays no part in
    // equality.
    b.a = {{"he", 1}, {"mg", 3}};
    EXPECT_TRUE(a.equals(b));
    b.a["mg"] = 2;
    EXPECT_FALSE(a.equals(b));
    // Now b holds he alone, with the same quantity as in a. A comparison that walked b's entries
    // and looked them up in a would miss the extra mg, so equality is checked from both sides.
    b.a.erase("mg");
    EXPECT_FALSE(a.equals(b));
    EXPECT_FALSE(b.equals(a));
}

TEST(InventoryComponentTest, NamelessEntryIsNotWritten)
{
    InventoryComponentFactory factory;
    InventoryComponent inventory;
    // The map is filled directly because the reader refuses an empty name. The writer drops such
    // an entry, which keeps the save readable.
    inventory.a = {{"", 3}, {"mg", 1}};
    EXPECT_EQ(test::write(factory, inventory), R"({"a":{"mg":1}})");
}

TEST(InventoryComponentTest, RefusesWhatItDoesNotTake)
{
    InventoryComponentFactory factory;
    // 3000000000 fits an unsigned 32-bit number, so it arrives as a quantity and is then refused
    // for exceeding 2147483647. A text in the place of a quantity stops the read, so mg is not
    // mistaken for the next name.
    const test::RefusedCase cases[] = {
        {R"({"a":{"":3}})", "Inventory: Quantity 3 has no name"},
        {R"({"a":"shell"})", "Inventory: Did not expect String here."},
        {R"({"a":3})", "Inventory: Did not expect Uint here."},
        {R"({"a":{"shell":{}}})", "Inventory: Did not expect StartObject here."},
        {R"({"a":{"shell":1.5}})", "Inventory: Did not expect Double here."},
        {R"({"a":{"shell":"mg","he":2}})", "Inventory: Did not expect a string for 'shell'"},
        {R"({"a":{"shell":3000000000}})", "Inventory: Quantity 3000000000 of 'shell' is out of range"},
        {R"({"b":{"shell":1}})", "Inventory: InventoryComponent unrecognised key 'b'"},
        {R"([1])", "Inventory: Did not expect StartArray here."},
    };
    test::expectRefused(factory, cases);
}

} // namespace
} // namespace components
