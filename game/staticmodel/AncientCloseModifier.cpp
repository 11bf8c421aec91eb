#include "staticmodel/AncientCloseModifier.h"

namespace staticmodel {

const char* AncientCloseModifier::typeName() const
{
    if (type_ < 0 || static_cast<std::size_t>(type_) >= ancientCloseModifierTypeNames.size())
        return "[Unknown AncientCloseModifierType]";
    return ancientCloseModifierTypeNames[static_cast<std::size_t>(type_)];
}

} // namespace staticmodel
