// Reads and writes a Camera component as one bare number (integers count as doubles).
#pragma once

#include "components/CameraComponent.h"
#include "components/ComponentFactory.h"

namespace components {

class CameraComponentFactory final : public ComponentFactory {
public:
    ComponentType componentType() const override { return CameraComponent::kType; }
    std::unique_ptr<Component> takeComponent() override { return std::move(m_component); }
    void write(const Component& component, vdl::utils::JsonWriter& writer) const override;

    bool onInt(int32_t value) override { return onDouble(value); }
    bool onUint(uint32_t value) override { return onDouble(value); }
    bool onDouble(double value) override;

private:
    std::unique_ptr<CameraComponent> m_component;
};

} // namespace components
