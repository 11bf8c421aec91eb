/*
 * Checks the one persistent name this component stores: its JSON form, the refusals and the
 * comparison. The name is a pooled pointer, null when there is none, and null and the empty string
 * share one written form. Reading turns that form back into null, which keeps repeated saves
 * stable.
 */
#include "components/CoreForceComponent.h"
#include "components/CoreForceComponentFactory.h"

#include "ReadCases.h"

#include <gtest/gtest.h>

namespace components {
namespace {

using test::read;
using test::readAs;
using test::write;
using vdl::utils::StringPool;

TEST(CoreForceComponentTest, ReadsAndWritesThePersistentName)
{
    CoreForceComponentFactory factory;
    struct Case {
        const char* json;
        const char* name; // null: none
        const char* written;
    };
    // The key is written even when there is no name, so "{}" becomes {"p":""} and stays so from
    // then on.
    const Case cases[] = {
        {R"({"p":"Old Guard"})", "Old Guard", R"({"p":"Old Guard"})"},
        {"{}", nullptr, R"({"p":""})"},
        // What is written for no name reads back as no name.
        {R"({"p":""})", nullptr, R"({"p":""})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto unit = test::expectWrittenStably<CoreForceComponent>(factory, c.json, c.written);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->persistentName, c.name ? StringPool::intern(c.name) : nullptr);
        EXPECT_TRUE(unit->equals(*test::roundTrip(factory, *unit)));
    }
}

TEST(CoreForceComponentTest, RefusesWhatItCannotRead)
{
    CoreForceComponentFactory factory;
    // An unknown key is refused by name, and a known key with a value that is not a string by the
    // kind of value found.
    test::expectRefusals(factory, {
        {R"({"name":"x"})", "CoreForce: Unrecognised string 'name'"},
        {R"({"p":{}})", "CoreForce: Did not expect StartObject; already in object"},
        {R"({"p":1})", "CoreForce: Did not expect Uint here."},
        {"[]", "CoreForce: Did not expect StartArray here."},
    });
}

// Equal text counts as equal because the pool hands out one pointer for it; a name that bypassed
// the pool would break the comparison.
TEST(CoreForceComponentTest, EqualsComparesTheNameByIdentity)
{
    CoreForceComponent a;
    CoreForceComponent b;
    EXPECT_TRUE(a.equals(b));
    a.persistentName = StringPool::intern("1st Battalion");
    EXPECT_FALSE(a.equals(b));
    // Joining the text at run time gives the pool a string at another address than the literal
    // above, so the match proves that it goes by content.
    b.persistentName = StringPool::intern(std::string("1st ") + "Battalion");
    EXPECT_TRUE(a.equals(b));
    EXPECT_TRUE(a.equals(*a.clone()));
}

} // namespace
} // namespace components
