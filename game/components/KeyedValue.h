// Keyed values: a component (or any struct read as a flat JSON object of short keys) describes
// its keys ONCE, in a table, and reading, writing, comparing, copying and defaults follow from it.
//
// A table lists the keys in their written order. Each key names a member (through a member
// pointer), so its type decides how it reads and writes; options change what a key accepts, how
// numbers convert, and when the key is written. The table's messages say how the factory answers
// an unknown key and a value that no key takes, because factories differ exactly there.
//
//     // HitPointsComponent.h (includes only components/KeyedComponent.h)
//     class HitPointsComponent final : public keyed::KeyedComponent<HitPointsComponent, ComponentType::HitPoints> {
//     public:
//         static const keyed::Table<HitPointsComponent>& keys();
//         uint32_t current = 0;  // defaults are the member initialisers
//         int32_t extra = -1;
//         bool zoc = false;
//     };
//     // HitPointsComponent.cpp (includes this header)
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
//     // HitPointsComponentFactory.h (includes components/KeyedFactory.h)
//     class HitPointsComponentFactory final : public keyed::KeyedFactory<HitPointsComponent> {};
//
// A key records what its member holds (a kind tag, its size and its offset) and the options; the
// reading, writing and comparing of every table are compiled once, in KeyedValue.cpp, over those
// descriptions. Keys with more to do take readers, writers or comparisons of their own, typed on
// the table's struct.
#pragma once

#include "base/Vec3.h"
#include "components/KeyedFactory.h"
#include "staticmodel/NameTable.h"
#include "utils/FieldRange.h"
#include "utils/JsonWriter.h"
#include "utils/StringPool.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace components::keyed {

// What a key's member holds; it decides how the member reads, writes and compares.
enum class Kind : uint8_t {
    None,    // no member: the key reads and writes only through what it is given
    Bool,
    Float,
    Double,
    Integer, // signed or unsigned, of `size` bytes
    Enum,    // an enumeration over an integer of `size` bytes
    Text,    // std::string
    Pooled,  // vdl::utils::StringPool::Handle
    Vec3,    // ax::Vec3
    Floats,  // std::array<float, arrayLength>
    Pointer, // a pointer to a definition, read and written by name
};

// One key of a table, over an untyped object: where its member lies and what it holds, how it
// reads, writes and compares. Made by `field`, `named`, `lookup` or `custom` below.
struct KeyBase {
    using BoolReader = Read (*)(const KeyBase&, ReadContext&, void*, bool);
    using IntReader = Read (*)(const KeyBase&, ReadContext&, void*, int32_t);
    using UintReader = Read (*)(const KeyBase&, ReadContext&, void*, uint32_t);
    using DoubleReader = Read (*)(const KeyBase&, ReadContext&, void*, double);
    using StringReader = Read (*)(const KeyBase&, ReadContext&, void*, std::string_view);
    using ElementReader = Read (*)(const KeyBase&, ReadContext&, void*, size_t index, double);
    using Writer = void (*)(const KeyBase&, const void*, vdl::utils::JsonWriter&);
    using Test = bool (*)(const KeyBase&, const void*);
    using Compare = bool (*)(const KeyBase&, const void*, const void*);
    // A function of a typed signature, kept as given and called back through its own type.
    using Erased = void (*)();

    const char* name = "";

    // The member.
    Kind kind = Kind::None;
    uint8_t size = 0;       // bytes of an integer or an enumeration
    bool isSigned = false;  // of an integer or an enumeration
    uint32_t offset = 0;
    const void* defaults = nullptr; // a default-constructed object of the table's struct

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
    bool writesMember = false;      // the member is written as its kind says
    Writer customWrite = nullptr;   // writes the key and its value itself
    Test writeTest = nullptr;
    When when = When::Always;
    double threshold = 0.0;

    // Comparing.
    Compare same = nullptr; // null: the key takes no part in `equals`
    double tolerance = 0.0;
    Plain plain = Plain::None; // `same` is a plain comparison of the member

    // The numbers the key takes, by what its field means (`within`); the reader refuses any other,
    // naming the key, before a reader converts it. Unbounded: what the member's type holds.
    bool bounded = false;
    vdl::utils::FieldRange range{};

    // Options read by the member readers and writers.
    Round rounding = Round::None;
    One one = One::None;
    bool acceptSigned = false;
    bool namesAsNumbers = false;  // an enumeration also reads an unsigned index
    bool numbersInTable = false;  // ... but only the index of one of its names
    bool writeNumber = false;     // an enumeration is written as its index
    bool writeOne = false;        // a set flag is written as the integer 1
    Refusal unknownName = report("Unrecognised value '{}'");

    // The names of an enumeration, and the integer its values are held in.
    const char* const* names = nullptr;
    const char* unknownText = nullptr;
    size_t nameCount = 0;
    uint8_t nameSize = 0;
    bool nameSigned = false;

    // A pointer member's resolver and namer, with the typed calls that store and name it.
    Erased resolver = nullptr;
    Erased namer = nullptr;
    bool (*resolveInto)(Erased resolver, ReadContext&, std::string_view, void* member) = nullptr;
    std::string_view (*nameOfMember)(Erased namer, const void* member) = nullptr;

    // The typed readers, writer, test and comparison given to the key.
    Erased typedBool = nullptr;
    Erased typedInt = nullptr;
    Erased typedUint = nullptr;
    Erased typedDouble = nullptr;
    Erased typedString = nullptr;
    Erased typedWrite = nullptr;
    Erased typedWriteTest = nullptr;
    Erased typedSame = nullptr;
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

template <auto Member>
using ClassOf = typename MemberPointer<decltype(Member)>::Class;
template <auto Member>
using ValueOf = typename MemberPointer<decltype(Member)>::Value;

template <typename T>
const T& defaults()
{
    static const T value{};
    return value;
}

template <typename V>
struct IsFloatArray : std::false_type {};
template <size_t N>
struct IsFloatArray<std::array<float, N>> : std::true_type {};

// The built-in readers, over the member a key describes (KeyedValue.cpp).
Read boolFromBool(const KeyBase&, ReadContext&, void*, bool);
Read boolFromUint(const KeyBase&, ReadContext&, void*, uint32_t);
Read boolFromInt(const KeyBase&, ReadContext&, void*, int32_t);
Read boolFromDouble(const KeyBase&, ReadContext&, void*, double);
Read floatFromUint(const KeyBase&, ReadContext&, void*, uint32_t);
Read floatFromInt(const KeyBase&, ReadContext&, void*, int32_t);
Read floatFromDouble(const KeyBase&, ReadContext&, void*, double);
Read integerFromUint(const KeyBase&, ReadContext&, void*, uint32_t);
Read integerFromInt(const KeyBase&, ReadContext&, void*, int32_t);
Read integerFromDouble(const KeyBase&, ReadContext&, void*, double);
Read textFromString(const KeyBase&, ReadContext&, void*, std::string_view);
Read elementFromDouble(const KeyBase&, ReadContext&, void*, size_t, double);
Read nameFromUint(const KeyBase&, ReadContext&, void*, uint32_t);
Read nameFromString(const KeyBase&, ReadContext&, void*, std::string_view);
Read lookupFromString(const KeyBase&, ReadContext&, void*, std::string_view);
bool sameMember(const KeyBase&, const void*, const void*);

// Fills in what `Member` is and where it lies in its struct.
template <auto Member>
void describe(KeyBase& key)
{
    using T = ClassOf<Member>;
    using V = ValueOf<Member>;
    const T& probe = defaults<T>();
    key.defaults = &probe;
    key.offset = static_cast<uint32_t>(
        reinterpret_cast<const unsigned char*>(&(probe.*Member)) - reinterpret_cast<const unsigned char*>(&probe));
    if constexpr (std::is_same_v<V, bool>) {
        key.kind = Kind::Bool;
    } else if constexpr (std::is_same_v<V, float>) {
        key.kind = Kind::Float;
    } else if constexpr (std::is_same_v<V, double>) {
        key.kind = Kind::Double;
    } else if constexpr (std::is_integral_v<V>) {
        static_assert(sizeof(V) <= 8);
        key.kind = Kind::Integer;
        key.size = sizeof(V);
        key.isSigned = std::is_signed_v<V>;
    } else if constexpr (std::is_enum_v<V>) {
        using U = std::underlying_type_t<V>;
        static_assert(sizeof(U) <= 8);
        key.kind = Kind::Enum;
        key.size = sizeof(U);
        key.isSigned = std::is_signed_v<U>;
    } else if constexpr (std::is_same_v<V, std::string>) {
        key.kind = Kind::Text;
    } else if constexpr (std::is_same_v<V, vdl::utils::StringPool::Handle>) {
        key.kind = Kind::Pooled;
    } else if constexpr (std::is_same_v<V, ax::Vec3>) {
        key.kind = Kind::Vec3;
        key.arrayLength = 3;
    } else if constexpr (IsFloatArray<V>::value) {
        key.kind = Kind::Floats;
        key.arrayLength = std::tuple_size_v<V>;
    } else {
        static_assert(std::is_pointer_v<V>, "a keyed member is a number, flag, enumeration, text, vector or pointer");
        key.kind = Kind::Pointer;
    }
    // What `equals` compares in line.
    if constexpr (std::is_same_v<V, float>) {
        key.plain = Plain::Float;
    } else if constexpr (std::is_same_v<V, double>) {
        key.plain = Plain::Double;
    } else if constexpr (std::is_same_v<V, std::string>) {
        key.plain = Plain::String;
    } else if constexpr (std::is_integral_v<V> || std::is_enum_v<V> || std::is_pointer_v<V>) {
        constexpr Plain bySize[] = {Plain::None, Plain::Bytes1, Plain::Bytes2, Plain::None, Plain::Bytes4,
            Plain::None, Plain::None, Plain::None, Plain::Bytes8};
        key.plain = bySize[sizeof(V)];
    }
}

template <typename P>
bool resolveAs(KeyBase::Erased resolver, ReadContext& context, std::string_view name, void* member)
{
    const P* found = reinterpret_cast<const P* (*)(ReadContext&, std::string_view)>(resolver)(context, name);
    if (found == nullptr)
        return false;
    *static_cast<const P**>(member) = found;
    return true;
}

template <typename P>
std::string_view nameAs(KeyBase::Erased namer, const void* member)
{
    return reinterpret_cast<std::string_view (*)(const P*)>(namer)(*static_cast<const P* const*>(member));
}

} // namespace detail

// One key of a table over T: what `field`, `named`, `lookup` and `custom` make; the chained
// setters adjust it. Readers, writers and comparisons given to it are typed on T.
template <typename T>
struct Key : KeyBase {
    using BoolReader = Read (*)(const Key&, ReadContext&, T&, bool);
    using IntReader = Read (*)(const Key&, ReadContext&, T&, int32_t);
    using UintReader = Read (*)(const Key&, ReadContext&, T&, uint32_t);
    using DoubleReader = Read (*)(const Key&, ReadContext&, T&, double);
    using StringReader = Read (*)(const Key&, ReadContext&, T&, std::string_view);
    using CustomWriter = void (*)(const T&, vdl::utils::JsonWriter&, const char* key);
    using Compare = bool (*)(const Key&, const T&, const T&);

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
        typedWriteTest = reinterpret_cast<Erased>(test);
        writeTest = test != nullptr ? &callWriteTest : nullptr;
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
    // The key takes only numbers within `numbers` (each element, for an array).
    Key& within(vdl::utils::FieldRange numbers)
    {
        bounded = true;
        range = numbers;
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
    // Replaces the reader of one kind of value (for keys that do more than store it); null: the
    // key does not take that kind.
    Key& onBool(BoolReader reader)
    {
        typedBool = reinterpret_cast<Erased>(reader);
        readBool = reader != nullptr ? &callBool : nullptr;
        return *this;
    }
    Key& onInt(IntReader reader)
    {
        typedInt = reinterpret_cast<Erased>(reader);
        readInt = reader != nullptr ? &callInt : nullptr;
        return *this;
    }
    Key& onUint(UintReader reader)
    {
        typedUint = reinterpret_cast<Erased>(reader);
        readUint = reader != nullptr ? &callUint : nullptr;
        return *this;
    }
    Key& onDouble(DoubleReader reader)
    {
        typedDouble = reinterpret_cast<Erased>(reader);
        readDouble = reader != nullptr ? &callDouble : nullptr;
        return *this;
    }
    Key& onString(StringReader reader)
    {
        typedString = reinterpret_cast<Erased>(reader);
        readString = reader != nullptr ? &callString : nullptr;
        return *this;
    }
    // Replaces the comparison (for keys over lists or several members).
    Key& comparedBy(Compare compare)
    {
        typedSame = reinterpret_cast<Erased>(compare);
        same = compare != nullptr ? &callSame : nullptr;
        plain = Plain::None;
        return *this;
    }
    // Replaces the writer: `writer` writes the key (or keys) and value(s) itself, under the condition.
    Key& writtenBy(CustomWriter writer)
    {
        typedWrite = reinterpret_cast<Erased>(writer);
        customWrite = writer != nullptr ? &callWrite : nullptr;
        if (when == When::Never)
            when = When::Always;
        return *this;
    }

private:
    // Each call back casts the untyped key and object to what they are: a Key<T> of a Table<T>
    // and a T.
    static Read callBool(const KeyBase& key, ReadContext& context, void* target, bool value)
    {
        return reinterpret_cast<BoolReader>(key.typedBool)(
            static_cast<const Key&>(key), context, *static_cast<T*>(target), value);
    }
    static Read callInt(const KeyBase& key, ReadContext& context, void* target, int32_t value)
    {
        return reinterpret_cast<IntReader>(key.typedInt)(
            static_cast<const Key&>(key), context, *static_cast<T*>(target), value);
    }
    static Read callUint(const KeyBase& key, ReadContext& context, void* target, uint32_t value)
    {
        return reinterpret_cast<UintReader>(key.typedUint)(
            static_cast<const Key&>(key), context, *static_cast<T*>(target), value);
    }
    static Read callDouble(const KeyBase& key, ReadContext& context, void* target, double value)
    {
        return reinterpret_cast<DoubleReader>(key.typedDouble)(
            static_cast<const Key&>(key), context, *static_cast<T*>(target), value);
    }
    static Read callString(const KeyBase& key, ReadContext& context, void* target, std::string_view value)
    {
        return reinterpret_cast<StringReader>(key.typedString)(
            static_cast<const Key&>(key), context, *static_cast<T*>(target), value);
    }
    static void callWrite(const KeyBase& key, const void* value, vdl::utils::JsonWriter& writer)
    {
        reinterpret_cast<CustomWriter>(key.typedWrite)(*static_cast<const T*>(value), writer, key.name);
    }
    static bool callWriteTest(const KeyBase& key, const void* value)
    {
        return reinterpret_cast<bool (*)(const T&)>(key.typedWriteTest)(*static_cast<const T*>(value));
    }
    static bool callSame(const KeyBase& key, const void* a, const void* b)
    {
        return reinterpret_cast<Compare>(key.typedSame)(
            static_cast<const Key&>(key), *static_cast<const T*>(a), *static_cast<const T*>(b));
    }
};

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
    using V = detail::ValueOf<Member>;
    static_assert(!std::is_pointer_v<V> || std::is_same_v<V, vdl::utils::StringPool::Handle>,
        "a pointer member is a `lookup`");
    Key<detail::ClassOf<Member>> key;
    key.name = name;
    detail::describe<Member>(key);
    switch (key.kind) {
    case Kind::Bool:
        key.readBool = &detail::boolFromBool;
        key.readUint = &detail::boolFromUint;
        key.readInt = &detail::boolFromInt;
        key.readDouble = &detail::boolFromDouble;
        break;
    case Kind::Float:
    case Kind::Double:
        key.readUint = &detail::floatFromUint;
        key.readInt = &detail::floatFromInt;
        key.readDouble = &detail::floatFromDouble;
        break;
    case Kind::Integer:
        key.readUint = &detail::integerFromUint;
        if (key.isSigned)
            key.readInt = &detail::integerFromInt;
        key.readDouble = &detail::integerFromDouble;
        break;
    case Kind::Text:
    case Kind::Pooled:
        key.readString = &detail::textFromString;
        break;
    case Kind::Vec3:
    case Kind::Floats:
        key.readElement = &detail::elementFromDouble;
        break;
    case Kind::Enum: // read by `named`
    case Kind::Pointer:
    case Kind::None:
        break;
    }
    key.writesMember = true;
    key.same = &detail::sameMember;
    return key;
}

// A key over an enumeration member (or an integer member holding one), read and written by the
// names of `names`; a name outside the table answers `unknown` (default: "Unrecognised value '{}'").
template <auto Member, typename E, size_t N>
Key<detail::ClassOf<Member>> named(const char* name, const staticmodel::NameTable<E, N>& names)
{
    using Index = std::conditional_t<std::is_enum_v<E>, std::underlying_type<E>, std::common_type<E>>;
    Key<detail::ClassOf<Member>> key = field<Member>(name);
    key.readBool = nullptr;
    key.readInt = nullptr;
    key.readDouble = nullptr;
    key.readUint = &detail::nameFromUint;
    key.readString = &detail::nameFromString;
    key.names = names.names.data();
    key.unknownText = names.unknown;
    key.nameCount = N;
    key.nameSize = sizeof(typename Index::type);
    key.nameSigned = std::is_signed_v<typename Index::type>;
    return key;
}

// A key over a pointer member naming a definition: the text read is given to `resolve` (null:
// the name is unknown, answered by `unknown`), and the member is written as `nameOf` of it.
template <auto Member, typename P>
Key<detail::ClassOf<Member>> lookup(const char* name, const P* (*resolve)(ReadContext&, std::string_view),
    std::string_view (*nameOf)(const P*))
{
    static_assert(std::is_same_v<detail::ValueOf<Member>, const P*>);
    Key<detail::ClassOf<Member>> key;
    key.name = name;
    detail::describe<Member>(key);
    key.readString = &detail::lookupFromString;
    key.resolver = reinterpret_cast<KeyBase::Erased>(resolve);
    key.namer = reinterpret_cast<KeyBase::Erased>(nameOf);
    key.resolveInto = &detail::resolveAs<P>;
    key.nameOfMember = &detail::nameAs<P>;
    key.writesMember = true;
    key.same = &detail::sameMember;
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

// The numbers `key` reads, for messages and the reference page: its field's range when it has
// one, else what its member holds ("whole numbers (0 to 4294967295)"); "" for a key that reads
// no number of its own.
std::string numbersTaken(const KeyBase& key);
// What `key` holds, in words ("whole number", "number", "true or false", "name", ...).
std::string formOf(const KeyBase& key);
// The default of `key`'s member as JSON would write it, "" when it has no member.
std::string defaultOf(const KeyBase& key);

// ---- The table ----

template <typename T>
Table<T>::Table(Messages messages, std::initializer_list<Key<T>> keys)
    : TableBase(messages)
    , m_typed(keys)
{
    for (const Key<T>& key : m_typed)
        add(key);
}

} // namespace components::keyed
