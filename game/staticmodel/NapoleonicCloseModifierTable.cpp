/*
 * Builds one close-combat modifier per type name and serves them by type number. Each pass starts
 * from the defaults and replaces them only where the JSON entry is usable.
 */
#include "staticmodel/NapoleonicCloseModifierTable.h"
#include "staticmodel/JsonRequire.h"

#include <rapidjson/document.h>

namespace staticmodel {

NapoleonicCloseModifierTable::NapoleonicCloseModifierTable(const rapidjson::Value* value)
{
    const bool present = value && value->IsObject();
    for (std::size_t i = 0; i < napoleonicCloseModifierTypeNames.size(); ++i) {
        const char* name = napoleonicCloseModifierTypeNames[i];
        int32_t amount = 0;
        std::string description = name;
        std::string icon = name;
        if (present) {
            auto member = value->FindMember(name);
            if (member != value->MemberEnd() && member->value.IsObject()) {
                const auto& entry = member->value;
                auto a = entry.FindMember("amount");
                auto d = entry.FindMember("description");
                auto c = entry.FindMember("icon");
                if (c != entry.MemberEnd() && c->value.IsString())
                    icon = c->value.GetString();
                // Amount and description are taken together or not at all, while a missing icon
                // alone just leaves the identifier as icon. An amount of -1.5 becomes -1.
                if (a != entry.MemberEnd() && a->value.IsNumber() && d != entry.MemberEnd() && d->value.IsString()) {
                    // Truncated toward zero.
                    amount = static_cast<int32_t>(requireNumberWithin(a->value, "amount", vdl::utils::ranges::kDieModifier));
                    description = d->value.GetString();
                } else {
                    // Drops an icon read just above, so a half-given entry ends up wholly default.
                    icon = name;
                }
            }
        }
        // Appended for every name, even without JSON, so position equals type and get() has an
        // element 0 to fall back on.
        m_modifiers.emplace_back(static_cast<int32_t>(i), amount, std::move(description), std::move(icon));
    }
}

const NapoleonicCloseModifier& NapoleonicCloseModifierTable::get(std::size_t type) const
{
    return m_modifiers[type < m_modifiers.size() ? type : 0];
}

} // namespace staticmodel
