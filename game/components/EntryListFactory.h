// A factory for components whose value is an array of flat entry objects, each read through the
// entry type's keyed table: [{...}, {...}]. The array's start creates the component, each
// object's end appends its entry (when `acceptEntry` agrees), and the array's end completes the
// value. What the factory says about misplaced events differs per component and comes from its
// `ListMessages`.
#pragma once

#include "components/KeyedFactory.h"
#include "utils/JsonWriter.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace components::keyed {

struct ListMessages {
    Refusal nestedArray;           // a start of array that no entry key takes
    Refusal objectOutsideList;     // an object before the array started
    Refusal objectInEntry;         // an object inside an entry
    Refusal endObjectOutsideEntry; // an end of object outside any entry
    Refusal endArrayOutsideList;   // an end of array outside the list
    Refusal stringOutsideEntry;    // a string outside any entry
    Refusal numberOutsideEntry;    // a number outside any entry
};

template <typename C, typename Entry, std::vector<Entry> C::*List>
class EntryListFactory : public ComponentFactory {
public:
    explicit EntryListFactory(const ListMessages& messages)
        : m_messages(messages)
    {
    }

    ComponentType componentType() const override { return C::kType; }
    std::unique_ptr<Component> takeComponent() override { return std::move(m_component); }
    void startValue() override
    {
        m_component.reset();
        m_inList = false;
        m_inEntry = false;
    }

    void write(const Component& component, vdl::utils::JsonWriter& writer) const override
    {
        writer.startArray();
        for (const Entry& entry : static_cast<const C&>(component).*List) {
            writer.startObject();
            Entry::keys().write(entry, writer);
            writer.endObject();
        }
        writer.endArray();
    }

    bool onStartArray() override
    {
        if (!m_inList) {
            m_component = std::make_unique<C>();
            m_inList = true;
            return true;
        }
        if (m_inEntry && m_reader.takesArray() && !m_reader.inArray()) {
            ReadContext context(*this);
            return m_reader.onStartArray(context, m_entry);
        }
        return refuse(m_messages.nestedArray, detail::Event::StartArray);
    }

    bool onEndArray(uint32_t elementCount) override
    {
        if (m_inEntry) {
            ReadContext context(*this);
            return m_reader.onEndArray(context, m_entry);
        }
        if (!m_inList)
            return refuse(m_messages.endArrayOutsideList, detail::Event::EndArray);
        m_inList = false;
        popHandler();
        return true;
    }

    bool onStartObject() override
    {
        if (!m_inList || m_inEntry)
            return refuseObject(m_inList ? m_messages.objectInEntry : m_messages.objectOutsideList, true, 0);
        m_entry = Entry();
        m_reader.begin();
        m_inEntry = true;
        return true;
    }

    bool onEndObject(uint32_t memberCount) override
    {
        if (!m_inEntry)
            return refuseObject(m_messages.endObjectOutsideEntry, false, memberCount);
        m_inEntry = false;
        if (!acceptEntry(m_entry))
            return false;
        (m_component.get()->*List).push_back(m_entry);
        return true;
    }

    bool onString(const char* chars, uint32_t length, bool copy) override
    {
        if (!m_inEntry)
            return refuse(m_messages.stringOutsideEntry, detail::Event::String);
        ReadContext context(*this);
        return m_reader.onString(context, m_entry, std::string_view(chars, length));
    }
    bool onBool(bool value) override
    {
        if (!m_inEntry)
            return ComponentFactory::onBool(value);
        ReadContext context(*this);
        return m_reader.onBool(context, m_entry, value);
    }
    bool onInt(int32_t value) override
    {
        if (!m_inEntry)
            return refuse(m_messages.numberOutsideEntry, detail::Event::Int);
        ReadContext context(*this);
        return m_reader.onInt(context, m_entry, value);
    }
    bool onUint(uint32_t value) override
    {
        if (!m_inEntry)
            return refuse(m_messages.numberOutsideEntry, detail::Event::Uint);
        ReadContext context(*this);
        return m_reader.onUint(context, m_entry, value);
    }
    bool onDouble(double value) override
    {
        if (!m_inEntry)
            return refuse(m_messages.numberOutsideEntry, detail::Event::Double);
        ReadContext context(*this);
        return m_reader.onDouble(context, m_entry, value);
    }

protected:
    // Checks an entry at the end of its object; false stops the read (report first).
    virtual bool acceptEntry(const Entry&) { return true; }

private:
    bool refuse(const Refusal& refusal, detail::Event event) { return detail::answer(refusal, *this, event, {}, 0); }
    bool refuseObject(const Refusal& refusal, bool start, uint32_t memberCount)
    {
        if (refusal.kind != Refusal::Kind::BaseDefault)
            return detail::answer(refusal, *this, detail::Event::String, {}, 0);
        return start ? ComponentFactory::onStartObject() : ComponentFactory::onEndObject(memberCount);
    }

    const ListMessages& m_messages;
    std::unique_ptr<C> m_component;
    Entry m_entry;
    KeyedReader<Entry> m_reader{Entry::keys()};
    bool m_inList = false;
    bool m_inEntry = false;
};

} // namespace components::keyed
