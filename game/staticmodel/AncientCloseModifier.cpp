/*
 * Turns a modifier's type number into its identifier; numbers outside 0 to 22 give a fixed text.
 */
#include "staticmodel/AncientCloseModifier.h"

namespace staticmodel {

const char* AncientCloseModifier::typeName() const
{
    if (m_type < 0 || static_cast<std::size_t>(m_type) >= ancientCloseModifierTypeNames.size())
        return "[Unknown AncientCloseModifierType]";
    return ancientCloseModifierTypeNames[static_cast<std::size_t>(m_type)];
}

} // namespace staticmodel
