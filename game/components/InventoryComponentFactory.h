// Reads Inventory from {"a": {"<name>": <quantity>, ...}} and writes it back the same way.
#pragma once

#include "components/ComponentFactory.h"
#include "components/InventoryComponent.h"

#include <memory>
#include <string>

namespace components {

class InventoryComponentFactory final : public ComponentFactory {
public:
    ComponentType componentType() const override { return InventoryComponent::kType; }
    std::unique_ptr<Component> takeComponent() override { return std::move(m_component); }
    void startValue() override;
    // Every entry with a name, in name order; "a" is written even when empty.
    void write(const Component& component, vdl::utils::JsonWriter& writer) const override;

    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onInt(int32_t value) override;
    bool onUint(uint32_t value) override;

private:
    enum class Place { Outside, Top, AfterKey, Entries };

    bool take(int64_t value);

    std::unique_ptr<InventoryComponent> m_component;
    Place m_place = Place::Outside;
    std::string m_name; // the entry whose quantity comes next
    bool m_named = false;
};

} // namespace components
