#include "components/CoreForceComponent.h"

#include "components/KeyedValue.h"

namespace components {

namespace core_force_component_keys {

using C = CoreForceComponent;

// The name is always written, as "" when there is none; reading "" back gives none again.
keyed::Read readName(const keyed::Key<C>&, keyed::ReadContext&, C& unit, std::string_view text)
{
    unit.persistentName = text.empty() ? nullptr : vdl::utils::StringPool::intern(text);
    return keyed::Read::Done;
}

} // namespace core_force_component_keys

const keyed::Table<CoreForceComponent>& CoreForceComponent::keys()
{
    using namespace core_force_component_keys;
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Unrecognised string '{}'")},
        {
            keyed::field<&C::persistentName>("p").onString(&readName),
        }};
    return table;
}

} // namespace components
