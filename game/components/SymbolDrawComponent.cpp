/*
 * Saves only the symbol name, and extends the keyed comparison with the changed flag, which has no
 * key.
 */
#include "components/SymbolDrawComponent.h"

#include "components/KeyedValue.h"

namespace components {

const keyed::Table<SymbolDrawComponent>& SymbolDrawComponent::keys()
{
    using C = SymbolDrawComponent;
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("SymbolDrawComponent: Unrecognised key '{}'"),
            .wrongValue = {.onBool = keyed::ignore()}},
        {keyed::field<&C::symbol>("s")}};
    return table;
}

bool SymbolDrawComponent::equals(const Component& other) const
{
    // The cast is reached only once the keyed comparison has succeeded. Equal symbols still differ
    // when just one is waiting to be redrawn; destroyed is not looked at.
    return KeyedComponent::equals(other) && changed == static_cast<const SymbolDrawComponent&>(other).changed;
}

} // namespace components
