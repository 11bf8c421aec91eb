/*
 * Defines the keys of a quality object in one static table, built on the first call and then
 * shared. The grade is read from a name or a number and written as a number, while a false "l" and
 * a zero "cv" are left out, since those are their defaults.
 */
#include "components/QualityComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<QualityComponent>& QualityComponent::keys()
{
    using C = QualityComponent;
    using namespace keyed;
    static const Table<C> table{
        {.unknownKey = report("Invalid value '{}'"),
         .wrongValue = {.onBool = report("Did not expect a bool here"), .onString = report("Did not expect a string here")}},
        {
            named<&C::q>("q", troopQualityNames).numbersInTableToo().writtenAsNumber().unknown(report("Invalid value '{}'")),
            field<&C::l>("l").oneIsTrue(One::Exactly).writtenAsOne().writeWhen(When::NotDefault),
            // Written whenever set, so that a negative value survives a save too.
            field<&C::cv>("cv").writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
