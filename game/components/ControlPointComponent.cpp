/*
 * Ties the saved keys of a control point to its members. Each key is written only when its member
 * differs from the default, so an untouched control point writes none of them.
 */
#include "components/ControlPointComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<ControlPointComponent>& ControlPointComponent::keys()
{
    using C = ControlPointComponent;
    using keyed::When;
    // Built on the first call and shared by later ones, so callers may keep the reference.
    static const keyed::Table<C> table{
        {.unknownKey = keyed::silent(), .wrongValue = {.onBool = keyed::silent(), .onString = keyed::silent()}},
        {
            keyed::field<&C::baseModelName>("bmn").writeWhen(When::NotDefault),
            keyed::field<&C::baseStaticDrawName>("bsdn").writeWhen(When::NotDefault),
            keyed::field<&C::baseTopStaticDrawName>("btlsdn").writeWhen(When::NotDefault),
            keyed::field<&C::neutralWhenVacated>("nwv").writeWhen(When::NotDefault),
            keyed::field<&C::capturedByTriggersOnly>("cbt").writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
