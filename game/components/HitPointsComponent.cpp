#include "components/HitPointsComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<HitPointsComponent>& HitPointsComponent::keys()
{
    using C = HitPointsComponent;
    using namespace keyed;
    static const Table<C> table{
        {.unknownKey = report("HitPointsComponent unrecognised key {}"),
         // A text under a key would otherwise leave the key pending and misfile the next value.
         .wrongValue = {.onBool = silent(), .onInt = silent(), .onUint = silent(),
                        .onString = report("HitPointsComponent did not expect a string: '{}'")}},
        {
            field<&C::c>("c"),
            field<&C::f>("f"),
            field<&C::m>("m").writeWhen(When::NotDefault),
            field<&C::zoc>("zoc").oneIsTrue(One::Exactly).writtenAsOne().writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
