#include "components/ObjectiveComponent.h"
#include "components/ObjectiveComponentFactory.h"

#include "ReadCases.h"

#include <gtest/gtest.h>

namespace components {
namespace {

using test::read;
using test::readAs;
using test::write;

TEST(ObjectiveComponentTest, ReadsStateAndTextAndWritesBoth)
{
    ObjectiveComponentFactory factory;
    struct Case {
        const char* json;
        uint32_t state;
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {R"({"t":"Hold the bridge"})", 0, "Hold the bridge", R"({"s":0,"t":"Hold the bridge"})"},
        {R"({"s":1,"t":"Take \"Hill 112\""})", 1, "Take \"Hill 112\"", R"({"s":1,"t":"Take \"Hill 112\""})"},
        {R"({"x":9,"s":2,"y":"z"})", 2, "", R"({"s":2,"t":""})"}, // unknown keys and stray numbers pass over
        {R"({"s":"Failed","s":3})", 3, "", R"({"s":3,"t":""})"},   // a text for the state is passed over
        {R"({"s":4000000000})", 4000000000u, "", R"({"s":4000000000,"t":""})"},
        {R"({"t":7})", 0, "", R"({"s":0,"t":""})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto objective = test::expectWrittenStably<ObjectiveComponent>(factory, c.json, c.written);
        ASSERT_TRUE(objective);
        EXPECT_EQ(static_cast<uint32_t>(objective->state), c.state);
        EXPECT_EQ(objective->text, c.text);
    }
}

TEST(ObjectiveComponentTest, RefusesOtherValueKinds)
{
    ObjectiveComponentFactory factory;
    test::expectRefusals(factory, {
        {R"({"s":true})", "Objective: Did not expect Bool here."},
        {R"({"s":1.0})", "Objective: Did not expect Double here."},
        {R"({"s":-1})", "Objective: Did not expect Int here."},
        {R"({"t":null})", "Objective: Did not expect Null here."},
    });
}

TEST(ObjectiveComponentTest, NeverEqualClonedWholeAndNamedForLogs)
{
    ObjectiveComponent objective;
    objective.state = ObjectiveState::Attained;
    objective.text = "Win";
    EXPECT_FALSE(objective.equals(objective));
    const auto copy = objective.clone();
    EXPECT_EQ(static_cast<const ObjectiveComponent&>(*copy).text, "Win");
    EXPECT_STREQ(kObjectiveStateNames.nameOf(ObjectiveState::Info), "Info");
    EXPECT_STREQ(kObjectiveStateNames.nameOf(static_cast<ObjectiveState>(4)), "[Unknown ObjectiveState]");
}

} // namespace
} // namespace components
