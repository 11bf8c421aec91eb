/*
 * Turns a modifier's stored type number into its identifier, with a fixed text for numbers outside
 * the name table.
 */
#include "staticmodel/NapoleonicCloseModifier.h"

namespace staticmodel {

const char* NapoleonicCloseModifier::typeName() const
{
    if (m_type < 0 || static_cast<std::size_t>(m_type) >= napoleonicCloseModifierTypeNames.size())
        return "[Unknown NapoleonicCloseModifierType]";
    return napoleonicCloseModifierTypeNames[static_cast<std::size_t>(m_type)];
}

} // namespace staticmodel
