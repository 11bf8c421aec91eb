/*
 * Maps the three saved values of an off-map aircraft to their fields through one table that serves
 * both reading and writing. The frequency is accepted as a name or a number but saved as a number.
 */
#include "components/AirSupportComponent.h"

#include "components/KeyedValue.h"

namespace components {

// A component with default values is written with "f" alone, as 0 for Dedicated, because the other
// two keys are left out at their defaults.
const keyed::Table<AirSupportComponent>& AirSupportComponent::keys()
{
    using C = AirSupportComponent;
    // Static because the table keeps a pointer to it and outlives this call.
    static const keyed::ValueRefusals withoutKey{.onUint = keyed::report("Did not expect a uint here")};
    // "rc" also takes negative numbers: the countdown is written as a signed integer, so a
    // negative one must read back.
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Invalid key '{}'"),
            .wrongValue = {.onString = keyed::report("Did not expect a string here")},
            .valueWithoutKey = &withoutKey},
        {
            keyed::named<&C::frequency>("f", airSupportFrequencyNames)
                .numbersToo()
                .writtenAsNumber()
                .unknown(keyed::report("Invalid value '{}'")),
            keyed::field<&C::returnCountdown>("rc").within(vdl::utils::ranges::kTurn).writeWhen(keyed::When::NotDefault),
            keyed::field<&C::hasAttacked>("da")
                .oneIsTrue(keyed::One::Exactly)
                .onBool(nullptr)
                .writtenAsOne()
                .writeWhen(keyed::When::NotDefault),
        }};
    return table;
}

} // namespace components
