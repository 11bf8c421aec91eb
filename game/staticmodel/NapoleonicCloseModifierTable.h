// The Napoleonic close-combat modifiers, one per type ("napoleonicclosemodifiers" of
// data/mod.json).
#pragma once

#include "staticmodel/NapoleonicCloseModifier.h"

#include <rapidjson/fwd.h>

#include <vector>

namespace staticmodel {

class NapoleonicCloseModifierTable {
public:
    // Reads the value of the key; null (or a non-object) gives amount 0 and the type's identifier
    // as description and icon for every type.
    explicit NapoleonicCloseModifierTable(const rapidjson::Value* value);

    // The modifier of `type`; a type past the table gives type 0.
    const NapoleonicCloseModifier& get(std::size_t type) const;
    std::size_t size() const { return m_modifiers.size(); }

private:
    std::vector<NapoleonicCloseModifier> m_modifiers;
};

} // namespace staticmodel
