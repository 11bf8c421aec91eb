// Reader and writer of components saved as one bare unsigned number. Only an unsigned integer
// event is taken; a negative number, a fraction or anything else is refused by the handler base.
#pragma once

#include "components/ComponentFactory.h"
#include "utils/JsonWriter.h"

namespace components {

// `Value` is the component's uint32_t member.
template <typename C, auto Value>
class UnsignedValueFactory : public ComponentFactory {
public:
    ComponentType componentType() const override { return C::kType; }
    std::unique_ptr<Component> takeComponent() override { return std::move(m_component); }

    void write(const Component& component, vdl::utils::JsonWriter& writer) const override
    {
        writer.uint32(static_cast<const C&>(component).*Value);
    }

    bool onUint(uint32_t value) override
    {
        m_component = std::make_unique<C>();
        m_component.get()->*Value = value;
        popHandler();
        return true;
    }

private:
    std::unique_ptr<C> m_component;
};

} // namespace components
