// The keyed-value template over a sample component that uses every kind of key and option.
#include "ComponentTestSupport.h"

#include "components/KeyedValue.h"

#include <gtest/gtest.h>

#include <array>

namespace components {
namespace {

enum class Colour : int32_t { Red = 0, Green = 1, Blue = 2 };
// The first text is the fallback for a value without a name. The others are found by the
// enumerator's value, so their order must follow the enumeration: a colour of 7 is written as
// [Unknown Colour].
constexpr staticmodel::NameTable<Colour, 3> kColourNames{"[Unknown Colour]", {"Red", "Green", "Blue"}};

// Borrows the Camera type: the test registers only its own factory.
struct Sample final : keyed::KeyedComponent<Sample, ComponentType::Camera> {
    static const keyed::Table<Sample>& keys();

    // These initialisers are also what When::NotDefault compares with, so changing one changes
    // what is saved. A new Sample writes just "s":0, because size has no write condition.
    float ratio = 0.99f;
    // The default fails When::NotNegative, so -1 stays out of the save while 0 is written.
    int32_t count = -1;
    uint32_t size = 0;
    bool flag = false;
    bool marked = false;
    Colour colour = Colour::Red;
    vdl::utils::StringPool::Handle label = nullptr;
    ax::Vec3 velocity;
    float loose = 0.0f; // compared within 0.01
    int32_t ignored = 0; // not compared
};

// The order of the rows is the order of the saved keys. It also gives the number that {state}
// prints: s is the third row, so a bool there is answered with "No bool for key 3".
const keyed::Table<Sample>& Sample::keys()
{
    using keyed::When;
    // A function-local static is built on the first call, and later calls return the same table.
    static const keyed::Table<Sample> table{
        {.unknownKey = keyed::report("Unknown key '{}'"),
         .wrongValue = {.onBool = keyed::report("No bool for key {state}"), .onString = keyed::silent()}},
        {
            keyed::field<&Sample::ratio>("r").writeWhen(When::NotDefault),
            keyed::field<&Sample::count>("n").rounded(keyed::Round::HalfEvenAfterFloat).writeWhen(When::NotNegative),
            keyed::field<&Sample::size>("s"),
            keyed::field<&Sample::flag>("f").oneIsTrue(keyed::One::Exactly).writtenAsOne().writeWhen(When::NotDefault),
            keyed::field<&Sample::marked>("m").writeWhen(When::NotDefault),
            keyed::named<&Sample::colour>("c", kColourNames).unknown(keyed::report("Bad colour '{}'")).writeWhen(When::NotDefault),
            keyed::field<&Sample::label>("l").writeWhen(When::NotEmpty),
            keyed::field<&Sample::velocity>("v").writeWhen(When::NotDefault),
            keyed::field<&Sample::loose>("lo").comparedWithin(0.01).writeWhen(When::MagnitudeAbove, keyed::kEpsilon),
            keyed::field<&Sample::ignored>("i").notCompared().writeWhen(When::Positive),
            // A legacy alias: read, never written.
            keyed::custom<Sample>("big").onBool([](const keyed::Key<Sample>&, keyed::ReadContext&, Sample& s, bool) {
                // The bool is ignored, so "big":false also sets 100. The value goes straight into
                // size, which means that the later of s and big wins when both are present.
                s.size = 100;
                return keyed::Read::Done;
            }),
        }};
    return table;
}

// Adds nothing of its own: reading, writing and refusing come from the template and the table
// above.
class SampleFactory final : public keyed::KeyedFactory<Sample> {};

struct ReadCase {
    const char* json;
    const char* error; // null: the read succeeds
};

TEST(KeyedValueTest, ReadsEachKindAndAnswersRefusalsAsTheTableSays)
{
    // The largest float is about 3.4e38, so 3.5e38 is refused although it is a valid double. For
    // v, a fourth number is an error, whereas a shorter array is accepted.
    const ReadCase cases[] = {
        {R"({"r":0.5,"n":3,"s":7,"f":1,"m":true,"c":"Blue","l":"tank","v":[1,2,3],"lo":0.25,"i":4,"big":false})", nullptr},
        {R"({"zz":1})", "Camera: Unknown key 'zz'"},
        {R"({"s":true})", "Camera: No bool for key 3"},
        {R"({"s":"text"})", "Camera: Did not expect 'text' for 's'"}, // silent: no text of the table's own
        {R"({"s":-1})", "Camera: Did not expect Int here."}, // the base default
        {R"({"s":1.5})", "Camera: Did not expect Double here."},
        {R"({"c":"Purple"})", "Camera: Bad colour 'Purple'"},
        {R"({"c":3})", "Camera: Did not expect Uint here."},
        {R"({"v":[1,2,3,4]})", "Camera: Too many numbers in 'v'"},
        {R"({"v":[1,"x",2]})", "Camera: Expected only numbers in 'v', found 'x'"},
        {R"({"v":[true]})", "Camera: Expected only numbers in 'v', found 'true'"},
        // Numbers that would narrow to an infinite float, which no save can hold.
        {R"({"v":[1,-1e39,3]})", "Camera: Number -1e+39 is out of range for 'v'"},
        {R"({"r":3.5e38})", "Camera: Number 3.5e+38 is out of range for 'r'"},
        {R"({"r":{}})", "Camera: Did not expect StartObject here."},
        {R"({"r":[1]})", "Camera: Did not expect StartArray here."},
        {R"(3)", "Camera: Did not expect Uint here."},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.json);
        // A new factory for each case keeps a refused read from affecting the next one. Reuse
        // after a refusal has its own test below.
        SampleFactory factory;
        EXPECT_TRUE(test::readOutcome(factory, c.json, c.error));
    }
}

TEST(KeyedValueTest, StoresValuesWithTheirConversions)
{
    SampleFactory factory;
    // The keys n, f, v and big carry the conversions: 2.5 rounds to the even 2, f given as 2 stays
    // false without an error, and v has two of its three numbers.
    auto sample = test::readAs<Sample>(factory,
        R"({"r":1,"n":2.5,"s":7,"f":2,"m":true,"c":"Green","l":"tank","v":[1,2.5],"big":true})");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->ratio, 1.0f);
    EXPECT_EQ(sample->count, 2); // halves to even
    EXPECT_EQ(sample->size, 100u); // the alias came later
    EXPECT_FALSE(sample->flag); // only exactly 1 is true
    EXPECT_TRUE(sample->marked);
    EXPECT_EQ(sample->colour, Colour::Green);
    EXPECT_STREQ(vdl::utils::StringPool::c_str(sample->label), "tank");
    EXPECT_EQ(sample->velocity, ax::Vec3(1.0f, 2.5f, 0.0f)); // a short array keeps the defaults
}

TEST(KeyedValueTest, WritesKeysInTableOrderUnderTheirConditions)
{
    SampleFactory factory;
    Sample defaults;
    // Every conditional key is absent at its default, which leaves the one key without a
    // condition.
    EXPECT_EQ(test::write(factory, defaults), R"({"s":0})");

    // Each value sits at the edge of its key's condition. A count of 0 is not negative, so it is
    // written. The loose value -1 passes because its magnitude is tested, not its sign. The label
    // is a real handle to an empty text, and NotEmpty still leaves it out. The untouched marked is
    // missing too.
    Sample sample;
    sample.ratio = 0.5f;
    sample.count = 0;
    sample.flag = true;
    sample.colour = static_cast<Colour>(7);
    sample.label = vdl::utils::StringPool::intern("");
    // Floats are written as doubles, so the nearest float to 0.1 appears as 0.10000000149011612.
    sample.velocity = ax::Vec3(0.1f, 0.0f, 0.0f);
    sample.loose = -1.0f;
    sample.ignored = 2;
    EXPECT_EQ(test::write(factory, sample),
        R"({"r":0.5,"n":0,"s":0,"f":1,"c":"[Unknown Colour]","v":[0.10000000149011612,0.0,0.0],"lo":-1.0,"i":2})");
}

TEST(KeyedValueTest, RoundTripsAndComparesOnlyComparedKeys)
{
    SampleFactory factory;
    auto sample = test::readAs<Sample>(factory, R"({"r":0.3,"n":5,"f":1,"c":"Blue","l":"x","v":[1,2,3],"lo":2})");
    ASSERT_TRUE(sample);
    // 0.3 has no exact float, but the saved double narrows back to the same float, so exact
    // comparison still holds after the trip.
    auto copy = test::roundTrip(factory, *sample);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->equals(*sample));

    Sample a;
    Sample b;
    // Two differences that must not count: ignored is marked notCompared, and 0.005 lies within
    // the 0.01 allowed for loose. Raising loose to 0.5 goes past that tolerance.
    b.ignored = 9;
    b.loose = 0.005f;
    EXPECT_TRUE(a.equals(b));
    b.loose = 0.5f;
    EXPECT_FALSE(a.equals(b));
    EXPECT_TRUE(a.clone()->equals(a));
}

TEST(KeyedValueTest, ConvertsNumbersToIntegersAndFlags)
{
    using keyed::Round;
    struct Case {
        double value;
        Round mode;
        int32_t expected;
    };
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold. Narrowing gives 16777216,
    // which tells the two rounding modes apart. The lowest int32_t is spelled as a subtraction
    // because the literal 2147483648 does not fit an int.
    const Case cases[] = {
        {2.5, Round::HalfEvenAfterFloat, 2},
        {3.5, Round::HalfEvenAfterFloat, 4},
        {16777217.0, Round::HalfEvenAfterFloat, 16777216}, // narrowed to float first
        {16777217.0, Round::HalfEven, 16777217},
        {-2.7, Round::TowardZero, -2},
        {1e12, Round::HalfEven, 2147483647},   // saturates
        {-1e12, Round::HalfEven, -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyed::toInteger<int32_t>(c.value, c.mode), c.expected) << c.value;
    // An unsigned target saturates at 0 instead of wrapping round to 4294967293.
    EXPECT_EQ(keyed::toInteger<uint32_t>(-3.0, Round::HalfEven), 0u);

    // RoundsToOne accepts 1.2 because it rounds to 1, and rejects 1.6, which rounds to 2. NearOne
    // is much tighter: it allows for float noise such as 1.0000001 but already rejects 1.01.
    EXPECT_TRUE(keyed::isOne(1.2, keyed::One::RoundsToOne));
    EXPECT_FALSE(keyed::isOne(1.6, keyed::One::RoundsToOne));
    EXPECT_TRUE(keyed::isOne(1.0000001, keyed::One::NearOne));
    EXPECT_FALSE(keyed::isOne(1.01, keyed::One::NearOne));
}

TEST(KeyedValueTest, AStoppedReadLeavesNothingBehindForTheNext)
{
    SampleFactory factory;
    // The same factory serves both reads on purpose. This one stops at zz after s was taken, and
    // the next must begin afresh, with s read as a key again.
    EXPECT_FALSE(test::read(factory, R"({"s":1,"zz":2})").ok);
    auto sample = test::readAs<Sample>(factory, R"({"s":4})");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->size, 4u);
}


enum class Shade : uint8_t { Light = 0, Dark = 1 };
constexpr staticmodel::NameTable<Shade, 2> kShadeNames{"[Unknown Shade]", {"Light", "Dark"}};

// Members of every integer width, and an enumeration held in one byte: each is stored, written
// and compared by its own size, next to neighbours it must not touch.
struct WidthSample final : keyed::KeyedComponent<WidthSample, ComponentType::Camera> {
    static const keyed::Table<WidthSample>& keys();

    int8_t i8 = 0;
    uint8_t u8 = 0;
    int16_t i16 = 0;
    uint16_t u16 = 0;
    Shade shade = Shade::Light;
    int64_t i64 = 0;
    uint64_t u64 = 0;
    // The second element starts at 1 and not 0, so a short array that wrongly cleared the rest
    // would be noticed.
    std::array<float, 2> pair{0.0f, 1.0f};
};

const keyed::Table<WidthSample>& WidthSample::keys()
{
    using C = WidthSample;
    // The empty first braces leave all refusals at their defaults. No row has a write condition,
    // so all eight keys are saved even when zero. With numbersToo, s also takes a plain number.
    static const keyed::Table<C> table{
        {},
        {
            keyed::field<&C::i8>("a").rounded(keyed::Round::HalfEven),
            keyed::field<&C::u8>("b"),
            keyed::field<&C::i16>("c"),
            keyed::field<&C::u16>("d").rounded(keyed::Round::TowardZero),
            keyed::named<&C::shade>("s", kShadeNames).numbersToo(),
            keyed::field<&C::i64>("e"),
            keyed::field<&C::u64>("f"),
            keyed::field<&C::pair>("p"),
        }};
    return table;
}

class WidthSampleFactory final : public keyed::KeyedFactory<WidthSample> {};

TEST(KeyedValueTest, StoresWritesAndComparesEachIntegerWidth)
{
    WidthSampleFactory factory;
    // How a number is written decides its conversion. The whole number 300 for b keeps its low
    // eight bits, 300 - 256 = 44, while 70000.9 for d arrives as a double and is held at 65535.
    auto sample = test::readAs<WidthSample>(
        factory, R"({"a":-3,"b":300,"c":-30000,"d":70000.9,"s":"Dark","e":-5,"f":4000000000,"p":[0.5]})");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->i8, -3);
    EXPECT_EQ(sample->u8, 44);       // an unsigned event keeps its low bits
    EXPECT_EQ(sample->i16, -30000);
    EXPECT_EQ(sample->u16, 65535);   // a number with a fraction saturates
    EXPECT_EQ(sample->shade, Shade::Dark);
    EXPECT_EQ(sample->i64, -5);
    EXPECT_EQ(sample->u64, 4000000000u);
    EXPECT_EQ(sample->pair, (std::array<float, 2>{0.5f, 1.0f}));
    EXPECT_EQ(test::write(factory, *sample),
        R"({"a":-3,"b":44,"c":-30000,"d":65535,"s":"Dark","e":-5,"f":4000000000,"p":[0.5,1.0]})");

    // 300.5 is above the int8_t range and saturates at 127. The 7 is stored in shade although no
    // enumerator has that value, and the writer then uses the fallback name.
    auto rounded = test::readAs<WidthSample>(factory, R"({"a":300.5,"s":7})");
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->i8, 127);
    EXPECT_EQ(test::write(factory, *rounded),
        R"({"a":127,"b":0,"c":0,"d":0,"s":"[Unknown Shade]","e":0,"f":0,"p":[0.0,1.0]})");

    // Each member compares alone: a change in any one of them makes the two differ.
    const WidthSample plain;
    // The bound must match the number of members. A new member needs a case and a higher bound:
    // without the bound it goes unchecked, and without the case changed stays equal to plain and
    // the test fails.
    for (int member = 0; member < 8; ++member) {
        WidthSample changed;
        switch (member) {
        case 0: changed.i8 = 1; break;
        case 1: changed.u8 = 1; break;
        case 2: changed.i16 = 1; break;
        case 3: changed.u16 = 1; break;
        case 4: changed.shade = Shade::Dark; break;
        case 5: changed.i64 = 1; break;
        case 6: changed.u64 = 1; break;
        // Changes the last element, so comparing just the first float would not be enough.
        case 7: changed.pair[1] = 2.0f; break;
        }
        EXPECT_FALSE(changed.equals(plain)) << member;
        // The clone must carry the changed member, since a copy that lost it would equal plain and
        // not changed.
        EXPECT_TRUE(changed.equals(*changed.clone())) << member;
    }
}

} // namespace
} // namespace components
