/*
 * Adds the bare forms of an allegiance to the keyed reader: a lone number or text is a complete
 * component, while values inside an object go to the base class. It also resolves nation names for
 * the component's table.
 */
#include "components/AllegianceComponentFactory.h"

#include "components/KeyedValue.h"
#include "staticmodel/SideSpecList.h"

namespace components {

// Only the pointer is kept, so the list must outlive the factory.
AllegianceComponentFactory::AllegianceComponentFactory(const staticmodel::SideSpecList* sideSpecs)
    : m_sideSpecs(sideSpecs)
{
}

const staticmodel::SideSpec* AllegianceComponentFactory::findByDisplayName(std::string_view displayName) const
{
    return m_sideSpecs ? m_sideSpecs->findByDisplayName(displayName) : nullptr;
}

bool AllegianceComponentFactory::readSideText(keyed::ReadContext& context, AllegianceComponent& allegiance,
    std::string_view text)
{
    // The match is exact: "None" is reported and the side keeps its value.
    if (text == "none") {
        allegiance.side = kNoSide;
        return true;
    }
    context.report("Invalid value in AllegianceComponent: " + std::string(text));
    return false;
}

bool AllegianceComponentFactory::onUint(uint32_t value)
{
    // Inside an object the number belongs to a key, such as "s", and must not end the component.
    if (inObject())
        return KeyedFactory::onUint(value);
    begin().side = value;
    return complete(true);
}

bool AllegianceComponentFactory::onString(const char* chars, uint32_t length, bool copy)
{
    if (inObject())
        return KeyedFactory::onString(chars, length, copy);
    keyed::ReadContext context(*this);
    // The value is complete either way; a bad text then stops the read.
    return complete(readSideText(context, begin(), std::string_view(chars, length)));
}

} // namespace components
