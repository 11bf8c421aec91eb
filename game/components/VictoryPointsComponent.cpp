#include "components/VictoryPointsComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<VictoryPointsComponent>& VictoryPointsComponent::keys()
{
    using C = VictoryPointsComponent;
    // The value of an unknown key (whose name was passed over) arrives with no key pending.
    static const keyed::ValueRefusals withoutKey{.onUint = keyed::ignore(), .onDouble = keyed::ignore()};
    static const keyed::Table<C> table{
        {.unknownKey = keyed::ignore(),
         .wrongValue = {.onUint = keyed::report("Unrecognised itemKey on receiving Uint"),
             .onDouble = keyed::report("Unrecognised itemKey on receiving Double"),
             .onString = keyed::report("itemKey was not none on receiving String")},
         .valueWithoutKey = &withoutKey},
        {
            keyed::field<&C::value>("v"),
            keyed::field<&C::mergedValue>("mv"),
            keyed::field<&C::mergedCount>("mc"),
            keyed::field<&C::additionalPoints>("ap").writeWhen(keyed::When::NotDefault),
        }};
    return table;
}

} // namespace components
