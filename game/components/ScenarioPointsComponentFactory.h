// Reads and writes ScenarioPoints components: in the object, every unsigned number is the points
// and every text is passed over.
#pragma once

#include "components/KeyedFactory.h"
#include "components/ScenarioPointsComponent.h"

namespace components {

class ScenarioPointsComponentFactory final : public keyed::KeyedFactory<ScenarioPointsComponent> {
public:
    bool onString(const char* chars, uint32_t length, bool copy) override;
    bool onUint(uint32_t value) override;
};

} // namespace components
