/*
 * Checks AllegianceComponent, which accepts a bare number, a bare string or an object and is saved
 * as an object in every accepted case. The factory looks nations up in a SideSpecList, so the
 * component points at an entry of that list instead of holding a name. Tables cover accepted and
 * refused texts, and the last test takes each changed field through equals(), clone() and a save
 * and reload.
 */
#include "components/AllegianceComponent.h"
#include "components/AllegianceComponentFactory.h"

#include "ReadCases.h"
#include "staticmodel/SideSpec.h"
#include "staticmodel/SideSpecList.h"

#include <gtest/gtest.h>

namespace components {
namespace {

using test::read;
using test::readAs;
using test::write;

class AllegianceComponentTest : public ::testing::Test {
protected:
    // Declared before the factory, which keeps its address: members are built in this order and
    // destroyed in reverse, so the list outlives its user.
    staticmodel::SideSpecList sides;
    AllegianceComponentFactory factory{&sides};
};

TEST_F(AllegianceComponentTest, ReadsEveryFormAndWritesAnObject)
{
    struct Case {
        const char* json;
        uint32_t side;
        const char* nation; // display name, or null for none
        bool excluded;
        bool inInitialCount;
        const char* written;
    };
    // "none" becomes kNoSide and is saved as 4294967295, which reads back as the same side. The
    // two flags accept true or 1 but are saved differently, "i" as true and "iic" as 1; a 2 counts
    // as false.
    const Case cases[] = {
        {"3", 3, nullptr, false, false, R"({"s":3})"},
        {R"("none")", kNoSide, nullptr, false, false, R"({"s":4294967295})"},
        {R"({"s":"none"})", kNoSide, nullptr, false, false, R"({"s":4294967295})"},
        {R"({"s":7,"n":"France","i":true,"iic":1})", 7, "France", true, true, R"({"s":7,"n":"France","i":true,"iic":1})"},
        {R"({"i":1,"iic":true})", 0, nullptr, true, true, R"({"s":0,"i":true,"iic":1})"},
        {R"({"i":2,"iic":false})", 0, nullptr, false, false, R"({"s":0})"},
        {R"({"n":"Atlantis"})", 0, nullptr, false, false, R"({"s":0})"}, // unknown nation: none, no message
        {R"({"s":3,"x":"y"})", 3, nullptr, false, false, R"({"s":3})"},  // "y" is one more unknown key
        {R"({"c":5,"s":2,"c":true})", 2, nullptr, false, false, R"({"s":2})"},
        {"{}", 0, nullptr, false, false, R"({"s":0})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto allegiance = test::expectWrittenStably<AllegianceComponent>(factory, c.json, c.written);
        ASSERT_TRUE(allegiance);
        EXPECT_EQ(allegiance->side, c.side);
        // The expected nation is the display name, which is also what "n" carries in the JSON, not
        // the short code used with sides.get() below.
        if (c.nation) {
            ASSERT_NE(allegiance->sideSpec, nullptr);
            EXPECT_EQ(allegiance->sideSpec->displayName, c.nation);
        } else {
            EXPECT_EQ(allegiance->sideSpec, nullptr);
        }
        EXPECT_EQ(allegiance->excludedFromStats, c.excluded);
        EXPECT_EQ(allegiance->inInitialCount, c.inInitialCount);
    }
}

TEST_F(AllegianceComponentTest, RefusesWhatItCannotRead)
{
    // An unknown nation passes silently, but an unknown side name is refused. Numbers must be
    // unsigned and whole.
    test::expectRefusals(factory, {
        {R"("nobody")", "Allegiance: Invalid value in AllegianceComponent: nobody"},
        {R"({"s":"nobody"})", "Allegiance: Invalid value in AllegianceComponent: nobody"},
        {R"({"s":true})", "Allegiance: Did not expect Bool here"},
        {R"({"n":3})", "Allegiance: Did not expect Uint here"},
        {R"({"x":5})", "Allegiance: Did not expect Uint here"}, // an unknown key is passed over, its value is not
        {R"({"s":-1})", "Allegiance: Did not expect Int here."},
        {R"({"s":1.5})", "Allegiance: Did not expect Double here."},
        {"true", "Allegiance: Did not expect Bool here."},
    });
}

TEST_F(AllegianceComponentTest, EqualsComparesAllFourFields)
{
    AllegianceComponent base;
    base.side = 4;
    // The base has a nation, so the nation case compares two list entries and not an entry with
    // null.
    base.sideSpec = sides.get("fr");
    const AllegianceComponent same = base;
    EXPECT_TRUE(base.equals(same));
    struct Case {
        const char* what;
        void (*change)(AllegianceComponent&, staticmodel::SideSpecList&);
    };
    const Case cases[] = {
        {"side", [](AllegianceComponent& a, staticmodel::SideSpecList&) { a.side = kNoSide; }},
        {"nation", [](AllegianceComponent& a, staticmodel::SideSpecList& s) { a.sideSpec = s.get("gb"); }},
        {"excluded", [](AllegianceComponent& a, staticmodel::SideSpecList&) { a.excludedFromStats = true; }},
        {"initial count", [](AllegianceComponent& a, staticmodel::SideSpecList&) { a.inInitialCount = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AllegianceComponent changed = base;
        c.change(changed, sides);
        EXPECT_FALSE(base.equals(changed));
        EXPECT_FALSE(changed.equals(base));
        const auto copy = changed.clone();
        EXPECT_TRUE(changed.equals(*copy));
        // The reread component gets its nation from the same list, so it can match the one that
        // was saved.
        const auto reread = test::roundTrip(factory, changed);
        ASSERT_TRUE(reread);
        EXPECT_TRUE(changed.equals(*reread));
    }
}

} // namespace
} // namespace components
