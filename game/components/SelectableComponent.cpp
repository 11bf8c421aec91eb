#include "components/SelectableComponent.h"

#include "components/KeyedValue.h"

namespace components {

namespace {

// An empty help name is no help entry: it is not written, so it must read as none to come back
// the same after a save.
keyed::Read readHelp(const keyed::Key<SelectableComponent>&, keyed::ReadContext&, SelectableComponent& target,
    std::string_view text)
{
    target.help = text.empty() ? nullptr : vdl::utils::StringPool::intern(text);
    return keyed::Read::Done;
}

} // namespace

const keyed::Table<SelectableComponent>& SelectableComponent::keys()
{
    using C = SelectableComponent;
    static const keyed::ValueRefusals silent{keyed::silent(), keyed::silent(), keyed::silent(), keyed::silent(),
        keyed::silent()};
    static const keyed::Table<C> table{
        {.unknownKey = keyed::silent(), .wrongValue = silent},
        {
            keyed::field<&C::name>("name"),
            keyed::field<&C::help>("help").onString(&readHelp).writeWhen(keyed::When::NotEmpty),
        }};
    return table;
}

} // namespace components
