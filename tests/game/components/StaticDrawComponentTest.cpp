#include "ComponentCases.h"

#include "components/StaticDrawComponentFactory.h"

namespace components {
namespace {

TEST(StaticDrawComponentTest, ReadsWritesAndRefuses)
{
    StaticDrawComponentFactory factory;
    test::checkCases(factory, {
        {R"({"t":"top","b":"bottom","h":true})", R"({"b":"bottom","t":"top","h":true})"},
        {R"({"m":"middle","h":false})", R"({"m":"middle"})"},
        {R"({})", R"({})"},
        {R"({"b":""})", R"({"b":""})"}, // set, though empty
        // An unknown key is passed over; the string after it is then taken as a key.
        {R"({"q":"r","b":"x"})", R"({"b":"x"})"},
        {R"({"h":"yes"})", nullptr, "StaticDraw: Did not expect 'yes' for 'h'"},
        {R"({"b":true})", nullptr, "StaticDraw: Did not expect true for 'b'"},
        {R"({"b":1})", nullptr, "StaticDraw: Did not expect Uint here."},
    });
}

TEST(StaticDrawComponentTest, ComparesNamesByIdentityAndHidden)
{
    StaticDrawComponent a;
    a.bottomImage = vdl::utils::StringPool::intern("crater");
    StaticDrawComponent b = a;
    b.changed = false; // not saved, not compared
    EXPECT_TRUE(a.equals(b));
    b.topImage = vdl::utils::StringPool::intern("crater");
    EXPECT_FALSE(a.equals(b));
    b = a;
    b.hidden = true;
    EXPECT_FALSE(a.equals(b));
}

} // namespace
} // namespace components
