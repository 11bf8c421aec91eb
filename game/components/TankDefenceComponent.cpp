/*
 * Lists the saved keys of the tank defence component in one table, built on the first call and
 * shared afterwards. The first three keys are written even at their defaults, so an untouched
 * component saves "a", "fr" and "fl" alone; "tr" appears only when true, and "afa" only when it is
 * not All.
 */
#include "components/TankDefenceComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<TankDefenceComponent>& TankDefenceComponent::keys()
{
    using C = TankDefenceComponent;
    using namespace keyed;
    // A misplaced signed integer is left to the handler base, while the other kinds listed report
    // their own message.
    static const Table<C> table{
        {.unknownKey = report("Unrecognised String '{}'"),
         .wrongValue = {.onBool = report("Did not expect Bool here"), .onInt = baseDefault(),
                        .onUint = report("Did not expect Uint here"), .onDouble = report("Did not expect Double here"),
                        .onString = report("Did not expect String here")}},
        {
            field<&C::a>("a"),
            field<&C::fr>("fr"),
            field<&C::fl>("fl"),
            field<&C::tr>("tr").writeWhen(When::NotDefault),
            named<&C::afa>("afa", affectedByFlankAttacksNames)
                .unknown(report("Invalid affected by flank attacks value: '{}'"))
                .writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
