#include "components/RemnantComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<RemnantComponent>& RemnantComponent::keys()
{
    using C = RemnantComponent;
    // Inside the object, a number with no key pending belongs to a key that is not ours and is
    // passed over.
    static const keyed::ValueRefusals withoutKey{
        .onBool = keyed::report("Unrecognised itemKey on receiving Bool"), .onDouble = keyed::ignore()};
    // The countdown is always given with a fraction: integers take the handler base's answer.
    static const keyed::Table<C> table{
        {.unknownKey = keyed::ignore(),
            .wrongValue = {.onBool = keyed::report("Unrecognised itemKey on receiving Bool"),
                .onDouble = keyed::report("Unrecognised itemKey on receiving Double"),
                .onString = keyed::report("itemKey was not none on receiving String")},
            .valueWithoutKey = &withoutKey},
        {
            keyed::field<&C::countdown>("c").onUint(nullptr).comparedWithin(keyed::kEpsilon),
            keyed::field<&C::smoke>("s").writeWhen(keyed::When::NotDefault),
        }};
    return table;
}

} // namespace components
