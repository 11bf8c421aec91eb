#include "components/ObjectiveComponent.h"

#include "components/KeyedValue.h"

namespace components {

const staticmodel::NameTable<ObjectiveState, 4> kObjectiveStateNames{
    "[Unknown ObjectiveState]", {"Blank", "Attained", "Failed", "Info"}};

namespace objective_component_keys {

using C = ObjectiveComponent;

// A text where the state belongs is passed over; the state may still follow.
keyed::Read skipText(const keyed::Key<C>&, keyed::ReadContext&, C&, std::string_view)
{
    return keyed::Read::KeepKey;
}

} // namespace objective_component_keys

const keyed::Table<ObjectiveComponent>& ObjectiveComponent::keys()
{
    using namespace objective_component_keys;
    // Unknown keys and numbers out of place are passed over.
    static const keyed::ValueRefusals withoutKey{.onUint = keyed::ignore()};
    static const keyed::Table<C> table{
        {.unknownKey = keyed::ignore(),
         .wrongValue = {.onUint = keyed::ignore()},
         .valueWithoutKey = &withoutKey},
        {
            keyed::named<&C::state>("s", kObjectiveStateNames).numbersToo().writtenAsNumber().onString(&skipText),
            keyed::field<&C::text>("t"),
        }};
    return table;
}

} // namespace components
