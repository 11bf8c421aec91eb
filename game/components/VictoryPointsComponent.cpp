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
            // The rules add these up over a side's units and convert the sums to integers.
            keyed::field<&C::value>("v").within(vdl::utils::ranges::kUnitPoints),
            keyed::field<&C::mergedValue>("mv").within(vdl::utils::ranges::kUnitPoints),
            keyed::field<&C::mergedCount>("mc").within(vdl::utils::ranges::kUnitCount),
            keyed::field<&C::additionalPoints>("ap").within(vdl::utils::ranges::kUnitPoints).writeWhen(keyed::When::NotDefault),
        }};
    return table;
}

} // namespace components
