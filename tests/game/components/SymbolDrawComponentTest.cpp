/*
 * Checks that SymbolDraw reads and writes a single string key, that equals sees both of its
 * fields, and that the factory's validation accepts a default component and an empty entity store.
 */
#include "ComponentCases.h"

#include "components/SymbolDrawComponentFactory.h"
#include "state/EntityManager.h"

namespace components {
namespace {

TEST(SymbolDrawComponentTest, ReadsWritesAndRefuses)
{
    SymbolDrawComponentFactory factory;
    test::checkCases(factory, {
        {R"({"s":"inf-coy"})", R"({"s":"inf-coy"})"},
        {R"({})", R"({"s":""})"},
        {R"({"s":true})", R"({"s":""})"}, // booleans are ignored
        {R"({"s":"a","x":"y"})", nullptr, "SymbolDraw: SymbolDrawComponent: Unrecognised key 'x'"},
        {R"({"s":1})", nullptr, "SymbolDraw: Did not expect Uint here."},
    });
}

TEST(SymbolDrawComponentTest, ComparesSymbolAndChangedAndValidatesEverything)
{
    SymbolDrawComponent a;
    SymbolDrawComponent b;
    EXPECT_TRUE(a.equals(b));
    // The default must be true, since clearing it on one of two equal components makes them
    // differ.
    b.changed = false;
    EXPECT_FALSE(a.equals(b));
    // Copying a back restores the flag, leaving the symbol as the only difference.
    b = a;
    b.symbol = "hq";
    EXPECT_FALSE(a.equals(b));

    SymbolDrawComponentFactory factory;
    state::EntityManager entities;
    EXPECT_TRUE(factory.validateAll(entities));
    EXPECT_TRUE(factory.validateOne(a, DraftEntity(), "in test"));
}

} // namespace
} // namespace components
