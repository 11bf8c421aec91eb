// The components of one entity, blueprint or template while it is read: one owned slot per type,
// all empty at first. Readers fill it and then take the components out.
#pragma once

#include "components/Component.h"
#include "components/ComponentType.h"

#include <array>
#include <memory>

namespace components {

class DraftEntity {
public:
    // The component in the slot of `type`, or null.
    Component* get(ComponentType type) const { return m_slots[index(type)].get(); }
    // Whether the slot of `type` is filled.
    bool has(ComponentType type) const { return m_slots[index(type)] != nullptr; }
    // Puts `component` in the slot of its own type, replacing (and deleting) what was there.
    void put(std::unique_ptr<Component> component)
    {
        if (component)
            m_slots[index(component->type())] = std::move(component);
    }
    // Takes the component out of the slot of `type` (null when empty).
    std::unique_ptr<Component> take(ComponentType type) { return std::move(m_slots[index(type)]); }
    // Empties every slot, deleting what they held.
    void clear()
    {
        for (auto& slot : m_slots)
            slot.reset();
    }
    // Whether every slot is empty.
    bool empty() const
    {
        for (const auto& slot : m_slots)
            if (slot)
                return false;
        return true;
    }

private:
    static size_t index(ComponentType type) { return static_cast<size_t>(type) % kComponentTypeCount; }

    std::array<std::unique_ptr<Component>, kComponentTypeCount> m_slots;
};

} // namespace components
