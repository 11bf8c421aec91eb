#include "components/MoveComponent.h"

#include "components/KeyedValue.h"
#include "components/MoveComponentFactory.h"

namespace components {

namespace move_component_keys {

using C = MoveComponent;

template <auto Member>
keyed::Read readScaled(const keyed::Key<C>&, keyed::ReadContext& context, C& target, double value)
{
    target.*Member = context.factory<MoveComponentFactory>().toMapUnits(value);
    return keyed::Read::Done;
}

bool never(const C&)
{
    return false;
}

} // namespace move_component_keys

const keyed::Table<MoveComponent>& MoveComponent::keys()
{
    using namespace move_component_keys;
    // Every string is a key (the factory drops a pending key when a string arrives). Numbers go
    // only into the arrays of "a" and "v" and under "ms" and "ma".
    static const keyed::ValueRefusals withoutKey{};
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("MoveComponent unrecognised key {}"),
         .wrongValue = {.onInt = keyed::report("Expected an array of 3 numbers, found {}"),
             .onUint = keyed::report("Expected an array of 3 numbers, found {}"),
             .onDouble = keyed::report("Expected an array of 3 numbers, found {}")},
         .valueWithoutKey = &withoutKey,
         .integers = keyed::Integers::AsDoubles},
        {
            keyed::field<&C::acceleration>("a").exactLength(),
            keyed::field<&C::velocity>("v").exactLength(),
            keyed::field<&C::maxSpeed>("ms").onDouble(&readScaled<&C::maxSpeed>).writeIf(&never),
            keyed::field<&C::maxAcceleration>("ma").onDouble(&readScaled<&C::maxAcceleration>).writeIf(&never),
        }};
    return table;
}

} // namespace components
