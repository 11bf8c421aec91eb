// Reads and writes a Plan component: {"a": lead, "p": [{"t": turn, "h": hex}, ...]}. The flat keys
// come from the component's table; this factory handles the "p" array and its entry objects.
#pragma once

#include "components/KeyedFactory.h"
#include "components/PlanComponent.h"

namespace components {

class PlanComponentFactory final : public keyed::KeyedFactory<PlanComponent> {
public:
    void startValue() override;
    bool onStartObject() override;
    bool onEndObject(uint32_t memberCount) override;
    bool onStartArray() override;
    bool onEndArray(uint32_t elementCount) override;

private:
    using Base = keyed::KeyedFactory<PlanComponent>;

    bool m_inPlanned = false; // inside the "p" array
    bool m_inEntry = false;   // inside one of its objects
};

} // namespace components
