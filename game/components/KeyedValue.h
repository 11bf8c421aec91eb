// Keyed values: a component (or any struct read as a flat JSON object of short keys) describes
// its keys ONCE, in a table, and reading, writing, comparing, copying and defaults follow from it.
//
// A table lists the keys in their written order. Each key names a member (through a member
// pointer), so its type decides how it reads and writes; options change what a key accepts, how
// numbers convert, and when the key is written. The table's messages say how the factory answers
// an unknown key and a value that no key takes, because factories differ exactly there.
//
//     // HitPointsComponent.h
//     class HitPointsComponent final : public keyed::KeyedComponent<HitPointsComponent, ComponentType::HitPoints> {
//     public:
//         static const keyed::Table<HitPointsComponent>& keys();
//         uint32_t current = 0;  // defaults are the member initialisers
//         int32_t extra = -1;
//         bool zoc = false;
//     };
//     // HitPointsComponent.cpp
//     const keyed::Table<HitPointsComponent>& HitPointsComponent::keys()
//     {
//         using C = HitPointsComponent;
//         static const keyed::Table<C> table{
//             {.unknownKey = keyed::report("HitPointsComponent unrecognised key {}"),
//              .wrongValue = {.onBool = keyed::silent(), .onInt = keyed::silent(), .onUint = keyed::silent()}},
//             {
//                 keyed::field<&C::current>("c"),
//                 keyed::field<&C::extra>("m").writeWhen(keyed::When::NotDefault),
//                 keyed::field<&C::zoc>("zoc").oneIsTrue(keyed::One::Exactly).writtenAsOne()
//                     .writeWhen(keyed::When::NotDefault),
//             }};
//         return table;
//     }
//     // HitPointsComponentFactory.h
//     class HitPointsComponentFactory final : public keyed::KeyedFactory<HitPointsComponent> {};
//
// `KeyedComponent` gives the class `kType`, `type`, `clone` (the copy constructor) and `equals`
// (the table's compared keys). `KeyedFactory` reads a flat object through the table (the pending-key
// protocol: a string with no key pending is a key, a known key becomes pending, the next value
// consumes it) and writes one. Factories with more to do (a bare-number form, an array of entries,
// checks at the end) override its events or `finish`, and read nested flat objects with a
// `KeyedReader` over the nested struct's own table.
#pragma once

#include "base/Vec3.h"
#include "components/ComponentFactory.h"
#include "staticmodel/NameTable.h"
#include "utils/JsonWriter.h"
#include "utils/StringPool.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace components::keyed {

// ---- How a factory answers what it does not take ----

// The answer to a key or value that the table does not take.
struct Refusal {
    enum class Kind : uint8_t {
        BaseDefault, // the handler base's "Did not expect <Event> here." and the read stops
        Silent,      // the read stops without a message
        Report,      // `text` is reported and the read stops
        Ignore,      // passed over; the read goes on (for a value: the pending key is cleared)
    };
    Kind kind = Kind::BaseDefault;
    // For Report: "{}" stands for the key or value text, "{state}" for the pending key's number
    // (0 none, 1 for the table's first key, ...).
    const char* text = nullptr;
};
constexpr Refusal baseDefault() { return {Refusal::Kind::BaseDefault, nullptr}; }
constexpr Refusal silent() { return {Refusal::Kind::Silent, nullptr}; }
constexpr Refusal report(const char* text) { return {Refusal::Kind::Report, text}; }
constexpr Refusal ignore() { return {Refusal::Kind::Ignore, nullptr}; }

// One answer per kind of value event.
struct ValueRefusals {
    Refusal onBool{};
    Refusal onInt{};
    Refusal onUint{};
    Refusal onDouble{};
    Refusal onString{};
};

// How integer events reach the keys.
enum class Integers : uint8_t {
    AsTheyCome, // unsigned and signed events go to the keys' integer readers
    AsDoubles,  // converted to double first, so 3 and 3.0 mean the same
};

struct Messages {
    // A string with no key pending that names no key.
    Refusal unknownKey = report("Unrecognised key '{}'");
    // A value under a key that does not take its kind.
    ValueRefusals wrongValue{};
    // A value with no key pending; when absent, `wrongValue` answers.
    const ValueRefusals* valueWithoutKey = nullptr;
    Integers integers = Integers::AsTheyCome;
};

// ---- Options of one key ----

// What a key's reader did with a value.
enum class Read : uint8_t {
    Done,    // taken; the pending key is cleared
    KeepKey, // taken or passed over; the key stays pending
    Refuse,  // not taken: the table's refusal for this kind of value answers
    Stop,    // already reported (or silent): the read stops
};

// When a key is written.
enum class When : uint8_t {
    Always,
    Never,
    NotDefault,     // differs from a default-constructed value's member
    NotEmpty,       // a text or pooled name that is set and not empty
    Positive,       // > 0
    NotNegative,    // >= 0
    Above,          // > threshold
    Below,          // < threshold
    MagnitudeAbove, // |value| > threshold
};

// How a number with a fraction becomes an integer member (none: integers refuse doubles).
enum class Round : uint8_t {
    None,
    HalfEvenAfterFloat, // narrowed to 32-bit float, then to the nearest integer, halves to even
    HalfEven,           // in double precision, halves to even
    TowardZero,
};

// Which numbers a bool member reads as true (none: bools take only booleans).
enum class One : uint8_t {
    None,
    Exactly,    // an unsigned integer: true exactly when it is 1
    NearOne,    // any number: true when, as a float, it lies within 1.1920929e-7 of 1
    RoundsToOne, // any number: true when it rounds (halves to even, after float) to 1
};

// How `equals` compares a key's member without calling `same`: by its bytes (integers, flags,
// enumerations, pointers), as a float, as a double or as a string. Saves compare every component
// with its blueprint's, so this loop is hot.
enum class Plain : uint8_t {
    None, // through `same`
    Bytes1,
    Bytes2,
    Bytes4,
    Bytes8,
    Float,
    Double,
    String,
};

constexpr double kEpsilon = 1.1920929e-7;

// The context of one read: the factory doing it, for reports and for what it was built with.
class ReadContext {
public:
    explicit ReadContext(ComponentFactory& factory)
        : m_factory(factory)
    {
    }
    // Records the reason for a stop (prefixed with the factory's name by the reader).
    void report(const std::string& text) const { m_factory.reportError(text); }
    // The factory, as its own class.
    template <typename F>
    F& factory() const
    {
        return static_cast<F&>(m_factory);
    }

private:
    ComponentFactory& m_factory;
};

// One key of a table over T. Made by `field`, `named`, `lookup` or `custom` below; the chained
// setters adjust it.
template <typename T>
struct Key {
    using BoolReader = Read (*)(const Key&, ReadContext&, T&, bool);
    using IntReader = Read (*)(const Key&, ReadContext&, T&, int32_t);
    using UintReader = Read (*)(const Key&, ReadContext&, T&, uint32_t);
    using DoubleReader = Read (*)(const Key&, ReadContext&, T&, double);
    using StringReader = Read (*)(const Key&, ReadContext&, T&, std::string_view);
    using ElementReader = Read (*)(const Key&, ReadContext&, T&, size_t index, double);
    using ValueWriter = void (*)(const Key&, const T&, vdl::utils::JsonWriter&);
    using CustomWriter = void (*)(const T&, vdl::utils::JsonWriter&, const char* key);
    using Test = bool (*)(const Key&, const T&);
    using Compare = bool (*)(const Key&, const T&, const T&);

    const char* name = "";

    // Reading: one reader per kind of value event; null means the key does not take it.
    BoolReader readBool = nullptr;
    IntReader readInt = nullptr;
    UintReader readUint = nullptr;
    DoubleReader readDouble = nullptr;
    StringReader readString = nullptr;
    size_t arrayLength = 0; // > 0: the key takes an array of at most this many numbers
    bool fullArray = false; // the array must hold exactly `arrayLength` numbers
    ElementReader readElement = nullptr;

    // Writing.
    ValueWriter writeValue = nullptr;
    CustomWriter customWrite = nullptr; // writes the key and its value itself
    Test differsFromDefault = nullptr;
    Test isEmpty = nullptr;
    double (*numeric)(const T&) = nullptr;
    bool (*writeTest)(const T&) = nullptr;
    When when = When::Always;
    double threshold = 0.0;

    // Comparing.
    Compare same = nullptr; // null: the key takes no part in `equals`
    double tolerance = 0.0;
    Plain plain = Plain::None; // `same` is a plain comparison of the member at `offset`
    uint32_t offset = 0;

    // Options read by the member readers and writers.
    Round rounding = Round::None;
    One one = One::None;
    bool acceptSigned = false;
    bool namesAsNumbers = false;  // an enumeration also reads an unsigned index
    bool numbersInTable = false;  // ... but only the index of one of its names
    size_t nameCount = 0;         // the number of names of an enumeration
    bool writeNumber = false;     // an enumeration is written as its index
    bool writeOne = false;        // a set flag is written as the integer 1
    Refusal unknownName = report("Unrecognised value '{}'");
    const void* names = nullptr;  // the NameTable of an enumeration
    bool (*findName)(const void* names, std::string_view, int64_t&) = nullptr;
    const char* (*nameOf)(const void* names, int64_t) = nullptr;
    void (*resolver)() = nullptr;  // the typed resolver of a lookup
    void (*namer)() = nullptr;     // the typed namer of a lookup

    // ---- Setters ----
    // When the key is written (default: always).
    Key& writeWhen(When condition, double limit = 0.0)
    {
        when = condition;
        threshold = limit;
        return *this;
    }
    // Written only when `test` holds (for conditions over several members).
    Key& writeIf(bool (*test)(const T&))
    {
        writeTest = test;
        return *this;
    }
    // The key's array must hold exactly its length of numbers (a shorter one is reported and stops).
    Key& exactLength()
    {
        fullArray = true;
        return *this;
    }
    // Read but never written (legacy and alias keys).
    Key& readOnly()
    {
        when = When::Never;
        same = nullptr;
        plain = Plain::None;
        return *this;
    }
    // Left out of `equals`.
    Key& notCompared()
    {
        same = nullptr;
        plain = Plain::None;
        return *this;
    }
    // Compared as equal within `limit` (floats).
    Key& comparedWithin(double limit)
    {
        tolerance = limit;
        plain = Plain::None;
        return *this;
    }
    // An integer member also takes numbers with a fraction, converted as given.
    Key& rounded(Round mode)
    {
        rounding = mode;
        return *this;
    }
    // A bool member also takes numbers, true as given.
    Key& oneIsTrue(One mode)
    {
        one = mode;
        return *this;
    }
    // A float member also takes negative integer events (unsigned ones it always takes).
    Key& signedIntegers()
    {
        acceptSigned = true;
        return *this;
    }
    // A set flag is written as the integer 1 instead of true.
    Key& writtenAsOne()
    {
        writeOne = true;
        return *this;
    }
    // An enumeration also reads an unsigned integer, stored as given.
    Key& numbersToo()
    {
        namesAsNumbers = true;
        return *this;
    }
    // An enumeration also reads an unsigned integer, but only the index of one of its names; any
    // other number answers as an unknown name (for values that index tables).
    Key& numbersInTableToo()
    {
        namesAsNumbers = true;
        numbersInTable = true;
        return *this;
    }
    // An enumeration is written as its index instead of its name.
    Key& writtenAsNumber()
    {
        writeNumber = true;
        return *this;
    }
    // The answer to a name that is not in the table or not found.
    Key& unknown(Refusal answer)
    {
        unknownName = answer;
        return *this;
    }
    // Replaces the reader of one kind of value (for keys that do more than store it).
    Key& onBool(BoolReader reader) { readBool = reader; return *this; }
    Key& onInt(IntReader reader) { readInt = reader; return *this; }
    Key& onUint(UintReader reader) { readUint = reader; return *this; }
    Key& onDouble(DoubleReader reader) { readDouble = reader; return *this; }
    Key& onString(StringReader reader) { readString = reader; return *this; }
    // Replaces the comparison (for keys over lists or several members).
    Key& comparedBy(Compare compare)
    {
        same = compare;
        plain = Plain::None;
        return *this;
    }
    // Replaces the writer: `writer` writes the key (or keys) and value(s) itself, under the condition.
    Key& writtenBy(CustomWriter writer)
    {
        customWrite = writer;
        if (when == When::Never)
            when = When::Always;
        return *this;
    }
};

// ---- Conversions shared by the readers ----

// Nearest integer, halves to even (the default rounding mode), saturated to I's range.
template <typename I>
I toInteger(double value, Round mode)
{
    double rounded = value;
    switch (mode) {
    case Round::HalfEvenAfterFloat:
        rounded = std::nearbyint(static_cast<double>(static_cast<float>(value)));
        break;
    case Round::HalfEven:
        rounded = std::nearbyint(value);
        break;
    case Round::TowardZero:
    case Round::None:
        rounded = std::trunc(value);
        break;
    }
    constexpr double low = static_cast<double>(std::numeric_limits<I>::lowest());
    constexpr double high = static_cast<double>(std::numeric_limits<I>::max());
    if (!(rounded >= low)) // also NaN
        return std::numeric_limits<I>::lowest();
    if (rounded >= high)
        return std::numeric_limits<I>::max();
    return static_cast<I>(rounded);
}

// Whether `value` reads as true for a bool member under `mode`.
inline bool isOne(double value, One mode)
{
    if (mode == One::NearOne)
        return std::fabs(static_cast<float>(value) - 1.0f) <= static_cast<float>(kEpsilon);
    return toInteger<int64_t>(value, Round::HalfEvenAfterFloat) == 1;
}

namespace detail {

template <typename M>
struct MemberPointer;
template <typename C, typename V>
struct MemberPointer<V C::*> {
    using Class = C;
    using Value = V;
};

template <typename T>
const T& defaults()
{
    static const T value{};
    return value;
}

template <typename V>
constexpr bool isNumber = std::is_arithmetic_v<V> && !std::is_same_v<V, bool>;

template <typename V>
double toDouble(const V& value)
{
    if constexpr (std::is_enum_v<V>)
        return static_cast<double>(static_cast<std::underlying_type_t<V>>(value));
    else if constexpr (std::is_arithmetic_v<V>)
        return static_cast<double>(value);
    else
        return 0.0;
}

// Whether a number narrows to a finite float: JSON numbers beyond float's range would become
// infinities, which the writer cannot save.
inline bool fitsFloat(double value)
{
    return std::fabs(value) < 0x1.ffffffp127; // from here on, rounding to float gives infinity
}

// Whether an array member holds floats.
template <typename V>
constexpr bool holdsFloats()
{
    if constexpr (std::is_same_v<V, ax::Vec3>)
        return true;
    else
        return std::is_same_v<typename V::value_type, float>;
}

// Reports a number that does not fit a float member; the read stops.
Read refuseOutOfRange(ReadContext& context, const char* key, double value);

template <typename V>
V fromIndex(int64_t index)
{
    return static_cast<V>(index);
}

// Stores a number into an arithmetic member; false when the member cannot take it.
template <typename V>
Read storeDouble(V& member, double value, Round rounding)
{
    if constexpr (std::is_floating_point_v<V>) {
        member = static_cast<V>(value);
        return Read::Done;
    } else if constexpr (isNumber<V>) {
        if (rounding == Round::None)
            return Read::Refuse;
        member = toInteger<V>(value, rounding);
        return Read::Done;
    } else {
        return Read::Refuse;
    }
}

// ---- Member readers, one instantiation per member ----

template <auto Member>
using ClassOf = typename MemberPointer<decltype(Member)>::Class;
template <auto Member>
using ValueOf = typename MemberPointer<decltype(Member)>::Value;

template <auto Member>
Read readBool(const Key<ClassOf<Member>>&, ReadContext&, ClassOf<Member>& target, bool value)
{
    target.*Member = value;
    return Read::Done;
}

template <auto Member>
Read readUint(const Key<ClassOf<Member>>& key, ReadContext&, ClassOf<Member>& target, uint32_t value)
{
    using V = ValueOf<Member>;
    if constexpr (std::is_same_v<V, bool>) {
        if (key.one == One::Exactly)
            target.*Member = value == 1;
        else
            target.*Member = isOne(static_cast<double>(value), key.one);
        return Read::Done;
    } else if constexpr (std::is_enum_v<V>) {
        target.*Member = static_cast<V>(value);
        return Read::Done;
    } else {
        // Integers keep their low bits, as a 32-bit signed reading of an unsigned event does.
        target.*Member = static_cast<V>(value);
        return Read::Done;
    }
}

template <auto Member>
Read readInt(const Key<ClassOf<Member>>&, ReadContext&, ClassOf<Member>& target, int32_t value)
{
    target.*Member = static_cast<ValueOf<Member>>(value);
    return Read::Done;
}

template <auto Member>
Read readDouble(const Key<ClassOf<Member>>& key, ReadContext& context, ClassOf<Member>& target, double value)
{
    using V = ValueOf<Member>;
    if constexpr (std::is_same_v<V, bool>) {
        target.*Member = isOne(value, key.one);
        return Read::Done;
    } else if constexpr (std::is_same_v<V, float>) {
        if (!fitsFloat(value))
            return refuseOutOfRange(context, key.name, value);
        return storeDouble(target.*Member, value, key.rounding);
    } else {
        return storeDouble(target.*Member, value, key.rounding);
    }
}

template <auto Member>
Read readText(const Key<ClassOf<Member>>&, ReadContext&, ClassOf<Member>& target, std::string_view value)
{
    using V = ValueOf<Member>;
    if constexpr (std::is_same_v<V, vdl::utils::StringPool::Handle>)
        target.*Member = vdl::utils::StringPool::intern(value);
    else
        target.*Member = V(value);
    return Read::Done;
}

template <typename T>
Read refuseName(const Key<T>& key, ReadContext& context, std::string_view value);

template <auto Member>
Read readName(const Key<ClassOf<Member>>& key, ReadContext& context, ClassOf<Member>& target, std::string_view value)
{
    int64_t index = 0;
    if (!key.findName(key.names, value, index))
        return refuseName(key, context, value);
    target.*Member = fromIndex<ValueOf<Member>>(index);
    return Read::Done;
}

template <auto Member>
Read readElement(const Key<ClassOf<Member>>& key, ReadContext& context, ClassOf<Member>& target, size_t index, double value)
{
    using V = ValueOf<Member>;
    if constexpr (holdsFloats<V>()) {
        if (!fitsFloat(value))
            return refuseOutOfRange(context, key.name, value);
    }
    if constexpr (std::is_same_v<V, ax::Vec3>) {
        float& slot = index == 0 ? (target.*Member).x : index == 1 ? (target.*Member).y : (target.*Member).z;
        slot = static_cast<float>(value);
    } else {
        (target.*Member)[index] = static_cast<typename V::value_type>(value);
    }
    return Read::Done;
}

template <typename P, auto Member>
Read readLookup(const Key<ClassOf<Member>>& key, ReadContext& context, ClassOf<Member>& target, std::string_view value)
{
    auto resolve = reinterpret_cast<const P* (*)(ReadContext&, std::string_view)>(key.resolver);
    const P* found = resolve(context, value);
    if (found == nullptr)
        return refuseName(key, context, value);
    target.*Member = found;
    return Read::Done;
}

// ---- Member writers ----

template <auto Member>
void writeMember(const Key<ClassOf<Member>>& key, const ClassOf<Member>& source, vdl::utils::JsonWriter& writer)
{
    using V = ValueOf<Member>;
    const V& value = source.*Member;
    if constexpr (std::is_same_v<V, bool>) {
        if (key.writeOne && value)
            writer.uint32(1);
        else
            writer.boolean(value);
    } else if constexpr (std::is_floating_point_v<V>) {
        writer.number(static_cast<double>(value));
    } else if constexpr (std::is_enum_v<V>) {
        const auto index = static_cast<int64_t>(static_cast<std::underlying_type_t<V>>(value));
        if (key.writeNumber || key.nameOf == nullptr)
            writer.int64(index);
        else
            writer.string(key.nameOf(key.names, index));
    } else if constexpr (std::is_integral_v<V>) {
        if (key.nameOf != nullptr && !key.writeNumber)
            writer.string(key.nameOf(key.names, static_cast<int64_t>(value)));
        else if constexpr (std::is_signed_v<V>)
            writer.int32(static_cast<int32_t>(value));
        else
            writer.uint32(static_cast<uint32_t>(value));
    } else if constexpr (std::is_same_v<V, vdl::utils::StringPool::Handle>) {
        writer.string(value == nullptr ? "" : vdl::utils::StringPool::c_str(value));
    } else if constexpr (std::is_same_v<V, std::string>) {
        writer.string(value);
    } else if constexpr (std::is_same_v<V, ax::Vec3>) {
        writer.startArray();
        writer.number(value.x);
        writer.number(value.y);
        writer.number(value.z);
        writer.endArray();
    } else {
        writer.startArray();
        for (const auto& element : value)
            writer.number(static_cast<double>(element));
        writer.endArray();
    }
}

template <typename P, auto Member>
void writeLookup(const Key<ClassOf<Member>>& key, const ClassOf<Member>& source, vdl::utils::JsonWriter& writer)
{
    auto name = reinterpret_cast<std::string_view (*)(const P*)>(key.namer);
    writer.string(name(source.*Member));
}

template <auto Member>
bool differs(const Key<ClassOf<Member>>&, const ClassOf<Member>& value)
{
    return !(value.*Member == defaults<ClassOf<Member>>().*Member);
}

template <auto Member>
bool empty(const Key<ClassOf<Member>>&, const ClassOf<Member>& value)
{
    using V = ValueOf<Member>;
    if constexpr (std::is_same_v<V, vdl::utils::StringPool::Handle>)
        return value.*Member == nullptr || *vdl::utils::StringPool::c_str(value.*Member) == '\0';
    else if constexpr (std::is_same_v<V, std::string>)
        return (value.*Member).empty();
    else
        return !differs<Member>({}, value);
}

template <auto Member>
double numberOf(const ClassOf<Member>& value)
{
    return toDouble(value.*Member);
}

template <auto Member>
bool sameMember(const Key<ClassOf<Member>>& key, const ClassOf<Member>& a, const ClassOf<Member>& b)
{
    using V = ValueOf<Member>;
    if constexpr (std::is_floating_point_v<V>) {
        if (key.tolerance > 0.0)
            return std::fabs(static_cast<double>(a.*Member) - static_cast<double>(b.*Member)) <= key.tolerance;
    }
    return a.*Member == b.*Member;
}

// Makes `key` compare its member in line where `sameMember` would be a plain comparison.
template <auto Member>
void comparePlainly(Key<ClassOf<Member>>& key)
{
    using T = ClassOf<Member>;
    using V = ValueOf<Member>;
    Plain plain = Plain::None;
    if constexpr (std::is_same_v<V, float>)
        plain = Plain::Float;
    else if constexpr (std::is_same_v<V, double>)
        plain = Plain::Double;
    else if constexpr (std::is_same_v<V, std::string>)
        plain = Plain::String;
    else if constexpr (std::is_integral_v<V> || std::is_enum_v<V> || std::is_pointer_v<V>) {
        constexpr Plain bySize[] = {Plain::None, Plain::Bytes1, Plain::Bytes2, Plain::None, Plain::Bytes4,
            Plain::None, Plain::None, Plain::None, Plain::Bytes8};
        if constexpr (sizeof(V) <= 8)
            plain = bySize[sizeof(V)];
    }
    if (plain == Plain::None)
        return;
    const T& probe = defaults<T>();
    key.plain = plain;
    key.offset = static_cast<uint32_t>(
        reinterpret_cast<const unsigned char*>(&(probe.*Member)) - reinterpret_cast<const unsigned char*>(&probe));
}

template <typename V>
bool sameValueAt(const unsigned char* a, const unsigned char* b)
{
    V x;
    V y;
    std::memcpy(&x, a, sizeof(V));
    std::memcpy(&y, b, sizeof(V));
    return x == y;
}

template <typename E, size_t N>
bool findIn(const void* names, std::string_view name, int64_t& index)
{
    E value{};
    if (!static_cast<const staticmodel::NameTable<E, N>*>(names)->find(name, value))
        return false;
    index = static_cast<int64_t>(value);
    return true;
}

template <typename E, size_t N>
const char* nameIn(const void* names, int64_t index)
{
    return static_cast<const staticmodel::NameTable<E, N>*>(names)->nameOf(static_cast<E>(index));
}

// The events a refusal answers; the base default is the handler base's answer to it.
enum class Event : uint8_t { Bool, Int, Uint, Double, String, StartArray, EndArray };

// Formats a refusal's text: "{}" becomes `value`, "{state}" the pending key's number.
std::string formatRefusal(const char* text, std::string_view value, int state);

// Answers a refusal as an event result (true: the read goes on).
bool answer(const Refusal& refusal, vdl::utils::JsonHandler& handler, Event event, std::string_view value, int state);

// The text "{}" stands for in a refusal of a number.
std::string numberText(double value);

template <typename T>
Read refuseName(const Key<T>& key, ReadContext& context, std::string_view value)
{
    switch (key.unknownName.kind) {
    case Refusal::Kind::Ignore:
        return Read::Done;
    case Refusal::Kind::Report:
        context.report(formatRefusal(key.unknownName.text, value, 0));
        return Read::Stop;
    case Refusal::Kind::Silent:
        return Read::Stop;
    case Refusal::Kind::BaseDefault:
        break;
    }
    return Read::Refuse;
}

} // namespace detail

// ---- Making keys ----

// A key over a member. Its type decides what it reads and writes:
//   bool: booleans (numbers with `oneIsTrue`); written true/false (1 with `writtenAsOne`);
//   float, double: unsigned integers and doubles (negative integers with `signedIntegers`); written as numbers;
//   signed integers: signed and unsigned integers (doubles with `rounded`); written as integers;
//   unsigned integers: unsigned integers (doubles with `rounded`, negatives saturating to 0);
//   std::string, StringPool::Handle: strings; written as text;
//   ax::Vec3, std::array<float, N>: an array of at most 3 (N) numbers; written as an array.
// Enumerations use `named`.
template <auto Member>
Key<detail::ClassOf<Member>> field(const char* name)
{
    using T = detail::ClassOf<Member>;
    using V = detail::ValueOf<Member>;
    Key<T> key;
    key.name = name;
    if constexpr (std::is_same_v<V, bool>) {
        key.readBool = &detail::readBool<Member>;
        key.readUint = [](const Key<T>& k, ReadContext& c, T& t, uint32_t v) {
            return k.one == One::None ? Read::Refuse : detail::readUint<Member>(k, c, t, v);
        };
        key.readInt = [](const Key<T>& k, ReadContext& c, T& t, int32_t v) {
            return k.one == One::None || k.one == One::Exactly ? Read::Refuse
                                                                : detail::readDouble<Member>(k, c, t, v);
        };
        key.readDouble = [](const Key<T>& k, ReadContext& c, T& t, double v) {
            return k.one == One::None || k.one == One::Exactly ? Read::Refuse
                                                                : detail::readDouble<Member>(k, c, t, v);
        };
    } else if constexpr (std::is_floating_point_v<V>) {
        key.readUint = [](const Key<T>& k, ReadContext& c, T& t, uint32_t v) {
            return detail::readDouble<Member>(k, c, t, static_cast<double>(v));
        };
        key.readInt = [](const Key<T>& k, ReadContext& c, T& t, int32_t v) {
            return k.acceptSigned ? detail::readDouble<Member>(k, c, t, static_cast<double>(v)) : Read::Refuse;
        };
        key.readDouble = &detail::readDouble<Member>;
    } else if constexpr (std::is_integral_v<V>) {
        key.readUint = &detail::readUint<Member>;
        if constexpr (std::is_signed_v<V>) {
            key.readInt = &detail::readInt<Member>;
        }
        key.readDouble = &detail::readDouble<Member>;
    } else if constexpr (std::is_same_v<V, std::string> || std::is_same_v<V, vdl::utils::StringPool::Handle>) {
        key.readString = &detail::readText<Member>;
    } else if constexpr (std::is_enum_v<V>) {
        // Read by `named`.
    } else if constexpr (std::is_same_v<V, ax::Vec3>) {
        key.arrayLength = 3;
        key.readElement = &detail::readElement<Member>;
    } else {
        key.arrayLength = std::tuple_size_v<V>;
        key.readElement = &detail::readElement<Member>;
    }
    key.writeValue = &detail::writeMember<Member>;
    key.differsFromDefault = &detail::differs<Member>;
    key.isEmpty = &detail::empty<Member>;
    key.numeric = &detail::numberOf<Member>;
    key.same = &detail::sameMember<Member>;
    detail::comparePlainly<Member>(key);
    return key;
}

// A key over an enumeration member (or an integer member holding one), read and written by the
// names of `names`; a name outside the table answers `unknown` (default: "Unrecognised value '{}'").
template <auto Member, typename E, size_t N>
Key<detail::ClassOf<Member>> named(const char* name, const staticmodel::NameTable<E, N>& names)
{
    using T = detail::ClassOf<Member>;
    Key<T> key = field<Member>(name);
    key.readBool = nullptr;
    key.readInt = nullptr;
    key.readDouble = nullptr;
    key.readUint = [](const Key<T>& k, ReadContext& c, T& t, uint32_t v) {
        if (!k.namesAsNumbers)
            return Read::Refuse;
        if (k.numbersInTable && v >= k.nameCount)
            return detail::refuseName(k, c, std::to_string(v));
        return detail::readUint<Member>(k, c, t, v);
    };
    key.readString = &detail::readName<Member>;
    key.names = &names;
    key.nameCount = N;
    key.findName = &detail::findIn<E, N>;
    key.nameOf = &detail::nameIn<E, N>;
    return key;
}

// A key over a pointer member naming a definition: the text read is given to `resolve` (null:
// the name is unknown, answered by `unknown`), and the member is written as `nameOf` of it.
template <auto Member, typename P>
Key<detail::ClassOf<Member>> lookup(const char* name, const P* (*resolve)(ReadContext&, std::string_view),
    std::string_view (*nameOf)(const P*))
{
    using T = detail::ClassOf<Member>;
    Key<T> key;
    key.name = name;
    key.readString = &detail::readLookup<P, Member>;
    key.resolver = reinterpret_cast<void (*)()>(resolve);
    key.namer = reinterpret_cast<void (*)()>(nameOf);
    key.writeValue = &detail::writeLookup<P, Member>;
    key.differsFromDefault = &detail::differs<Member>;
    key.isEmpty = &detail::empty<Member>;
    key.same = &detail::sameMember<Member>;
    detail::comparePlainly<Member>(key);
    return key;
}

// A key with no member of its own: it reads through the `on...` readers given to it and is
// written only by `writtenBy`; it takes no part in `equals`.
template <typename T>
Key<T> custom(const char* name)
{
    Key<T> key;
    key.name = name;
    key.when = When::Never;
    return key;
}

// ---- The table ----

template <typename T>
class Table {
public:
    Table(Messages messages, std::initializer_list<Key<T>> keys)
        : m_messages(messages)
        , m_keys(keys)
    {
        // What writing and comparing need, apart from the (large) keys: a save writes the names
        // and compares every component with its blueprint's.
        for (size_t i = 0; i < m_keys.size(); ++i) {
            m_names.emplace_back(m_keys[i].name);
            if (m_keys[i].same != nullptr)
                m_compared.push_back({m_keys[i].plain, m_keys[i].offset, static_cast<uint32_t>(i)});
        }
    }

    const Messages& messages() const { return m_messages; }
    size_t size() const { return m_keys.size(); }
    const Key<T>& key(size_t index) const { return m_keys[index]; }
    // The index of the key named exactly `name`, or -1.
    int find(std::string_view name) const
    {
        for (size_t i = 0; i < m_keys.size(); ++i)
            if (name == m_keys[i].name)
                return static_cast<int>(i);
        return -1;
    }

    // Writes the keys (not the braces) in table order, each under its condition.
    void write(const T& value, vdl::utils::JsonWriter& writer) const
    {
        for (size_t i = 0; i < m_keys.size(); ++i) {
            const Key<T>& key = m_keys[i];
            if (!shouldWrite(key, value))
                continue;
            if (key.customWrite != nullptr) {
                key.customWrite(value, writer, key.name);
            } else if (key.writeValue != nullptr) {
                writer.key(m_names[i]);
                key.writeValue(key, value, writer);
            }
        }
    }

    // Whether every compared key holds the same in `a` and `b`.
    bool equals(const T& a, const T& b) const
    {
        const auto* bytesA = reinterpret_cast<const unsigned char*>(&a);
        const auto* bytesB = reinterpret_cast<const unsigned char*>(&b);
        for (const Compared& compared : m_compared) {
            const unsigned char* x = bytesA + compared.offset;
            const unsigned char* y = bytesB + compared.offset;
            bool same = true;
            switch (compared.plain) {
            case Plain::None: {
                const Key<T>& key = m_keys[compared.index];
                same = key.same(key, a, b);
                break;
            }
            case Plain::Bytes1:
                same = *x == *y;
                break;
            case Plain::Bytes2:
                same = detail::sameValueAt<uint16_t>(x, y);
                break;
            case Plain::Bytes4:
                same = detail::sameValueAt<uint32_t>(x, y);
                break;
            case Plain::Bytes8:
                same = detail::sameValueAt<uint64_t>(x, y);
                break;
            case Plain::Float:
                same = detail::sameValueAt<float>(x, y);
                break;
            case Plain::Double:
                same = detail::sameValueAt<double>(x, y);
                break;
            case Plain::String:
                same = *reinterpret_cast<const std::string*>(x) == *reinterpret_cast<const std::string*>(y);
                break;
            }
            if (!same)
                return false;
        }
        return true;
    }

private:
    static bool shouldWrite(const Key<T>& key, const T& value)
    {
        if (key.writeTest != nullptr && !key.writeTest(value))
            return false;
        const auto number = [&] { return key.numeric != nullptr ? key.numeric(value) : 0.0; };
        switch (key.when) {
        case When::Always:
            return true;
        case When::Never:
            return false;
        case When::NotDefault:
            return key.differsFromDefault == nullptr || key.differsFromDefault(key, value);
        case When::NotEmpty:
            return key.isEmpty == nullptr || !key.isEmpty(key, value);
        case When::Positive:
            return number() > 0.0;
        case When::NotNegative:
            return number() >= 0.0;
        case When::Above:
            return number() > key.threshold;
        case When::Below:
            return number() < key.threshold;
        case When::MagnitudeAbove:
            return std::fabs(number()) > key.threshold;
        }
        return true;
    }

    // A compared key: how, where, and which key when `same` must answer.
    struct Compared {
        Plain plain;
        uint32_t offset;
        uint32_t index;
    };

    Messages m_messages;
    std::vector<Key<T>> m_keys;
    std::vector<std::string_view> m_names; // per key
    std::vector<Compared> m_compared;
};

// ---- Reading a flat object through a table ----

// The pending-key state of one flat object being read into a T. Hand-written factories keep one
// per nested struct and forward the events of that struct's object to it.
template <typename T>
class KeyedReader {
public:
    explicit KeyedReader(const Table<T>& table)
        : m_table(table)
    {
    }

    // Forgets any pending key and array (at the start of each object).
    void begin()
    {
        m_pending = -1;
        m_inArray = false;
    }
    // Whether a key is waiting for its value.
    bool keyPending() const { return m_pending >= 0; }
    // The pending key's number: 0 none, 1 for the table's first key, ...
    int state() const { return m_pending + 1; }
    // The pending key's name, or null.
    const char* pendingName() const { return m_pending >= 0 ? m_table.key(m_pending).name : nullptr; }
    // Whether an array now starts a key's value (or is open).
    bool takesArray() const { return m_inArray || (m_pending >= 0 && m_table.key(m_pending).arrayLength > 0); }
    bool inArray() const { return m_inArray; }

    bool onString(ReadContext& context, T& target, std::string_view text)
    {
        if (m_inArray)
            return refuseInArray(context, text);
        if (m_pending < 0) {
            const int index = m_table.find(text);
            if (index >= 0) {
                m_pending = index;
                return true;
            }
            return detail::answer(m_table.messages().unknownKey, handler(context), detail::Event::String, text, 0);
        }
        const Key<T>& key = m_table.key(m_pending);
        return finish(context, key.readString ? key.readString(key, context, target, text) : Read::Refuse,
            &ValueRefusals::onString, detail::Event::String, text);
    }

    bool onBool(ReadContext& context, T& target, bool value)
    {
        if (m_inArray)
            return refuseInArray(context, value ? "true" : "false");
        const Key<T>* key = current();
        return finish(context, key && key->readBool ? key->readBool(*key, context, target, value) : Read::Refuse,
            &ValueRefusals::onBool, detail::Event::Bool, value ? "true" : "false");
    }

    bool onUint(ReadContext& context, T& target, uint32_t value)
    {
        if (m_inArray || m_table.messages().integers == Integers::AsDoubles)
            return onNumber(context, target, static_cast<double>(value), &ValueRefusals::onUint, detail::Event::Uint);
        const Key<T>* key = current();
        return finish(context, key && key->readUint ? key->readUint(*key, context, target, value) : Read::Refuse,
            &ValueRefusals::onUint, detail::Event::Uint, std::to_string(value));
    }

    bool onInt(ReadContext& context, T& target, int32_t value)
    {
        if (m_inArray || m_table.messages().integers == Integers::AsDoubles)
            return onNumber(context, target, static_cast<double>(value), &ValueRefusals::onInt, detail::Event::Int);
        const Key<T>* key = current();
        return finish(context, key && key->readInt ? key->readInt(*key, context, target, value) : Read::Refuse,
            &ValueRefusals::onInt, detail::Event::Int, std::to_string(value));
    }

    bool onDouble(ReadContext& context, T& target, double value)
    {
        return onNumber(context, target, value, &ValueRefusals::onDouble, detail::Event::Double);
    }

    // The start of an array under a key that takes one (check `takesArray` first).
    bool onStartArray(ReadContext& context, T& target)
    {
        if (m_inArray || m_pending < 0)
            return detail::answer(baseDefault(), handler(context), detail::Event::StartArray, {}, state());
        m_inArray = true;
        m_count = 0;
        return true;
    }

    // The end of that array.
    bool onEndArray(ReadContext& context, T& target)
    {
        if (!m_inArray)
            return detail::answer(baseDefault(), handler(context), detail::Event::EndArray, {}, state());
        const Key<T>& key = m_table.key(m_pending);
        if (key.fullArray && m_count != key.arrayLength) {
            context.report("Expected " + std::to_string(key.arrayLength) + " numbers in '" + key.name + "', found " +
                std::to_string(m_count));
            return false;
        }
        m_inArray = false;
        m_pending = -1;
        return true;
    }

private:
    static vdl::utils::JsonHandler& handler(ReadContext& context) { return context.factory<ComponentFactory>(); }

    const Key<T>* current() const { return m_pending >= 0 && !m_inArray ? &m_table.key(m_pending) : nullptr; }

    // A key's array holds numbers only. Anything else in it stops the read: answering it as a
    // wrong value would clear the pending key and leave the array open under no key.
    bool refuseInArray(ReadContext& context, std::string_view value)
    {
        context.report(std::string("Expected only numbers in '") + m_table.key(m_pending).name + "', found '" +
            std::string(value) + "'");
        begin();
        return false;
    }

    bool onNumber(ReadContext& context, T& target, double value, Refusal ValueRefusals::*kind, detail::Event event)
    {
        if (m_inArray) {
            const Key<T>& key = m_table.key(m_pending);
            if (m_count >= key.arrayLength) {
                context.report(std::string("Too many numbers in '") + key.name + "'");
                return false;
            }
            const Read read = key.readElement(key, context, target, m_count++, value);
            return read != Read::Stop;
        }
        const Key<T>* key = current();
        return finish(context, key && key->readDouble ? key->readDouble(*key, context, target, value) : Read::Refuse,
            kind, event, detail::numberText(value));
    }

    bool finish(ReadContext& context, Read read, Refusal ValueRefusals::*kind, detail::Event event, std::string_view text)
    {
        switch (read) {
        case Read::Done:
            m_pending = -1;
            return true;
        case Read::KeepKey:
            return true;
        case Read::Stop:
            m_pending = -1;
            return false;
        case Read::Refuse:
            break;
        }
        const Messages& messages = m_table.messages();
        const ValueRefusals& refusals =
            m_pending < 0 && messages.valueWithoutKey != nullptr ? *messages.valueWithoutKey : messages.wrongValue;
        const int pendingState = state();
        m_pending = -1;
        return detail::answer(refusals.*kind, handler(context), event, text, pendingState);
    }

    const Table<T>& m_table;
    int m_pending = -1;
    bool m_inArray = false;
    size_t m_count = 0;
};

// ---- Components and factories over a table ----

// Base of a component class whose saved content is its table: gives `kType`, `type`, `clone`
// (a copy) and `equals` (every compared key). C declares `static const Table<C>& keys();`.
template <typename C, ComponentType Type>
class KeyedComponent : public Component {
public:
    static constexpr ComponentType kType = Type;
    ComponentType type() const override { return Type; }
    std::unique_ptr<Component> clone() const override { return std::make_unique<C>(static_cast<const C&>(*this)); }
    bool equals(const Component& other) const override
    {
        return other.type() == Type && C::keys().equals(static_cast<const C&>(*this), static_cast<const C&>(other));
    }
};

// A factory that reads and writes C as one flat object of the keys of `C::keys()`. The object's
// start creates a default C; its end runs `finish` and completes the value. Events outside the
// object, and nested objects, take the handler base's defaults unless a derived factory takes them.
template <typename C>
class KeyedFactory : public ComponentFactory {
public:
    ComponentType componentType() const override { return C::kType; }
    std::unique_ptr<Component> takeComponent() override { return std::move(m_component); }
    void startValue() override
    {
        m_inObject = false;
        m_reader.begin();
    }

    void write(const Component& component, vdl::utils::JsonWriter& writer) const override
    {
        writer.startObject();
        C::keys().write(static_cast<const C&>(component), writer);
        writer.endObject();
    }

    bool onStartObject() override
    {
        if (m_inObject)
            return ComponentFactory::onStartObject();
        begin();
        m_inObject = true;
        return true;
    }
    bool onEndObject(uint32_t memberCount) override
    {
        if (!m_inObject || m_reader.inArray())
            return ComponentFactory::onEndObject(memberCount);
        m_inObject = false;
        return complete(finish(*m_component));
    }
    bool onString(const char* chars, uint32_t length, bool copy) override
    {
        if (!m_inObject)
            return ComponentFactory::onString(chars, length, copy);
        ReadContext context(*this);
        return m_reader.onString(context, *m_component, std::string_view(chars, length));
    }
    bool onBool(bool value) override
    {
        if (!m_inObject)
            return ComponentFactory::onBool(value);
        ReadContext context(*this);
        return m_reader.onBool(context, *m_component, value);
    }
    bool onInt(int32_t value) override
    {
        if (!m_inObject)
            return ComponentFactory::onInt(value);
        ReadContext context(*this);
        return m_reader.onInt(context, *m_component, value);
    }
    bool onUint(uint32_t value) override
    {
        if (!m_inObject)
            return ComponentFactory::onUint(value);
        ReadContext context(*this);
        return m_reader.onUint(context, *m_component, value);
    }
    bool onDouble(double value) override
    {
        if (!m_inObject)
            return ComponentFactory::onDouble(value);
        ReadContext context(*this);
        return m_reader.onDouble(context, *m_component, value);
    }
    bool onStartArray() override
    {
        if (!m_inObject || !m_reader.takesArray() || m_reader.inArray())
            return ComponentFactory::onStartArray();
        ReadContext context(*this);
        return m_reader.onStartArray(context, *m_component);
    }
    bool onEndArray(uint32_t elementCount) override
    {
        if (!m_inObject || !m_reader.inArray())
            return ComponentFactory::onEndArray(elementCount);
        ReadContext context(*this);
        return m_reader.onEndArray(context, *m_component);
    }

protected:
    // Checks and completes a component at the end of its object; false stops the read (report first).
    virtual bool finish(C& component) { return true; }

    // Starts a new default component (also for bare-value forms, before storing the value).
    C& begin()
    {
        m_component = std::make_unique<C>();
        m_reader.begin();
        return *m_component;
    }
    // Completes the value: the reader resumes the factory's parent. Returns `result`.
    bool complete(bool result)
    {
        popHandler();
        return result;
    }
    // The component in the making (after `begin`).
    C& component() { return *m_component; }
    bool inObject() const { return m_inObject; }
    KeyedReader<C>& reader() { return m_reader; }

private:
    std::unique_ptr<C> m_component;
    KeyedReader<C> m_reader{C::keys()};
    bool m_inObject = false;
};

} // namespace components::keyed
