/*
 * Links the saved keys of an ancient unit's defence to its fields, with the four enum values
 * stored by name. The troop type has no write condition, while the rest are left out at their
 * defaults. Both number handlers for "fan" end in readFan, so one upper limit holds whichever
 * integer type the reader delivers. `firedAt` has no entry and is therefore neither read nor
 * saved.
 */
#include "components/AncientDefenceComponent.h"

#include "components/KeyedValue.h"

#include <algorithm>

namespace components {

namespace ancient_defence_component_keys {

using C = AncientDefenceComponent;

keyed::Read readFan(const keyed::Key<C>&, keyed::ReadContext&, C& target, int32_t value)
{
    // Limits only the upper end: 5 becomes 2, while 0, 1 and 2 stay as they are.
    target.fan = std::min(value, C::kMaxFan);
    return keyed::Read::Done;
}

} // namespace ancient_defence_component_keys

const keyed::Table<AncientDefenceComponent>& AncientDefenceComponent::keys()
{
    using namespace ancient_defence_component_keys;
    using namespace keyed;
    static const Table<C> table{
        // An unknown key stops the read: passing over it would read its value as the next key.
        {.unknownKey = report("Unrecognised key '{}'"),
         .wrongValue = {.onUint = silent(), .onString = silent()}},
        {
            named<&C::tt>("tt", ancientTroopTypeNames).unknown(report("Invalid troop type: '{}'")),
            named<&C::a>("a", armourTypeNames).unknown(report("Invalid armour type: '{}'")).writeWhen(When::NotDefault),
            named<&C::p>("p", phalanxTypeNames).unknown(report("Invalid phalanx type: '{}'")).writeWhen(When::NotDefault),
            named<&C::f>("f", fragileTypeNames).unknown(report("Invalid fragile type: '{}'")).writeWhen(When::NotDefault),
            // Written whenever set: a kept value of 1 or 2 must survive a save.
            field<&C::fan>("fan")
                .onUint([](const Key<C>& key, ReadContext& context, C& target, uint32_t value) {
                    // Capped while still unsigned, because the cast must not come first:
                    // 4294967295 would turn into -1 and slip under readFan's limit, whereas here
                    // it becomes 2.
                    return readFan(key, context, target, static_cast<int32_t>(std::min<uint32_t>(value, C::kMaxFan)));
                })
                .onInt(&readFan)
                .writeWhen(When::NotDefault),
            field<&C::rangedFacing>("tr").writeWhen(When::NotDefault),
            field<&C::closeFacing>("tc").writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
