/*
 * Maps the three image names and the hidden flag to their saved keys, each left out while null or
 * false. The changed flag has no key, so it is neither saved nor compared, and a new component
 * starts with it true.
 */
#include "components/StaticDrawComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<StaticDrawComponent>& StaticDrawComponent::keys()
{
    using C = StaticDrawComponent;
    constexpr auto whenSet = keyed::When::NotDefault;
    static const keyed::Table<C> table{
        {.unknownKey = keyed::ignore(),
            .wrongValue = {.onBool = keyed::silent(), .onString = keyed::silent()}},
        {
            keyed::field<&C::bottomImage>("b").writeWhen(whenSet),
            keyed::field<&C::middleImage>("m").writeWhen(whenSet),
            keyed::field<&C::topImage>("t").writeWhen(whenSet),
            keyed::field<&C::hidden>("h").writeWhen(whenSet),
        }};
    return table;
}

} // namespace components
