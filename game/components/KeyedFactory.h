// Reading and writing a component as one flat object of its table's keys. The readers and the
// factory's events are compiled once, over untyped targets (KeyedValue.cpp); the templates here
// only give them the component's class.
//
// `KeyedFactory` reads a flat object through the table (the pending-key protocol: a string with no
// key pending is a key, a known key becomes pending, the next value consumes it) and writes one.
// Factories with more to do (a bare-number form, an array of entries, checks at the end) override
// its events or `finish`, and read nested flat objects with a `KeyedReader` over the nested
// struct's own table.
#pragma once

#include "components/ComponentFactory.h"
#include "components/KeyedComponent.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace components::keyed {

namespace detail {

// The events a refusal answers; the base default is the handler base's answer to it.
enum class Event : uint8_t { Bool, Int, Uint, Double, String, StartArray, EndArray };

// Answers a refusal as an event result (true: the read goes on).
bool answer(const Refusal& refusal, vdl::utils::JsonHandler& handler, Event event, std::string_view value, int state);

} // namespace detail

// The pending-key state of one flat object being read; the target is an object of the table's type.
class KeyedReaderBase {
public:
    explicit KeyedReaderBase(const TableBase& table)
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
    const char* pendingName() const { return m_pending >= 0 ? m_table.nameAt(static_cast<size_t>(m_pending)) : nullptr; }
    // Whether an array now starts a key's value (or is open).
    bool takesArray() const;
    bool inArray() const { return m_inArray; }

protected:
    bool readString(ReadContext& context, void* target, std::string_view text);
    bool readBool(ReadContext& context, void* target, bool value);
    bool readUint(ReadContext& context, void* target, uint32_t value);
    bool readInt(ReadContext& context, void* target, int32_t value);
    bool readDouble(ReadContext& context, void* target, double value);
    bool startArray(ReadContext& context);
    bool endArray(ReadContext& context);

private:
    friend class KeyedFactoryBase;

    const KeyBase* current() const;
    // Reports a number outside `key`'s range; true when it was.
    bool outOfRange(ReadContext& context, const KeyBase* key, double value) const;
    bool readNumber(ReadContext& context, void* target, double value, Refusal ValueRefusals::*kind, detail::Event event);
    bool finish(ReadContext& context, Read read, Refusal ValueRefusals::*kind, detail::Event event, std::string_view text);
    bool refuseInArray(ReadContext& context, std::string_view value);
    bool refuseForKey(ReadContext& context, int pending, detail::Event event, std::string_view text);

    const TableBase& m_table;
    int m_pending = -1;
    bool m_inArray = false;
    size_t m_count = 0;
};

// The pending-key state of one flat object being read into a T. Hand-written factories keep one
// per nested struct and forward the events of that struct's object to it.
template <typename T>
class KeyedReader : public KeyedReaderBase {
public:
    explicit KeyedReader(const Table<T>& table)
        : KeyedReaderBase(table)
    {
    }

    bool onString(ReadContext& context, T& target, std::string_view text) { return readString(context, &target, text); }
    bool onBool(ReadContext& context, T& target, bool value) { return readBool(context, &target, value); }
    bool onUint(ReadContext& context, T& target, uint32_t value) { return readUint(context, &target, value); }
    bool onInt(ReadContext& context, T& target, int32_t value) { return readInt(context, &target, value); }
    bool onDouble(ReadContext& context, T& target, double value) { return readDouble(context, &target, value); }
    // The start of an array under a key that takes one (check `takesArray` first).
    bool onStartArray(ReadContext& context, T&) { return startArray(context); }
    // The end of that array.
    bool onEndArray(ReadContext& context, T&) { return endArray(context); }
};

// The events of a factory reading one flat object through its reader; see `KeyedFactory`.
class KeyedFactoryBase : public ComponentFactory {
public:
    std::unique_ptr<Component> takeComponent() override;
    void startValue() override;

    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onBool(bool value) override;
    bool onInt(int32_t value) override;
    bool onUint(uint32_t value) override;
    bool onDouble(double value) override;
    bool onStartArray() override;
    bool onEndArray(uint32_t elementCount) override;

    // The reader is a member of the derived factory: a copy or a move would still read through
    // the original's.
    KeyedFactoryBase(const KeyedFactoryBase&) = delete;
    KeyedFactoryBase& operator=(const KeyedFactoryBase&) = delete;

protected:
    KeyedFactoryBase() = default;

    // The reader, a member of the derived factory: set in its constructor's body.
    void attach(KeyedReaderBase& reader) { m_reader = &reader; }
    // Starts a new default component; returns it, as its own class.
    void* beginTarget();
    void* target() const { return m_target; }
    // Completes the value: the reader resumes the factory's parent. Returns `result`.
    bool complete(bool result)
    {
        popHandler();
        return result;
    }
    bool inObject() const { return m_inObject; }
    // Writes `value` as one object of `table`'s keys.
    static void writeObject(const TableBase& table, const void* value, vdl::utils::JsonWriter& writer);

    // Creates a default component into `made`; returns it as its own class.
    virtual void* create(std::unique_ptr<Component>& made) = 0;
    // Checks and completes the component at the end of its object.
    virtual bool finishTarget() = 0;

private:
    KeyedReaderBase* m_reader = nullptr;
    std::unique_ptr<Component> m_component;
    void* m_target = nullptr;
    bool m_inObject = false;
};

// A factory that reads and writes C as one flat object of the keys of `C::keys()`. The object's
// start creates a default C; its end runs `finish` and completes the value. Events outside the
// object, and nested objects, take the handler base's defaults unless a derived factory takes them.
template <typename C>
class KeyedFactory : public KeyedFactoryBase {
public:
    KeyedFactory() { attach(m_reader); }

    ComponentType componentType() const override { return C::kType; }
    const TableBase* keyTable() const override { return &C::keys(); }
    void write(const Component& component, vdl::utils::JsonWriter& writer) const override
    {
        writeObject(C::keys(), static_cast<const C*>(&component), writer);
    }

protected:
    // Checks and completes a component at the end of its object; false stops the read (report first).
    virtual bool finish(C& component) { return true; }

    // Starts a new default component (also for bare-value forms, before storing the value).
    C& begin() { return *static_cast<C*>(beginTarget()); }
    // The component in the making (after `begin`).
    C& component() { return *static_cast<C*>(target()); }
    KeyedReader<C>& reader() { return m_reader; }

private:
    void* create(std::unique_ptr<Component>& made) final
    {
        auto component = std::make_unique<C>();
        C* raw = component.get();
        made = std::move(component);
        return raw;
    }
    bool finishTarget() final { return finish(component()); }

    KeyedReader<C> m_reader{C::keys()};
};

} // namespace components::keyed
