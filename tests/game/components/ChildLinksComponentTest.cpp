/*
 * Tests the reading, writing and comparing of two components: one is a JSON object with a list of
 * slots and some settings beside it, the other a single unsigned number. JSON goes through the
 * shared helpers, whose typed read gives null on failure, so the pointer is asserted before its
 * fields are looked at. The first component is also checked field by field for equality.
 */
#include "ComponentTestSupport.h"

#include "components/ChildLinksComponentFactory.h"
#include "components/ParentLinkComponentFactory.h"
#include "staticmodel/TransporterSpec.h"

#include <gtest/gtest.h>

namespace components {
namespace {

// Both constructor pointers are null. No case that reads or writes here sets a transporter; the
// one that does only compares.
ChildLinksComponentFactory makeFactory()
{
    return ChildLinksComponentFactory(nullptr, nullptr);
}

TEST(ChildLinksComponentTest, ReadsSlotsAndCarrierSettings)
{
    auto factory = makeFactory();
    // The three slots are a full one, one with just e given as text, and an empty object that
    // shows the defaults. tr is given as the number 1 and still reads as true.
    auto links = test::readAs<ChildLinksComponent>(factory,
        R"({"l":[{"e":5,"p":false,"a":3,"f":[0.5,2]},{"e":"none"},{}],"tr":1,"lmou":true,"lc":9,"cv":true,"do":true,"leader":4})");
    ASSERT_TRUE(links);
    ASSERT_EQ(links->links.size(), 3u);
    EXPECT_EQ(links->links[0].entity, 5u);
    EXPECT_FALSE(links->links[0].permanent);
    EXPECT_EQ(links->links[0].a, 3);
    EXPECT_EQ(links->links[0].f, (std::array<float, 2>{0.5f, 2.0f}));
    EXPECT_EQ(links->links[1].entity, 0xFFFFFFFFu); // "none" is an empty slot
    EXPECT_EQ(links->links[2].a, -1);               // slot defaults
    EXPECT_EQ(links->links[2].f, (std::array<float, 2>{0.0f, 1.0f}));
    EXPECT_TRUE(links->links[2].permanent);
    EXPECT_TRUE(links->transport);
    EXPECT_TRUE(links->lmou);
    EXPECT_EQ(links->linked, 9u);
    EXPECT_TRUE(links->cv);
    EXPECT_TRUE(links->dropOff);
    EXPECT_EQ(links->leader, 4u);
}

TEST(ChildLinksComponentTest, ReadsEdgeValuesAndRefusesWrongKinds)
{
    struct Case {
        const char* json;
        const char* error; // null: read succeeds
    };
    // Messages are matched as substrings. Some carry a state number, 1 for e and 5 for lc, so
    // renumbering the states breaks those rows.
    const Case cases[] = {
        {R"({"tr":2})", nullptr},                       // 2 is not true
        {R"({"xx":"y","l":[]})", nullptr},              // unknown keys and stray texts pass
        {R"({"l":[{"e":true}]})", "ChildLinks: Did not expect a bool in state 1"},
        {R"({"l":[{"e":-3}]})", "ChildLinks: Did not expect an int in state 1"},
        {R"({"lc":1.5})", "ChildLinks: Did not expect a double in state 5"},
        {R"({"l":[{"f":[1,2,3]}]})", "ChildLinks: Too many numbers in 'f'"},
        // A text the slot's table passes over must not close the array it stands in: the number
        // after it once indexed the keys with no key pending.
        {R"({"l":[{"f":[1.5,"figure",0]}]})", "ChildLinks: Expected only numbers in 'f', found 'figure'"},
        {R"({"l":[{"f":[false,2]}]})", "ChildLinks: Expected only numbers in 'f', found 'false'"},
        {R"({"l":[7]})", "ChildLinks: Did not expect Uint here."},
        {R"({"cv":[]})", "ChildLinks: Did not expect StartArray here."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new factory for each case keeps whatever a refused read leaves behind out of the next
        // one.
        auto factory = makeFactory();
        EXPECT_TRUE(test::readOutcome(factory, c.json, c.error));
    }
    auto factory = makeFactory();
    // The table shows only that tr with 2 is accepted; this shows that it then reads as false.
    auto links = test::readAs<ChildLinksComponent>(factory, R"({"tr":2})");
    ASSERT_TRUE(links);
    EXPECT_FALSE(links->transport);
}

TEST(ChildLinksComponentTest, WritesSlotsAlwaysAndSettingsWhenSet)
{
    auto factory = makeFactory();
    ChildLinksComponent links;
    // The list is written even when empty, while settings still at their defaults are left out.
    EXPECT_EQ(test::write(factory, links), R"({"l":[]})");

    links.links.push_back(ChildLink{});
    // The initialiser order is entity, a, f, permanent, which is not the written order e, p, a, f.
    links.links.push_back(ChildLink{7, 2, {0.25f, 1.0f}, false});
    links.transport = true;
    links.linked = 3;
    links.leader = 8;
    // The empty slot's entity goes out as the number 4294967295, not as the text "none", and must
    // read back from that. The settings never touched, such as lmou and cv, do not appear.
    EXPECT_EQ(test::write(factory, links),
        R"({"l":[{"e":4294967295,"p":true,"a":-1,"f":[0.0,1.0]},{"e":7,"p":false,"a":2,"f":[0.25,1.0]}],"tr":true,"lc":3,"leader":8})");

    auto copy = test::roundTrip(factory, links);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->equals(links));
    // Checked apart from equals, so a lost leader shows here even if the comparison were to pass
    // over it.
    EXPECT_EQ(copy->leader, 8u);
}

TEST(ChildLinksComponentTest, EqualityCoversEverySavedField)
{
    ChildLinksComponent base;
    // The base needs one slot because several changes below write to links[0].
    base.links.push_back(ChildLink{});
    // Applies one change to a fresh copy of the base and compares in both directions, so an
    // equality that notices the change from one side only also fails.
    const auto differs = [&](auto change) {
        ChildLinksComponent other = base;
        change(other);
        return !other.equals(base) && !base.equals(other);
    };
    EXPECT_TRUE(base.clone()->equals(base));
    // An extra slot of default values must count: comparing only the slots both lists have would
    // miss it.
    EXPECT_TRUE(differs([](ChildLinksComponent& c) { c.links.push_back(ChildLink{}); }));
    EXPECT_TRUE(differs([](ChildLinksComponent& c) { c.links[0].entity = 1; }));
    EXPECT_TRUE(differs([](ChildLinksComponent& c) { c.links[0].a = 0; }));
    EXPECT_TRUE(differs([](ChildLinksComponent& c) { c.links[0].f[1] = 2.0f; }));
    EXPECT_TRUE(differs([](ChildLinksComponent& c) { c.links[0].permanent = false; }));
    EXPECT_TRUE(differs([](ChildLinksComponent& c) { c.transport = true; }));
    EXPECT_TRUE(differs([](ChildLinksComponent& c) { c.lmou = true; }));
    EXPECT_TRUE(differs([](ChildLinksComponent& c) { c.linked = 2; }));
    EXPECT_TRUE(differs([](ChildLinksComponent& c) { c.cv = true; }));
    EXPECT_TRUE(differs([](ChildLinksComponent& c) { c.dropOff = true; }));
    // The leader is saved, so a change of leader alone must not be dropped from a save.
    EXPECT_TRUE(differs([](ChildLinksComponent& c) { c.leader = 2; }));
    // So is the transporter, by name: a carrier refitted in play keeps its new transporter.
    static const staticmodel::TransporterSpec refit;
    EXPECT_TRUE(differs([](ChildLinksComponent& c) { c.transporter = &refit; }));
}

TEST(ParentLinkComponentTest, ReadsAndWritesABareNumber)
{
    ParentLinkComponentFactory factory;
    auto link = test::readAs<ParentLinkComponent>(factory, "42");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->parent, 42u);
    EXPECT_EQ(test::write(factory, *link), "42");
    ParentLinkComponent none;
    EXPECT_FALSE(none.equals(*link));
    EXPECT_TRUE(link->clone()->equals(*link));

    const char* refused[] = {"-1", "1.5", "{}", "\"7\""};
    // Only the outcome is checked, not the message: a negative number, a fraction, an object and a
    // quoted number must each stop the read.
    for (const char* json : refused)
        EXPECT_FALSE(test::read(factory, json).ok) << json;
}

} // namespace
} // namespace components
