/*
 * Builds the single key table that ties the NapoleonicDefence fields to their JSON keys, with the
 * name tables for its enums and the messages for bad input.
 */
#include "components/NapoleonicDefenceComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<NapoleonicDefenceComponent>& NapoleonicDefenceComponent::keys()
{
    using C = NapoleonicDefenceComponent;
    using namespace keyed;
    // "tr", "tc" and "afa" are left out while they hold their defaults (false, false, All).
    // Changing a default in the class therefore changes what saved objects without that key mean.
    static const Table<C> table{
        {.unknownKey = report("Unrecognised key '{}'"),
         .wrongValue = {.onBool = report("Did not expect a Boolean"), .onUint = silent(),
                        .onString = report("Did not expect a string: '{}'")}},
        {
            named<&C::tt>("tt", napoleonicTroopTypeNames).unknown(report("Invalid troop type: '{}'")),
            named<&C::f>("f", napoleonicFormationNames).unknown(report("Invalid formation type: '{}'")),
            field<&C::tr>("tr").writeWhen(When::NotDefault),
            field<&C::tc>("tc").writeWhen(When::NotDefault),
            named<&C::afa>("afa", affectedByFlankAttacksNames)
                .unknown(report("Invalid affected by flank attacks value: '{}'"))
                .writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
