#include "staticmodel/NapoleonicCloseModifierTable.h"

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
                if (a != entry.MemberEnd() && a->value.IsNumber() && d != entry.MemberEnd() && d->value.IsString()) {
                    // Truncated toward zero; a number beyond the 32-bit range is clamped first.
                    double number = a->value.GetDouble();
                    number = number > 2147483647.0 ? 2147483647.0 : (number < -2147483648.0 ? -2147483648.0 : number);
                    amount = static_cast<int32_t>(number);
                    description = d->value.GetString();
                } else {
                    icon = name;
                }
            }
        }
        modifiers_.emplace_back(static_cast<int32_t>(i), amount, std::move(description), std::move(icon));
    }
}

const NapoleonicCloseModifier& NapoleonicCloseModifierTable::get(std::size_t type) const
{
    return modifiers_[type < modifiers_.size() ? type : 0];
}

} // namespace staticmodel
