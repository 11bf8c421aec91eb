// Reads and writes the Buff component: an array of entries {"t": type, "v": value}.
#pragma once

#include "components/BuffComponent.h"

namespace components {

class BuffComponentFactory final : public ComponentFactory {
public:
    ComponentType componentType() const override { return ComponentType::Buff; }
    std::unique_ptr<Component> takeComponent() override { return std::move(m_component); }
    void startValue() override;
    void write(const Component& component, vdl::utils::JsonWriter& writer) const override;

    bool onStartArray() override;
    bool onEndArray(uint32_t elementCount) override;
    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onInt(int32_t value) override;
    bool onUint(uint32_t value) override;

private:
    std::unique_ptr<BuffComponent> m_component;
    BuffComponent::Buff m_entry;
    keyed::KeyedReader<BuffComponent::Buff> m_reader{BuffComponent::Buff::keys()};
    bool m_inList = false;
    bool m_inEntry = false;
};

} // namespace components
