/*
 * Lists the saved keys of the Space defence component, with how each is read, written and refused.
 * The table is built on the first call and shared by later ones. Every key but "a" is left out
 * while its member holds its default, so a unit with only fr = 3 saves just "a" and "fr".
 */
#include "components/SpaceDefenceComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<SpaceDefenceComponent>& SpaceDefenceComponent::keys()
{
    using C = SpaceDefenceComponent;
    using namespace keyed;
    // A key left out of a save loads as the member's initial value, so changing an initial value
    // in the class changes what existing saves mean. For "uhp" and "sh" the number 1 counts as
    // true and 2 does not; of the two, only "uhp" is set to be written as 1.
    static const Table<C> table{
        {.unknownKey = report("Unrecognised String '{}'"),
         .wrongValue = {.onBool = report("Did not expect Bool here"), .onInt = report("Did not expect Int here"),
                        .onUint = report("Did not expect Uint here"), .onDouble = report("Did not expect Double here"),
                        .onString = report("Did not expect String here")}},
        {
            field<&C::a>("a"),
            field<&C::fr>("fr").writeWhen(When::NotDefault),
            field<&C::fl>("fl").writeWhen(When::NotDefault),
            field<&C::re>("re").writeWhen(When::NotDefault),
            named<&C::ah>("ah", armourHeatNames).unknown(report("Unrecognised ArmourHeat '{}'")).writeWhen(When::NotDefault),
            field<&C::frh>("frh").writeWhen(When::NotDefault),
            field<&C::flh>("flh").writeWhen(When::NotDefault),
            field<&C::reh>("reh").writeWhen(When::NotDefault),
            field<&C::tr>("tr").writeWhen(When::NotDefault),
            field<&C::t>("t").writeWhen(When::NotDefault),
            field<&C::uhp>("uhp").oneIsTrue(One::Exactly).writtenAsOne().writeWhen(When::NotDefault),
            field<&C::is>("is").writeWhen(When::NotDefault),
            field<&C::sh>("sh").oneIsTrue(One::Exactly).writeWhen(When::NotDefault),
            field<&C::r>("r").writeWhen(When::NotDefault),
            field<&C::ot>("ot").writeWhen(When::NotDefault),
            field<&C::d>("d").writeWhen(When::NotDefault),
            field<&C::oaa>("oaa").writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
