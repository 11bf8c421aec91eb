#include "components/ScenarioPointsComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<ScenarioPointsComponent>& ScenarioPointsComponent::keys()
{
    using C = ScenarioPointsComponent;
    // The factory takes every unsigned number as the points, whatever key it follows.
    static const keyed::Table<C> table{{.unknownKey = keyed::ignore()}, {keyed::field<&C::points>("v")}};
    return table;
}

} // namespace components
