/*
 * Checks a selectable's name and help text on their way from JSON to the component and back, and
 * what equality means for each of the two. The name is compared by its characters, the help by its
 * pointer.
 */
#include "ComponentCases.h"

#include "components/SelectableComponentFactory.h"

namespace components {
namespace {

TEST(SelectableComponentTest, ReadsWritesAndRefuses)
{
    SelectableComponentFactory factory;
    // Keys come out with the name first, whatever order they were read in. An empty name is still
    // written, an empty help is not.
    test::checkCases(factory, {
        {R"({"name":"1st Bn","help":"infantry"})", R"({"name":"1st Bn","help":"infantry"})"},
        {R"({"help":"infantry","name":"B"})", R"({"name":"B","help":"infantry"})"},
        {R"({"name":"A","help":""})", R"({"name":"A"})"},
        {R"({})", R"({"name":""})"},
        {R"({"x":"y"})", nullptr, "Selectable: Unrecognised key 'x'"},
        {R"({"name":1})", nullptr, "Selectable: Did not expect 1 for 'name'"},
        {R"({"help":true})", nullptr, "Selectable: Did not expect true for 'help'"},
    });
}

TEST(SelectableComponentTest, EmptyHelpReadsAsNoneSoASaveComesBackEqual)
{
    SelectableComponentFactory factory;
    auto withEmpty = test::readAs<SelectableComponent>(factory, R"({"name":"A","help":""})");
    ASSERT_TRUE(withEmpty);
    EXPECT_EQ(withEmpty->help, nullptr);
    auto none = test::readAs<SelectableComponent>(factory, R"({"name":"A"})");
    ASSERT_TRUE(none);
    EXPECT_TRUE(withEmpty->equals(*none));
}

TEST(SelectableComponentTest, ComparesNameTextAndHelpIdentity)
{
    SelectableComponent a;
    a.name = "A";
    // Help has to come from the string pool, where equal text gives the same pointer.
    a.help = vdl::utils::StringPool::intern("inf");
    SelectableComponent b = a;
    b.name = std::string("A");
    EXPECT_TRUE(a.equals(b));
    b.help = vdl::utils::StringPool::intern("cav");
    EXPECT_FALSE(a.equals(b));
    // Restores the help, so the name alone decides the last comparison.
    b = a;
    b.name = "B";
    EXPECT_FALSE(a.equals(b));
}

} // namespace
} // namespace components
