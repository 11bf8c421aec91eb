#include "staticmodel/NapoleonicCloseModifier.h"

namespace staticmodel {

const char* NapoleonicCloseModifier::typeName() const
{
    if (type_ < 0 || static_cast<std::size_t>(type_) >= napoleonicCloseModifierTypeNames.size())
        return "[Unknown NapoleonicCloseModifierType]";
    return napoleonicCloseModifierTypeNames[static_cast<std::size_t>(type_)];
}

} // namespace staticmodel
