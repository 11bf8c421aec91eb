/*
 * Stores a parent link as one bare number, so reading ends with the first number.
 */
#include "components/ParentLinkComponentFactory.h"

#include "utils/JsonWriter.h"

namespace components {

void ParentLinkComponentFactory::write(const Component& component, vdl::utils::JsonWriter& writer) const
{
    // Without a parent this writes 4294967295.
    writer.uint32(static_cast<const ParentLinkComponent&>(component).parent);
}

bool ParentLinkComponentFactory::onUint(uint32_t value)
{
    m_component = std::make_unique<ParentLinkComponent>();
    m_component->parent = value;
    popHandler();
    return true;
}

} // namespace components
