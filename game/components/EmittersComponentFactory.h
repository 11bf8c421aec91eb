// Reads and writes the Emitters component: an array of entry objects {"pos": [x, y, z], "act":
// activation, "s": scale, "f": emitter name}; every entry needs "f".
#pragma once

#include "components/EmittersComponent.h"

namespace components {

class EmittersComponentFactory final : public ComponentFactory {
public:
    ComponentType componentType() const override { return ComponentType::Emitters; }
    std::unique_ptr<Component> takeComponent() override { return std::move(m_component); }
    void startValue() override;
    void write(const Component& component, vdl::utils::JsonWriter& writer) const override;

    bool onStartArray() override;
    bool onEndArray(uint32_t elementCount) override;
    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onBool(bool value) override;
    bool onInt(int32_t value) override;
    bool onUint(uint32_t value) override;
    bool onDouble(double value) override;

private:
    std::unique_ptr<EmittersComponent> m_component;
    EmitterEntry m_entry;
    keyed::KeyedReader<EmitterEntry> m_reader{EmitterEntry::keys()};
    bool m_inList = false;
    bool m_inEntry = false;
};

} // namespace components
