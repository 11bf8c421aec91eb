#include "components/DeploymentComponent.h"

#include "components/KeyedValue.h"

namespace components {

namespace deployment_component_keys {

using C = DeploymentComponent;

// An empty area name means no area, as the writer treats it: saving must not turn one into the other.
template <vdl::utils::StringPool::Handle C::*Member>
keyed::Read readArea(const keyed::Key<C>&, keyed::ReadContext&, C& deployment, std::string_view text)
{
    deployment.*Member = text.empty() ? nullptr : vdl::utils::StringPool::intern(text);
    return keyed::Read::Done;
}

} // namespace deployment_component_keys

const keyed::Table<DeploymentComponent>& DeploymentComponent::keys()
{
    using namespace deployment_component_keys;
    using keyed::One;
    using keyed::When;
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Unrecognised String '{}'"),
         .wrongValue = {.onBool = keyed::report("Did not expect a bool here"),
             .onInt = keyed::report("Did not expect Int here"),
             .onUint = keyed::report("Did not expect Uint here"),
             .onString = keyed::report("Did not expect String here")}},
        {
            keyed::field<&C::cost>("c"),
            keyed::field<&C::turn>("t"),
            keyed::field<&C::mayDeploy>("md").oneIsTrue(One::Exactly),
            keyed::field<&C::deployed>("d").oneIsTrue(One::Exactly),
            keyed::field<&C::area>("ap").onString(&readArea<&C::area>).writeWhen(When::NotEmpty),
            keyed::field<&C::alternativeArea>("aa").onString(&readArea<&C::alternativeArea>).writeWhen(When::NotEmpty),
            // Every chance but the "no roll" default is written, negative ones included.
            keyed::field<&C::arrivalChance>("ra").writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
