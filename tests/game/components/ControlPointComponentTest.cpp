/*
 * Checks the control point's JSON form by reading text, comparing what is written from it, and
 * reading that back. The factory is reused across the cases of a test, so each read also has to
 * start without anything left from the one before. Names are held as pooled pointers, with null
 * for a name that was not given. Because equals refuses even the same object, copies and rereads
 * are compared field by field.
 */
#include "components/ControlPointComponent.h"
#include "components/ControlPointComponentFactory.h"

#include "ReadCases.h"

#include <gtest/gtest.h>

namespace components {
namespace {

using test::read;
using test::readAs;
using test::write;
using vdl::utils::StringPool;

TEST(ControlPointComponentTest, ReadsAndWritesWhatIsSet)
{
    ControlPointComponentFactory factory;
    struct Case {
        const char* json;
        const char* written;
    };
    // Flags that are false are left out, so a given "nwv":false is written just like a missing
    // one. A name is left out when it was not given, but an empty one that was given stays.
    const Case cases[] = {
        {R"({"bmn":"flag","bsdn":"cp","btlsdn":"cp-top","nwv":true,"cbt":true})",
            R"({"bmn":"flag","bsdn":"cp","btlsdn":"cp-top","nwv":true,"cbt":true})"},
        {"{}", "{}"},
        {R"({"nwv":false,"btlsdn":"top"})", R"({"btlsdn":"top"})"},
        {R"({"bmn":""})", R"({"bmn":""})"}, // an empty base name is kept as set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto point = test::expectWrittenStably<ControlPointComponent>(factory, c.json, c.written);
        ASSERT_TRUE(point);
        const auto reread = test::roundTrip(factory, *point);
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->baseModelName, point->baseModelName);
        EXPECT_EQ(reread->baseStaticDrawName, point->baseStaticDrawName);
        EXPECT_EQ(reread->baseTopStaticDrawName, point->baseTopStaticDrawName);
        EXPECT_EQ(reread->neutralWhenVacated, point->neutralWhenVacated);
        EXPECT_EQ(reread->capturedByTriggersOnly, point->capturedByTriggersOnly);
    }
    const auto point = readAs<ControlPointComponent>(factory, R"({"bmn":"flag","cbt":true})");
    ASSERT_TRUE(point);
    // Interning the same text gives the same pointer, so comparing pointers is enough to compare
    // names.
    EXPECT_EQ(point->baseModelName, StringPool::intern("flag"));
    EXPECT_EQ(point->baseStaticDrawName, nullptr);
    EXPECT_TRUE(point->capturedByTriggersOnly);
    EXPECT_FALSE(point->neutralWhenVacated);
}

TEST(ControlPointComponentTest, NamesTheKeyOfWhatItCannotRead)
{
    ControlPointComponentFactory factory;
    // A string or bool of the wrong kind is reported with its key, while a number such as 3 is
    // reported by its token type alone.
    test::expectRefusals(factory, {
        {R"({"owner":1})", "ControlPoint: Unrecognised key 'owner'"},
        {R"({"nwv":"yes"})", "ControlPoint: Did not expect 'yes' for 'nwv'"},
        {R"({"bmn":true})", "ControlPoint: Did not expect true for 'bmn'"},
        {R"({"bmn":3})", "ControlPoint: Did not expect Uint here."},
    });
}

// An object is not even equal to itself here, so equals cannot show that the clone is complete and
// the fields are looked at instead.
TEST(ControlPointComponentTest, NeverEqualAndClonedWhole)
{
    ControlPointComponent point;
    point.baseModelName = StringPool::intern("flag");
    point.neutralWhenVacated = true;
    EXPECT_FALSE(point.equals(point));
    const auto clone = point.clone();
    // The cast is unchecked and relies on clone returning the same type as the original.
    const auto& copy = static_cast<const ControlPointComponent&>(*clone);
    EXPECT_EQ(copy.baseModelName, point.baseModelName);
    EXPECT_TRUE(copy.neutralWhenVacated);
}

} // namespace
} // namespace components
