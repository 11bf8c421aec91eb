// Inventory's value is an object whose one key "a" holds the entries; the factory tracks where in
// that shape the reader is: before the component's object, at its top level, right after "a", or
// among the entries, where keys name entries and integers are their quantities.
#include "components/InventoryComponentFactory.h"

#include "utils/JsonWriter.h"

#include <limits>

namespace components {

void InventoryComponentFactory::startValue()
{
    m_place = Place::Outside;
    m_named = false;
    m_name.clear();
}

void InventoryComponentFactory::write(const Component& component, vdl::utils::JsonWriter& writer) const
{
    const auto& inventory = static_cast<const InventoryComponent&>(component);
    writer.startObject();
    writer.key("a");
    writer.startObject();
    // Empty, zero and negative quantities are written too: all of them read back, and the rules
    // tell a negative entry (never topped up) from a missing one.
    for (const auto& [name, quantity] : inventory.a) {
        if (name.empty())
            continue; // a nameless entry cannot be read back
        writer.key(name);
        writer.int32(quantity);
    }
    writer.endObject();
    writer.endObject();
}

bool InventoryComponentFactory::onStartObject()
{
    switch (m_place) {
    case Place::Outside:
        m_component = std::make_unique<InventoryComponent>();
        m_name.clear();
        m_named = false;
        m_place = Place::Top;
        return true;
    case Place::AfterKey:
        m_place = Place::Entries;
        return true;
    case Place::Top:
    case Place::Entries:
        break;
    }
    return ComponentFactory::onStartObject();
}

bool InventoryComponentFactory::onEndObject(uint32_t memberCount)
{
    switch (m_place) {
    case Place::Entries:
        m_place = Place::Top;
        return true;
    case Place::Top:
        m_place = Place::Outside;
        popHandler();
        return true;
    case Place::Outside:
    case Place::AfterKey:
        break;
    }
    return ComponentFactory::onEndObject(memberCount);
}

bool InventoryComponentFactory::onString(const char* chars, uint32_t length, bool copy)
{
    const std::string_view text(chars, length);
    switch (m_place) {
    case Place::Entries:
        if (m_named) {
            reportError("Did not expect a string for '" + m_name + "'");
            return false;
        }
        m_name.assign(text);
        m_named = true;
        return true;
    case Place::Top:
        if (text == "a") {
            m_place = Place::AfterKey;
            return true;
        }
        // Passing over the key would read its value as a key or an entry.
        reportError("InventoryComponent unrecognised key '" + std::string(text) + "'");
        return false;
    case Place::Outside:
    case Place::AfterKey:
        break;
    }
    return ComponentFactory::onString(chars, length, copy);
}

bool InventoryComponentFactory::onInt(int32_t value)
{
    return m_place == Place::Entries ? take(value) : ComponentFactory::onInt(value);
}

bool InventoryComponentFactory::onUint(uint32_t value)
{
    return m_place == Place::Entries ? take(value) : ComponentFactory::onUint(value);
}

bool InventoryComponentFactory::take(int64_t value)
{
    const bool named = m_named && !m_name.empty();
    m_named = false;
    if (!named) {
        reportError("Quantity " + std::to_string(value) + " has no name");
        m_name.clear();
        return false;
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        reportError("Quantity " + std::to_string(value) + " of '" + m_name + "' is out of range");
        m_name.clear();
        return false;
    }
    m_component->a.insert_or_assign(m_name, static_cast<int32_t>(value));
    m_name.clear();
    return true;
}

} // namespace components
