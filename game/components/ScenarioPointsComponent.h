// A points value a scenario attaches to an entity; kept and saved, read by no rule.
#pragma once

#include "components/KeyedComponent.h"

#include <cstdint>

namespace components {

class ScenarioPointsComponent final : public keyed::KeyedComponent<ScenarioPointsComponent, ComponentType::ScenarioPoints> {
public:
    // The keys of the saved form.
    static const keyed::Table<ScenarioPointsComponent>& keys();

    uint32_t points = 0; // "v"
};

} // namespace components
