/*
 * Checks how AIComponent is read from JSON, written back and compared. A table of accepted texts
 * goes through AIComponentFactory and pins both the resulting fields and the saved form; a second
 * table pins the message for each refused text. Equality is tested by changing one field of a copy
 * at a time, since a field left out of equals() would let a real change pass as none.
 */
#include "components/AIComponent.h"
#include "components/AIComponentFactory.h"

#include "ReadCases.h"

#include <gtest/gtest.h>

namespace components {
namespace {

using test::read;
using test::readAs;
using test::write;
using vdl::utils::StringPool;

TEST(AIComponentTest, ReadsNamesNumbersAndAreasAndWritesOnlyWhatIsSet)
{
    AIComponentFactory factory;
    struct Case {
        const char* json;
        AIStance stance;
        const char* destination; // null: none
        const char* avoid;
        bool priority;
        const char* written;
    };
    // A stance may be read as a name or a number but is saved as a name, so 2 comes back as
    // "Defensive". Values equal to the defaults are left out, even when the input spelled them
    // out.
    const Case cases[] = {
        {"{}", AIStance::Default, nullptr, nullptr, false, "{}"},
        {R"({"s":"Fanatical","da":"bridge","aa":"woods","dp":true})", AIStance::Fanatical, "bridge", "woods", true,
            R"({"s":"Fanatical","da":"bridge","aa":"woods","dp":true})"},
        {R"({"s":2})", AIStance::Defensive, nullptr, nullptr, false, R"({"s":"Defensive"})"},
        {R"({"s":"Default","dp":false})", AIStance::Default, nullptr, nullptr, false, "{}"},
        // An empty area reads as no area, which is how it is written.
        {R"({"da":"","aa":""})", AIStance::Default, nullptr, nullptr, false, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto ai = test::expectWrittenStably<AIComponent>(factory, c.json, c.written);
        ASSERT_TRUE(ai);
        EXPECT_EQ(ai->stance, c.stance);
        // Areas are compared as pointers. This works because interning the same text again yields
        // the same pointer, so the component has to hold pooled strings.
        EXPECT_EQ(ai->destinationArea, c.destination ? StringPool::intern(c.destination) : nullptr);
        EXPECT_EQ(ai->avoidArea, c.avoid ? StringPool::intern(c.avoid) : nullptr);
        EXPECT_EQ(ai->destinationPriority, c.priority);
        EXPECT_TRUE(ai->equals(*test::roundTrip(factory, *ai)));
    }
}

TEST(AIComponentTest, RefusesWhatItCannotRead)
{
    AIComponentFactory factory;
    // Stance names are case-sensitive, and the enum's end marker COUNT is refused as a name just
    // as 4 is as a number. The key is "s" alone, although the messages call the field stance.
    test::expectRefusals(factory, {
        {R"({"s":"COUNT"})", "AI: Invalid string value for stance: 'COUNT'"},
        {R"({"s":"passive"})", "AI: Invalid string value for stance: 'passive'"},
        {R"({"s":4})", "AI: Invalid Uint value for stance"},
        {R"({"stance":1})", "AI: Unrecognised key 'stance'"},
        {R"({"dp":1})", "AI: Did not expect a Uint here"},
        {R"({"da":true})", "AI: Did not expect a bool here"},
        {R"({"dp":"yes"})", "AI: Did not expect a string here"},
        {R"({"s":-1})", "AI: Did not expect Int here."},
    });
}

TEST(AIComponentTest, EqualsComparesEveryFieldAndTheType)
{
    AIComponent base;
    base.destinationArea = StringPool::intern("hill");
    struct Case {
        const char* what;
        void (*change)(AIComponent&);
    };
    const Case cases[] = {
        {"stance", [](AIComponent& ai) { ai.stance = AIStance::Passive; }},
        {"destination", [](AIComponent& ai) { ai.destinationArea = StringPool::intern("town"); }},
        {"avoid", [](AIComponent& ai) { ai.avoidArea = StringPool::intern("hill"); }},
        {"priority", [](AIComponent& ai) { ai.destinationPriority = true; }},
    };
    EXPECT_TRUE(base.equals(*base.clone()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AIComponent changed = base;
        c.change(changed);
        EXPECT_FALSE(base.equals(changed));
    }
    // A component of another kind with none of the AI fields. equals() has to look at type()
    // before it casts, or it would read members that do not exist here.
    class OtherType final : public Component {
    public:
        ComponentType type() const override { return ComponentType::CoreForce; }
        std::unique_ptr<Component> clone() const override { return std::make_unique<OtherType>(); }
        bool equals(const Component&) const override { return false; }
    };
    EXPECT_FALSE(AIComponent().equals(OtherType()));
}

} // namespace
} // namespace components
