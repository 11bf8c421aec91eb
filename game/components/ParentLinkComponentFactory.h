// Reads ParentLink from one unsigned number and writes it back as one.
#pragma once

#include "components/ComponentFactory.h"
#include "components/ParentLinkComponent.h"

namespace components {

class ParentLinkComponentFactory final : public ComponentFactory {
public:
    ComponentType componentType() const override { return ComponentType::ParentLink; }
    std::unique_ptr<Component> takeComponent() override { return std::move(m_component); }
    void write(const Component& component, vdl::utils::JsonWriter& writer) const override;
    bool onUint(uint32_t value) override;

private:
    std::unique_ptr<ParentLinkComponent> m_component;
};

} // namespace components
