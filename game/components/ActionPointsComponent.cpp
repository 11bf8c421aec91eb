#include "components/ActionPointsComponent.h"

#include "components/KeyedValue.h"

namespace components {

namespace action_points_component_keys {

using C = ActionPointsComponent;

// The all-ones value stands for "no points" in older data and is stored as 0.
keyed::Read readPoints(const keyed::Key<C>&, keyed::ReadContext&, C& target, uint32_t value)
{
    target.points = value == 0xFFFFFFFFu ? 0 : value;
    return keyed::Read::Done;
}

// Only unsigned integers are taken; everything else gets the handler base's answer.
const keyed::ValueRefusals kWithoutKey{.onUint = keyed::report("Did not expect Uint here")};

} // namespace action_points_component_keys

const keyed::Table<ActionPointsComponent>& ActionPointsComponent::keys()
{
    using namespace action_points_component_keys;
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Unrecognised String '{}'"),
         .wrongValue = {.onString = keyed::report("Did not expect String here")},
         .valueWithoutKey = &kWithoutKey},
        {
            keyed::field<&C::side>("s"),
            keyed::field<&C::points>("p").onUint(&readPoints),
            keyed::field<&C::income>("i"),
            keyed::field<&C::incomeLost>("l"),
            keyed::field<&C::scenarioPoints>("sp"),
            keyed::field<&C::scenarioPointsMax>("spt"),
        }};
    return table;
}

} // namespace components
