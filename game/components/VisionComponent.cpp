#include "components/VisionComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<VisionComponent>& VisionComponent::keys()
{
    using C = VisionComponent;
    using namespace keyed;
    static const Table<C> table{
        {.unknownKey = report("Invalid value '{}'"),
         .wrongValue = {.onBool = silent(), .onString = report("Did not expect a string here")}},
        {
            field<&C::r>("r"),
            // Written whenever set, so that any stored second range (negative ones too) survives a save.
            field<&C::er>("er").writeWhen(When::NotDefault),
            field<&C::o>("o").oneIsTrue(One::Exactly).writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
