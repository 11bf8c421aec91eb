/*
 * Defines the object form of an entity's allegiance: its side, the nation shown and two statistics
 * flags. Texts that need more than a plain conversion go to the AllegianceComponentFactory running
 * the read, which knows the side specifications and the one text accepted for a side. Unknown keys
 * are ignored, whereas a bad side text stops the read.
 */
#include "components/AllegianceComponent.h"

#include "components/AllegianceComponentFactory.h"
#include "components/KeyedValue.h"
#include "staticmodel/SideSpec.h"

namespace components {

namespace allegiance_component_keys {

using C = AllegianceComponent;
using keyed::Read;
using keyed::ReadContext;

// Shares the factory's rule with the bare form, so {"s": "none"} and a bare "none" both give
// kNoSide.
Read readSideName(const keyed::Key<C>&, ReadContext& context, C& allegiance, std::string_view text)
{
    return AllegianceComponentFactory::readSideText(context, allegiance, text) ? Read::Done : Read::Stop;
}

// Returns null for an unknown nation, which the table's "n" entry ignores instead of reporting.
const staticmodel::SideSpec* findByDisplayName(ReadContext& context, std::string_view displayName)
{
    return context.factory<AllegianceComponentFactory>().findByDisplayName(displayName);
}

// `spec` must not be null; "n" is written only when a nation is set.
std::string_view displayNameOf(const staticmodel::SideSpec* spec)
{
    return spec->displayName;
}

// Taken and dropped: the key is no longer used.
Read ignoreUint(const keyed::Key<C>&, ReadContext&, C&, uint32_t)
{
    return Read::Done;
}

Read ignoreBool(const keyed::Key<C>&, ReadContext&, C&, bool)
{
    return Read::Done;
}

} // namespace allegiance_component_keys

const keyed::Table<AllegianceComponent>& AllegianceComponent::keys()
{
    using namespace allegiance_component_keys;
    using keyed::One;
    using keyed::When;
    // Built on the first call and then shared by all components of this type.
    static const keyed::Table<C> table{
        {.unknownKey = keyed::ignore(),
         .wrongValue = {.onBool = keyed::report("Did not expect Bool here"),
             .onUint = keyed::report("Did not expect Uint here")}},
        {
            keyed::field<&C::side>("s").onString(&readSideName),
            keyed::lookup<&C::sideSpec, staticmodel::SideSpec>("n", &findByDisplayName, &displayNameOf)
                .unknown(keyed::ignore())
                .writeWhen(When::NotEmpty),
            keyed::field<&C::excludedFromStats>("i").oneIsTrue(One::Exactly).writeWhen(When::NotDefault),
            keyed::field<&C::inInitialCount>("iic").oneIsTrue(One::Exactly).writtenAsOne().writeWhen(When::NotDefault),
            keyed::custom<C>("c").onUint(&ignoreUint).onBool(&ignoreBool),
        }};
    return table;
}

} // namespace components
