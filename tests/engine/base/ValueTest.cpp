/*
 * Pins down how a Value holds one of several kinds of data, converts between them and owns what it
 * holds. The first tests cover construction and conversion, the middle ones copying, moving and
 * assignment, including assignment from data that lives inside the target itself. The last ones
 * fix the printed form and the answer to a request for the wrong container. Several expectations
 * depend on exact wrap-around, truncation or digit counts, so a change to a conversion shows up
 * here as a changed number.
 */
#include "base/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <limits>

using ax::Value;
using ax::ValueMap;
using ax::ValueMapIntKey;
using ax::ValueVector;

TEST(ValueTest, ConstructorsGiveTheirKinds)
{
    EXPECT_EQ(Value().getType(), Value::Type::NONE);
    EXPECT_EQ(Value(1).getType(), Value::Type::INTEGER);
    EXPECT_EQ(Value(1u).getType(), Value::Type::UNSIGNED);
    EXPECT_EQ(Value(std::int64_t{1}).getType(), Value::Type::INT64);
    EXPECT_EQ(Value(std::uint64_t{1}).getType(), Value::Type::UINT64);
    EXPECT_EQ(Value(1.0f).getType(), Value::Type::FLOAT);
    EXPECT_EQ(Value(1.0).getType(), Value::Type::DOUBLE);
    EXPECT_EQ(Value(true).getType(), Value::Type::BOOLEAN);
    // A string literal also converts to bool by a built-in conversion, so this fails if the
    // overload for character pointers is lost.
    EXPECT_EQ(Value("x").getType(), Value::Type::STRING);
    EXPECT_EQ(Value(ValueVector{}).getType(), Value::Type::VECTOR);
    EXPECT_EQ(Value(ValueMap{}).getType(), Value::Type::MAP);
    EXPECT_EQ(Value(ValueMapIntKey{}).getType(), Value::Type::INT_KEY_MAP);
    // The numeric value of the enumerator is fixed as well, so reordering or renumbering the kinds
    // breaks this line.
    EXPECT_EQ(static_cast<std::uint32_t>(Value::Type::UINT64), 0x60001u);
    EXPECT_TRUE(Value::Null.isNull());
}

TEST(ValueTest, NullTextsBecomeEmptyStrings)
{
    // The cast picks the character pointer overload; a bare nullptr would not say which one is
    // meant. Null text still makes a STRING, not a NONE.
    const Value fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.getType(), Value::Type::STRING);
    EXPECT_EQ(fromNull.asString(), "");
    Value v(3);
    v = static_cast<const char*>(nullptr);
    EXPECT_EQ(v.getType(), Value::Type::STRING);
    EXPECT_EQ(v.asString(), "");

    // The length is given explicitly because a plain literal would end at the zero byte and lose
    // the "b".
    const Value withZero(std::string_view("a\0b", 3));
    EXPECT_EQ(withZero.asStringView().size(), 3u);
    // asStringView does not format: a number gives an empty view here, whereas asString would give
    // "5".
    EXPECT_EQ(Value(5).asStringView(), "");
}

TEST(ValueTest, TextConversions)
{
    struct Case {
        const char* text;
        bool asBool;
        int asInt;
    };
    // Just the exact texts "false" and "0" count as false; another case, a leading space, a second
    // zero or no text at all makes true. asInt reads the leading number and ignores the rest, so
    // "12abc" gives 12.
    const Case cases[] = {
        {"false", false, 0}, {"0", false, 0}, {"FALSE", true, 0}, {"00", true, 0},
        {" 0", true, 0},     {"", true, 0},   {"12abc", true, 12}, {"abc", true, 0},
        {"-7", true, -7},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value(c.text).asBool(), c.asBool) << '"' << c.text << '"';
        EXPECT_EQ(Value(c.text).asInt(), c.asInt) << '"' << c.text << '"';
    }
    EXPECT_EQ(Value("-1").asUnsignedInt(), 4294967295u);
    // Text goes through the same cut after seven decimals as utils::atof, for float and double
    // alike.
    EXPECT_EQ(Value("1.123456789").asFloat(), 1.1234567f);
    EXPECT_EQ(Value("1.123456789").asDouble(), 1.1234567);
    EXPECT_EQ(Value("2.5").asInt(), 2);
}

TEST(ValueTest, NumberConversions)
{
    EXPECT_EQ(Value(0.1f).asString(), "0.1");
    // Doubles print with 17 significant digits, enough to read back the same value. Floats print
    // with fewer: nine digits would turn 0.1f into 0.100000001.
    EXPECT_EQ(Value(0.1).asString(), "0.10000000000000001");
    EXPECT_EQ(Value(1e20f).asString(), "1e+20");
    EXPECT_EQ(Value(true).asString(), "true");
    EXPECT_EQ(Value(false).asString(), "false");
    EXPECT_EQ(Value(-42).asString(), "-42");
    EXPECT_EQ(Value(4000000000u).asString(), "4000000000");
    EXPECT_EQ(Value(std::int64_t{-5000000000}).asString(), "-5000000000");
    EXPECT_EQ(Value(ValueVector{Value(1)}).asString(), "");
    EXPECT_EQ(Value().asString(), "");

    EXPECT_EQ(Value(-2.7f).asInt(), -2);
    EXPECT_EQ(Value(-2.7).asInt(), -2);
    // Containers and NONE have no number to give, so the caller's default comes back unchanged.
    EXPECT_EQ(Value(ValueVector{}).asInt(5), 5);
    EXPECT_EQ(Value().asFloat(1.5f), 1.5f);
    EXPECT_EQ(Value(ValueMap{}).asBool(true), true);
    EXPECT_EQ(Value(-1).asUnsignedInt(), 4294967295u);
    EXPECT_EQ(Value(4294967295u).asInt(), -1);
    // Narrowing keeps the low 32 bits: 0x100000005 becomes 5.
    EXPECT_EQ(Value(std::int64_t{0x100000005}).asInt(), 5);
    // The low 32 bits are all zero here, so the truth test has to look at the full 64 bits; going
    // through int would give false.
    EXPECT_EQ(Value(std::uint64_t{0x100000000}).asBool(), true);
    EXPECT_EQ(Value(true).asFloat(), 1.0f);
    // NaN compares unequal to zero, which makes it true, although as an int it becomes 0.
    EXPECT_EQ(Value(std::numeric_limits<float>::quiet_NaN()).asBool(), true);
    // Out-of-range floats saturate instead of invoking undefined conversions.
    EXPECT_EQ(Value(1e20f).asInt(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).asInt(), 0);
    // A negative float wraps as the integer -1 does, giving 4294967295 and not a clamp to zero.
    EXPECT_EQ(Value(-1.0f).asUnsignedInt(), 4294967295u);
}

TEST(ValueTest, AssignmentChangesKind)
{
    Value v("text");
    v = 3;
    EXPECT_EQ(v.getType(), Value::Type::INTEGER);
    v = 2.5f;
    EXPECT_EQ(v.asFloat(), 2.5f);
    v = 2.5;
    EXPECT_EQ(v.getType(), Value::Type::DOUBLE);
    v = true;
    EXPECT_EQ(v.getType(), Value::Type::BOOLEAN);
    v = std::string_view("abc");
    EXPECT_EQ(v.asString(), "abc");
    std::string moved = "moved in";
    v = std::move(moved);
    EXPECT_EQ(v.asString(), "moved in");
}

TEST(ValueTest, CopiesAreDeepAndMovesLeaveNone)
{
    ValueMap map;
    map["a"] = Value(1);
    map["list"] = Value(ValueVector{Value("x"), Value(2.0)});
    const Value source(std::move(map));

    // The target starts as a string, so the copy also has to cross from one kind to another.
    Value target("a string first");
    target = source;
    ASSERT_EQ(target.getType(), Value::Type::MAP);
    // Both the top level and the nested list are changed, since a copy that shared the inner
    // vector would pass a check of the top level alone.
    target.asValueMap()["a"] = Value(99);
    target.asValueMap()["list"].asValueVector().push_back(Value(3));
    EXPECT_EQ(source.asValueMap().at("a").asInt(), 1);
    EXPECT_EQ(source.asValueMap().at("list").asValueVector().size(), 2u);

    Value self(source);
    // Assigning through a reference to itself must not drop the contents before they are read;
    // both entries have to survive.
    const Value& alias = self;
    self = alias;
    EXPECT_EQ(self.asValueMap().size(), 2u);

    Value moved(std::move(self));
    // The moved-from value is defined to be NONE, a stronger promise than the unspecified state
    // that standard containers may be left in.
    EXPECT_EQ(self.getType(), Value::Type::NONE);
    EXPECT_EQ(moved.asValueMap().size(), 2u);
    Value other(7);
    other = std::move(moved);
    EXPECT_EQ(moved.getType(), Value::Type::NONE);
    EXPECT_EQ(other.asValueMap().size(), 2u);

    ValueVector elements{Value(1), Value(2)};
    const Value vectorValue(std::move(elements));
    // An empty source shows that the constructor took over the vector's storage and did not copy
    // the elements.
    EXPECT_TRUE(elements.empty());

    ValueMapIntKey intKeys;
    intKeys[4] = Value("four");
    Value intMap(intKeys);
    const Value intCopy(intMap);
    intMap.asIntKeyMap()[4] = Value("changed");
    EXPECT_EQ(intCopy.asIntKeyMap().at(4).asString(), "four");
    EXPECT_EQ(intCopy.asIntKeyMap().max_load_factor(), 1.0f);

    // String-view lookups need no temporary string.
    EXPECT_NE(source.asValueMap().find(std::string_view("a")), source.asValueMap().end());
}

// Assigning text that is (part of) the value's own string, of the same or another length, and
// copying between strings: the bytes must come out whole, zero bytes included.
TEST(ValueTest, StringAssignmentsKeepTheirBytes)
{
    struct Case {
        const char* what;
        std::string start;
        std::function<void(Value&)> assign;
        std::string expected;
    };
    const Case cases[] = {
        {"its own text", "abcdef", [](Value& v) { v = v.asStringView(); }, "abcdef"},
        {"its own tail, shorter", "abcdef", [](Value& v) { v = v.asStringView().substr(2); }, "cdef"},
        {"its own middle, same length elsewhere", "abcdef", [](Value& v) {
             // The view points into the string being replaced, one byte in: "abcdef" must become
             // "bcd" although source and destination overlap.
             const std::string_view own = v.asStringView();
             v = std::string_view(own.data() + 1, 3);
         }, "bcd"},
        {"same length", "abc", [](Value& v) { v = std::string_view("xyz"); }, "xyz"},
        {"longer", "abc", [](Value& v) { v = std::string("a much longer text than before"); }, "a much longer text than before"},
        {"to empty", "abc", [](Value& v) { v = std::string_view(); }, ""},
        {"zero bytes", "abc", [](Value& v) { v = std::string_view("x\0y\0", 4); }, std::string("x\0y\0", 4)},
        {"copy of a longer string", "ab", [](Value& v) { v = Value("copied text"); }, "copied text"},
        {"copy of a string of the same length", "ab", [](Value& v) { v = Value("cd"); }, "cd"},
        {"copy of a number", "ab", [](Value& v) { v = Value(12); }, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value v(c.start);
        c.assign(v);
        EXPECT_EQ(v.asString(), c.expected);
        // After the number case the value is an INTEGER, for which asStringView is empty, so the
        // view is compared just for strings.
        if (v.getType() == Value::Type::STRING)
            EXPECT_EQ(v.asStringView(), c.expected);
    }

    // A view of a string stays valid while the value holding it moves (a vector growing).
    ValueVector values;
    values.emplace_back("kept across moves");
    const std::string_view view = values.front().asStringView();
    // A hundred appends make the vector reallocate several times, moving the first value each
    // time. This relies on a move constructor that cannot throw; otherwise std::vector would copy
    // the elements and the view would dangle.
    for (int i = 0; i < 100; ++i)
        values.emplace_back(i);
    EXPECT_EQ(view, "kept across moves");
    EXPECT_EQ(view.data(), values.front().asStringView().data());

    // A value assigned a string it holds inside itself: the text is taken before the vector goes.
    Value list(ValueVector{Value("inner")});
    // The right side lives in the vector that this assignment destroys, so freeing the old
    // contents first would read dead memory.
    list = list.asValueVector().front();
    EXPECT_EQ(list.asString(), "inner");
}

// A value assigned (copied or moved) a value it holds inside itself: what is assigned must be
// taken before the container it lives in goes, whatever the two kinds.
TEST(ValueTest, AssigningAValueItHoldsKeepsThatValue)
{
    // One value of each of several kinds, the three containers among them, so that the held value
    // is sometimes of the same kind as its holder and sometimes not.
    const Value inner[] = {Value(7), Value(2.5), Value(true), Value("text"), Value(ValueVector{Value(1), Value("two")}),
        Value(ValueMap{{"k", Value(3)}}), Value(ValueMapIntKey{{4, Value("four")}})};
    for (const Value& held : inner) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(held.getDescription() + (move ? " moved" : " copied"));
            const auto assign = [move](Value& target, Value& source) {
                if (move)
                    target = std::move(source);
                else
                    target = source;
            };
            // The held value sits beside an unrelated 0, so ending up with the wrong element is
            // noticed.
            Value inVector(ValueVector{Value(0), held});
            assign(inVector, inVector.asValueVector()[1]);
            // Kind and description are both compared because the description alone is ambiguous:
            // Value(7) and Value("7") print the same.
            EXPECT_EQ(inVector.getType(), held.getType());
            EXPECT_EQ(inVector.getDescription(), held.getDescription());

            Value inMap(ValueMap{{"other", Value(0)}, {"held", held}});
            assign(inMap, inMap.asValueMap()["held"]);
            EXPECT_EQ(inMap.getType(), held.getType());
            EXPECT_EQ(inMap.getDescription(), held.getDescription());

            Value inIntKeyMap(ValueMapIntKey{{1, Value(0)}, {2, held}});
            assign(inIntKeyMap, inIntKeyMap.asIntKeyMap()[2]);
            EXPECT_EQ(inIntKeyMap.getType(), held.getType());
            EXPECT_EQ(inIntKeyMap.getDescription(), held.getDescription());
        }
    }
}

TEST(ValueTest, Description)
{
    // A newline goes before and after the text, even when there is none, as for NONE.
    EXPECT_EQ(Value().getDescription(), "\n\n");
    EXPECT_EQ(Value(7).getDescription(), "\n7\n");
    ValueVector list{Value(1), Value("x")};
    EXPECT_EQ(Value(list).getDescription(), "\n[\n\t0: 1\n\t1: x\n]\n");

    ValueMap map;
    map["k"] = Value(ValueVector{Value(true)});
    // A nested container starts on its own line after the key, with one more tab per level. The
    // maps here have a single entry, which keeps the expected text independent of iteration order.
    EXPECT_EQ(Value(map).getDescription(), "\n{\n\tk: \n\t[\n\t\t0: true\n\t]\n}\n");

    ValueMapIntKey intKeys;
    intKeys[3] = Value(0.5f);
    EXPECT_EQ(Value(intKeys).getDescription(), "\n{\n\t3: 0.5\n}\n");
}

// A property list whose value is not of the kind its reader asks for answers an empty container
// of the asked kind, with a warning, in every build.
TEST(ValueTest, ContainerOfTheWrongKindIsEmptyWithAWarning)
{
    const Value number(7);
    Value text("x");
    Value map(ValueMap{{"k", Value(1)}});
    testing::internal::CaptureStdout();
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asIntKeyMap().empty());
    // The write lands in a throwaway container: the next request finds it empty again, and the
    // value itself remains a STRING.
    text.asValueMap()["written"] = Value(2);
    EXPECT_TRUE(text.asValueMap().empty()) << "what was written to the stand-in is gone";
    EXPECT_TRUE(map.asValueVector().empty());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Value: asked for a map of a value holding kind"), std::string::npos) << log;
    EXPECT_EQ(text.getType(), Value::Type::STRING);
    EXPECT_EQ(map.asValueMap().size(), 1u);
}
