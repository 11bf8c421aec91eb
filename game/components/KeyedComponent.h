// What a component class needs to declare a keyed table and derive its type, copy and equality
// from it. The table itself is built in the component's source file (components/KeyedValue.h);
// reading, writing and comparing walk every table through one compiled path (KeyedValue.cpp), so
// code that only uses a component includes this small header and none of that machinery.
#pragma once

#include "components/Component.h"
#include "components/ComponentType.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vdl::utils {
class JsonWriter;
}

namespace components {
class ComponentFactory;
}

namespace components::keyed {

// ---- How a factory answers what it does not take ----

// The answer to a key or value that the table does not take.
struct Refusal {
    enum class Kind : uint8_t {
        BaseDefault, // the handler base's "Did not expect <Event> here." and the read stops
        Silent,      // the read stops with no text of the table's own: a key is refused as
                     // "Unrecognised key '<key>'", a value under a key as "Did not expect <value>
                     // for '<key>'", anything else as BaseDefault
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
    explicit ReadContext(ComponentFactory& factory);
    // Records the reason for a stop (prefixed with the factory's name by the reader).
    void report(const std::string& text) const;
    // Whether the factory recorded a reason since this context was made.
    bool reported() const;
    // The factory, as its own class.
    template <typename F>
    F& factory() const
    {
        return static_cast<F&>(m_factory);
    }

private:
    ComponentFactory& m_factory;
    uint32_t m_reportsBefore = 0;
};

// One key, whatever the type it reads into (components/KeyedValue.h), and one key over T.
struct KeyBase;
template <typename T>
struct Key;

// The keys of a table, in written order, and the walks over them. The walks take the object as
// an untyped pointer: every key knows where its member lies and what it holds.
class TableBase {
public:
    const Messages& messages() const { return m_messages; }
    size_t size() const { return m_keys.size(); }
    const KeyBase& keyAt(size_t index) const { return *m_keys[index]; }
    // The name of the key at `index`.
    const char* nameAt(size_t index) const { return m_names[index].data(); }
    // The index of the key named exactly `name`, or -1.
    int find(std::string_view name) const
    {
        for (size_t i = 0; i < m_names.size(); ++i)
            if (m_names[i] == name)
                return static_cast<int>(i);
        return -1;
    }

    // Writes the keys of `value` (not the braces) in table order, each under its condition.
    void writeKeys(const void* value, vdl::utils::JsonWriter& writer) const;
    // Whether every compared key holds the same in `a` and `b`.
    bool sameKeys(const void* a, const void* b) const;

protected:
    explicit TableBase(const Messages& messages)
        : m_messages(messages)
    {
    }
    ~TableBase() = default;
    TableBase(const TableBase&) = delete;
    TableBase& operator=(const TableBase&) = delete;

    // Adds a key; it must stay where it is for the table's life.
    void add(const KeyBase& key);

private:
    // A compared key: how, where, and which key when `same` must answer.
    struct Compared {
        Plain plain;
        uint32_t offset;
        uint32_t index;
    };

    Messages m_messages;
    std::vector<const KeyBase*> m_keys;
    std::vector<std::string_view> m_names; // per key
    std::vector<Compared> m_compared;
};

// The table of T: built once in T's source file (see components/KeyedValue.h).
template <typename T>
class Table : public TableBase {
public:
    Table(Messages messages, std::initializer_list<Key<T>> keys);

    const Key<T>& key(size_t index) const { return static_cast<const Key<T>&>(keyAt(index)); }
    void write(const T& value, vdl::utils::JsonWriter& writer) const { writeKeys(&value, writer); }
    bool equals(const T& a, const T& b) const { return sameKeys(&a, &b); }

private:
    std::vector<Key<T>> m_typed;
};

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

} // namespace components::keyed
