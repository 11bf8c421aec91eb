#include "components/MoralePointsComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<MoralePointsComponent>& MoralePointsComponent::keys()
{
    using C = MoralePointsComponent;
    using namespace keyed;
    static const Table<C> table{
        {.unknownKey = report("MoralePointsComponent unrecognised key {}"),
         // A text under a key would otherwise leave the key pending and misfile the next value.
         .wrongValue = {.onUint = silent(), .onString = report("MoralePointsComponent did not expect a string: '{}'")}},
        {
            field<&C::c>("c"),
            field<&C::f>("f"),
            field<&C::rallied>("r").writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
