// The close-combat modifiers of the Ancient rules, one per type ("ancientclosemodifiers").
#pragma once

#include "staticmodel/AncientCloseModifier.h"

#include <rapidjson/fwd.h>

#include <vector>

namespace staticmodel {

class AncientCloseModifierTable {
public:
    // Reads the value of the key (null when absent). Throws InvalidDefinition when a type's entry
    // lacks "amount", "description" or "icon".
    explicit AncientCloseModifierTable(const rapidjson::Value* value);

    // The modifier of `type`; a type outside the table gives type 0.
    const staticmodel::AncientCloseModifier& get(int type) const;
    std::size_t size() const { return m_modifiers.size(); }

private:
    std::vector<staticmodel::AncientCloseModifier> m_modifiers;
};

} // namespace staticmodel
