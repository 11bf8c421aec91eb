/*
 * Describes the saved form as the single key "e", read into and written from `level`, with
 * separate refusals for values that come without a key.
 */
#include "components/ElectronicWarfareComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<ElectronicWarfareComponent>& ElectronicWarfareComponent::keys()
{
    using C = ElectronicWarfareComponent;
    // Static because the table is given its address and outlives this call.
    static const keyed::ValueRefusals withoutKey{.onInt = keyed::silent(), .onUint = keyed::silent()};
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Invalid value '{}'"),
            .wrongValue = {.onString = keyed::report("Did not expect a string here")},
            .valueWithoutKey = &withoutKey},
        {keyed::field<&C::level>("e")}};
    return table;
}

} // namespace components
