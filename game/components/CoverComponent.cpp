#include "components/CoverComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<CoverComponent>& CoverComponent::keys()
{
    using C = CoverComponent;
    using namespace keyed;
    static const Table<C> table{
        // Unknown keys and values of the wrong kind stop the read: passing over them would read
        // what follows as keys.
        {.unknownKey = report("Unrecognised key '{}' in CoverComponent")},
        {
            named<&C::s>("s", terrainCoverNames).numbersInTableToo().writtenAsNumber()
                .unknown(report("Invalid value in CoverComponent: '{}'")),
            named<&C::h>("h", terrainCoverNames).numbersInTableToo().writtenAsNumber()
                .unknown(report("Invalid value in CoverComponent: '{}'")),
            field<&C::ch>("ch").oneIsTrue(One::Exactly).writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
